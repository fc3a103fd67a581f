#include "EditorCheck.h"

#include "CommandLine.h"
#include "DemoSignal.h"
#include "EditorWindow.h"
#include "PageProbes.h"
#include "ParameterWatch.h"
#include "PluginHost.h"
#include "WindowCapture.h"

#include "editor/assets/PngDecode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace host
{
namespace
{
void print (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

int fail (const juce::String& message, const char* command = "editor")
{
    std::fprintf (stderr, "%s: %s\n", command, message.toRawUTF8());
    return 1;
}

struct EditorOptions
{
    juce::File bundle, screenshot;
    float drive = 40.0f;
    int ticks = 30;
    bool ticksGiven = false;
    int reopen = 3;
    bool cpu = false;         // measure what the open editor costs instead of the checks
    float automateTo = -1.0f; // below 0: no automation
    float scale = 1.0f;       // the host's scale for the plug-in's view, as on a high-density display
    int watchSeconds = 0;     // the window held open this long, the drive printed as it changes
};

juce::String parseOptions (const juce::StringArray& args, EditorOptions& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        if (a == "--cpu")
        {
            o.cpu = true;
            continue;
        }
        if (! juce::StringArray { "--plugin", "--screenshot", "--drive", "--ticks", "--reopen", "--automate", "--scale",
                                  "--watch" }
                  .contains (a))
            return a.startsWith ("--") ? "unknown option " + a : "unexpected argument " + a;
        if (i + 1 >= args.size())
            return a + " needs a value";
        const auto value = args[++i];
        double number = 0.0;
        // Whole numbers within [low, high] for the counts.
        const auto whole = [&] (double low, double high)
        { return parseNumber (value, low, high, number) && number == std::floor (number); };
        if (a == "--plugin")
            o.bundle = cwd.getChildFile (value);
        else if (a == "--screenshot")
            o.screenshot = cwd.getChildFile (value);
        else if (a == "--drive")
        {
            if (! parseNumber (value, 0.0, 100.0, number))
                return "--drive takes a percentage from 0 to 100";
            o.drive = static_cast<float> (number);
        }
        else if (a == "--automate")
        {
            if (! parseNumber (value, 0.0, 100.0, number))
                return "--automate takes a percentage from 0 to 100";
            o.automateTo = static_cast<float> (number);
        }
        else if (a == "--scale")
        {
            if (! parseNumber (value, 0.5, 4.0, number))
                return "--scale takes a factor from 0.5 to 4";
            o.scale = static_cast<float> (number);
        }
        else if (a == "--watch")
        {
            if (! whole (1.0, 600.0))
                return "--watch takes a whole number of seconds from 1 to 600";
            o.watchSeconds = static_cast<int> (number);
        }
        else if (a == "--ticks")
        {
            if (! whole (1.0, 3000.0))
                return "--ticks takes a whole number from 1 to 3000";
            o.ticks = static_cast<int> (number);
            o.ticksGiven = true;
        }
        else if (! whole (0.0, 50.0))
            return "--reopen takes a whole number from 0 to 50";
        else
            o.reopen = static_cast<int> (number);
    }
    if (o.bundle == juce::File())
        return "--plugin is required";
    return {};
}

// The plug-in's view at the host's scale: a host on a high-density display asks the view for its size
// in physical pixels (the VST3 content scale).
std::unique_ptr<juce::AudioProcessorEditor> createEditor (juce::AudioPluginInstance& plugin, const EditorOptions& options)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
    if (editor != nullptr && ! juce::exactlyEqual (options.scale, 1.0f))
        editor->setScaleFactor (options.scale);
    return editor;
}

// Feeds the plug-in blocks of the demo piece at roughly real-time pace, as a DAW's audio thread.
class AudioLoop : public juce::Thread
{
public:
    AudioLoop (juce::AudioPluginInstance& p, double rate, int block)
        : juce::Thread ("brasswick-host audio"), plugin (p), blockSize (block), source (makeDemoSignal (rate, 4.0)),
          buffer (2, block)
    {
        periodMs = juce::jmax (1, juce::roundToInt (1000.0 * block / rate));
    }

    ~AudioLoop() override { stopThread (5000); }

    void run() override
    {
        juce::MidiBuffer midi;
        int position = 0;
        while (! threadShouldExit())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (
                        ch, i,
                        source.getSample (ch % source.getNumChannels(), (position + i) % source.getNumSamples())
                            * 2.0f);
            position = (position + blockSize) % source.getNumSamples();
            plugin.processBlock (buffer, midi);
            blocks.fetch_add (1);
            wait (periodMs);
        }
    }

    std::atomic<int> blocks { 0 };

private:
    juce::AudioPluginInstance& plugin;
    int blockSize, periodMs = 10;
    juce::AudioBuffer<float> source;
    juce::AudioBuffer<float> buffer;
};

void runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

juce::String sizeOf (const juce::Component& c)
{
    return juce::String (c.getWidth()) + "x" + juce::String (c.getHeight());
}

juce::String percent (float share)
{
    return juce::String (share * 100.0f, 1) + " %";
}

// CPU seconds used so far by this process (all threads) and by the calling thread, the message
// thread: where the editor ticks and paints, and where a DAW draws its own windows.
struct CpuSeconds
{
    double process = 0.0, thread = 0.0;
};

CpuSeconds cpuSeconds()
{
#if JUCE_WINDOWS
    FILETIME created, exited, kernel, user;
    const auto seconds = [] (FILETIME t)
    { return (double) ((static_cast<juce::uint64> (t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1.0e-7; };
    CpuSeconds used;
    if (GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
        used.process = seconds (kernel) + seconds (user);
    if (GetThreadTimes (GetCurrentThread(), &created, &exited, &kernel, &user))
        used.thread = seconds (kernel) + seconds (user);
    return used;
#else
    const auto seconds = [] (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    };
    return { seconds (CLOCK_PROCESS_CPUTIME_ID), seconds (CLOCK_THREAD_CPUTIME_ID) };
#endif
}

// CPU seconds per second of the message loop running for the given time: the process's and the
// message thread's.
CpuSeconds cpuShareWhileRunning (int milliseconds)
{
    const auto before = cpuSeconds();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    runFor (milliseconds);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    const auto after = cpuSeconds();
    if (wall <= 0.0)
        return {};
    return { (after.process - before.process) / wall, (after.thread - before.thread) / wall };
}

// What an open editor costs: the process's CPU share with the window open (after six seconds to settle:
// a turn of the full-power captions fills the editor's lettering cache) minus its share with the window
// closed before and after, audio running throughout. A shared machine's other work lands in single runs
// now and then, so the editor is opened three times and the median of the three differences counts.
// The message thread's share is given the same way: it leaves out the audio thread, whose own
// variation is about as large as the editor's cost.
int measureEditorCpu (juce::AudioPluginInstance& plugin, const EditorOptions& options)
{
    const int ms = (options.ticksGiven ? options.ticks : 300) * 1000 / 30;
    constexpr int rounds = 3;
    const auto cpuPercent = [] (double share) { return juce::String (100.0 * share, 2) + " %"; };
    const auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    };
    const auto range = [&cpuPercent] (const std::vector<double>& values)
    {
        const auto [low, high] = std::minmax_element (values.begin(), values.end());
        return cpuPercent (*low) + " to " + cpuPercent (*high);
    };

    keepWindowSystemErrorsNonFatal();
    juce::String size;
    std::vector<double> costs, threadCosts;
    auto closedBefore = cpuShareWhileRunning (ms);
    for (int round = 0; round < rounds; ++round)
    {
        auto editor = createEditor (plugin, options);
        if (editor == nullptr)
            return fail ("createEditor returned nothing");
        auto window = std::make_unique<EditorWindow> (*editor);
        runFor (6000);
        const auto open = cpuShareWhileRunning (ms);
        size = sizeOf (*editor);
        // A window whose repaints never reach the screen costs nothing: say whether this one was live.
        const auto first = captureWindow (*window);
        runFor (10 * (1000 / 30 + 1));
        const auto second = captureWindow (*window);
        const auto pageFailures = checkPage (second);
        print ("  window after opening " + juce::String (round + 1) + ": "
               + (! second.isValid()       ? juce::String ("could not be captured")
                  : pageFailures.isEmpty() ? "page shown, " + percent (meterChange (first, second))
                                                 + " of the meters' insides changed in a third of a second"
                                           : "page not shown: " + pageFailures.joinIntoString ("; ")));
        window->hideAndSettle();
        window = nullptr;
        editor = nullptr;

        const auto closedAfter = cpuShareWhileRunning (ms);
        costs.push_back (open.process - 0.5 * (closedBefore.process + closedAfter.process));
        threadCosts.push_back (open.thread - 0.5 * (closedBefore.thread + closedAfter.thread));
        print ("  opening " + juce::String (round + 1) + ": open " + cpuPercent (open.process) + ", closed "
               + cpuPercent (closedBefore.process) + " and " + cpuPercent (closedAfter.process) + ", editor "
               + cpuPercent (costs.back()) + "; message thread: open " + cpuPercent (open.thread) + ", closed "
               + cpuPercent (closedBefore.thread) + " and " + cpuPercent (closedAfter.thread) + ", editor "
               + cpuPercent (threadCosts.back()));
        closedBefore = closedAfter;
    }
    print ("editor cpu: " + cpuPercent (median (costs)) + " of one core (median of " + juce::String (rounds)
           + " openings, " + range (costs) + "; editor " + size + ", drive " + juce::String (options.drive, 1) + " %, "
           + juce::String (ms / 1000.0, 1) + " s each)");
    print ("editor cpu on the message thread: " + cpuPercent (median (threadCosts)) + " of one core ("
           + range (threadCosts) + ")");
    return 0;
}

// The window must follow the host: the drive is automated from `from` to `to` through the hosted
// parameter while the window is open (a ramp of half a second in one gesture, as a host's automation
// lane plays it), and the editor's own repaints have to reach the screen. Returns the failures; the
// last capture is kept in `shot`.
int followAutomation (juce::AudioProcessorParameter& drive, juce::Component& window, float from, float to, int ticks,
                      juce::Image& shot)
{
    const int tickMs = 1000 / 30 + 1;
    int failures = 0;
    const auto expect = [&failures] (bool ok, const juce::String& what)
    {
        print (juce::String (ok ? "PASS " : "FAIL ") + what);
        failures += ok ? 0 : 1;
    };
    // Only stage 5 (from 5/6 of the range) shows the flame aura, on about 12 % of the mascot panel; the
    // stages below have under 1.5 % of its yellow.
    const auto auraExpected = [] (float percentage) { return percentage >= 500.0f / 6.0f; };
    const auto auraSeen = [] (float share) { return share >= 0.06f; };

    const auto before = captureWindow (window);
    const float auraBefore = flameShare (before);
    print ("before automation (drive " + juce::String (from, 1) + " %): flame aura on " + percent (auraBefore)
           + " of the mascot panel");

    constexpr int steps = 15;
    drive.beginChangeGesture();
    for (int i = 1; i <= steps; ++i)
    {
        drive.setValueNotifyingHost ((from + (to - from) * (float) i / (float) steps) / 100.0f);
        runFor (tickMs);
    }
    drive.endChangeGesture();
    runFor (ticks * tickMs);

    // A busy machine can hold the message loop back for a while, and a capture can catch the window
    // between two of its repaints; a window that follows shows the whole page at the new stage within
    // a few seconds, a frozen one never does.
    shot = captureWindow (window);
    float auraAfter = shot.isValid() ? flameShare (shot) : 0.0f;
    int waitedMs = 0;
    for (; shot.isValid() && (auraSeen (auraAfter) != auraExpected (to) || ! checkPage (shot).isEmpty())
           && waitedMs < 5000;
         waitedMs += 10 * tickMs)
    {
        runFor (10 * tickMs);
        shot = captureWindow (window);
        auraAfter = shot.isValid() ? flameShare (shot) : 0.0f;
    }
    if (! shot.isValid())
    {
        expect (false, "the window could be captured after the automation");
        return failures;
    }
    if (waitedMs > 0)
        print ("the window took " + juce::String (waitedMs) + " ms more (host's drive now "
               + juce::String (drive.getValue() * 100.0f, 1) + " %)");
    const auto pageFailures = checkPage (shot);
    expect (pageFailures.isEmpty(),
            "the page is on the window after the automation"
                + (pageFailures.isEmpty() ? juce::String() : ": " + pageFailures.joinIntoString ("; ")));
    expect (auraSeen (auraAfter) == auraExpected (to),
            "after automating the drive to " + juce::String (to, 1) + " % the page shows stage "
                + (auraExpected (to) ? "5 (flame aura" : "below 5 (no flame aura") + "): aura on " + percent (auraAfter)
                + " of the mascot panel, " + percent (auraBefore) + " before");

    // Under audio the meters move: a few captures a third of a second apart must not all be alike.
    float lit = litMeterShare (shot), changed = 0.0f;
    auto previous = shot;
    for (int i = 0; i < 4; ++i)
    {
        runFor (10 * tickMs);
        const auto next = captureWindow (window);
        lit = juce::jmax (lit, litMeterShare (next));
        changed = juce::jmax (changed, meterChange (previous, next));
        previous = next;
    }
    expect (lit > 0.02f && changed > 0.005f, "the meters move under audio: lit on up to " + percent (lit)
                                                 + " of their inside, up to " + percent (changed)
                                                 + " of it changed between captures");
    return failures;
}

} // namespace

const char* editorUsage()
{
    return "  editor --plugin BUNDLE.vst3 [--drive PERCENT] [--ticks N] [--automate PERCENT] [--screenshot FILE.png]\n"
           "         [--reopen N] [--cpu] [--scale FACTOR] [--watch SECONDS]\n"
           "                         open the editor in a window while audio runs, screenshot, sizes, reopen;\n"
           "                         --automate: the host moves the drive there with the window open, and\n"
           "                         the window must follow it (stage 5 or not, meters moving);\n"
           "                         --cpu: the share of a core the open editor costs over N ticks (300),\n"
           "                         to the process and to its message thread, and whether the window\n"
           "                         was live (page shown, meters moving);\n"
           "                         --scale: the view at a display scale (2: a 200 % display);\n"
           "                         --watch: the window held open SECONDS more, the drive printed as\n"
           "                         something outside the host (a screen reader) changes it\n"
           "  pagecheck SHOT.png [OTHER.png]  check a screenshot shows the page (and matches another)\n";
}

int runEditorCheck (const juce::StringArray& args)
{
    EditorOptions options;
    if (const auto error = parseOptions (args, options); error.isNotEmpty())
    {
        fail (error);
        return 2;
    }

    // No screenshot from an earlier run may stand in for this one's.
    if (options.screenshot != juce::File())
        options.screenshot.deleteFile();

    constexpr double rate = 48000.0;
    constexpr int block = 512;
    juce::String error;
    auto loaded = loadPlugin (options.bundle, rate, block, error);
    if (loaded.instance == nullptr)
        return fail (error.isNotEmpty() ? error : "the bundle did not load");
    auto& plugin = *loaded.instance;

    plugin.setPlayConfigDetails (2, 2, rate, block);
    plugin.prepareToPlay (rate, block);

    auto* drive = findParameter (plugin, "Drive");
    if (drive == nullptr)
        return fail ("the plug-in has no Drive parameter");
    drive->beginChangeGesture();
    drive->setValueNotifyingHost (options.drive / 100.0f);
    drive->endChangeGesture();

    if (! plugin.hasEditor())
        return fail ("the plug-in reports no editor");
    if (! windowSystemAvailable())
        return fail ("no display to open the editor window on (run it under xvfb-run)");

    AudioLoop audio (plugin, rate, block);
    audio.startThread (juce::Thread::Priority::high);

    if (options.cpu)
    {
        const int result = measureEditorCpu (plugin, options);
        audio.stopThread (5000);
        plugin.releaseResources();
        return result;
    }

    const int tickMs = 1000 / 30 + 1;
    int failures = 0;
    for (int opening = 0; opening <= options.reopen; ++opening)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        keepWindowSystemErrorsNonFatal();
        auto editor = createEditor (plugin, options);
        if (editor == nullptr)
            return fail ("createEditor returned nothing");
        auto window = std::make_unique<EditorWindow> (*editor);
        keepWindowSystemErrorsNonFatal();
        const auto openedMs = juce::Time::getMillisecondCounterHiRes() - started;
        runFor (opening == 0 ? options.ticks * tickMs : 5 * tickMs);
        print ("opening " + juce::String (opening + 1) + ": editor " + sizeOf (*editor) + " in "
               + juce::String (openedMs, 1) + " ms, " + juce::String (audio.blocks.load()) + " audio blocks so far");

        if (opening == 0)
        {
            if (options.watchSeconds > 0)
                print ("watch: " + juce::String (watchParameter (*drive, options.watchSeconds * 1000))
                       + " changes of the drive seen");
            juce::Image automated;
            if (options.automateTo >= 0.0f)
                failures +=
                    followAutomation (*drive, *window, options.drive, options.automateTo, options.ticks, automated);
            if (options.screenshot != juce::File())
            {
                const auto shot = automated.isValid() ? automated : captureWindow (*window);
                const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
                if (! shot.isValid() && ! screen.contains (window->getScreenBounds()))
                    // X keeps no pixels of a window beyond the screen's edge.
                    print ("screenshot skipped: the window " + window->getScreenBounds().toString()
                           + " is larger than the screen " + screen.toString());
                else if (! shot.isValid())
                {
                    print ("screenshot: the window could not be captured");
                    ++failures;
                }
                else
                {
                    options.screenshot.deleteFile();
                    juce::FileOutputStream out (options.screenshot);
                    juce::PNGImageFormat png;
                    if (! out.openedOk() || ! png.writeImageToStream (shot, out))
                        return fail ("cannot write " + options.screenshot.getFullPathName());
                    print ("screenshot " + options.screenshot.getFullPathName() + " " + juce::String (shot.getWidth())
                           + "x" + juce::String (shot.getHeight()));
                }
            }

            for (auto asked :
                 { juce::Point<int> (1000, 620), juce::Point<int> (300, 200), juce::Point<int> (860, 620) })
            {
                editor->setSize (asked.x, asked.y);
                runFor (3 * tickMs);
                print ("resize " + juce::String (asked.x) + "x" + juce::String (asked.y) + " -> " + sizeOf (*editor));
            }
        }

        const auto closing = juce::Time::getMillisecondCounterHiRes();
        window->hideAndSettle();
        window = nullptr;
        editor = nullptr;
        print ("closed in " + juce::String (juce::Time::getMillisecondCounterHiRes() - closing, 1) + " ms");
    }

    audio.stopThread (5000);
    plugin.releaseResources();
    if (const int errors = keepWindowSystemErrorsNonFatal(); errors > 0)
        print ("window system errors ignored: " + juce::String (errors));
    print ("audio blocks processed while the editor opened and closed: " + juce::String (audio.blocks.load()));
    return failures == 0 ? 0 : 1;
}

namespace
{
// Screenshots are outside input here: decoded by the plug-in's own safe PNG reader, never by JUCE's,
// which crashes on damaged data with the system libpng. A null image for anything unreadable.
juce::Image loadPng (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};
    const auto png = brasswick::decodePng (data.getData(), data.getSize());
    return png.isValid() ? brasswick::pngRegionToImage (png, { 0, 0, png.width, png.height }) : juce::Image();
}
} // namespace

