// A monkey at the editor: thousands of seeded random mouse events (presses, drags with and without
// Shift, releases, double-clicks, wheel turns, exits, language switch presses) at random points,
// letterbox included, on editors of random sizes, with timer ticks and host automation in between.
// After every event the host must have seen strictly paired gestures, values in 0..1, and a
// language preference that only a switch press set. A failure names the seed and the last events;
// BRASSWICK_MONKEY_SEED=<seed> replays it (BRASSWICK_MONKEY_EVENTS=<n> changes the length).

#include "GestureRecorder.h"

#include <editor/ControlHitTest.h>
#include <editor/DesignSpace.h>
#include <editor/PluginEditor.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/PictureCache.h>
#include <plugin/ParameterIds.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace
{
using namespace brasswick;
using test::GestureRecorder;

constexpr juce::int64 defaultSeed = 20261216;
constexpr int defaultEvents = 10000;

juce::int64 environmentNumber (const char* name, juce::int64 fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != 0 ? juce::String (text).getLargeIntValue() : fallback;
}

// Sizes a host might force on the window besides the permitted ones: letterboxed both ways and
// below the minimum, down to nothing (some hosts size a hidden view to zero).
const juce::Point<int> forcedSizes[] = { { 1000, 620 }, { 860, 700 }, { 1280, 480 }, { 700, 700 },
                                         { 300, 200 },  { 0, 0 },     { 1, 1 } };

class EditorMonkey
{
    BrasswickAudioProcessor processor; // first in, last out: the recorder and editor watch it

public:
    EditorMonkey (juce::int64 seedToUse, int eventsToRun)
        : seed (seedToUse), eventCount (eventsToRun), random (seedToUse)
    {
        const char* const idsInOrder[] = { ids::drive, ids::input, ids::output };
        for (int i = 0; i < 3; ++i)
            controlParameter[i] = processor.apvts.getParameter (idsInOrder[i])->getParameterIndex();
        processor.setUiLanguagePreference (-1);
    }

    // Runs the events; returns the first broken rule with the events that led to it, or nothing.
    std::string run()
    {
        openEditor();
        for (int i = 0; i < eventCount; ++i)
        {
            eventIndex = i;
            step();
            if (auto problem = check(); ! problem.empty())
                return report (problem);
        }
        closeEditor();
        for (const auto& problem : recorder.pairingProblems())
            return report ("after closing: " + problem);
        return {};
    }

    juce::String summary() const
    {
        juce::String s;
        s << "seed " << juce::String (seed) << ": " << eventCount << " events, gestures drive "
          << recorder.count ('b', controlParameter[0]) << " input " << recorder.count ('b', controlParameter[1])
          << " output " << recorder.count ('b', controlParameter[2]) << ", values sent " << recorder.count ('v')
          << ", switch presses " << switchPresses << ", editors " << editorsOpened << ", letterboxed "
          << letterboxedEditors;
        return s;
    }

    BrasswickAudioProcessor& getProcessor() { return processor; }
    BrasswickAudioProcessorEditor& getEditor() { return *editor; }

    void openEditor()
    {
        editor.reset();
        editor = std::make_unique<BrasswickAudioProcessorEditor> (processor, sharedPictureSet());
        editor->stopTimer(); // ticks come from the monkey
        ++editorsOpened;
        resize();
        log ("open " + juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()));
    }

    // The rules after an event: the first one broken, or nothing.
    std::string check();

    GestureRecorder recorder { processor };
    int controlParameter[3] = {}; // parameter index of drive, input, output
    int switchPresses = 0, editorsOpened = 0, letterboxedEditors = 0;

private:
    const juce::int64 seed;
    const int eventCount;
    juce::Random random;
    std::unique_ptr<BrasswickAudioProcessorEditor> editor;

    int eventIndex = 0;
    bool switchPressed = false;
    int expectedPreference = -1;
    juce::Point<float> lastPosition, pressPosition;
    std::deque<std::string> recent;

    // Gesture bookkeeping, advanced over the recorder's new events after each step.
    size_t checkedEvents = 0;
    std::map<int, bool> open;

    void log (const juce::String& what)
    {
        recent.push_back (std::to_string (eventIndex) + ": " + what.toStdString());
        if (recent.size() > 12)
            recent.pop_front();
    }

    std::string report (const std::string& problem) const
    {
        std::string s = "seed " + std::to_string (seed) + " (replay with BRASSWICK_MONKEY_SEED=" + std::to_string (seed)
                        + "), event " + std::to_string (eventIndex) + ": " + problem + "\nlast events:\n";
        for (const auto& r : recent)
            s += "  " + r + "\n";
        return s;
    }

    void closeEditor()
    {
        editor.reset();
        log ("close");
    }

    // A permitted size at the page's ratio, or now and then one a host forces.
    void resize()
    {
        if (random.nextInt (4) == 0)
        {
            const auto forced = forcedSizes[random.nextInt ((int) std::size (forcedSizes))];
            editor->setSize (forced.x, forced.y);
            ++letterboxedEditors;
        }
        else
        {
            const int width = 516 + random.nextInt (860 - 516 + 1);
            editor->setSize (width, juce::roundToInt (width * 620.0 / 860.0));
        }
        log ("size " + juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()));
    }

    // Anywhere on or around the window (letterbox and outside included), or near a control, the
    // mascot or the language switch so that presses often land on something.
    juce::Point<float> randomPoint()
    {
        const float w = (float) editor->getWidth(), h = (float) editor->getHeight();
        if (random.nextBool())
            return { random.nextFloat() * (w + 40.0f) - 20.0f, random.nextFloat() * (h + 40.0f) - 20.0f };

        const juce::Rectangle<float> targets[] = { layout::balloonBoundsForStage (random.nextInt (6)),
                                                   layout::mascotPanel, layout::inputPanel, layout::outputPanel,
                                                   layout::languageSwitchBounds };
        const auto& area = targets[random.nextInt ((int) std::size (targets))];
        juce::Point<float> design (area.getX() + random.nextFloat() * area.getWidth(),
                                   area.getY() + random.nextFloat() * area.getHeight());
        return design.transformedBy (pageTransform (w, h));
    }

    juce::Point<float> switchPoint()
    {
        const auto& area = layout::languageSwitchBounds;
        const juce::Point<float> design (area.getX() + random.nextFloat() * area.getWidth(),
                                         area.getY() + random.nextFloat() * area.getHeight());
        return design.transformedBy (pageTransform ((float) editor->getWidth(), (float) editor->getHeight()));
    }

    juce::ModifierKeys randomButtons()
    {
        int flags = juce::ModifierKeys::leftButtonModifier;
        if (random.nextInt (10) == 0)
            flags =
                random.nextBool() ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::middleButtonModifier;
        if (random.nextBool())
            flags |= juce::ModifierKeys::shiftModifier;
        if (random.nextInt (8) == 0)
            flags |= juce::ModifierKeys::commandModifier;
        if (random.nextInt (8) == 0)
            flags |= juce::ModifierKeys::altModifier;
        return juce::ModifierKeys (flags);
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::ModifierKeys mods, int clicks = 1, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, editor.get(), editor.get(), now, pressPosition, now, clicks, dragged);
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods)
    {
        pressPosition = lastPosition = p;
        const auto design = editor->toDesignSpace (p);
        log ("press " + p.toString() + " (page " + design.toString() + ") mods " + juce::String (mods.getRawFlags()));
        if (isOnLanguageSwitch (design))
        {
            switchPressed = true;
            expectedPreference = switchClickChoosesEnglish (design) ? 1 : 0;
            ++switchPresses;
        }
        editor->mouseDown (event (p, mods));
    }

    void release (juce::Point<float> p)
    {
        lastPosition = p;
        log ("release " + p.toString());
        editor->mouseUp (event (p, {}));
    }

    void step()
    {
        const int dice = random.nextInt (100);
        if (dice < 16)
            press (randomPoint(), randomButtons());
        else if (dice < 46)
        {
            // Small moves mostly, now and then a jump, and far outside the window as a drag can go.
            juce::Point<float> p =
                lastPosition
                + juce::Point<float> ((random.nextFloat() - 0.5f) * 60.0f, (random.nextFloat() - 0.5f) * 120.0f);
            if (random.nextInt (10) == 0)
                p = randomPoint();
            if (random.nextInt (40) == 0)
                p = { (random.nextFloat() - 0.5f) * 10000.0f, (random.nextFloat() - 0.5f) * 10000.0f };
            const auto mods =
                random.nextBool()
                    ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)
                    : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            lastPosition = p;
            log ("drag " + p.toString() + (mods.isShiftDown() ? " shift" : ""));
            editor->mouseDrag (event (p, mods, 1, true));
        }
        else if (dice < 58)
            release (random.nextInt (4) == 0 ? randomPoint() : lastPosition);
        else if (dice < 64)
        {
            const auto p = randomPoint();
            if (random.nextBool())
            {
                // What the framework sends: down, up, down, double-click, up.
                press (p, juce::ModifierKeys::leftButtonModifier);
                release (p);
                press (p, juce::ModifierKeys::leftButtonModifier);
            }
            log ("double-click " + p.toString());
            editor->mouseDoubleClick (event (p, juce::ModifierKeys::leftButtonModifier, 2));
            if (random.nextBool())
                release (p);
        }
        else if (dice < 74)
        {
            const float amounts[] = { 0.0f, 0.02f, -0.02f, 1.0f, -1.0f, 7.0f, -7.0f, 1e-7f, 1e30f, -1e30f };
            juce::MouseWheelDetails wheel {};
            wheel.deltaX = amounts[random.nextInt ((int) std::size (amounts))];
            wheel.deltaY = amounts[random.nextInt ((int) std::size (amounts))];
            wheel.isReversed = random.nextInt (4) == 0;
            wheel.isSmooth = random.nextBool();
            wheel.isInertial = random.nextInt (4) == 0;
            const auto p = randomPoint();
            log ("wheel " + p.toString() + " by " + juce::String (wheel.deltaX) + ", " + juce::String (wheel.deltaY));
            editor->mouseWheelMove (event (p, {}), wheel);
        }
        else if (dice < 79)
        {
            const auto p = randomPoint();
            log ("move " + p.toString());
            editor->mouseMove (event (p, {}));
        }
        else if (dice < 82)
        {
            log ("exit");
            editor->mouseExit (event ({ -5.0f, -5.0f }, {}));
        }
        else if (dice < 84)
            press (switchPoint(), randomButtons());
        else if (dice < 95)
        {
            log ("tick");
            editor->timerCallback();
        }
        else if (dice < 98)
        {
            // Host automation: no gesture of the editor's, so the recorder does not count it.
            auto& parameters = processor.getParameters();
            auto* p = parameters[random.nextInt (parameters.size())];
            const float value = random.nextFloat();
            log ("host sets parameter " + juce::String (p->getParameterIndex()) + " to " + juce::String (value));
            recorder.paused = true;
            p->setValueNotifyingHost (value);
            recorder.paused = false;
        }
        else if (dice < 99)
        {
            if (random.nextBool())
                resize();
            else
            {
                // A frame as the window would paint it; the next tick adopts its pixel scale.
                log ("paint");
                editor->createComponentSnapshot (editor->getLocalBounds());
            }
        }
        else
            openEditor();
    }
};

