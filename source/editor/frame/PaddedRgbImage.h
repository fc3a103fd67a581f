#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// A 24-bit image whose pixels take four bytes, as the window image of JUCE's software renderer does
// on Windows (RGB with a 32-bit pixel stride). The renderer copies an opaque image into a window image
// of the same layout row by row with memcpy; from JUCE's packed 3-byte RGB it converts pixel by
// pixel. The pixels drawn are the same either way.
juce::Image makePaddedRgbImage (int width, int height, bool clearImage);

// An opaque copy of any image in the padded layout: cleared to black, then the image drawn over it
// (what Image::convertedToFormat (RGB) does, in four-byte pixels).
juce::Image paddedRgbCopyOf (const juce::Image& image);

bool isPaddedRgb (const juce::Image& image);
} // namespace brasswick
