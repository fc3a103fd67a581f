#include "AudioFileInput.h"

#include "plugin/StateText.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>

namespace host
{
namespace
{
constexpr double maxInputSeconds = 20.0 * 60.0; // keeps a mistaken input from eating all memory

// What the chunk list of a WAV (RIFF or RF64) or AIFF stream says: where a WAV stream's first "data"
// chunk's samples start, how many channels its "fmt " chunks claim (an unusable claim wins; -1 when
// not found, or not a WAV stream: the reader then decides), and what is wrong with the first chunk
// that claims more than it or the stream holds (empty when none does).
struct ChunkLayout
{
    juce::int64 dataStart = -1;
    int channels = -1;
    juce::String damage;
};

// A chunk ID for a one-line message: printable ASCII kept, anything else as '?'.
juce::String printableId (const char* id)
{
    juce::String text;
    for (int i = 0; i < 4; ++i)
        text << (id[i] >= 0x20 && id[i] < 0x7F ? (juce::juce_wchar) id[i] : (juce::juce_wchar) '?');
    return text;
}

ChunkLayout readChunkLayout (juce::InputStream& in)
{
    ChunkLayout layout;
    char id[4];
    if (in.read (id, 4) != 4)
        return layout;
    const bool wav = std::memcmp (id, "RIFF", 4) == 0 || std::memcmp (id, "RF64", 4) == 0;
    const bool rf64 = std::memcmp (id, "RF64", 4) == 0;
    const bool aiff = std::memcmp (id, "FORM", 4) == 0;
    if (! wav && ! aiff)
        return layout;
    in.setPosition (12);
    const auto total = in.getTotalLength();
    juce::int64 rf64DataSize = 0; // an RF64 "ds64" chunk's size of the "data" chunk
    while (in.getPosition() + 8 <= total)
    {
        if (in.read (id, 4) != 4)
            break;
        auto size = (juce::int64) (juce::uint32) (wav ? in.readInt() : in.readIntBigEndian());
        const auto start = in.getPosition();
        const bool samples = std::memcmp (id, wav ? "data" : "SSND", 4) == 0;
        if (rf64 && std::memcmp (id, "ds64", 4) == 0 && size >= 28)
        {
            in.readInt64(); // the RIFF size
            rf64DataSize = in.readInt64();
        }
        // As JUCE's reader walks RF64: past the sample data by the size "ds64" gives, when it gives one.
        if (rf64 && samples && rf64DataSize > 0)
            size = juce::jmin (rf64DataSize, total); // (held to the file: the walk ends there anyway)
        const auto next = start + size + (size & 1);
        // JUCE's readers allocate what a metadata chunk claims before reading it ("bext", "smpl",
        // "inst", "cue " in WAV, "INST" in AIFF) and loop for ever at the end of a "LIST" chunk cut
        // short.
        // The sample data's claim is checked against the file later, with its own message.
        if (! samples && size > total - start && layout.damage.isEmpty())
            layout.damage = "its \"" + printableId (id) + "\" chunk claims " + juce::String (size)
                            + " bytes, the file holds " + juce::String (total - start) + " after its header";
        // JUCE's AIFF reader reads as many markers or comments as the count says, whatever the chunk
        // holds (even a chunk of size 0): tens of thousands from a few bytes, each chunk. Each takes
        // at least 8 bytes.
        if (aiff && (std::memcmp (id, "MARK", 4) == 0 || std::memcmp (id, "COMT", 4) == 0) && start + 2 <= total)
        {
            const auto count = (juce::int64) (juce::uint16) in.readShortBigEndian();
            if (count > 0 && count * 8 > size - 2 && layout.damage.isEmpty())
                layout.damage = "its \"" + printableId (id) + "\" chunk claims " + juce::String (count) + " entries in "
                                + juce::String (size) + " bytes";
        }
        // JUCE's WAV reader hands "iXML" and "axml" chunks to its XML parser, which reads past the end
        // of text that is not well-formed UTF-8: held to the rules the plug-in holds its state's text to.
        if (wav && (std::memcmp (id, "iXML", 4) == 0 || std::memcmp (id, "axml", 4) == 0) && size <= total - start
            && layout.damage.isEmpty())
        {
            juce::MemoryBlock text;
            in.readIntoMemoryBlock (text, (ssize_t) size);
            const auto* chars = static_cast<const char*> (text.getData());
            const auto length = (size_t) (std::find (chars, chars + text.getSize(), '\0') - chars);
            if (! brasswick::isParsableStateText ({ chars, length }))
                layout.damage = "its \"" + printableId (id) + "\" chunk holds text its XML reader cannot take";
        }
        if (wav && samples && layout.dataStart < 0)
            layout.dataStart = start;
        // Every "fmt " chunk counts: JUCE's reader takes the last one.
        if (wav && std::memcmp (id, "fmt ", 4) == 0 && size >= 4)
        {
            in.readShort(); // format tag
            const int channels = (int) (juce::uint16) in.readShort();
            if (layout.channels < 0 || channels == 0 || channels > 2)
                layout.channels = channels;
        }
        in.setPosition (next);
    }
    return layout;
}

juce::String channelCountError (int channels)
{
    return "the input has " + juce::String (channels) + " channels; the plug-in takes mono or stereo";
}
} // namespace

std::optional<juce::AudioBuffer<float>> readAudioStream (const StreamOpener& open, const juce::String& name,
                                                         double& rate, juce::String& error)
{
    auto probe = open();
    if (probe == nullptr)
    {
        error = "cannot open " + name + " for reading";
        return std::nullopt;
    }
    const auto totalBytes = probe->getTotalLength();
    if (totalBytes == 0)
    {
        error = name + " is empty";
        return std::nullopt;
    }
    const auto layout = readChunkLayout (*probe);
    probe.reset();
    if (layout.damage.isNotEmpty())
    {
        error = name + " is damaged: " + layout.damage;
        return std::nullopt;
    }
    // Refused before JUCE's reader sees the header: it builds a speaker layout for every channel
    // claimed, thousands of them for a damaged header.
    if (layout.channels == 0 || layout.channels > 2)
    {
        error = channelCountError (layout.channels);
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (open()));
    if (reader == nullptr)
    {
        error = name + " is not a WAV or AIFF file this tool can read";
        return std::nullopt;
    }

    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = channelCountError ((int) reader->numChannels);
        return std::nullopt;
    }
    const int bits = (int) reader->bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = "the input has " + juce::String (bits) + "-bit samples; 8, 16, 24 and 32-bit files are read";
        return std::nullopt;
    }
    if (! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 768000.0))
    {
        error =
            "the input's sample rate of " + juce::String (reader->sampleRate, 0) + " Hz is outside 8000 to 768000 Hz";
        return std::nullopt;
    }
    if (reader->lengthInSamples <= 0)
    {
        error = "the input holds no audio";
        return std::nullopt;
    }
    // A truncated file would otherwise be read to its claimed length with silence.
    const auto frameBytes = (juce::int64) reader->numChannels * bits / 8;
    const auto available = (totalBytes - juce::jmax ((juce::int64) 0, layout.dataStart)) / frameBytes;
    if (reader->lengthInSamples > available)
    {
        error = name + " is cut short: its header promises " + juce::String (reader->lengthInSamples)
                + " sample frames, the file holds " + juce::String (available);
        return std::nullopt;
    }
    if ((double) reader->lengthInSamples > maxInputSeconds * reader->sampleRate)
    {
        error = "the input is longer than 20 minutes";
        return std::nullopt;
    }
    rate = reader->sampleRate;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true))
    {
        error = "reading " + name + " failed";
        return std::nullopt;
    }
    return buffer;
}

std::optional<juce::AudioBuffer<float>> readAudioFile (const juce::File& file, double& rate, juce::String& error)
{
    const auto name = file.getFullPathName();
    if (! file.existsAsFile())
    {
        error = (file.isDirectory() ? "not a file: " : "no such file: ") + name;
        return std::nullopt;
    }
    if (! file.hasReadAccess() || ! juce::FileInputStream (file).openedOk())
    {
        error = "cannot open " + name + " for reading";
        return std::nullopt;
    }
    return readAudioStream (
        [file]() -> std::unique_ptr<juce::InputStream>
        {
            auto in = std::make_unique<juce::FileInputStream> (file);
            return in->openedOk() ? std::move (in) : nullptr;
        },
        name, rate, error);
}
} // namespace host
