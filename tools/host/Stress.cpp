#include "Stress.h"

#include "Checks.h"
#include "CommandLine.h"
#include "DemoSignal.h"
#include "EditorWindow.h"
#include "PluginHost.h"
#include "WindowCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host
{
namespace
{
const double rates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 768000.0 };
const int blockSizes[] = { 1, 7, 64, 333, 512, 1024, 4095, 4096 };

// The limiter holds the true peak at -0.4 dBFS, and a sample is one point of the true-peak
// curve, so no output sample may exceed the ceiling. What may: rounding. The last stages compute
// gain = ceiling / peak (peak >= |x|), gain * x, and the bypass crossfade d + m * (w - d) of two
// such values; each of these five float operations rounds by at most 2^-24 relative, about 3e-7
// together. 1e-6 (0.00001 dB) covers that with room and is far below any real overshoot. The
// safety stage holds every sample from the first after a prepare, so no settling time is needed.
const float ceiling = std::pow (10.0f, -0.4f / 20.0f);
constexpr float ceilingTolerance = 1.0e-6f;
const float sampleLimit = ceiling * (1.0f + ceilingTolerance);

constexpr double automationPointsPerSecond = 1000.0;
// The dry path passes the raw input while bypassed: kept under the ceiling so that every sample,
// bypassed or not, can be held to it. The input gain still drives the processed path far over.
constexpr float inputPeak = 0.9f;

void print (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

int fail (const juce::String& message)
{
    std::fprintf (stderr, "stress: %s\n", message.toRawUTF8());
    return 1;
}

juce::String dB (double linear)
{
    return linear > 0.0 ? juce::String (20.0 * std::log10 (linear), 3) : juce::String ("-inf");
}

struct StressOptions
{
    juce::File bundle;
    double seconds = 0.15;
    juce::int64 seed = 1;
    int openings = 6;
    bool editor = true;
};

juce::String parseOptions (const juce::StringArray& args, StressOptions& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        if (a == "--no-editor")
        {
            o.editor = false;
            continue;
        }
        if (! a.startsWith ("--"))
            return "unexpected argument " + a;
        if (a != "--plugin" && a != "--seconds" && a != "--seed" && a != "--openings")
            return "unknown option " + a;
        if (i + 1 >= args.size())
            return a + " needs a value";
        const auto value = args[++i];
        double number = 0.0;
        if (a == "--plugin")
            o.bundle = cwd.getChildFile (value);
        else if (a == "--seconds")
        {
            if (! parseNumber (value, 0.01, 60.0, number))
                return "--seconds takes the audio per rate and block size, from 0.01 to 60";
            o.seconds = number;
        }
        else if (a == "--seed")
        {
            if (! parseNumber (value, 0.0, 2147483647.0, number) || number != std::floor (number))
                return "--seed takes a whole number from 0 to 2147483647";
            o.seed = (juce::int64) number;
        }
        else if (a == "--openings")
        {
            if (! parseNumber (value, 0.0, 100.0, number) || number != std::floor (number))
                return "--openings takes a whole number from 0 to 100";
            o.openings = (int) number;
        }
    }
    if (o.bundle == juce::File())
        return "--plugin BUNDLE.vst3 is required";
    if (! o.bundle.exists())
        return "no such bundle: " + o.bundle.getFullPathName();
    return {};
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// Feeds the plug-in as a host's audio thread does: automation and bypass changes between blocks,
// blocks of varying length up to the prepared size, now and then an empty one, and checks every
// output sample. One thread at a time calls prepare and process; the counters may be read
// from another.
class Feeder
{
public:
    Feeder (juce::AudioPluginInstance& p, juce::int64 seed) : plugin (p), random (seed)
    {
        for (const char* name : { "Drive", "Input", "Output" })
            if (auto* parameter = findParameter (plugin, name))
                automated.add (parameter);
        bypass = plugin.getBypassParameter();
    }

    bool hasAllParameters() const { return automated.size() == 3 && bypass != nullptr; }

    void prepare (double rate, int maxBlock)
    {
        sampleRate = rate;
        maxBlockSize = maxBlock;
        plugin.setPlayConfigDetails (2, 2, rate, maxBlock);
        plugin.prepareToPlay (rate, maxBlock);
        buffer.setSize (2, maxBlock);
        source = makeDemoSignal (rate, 1.0);
        const float peak = source.getMagnitude (0, source.getNumSamples());
        if (peak > 0.0f)
            source.applyGain (inputPeak / peak);
        sourcePosition = 0;
        ++prepares;
    }

    // One host block of n samples (0 is a valid, empty block).
    void process (int n)
    {
        automate (n);
        if (--blocksUntilBypassToggle <= 0)
        {
            bypassed = ! bypassed;
            bypass->setValue (bypassed ? 1.0f : 0.0f);
            bypassToggles.fetch_add (1);
            blocksUntilBypassToggle = 1 + random.nextInt (8);
        }

        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, source.getSample (ch, (sourcePosition + i) % source.getNumSamples()));
        sourcePosition = n > 0 ? (sourcePosition + n) % source.getNumSamples() : sourcePosition;
        // Now and then a few non-finite samples, as a broken upstream plug-in would send.
        if (n > 0 && random.nextInt (200) == 0)
        {
            const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() };
            const int at = random.nextInt (n);
            for (int i = at; i < std::min (n, at + 1 + random.nextInt (16)); ++i)
                buffer.setSample (random.nextInt (2), i, bad[random.nextInt (3)]);
            nonFiniteBursts.fetch_add (1);
        }

        plugin.processBlock (buffer, midi);
        (n == 0 ? emptyCalls : calls).fetch_add (1);
        samples.fetch_add (n);
        seconds.store (seconds.load() + n / sampleRate);
        check (n);
    }

    // A block of random length, mostly the prepared size; sometimes an empty call before it.
    void processRandomBlock()
    {
        if (random.nextInt (16) == 0)
            process (0);
        process (random.nextInt (3) == 0 ? 1 + random.nextInt (maxBlockSize) : maxBlockSize);
    }

    double audioSeconds() const { return seconds.load(); }
    float peak() const { return outputPeak.load(); }
    float largestSample() const { return std::max (largestBeforeReset.load(), outputPeak.load()); }
    void resetPeak()
    {
        largestBeforeReset.store (largestSample());
        outputPeak.store (0.0f);
    }

    std::atomic<juce::int64> samples { 0 }, calls { 0 }, emptyCalls { 0 }, automationPoints { 0 }, badSamples { 0 };
    std::atomic<int> bypassToggles { 0 }, nonFiniteBursts { 0 }, prepares { 0 };
    std::atomic<double> seconds { 0.0 }; // audio processed, at the rates it was processed at
    std::atomic<bool> automationHeld { false }; // no automation points are delivered while set
    juce::String firstBadSample;         // written by the processing thread, read once it has stopped

private:
    juce::AudioPluginInstance& plugin;
    juce::Random random;
    juce::Array<juce::AudioProcessorParameter*> automated;
    juce::AudioProcessorParameter* bypass = nullptr;
    juce::AudioBuffer<float> buffer, source;
    juce::MidiBuffer midi;
    double sampleRate = 0.0, automationDue = 0.0;
    int maxBlockSize = 1, sourcePosition = 0, blocksUntilBypassToggle = 3;
    bool bypassed = false;
    std::atomic<float> outputPeak { 0.0f }, largestBeforeReset { 0.0f };

    // About automationPointsPerSecond points of audio time, spread over the three parameters;
    // a host delivers those that fall into a block before it. Now and then the range ends.
    void automate (int n)
    {
        if (automationHeld.load())
        {
            automationDue = 0.0;
            return;
        }
        automationDue += automationPointsPerSecond * n / sampleRate;
        for (; automationDue >= 1.0; automationDue -= 1.0)
        {
            const int pick = random.nextInt (10);
            const float value = pick == 0 ? 0.0f : (pick == 1 ? 1.0f : random.nextFloat());
            automated[random.nextInt (automated.size())]->setValue (value);
            automationPoints.fetch_add (1);
        }
    }

    void check (int n)
    {
        float peakHere = outputPeak.load();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = buffer.getSample (ch, i);
                if (std::isfinite (x))
                    peakHere = std::max (peakHere, std::abs (x));
                if (std::isfinite (x) && std::abs (x) <= sampleLimit)
                    continue;
                if (badSamples.fetch_add (1) == 0)
                    firstBadSample = juce::String (x, 9) + " at " + juce::String (sampleRate, 0) + " Hz, channel "
                                     + juce::String (ch) + ", sample " + juce::String (i) + " of a block of "
                                     + juce::String (n) + (bypassed ? " (bypassed)" : "");
            }
        outputPeak.store (peakHere);
    }
};

