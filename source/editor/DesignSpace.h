#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// The page (860 x 620 design units) is scaled uniformly into the component and centred; the longer
// axis gets paper margins. pageTransform and toDesignSpace are exact inverses of each other.
struct PageFit
{
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

PageFit fitPage (float componentWidth, float componentHeight) noexcept;

juce::AffineTransform pageTransform (float componentWidth, float componentHeight) noexcept;

juce::Point<float> toDesignSpace (juce::Point<float> componentPoint, float componentWidth,
                                  float componentHeight) noexcept;
} // namespace brasswick
