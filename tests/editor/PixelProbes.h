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

// Pixels that differ between two images of one size by more than tolerance in any channel, alpha
// included; -1 when the sizes differ.
inline int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
            const int alpha = std::abs ((int) pa.getAlpha() - (int) pb.getAlpha());
            count += juce::jmax (channelDistance (pa, pb), alpha) > tolerance ? 1 : 0;
        }
    return count;
}

// How far two images of one size lie apart: the mean channelDistance over a's pixels, and how
// many of them differ by more than farAbove.
struct ImageDistance
{
    double mean = 0.0;
    int far = 0;
    double farShare = 0.0;
};

inline ImageDistance imageDistance (const juce::Image& a, const juce::Image& b, int farAbove)
{
    double sum = 0.0;
    int far = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const int d = channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y));
            sum += d;
            far += d > farAbove ? 1 : 0;
        }
    const double pixels = (double) a.getWidth() * a.getHeight();
    return { sum / pixels, far, far / pixels };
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
