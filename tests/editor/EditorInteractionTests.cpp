// The editor as a host drives it: construction, the seven mouse handlers with their host gestures
// (recorded by a parameter listener), the host's menus on right-click, the tick, the language
// switch and closing mid-drag.

#include "FakeHostContext.h"
#include "GestureRecorder.h"

#include <editor/ControlHitTest.h>
#include <editor/LanguageChoice.h>
#include <editor/PluginEditor.h>
#include <editor/frame/PictureCache.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;

using test::GestureRecorder;

class EditorInteraction : public ::testing::Test
{
protected:
    enum Index
    {
        driveIndex = 0,
        inputIndex = 1,
        outputIndex = 2
    };

    // Declared first and so destroyed last, because the editor and the recorder are both built on
    // it.
    BrasswickAudioProcessor processor;
    std::unique_ptr<BrasswickAudioProcessorEditor> editor;
    std::unique_ptr<GestureRecorder> recorder;

    void SetUp() override
    {
        // Set before the editor exists, because the editor takes its starting drive from the
        // parameter. The recorder is still null at this point, which setPlain allows for.
        setPlain ("drive", 50.0f);
        open();
    }
    void TearDown() override
    {
        editor.reset();
        if (recorder != nullptr)
            recorder->expectStrictlyPaired();
        recorder.reset();
    }

    // Replaces the recorder as well, so earlier events are gone and counts start from zero. A null
    // picture set is allowed and makes the mascot answer as a plain rectangle.
    void open (std::shared_ptr<const PictureSet> pictures = sharedPictureSet())
    {
        editor = std::make_unique<BrasswickAudioProcessorEditor> (processor, std::move (pictures));
        editor->stopTimer(); // the tests tick by hand
        recorder = std::make_unique<GestureRecorder> (processor);
    }

    juce::AudioParameterFloat& parameter (const char* id) { return test::floatParameter (processor.apvts, id); }
    void setPlain (const char* id, float value)
    {
        test::setPlainUnrecorded (processor.apvts, recorder.get(), id, value);
    }

    // The press position equals the current position and the drag flag is false in each event, so
    // nothing in a drag event tells how far the mouse has moved. The editor has to remember its
    // own press, and the drag tests depend on that.
    juce::MouseEvent event (juce::Point<float> pos, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                            int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, editor.get(), editor.get(), now, pos, now, clicks, false);
    }
    void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor->mouseDown (event (p, mods));
    }
    void dragTo (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor->mouseDrag (event (p, mods));
    }
    void release (juce::Point<float> p) { editor->mouseUp (event (p, {})); }
    void wheel (juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails d {};
        d.deltaY = deltaY;
        editor->mouseWheelMove (event (p, {}), d);
    }
};

// These are page coordinates. They serve as window coordinates only while the editor is 860 x 620,
// where the scale is 1.
const juce::Point<float> balloonPoint { 420.0f, 220.0f };
const juce::Point<float> inputDial { 658.0f, 228.0f };
const juce::Point<float> outputDial { 658.0f, 486.0f };
const juce::Point<float> mascotOpaque { 245.0f, 420.0f };

