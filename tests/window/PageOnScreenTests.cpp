// The editor on the screen inside a stand-in host window, as a screen reader and the keyboard meet
// it: the accessible tree through JUCE's handlers, values set by a reader as host gestures, the
// notifications of a tick, the language switch pressed, keys on the focused control, the host's keys
// left alone (after a click or drag on the page too), and the focus mark only with keyboard focus.

#include "editor/GestureRecorder.h"
#include "threads/HostXErrorHandler.h"

#include <editor/DesignSpace.h>
#include <editor/PluginEditor.h>
#include <editor/drawing/FocusMark.h>
#include <editor/drawing/PageLayout.h>
#include <editor/frame/ChangedArea.h>
#include <editor/frame/PictureCache.h>
#include <plugin/ParameterIds.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <vector>

// JUCE's own dispatch step (runDispatchLoopUntil is compiled only with modal loops, which the
// plug-in does not enable).
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
using namespace brasswick;
using juce::KeyPress;
using test::GestureRecorder;

// A host's window around the plug-in's view: it keeps the keyboard unless it hands it to the view
// (with Tab, as hosts do, or on a click when handsKeyboardOnClick), and records every key that
// reaches it.
struct StandInHost : juce::Component
{
    std::vector<KeyPress> keys;
    juce::Component* view = nullptr;
    bool handsKeyboardOnClick = false;

    // Some hosts focus the plug-in's window on any click in it, before the plug-in sees the click.
    void mouseDown (const juce::MouseEvent&) override
    {
        if (handsKeyboardOnClick && view != nullptr)
            view->grabKeyboardFocus();
    }

    StandInHost() { setWantsKeyboardFocus (true); }
    bool keyPressed (const KeyPress& key) override
    {
        if (key == KeyPress (KeyPress::tabKey) && view != nullptr && ! view->hasKeyboardFocus (true))
        {
            view->grabKeyboardFocus();
            return true;
        }
        keys.push_back (key);
        return true;
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

// What a host's event loop does between its calls: the window system's events among them.
void pump (int milliseconds = 20)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}

class PageOnScreen : public ::testing::Test
{
protected:
    BrasswickAudioProcessor processor;
    StandInHost host;
    std::unique_ptr<BrasswickAudioProcessorEditor> editor;
    std::unique_ptr<GestureRecorder> recorder;

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display to open the editor window on";
        test::installHostXErrorHandler();
        processor.setUiLanguagePreference (1);
        setPlain (ids::drive, 45.0f);
        setPlain (ids::input, -7.5f);
        editor = std::make_unique<BrasswickAudioProcessorEditor> (processor, sharedPictureSet());
        editor->stopTimer(); // ticked by hand
        host.view = editor.get();
        host.setBounds (40, 40, editor->getWidth(), editor->getHeight());
        host.addAndMakeVisible (*editor);
        editor->addMouseListener (&host, true);
        host.addToDesktop (0);
        host.setVisible (true);
        host.toFront (true);
        for (int i = 0; i < 100 && ! host.hasKeyboardFocus (false); ++i)
        {
            host.grabKeyboardFocus();
            pump (10);
        }
        // The window system's focus events from those attempts come in late, and each hands the
        // keyboard back to the window's first taker: let them all arrive before the tests move it.
        pump (150);
        ASSERT_TRUE (host.hasKeyboardFocus (false)) << "the window system gave the window no keyboard focus";
        recorder = std::make_unique<GestureRecorder> (processor);
    }
    void TearDown() override
    {
        if (editor == nullptr)
            return;
        host.removeFromDesktop();
        editor.reset();
        recorder->expectStrictlyPaired();
    }

    juce::AudioParameterFloat& parameter (const char* id) { return test::floatParameter (processor.apvts, id); }
    void setPlain (const char* id, float value)
    {
        test::setPlainUnrecorded (processor.apvts, recorder.get(), id, value);
    }

    PageAccessibility& access() { return editor->getAccessibility(); }
    juce::AccessibilityHandler& handlerOf (PageElement which)
    {
        auto* handler = access().element (which).getAccessibilityHandler();
        EXPECT_NE (handler, nullptr);
        return *handler;
    }
    juce::ComponentPeer& peer() { return *host.getPeer(); }
    bool press (const KeyPress& key) { return peer().handleKeyPress (key); }