// Every parameter's value as the host sees it; the bypass is the host's and not part of the
// plug-in's state.
juce::Array<float> valuesOf (juce::AudioPluginInstance& plugin)
{
    juce::Array<float> values;
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter())
            values.add (p->getValue());
    return values;
}

// The plug-in keeps its values on a grid of 0.01 (percent or dB), so a value a host sent comes
// back from a saved state rounded to it: by at most half a step, 0.005 / 48 of the gains' range.
constexpr float gridTolerance = 0.005f / 48.0f + 1.0e-6f;

bool sameValues (const juce::Array<float>& a, const juce::Array<float>& b, float tolerance, juce::String& detail)
{
    if (a.size() != b.size())
    {
        detail = juce::String (a.size()) + " parameters, then " + juce::String (b.size());
        return false;
    }
    for (int i = 0; i < a.size(); ++i)
        if (! (std::abs (a[i] - b[i]) <= tolerance))
        {
            detail = "parameter " + juce::String (i) + ": " + juce::String (a[i], 7) + " saved, "
                     + juce::String (b[i], 7) + " loaded";
            return false;
        }
    return true;
}

// What a host does when it saves the project and reopens it in place, twice: the values come
// back (to the plug-in's grid), the second time exactly, and the plug-in's own chunk saved after a
// load is byte for byte the one loaded. Returns an empty string when all of that holds.
juce::String saveAndRestore (juce::AudioPluginInstance& plugin, bool compareValues)
{
    const auto before = valuesOf (plugin);
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    if (saved.isEmpty())
        return "the plug-in saved nothing";
    plugin.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto loaded = valuesOf (plugin);
    juce::String detail;
    if (compareValues && ! sameValues (before, loaded, gridTolerance, detail))
        return detail;

    juce::MemoryBlock again;
    plugin.getStateInformation (again);
    const auto chunk = extractComponentChunk (saved);
    if (chunk.isEmpty() || chunk != extractComponentChunk (again))
        return "the state saved after loading differs from the one loaded";
    plugin.setStateInformation (again.getData(), (int) again.getSize());
    if (compareValues && ! sameValues (loaded, valuesOf (plugin), 0.0f, detail))
        return "second load: " + detail;
    return {};
}

