// The audio thread and the message thread at once, as a host runs them: processBlock and
// processBlockBypassed back to back on random block sizes with NaN and infinity bursts, while the
// message thread opens and closes the editor (in a window when there is a display), ticks it,
// drags, wheels and double-clicks every control with and without Shift, presses the language
// switch, saves and restores the state and moves parameters as a host does (from both threads). Built in the
// ThreadSanitizer tree too (scripts/sanitize.sh thread), where any data race fails the run.
// Seeded: BRASSWICK_THREADS_SEED=<n> replays the message thread's actions and the audio thread's
// blocks (not their interleaving); BRASSWICK_THREADS_SECONDS=<s> changes the length and
// BRASSWICK_THREADS_PAINT=0 or 1 whether editors are also shown in windows and switched to the
// other language (each a new page to paint).

#include "editor/GestureRecorder.h"
#include "support/AllocationCounter.h"
#include "threads/AudioThreadDriver.h"
#include "threads/HostXErrorHandler.h"
#include "threads/LockCounter.h"

#include "editor/ControlGestures.h"
#include "editor/ControlHitTest.h"
#include "editor/DesignSpace.h"
#include "editor/PluginEditor.h"
#include "editor/drawing/PageLayout.h"
#include "editor/frame/PictureCache.h"
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// JUCE's own dispatch step (what runDispatchLoopUntil calls; that one is compiled only with
// modal loops, which the plug-in does not enable).
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
using namespace brasswick;
using test::AudioThreadDriver;
using test::GestureRecorder;

#if defined(__SANITIZE_THREAD__)
#define BRASSWICK_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BRASSWICK_UNDER_TSAN 1
#endif
#endif

constexpr std::uint32_t defaultSeed = 20261216;
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 512;
// The first editor of the process prepares the shared pictures, fonts and page: a fraction of a
// second normally, 20 to 30 s under ThreadSanitizer (every step 5 to 15 times slower). The time
// counts from when it is open; at least minimumRounds editors open and close in any case.
constexpr int minimumRounds = 4;
#ifdef BRASSWICK_UNDER_TSAN
constexpr double defaultSeconds = 5.0;
// A window paints the page at its own scale, and a switch to the other language paints that
// language's page: ThreadSanitizer turns each new page into 20 to 40 s. Painting is the message
// thread's alone, so by default this tree presses the switch on the language shown (the press,
// the stored preference and the cached page remain) and keeps editors out of windows; the
// ordinary tree does both, and BRASSWICK_THREADS_PAINT=1 asks for them here too.
constexpr bool defaultPaint = false;
#else
constexpr double defaultSeconds = 3.0;
constexpr bool defaultPaint = true;
#endif

// The limiter holds the true peak at its ceiling, and a sample is one point of the true-peak
// curve; what may pass is rounding in the last gain and crossfade steps, about 3e-7 relative
// (the console host's stress command derives the same bound).
constexpr float ceilingTolerance = 1.0e-6f;

double environmentNumber (const char* name, double fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != 0 ? juce::String (text).getDoubleValue() : fallback;
}

// What a host's event loop does between its calls: timers, repaints and the parameter tree's flush.
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}

// A host's plug-in window: a native top-level window showing the editor, which it does not own.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::Component& editor) : juce::DocumentWindow ("Brasswick", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }
    void closeButtonPressed() override {}
};

