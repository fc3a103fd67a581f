#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace brasswick
{

// The two typefaces the page is lettered in, created from the font data compiled into the plug-in
// the first time each is asked for, and kept for the owner's lifetime (the editor holds one of these).
// When a typeface cannot be created the fonts fall back to the system's defaults, so text still draws.
// Message thread only.
class EmbeddedFonts
{
public:
    struct FontData
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    EmbeddedFonts(); // the compiled-in Yusei Magic and Inter
    EmbeddedFonts (FontData displayData, FontData labelData);

    // Hand-lettered face of all comic lettering; default sans-serif bold when unavailable.
    juce::Font displayFont (float height) const;
    // Plain face of small labels and values; default font, plain, when unavailable.
    juce::Font labelFont (float height) const;

    // The typefaces themselves (null when the data did not load); created on first call.
    juce::Typeface::Ptr displayTypeface() const;
    juce::Typeface::Ptr labelTypeface() const;

private:
    struct Slot
    {
        FontData source;
        mutable juce::Typeface::Ptr typeface;
        mutable bool attempted = false;
        juce::Typeface::Ptr get() const;
    };

    Slot display, label;
};

} // namespace brasswick
