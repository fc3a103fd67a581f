// The console host's render --in reads WAV and AIFF files a user points it at: any bytes.
#include "AudioFileInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "wav fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    double rate = 0.0;
    juce::String error;
    const auto audio = host::readAudioStream ([&]() -> std::unique_ptr<juce::InputStream>
                                              { return std::make_unique<juce::MemoryInputStream> (data, size, false); },
                                              "fuzz.wav", rate, error);
    if (! audio)
    {
        check (error.isNotEmpty() && ! error.containsChar ('\n'), "refused without a one-line reason");
        return 0;
    }
    check (error.isEmpty(), "accepted with an error");
    check (rate >= 8000.0 && rate <= 768000.0, "rate outside 8000..768000 accepted");
    check (audio->getNumChannels() >= 1 && audio->getNumChannels() <= 2, "channel count outside 1..2 accepted");
    check (audio->getNumSamples() > 0, "empty audio accepted");
    // Never more frames than the bytes could hold.
    check ((std::size_t) audio->getNumSamples() * (std::size_t) audio->getNumChannels() <= size,
           "more samples than bytes");
    return 0;
}
