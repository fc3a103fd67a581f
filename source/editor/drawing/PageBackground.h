#pragma once

#include "editor/assets/EmbeddedFonts.h"

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// The fixed lettering of the page in one language. The small tags exist only on the Japanese page
// (empty on the English one).
struct PageTexts
{
    juce::String title;
    juce::String subtitle;
    juce::String inputLabel;
    juce::String outputLabel;
    juce::String smallInputLabel;
    juce::String smallOutputLabel;
};

PageTexts pageTexts (bool english);

// Everything that does not move, in design space: paper, halftone, scratches, panel frames, title
// hatching, title, subtitle, logo, panel labels. Depends only on its arguments. fonts may be null
// (the system's fonts then letter the page).
void drawPageBackground (juce::Graphics& g, bool english, const juce::Image& logoPicture, const EmbeddedFonts* fonts);

// The page background drawn into a new image at pixelsPerUnit pixels per design unit (1: 860 x 620
// pixels, the design itself; 2: 1720 x 1240 for high-density displays).
juce::Image buildPageCache (bool english, const juce::Image& logoPicture, const EmbeddedFonts* fonts,
                            float pixelsPerUnit = 1.0f);

// The scale the page cache is built at for a display of the given pixel scale: 1 to 2.
float pageCacheScaleFor (float displayScale) noexcept;
} // namespace brasswick
