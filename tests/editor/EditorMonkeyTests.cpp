// A monkey at the editor: thousands of seeded random mouse events (presses, drags with and without
// Shift, releases, double-clicks, right-clicks, wheel turns, exits, language switch presses) at
// random points, letterbox included, on editors of random sizes, and key presses on the page's
// controls, with timer ticks and host automation in between. After every event the host must have
// seen strictly paired gestures, values in 0..1, and a language preference that only a press on the
// switch set (a left click, or Space or Enter while the keyboard is on it); a right-click must
// have begun no gesture, changed no value and asked only for the menu of the control under it. A
// failure names the seed and the last events; BRASSWICK_MONKEY_SEED=<seed> replays it
// (BRASSWICK_MONKEY_EVENTS=<n> changes the length).

#include "FakeHostContext.h"
#include "GestureRecorder.h"

#include <editor/ControlGestures.h>
#include <editor/ControlHitTest.h>
#include <editor/DesignSpace.h>
#include <editor/PluginEditor.h>
#include <editor/access/KeyCommands.h>
#include <editor/drawing/PageLayout.h>
#include <editor/frame/PictureCache.h>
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
        : seed (seedToUse), eventCount (eventsToRun), random (seedToUse), keyRandom (seedToUse + 1)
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
          << ", host menus shown " << menusShown << " of " << menusAsked << " asked (" << rightClicks
          << " right-clicks), switch presses " << switchPresses << ", keys " << keysPressed << " (" << keysUsed
          << " used), editors " << editorsOpened << ", letterboxed " << letterboxedEditors;
        return s;
    }

    BrasswickAudioProcessor& getProcessor() { return processor; }
    BrasswickAudioProcessorEditor& getEditor() { return *editor; }

    void openEditor()
    {
        editor.reset();
        editor = std::make_unique<BrasswickAudioProcessorEditor> (processor, sharedPictureSet());
        editor->stopTimer(); // ticks come from the monkey
        // Hosts with menus for every parameter, with none for one of them, or without a context.
        host.withoutMenu.clear();
        if (const int kind = random.nextInt (4); kind == 1)
            host.withoutMenu.insert (processor.getParameters()[random.nextInt (3)]);
        editor->setHostContext (random.nextInt (4) == 3 ? nullptr : &host);
        ++editorsOpened;
        resize();
        log ("open " + juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()));
    }

    // The rules after an event: the first one broken, or nothing.
    std::string check();

    GestureRecorder recorder { processor };
    test::FakeHostContext host;
    int controlParameter[3] = {}; // parameter index of drive, input, output
    int switchPresses = 0, editorsOpened = 0, letterboxedEditors = 0;
    int rightClicks = 0, menusAsked = 0, menusShown = 0;
    int keysPressed = 0, keysUsed = 0;