TEST_F (EditorInteraction, OpensAtTheCurrentDriveWithItsSizeRules)
{
    EXPECT_FLOAT_EQ (editor->getAnimationState().smoothedDrive, 0.5f);
    EXPECT_EQ (editor->getWidth(), 860);
    EXPECT_EQ (editor->getHeight(), 620);
    EXPECT_TRUE (editor->isOpaque());
    EXPECT_EQ (editor->getPageCacheBuildCount(), 1);
    EXPECT_EQ (editor->getPageCache().image.getWidth(), 860);

    auto* rules = editor->getConstrainer();
    ASSERT_NE (rules, nullptr);
    struct Case
    {
        juce::Rectangle<int> asked, accepted;
    };
    const Case cases[] = { { { 0, 0, 1000, 620 }, { 0, 0, 860, 620 } },
                           { { 0, 0, 300, 200 }, { 0, 0, 516, 372 } },
                           { { 0, 0, 516, 372 }, { 0, 0, 516, 372 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked.toString());
        // The flags say that the bottom and right edges are being dragged, so the size limits are
        // applied with the top-left corner held still.
        rules->setBoundsForComponent (editor.get(), c.asked, false, false, true, true);
        EXPECT_EQ (editor->getLocalBounds(), c.accepted);
    }
    // Relies on the last row having left the editor at 516 x 372: 309.6 / 0.6 = 516.
    EXPECT_NEAR (editor->toDesignSpace ({ 309.6f, 223.2f }).x, 516.0f, 0.01f); // scale 0.6
}

TEST_F (EditorInteraction, LanguageAtConstructionFollowsPreferenceThenSystem)
{
    struct Case
    {
        int preference;
        bool english;
    };
    // Worked out from the machine's own language, so that the -1 row holds on any system.
    const bool systemEnglish = systemLanguagePrefersEnglish (juce::SystemStats::getUserLanguage());
    const Case cases[] = { { 0, false }, { 1, true }, { -1, systemEnglish } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preference);
        // The choice under test is the one made at construction, so the preference has to be
        // stored while no editor is open.
        editor.reset();
        processor.setUiLanguagePreference (c.preference);
        open();
        EXPECT_EQ (editor->getAnimationState().showEnglish, c.english);
    }

    struct Locale
    {
        const char* language;
        bool english;
    };
    // A language that starts with ja, in either case, counts as Japanese, which takes in ja_JP and
    // even jav; en and de give English.
    const Locale locales[] = { { "ja", false }, { "JA", false }, { "ja_JP", false }, { "jav", false },
                               { "en", true },  { "de", true },  { "", true } };
    for (const auto& l : locales)
        EXPECT_EQ (systemLanguagePrefersEnglish (l.language), l.english) << l.language;
}

// The editor notes both clip counters when it opens and lights a flag only when a counter moves on
// from there. The earlier counts of 12 and 3 stay dark; going from 3 to 4 lights the output's
// flag, index 1.
TEST_F (EditorInteraction, ClipsFromBeforeOpeningDoNotLight)
{
    editor.reset();
    processor.inputClipCounter.store (12);
    processor.outputClipCounter.store (3);
    open();
    editor->timerCallback();
    EXPECT_FALSE (editor->getAnimationState().clipFlags[0]);
    EXPECT_FALSE (editor->getAnimationState().clipFlags[1]);
    processor.outputClipCounter.store (4);
    editor->timerCallback();
    EXPECT_TRUE (editor->getAnimationState().clipFlags[1]);
}

TEST_F (EditorInteraction, DragsMoveTheirParameterAbsolutelyFromThePress)
{
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        const char* id;
        float startPlain;
        float upBy;
        bool shift;
        float expectedPlain;
    };
    // A full range takes 220 units on the balloon and mascot and 150 on the dials, five times as
    // many with Shift. IN 30 down gives 0.5 - 30 / 150 = 0.3, which on the range -24 to 24 is 0.3
    // x 48 - 24 = -9.6. OUT 30 up with Shift gives 30 / 750 x 48 = 1.92.
    const Case cases[] = {
        { "balloon 110 up", balloonPoint, "drive", 50.0f, 110.0f, false, 100.0f },
        { "balloon 200 up", balloonPoint, "drive", 50.0f, 200.0f, false, 100.0f },
        { "balloon with Shift", balloonPoint, "drive", 50.0f, 110.0f, true, 60.0f },
        { "mascot 44 down", mascotOpaque, "drive", 50.0f, -44.0f, false, 30.0f },
        { "IN 30 down", inputDial, "input", 0.0f, -30.0f, false, -9.6f },
        { "OUT 30 up with Shift", outputDial, "output", 0.0f, 30.0f, true, 1.92f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (c.id, c.startPlain);
        // Cleared while no gesture is open, so the log cannot start with an end that has no begin,
        // and the counts below belong to this row alone.
        recorder->events.clear();
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier
                                       | (c.shift ? juce::ModifierKeys::shiftModifier : 0));
        press (c.at, mods);
        dragTo (c.at.translated (25.0f, -c.upBy), mods);
        EXPECT_NEAR (parameter (c.id).get(), c.expectedPlain, 0.011f);
        // The start value must return even after the 200-unit drag was clamped at 100. Adding up
        // the movement of each event would end near 9 instead.
        dragTo (c.at.translated (-5.0f, 0.0f), mods); // back at the press height
        EXPECT_NEAR (parameter (c.id).get(), c.startPlain, 0.011f);
        release (c.at);
        EXPECT_EQ (editor->getActiveControl(), 0);
        EXPECT_EQ (recorder->count ('b'), 1);
        EXPECT_EQ (recorder->count ('e'), 1);
        EXPECT_EQ (recorder->count ('v'), 2); // every drag event is sent
    }
}