class AudioThread : public juce::Thread
{
public:
    explicit AudioThread (Feeder& f) : juce::Thread ("brasswick-host stress audio"), feeder (f) {}
    ~AudioThread() override { stopThread (10000); }

    void run() override
    {
        // About real time, so the editor's timer and painting get the other core.
        while (! threadShouldExit())
        {
            const auto before = feeder.audioSeconds();
            feeder.processRandomBlock();
            wait (juce::jmax (1, juce::roundToInt ((feeder.audioSeconds() - before) * 1000.0)));
        }
    }

private:
    Feeder& feeder;
};

// Runs the message loop for a while; state is saved and restored whenever another second of
// audio has passed, as a host's autosave would from its UI thread.
// Until count more processing calls have ended (so a call that was delivering automation when the
// hold began is over), or half a second if audio has stopped.
void waitForCalls (const Feeder& feeder, int count)
{
    const auto target = feeder.calls.load() + feeder.emptyCalls.load() + count;
    const auto giveUp = juce::Time::getMillisecondCounterHiRes() + 500.0;
    while (feeder.calls.load() + feeder.emptyCalls.load() < target && juce::Time::getMillisecondCounterHiRes() < giveUp)
        juce::Thread::sleep (1);
}

void runMessages (int milliseconds, juce::AudioPluginInstance& plugin, Feeder& feeder, double& nextSave, int& restores,
                  juce::StringArray& problems)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        if (feeder.audioSeconds() >= nextSave)
        {
            // A host saving its project delivers no automation while the state goes round, or the
            // chunk saved after the load could rightly differ; audio keeps running. The values
            // automated since the last save are not compared here.
            feeder.automationHeld.store (true);
            waitForCalls (feeder, 2);
            if (const auto problem = saveAndRestore (plugin, false); problem.isNotEmpty())
                problems.add (problem);
            feeder.automationHeld.store (false);
            ++restores;
            nextSave += 1.0;
        }
    }
}

