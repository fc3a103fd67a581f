#include "EditorCheck.h"

#include "CommandLine.h"
#include "DemoSignal.h"
#include "EditorWindow.h"
#include "PluginHost.h"
#include "WindowCapture.h"

#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"
#include "editor/drawing/PngDecode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdio>
#include <ctime>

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
    bool cpu = false; // measure what the open editor costs instead of the checks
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
        if (! juce::StringArray { "--plugin", "--screenshot", "--drive", "--ticks", "--reopen" }.contains (a))
            return a.startsWith ("--") ? "unknown option " + a : "unexpected argument " + a;
        if (i + 1 >= args.size())
            return a + " needs a value";
        const auto value = args[++i];
        double number = 0.0;
        // Whole numbers within [low, high] for the counts.
        const auto whole = [&] (double low, double high) { return parseNumber (value, low, high, number) && number == std::floor (number); };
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

// CPU seconds this process has used, all threads.
double processCpuSeconds()
{
#if JUCE_WINDOWS
    FILETIME created, exited, kernel, user;
    if (! GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    const auto seconds = [] (FILETIME t)
    { return (double) ((static_cast<juce::uint64> (t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1.0e-7; };
    return seconds (kernel) + seconds (user);
#else
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
#endif
}

// CPU seconds of the process per second of the message loop running for the given time.
double cpuShareWhileRunning (int milliseconds)
{
    const double cpuBefore = processCpuSeconds();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    runFor (milliseconds);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    return wall > 0.0 ? (processCpuSeconds() - cpuBefore) / wall : 0.0;
}

// What an open editor costs: the process's CPU share with the window open (after a second to settle)
// minus its share with the window closed, audio running in both, the closed runs before and after
// averaged.
int measureEditorCpu (juce::AudioPluginInstance& plugin, const EditorOptions& options)
{
    const int ms = (options.ticksGiven ? options.ticks : 300) * 1000 / 30;
    const double closedBefore = cpuShareWhileRunning (ms);

    keepWindowSystemErrorsNonFatal();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
    if (editor == nullptr)
        return fail ("createEditor returned nothing");
    auto window = std::make_unique<EditorWindow> (*editor);
    runFor (1000);
    const double open = cpuShareWhileRunning (ms);
    const auto size = sizeOf (*editor);
    window->hideAndSettle();
    window = nullptr;
    editor = nullptr;

    const double closedAfter = cpuShareWhileRunning (ms);
    const double closed = 0.5 * (closedBefore + closedAfter);
    const auto percent = [] (double share) { return juce::String (100.0 * share, 2) + " %"; };
    print ("editor cpu: " + percent (open - closed) + " of one core (editor " + size + ", drive "
           + juce::String (options.drive, 1) + " %; open "
           + percent (open) + ", closed " + percent (closedBefore) + " and " + percent (closedAfter) + ", "
           + juce::String (ms / 1000.0, 1) + " s each)");
    return 0;
}

// The page as pixels: design point -> screenshot pixel, for a page letterboxed into the shot.
struct PageMapping
{
    float scale, offsetX, offsetY;

    explicit PageMapping (const juce::Image& shot)
    {
        const float w = (float) shot.getWidth(), h = (float) shot.getHeight();
        namespace layout = brasswick::layout;
        scale = juce::jmax (juce::jmin (w / layout::pageWidth, h / layout::pageHeight), 0.000001f);
        offsetX = (w - layout::pageWidth * scale) * 0.5f;
        offsetY = (h - layout::pageHeight * scale) * 0.5f;
    }
    juce::Colour at (const juce::Image& shot, float x, float y) const
    {
        return shot.getPixelAt ((int) (offsetX + x * scale), (int) (offsetY + y * scale));
    }
};

int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

// Returns the failures, empty when the shot shows the page.
juce::StringArray checkPage (const juce::Image& shot)
{
    juce::StringArray failures;
    if (! shot.isValid() || shot.getWidth() < 100 || shot.getHeight() < 100)
        return { "no usable image" };

    namespace palette = brasswick::palette;
    namespace layout = brasswick::layout;
    const auto paper = palette::paper, ink = palette::ink, white = palette::white;
    const PageMapping page (shot);

    for (auto corner : { juce::Point<float> (3, 3), { 856, 3 }, { 3, 616 }, { 856, 616 } })
        if (distance (page.at (shot, corner.x, corner.y), paper) > 24)
            failures.add ("corner " + corner.toString()
                          + " is not paper: " + page.at (shot, corner.x, corner.y).toDisplayString (false));

    // The title panel's hand-drawn frame crosses its left and top edges (within 6 units of its wobble
    // and stroke).
    const auto title = layout::titlePanel;
    auto darkestAlong = [&] (juce::Point<float> from, juce::Point<float> step, int n)
    {
        int best = 255;
        for (int i = 0; i < n; ++i)
            best = juce::jmin (
                best, distance (page.at (shot, from.x + step.x * (float) i, from.y + step.y * (float) i), ink));
        return best;
    };
    if (darkestAlong ({ title.getX() - 6.0f, title.getCentreY() }, { 1.0f, 0.0f }, 13) > 60)
        failures.add ("no ink frame on the title panel's left edge");
    if (darkestAlong ({ title.getCentreX(), title.getY() - 6.0f }, { 0.0f, 1.0f }, 13) > 60)
        failures.add ("no ink frame on the title panel's top edge");

    // Paper is 24 away from white in blue: a tolerance of 12 tells a dial face from bare paper.
    for (auto centre : { layout::inputDialCentre, layout::outputDialCentre })
        if (distance (page.at (shot, centre.x, centre.y), white) > 12
            || distance (page.at (shot, centre.x - 15.0f, centre.y + 12.0f), white) > 12)
            failures.add ("dial face at " + centre.toString() + " is not white");

    int black = 0;
    for (int y = 0; y < shot.getHeight(); y += 4)
        for (int x = 0; x < shot.getWidth(); x += 4)
            black += shot.getPixelAt (x, y).getBrightness() < 0.05f ? 1 : 0;
    const int samples = ((shot.getHeight() + 3) / 4) * ((shot.getWidth() + 3) / 4);
    if (black * 4 > samples)
        failures.add ("a quarter of the window or more is black");
    return failures;
}

// How far two screenshots of the page are apart: the mean channel difference and the share of
// pixels more than 64 apart. Font rasterisers differ a little; a missing layer or a blank window
// differs a lot.
juce::String comparePages (const juce::Image& a, const juce::Image& b, bool& same)
{
    same = false;
    if (a.getBounds() != b.getBounds())
        return "sizes differ: " + juce::String (a.getWidth()) + "x" + juce::String (a.getHeight()) + " and "
               + juce::String (b.getWidth()) + "x" + juce::String (b.getHeight());
    double sum = 0.0;
    int far = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const int d = distance (a.getPixelAt (x, y), b.getPixelAt (x, y));
            sum += d;
            far += d > 64 ? 1 : 0;
        }
    const double pixels = (double) a.getWidth() * a.getHeight();
    const double mean = sum / pixels, farShare = far / pixels;
    same = mean < 10.0 && farShare < 0.06;
    return "mean difference " + juce::String (mean, 2) + ", pixels far apart " + juce::String (farShare * 100.0, 2)
           + " %";
}
} // namespace

const char* editorUsage()
{
    return "  editor --plugin BUNDLE.vst3 [--drive PERCENT] [--ticks N] [--screenshot FILE.png] [--reopen N]\n"
           "         [--cpu]\n"
           "                         open the editor in a window while audio runs, screenshot, sizes, reopen;\n"
           "                         --cpu: the share of a core the open editor costs over N ticks (300)\n"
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
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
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
            if (options.screenshot != juce::File())
            {
                const auto shot = captureWindow (*window);
                if (! shot.isValid())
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
            return fail ((file.isDirectory() ? "not a file: " : "no such file: ") + file.getFullPathName(), "pagecheck");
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
