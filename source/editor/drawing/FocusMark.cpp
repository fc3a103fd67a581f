#include "editor/drawing/FocusMark.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/GainDial.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

namespace brasswick
{
namespace
{
constexpr float haloWidth = 8.0f;
constexpr float inkWidth = 5.0f;
constexpr float coreWidth = 2.4f;
constexpr float wobble = 1.5f; // each corner's seeded offset, either way

juce::Rectangle<float> dialFrame (juce::Point<float> centre) noexcept
{
    // The face and its ticks, and the value plate that hangs below it.
    return { centre.x - 60.0f, centre.y - 60.0f, 120.0f, 140.0f };
}

float seedOf (KeyboardFocus focus) noexcept
{
    return 17.0f + 11.0f * static_cast<float> (focus);
}
} // namespace

juce::Rectangle<float> focusMarkFrame (KeyboardFocus focus) noexcept
{
    switch (focus)
    {
        case KeyboardFocus::drive:
            // Both balloons' rectangles, so the mark stands still while the stage changes.
            return layout::roundBalloonBounds.getUnion (layout::spikyBalloonBounds).expanded (8.0f, 10.0f);
        case KeyboardFocus::input: return dialFrame (layout::inputDialCentre);
        case KeyboardFocus::output: return dialFrame (layout::outputDialCentre);
        case KeyboardFocus::lettering: return layout::languageSwitchBounds.expanded (6.0f, 5.0f);
        case KeyboardFocus::none: break;
    }
    return {};
}

juce::Rectangle<float> focusMarkExtent (KeyboardFocus focus) noexcept
{
    const auto frame = focusMarkFrame (focus);
    return frame.isEmpty() ? frame : frame.expanded (haloWidth * 0.5f + wobble + 1.0f);
}

void drawFocusMark (juce::Graphics& g, const PageView& view)
{
    const auto frame = focusMarkFrame (view.keyboardFocus);
    if (frame.isEmpty())
        return;

    const float arm = juce::jlimit (10.0f, 28.0f, juce::jmin (frame.getWidth(), frame.getHeight()) * 0.22f);
    const float seed = seedOf (view.keyboardFocus);
    juce::Path corners;
    const juce::Point<float> points[] = { frame.getTopLeft(), frame.getTopRight(), frame.getBottomRight(),
                                          frame.getBottomLeft() };
    for (int i = 0; i < 4; ++i)
    {
        // Inward along both edges from each corner, the corner itself nudged as a hand would.
        const auto corner = points[i]
                            + juce::Point<float> (wobble * signedNoise (seed + (float) i * 3.1f),
                                                  wobble * signedNoise (seed + (float) i * 5.7f + 1.3f));
        const float sx = (i == 0 || i == 3) ? 1.0f : -1.0f;
        const float sy = (i < 2) ? 1.0f : -1.0f;
        corners.startNewSubPath (corner.x + sx * arm, corner.y);
        corners.lineTo (corner);
        corners.lineTo (corner.x, corner.y + sy * arm);
    }

    g.setColour (palette::white);
    g.strokePath (corners, pageStroke (haloWidth));
    g.setColour (palette::ink);
    g.strokePath (corners, pageStroke (inkWidth));
    g.setColour (palette::red);
    g.strokePath (corners, pageStroke (coreWidth));
}
} // namespace brasswick