struct Timer
{
    double started = juce::Time::getMillisecondCounterHiRes();
    double seconds() const { return (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0; }
};

// Every rate with every block size, processed on this thread; state saved and restored every
// second of audio with the values compared.
void sweepRatesAndBlocks (Checks& checks, juce::AudioPluginInstance& plugin, Feeder& feeder,
                          const StressOptions& options)
{
    double nextSave = 1.0;
    int restores = 0;
    juce::StringArray problems;
    for (const double rate : rates)
    {
        const Timer timer;
        const auto callsBefore = feeder.calls.load() + feeder.emptyCalls.load();
        feeder.resetPeak();
        juce::SortedSet<int> latencies;
        for (const int block : blockSizes)
        {
            feeder.prepare (rate, block);
            latencies.add (plugin.getLatencySamples());
            // The smallest blocks are capped in calls, not audio, to keep the run short.
            const auto length = (juce::int64) std::min (options.seconds * rate, 6000.0 * block);
            for (const auto end = feeder.samples.load() + length; feeder.samples.load() < end;)
            {
                feeder.processRandomBlock();
                if (feeder.audioSeconds() >= nextSave)
                {
                    if (const auto problem = saveAndRestore (plugin, true); problem.isNotEmpty())
                        problems.add (problem);
                    ++restores;
                    nextSave = feeder.audioSeconds() + 1.0;
                }
            }
            plugin.releaseResources();
        }
        print ("rate " + juce::String (rate, 0) + " Hz: blocks 1..4096 in "
               + juce::String ((int) std::size (blockSizes)) + " sizes, "
               + juce::String (feeder.calls.load() + feeder.emptyCalls.load() - callsBefore) + " calls, latency "
               + juce::String (latencies.getFirst()) + ", output peak " + dB (feeder.peak()) + " dBFS, "
               + juce::String (timer.seconds(), 2) + " s");
        checks.expect (latencies.size() == 1 && latencies.getFirst() > 0,
                       "one latency at " + juce::String (rate, 0) + " Hz for every block size",
                       juce::String (latencies.size()) + " different");
        checks.expect (feeder.peak() <= sampleLimit, "output within the ceiling at " + juce::String (rate, 0) + " Hz",
                       "peak " + dB (feeder.peak()) + " dBFS");
    }
    checks.expect (
        restores > 0 && problems.isEmpty(), "state saved and restored every second of audio, values and chunk intact",
        juce::String (restores) + " round trips" + (problems.isEmpty() ? "" : "; first problem: " + problems[0]));
}

// The editor opened and closed while an audio thread runs; with it open, the host stops audio,
// re-prepares at another rate and block size, and starts again.
void openEditorsWhileAudioRuns (Checks& checks, juce::AudioPluginInstance& plugin, Feeder& feeder,
                                const StressOptions& options)
{
    if (! plugin.hasEditor())
    {
        checks.expect (false, "the plug-in offers an editor");
        return;
    }
    feeder.prepare (44100.0, 512);
    auto audio = std::make_unique<AudioThread> (feeder);
    audio->startThread (juce::Thread::Priority::high);

    double nextSave = feeder.audioSeconds() + 1.0;
    int restores = 0, opened = 0;
    juce::StringArray problems;
    const struct
    {
        double rate;
        int block;
    } reprepares[] = { { 96000.0, 333 }, { 22050.0, 4096 }, { 768000.0, 64 } };
    int reprepared = 0;
    juce::String sizes;

    for (int opening = 0; opening < options.openings; ++opening)
    {
        keepWindowSystemErrorsNonFatal();
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
        if (editor == nullptr)
        {
            problems.add ("createEditor returned nothing at opening " + juce::String (opening + 1));
            continue;
        }
        ++opened;
        // Sizes the host may ask for: the largest, the smallest, one between, one it forces.
        const juce::Point<int> asked[] = { { 860, 620 }, { 516, 372 }, { 688, 496 }, { 1000, 620 } };
        // Without a display the editor still opens, runs and resizes, only in no window.
        auto window = windowSystemAvailable() ? std::make_unique<EditorWindow> (*editor) : nullptr;
        editor->setSize (asked[opening % 4].x, asked[opening % 4].y);
        keepWindowSystemErrorsNonFatal();
        runMessages (300, plugin, feeder, nextSave, restores, problems);

        if (reprepared < (int) std::size (reprepares) && opening % 2 == 1)
        {
            const auto blocksBefore = feeder.calls.load();
            audio->stopThread (10000);
            plugin.releaseResources();
            feeder.prepare (reprepares[reprepared].rate, reprepares[reprepared].block);
            audio->startThread (juce::Thread::Priority::high);
            ++reprepared;
            runMessages (300, plugin, feeder, nextSave, restores, problems);
            if (feeder.calls.load() == blocksBefore)
                problems.add ("no audio after re-preparing at " + juce::String (reprepares[reprepared - 1].rate, 0)
                              + " Hz");
        }
        sizes << (sizes.isEmpty() ? "" : " ") << editor->getWidth() << "x" << editor->getHeight();
        if (window != nullptr)
            window->hideAndSettle();
        window = nullptr;
        editor = nullptr;
        runMessages (50, plugin, feeder, nextSave, restores, problems);
    }

    // Stopped before saving the final state: the host's transport is off.
    audio->stopThread (10000);
    plugin.releaseResources();
    if (const int errors = keepWindowSystemErrorsNonFatal(); errors > 0)
        print ("window system errors ignored: " + juce::String (errors));

    checks.expect (opened == options.openings,
                   "editor opened and closed " + juce::String (options.openings) + " times while audio ran",
                   "sizes " + sizes);
    checks.expect (reprepared == juce::jmin ((int) std::size (reprepares), options.openings / 2),
                   "re-prepared at another rate with the editor open", juce::String (reprepared) + " times");
    checks.expect (problems.isEmpty(), "state round trips from the message thread while audio ran",
                   juce::String (restores) + " round trips"
                       + (problems.isEmpty() ? "" : "; first problem: " + problems[0]));
}

// The end of the session: the state saved now loads into a freshly loaded instance with the same
// values, and that instance saves the same chunk again.
void checkFinalState (Checks& checks, juce::AudioPluginInstance& plugin, const juce::File& bundle)
{
    const auto values = valuesOf (plugin);
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);

