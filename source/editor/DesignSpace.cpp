/*
 * Fits the fixed-size page into a component of any size: fitPage computes scale and margins, and
 * the other two apply them, one forwards for painting, one backwards for mouse points.
 */
#include "editor/DesignSpace.h"

#include "editor/drawing/PageLayout.h"

namespace brasswick
{
PageFit fitPage (float componentWidth, float componentHeight) noexcept
{
    // A zero-sized component still yields a finite transform.
    const float w = componentWidth < 1.0f ? 1.0f : componentWidth;
    const float h = componentHeight < 1.0f ? 1.0f : componentHeight;
    // The tighter axis sets the scale: 1720 x 620 gives min (2, 1) = 1 and an offsetX of (1720 -
    // 860) / 2 = 430.
    const float s = juce::jmax (juce::jmin (w / layout::pageWidth, h / layout::pageHeight), 0.000001f);
    return { s, (w - layout::pageWidth * s) * 0.5f, (h - layout::pageHeight * s) * 0.5f };
}

juce::AffineTransform pageTransform (float componentWidth, float componentHeight) noexcept
{
    const auto fit = fitPage (componentWidth, componentHeight);
    return { fit.scale, 0.0f, fit.offsetX, 0.0f, fit.scale, fit.offsetY };
}

juce::Point<float> toDesignSpace (juce::Point<float> p, float componentWidth, float componentHeight) noexcept
{
    const auto fit = fitPage (componentWidth, componentHeight);
    return { (p.x - fit.offsetX) / fit.scale, (p.y - fit.offsetY) / fit.scale };
}
} // namespace brasswick
