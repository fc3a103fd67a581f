#include "editor/access/PageAccessibility.h"

#include "editor/ControlGestures.h"
#include "editor/DesignSpace.h"
#include "editor/access/AccessTexts.h"
#include "editor/access/KeyCommands.h"
#include "editor/drawing/PageLayout.h"

#include <cmath>

namespace brasswick
{
namespace
{
constexpr std::array<const char*, pageElementCount> titles { "Drive",   "Input",       "Output",      "",
                                                             "Caption", "Input meter", "Output meter" };

KeyboardFocus focusOf (PageElement which) noexcept
{
    switch (which)
    {
        case PageElement::drive: return KeyboardFocus::drive;
        case PageElement::input: return KeyboardFocus::input;
        case PageElement::output: return KeyboardFocus::output;
        case PageElement::lettering: return KeyboardFocus::lettering;
        case PageElement::caption:
        case PageElement::inputMeter:
        case PageElement::outputMeter: break;
    }
    return KeyboardFocus::none;
}

PageElement elementOf (KeyboardFocus focus) noexcept
{
    switch (focus)
    {
        case KeyboardFocus::input: return PageElement::input;
        case KeyboardFocus::output: return PageElement::output;
        case KeyboardFocus::lettering: return PageElement::lettering;
        case KeyboardFocus::drive:
        case KeyboardFocus::none: break;
    }
    return PageElement::drive;
}

juce::Rectangle<float> dialArea (juce::Point<float> centre)
{
    return { centre.x - 52.0f, centre.y - 52.0f, 104.0f, 104.0f };
}

// Where each element lies on the page (design units): over what it stands for.
juce::Rectangle<float> areaOf (PageElement which)
{
    switch (which)
    {
        case PageElement::drive: return layout::roundBalloonBounds.getUnion (layout::spikyBalloonBounds);
        case PageElement::input: return dialArea (layout::inputDialCentre);
        case PageElement::output: return dialArea (layout::outputDialCentre);
        case PageElement::lettering: return layout::languageSwitchBounds;
        case PageElement::caption: return layout::roundBalloonBounds.reduced (40.0f, 30.0f);
        case PageElement::inputMeter: return layout::inputMeterBounds;
        case PageElement::outputMeter: return layout::outputMeterBounds;
    }
    return {};
}

class ControlValue final : public juce::AccessibilityValueInterface
{
public:
    ControlValue (PageAccessibility& ownerIn, PageElement whichIn) : owner (ownerIn), which (whichIn) {}

    bool isReadOnly() const override { return parameter() == nullptr; }

    double getCurrentValue() const override
    {
        const auto* p = parameter();
        return p != nullptr ? p->convertFrom0to1 (currentNormalisedValue (p)) : 0.0;
    }

    juce::String getCurrentValueAsString() const override { return owner.textOf (which); }

    void setValue (double plain) override
    {
        if (auto* p = parameter(); p != nullptr && std::isfinite (plain))
            owner.setFromReader (
                which, p->convertTo0to1 ((float) juce::jlimit ((double) p->range.start, (double) p->range.end, plain)));
    }

    void setValueAsString (const juce::String& text) override
    {
        // As the host reads a typed value: the parameter's own text conversion ("60", "60 %").
        if (auto* p = parameter(); p != nullptr && text.containsAnyOf ("0123456789"))
            owner.setFromReader (which, static_cast<juce::AudioProcessorParameter*> (p)->getValueForText (text));
    }

    AccessibleValueRange getRange() const override
    {
        const auto* p = parameter();
        if (p == nullptr)
            return {};
        return { { p->range.start, p->range.end }, keyStep * (p->range.end - p->range.start) };
    }

private:
    juce::AudioParameterFloat* parameter() const noexcept { return owner.parameterOf (which); }

    PageAccessibility& owner;
    const PageElement which;
};

class ReadOnlyText final : public juce::AccessibilityTextValueInterface
{
public:
    ReadOnlyText (PageAccessibility& ownerIn, PageElement whichIn) : owner (ownerIn), which (whichIn) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return owner.textOf (which); }
    void setValueAsString (const juce::String&) override {}

private:
    PageAccessibility& owner;
    const PageElement which;
};

class LetteringSwitchHandler final : public juce::AccessibilityHandler
{
public:
    LetteringSwitchHandler (juce::Component& switchComponent, PageAccessibility& ownerIn)
        : juce::AccessibilityHandler (
            switchComponent, juce::AccessibilityRole::toggleButton,
            juce::AccessibilityActions()
                .addAction (juce::AccessibilityActionType::press, [&ownerIn] { ownerIn.toggleLanguage(); })
                .addAction (juce::AccessibilityActionType::toggle, [&ownerIn] { ownerIn.toggleLanguage(); })),
          owner (ownerIn)
    {
    }