    juce::String error;
    auto fresh = loadPlugin (bundle, 48000.0, 512, error);
    if (fresh.instance == nullptr)
    {
        checks.expect (false, "a second instance loads for the final state check", error);
        return;
    }
    fresh.instance->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::String detail;
    checks.expect (sameValues (values, valuesOf (*fresh.instance), gridTolerance, detail),
                   "final state loads into a new instance with every value", detail);
    juce::MemoryBlock again;
    fresh.instance->getStateInformation (again);
    const auto chunk = extractComponentChunk (saved);
    checks.expect (! chunk.isEmpty() && chunk == extractComponentChunk (again),
                   "the new instance saves the same state byte for byte",
                   juce::String ((int) chunk.getSize()) + " bytes");
    const auto inPlace = saveAndRestore (plugin, true);
    checks.expect (inPlace.isEmpty(), "final save and load in place keeps values and state", inPlace);
}
} // namespace

const char* stressUsage()
{
    return "  stress --plugin BUNDLE.vst3 [--seconds S] [--seed N] [--openings N] [--no-editor]\n"
           "                         every rate and block size with random automation, bypass, empty\n"
           "                         blocks and state reloads, then the editor opened while audio runs;\n"
           "                         output finite and under the ceiling, state intact (S per rate and\n"
           "                         block size, default 0.15)\n";
}