std::string EditorMonkey::check()
{
    for (auto* p : processor.getParameters())
    {
        const float v = p->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            return "parameter " + std::to_string (p->getParameterIndex()) + " at " + std::to_string (v);
    }

    const int preference = processor.getUiLanguagePreference();
    if (! switchPressed && preference != -1)
        return "language preference " + std::to_string (preference) + " without a switch press";
    if (switchPressed && preference != expectedPreference)
        return "language preference " + std::to_string (preference) + " after pressing the switch for "
               + std::to_string (expectedPreference);

    for (; checkedEvents < recorder.events.size(); ++checkedEvents)
    {
        const auto& e = recorder.events[checkedEvents];
        if (e.kind == 'b' && open[e.parameter])
            return "gesture begun twice, parameter " + std::to_string (e.parameter);
        if (e.kind == 'e' && ! open[e.parameter])
            return "gesture ended without a begin, parameter " + std::to_string (e.parameter);
        if (e.kind == 'v' && ! open[e.parameter])
            return "value change outside a gesture, parameter " + std::to_string (e.parameter);
        if (e.kind == 'v' && (! std::isfinite (e.value) || e.value < 0.0f || e.value > 1.0f))
            return "value " + std::to_string (e.value) + " sent for parameter " + std::to_string (e.parameter);
        if (e.kind != 'v')
            open[e.parameter] = e.kind == 'b';
    }

    // Between events exactly the gesture of the control a press holds is open, or none.
    if (editor != nullptr)
    {
        const int control = editor->getActiveControl();
        if (control < control::none || control > control::outputDial)
            return "active control " + std::to_string (control);
        const int held = control == control::none ? -1 : controlParameter[control <= control::mascot ? 0 : control - 2];
        if (held >= 0 && ! open[held])
            return "control " + std::to_string (control) + " held without its gesture";
        for (const auto& [parameter, isOpen] : open)
            if (isOpen && parameter != held)
                return "gesture open on parameter " + std::to_string (parameter) + " while control "
                       + std::to_string (control) + " is held";
    }
    return {};
}

