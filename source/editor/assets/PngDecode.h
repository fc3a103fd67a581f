#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

namespace brasswick
{
// A PNG decoded to straight RGBA bytes, row after row.
struct DecodedPng
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool isValid() const { return width > 0 && height > 0; }
};

// Decodes PNG data with libpng's simplified reader, not juce::PNGImageFormat: with the system
// libpng, JUCE's error callback returns instead of jumping out, so damaged data crashes JUCE's
// decoder. An invalid result for damaged data, anything that is not a PNG, or a header claiming
// more than 16384 pixels a side or 16 Mpixels.
DecodedPng decodePng (const void* pngData, size_t pngSize);

// A region of a decoded PNG (inside its bounds) as a premultiplied ARGB image.
juce::Image pngRegionToImage (const DecodedPng& png, juce::Rectangle<int> region);
} // namespace brasswick
