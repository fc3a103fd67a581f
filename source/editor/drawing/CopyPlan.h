#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// A see-through device-pixel copy (ARGB) sorted into tiles by what drawing them does: clear tiles
// leave the frame as it is and are skipped, opaque ones replace it and are copied from an RGB twin
// (a plain copy instead of a blend), only the rest are blended. The frame's pixels are the same as
// drawing the whole image.
struct PlannedCopy
{
    juce::Image image;                // ARGB
    juce::Image opaqueTwin;           // RGB, only when some tile is opaque
    juce::RectangleList<int> opaque;  // image pixels
    juce::RectangleList<int> blended; // image pixels

    static constexpr int tile = 16;

    bool isValid() const noexcept { return image.isValid(); }
    int getWidth() const noexcept { return image.getWidth(); }
    int getHeight() const noexcept { return image.getHeight(); }
};

// Sorts an ARGB image's tiles; an image of another format is blended whole.
PlannedCopy planCopy (const juce::Image& image);

// Draws the copy with its top left at a device pixel. g must be in device pixels (its transform a
// whole-pixel translation at most), as the caches that prepare copies draw them.
void drawPlannedCopy (juce::Graphics& g, const PlannedCopy& copy, juce::Point<int> topLeft, float opacity = 1.0f);
} // namespace brasswick