int runPageCheck (const juce::StringArray& args)
{
    if (args.isEmpty() || args.size() > 2)
        return fail ("needs one or two PNG files", "pagecheck");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::Array<juce::Image> shots;
    for (const auto& arg : args)
    {
        const auto file = cwd.getChildFile (arg);
        if (! file.existsAsFile())
            return fail ((file.isDirectory() ? "not a file: " : "no such file: ") + file.getFullPathName(),
                         "pagecheck");
        if (! juce::FileInputStream (file).openedOk())
            return fail ("cannot open " + file.getFullPathName() + " for reading", "pagecheck");
        shots.add (loadPng (file));
        if (shots.getLast().isNull())
            return fail (file.getFullPathName() + " is not a picture this tool can read", "pagecheck");
    }
    auto failures = checkPage (shots[0]);
    for (const auto& f : failures)
        print ("pagecheck: " + f);

    if (shots.size() == 2)
    {
        const auto otherFailures = checkPage (shots[1]);
        for (const auto& f : otherFailures)
            print ("pagecheck (second): " + f);
        failures.addArray (otherFailures);
        bool same = false;
        const auto report = comparePages (shots[0], shots[1], same);
        print ("pagecheck: " + report);
        if (! same)
            failures.add ("the screenshots differ");
    }

    print (failures.isEmpty() ? "pagecheck: the page is there" : "pagecheck: FAILED");
    return failures.isEmpty() ? 0 : 1;
}
} // namespace host
