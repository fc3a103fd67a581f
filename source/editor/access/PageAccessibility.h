#pragma once

#include "editor/drawing/PageView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace brasswick
{
// The page's elements as a screen reader sees them, in their reading order.
enum class PageElement
{
    drive,
    input,
    output,
    lettering,
    caption,
    inputMeter,
    outputMeter
};
inline constexpr size_t pageElementCount = 7;

// The hand-drawn page as an accessible tree and a keyboard: one invisible child component per
// element over its place on the page. They paint nothing and let every mouse event through to the
// page; the four controls take keyboard focus only by Tab or from a screen reader, never by a click.
class PageAccessibility
{
public:
    // What the editor does for the elements.
    struct Actions
    {
        std::function<void()> endDrag;                     // before a gesture of the keyboard's or a reader's
        std::function<void (bool english)> chooseLanguage; // as a click on the switch does
        std::function<bool()> pageShowsEnglish;            // the page's lettering now
    };

    // What the page shows, handed over by every tick.
    struct Readings
    {
        bool showEnglish = false;
        std::array<float, 4> levels {};  // published: input left, right, output left, right
        std::array<bool, 2> clipping {}; // the clip warnings lit: input, output
    };

    PageAccessibility (juce::Component& page, juce::AudioParameterFloat* drive, juce::AudioParameterFloat* input,
                       juce::AudioParameterFloat* output, Actions actions, const Readings& initial);
    ~PageAccessibility();

    // Puts each element over its place on a page of this component size.
    void placeOver (float width, float height);

    // A tick's readings: each element whose text changed tells the screen reader once.
    void update (const Readings& readings);

    // The control the keyboard is in, for the focus mark.
    KeyboardFocus keyboardFocus() const noexcept;

    // A key press on a control: one host gesture, a toggle or a focus move; false for a key the page
    // does not use, which then goes on to the host.
    bool keyPressed (KeyboardFocus focused, const juce::KeyPress& key);

    juce::Component& element (PageElement which) noexcept;
    juce::String textOf (PageElement which) const;
    // How many value-changed notifications an element has sent since the editor opened.
    int notificationsSent (PageElement which) const noexcept;

    // What a screen reader does: a value set on a control (one host gesture), the switch pressed.
    void setFromReader (PageElement which, float normalised);
    void toggleLanguage();
    bool showsEnglish() const;
    juce::AudioParameterFloat* parameterOf (PageElement which) const noexcept;

    // The editor as the tree's root: a group titled with the plug-in's name.
    static std::unique_ptr<juce::AccessibilityHandler> createPageHandler (juce::Component& page);

    class Element;

private:
    std::unique_ptr<juce::AccessibilityHandler> createHandler (Element& element, PageElement which);
    // One host gesture setting a control to a normalised value.
    void setParameter (juce::AudioParameterFloat& parameter, float normalised);
    juce::String notifiedTextOf (PageElement which) const;

    juce::Component& page;
    std::array<juce::AudioParameterFloat*, 3> parameters;
    Actions actions;
    Readings readings;
    std::array<std::unique_ptr<Element>, pageElementCount> elements;
    std::array<juce::String, pageElementCount> lastNotified;
    std::array<int, pageElementCount> notifications {};

    JUCE_DECLARE_NON_COPYABLE (PageAccessibility)
};
} // namespace brasswick
