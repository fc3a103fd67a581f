#include "editor/drawing/LanguageSwitch.h"

#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

namespace brasswick
{
juce::Rectangle<float> languageSwitchExtent()
{
    return layout::languageSwitchBounds.expanded (4.0f);
}

void drawLanguageSwitch (juce::Graphics& g, const PageView& view)
{
    const auto bounds = layout::languageSwitchBounds;
    juce::Path body;
    body.addRoundedRectangle (bounds, 5.0f);
    g.setColour (palette::paper);
    g.fillPath (body);
    g.setColour (palette::ink);
    g.strokePath (body, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto left = bounds.withWidth (bounds.getWidth() * 0.5f);
    const auto right = left.withX (bounds.getCentreX());
    g.setColour (palette::red);
    // The outline reaches 1.25 units inwards, so an inset of 2.5 leaves a thin rim of paper around
    // the red.
    g.fillRect ((view.showEnglish ? right : left).reduced (2.5f));

    g.setColour (palette::ink);
    g.drawLine (bounds.getCentreX(), bounds.getY() + 3.0f, bounds.getCentreX(), bounds.getBottom() - 3.0f, 1.5f);

    g.setFont (labelFontOf (view, 13.0f));
    // The label on the red half is white and the other ink, so the two colour choices must stay
    // opposite.
    g.setColour (view.showEnglish ? palette::ink : palette::white);
    g.drawText ("JP", left, juce::Justification::centred, true);
    g.setColour (view.showEnglish ? palette::white : palette::ink);
    g.drawText ("EN", right, juce::Justification::centred, true);
}
} // namespace brasswick