    // A mouse event as the window system delivers it, at a design point of the page.
    void mouse (juce::Point<float> design, juce::ModifierKeys mods)
    {
        const auto p = design.transformedBy (pageTransform ((float) editor->getWidth(), (float) editor->getHeight()));
        juce::ModifierKeys::currentModifiers = mods; // as each window system's event handling sets it first
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis());
    }
    // A screen reader moving to a control.
    void readerMovesTo (PageElement which)
    {
        handlerOf (which).grabFocus();
        pump();
    }
};

TEST_F (PageOnScreen, TheTreeNamesEveryElementWithItsRoleAndValue)
{
    auto* page = editor->getAccessibilityHandler();
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->getRole(), juce::AccessibilityRole::group);
    EXPECT_EQ (page->getTitle(), "Brasswick");

    struct Expected
    {
        juce::AccessibilityRole role;
        const char* title;
        const char* value;
        bool readOnly;
    };
    processor.inputLevelLeft.store (0.5f);
    processor.inputLevelRight.store (0.25f);
    editor->timerCallback();
    const Expected expected[] = {
        { juce::AccessibilityRole::slider, "Drive", "45.00 %", false },
        { juce::AccessibilityRole::slider, "Input", "-7.50 dB", false },
        { juce::AccessibilityRole::slider, "Output", "0.00 dB", false },
        { juce::AccessibilityRole::toggleButton, "Lettering: English", nullptr, false },
        { juce::AccessibilityRole::staticText, "Caption", "Yes yes yes drive 45 %", true },
        { juce::AccessibilityRole::staticText, "Input meter", "left -6.0 dBFS, right -12.0 dBFS", true },
        { juce::AccessibilityRole::staticText, "Output meter", "left below -60 dBFS, right below -60 dBFS", true },
    };
    const auto children = page->getChildren();
    ASSERT_EQ (children.size(), std::size (expected));
    for (size_t i = 0; i < children.size(); ++i)
    {
        SCOPED_TRACE (expected[i].title);
        const auto& e = expected[i];
        EXPECT_EQ (children[i]->getRole(), e.role);
        EXPECT_EQ (children[i]->getTitle(), e.title);
        EXPECT_EQ (children[i]->getParent(), page);
        auto* value = children[i]->getValueInterface();
        if (e.value == nullptr)
        {
            EXPECT_EQ (value, nullptr);
            continue;
        }
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getCurrentValueAsString(), e.value);
        EXPECT_EQ (value->isReadOnly(), e.readOnly);
    }

    // The sliders' range in the host's units, a wheel step as their interval, and their default.
    const struct
    {
        PageElement which;
        double low, high, step, now;
        const char* description;
    } ranges[] = { { PageElement::drive, 0.0, 100.0, 3.0, 45.0, "default 25.00 %" },
                   { PageElement::input, -24.0, 24.0, 1.44, -7.5, "default 0.00 dB" },
                   { PageElement::output, -24.0, 24.0, 1.44, 0.0, "default 0.00 dB" } };
    for (const auto& r : ranges)
    {
        auto& handler = handlerOf (r.which);
        const auto range = handler.getValueInterface()->getRange();
        ASSERT_TRUE (range.isValid());
        EXPECT_DOUBLE_EQ (range.getMinimumValue(), r.low);
        EXPECT_DOUBLE_EQ (range.getMaximumValue(), r.high);
        EXPECT_NEAR (range.getInterval(), r.step, 1.0e-5);
        EXPECT_NEAR (handler.getValueInterface()->getCurrentValue(), r.now, 1.0e-4);
        EXPECT_EQ (handler.getDescription(), r.description);
    }

    // Each element lies over what it stands for on the page, at any window size.
    for (const auto size : { juce::Point<int> (860, 620), juce::Point<int> (516, 372), juce::Point<int> (1000, 620) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        const auto toComponent = pageTransform ((float) editor->getWidth(), (float) editor->getHeight());
        const std::pair<PageElement, juce::Point<float>> places[] = {
            { PageElement::drive, layout::roundBalloonBounds.getCentre() },
            { PageElement::input, layout::inputDialCentre },
            { PageElement::output, layout::outputDialCentre },
            { PageElement::lettering, layout::languageSwitchBounds.getCentre() },
            { PageElement::outputMeter, layout::outputMeterBounds.getCentre() },
        };
        for (const auto& [which, centre] : places)
            EXPECT_TRUE (
                access().element (which).getBounds().contains (centre.transformedBy (toComponent).roundToInt()))
                << (int) which;
    }
    editor->setSize (860, 620);

    // Japanese lettering: the caption in Japanese, the names as before.
    processor.setUiLanguagePreference (0);
    editor->timerCallback();
    EXPECT_EQ (handlerOf (PageElement::lettering).getTitle(), "Lettering: Japanese");
    EXPECT_TRUE (handlerOf (PageElement::caption)
                     .getValueInterface()
                     ->getCurrentValueAsString()
                     .startsWith (juce::String::fromUTF8 ("\xe3\x82\xad\xe3\x82\xbf")));
    EXPECT_EQ (handlerOf (PageElement::drive).getTitle(), "Drive");
}