TEST (EditorMonkey, RandomMouseEventsKeepGesturesValuesAndLanguageSound)
{
    const auto seed = environmentNumber ("BRASSWICK_MONKEY_SEED", defaultSeed);
    const auto events = (int) environmentNumber ("BRASSWICK_MONKEY_EVENTS", defaultEvents);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    EditorMonkey monkey (seed, events);
    const auto problem = monkey.run();
    EXPECT_TRUE (problem.empty()) << problem;
    std::printf ("monkey %s\n", monkey.summary().toRawUTF8());

    // A monkey that never reached a control proves nothing: each was held, and the switch pressed.
    if (events >= defaultEvents)
    {
        EXPECT_GT (monkey.recorder.count ('b', monkey.controlParameter[0]), 0);
        EXPECT_GT (monkey.recorder.count ('b', monkey.controlParameter[1]), 0);
        EXPECT_GT (monkey.recorder.count ('b', monkey.controlParameter[2]), 0);
        EXPECT_GT (monkey.switchPresses, 0);
        EXPECT_GT (monkey.letterboxedEditors, 0);
    }
}

// The checks themselves catch what a host would reject, so a clean run means something.
TEST (EditorMonkey, ItsChecksCatchBrokenRules)
{
    struct Case
    {
        const char* what;
        std::function<void (BrasswickAudioProcessor&, BrasswickAudioProcessorEditor&)> breakIt;
        const char* reported;
    };
    const auto drive = [] (BrasswickAudioProcessor& p) { return p.apvts.getParameter (ids::drive); };
    const Case cases[] = {
        { "value outside a gesture", [&] (auto& p, auto&) { drive (p)->setValueNotifyingHost (0.3f); },
          "value change outside a gesture" },
        { "begun twice",
          [&] (auto& p, auto&)
          {
              drive (p)->beginChangeGesture();
              drive (p)->beginChangeGesture();
          },
          "gesture begun twice" },
        { "ended unbegun", [&] (auto& p, auto&) { drive (p)->endChangeGesture(); }, "ended without a begin" },
        { "open with nothing held", [&] (auto& p, auto&) { drive (p)->beginChangeGesture(); },
          "gesture open on parameter" },
        { "language set without a press", [] (auto& p, auto&) { p.setUiLanguagePreference (1); },
          "without a switch press" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorMonkey monkey (1, 0);
        monkey.openEditor();
        ASSERT_EQ (monkey.check(), "");
        c.breakIt (monkey.getProcessor(), monkey.getEditor());
        const auto problem = monkey.check();
        EXPECT_NE (problem.find (c.reported), std::string::npos) << problem;
    }
}
} // namespace