// The message thread's part: rounds of one editor's life with the host's own calls in between.
class MessageThreadScript
{
public:
    MessageThreadScript (BrasswickAudioProcessor& p, GestureRecorder& r, std::uint32_t seed, bool windows,
                         bool bothLanguages)
        : processor (p), recorder (r), random ((juce::int64) seed), useWindows (windows), switchBothWays (bothLanguages)
    {
        drive = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::drive));
    }

    ~MessageThreadScript() { close(); }

    struct Tally
    {
        int editors = 0, windows = 0, ticks = 0, drags = 0, shiftDrags = 0, heldAtClose = 0, wheels = 0;
        int doubleClicks = 0, switchPresses = 0, restores = 0, hostGestures = 0, hostAutomation = 0;
        int resizes = 0;
        int held[5] = {}; // presses per control code that held it
    };
    Tally tally;
    std::vector<std::string> problems;

    void runRound()
    {
        open();
        enum Action
        {
            tick,
            dragBalloon,
            dragMascot,
            dragInput,
            dragOutput,
            wheel,
            doubleClick,
            languageSwitch,
            saveAndRestore,
            hostGesture,
            hostAutomation,
            resize,
            pump,
            numActions
        };
        // Every action once per round, then as many again at random, in a shuffled order.
        std::vector<int> actions;
        for (int a = 0; a < numActions; ++a)
            actions.push_back (a);
        for (int i = 0; i < numActions; ++i)
            actions.push_back (random.nextInt (numActions));
        for (int i = (int) actions.size() - 1; i > 0; --i)
            std::swap (actions[(size_t) i], actions[(size_t) random.nextInt (i + 1)]);

        for (const int action : actions)
        {
            switch (action)
            {
                case tick: tickEditor(); break;
                case dragBalloon: dragControl (control::balloon, true); break;
                case dragMascot: dragControl (control::mascot, true); break;
                case dragInput: dragControl (control::inputDial, true); break;
                case dragOutput: dragControl (control::outputDial, true); break;
                case wheel: wheelControl(); break;
                case doubleClick: doubleClickControl(); break;
                case languageSwitch: pressLanguageSwitch(); break;
                case saveAndRestore: saveAndRestoreState(); break;
                case hostGesture: moveFromHost (true); break;
                case hostAutomation: moveFromHost (false); break;
                case resize: resizeEditor(); break;
                case pump: pumpMessages (1 + random.nextInt (8)); break;
                default: break;
            }
            if (random.nextBool())
                tickEditor();
        }

        // Now and then the host closes the window in the middle of a drag.
        if (random.nextInt (4) == 0)
        {
            dragControl (1 + random.nextInt (4), false);
            ++tally.heldAtClose;
        }
        close();
    }

