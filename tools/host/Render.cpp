/*
 * Renders a file or a demo signal through the plug-in offline, block by block, and writes the
 * result as a 24-bit WAV. runRender settles the options, the bundle and the input first, because
 * the input's sample rate is needed to create the plug-in. It then sets parameters, prepares the
 * plug-in, and feeds it the input followed by enough silence to flush its latency. Output is
 * shifted back by that latency, so it has the input's length and position. The levels and the CPU
 * cost are printed only after the file has been written.
 */
#include "Render.h"

#include "AudioFileInput.h"
#include "CommandLine.h"
#include "DemoSignal.h"
#include "PluginHost.h"
#include "RenderLevels.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <optional>

#if defined(_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#else
 #include <ctime>
#endif

namespace host
{
namespace
{
struct RenderOptions
{
    juce::File inFile, outFile, bundle;
    // A value that was not given stays unset, and the plug-in then keeps its own setting.
    std::optional<float> drive, inputDb, outputDb;
    bool bypass = false;
    // Kept optional because a rate that was asked for must match the input file, while the default
    // is only for the demo.
    std::optional<double> rate;
    int block = 512;
};

void print (const juce::String& line) { std::printf ("%s\n", line.toRawUTF8()); }

// CPU time this process has used so far (every thread, user and system), in seconds.
double processCpuSeconds()
{
#if defined(_WIN32)
    FILETIME created, exited, kernel, user;
    if (! GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    // A FILETIME counts units of 100 ns in two 32-bit halves. A high half of 1 with a low half of
    // 0 is 4294967296 units, about 429.5 s.
    const auto seconds = [] (const FILETIME& t)
    { return (double) ((ULONGLONG) t.dwHighDateTime << 32 | t.dwLowDateTime) * 1e-7; };
    return seconds (kernel) + seconds (user);
#else
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
#endif
}

int fail (const juce::String& message)
{
    std::fprintf (stderr, "render: %s\n", message.toRawUTF8());
    return 1;
}

// Returns an error message, empty when the options are usable.
juce::String parseOptions (const juce::StringArray& args, RenderOptions& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // The one option without a value, so it is handled before the next word is looked at.
        if (a == "--bypass")
        {
            o.bypass = true;
            continue;
        }
        if (! a.startsWith ("--"))
            return "unexpected argument " + a;
        // Checked before the value, so that an unknown option in last place is reported as unknown
        // and not as lacking a value.
        if (! juce::StringArray { "--in", "--out", "--plugin", "--drive", "--input", "--output", "--rate", "--block" }.contains (a))
            return "unknown option " + a;
        if (i + 1 >= args.size())
            return a + " needs a value";
        // Takes the next word whatever it looks like, which lets --input -6 work, and moves the
        // index so the loop does not read the value as an option.
        const auto value = args[++i];
        double number = 0.0;
        if (a == "--in")
            o.inFile = cwd.getChildFile (value);
        else if (a == "--out")
            o.outFile = cwd.getChildFile (value);
        else if (a == "--plugin")
            o.bundle = cwd.getChildFile (value);
        else if (a == "--drive")
        {
            if (! parseNumber (value, 0.0, 100.0, number))
                return "--drive takes a percentage from 0 to 100";
            o.drive = (float) number;
        }
        else if (a == "--input" || a == "--output")
        {
            if (! parseNumber (value, -24.0, 24.0, number))
                return a + " takes a gain from -24 to 24 dB";
            (a == "--input" ? o.inputDb : o.outputDb) = (float) number;
        }
        else if (a == "--rate")
        {
            if (! parseNumber (value, 8000.0, 768000.0, number))
                return "--rate takes a sample rate from 8000 to 768000 Hz";
            o.rate = number;
        }
        else if (a == "--block")
        {
            // The range test lets fractions through, so 512.5 is turned away by comparing it with
            // its floor.
            if (! parseNumber (value, 1.0, 32768.0, number) || number != std::floor (number))
                return "--block takes a whole number of samples from 1 to 32768";
            o.block = (int) number;
        }
        else
            return "unknown option " + a;
    }
    // A default File means that the option was not given.
    if (o.outFile == juce::File())
        return "--out FILE is required";
    return {};
}

// The bundle built next to this tool comes first (it is the one just built), then the places a
// Linux VST3 host searches.
juce::File findBundle()
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // The first step leads from the program file to its folder, the other three go up from there:
    // for B/tools/host/X/program the result is B.
    const auto buildTree = exe.getParentDirectory().getParentDirectory().getParentDirectory().getParentDirectory();
    [[maybe_unused]] const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File candidates[] = {
        buildTree.getChildFile ("source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3"),
#if JUCE_WINDOWS
        juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getChildFile ("Common Files/VST3/Brasswick.vst3"),
#else
        home.getChildFile (".vst3/Brasswick.vst3"),
        juce::File ("/usr/local/lib/vst3/Brasswick.vst3"),
        juce::File ("/usr/lib/vst3/Brasswick.vst3"),
#endif
    };
    // Order decides: the first candidate that exists wins. If none does, the caller gets a default
    // File and has to test for it.
    for (const auto& c : candidates)
        if (c.exists())
            return c;
    return {};
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// As a host automates: a gesture around a normalised value. The three ranges are linear.
bool setParameter (juce::AudioPluginInstance& plugin, const char* name, float value, float low, float high)
{
    auto* p = findParameter (plugin, name);
    if (p == nullptr)
        return false;
    p->beginChangeGesture();
    // Maps the range onto 0 to 1: a gain of -12 dB between -24 and 24 becomes 12 / 48 = 0.25.
    p->setValueNotifyingHost ((value - low) / (high - low));
    p->endChangeGesture();
    return true;
}

juce::String describeParameter (juce::AudioPluginInstance& plugin, const char* name)
{
    auto* p = findParameter (plugin, name);
    // A missing parameter is shown as a question mark, so the report can still be printed.
    if (p == nullptr)
        return juce::String (name) + " ?";
    return juce::String (name) + " " + p->getCurrentValueAsText() + " " + p->getLabel();
}

void printLevels (const char* what, const SignalLevels& l)
{
    // Padding to 8 characters lines the text up with the other report lines.
    print (juce::String (what).paddedRight (' ', 8) + "peak " + formatDb (l.peakDb) + " dBFS, true peak "
           + formatDb (l.truePeakDb) + " dBTP, RMS " + formatDb (l.rmsDb) + " dBFS");
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, juce::String& error)
{
    file.getParentDirectory().createDirectory();
    // The temporary file sits in the target's own folder, so the final move stays on one volume.
    const auto temp = file.getSiblingFile (file.getFileName() + ".part");
    // A JUCE output stream continues at the end of an existing file, so a leftover part file would
    // end up in front of the new data.
    temp.deleteFile();
    {
        // The stream and the writer live in an inner scope because the writer completes the WAV
        // header in its destructor. That has to happen before the file is moved.
        auto stream = temp.createOutputStream();
        if (stream == nullptr || ! stream->openedOk())
        {
            error = "cannot write " + temp.getFullPathName();
            return false;
        }
        juce::WavAudioFormat wav;
        // The writer owns the stream once it has been created.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
        // Ownership is given up only if a writer exists; otherwise the stream is still held here
        // and has to be closed here.
        if (writer != nullptr)
            stream.release();
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            // Either the writer or the stream holds the file open, so both are closed before it is
            // deleted.
            writer.reset();
            stream.reset();
            temp.deleteFile();
            error = "writing " + file.getFullPathName() + " failed";
            return false;
        }
    }
    // Only a complete file replaces an existing one.
    if (! temp.moveFileTo (file))
    {
        temp.deleteFile();
        error = "cannot move the result to " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace

const char* renderUsage()
{
    return "  render --out FILE [--in FILE] [--drive PCT] [--input DB] [--output DB] [--bypass]\n"
           "         [--rate HZ] [--block N] [--plugin BUNDLE.vst3]\n"
           "                         render a WAV file (or, without --in, a built-in demo) through\n"
           "                         the plug-in, latency compensated, and print its levels\n";
}

int runRender (const juce::StringArray& args)
{
    RenderOptions options;
    if (const auto error = parseOptions (args, options); error.isNotEmpty())
    {
        // Unusable options return 2, while failures later on go through fail and return 1.
        std::fprintf (stderr, "render: %s\nusage: brasswick-host\n%s", error.toRawUTF8(), renderUsage());
        return 2;
    }

    const auto bundle = options.bundle != juce::File() ? options.bundle : findBundle();
    if (bundle == juce::File())
        return fail ("no Brasswick.vst3 found; name one with --plugin");
    if (! bundle.exists())
        return fail ("no such bundle: " + bundle.getFullPathName());

    // The input decides the rate; the demo is made at the requested one.
    double rate = options.rate.value_or (48000.0);
    juce::AudioBuffer<float> input;
    juce::String source;
    if (options.inFile != juce::File())
    {
        juce::String error;
        double fileRate = 0.0;
        auto read = readAudioFile (options.inFile, fileRate, error);
        if (! read)
            return fail (error);
        // Without --rate the file's own rate is used. A 44100 Hz file together with --rate 48000
        // stops here.
        if (options.rate && *options.rate != fileRate)
            return fail ("the input is at " + juce::String (fileRate) + " Hz; this tool does not resample (drop --rate)");
        rate = fileRate;
        input = std::move (*read);
        source = options.inFile.getFileName();
    }
    else
    {
        input = makeDemoSignal (rate);
        source = "demo signal";
    }

    juce::String error;
    auto loaded = loadPlugin (bundle, rate, options.block, error);
    if (loaded.instance == nullptr)
        return fail ("cannot load " + bundle.getFullPathName() + ": " + error);
    auto& plugin = *loaded.instance;

    // Parameters are set before the first block, so the whole render runs with them. A parameter
    // is looked up only if its option was given.
    if (options.drive && ! setParameter (plugin, "Drive", *options.drive, 0.0f, 100.0f))
        return fail ("the plug-in has no Drive parameter");
    if (options.inputDb && ! setParameter (plugin, "Input", *options.inputDb, -24.0f, 24.0f))
        return fail ("the plug-in has no Input parameter");
    if (options.outputDb && ! setParameter (plugin, "Output", *options.outputDb, -24.0f, 24.0f))
        return fail ("the plug-in has no Output parameter");
    if (options.bypass)
    {
        auto* bypass = plugin.getBypassParameter();
        if (bypass == nullptr)
            return fail ("the plug-in offers no bypass");
        bypass->setValueNotifyingHost (1.0f);
    }

    // Tells the plug-in that blocks do not arrive in real time, before it prepares itself.
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (rate, options.block);
    // Read after prepareToPlay, since a latency can depend on the rate and block size. A negative
    // report counts as zero.
    const int latency = std::max (0, plugin.getLatencySamples());
    // processBlock uses one buffer for input and output, so it needs the larger count: one channel
    // in and two out take a buffer of two.
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    if (channels < 1)
        return fail ("the plug-in has no audio channels");

    // Run input plus latency samples of silence, and keep what comes after the latency: the
    // output lines up with the input and the tail is not cut off.
    const int length = input.getNumSamples();
    // The result has the input's channel count, so a mono file stays mono even through a stereo
    // plug-in.
    juce::AudioBuffer<float> rendered (input.getNumChannels(), length);
    rendered.clear();
    juce::AudioBuffer<float> block (channels, options.block);
    juce::MidiBuffer midi;
    double processCpu = 0.0; // spent inside processBlock
    // With 1000 input samples, a latency of 64 and blocks of 512, the positions are 0, 512 and
    // 1024 and the blocks hold 512, 512 and 40 samples, 1064 in all.
    for (int position = 0; position < length + latency; position += options.block)
    {
        const int n = std::min (options.block, length + latency - position);
        // The last argument keeps the allocated memory when the final block is shorter. The buffer
        // never needs to grow, as n is at most the block size.
        block.setSize (channels, n, false, false, true);
        // The buffer still holds the previous block's output, which would otherwise be fed back
        // in. Clearing also supplies the silence after the input's end.
        block.clear();
        for (int ch = 0; ch < channels; ++ch)
        {
            const int from = std::min (ch, input.getNumChannels() - 1); // mono feeds both sides
            // In the same example the block at 512 has 488 input samples left, and at 1024 the
            // difference is -24, which becomes 0.
            const int available = std::max (0, std::min (n, length - position));
            if (available > 0)
                block.copyFrom (ch, 0, input, from, position, available);
        }
        // Only the call itself is timed, without the copying around it. The clock covers every
        // thread of the process, so work on helper threads is counted too.
        const double before = processCpuSeconds();
        plugin.processBlock (block, midi);
        processCpu += processCpuSeconds() - before;
        for (int i = 0; i < n; ++i)
        {
            // With a latency of 64, the first 64 output samples have negative targets and are
            // dropped. The last one, at 1024 + 39, lands on 999, the end of the result.
            const int target = position + i - latency;
            if (target < 0 || target >= length)
                continue;
            // If the input has more channels than the plug-in, the extra ones receive the
            // plug-in's last channel.
            for (int ch = 0; ch < rendered.getNumChannels(); ++ch)
                rendered.setSample (ch, target, block.getSample (std::min (ch, channels - 1), i));
        }
    }
    // LV2 plug-ins report their latency through an output port, written only once audio has run.
    const int latencyAfterRun = plugin.getLatencySamples();
    plugin.releaseResources();

    if (! writeWav (options.outFile, rendered, rate, error))
        return fail (error);

    print ("plug-in " + loaded.description.name + " " + loaded.description.version + " (" + bundle.getFullPathName() + ")");
    print ("source  " + source + ": " + juce::String (length / rate, 2) + " s, " + juce::String (rate, 0) + " Hz, "
           + juce::String (input.getNumChannels()) + (input.getNumChannels() == 1 ? " channel" : " channels")
           + ", blocks of " + juce::String (options.block));
    print ("setting " + describeParameter (plugin, "Drive") + ", " + describeParameter (plugin, "Input") + ", "
           + describeParameter (plugin, "Output") + (options.bypass ? ", bypassed" : ""));
    print ("latency " + juce::String (latency) + " samples (" + juce::String (1000.0 * latency / rate, 2)
           + " ms), removed from the output");
    // The shift used the latency known before the run, so a later, different value is only
    // reported.
    if (latencyAfterRun != latency)
        print ("latency " + juce::String (latencyAfterRun) + " samples reported once audio ran (not removed)");
    const auto in = measureLevels (input), out = measureLevels (rendered);
    printLevels ("input", in);
    printLevels ("output", out);
    // The difference is printed only when both levels are finite, since an infinite one would make
    // it meaningless.
    if (std::isfinite (in.rmsDb) && std::isfinite (out.rmsDb))
        print ("change  RMS " + formatDb (out.rmsDb - in.rmsDb) + " dB");
    // The latency samples were processed as well, so they count as audio. 0.05 s of CPU time for 2
    // s of audio prints as 2.50 %.
    const double audioSeconds = (length + latency) / rate;
    print ("cpu     " + juce::String (processCpu, 3) + " s in processBlock for " + juce::String (audioSeconds, 2)
           + " s of audio: " + juce::String (100.0 * processCpu / audioSeconds, 2) + " % of one core");
    print ("wrote   " + options.outFile.getFullPathName() + " (24-bit WAV)");
    return 0;
}
} // namespace host
