// brasswick-resize-host: a host built on JUCE's own VST3 hosting classes and nothing else, as
// JUCE-based Linux hosts ship it: no settling of the window embedding before a window is deleted.
//
//   cycles  open the editor, resize it, run the message loop a while, close it; again and again,
//           with audio processed on another thread and optional busy loops beside it
//   settle  how long after the host's resize call the plug-in's window takes its size and paints it
//   drag    how many sizes per second the plug-in's window paints while the host drags its size
#include "../host/CommandLine.h"
#include "HostedPlugin.h"
#include "WindowWatch.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace resizehost;

namespace
{
struct Options
{
    juce::String command;
    juce::File plugin;
    int cycles = 100, rounds = 20, busy = 0, openMs = 100, loopMs = 30, cpus = 0, stallMs = 0;
    double seconds = 5.0;
    float drive = 100.0f;
};

int usage()
{
    std::printf ("usage: brasswick-resize-host cycles|settle|drag --plugin BUNDLE.vst3 [options]\n"
                 "  --cycles N     cycles: openings (100)\n"
                 "  --open-ms N    cycles: message loop after opening, before the resize (100)\n"
                 "  --loop-ms N    cycles: message loop between the resize and the close (30)\n"
                 "  --rounds N     settle: resizes, alternately to 516x372 and 860x620 (20)\n"
                 "  --seconds S    drag: how long the host drags (5)\n"
                 "  --busy N       busy loops on N more threads while it runs (0)\n"
                 "  --cpus N       the whole host (message, audio and busy threads) on N cores (all)\n"
                 "  --stall-ms N   cycles: the host itself keeps its loop busy for N ms after each resize,\n"
                 "                 in 10 ms messages posted before the loop runs (a check that the run\n"
                 "                 catches what a late window does) (0)\n"
                 "  --drive P      the plug-in's drive in percent (100)\n");
    return 2;
}

std::optional<Options> parse (const juce::StringArray& args)
{
    Options o;
    if (args.isEmpty())
        return std::nullopt;
    o.command = args[0];
    for (int i = 1; i + 1 < args.size(); i += 2)
    {
        const auto& key = args[i];
        const auto& value = args[i + 1];
        if (key == "--plugin")
            o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (key == "--cycles")
            o.cycles = value.getIntValue();
        else if (key == "--rounds")
            o.rounds = value.getIntValue();
        else if (key == "--busy")
            o.busy = value.getIntValue();
        else if (key == "--open-ms")
            o.openMs = value.getIntValue();
        else if (key == "--loop-ms")
            o.loopMs = value.getIntValue();
        else if (key == "--seconds")
            o.seconds = value.getDoubleValue();
        else if (key == "--cpus")
            o.cpus = value.getIntValue();
        else if (key == "--stall-ms")
            o.stallMs = value.getIntValue();
        else if (key == "--drive")
            o.drive = value.getFloatValue();
        else
            return std::nullopt;
    }
    if (args.size() % 2 == 0 || o.plugin == juce::File() || o.cycles < 1 || o.rounds < 1 || o.busy < 0
        || o.seconds <= 0.0)
        return std::nullopt;
    return o;
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::Rectangle<int> pageSizeFor (int width)
{
    return { width, juce::roundToInt (width * 620.0 / 860.0) };
}

struct Settling
{
    double configuredMs = -1.0; // the last size change of the plug-in's window after the call
    double paintedMs = -1.0;    // the first drawing into it at its final size
    int configures = 0;
};

// Reads what the server reported after a resize call made at `callMs` toward `size`.
Settling settlingOf (const std::vector<WindowEvent>& events, double callMs, juce::Rectangle<int> size)
{
    Settling s;
    for (const auto& e : events)
        if (e.kind == WindowEvent::Kind::configured)
        {
            ++s.configures;
            s.configuredMs = e.ms - callMs;
        }
    for (const auto& e : events)
        if (e.kind == WindowEvent::Kind::painted && e.width == size.getWidth() && e.height == size.getHeight())
        {
            s.paintedMs = e.ms - callMs;
            break;
        }
    return s;
}

juce::String range (std::vector<double> values)
{
    values.erase (std::remove_if (values.begin(), values.end(), [] (double v) { return v < 0.0; }), values.end());
    if (values.empty())
        return "none";
    std::sort (values.begin(), values.end());
    return "median " + juce::String (values[values.size() / 2], 1) + " ms, max " + juce::String (values.back(), 1)
           + " ms";
}

unsigned long pluginWindowOf (HostWindow& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? WindowWatch::findEmbeddedWindow ((unsigned long) peer->getNativeHandle()) : 0;
}

// Opens the editor in a host window, watches the plug-in's window in it, runs `body`, then closes.
template <typename Body>
int withWatchedEditor (HostedPlugin& plugin, const char* command, Body&& body)
{
    auto* editor = plugin.instance().createEditorIfNeeded();
    if (editor == nullptr)
        return 1;
    keepWindowSystemErrorsNonFatal();
    auto window = std::make_unique<HostWindow> (editor);
    runMessageLoop (300);
    WindowWatch watch (pluginWindowOf (*window));
    if (! watch.isWatching())
    {
        std::fprintf (stderr, "%s: cannot watch the plug-in's window\n", command);
        return 1;
    }
    body (*editor, watch);
    window.reset();
    runMessageLoop (300);
    return 0;
}

int runCycles (HostedPlugin& plugin, const Options& o)
{
    std::vector<double> configured;
    int configuredAfterClose = 0;
    for (int cycle = 1; cycle <= o.cycles; ++cycle)
    {
        auto* editor = plugin.instance().createEditorIfNeeded();
        if (editor == nullptr)
        {
            std::fprintf (stderr, "cycles: the plug-in made no editor\n");
            return 1;
        }
        keepWindowSystemErrorsNonFatal();
        auto window = std::make_unique<HostWindow> (editor);
        runMessageLoop (o.openMs);

        WindowWatch watch (pluginWindowOf (*window));
        const double call = now();
        editor->setSize (516, 372);
        for (int stalled = 0; stalled < o.stallMs; stalled += 10)
            juce::MessageManager::callAsync ([] { juce::Thread::sleep (10); });
        runMessageLoop (o.loopMs);
        const double close = now();
        window.reset(); // closes the window and deletes the editor, at once, as a host does
        // What reached the server after the close began (the plug-in's window is gone soon after).
        juce::Thread::sleep (5);
        const auto events = watch.eventsSince (call);
        configured.push_back (settlingOf (events, call, pageSizeFor (516)).configuredMs);
        for (const auto& e : events)
            if (e.kind == WindowEvent::Kind::configured && e.ms >= close)
                ++configuredAfterClose;

        std::printf ("cycle %d: closed\n", cycle);
        std::fflush (stdout);
    }
    // Whatever the closed windows left queued runs now.
    runMessageLoop (300);
    std::printf ("%d cycles of open, resize to 516x372, %d ms, close: no crash; the plug-in's window took its size "
                 "%s after the resize call (%d times after the close began); audio blocks processed: %lld\n",
                 o.cycles, o.loopMs, range (configured).toRawUTF8(), configuredAfterClose, plugin.blocksProcessed());
    return 0;
}

int runSettle (HostedPlugin& plugin, const Options& o)
{
    return withWatchedEditor (
        plugin, "settle",
        [&] (juce::AudioProcessorEditor& editor, WindowWatch& watch)
        {
            std::vector<double> calls, configured, painted;
            int lateRounds = 0;
            for (int round = 0; round < o.rounds; ++round)
            {
                const auto asked = pageSizeFor (round % 2 == 0 ? 516 : 860);
                const double call = now();
                editor.setSize (asked.getWidth(), asked.getHeight());
                const double returned = now();
                const auto size = editor.getLocalBounds();
                while (now() < call + 400.0)
                    runMessageLoop (2);
                const auto s = settlingOf (watch.eventsSince (call), call, size);
                calls.push_back (returned - call);
                configured.push_back (s.configuredMs);
                painted.push_back (s.paintedMs);
                if (s.configuredMs > returned - call)
                    ++lateRounds;
                std::printf (
                    "resize to %dx%d: call %.1f ms, window configured %d times, last %.1f ms, painted at its size "
                    "%.1f ms after the call\n",
                    size.getWidth(), size.getHeight(), returned - call, s.configures, s.configuredMs, s.paintedMs);
            }
            std::printf (
                "settle over %d resizes: call %s; window at its final size %s; painted at it %s; configured after "
                "the call returned: %d\n",
                o.rounds, range (calls).toRawUTF8(), range (configured).toRawUTF8(), range (painted).toRawUTF8(),
                lateRounds);
        });
}

int runDrag (HostedPlugin& plugin, const Options& o)
{
    return withWatchedEditor (
        plugin, "drag",
        [&] (juce::AudioProcessorEditor& editor, WindowWatch& watch)
        {
            // The pointer moves 4 pixels per mouse event, 120 events a second, down to the smallest size and
            // back up, as long as the drag lasts.
            const double start = now(), stepMs = 1000.0 / 120.0;
            int width = 860, direction = -4, steps = 0;
            while (now() < start + o.seconds * 1000.0)
            {
                width += direction;
                if (width <= 516 || width >= 860)
                    direction = -direction;
                width = juce::jlimit (516, 860, width);
                const double stepStart = now();
                const auto asked = pageSizeFor (width);
                editor.setSize (asked.getWidth(), asked.getHeight());
                ++steps;
                while (now() < stepStart + stepMs)
                    runMessageLoop (1);
            }
            const double elapsed = (now() - start) / 1000.0;
            runMessageLoop (200);

            // A frame is a drawing at a size other than the last one drawn.
            int frames = 0, paints = 0;
            int lastW = -1, lastH = -1;
            for (const auto& e : watch.eventsSince (start))
                if (e.kind == WindowEvent::Kind::painted)
                {
                    ++paints;
                    if (e.width != lastW || e.height != lastH)
                        ++frames;
                    lastW = e.width;
                    lastH = e.height;
                }
            std::printf ("drag for %.1f s: the host resized %.1f times a second; the plug-in painted %.1f new sizes a "
                         "second (%.1f drawings a second)\n",
                         elapsed, steps / elapsed, frames / elapsed, paints / elapsed);
        });
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto options = parse (host::argumentsOf (argc, argv));
    if (! options || ! juce::StringArray { "cycles", "settle", "drag" }.contains (options->command))
        return usage();
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::printf ("no display to open the editor window on\n");
        return 0;
    }

    if (options->cpus > 0 && ! keepToCores (options->cpus))
    {
        std::fprintf (stderr, "cannot keep the host to %d cores\n", options->cpus);
        return 1;
    }

    juce::String error;
    auto plugin = HostedPlugin::load (options->plugin, error);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }
    plugin->setParameter ("Drive", options->drive);
    plugin->startAudio();
    // Bounded, so that a run left behind cannot keep the machine busy for long.
    BusyLoad load (options->busy, 900.0);

    if (options->command == "cycles")
        return runCycles (*plugin, *options);
    if (options->command == "settle")
        return runSettle (*plugin, *options);
    return runDrag (*plugin, *options);
}