    // Checked while the page letters in English.
    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return owner.showsEnglish() ? state.withChecked() : state;
    }

private:
    PageAccessibility& owner;
};
} // namespace

//==============================================================================
class PageAccessibility::Element final : public juce::Component
{
public:
    Element (PageAccessibility& ownerIn, PageElement whichIn) : owner (ownerIn), which (whichIn)
    {
        // Invisible to the mouse: every press, drag and wheel turn stays the page's.
        setInterceptsMouseClicks (false, false);
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (focusOf (which) != KeyboardFocus::none);
        setExplicitFocusOrder (static_cast<int> (which) + 1);
        setTitle (titles[static_cast<size_t> (which)]);
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return owner.createHandler (*this, which);
    }

    bool keyPressed (const juce::KeyPress& key) override { return owner.keyPressed (focusOf (which), key); }

    // A host may hand its window's keyboard to the plug-in on any click in it: while a button is
    // down the page gives it straight back, so the host's keys keep working after a click or drag.
    void focusGained (FocusChangeType cause) override
    {
        if (cause != focusChangedByTabKey && mouseButtonIsDown())
            giveAwayKeyboardFocus();
    }

private:
    static bool mouseButtonIsDown()
    {
        // The last event's buttons, or the system's now: a window may get the focus before the
        // click that caused it arrives.
        return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
               || juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }

    PageAccessibility& owner;
    const PageElement which;
};

//==============================================================================
PageAccessibility::PageAccessibility (juce::Component& pageIn, juce::AudioParameterFloat* drive,
                                      juce::AudioParameterFloat* input, juce::AudioParameterFloat* output,
                                      Actions actionsIn, const Readings& initial)
    : page (pageIn), parameters { drive, input, output }, actions (std::move (actionsIn)), readings (initial)
{
    page.setTitle ("Brasswick");
    // A container for a screen reader's navigation, not for the keyboard's: the host's window can
    // still hand its focus on to the first control.
    page.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    page.setMouseClickGrabsKeyboardFocus (false);
    page.setWantsKeyboardFocus (false);

    for (size_t i = 0; i < pageElementCount; ++i)
    {
        elements[i] = std::make_unique<Element> (*this, static_cast<PageElement> (i));
        page.addAndMakeVisible (*elements[i]);
    }
    elements[static_cast<size_t> (PageElement::lettering)]->setTitle (letteringTitle (readings.showEnglish));
    // A reader tells the default with the range: where Delete or a double-click takes the control.
    for (auto which : { PageElement::drive, PageElement::input, PageElement::output })
        if (const auto* p = parameterOf (which))
            element (which).setDescription (
                "default "
                + parameterValueText (*p, static_cast<const juce::AudioProcessorParameter*> (p)->getDefaultValue()));
    for (size_t i = 0; i < pageElementCount; ++i)
        lastNotified[i] = notifiedTextOf (static_cast<PageElement> (i));
}

PageAccessibility::~PageAccessibility()
{
    for (auto& e : elements)
        page.removeChildComponent (e.get());
}

std::unique_ptr<juce::AccessibilityHandler> PageAccessibility::createPageHandler (juce::Component& pageToWrap)
{
    return std::make_unique<juce::AccessibilityHandler> (pageToWrap, juce::AccessibilityRole::group);
}

std::unique_ptr<juce::AccessibilityHandler> PageAccessibility::createHandler (Element& e, PageElement which)
{
    switch (which)
    {
        case PageElement::drive:
        case PageElement::input:
        case PageElement::output:
            return std::make_unique<juce::AccessibilityHandler> (
                e, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                juce::AccessibilityHandler::Interfaces { std::make_unique<ControlValue> (*this, which) });
        case PageElement::lettering: return std::make_unique<LetteringSwitchHandler> (e, *this);
        case PageElement::caption:
        case PageElement::inputMeter:
        case PageElement::outputMeter: break;
    }
    return std::make_unique<juce::AccessibilityHandler> (
        e, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces { std::make_unique<ReadOnlyText> (*this, which) });
}