TEST_F (PageOnScreen, AReaderSetsAControlAsOneHostGesture)
{
    auto* drive = handlerOf (PageElement::drive).getValueInterface();
    drive->setValue (60.0);
    EXPECT_FLOAT_EQ (parameter (ids::drive).get(), 60.0f);
    ASSERT_EQ (recorder->events.size(), 3u);
    EXPECT_EQ (recorder->events[0].kind, 'b');
    EXPECT_EQ (recorder->events[1].kind, 'v');
    EXPECT_EQ (recorder->events[2].kind, 'e');

    // Typed text as the host reads it, and values beyond the range held at its ends.
    handlerOf (PageElement::output).getValueInterface()->setValueAsString ("-3 dB");
    EXPECT_FLOAT_EQ (parameter (ids::output).get(), -3.0f);
    handlerOf (PageElement::input).getValueInterface()->setValue (99.0);
    EXPECT_FLOAT_EQ (parameter (ids::input).get(), 24.0f);
    EXPECT_EQ (recorder->count ('b'), 3);
    EXPECT_EQ (recorder->count ('v'), 3);

    // Set while the mouse holds the balloon: the drag's gesture ends first, none nests.
    mouse ({ 420.0f, 220.0f }, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ (editor->getActiveControl(), 1);
    drive->setValue (10.0);
    EXPECT_EQ (editor->getActiveControl(), 0);
    EXPECT_FLOAT_EQ (parameter (ids::drive).get(), 10.0f);
    EXPECT_TRUE (recorder->pairingProblems (false).empty());
    mouse ({ 420.0f, 220.0f }, {});

    // Nothing a reader types that is not a number moves anything.
    const auto before = recorder->events.size();
    drive->setValueAsString ("loud");
    drive->setValue (std::nan (""));
    EXPECT_EQ (recorder->events.size(), before);
}

TEST_F (PageOnScreen, ChangesFromTheHostAndTheAudioNotifyOncePerTick)
{
    const auto counts = [this]
    {
        std::vector<int> n;
        for (size_t i = 0; i < pageElementCount; ++i)
            n.push_back (access().notificationsSent (static_cast<PageElement> (i)));
        return n;
    };
    editor->timerCallback();
    const auto opened = counts();
    EXPECT_EQ (opened, std::vector<int> (pageElementCount, 0));

    // The host automates the drive several times between two ticks: one notification each for the
    // slider and the caption, and none on the next tick.
    for (float v : { 50.0f, 70.0f, 80.0f })
        setPlain (ids::drive, v);
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (counts(), (std::vector<int> { 1, 0, 0, 0, 1, 0, 0 }));

    // A change the text does not show (a hundredth of a percent below its rounding) sends none.
    setPlain (ids::output, 0.001f);
    editor->timerCallback();
    EXPECT_EQ (access().notificationsSent (PageElement::output), 0);

    // Running levels: none; a clipped block: the output meter once when it lights, once when it goes
    // out.
    for (int tick = 0; tick < 5; ++tick)
    {
        processor.outputLevelLeft.store (0.1f * (float) (tick + 1));
        editor->timerCallback();
    }
    EXPECT_EQ (access().notificationsSent (PageElement::outputMeter), 0);
    processor.outputClipCounter.fetch_add (1);
    editor->timerCallback();
    EXPECT_EQ (access().notificationsSent (PageElement::outputMeter), 1);
    EXPECT_TRUE (access().textOf (PageElement::outputMeter).endsWith (", clipping"));
    for (int tick = 0; tick < 20; ++tick)
        editor->timerCallback();
    EXPECT_EQ (access().notificationsSent (PageElement::outputMeter), 2);
    EXPECT_EQ (access().notificationsSent (PageElement::inputMeter), 0);
    EXPECT_FALSE (access().textOf (PageElement::outputMeter).contains ("clipping"));
}

TEST_F (PageOnScreen, PressingTheSwitchChangesTheLetteringAndSavesIt)
{
    auto& lettering = handlerOf (PageElement::lettering);
    EXPECT_TRUE (lettering.getCurrentState().isCheckable());
    EXPECT_TRUE (lettering.getCurrentState().isChecked());
    const int builds = editor->getPageCacheBuildCount();

    ASSERT_TRUE (lettering.getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_FALSE (editor->getAnimationState().showEnglish);
    EXPECT_EQ (processor.getUiLanguagePreference(), 0);
    EXPECT_EQ (editor->getPageCacheBuildCount(), builds + 1);
    EXPECT_EQ (lettering.getTitle(), "Lettering: Japanese");
    EXPECT_FALSE (lettering.getCurrentState().isChecked());

    ASSERT_TRUE (lettering.getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_TRUE (editor->getAnimationState().showEnglish);
    EXPECT_EQ (processor.getUiLanguagePreference(), 1);

    // A click on the switch between two ticks, then a press: it switches from what the page shows.
    mouse (layout::languageSwitchBounds.getCentre() - juce::Point<float> (20.0f, 0.0f),
           juce::ModifierKeys::leftButtonModifier);
    mouse (layout::languageSwitchBounds.getCentre() - juce::Point<float> (20.0f, 0.0f), {});
    ASSERT_EQ (processor.getUiLanguagePreference(), 0);
    ASSERT_TRUE (lettering.getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (processor.getUiLanguagePreference(), 1);
    EXPECT_TRUE (editor->getAnimationState().showEnglish);

    // The choice is saved with the project, as a click's is.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setUiLanguagePreference (0);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.getUiLanguagePreference(), 1);
    EXPECT_EQ (recorder->count ('b'), 0);
}

TEST_F (PageOnScreen, KeysMoveTheFocusedControlOneGestureEach)
{
    // The host hands its keyboard to the page with Tab: the first control takes it.
    EXPECT_TRUE (press (KeyPress (KeyPress::tabKey)));
    pump();
    ASSERT_EQ (access().keyboardFocus(), KeyboardFocus::drive);

    struct Case
    {
        const char* what;
        KeyPress key;
        float drive; // afterwards, percent
    };
    const Case cases[] = {
        { "up", KeyPress (KeyPress::upKey), 48.0f },
        { "right", KeyPress (KeyPress::rightKey), 51.0f },
        { "shift down", KeyPress (KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), 50.4f },
        { "left", KeyPress (KeyPress::leftKey), 47.4f },
        { "page up", KeyPress (KeyPress::pageUpKey), 77.4f },
        { "page up at the top", KeyPress (KeyPress::pageUpKey), 100.0f },
        { "page down", KeyPress (KeyPress::pageDownKey), 70.0f },
        { "home", KeyPress (KeyPress::homeKey), 0.0f },
        { "end", KeyPress (KeyPress::endKey), 100.0f },
        { "delete", KeyPress (KeyPress::deleteKey), 25.0f },
        { "end again", KeyPress (KeyPress::endKey), 100.0f },
        { "backspace", KeyPress (KeyPress::backspaceKey), 25.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = recorder->events.size();
        EXPECT_TRUE (press (c.key));
        EXPECT_NEAR (parameter (ids::drive).get(), c.drive, 0.006f);
        ASSERT_EQ (recorder->events.size(), before + 3);
        EXPECT_EQ (recorder->events[before].kind, 'b');
        EXPECT_EQ (recorder->events[before + 2].kind, 'e');
    }
    EXPECT_TRUE (host.keys.empty());

    // Tab goes round the four controls, Shift-Tab back; the switch toggles on Space and Enter.
    const KeyboardFocus round[] = { KeyboardFocus::input, KeyboardFocus::output, KeyboardFocus::lettering,
                                    KeyboardFocus::drive, KeyboardFocus::input };
    for (auto next : round)
    {
        EXPECT_TRUE (press (KeyPress (KeyPress::tabKey)));
        EXPECT_EQ (access().keyboardFocus(), next);
    }
    EXPECT_TRUE (press (KeyPress (KeyPress::downKey)));
    EXPECT_NEAR (parameter (ids::input).get(), -8.94f, 0.006f);
    EXPECT_TRUE (press (KeyPress (KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (press (KeyPress (KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    ASSERT_EQ (access().keyboardFocus(), KeyboardFocus::lettering);
    EXPECT_TRUE (press (KeyPress (KeyPress::spaceKey)));
    EXPECT_EQ (processor.getUiLanguagePreference(), 0);
    EXPECT_TRUE (press (KeyPress (KeyPress::returnKey)));
    EXPECT_EQ (processor.getUiLanguagePreference(), 1);
    EXPECT_TRUE (host.keys.empty());
}

TEST_F (PageOnScreen, KeysThePageDoesNotUseReachTheHost)
{
    readerMovesTo (PageElement::drive);
    ASSERT_EQ (access().keyboardFocus(), KeyboardFocus::drive);
    const auto values = recorder->events.size();
    const KeyPress hostKeys[] = {
        KeyPress (KeyPress::spaceKey),
        KeyPress (KeyPress::returnKey),
        KeyPress ('r', juce::ModifierKeys::noModifiers, 'r'),
        KeyPress (KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0),
        KeyPress ('s', juce::ModifierKeys::commandModifier, 's'),
        KeyPress (KeyPress::F1Key),
    };
    for (const auto& key : hostKeys)
    {
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (access().keyPressed (KeyboardFocus::drive, key)); // keyPressed refuses it
        const auto reached = host.keys.size();
        press (key);
        ASSERT_EQ (host.keys.size(), reached + 1);
        EXPECT_EQ (host.keys.back(), key);
    }
    EXPECT_EQ (recorder->events.size(), values);
    EXPECT_FLOAT_EQ (parameter (ids::drive).get(), 45.0f);
}

// Whether a click and a drag on the page, then keys, leave the keyboard with the host: the space bar
// and an arrow reach it, and the drive moved only by the drag.
::testing::AssertionResult clickThenKeysReachTheHost (
    StandInHost& host, BrasswickAudioProcessorEditor& editor,
    const std::function<void (juce::Point<float>, juce::ModifierKeys)>& mouse,
    const std::function<bool (const KeyPress&)>& press)
{
    const juce::Point<float> balloon { 420.0f, 220.0f };
    mouse (balloon, juce::ModifierKeys::leftButtonModifier);
    mouse (balloon - juce::Point<float> (0.0f, 22.0f), juce::ModifierKeys::leftButtonModifier);
    mouse (balloon - juce::Point<float> (0.0f, 22.0f), {});
    mouse (layout::inputDialCentre, juce::ModifierKeys::leftButtonModifier);
    mouse (layout::inputDialCentre, {});
    pump();
    if (editor.hasKeyboardFocus (true))
        return ::testing::AssertionFailure() << "the page holds the keyboard after a click";
    host.keys.clear();
    press (KeyPress (KeyPress::spaceKey));
    press (KeyPress (KeyPress::upKey));
    if (host.keys.size() != 2)
        return ::testing::AssertionFailure() << host.keys.size() << " of the two keys reached the host";
    return ::testing::AssertionSuccess();
}

TEST_F (PageOnScreen, AClickOrDragLeavesTheKeyboardWithTheHost)
{
    const auto mouseAt = [this] (juce::Point<float> p, juce::ModifierKeys mods) { mouse (p, mods); };
    const auto pressKey = [this] (const KeyPress& key) { return press (key); };
    EXPECT_TRUE (clickThenKeysReachTheHost (host, *editor, mouseAt, pressKey));
    EXPECT_NEAR (parameter (ids::drive).get(), 55.0f, 0.01f); // 22 units of 220 up
    EXPECT_EQ (access().keyboardFocus(), KeyboardFocus::none);

    // A host that hands its keyboard to the view on every click gets it back at once.
    setPlain (ids::drive, 45.0f);
    host.handsKeyboardOnClick = true;
    EXPECT_TRUE (clickThenKeysReachTheHost (host, *editor, mouseAt, pressKey));
    EXPECT_EQ (access().keyboardFocus(), KeyboardFocus::none);
    host.handsKeyboardOnClick = false;

    // The check catches a page that holds the keyboard: handed to it by Tab before the click, the
    // keyboard stays there and the arrow moves the drive instead of reaching the host.
    setPlain (ids::drive, 45.0f);
    press (KeyPress (KeyPress::tabKey));
    ASSERT_EQ (access().keyboardFocus(), KeyboardFocus::drive);
    EXPECT_FALSE (clickThenKeysReachTheHost (host, *editor, mouseAt, pressKey));
}

TEST_F (PageOnScreen, TheFocusMarkShowsOnlyWhileTheKeyboardIsInThePage)
{
    const auto snapshot = [this] { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); };
    const auto toComponent = pageTransform ((float) editor->getWidth(), (float) editor->getHeight());
    const auto markArea =
        focusMarkExtent (KeyboardFocus::output).transformedBy (toComponent).getSmallestIntegerContainer();
    const auto compare = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        std::pair<int, int> insideOutside;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++(area.contains (x, y) ? insideOutside.first : insideOutside.second);
        return insideOutside;
    };
    editor->timerCallback();
    const auto unfocused = snapshot();
    EXPECT_EQ (editor->currentPageView().keyboardFocus, KeyboardFocus::none);

    // A reader moving to the OUT dial brings the keyboard: the mark differs from the page there alone.
    readerMovesTo (PageElement::output);
    ASSERT_EQ (access().keyboardFocus(), KeyboardFocus::output);
    const auto [inside, outside] = compare (snapshot(), unfocused, markArea);
    EXPECT_GT (inside, 200);
    EXPECT_EQ (outside, 0);

    // The keyboard back with the host: the page is pixel for pixel what it was.
    host.grabKeyboardFocus();
    pump();
    ASSERT_EQ (access().keyboardFocus(), KeyboardFocus::none);
    const auto [insideAfter, outsideAfter] = compare (snapshot(), unfocused, markArea);
    EXPECT_EQ (insideAfter + outsideAfter, 0);

    // The ticks' repaints, as a window paints the parts each names onto the pixels it kept: with
    // the keyboard arriving, moving on and leaving, they always equal the whole page. Without the
    // mark's parts the kept pixels go stale, so the comparison can tell.
    const auto replay = [&] (bool withoutMark)
    {
        auto pixels = snapshot();
        int stale = 0;
        const auto steps = { std::function<void()> ([this] { readerMovesTo (PageElement::output); }),
                             std::function<void()> ([this] { press (KeyPress (KeyPress::tabKey)); }),
                             std::function<void()> ([this] { press (KeyPress (KeyPress::tabKey)); }),
                             std::function<void()> (
                                 [this]
                                 {
                                     host.grabKeyboardFocus();
                                     pump();
                                 }) };
        for (const auto& step : steps)
        {
            step();
            editor->timerCallback();
            auto parts = editor->getChangedParts();
            if (withoutMark)
                parts.erase (std::remove_if (parts.begin(), parts.end(),
                                             [] (const ChangedPart& p) { return p.layer == PageLayer::focusMark; }),
                             parts.end());
            {
                juce::Graphics g (pixels);
                g.reduceClipRegion (repaintAreaOf (parts, (float) editor->getWidth(), (float) editor->getHeight()));
                editor->paint (g);
            }
            const auto whole = snapshot();
            const auto [differInside, differOutside] = compare (pixels, whole, editor->getLocalBounds());
            stale += differInside + differOutside;
            pixels = whole;
        }
        return stale;
    };
    EXPECT_EQ (replay (false), 0);
    EXPECT_GT (replay (true), 0);
}
} // namespace
