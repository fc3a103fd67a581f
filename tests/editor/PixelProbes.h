#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace brasswick::testing
{
// Largest difference of the three colour channels.
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

// The pixel at a design point of an image drawn at pixelsPerUnit.
inline juce::Colour pixelAt (const juce::Image& image, juce::Point<float> design, float pixelsPerUnit = 1.0f)
{
    return image.getPixelAt ((int) std::floor (design.x * pixelsPerUnit), (int) std::floor (design.y * pixelsPerUnit));
}

inline ::testing::AssertionResult pixelNear (const juce::Image& image, juce::Point<float> design, juce::Colour expected,
                                             int tolerance, float pixelsPerUnit = 1.0f)
{
    const auto actual = pixelAt (image, design, pixelsPerUnit);
    if (channelDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel at " << design.toString() << " is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true) << " within " << tolerance;
}

// How many pixels of a design rectangle lie within tolerance of a colour.
inline int countNear (const juce::Image& image, juce::Rectangle<float> design, juce::Colour colour, int tolerance,
                      float pixelsPerUnit = 1.0f)
{
    const auto area = (design * pixelsPerUnit).getSmallestIntegerContainer().getIntersection (image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += channelDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}
} // namespace brasswick::testing