int runStress (const juce::StringArray& args)
{
    StressOptions options;
    if (const auto error = parseOptions (args, options); error.isNotEmpty())
    {
        std::fprintf (stderr, "stress: %s\n", error.toRawUTF8());
        return 2;
    }

    const Timer total;
    juce::String error;
    auto loaded = loadPlugin (options.bundle, 48000.0, 512, error);
    if (loaded.instance == nullptr)
        return fail ("cannot load " + options.bundle.getFullPathName() + ": " + error);
    auto& plugin = *loaded.instance;

    Feeder feeder (plugin, options.seed);
    if (! feeder.hasAllParameters())
        return fail ("the plug-in lacks Drive, Input, Output or its bypass parameter");

    print ("stress: seed " + juce::String (options.seed) + ", " + juce::String (options.seconds, 3)
           + " s per rate and block size, ceiling " + dB (ceiling) + " dBFS + " + juce::String (ceilingTolerance)
           + " relative");
    Checks checks;
    sweepRatesAndBlocks (checks, plugin, feeder, options);
    const Timer editorPart;
    if (options.editor)
        openEditorsWhileAudioRuns (checks, plugin, feeder, options);
    const double editorSeconds = editorPart.seconds();
    checkFinalState (checks, plugin, options.bundle);

    checks.expect (feeder.badSamples.load() == 0, "every output sample finite and within the ceiling",
                   feeder.badSamples.load() == 0
                       ? juce::String()
                       : juce::String (feeder.badSamples.load()) + " bad, first " + feeder.firstBadSample);
    print ("audio " + juce::String (feeder.audioSeconds(), 1) + " s, " + juce::String (feeder.calls.load())
           + " blocks, " + juce::String (feeder.emptyCalls.load()) + " empty calls, "
           + juce::String (feeder.automationPoints.load()) + " automation points, "
           + juce::String (feeder.bypassToggles.load()) + " bypass toggles, "
           + juce::String (feeder.nonFiniteBursts.load()) + " non-finite bursts, "
           + juce::String (feeder.prepares.load()) + " prepares");
    char excess[32];
    const double ratio = (double) feeder.largestSample() / (double) ceiling - 1.0;
    std::snprintf (excess, sizeof (excess), "%c %.2g", ratio < 0.0 ? '-' : '+', std::abs (ratio));
    print ("largest output sample " + juce::String (feeder.largestSample(), 9) + " = ceiling "
           + juce::String (ceiling, 9) + " x (1 " + juce::String (excess) + ")");
    print ("time " + juce::String (total.seconds(), 1) + " s (editor part " + juce::String (editorSeconds, 1) + " s)");
    return checks.finish();
}
} // namespace host