private:
    BrasswickAudioProcessor& processor;
    GestureRecorder& recorder;
    juce::Random random;
    const bool useWindows;
    const bool switchBothWays;
    juce::AudioParameterFloat* drive = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    std::vector<juce::MemoryBlock> savedStates;

    BrasswickAudioProcessorEditor& view() { return *static_cast<BrasswickAudioProcessorEditor*> (editor.get()); }

    void open()
    {
        editor.reset(); // first: the processor hands back its active editor while one exists
        editor.reset (processor.createEditorIfNeeded());
        ++tally.editors;
        // Every second editor in a window of its own: painted, resized and closed by the window.
        if (useWindows && tally.editors % 2 == 0)
        {
            window = std::make_unique<HostWindow> (*editor);
            ++tally.windows;
            pumpMessages (2);
        }
    }

    void close()
    {
        window.reset();
        editor.reset();
    }

    void tickEditor()
    {
        view().timerCallback();
        ++tally.ticks;
    }

    void resizeEditor()
    {
        const int width = 516 + random.nextInt (860 - 516 + 1);
        editor->setSize (width, juce::roundToInt (width * 620.0 / 860.0));
        ++tally.resizes;
    }

    juce::Point<float> onScreen (juce::Point<float> design)
    {
        return design.transformedBy (pageTransform ((float) editor->getWidth(), (float) editor->getHeight()));
    }

    // A page point that presses the control: the balloon where the drive setting puts it, the
    // dials at their centres, the mascot on one of its opaque pixels.
    juce::Point<float> designPointOf (int code)
    {
        const float driveFraction = driveFractionOf (drive);
        if (code == control::balloon)
            return balloonHitArea (layout::stageFor (driveFraction)).getCentre();
        if (code == control::inputDial)
            return layout::inputDialCentre;
        if (code == control::outputDial)
            return layout::outputDialCentre;

        const float smoothed = view().getAnimationState().smoothedDrive;
        const auto& picture = sharedPictureSet()->stagePictures[(size_t) layout::stageFor (smoothed)];
        const auto& panel = layout::mascotPanel;
        for (int attempt = 0; attempt < 400; ++attempt)
        {
            const juce::Point<float> p (panel.getX() + random.nextFloat() * panel.getWidth(),
                                        panel.getY() + random.nextFloat() * panel.getHeight());
            if (hitTestPage (p, driveFraction, smoothed, picture) == control::mascot)
                return p;
        }
        return panel.getCentre();
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::ModifierKeys mods, juce::Point<float> down, int clicks = 1,
                            bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, editor.get(), editor.get(), now, down, now, clicks, dragged);
    }

    void dragControl (int code, bool release)
    {
        const auto start = onScreen (designPointOf (code));
        const bool fine = random.nextBool();
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier
                                       | (fine ? juce::ModifierKeys::shiftModifier : 0));
        editor->mouseDown (event (start, mods, start));
        ++tally.held[juce::jlimit (0, 4, view().getActiveControl())];

        auto p = start;
        for (int step = 0, steps = 3 + random.nextInt (6); step < steps; ++step)
        {
            p.y += (random.nextFloat() - 0.5f) * 80.0f;
            editor->mouseDrag (event (p, mods, start, 1, true));
        }
        ++tally.drags;
        tally.shiftDrags += fine ? 1 : 0;
        if (release)
            editor->mouseUp (event (p, {}, start));
    }

    void wheelControl()
    {
        const int codes[] = { control::balloon, control::inputDial, control::outputDial };
        const auto p = onScreen (designPointOf (codes[random.nextInt (3)]));
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = random.nextBool() ? 0.1f : -0.1f;
        editor->mouseWheelMove (event (p, {}, p), wheel);
        ++tally.wheels;
    }

    void doubleClickControl()
    {
        const int codes[] = { control::balloon, control::inputDial, control::outputDial };
        const auto p = onScreen (designPointOf (codes[random.nextInt (3)]));
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        // What the framework sends: down, up, down, double-click, up.
        editor->mouseDown (event (p, left, p));
        editor->mouseUp (event (p, {}, p));
        editor->mouseDown (event (p, left, p, 2));
        editor->mouseDoubleClick (event (p, left, p, 2));
        editor->mouseUp (event (p, {}, p, 2));
        ++tally.doubleClicks;
    }

    void pressLanguageSwitch()
    {
        const auto& area = layout::languageSwitchBounds;
        const bool english = switchBothWays ? random.nextBool() : view().getAnimationState().showEnglish;
        const juce::Point<float> design (area.getX() + area.getWidth() * (english ? 0.75f : 0.25f), area.getCentreY());
        const auto p = onScreen (design);
        editor->mouseDown (event (p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), p));
        editor->mouseUp (event (p, {}, p));
        ++tally.switchPresses;
        if (processor.getUiLanguagePreference() != (english ? 1 : 0))
            problems.push_back ("language preference " + std::to_string (processor.getUiLanguagePreference())
                                + " after pressing " + (english ? "EN" : "JP"));
    }

    void saveAndRestoreState()
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        savedStates.push_back (saved);
        if (savedStates.size() > 8)
            savedStates.erase (savedStates.begin());

        // A project reloaded: some earlier state, values without gestures as a host sets them.
        const auto& chosen = savedStates[(size_t) random.nextInt ((int) savedStates.size())];
        recorder.paused = true;
        processor.setStateInformation (chosen.getData(), (int) chosen.getSize());
        recorder.paused = false;
        ++tally.restores;
    }

    void moveFromHost (bool withGesture)
    {
        auto& parameters = processor.getParameters();
        auto* parameter = parameters[random.nextInt (parameters.size())];
        if (withGesture)
            parameter->beginChangeGesture();
        recorder.paused = ! withGesture;
        for (int i = 0, n = 1 + random.nextInt (5); i < n; ++i)
            parameter->setValueNotifyingHost (random.nextFloat());
        recorder.paused = false;
        if (withGesture)
            parameter->endChangeGesture();
        ++(withGesture ? tally.hostGestures : tally.hostAutomation);
    }
};

bool audioCoverageReached (const AudioThreadDriver::Figures& f)
{
    return f.bursts >= 3 && f.bypassedBlocks >= 3 && f.blocks - f.bypassedBlocks >= 3 && f.sizeOneBlocks >= 1
           && f.fullBlocks >= 1 && f.oddBlocks >= 1 && f.automationPoints >= 3;
}

