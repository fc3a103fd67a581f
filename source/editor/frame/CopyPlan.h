#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brasswick
{
// A see-through device-pixel copy (ARGB) sorted into tiles by what drawing them does: clear tiles
// leave the frame as it is and are skipped, opaque ones replace it and are copied from an RGB twin
// (a plain copy instead of a blend), only the rest are blended. The frame's pixels are the same as
// drawing the whole image.
struct PlannedCopy
{
    juce::Image image;                // ARGB
    juce::Image opaqueTwin;           // RGB in 4-byte pixels, only when some tile is opaque
    juce::RectangleList<int> opaque;  // image pixels
    juce::RectangleList<int> blended; // image pixels

    // The runs of opaque and blended tiles cut out of the image and its twin, drawn one by one: each
    // draw then clips only to its own rectangle, where a clip to the whole tile list costs as much as
    // the blend itself.
    struct Piece
    {
        juce::Image seeThrough, twin; // twin: RGB, opaque runs only
        juce::Point<int> at;
    };
    std::vector<Piece> pieces;

    // For drawing at an opacity: each row of tiles from just before its first drawn tile to after its
    // last. JUCE blends a run's first pixel at an opacity one level apart from the rest of the run, so
    // a run may only begin where the whole image's row has a clear pixel.
    std::vector<Piece> rowBands;

    static constexpr int tile = 16;

    bool isValid() const noexcept { return image.isValid(); }
    int getWidth() const noexcept { return image.getWidth(); }
    int getHeight() const noexcept { return image.getHeight(); }
};

// Sorts an ARGB image's tiles; an image of another format is blended whole.
PlannedCopy planCopy (const juce::Image& image);

// Up to count rectangles (image pixels) made of whole opaque tiles, each the largest left after the
// ones before it and none smaller than minTiles tiles: where a layer under the copy need not be drawn.
std::vector<juce::Rectangle<int>> largestOpaqueRectangles (const PlannedCopy& copy, int count, int minTiles);

// Draws the copy with its top left at a device pixel. g must be in device pixels (its transform a
// whole-pixel translation at most), as the caches that prepare copies draw them.
void drawPlannedCopy (juce::Graphics& g, const PlannedCopy& copy, juce::Point<int> topLeft, float opacity = 1.0f);

// The same from a context in design space whose transform is designToDevice: the copy lands on whole
// device pixels, copied rather than resampled.
void drawPlannedCopyOnDevice (juce::Graphics& g, const juce::AffineTransform& designToDevice, const PlannedCopy& copy,
                              juce::Point<int> topLeft);

// Leaves device rectangles (what a copy will paint over entirely) out of the clip of a context whose
// transform is toDevice, shrunk to whole units inside: no pixel outside them is left out.
void excludeDevicePixels (juce::Graphics& g, const juce::AffineTransform& toDevice,
                          const std::vector<juce::Rectangle<int>>& rects);
} // namespace brasswick