void PageAccessibility::placeOver (float width, float height)
{
    const auto toComponent = pageTransform (width, height);
    for (size_t i = 0; i < pageElementCount; ++i)
        elements[i]->setBounds (
            areaOf (static_cast<PageElement> (i)).transformedBy (toComponent).getSmallestIntegerContainer());
}

juce::Component& PageAccessibility::element (PageElement which) noexcept
{
    return *elements[static_cast<size_t> (which)];
}

juce::AudioParameterFloat* PageAccessibility::parameterOf (PageElement which) const noexcept
{
    const auto i = static_cast<size_t> (which);
    return i < parameters.size() ? parameters[i] : nullptr;
}

juce::String PageAccessibility::textOf (PageElement which) const
{
    switch (which)
    {
        case PageElement::drive:
        case PageElement::input:
        case PageElement::output:
        {
            const auto* p = parameterOf (which);
            return p != nullptr ? parameterValueText (*p) : juce::String();
        }
        case PageElement::lettering: return letteringTitle (readings.showEnglish);
        case PageElement::caption: return captionText (driveFractionOf (parameters[0]), readings.showEnglish);
        case PageElement::inputMeter: return meterText (readings.levels[0], readings.levels[1], readings.clipping[0]);
        case PageElement::outputMeter: return meterText (readings.levels[2], readings.levels[3], readings.clipping[1]);
    }
    return {};
}

juce::String PageAccessibility::notifiedTextOf (PageElement which) const
{
    // A reader asks for the running levels when it wants them; only the clip warning is news.
    if (which == PageElement::inputMeter)
        return readings.clipping[0] ? "clipping" : "";
    if (which == PageElement::outputMeter)
        return readings.clipping[1] ? "clipping" : "";
    return textOf (which);
}

int PageAccessibility::notificationsSent (PageElement which) const noexcept
{
    return notifications[static_cast<size_t> (which)];
}

void PageAccessibility::update (const Readings& now)
{
    const bool languageChanged = now.showEnglish != readings.showEnglish;
    readings = now;
    if (languageChanged)
        element (PageElement::lettering).setTitle (letteringTitle (readings.showEnglish));

    for (size_t i = 0; i < pageElementCount; ++i)
    {
        const auto text = notifiedTextOf (static_cast<PageElement> (i));
        if (text == lastNotified[i])
            continue;
        lastNotified[i] = text;
        ++notifications[i];
        if (auto* handler = elements[i]->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
}

KeyboardFocus PageAccessibility::keyboardFocus() const noexcept
{
    for (size_t i = 0; i < pageElementCount; ++i)
        if (elements[i]->hasKeyboardFocus (false))
            return focusOf (static_cast<PageElement> (i));
    return KeyboardFocus::none;
}

void PageAccessibility::setParameter (juce::AudioParameterFloat& parameter, float normalised)
{
    if (actions.endDrag)
        actions.endDrag(); // a hold of the mouse's ends first: gestures never nest
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    parameter.endChangeGesture();
}

void PageAccessibility::setFromReader (PageElement which, float normalised)
{
    if (auto* p = parameterOf (which); p != nullptr && std::isfinite (normalised))
        setParameter (*p, normalised);
}

bool PageAccessibility::showsEnglish() const
{
    // A click may have switched the page since the last tick's readings.
    return actions.pageShowsEnglish ? actions.pageShowsEnglish() : readings.showEnglish;
}

void PageAccessibility::toggleLanguage()
{
    const bool english = ! showsEnglish();
    if (actions.chooseLanguage)
        actions.chooseLanguage (english);
    readings.showEnglish = english;
    element (PageElement::lettering).setTitle (letteringTitle (english));
}

bool PageAccessibility::keyPressed (KeyboardFocus focused, const juce::KeyPress& key)
{
    const auto command = keyCommandFor (focused, key);
    if (command == KeyCommand::none)
        return false;
    if (command == KeyCommand::focusNext || command == KeyCommand::focusPrevious)
    {
        element (elementOf (focusAfter (focused, command == KeyCommand::focusNext))).grabKeyboardFocus();
        return true;
    }
    if (command == KeyCommand::toggle)
    {
        toggleLanguage();
        return true;
    }
    auto* p = parameterOf (elementOf (focused));
    if (p == nullptr)
        return false; // an inert control leaves its keys to the host
    const auto value = valueAfter (command, currentNormalisedValue (p),
                                   static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue());
    if (! value)
        return false;
    setParameter (*p, *value);
    return true;
}
} // namespace brasswick