TEST (AudioAndMessageThreads, EditorStateAndHostCallsWhileAudioRuns)
{
    const auto seed = (std::uint32_t) environmentNumber ("BRASSWICK_THREADS_SEED", defaultSeed);
    const double seconds = environmentNumber ("BRASSWICK_THREADS_SECONDS", defaultSeconds);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    BrasswickAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, maxBlock);
    processor.prepareToPlay (sampleRate, maxBlock);
    const float sampleLimit = processor.engine.limiter.ceiling * (1.0f + ceilingTolerance);

    GestureRecorder recorder { processor };
    const bool paint = environmentNumber ("BRASSWICK_THREADS_PAINT", defaultPaint ? 1 : 0) > 0.5;
    const bool windows = paint && std::getenv ("DISPLAY") != nullptr;
    if (windows)
        test::installHostXErrorHandler();
    MessageThreadScript script (processor, recorder, seed, windows, paint);
    AudioThreadDriver audio (processor, maxBlock, seed, sampleLimit);

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
    const auto started = now();
    audio.start();
    script.runRound();
    int rounds = 1;
    const auto firstEditorDone = now();
    while (now() - firstEditorDone < seconds || rounds < minimumRounds)
    {
        script.runRound();
        ++rounds;
    }
    const auto elapsed = [&] { return now() - started; };

    // Short runs on a slow machine: the audio side too must have met every case it is there for.
    const auto& figures = audio.figures();
    while (! audioCoverageReached (figures) && now() - firstEditorDone < seconds + 30.0)
        pumpMessages (10);

    // A save and load while audio runs gives the same state back. The host delivers no automation
    // meanwhile (it would rightly change the state), and the load's values are not the editor's.
    audio.holdAutomation();
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    recorder.paused = true;
    processor.setStateInformation (first.getData(), (int) first.getSize());
    recorder.paused = false;
    processor.getStateInformation (second);
    audio.stop();
    processor.releaseResources();
    const double ranFor = elapsed();

    EXPECT_EQ (first, second) << "state changed by a save and load";
    for (const auto& problem : script.problems)
        ADD_FAILURE() << problem;
    recorder.expectStrictlyPaired();
    for (auto* parameter : processor.getParameters())
    {
        const float value = parameter->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
            << "parameter " << parameter->getParameterIndex() << " at " << value;
    }

    EXPECT_EQ (figures.badSamples.load(), 0)
        << "first bad output sample " << figures.firstBadSample.load() << " (limit " << sampleLimit << ")";
    if (BRASSWICK_COUNT_ALLOCATIONS)
    {
        EXPECT_EQ (figures.allocations.load(), 0) << "heap allocations on the audio thread";
    }
    if (BRASSWICK_COUNT_LOCKS)
    {
        EXPECT_EQ (figures.locks.load(), 0) << "locks taken or waited for on the audio thread";
    }

    // A run that never met a case proves nothing about it.
    EXPECT_TRUE (audioCoverageReached (figures));
    const auto& t = script.tally;
    EXPECT_GE (t.editors, minimumRounds);
    if (windows)
    {
        EXPECT_GT (t.windows, 0);
    }
    for (const int code : { control::balloon, control::mascot, control::inputDial, control::outputDial })
    {
        EXPECT_GT (t.held[code], 0) << "control " << code << " never held";
    }
    EXPECT_GT (t.shiftDrags, 0);
    EXPECT_LT (t.shiftDrags, t.drags);

    std::printf (
        "threads: seed %u, %.1f s (first editor %.1f s), %d rounds: %d editors (%d in windows), %d ticks, %d drags (%d "
        "with "
        "Shift, %d cut by a close), held balloon %d mascot %d input %d output %d, %d wheels, %d double-clicks, "
        "%d switch presses, %d restores, %d host gestures, %d automation runs, %d resizes; audio %ld blocks "
        "(%ld bypassed, %ld of 1 sample, %ld full, %ld odd), %ld samples, %ld bursts (%ld samples), %ld "
        "automation points, largest output %.7f of limit %.7f, allocations %ld, locks %ld%s\n",
        seed, ranFor, firstEditorDone - started, rounds, t.editors, t.windows, t.ticks, t.drags, t.shiftDrags,
        t.heldAtClose, t.held[control::balloon], t.held[control::mascot], t.held[control::inputDial],
        t.held[control::outputDial], t.wheels, t.doubleClicks, t.switchPresses, t.restores, t.hostGestures,
        t.hostAutomation, t.resizes, figures.blocks.load(), figures.bypassedBlocks.load(), figures.sizeOneBlocks.load(),
        figures.fullBlocks.load(), figures.oddBlocks.load(), figures.samples.load(), figures.bursts.load(),
        figures.poisonedSamples.load(), figures.automationPoints.load(), (double) figures.largestMagnitude.load(),
        (double) sampleLimit,
        figures.allocations.load(), figures.locks.load(),
        BRASSWICK_UNDER_SANITIZER ? " (not counted under a sanitizer)" : "");
}
} // namespace