TEST_F (EditorInteraction, PressingMarksTheControlHeldUntilRelease)
{
    struct Case
    {
        juce::Point<float> at;
        int code;
    };
    const Case cases[] = { { balloonPoint, control::balloon },    { mascotOpaque, control::mascot },
                           { inputDial, control::inputDial },     { outputDial, control::outputDial },
                           { { 100.0f, 150.0f }, control::none }, { { 14.0f, 300.0f }, control::none } };
    for (const auto& c : cases)
    {
        press (c.at);
        EXPECT_EQ (editor->getActiveControl(), c.code) << c.at.toString();
        EXPECT_EQ (editor->currentPageView().activeControl, c.code);
        release (c.at);
        EXPECT_EQ (editor->getActiveControl(), 0);
    }
}

TEST_F (EditorInteraction, DoubleClickResetsControlsButNotTheMascot)
{
    setPlain ("output", 12.0f);
    setPlain ("drive", 80.0f);
    recorder->events.clear();

    // What the framework sends for a double-click: down, up, down, double-click, up.
    press (outputDial);
    release (outputDial);
    press (outputDial);
    editor->mouseDoubleClick (event (outputDial, juce::ModifierKeys::leftButtonModifier, 2));
    release (outputDial);
    EXPECT_NEAR (parameter ("output").get(), 0.0f, 1e-4f);
    // Each of the two presses opens a gesture and the double-click's reset makes the third. The
    // last release finds nothing held and must not send a fourth end.
    EXPECT_EQ (recorder->count ('b', outputIndex), 3);
    EXPECT_EQ (recorder->count ('e', outputIndex), 3);

    setPlain ("drive", 10.0f); // stage 0: the mascot's opaque body is not under the balloon
    recorder->events.clear();
    editor->mouseDoubleClick (event (mascotOpaque, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_NEAR (parameter ("drive").get(), 10.0f, 1e-4f);
    EXPECT_EQ (recorder->count ('v'), 0);

    editor->mouseDoubleClick (event (balloonPoint, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_NEAR (parameter ("drive").get(), 25.0f, 1e-4f);
}

TEST_F (EditorInteraction, WheelStepsTheControlUnderTheMouseOnce)
{
    setPlain ("output", 0.0f);
    recorder->events.clear();
    // One event moves the normalised value by 0.03 whatever its size, and 0.03 x 48 = 1.44. So
    // 0.02 up followed by 7 down comes back to 0, with one gesture for each event.
    wheel (outputDial, 0.02f);
    EXPECT_NEAR (parameter ("output").get(), 1.44f, 0.011f);
    wheel (outputDial, -7.0f);
    EXPECT_NEAR (parameter ("output").get(), 0.0f, 0.011f);
    EXPECT_EQ (recorder->count ('b', outputIndex), 2);

    recorder->events.clear();
    wheel (mascotOpaque, 1.0f);
    wheel ({ 100.0f, 150.0f }, 1.0f);
    EXPECT_TRUE (recorder->events.empty());

    // A wheel turn during a drag ends the drag first, then steps the dial under the mouse.
    setPlain ("input", 0.0f);
    press (balloonPoint);
    wheel (inputDial, 1.0f);
    EXPECT_EQ (editor->getActiveControl(), 0);
    EXPECT_NEAR (parameter ("input").get(), 1.44f, 0.011f);
    // The wheel has already ended the drag, so this late release must not send a second end; the
    // pairing check in TearDown would report it.
    release (balloonPoint);
}

TEST_F (EditorInteraction, RightClickAsksTheHostForTheParameterMenuAndBeginsNoGesture)
{
    test::FakeHostContext host;
    editor->setHostContext (&host);
    // Starts at 0 so that a right-click taken by the EN half, which would store 1, shows up in the
    // check below.
    processor.setUiLanguagePreference (0);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        const char* menuOf; // nullptr: no menu asked for
    };
    const Case cases[] = {
        { "balloon", balloonPoint, "drive" },
        { "mascot", mascotOpaque, "drive" },
        { "IN dial", inputDial, "input" },
        { "OUT dial", outputDial, "output" },
        { "between the controls", { 100.0f, 150.0f }, nullptr },
        { "mascot panel's empty edge", { 14.0f, 300.0f }, nullptr },
        { "language switch, EN half", { 80.0f, 60.0f }, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.requests.clear();
        recorder->events.clear();
        const float before[] = { parameter ("drive").get(), parameter ("input").get(), parameter ("output").get() };

        // Press, the drag a user makes while the menu opens, release, then a right double-click.
        press (c.at, right);
        EXPECT_EQ (editor->getActiveControl(), control::none);
        // On the balloon this would raise the drive by 60 / 220 of its range if the right press
        // had taken hold of it.
        dragTo (c.at.translated (0.0f, -60.0f), right);
        release (c.at);
        editor->mouseDoubleClick (event (c.at, right, 2));

        EXPECT_TRUE (recorder->events.empty()) << recorder->events.size() << " gesture or value events";
        EXPECT_EQ (parameter ("drive").get(), before[0]);
        EXPECT_EQ (parameter ("input").get(), before[1]);
        EXPECT_EQ (parameter ("output").get(), before[2]);
        EXPECT_EQ (processor.getUiLanguagePreference(), 0);
        if (c.menuOf == nullptr)
        {
            EXPECT_TRUE (host.requests.empty());
            continue;
        }
        // One request for the whole sequence: the press asks, and the right double-click must not
        // ask again. The test stops here on failure because requests[0] is read next.
        ASSERT_EQ (host.requests.size(), 1u);
        EXPECT_EQ (host.requests[0].parameter, &parameter (c.menuOf));
        EXPECT_TRUE (host.requests[0].shown);
        EXPECT_EQ (host.requests[0].position, c.at.roundToInt());
    }
}

TEST_F (EditorInteraction, HostMenuOpensAtTheMouseInAScaledWindowAndNothingHappensWithoutOne)
{
    test::FakeHostContext host;
    editor->setHostContext (&host);
    editor->setSize (645, 465); // 0.75 of the page
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::Point<float> dialInWindow { 495.0f, 171.0f }; // (660, 228) on the page: the IN dial

    press (dialInWindow, right);
    ASSERT_EQ (host.requests.size(), 1u);
    EXPECT_EQ (host.requests[0].parameter, &parameter ("input"));
    // The menu position stays in window coordinates; (660, 228) here would mean that the page
    // position had been passed on.
    EXPECT_EQ (host.requests[0].position, juce::Point<int> (495, 171));

    // A press that holds a control, then a right-click: the hold ends, no new gesture begins.
    press (dialInWindow);
    press (dialInWindow, right);
    EXPECT_EQ (editor->getActiveControl(), control::none);
    // These counts run from the start of the test. Right-clicks add no begin, so the single pair
    // is the left press and the end forced by the right-click after it.
    EXPECT_EQ (recorder->count ('b'), 1);
    EXPECT_EQ (recorder->count ('e'), 1);

    // A host without a menu for the parameter is asked, and nothing is shown.
    host.withoutMenu.insert (&parameter ("input"));
    host.requests.clear();
    press (dialInWindow, right);
    ASSERT_EQ (host.requests.size(), 1u);
    EXPECT_FALSE (host.requests[0].shown);

    // Without a host context (a host that offers no menus at all) nothing happens either.
    editor->setHostContext (nullptr);
    recorder->events.clear();
    press (dialInWindow, right);
    release (dialInWindow);
    EXPECT_TRUE (recorder->events.empty());
    EXPECT_EQ (editor->getActiveControl(), control::none);
}

TEST_F (EditorInteraction, LanguageClickEndsTheDragStoresTheChoiceAndRebuildsOnce)
{
    processor.setUiLanguagePreference (-1);
    press (inputDial);
    const int builds = editor->getPageCacheBuildCount();
    press ({ 80.0f, 60.0f }); // EN half
    EXPECT_EQ (editor->getActiveControl(), 0);
    EXPECT_EQ (recorder->count ('e', inputIndex), 1);
    EXPECT_EQ (processor.getUiLanguagePreference(), 1);
    EXPECT_TRUE (editor->getAnimationState().showEnglish);
    EXPECT_EQ (editor->getPageCacheBuildCount(), builds + 1);

    // The half already chosen still stores the choice and rebuilds.
    press ({ 100.0f, 60.0f });
    EXPECT_EQ (editor->getPageCacheBuildCount(), builds + 2);
    press ({ 20.0f, 42.0f }); // JP
    EXPECT_EQ (processor.getUiLanguagePreference(), 0);
    EXPECT_FALSE (editor->getAnimationState().showEnglish);
    press ({ 60.0f, 80.0f }); // outside the click area: no change
    EXPECT_EQ (processor.getUiLanguagePreference(), 0);
    release ({ 60.0f, 80.0f });
}

TEST_F (EditorInteraction, PreferenceLoadedWhileOpenSwitchesOnTheNextTick)
{
    processor.setUiLanguagePreference (0);
    editor->timerCallback();
    ASSERT_FALSE (editor->getAnimationState().showEnglish);
    const int builds = editor->getPageCacheBuildCount();

    processor.setUiLanguagePreference (1); // as a state load would
    editor->timerCallback();
    EXPECT_TRUE (editor->getAnimationState().showEnglish);
    editor->timerCallback();
    // The second tick finds no new preference and must not rebuild again.
    EXPECT_EQ (editor->getPageCacheBuildCount(), builds + 1);
}

TEST_F (EditorInteraction, LostReleaseIsCaughtByTheTick)
{
    // No real button is down in a test process, so the tick sees the release the editor missed.
    ASSERT_FALSE (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown());
    press (inputDial);
    ASSERT_EQ (editor->getActiveControl(), control::inputDial);
    // A synthetic press does not change the real button state, so one tick ends the hold. A test
    // that ticks in the middle of a drag therefore loses that drag.
    editor->timerCallback();
    EXPECT_EQ (editor->getActiveControl(), 0);
    EXPECT_EQ (recorder->count ('e', inputIndex), 1);
}

TEST_F (EditorInteraction, ClosingMidDragEndsTheGesture)
{
    press (outputDial);
    dragTo (outputDial.translated (0.0f, -20.0f));
    // The recorder listens to the processor, which outlives the editor, so it still hears the end
    // sent while the editor is destroyed.
    editor.reset();
    EXPECT_EQ (recorder->count ('b', outputIndex), 1);
    EXPECT_EQ (recorder->count ('e', outputIndex), 1);
}

TEST_F (EditorInteraction, CursorShowsWhatCanBeDragged)
{
    const juce::MouseCursor resize (juce::MouseCursor::UpDownResizeCursor), normal (juce::MouseCursor::NormalCursor);
    struct Case
    {
        juce::Point<float> at;
        bool draggable;
    };
    const Case cases[] = {
        { balloonPoint, true }, { inputDial, true }, { mascotOpaque, true }, { { 100.0f, 150.0f }, false }
    };
    for (const auto& c : cases)
    {
        editor->mouseMove (event (c.at, {}));
        EXPECT_TRUE (editor->getMouseCursor() == (c.draggable ? resize : normal)) << c.at.toString();
    }
    // The last row left the normal cursor showing. Moving back onto the dial brings up the resize
    // cursor first, so that the exit has something to undo.
    editor->mouseMove (event (inputDial, {}));
    editor->mouseExit (event ({ -5.0f, -5.0f }, {}));
    EXPECT_TRUE (editor->getMouseCursor() == normal);
}

TEST_F (EditorInteraction, WithoutPicturesTheMascotIsItsRectangle)
{
    editor.reset();
    open (nullptr);
    setPlain ("drive", 0.0f);
    // Inside the rectangle, which starts at x 120; the second press, at x 100, is left of it and
    // must hold nothing.
    press ({ 130.0f, 500.0f });
    EXPECT_EQ (editor->getActiveControl(), control::mascot);
    release ({ 130.0f, 500.0f });
    press ({ 100.0f, 500.0f });
    EXPECT_EQ (editor->getActiveControl(), control::none);
    release ({ 100.0f, 500.0f });
}
} // namespace