private:
    const juce::int64 seed;
    const int eventCount;
    juce::Random random;
    juce::Random keyRandom;
    std::unique_ptr<BrasswickAudioProcessorEditor> editor;

    int eventIndex = 0;
    bool switchPressed = false;
    int expectedPreference = -1;
    juce::Point<float> lastPosition, pressPosition;
    std::deque<std::string> recent;
    std::string rightClickProblem; // found while the right-click was handled, reported by check()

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
        if (const int dice = random.nextInt (10); dice < 3)
            flags = dice < 2 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::middleButtonModifier;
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

    // The parameter whose menu a right-click at a window point should ask for, or none.
    const juce::AudioProcessorParameter* menuParameterAt (juce::Point<float> p) const
    {
        auto* drive = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::drive));
        const float smoothed = editor->getAnimationState().smoothedDrive;
        const auto picture = sharedPictureSet()->stagePictures[(size_t) layout::stageFor (smoothed)];
        const int code = hostMenuControl (editor->toDesignSpace (p), driveFractionOf (drive), smoothed, picture);
        const int index = code == control::none ? -1 : controlParameter[code <= control::mascot ? 0 : code - 2];
        return index < 0 ? nullptr : processor.getParameters()[index];
    }

    // Sends a right-button event and checks that it only asked the host for the expected menu.
    template <typename Send>
    void rightClick (juce::Point<float> p, Send&& send)
    {
        ++rightClicks;
        const auto expected = menuParameterAt (p);
        const size_t eventsBefore = recorder.events.size(), asked = host.requests.size();
        send();
        for (size_t i = eventsBefore; i < recorder.events.size(); ++i)
            if (recorder.events[i].kind != 'e')
                rightClickProblem = "a right-click began a gesture or sent a value, parameter "
                                    + std::to_string (recorder.events[i].parameter);
        if (editor->getActiveControl() != control::none)
            rightClickProblem = "a right-click holds control " + std::to_string (editor->getActiveControl());
        if (host.requests.size() > asked + 1)
            rightClickProblem = "one right-click asked for several menus";
        const bool menuAsked = host.requests.size() == asked + 1;
        if (menuAsked != (expected != nullptr && editor->getHostContext() != nullptr))
            rightClickProblem = menuAsked ? "a menu asked for away from the controls" : "no menu asked for";
        if (! menuAsked)
            return;
        const auto& request = host.requests.back();
        ++menusAsked;
        menusShown += request.shown ? 1 : 0;
        if (request.parameter != expected)
            rightClickProblem = "the menu of the wrong parameter asked for";
        else if (request.shown != (host.withoutMenu.count (expected) == 0))
            rightClickProblem = "a menu shown that the host did not offer, or one offered and not shown";
        else if (request.shown && request.position != p.roundToInt())
            rightClickProblem = "the menu shown at " + request.position.toString().toStdString() + ", not at the mouse";
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods)
    {
        pressPosition = lastPosition = p;
        const auto design = editor->toDesignSpace (p);
        log ("press " + p.toString() + " (page " + design.toString() + ") mods " + juce::String (mods.getRawFlags()));
        if (mods.isPopupMenu())
        {
            rightClick (p, [&] { editor->mouseDown (event (p, mods)); });
            return;
        }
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

    // A key on one of the controls (or with the keyboard elsewhere), now and then with modifiers.
    void pressKey()
    {
        const KeyboardFocus focuses[] = { KeyboardFocus::none, KeyboardFocus::drive, KeyboardFocus::input,
                                          KeyboardFocus::output, KeyboardFocus::lettering };
        const int codes[] = { juce::KeyPress::upKey,        juce::KeyPress::downKey,   juce::KeyPress::leftKey,
                              juce::KeyPress::rightKey,     juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey,
                              juce::KeyPress::homeKey,      juce::KeyPress::endKey,    juce::KeyPress::deleteKey,
                              juce::KeyPress::backspaceKey, juce::KeyPress::spaceKey,  juce::KeyPress::returnKey,
                              juce::KeyPress::tabKey,       juce::KeyPress::escapeKey, 'a' };
        const auto focus = focuses[keyRandom.nextInt ((int) std::size (focuses))];
        int mods = 0;
        if (keyRandom.nextInt (3) == 0)
            mods |= juce::ModifierKeys::shiftModifier;
        if (keyRandom.nextInt (8) == 0)
            mods |= juce::ModifierKeys::ctrlModifier;
        if (keyRandom.nextInt (10) == 0)
            mods |= juce::ModifierKeys::altModifier;
        const juce::KeyPress key (codes[keyRandom.nextInt ((int) std::size (codes))], juce::ModifierKeys (mods), 0);
        log ("key " + key.getTextDescription() + " on control " + juce::String ((int) focus));
        if (keyCommandFor (focus, key) == KeyCommand::toggle)
        {
            switchPressed = true;
            expectedPreference = editor->getAnimationState().showEnglish ? 0 : 1;
            ++switchPresses;
        }
        ++keysPressed;
        keysUsed += editor->getAccessibility().keyPressed (focus, key) ? 1 : 0;
    }

    void step()
    {
        // Key presses come between the other events, from a generator of their own, so a seed still
        // makes the mouse events it always made.
        if (keyRandom.nextInt (8) == 0)
            pressKey();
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
            const juce::ModifierKeys button (random.nextInt (5) == 0 ? juce::ModifierKeys::rightButtonModifier
                                                                     : juce::ModifierKeys::leftButtonModifier);
            if (random.nextBool())
            {
                // What the framework sends: down, up, down, double-click, up.
                press (p, button);
                release (p);
                press (p, button);
            }
            log ("double-click " + p.toString() + (button.isPopupMenu() ? " right" : ""));
            if (button.isPopupMenu())
            {
                const size_t eventsBefore = recorder.events.size();
                editor->mouseDoubleClick (event (p, button, 2));
                for (size_t i = eventsBefore; i < recorder.events.size(); ++i)
                    if (recorder.events[i].kind != 'e') // ending a hold is what any press does
                        rightClickProblem = "a right double-click began a gesture or sent a value";
            }
            else
                editor->mouseDoubleClick (event (p, button, 2));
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
    if (! rightClickProblem.empty())
        return rightClickProblem;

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
        EXPECT_GT (monkey.menusShown, 0);
        EXPECT_GT (monkey.menusAsked, monkey.menusShown); // some hosts offered none
        EXPECT_GT (monkey.letterboxedEditors, 0);
        EXPECT_GT (monkey.keysUsed, 0);
        EXPECT_GT (monkey.keysPressed, monkey.keysUsed); // some were the host's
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
