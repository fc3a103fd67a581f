#include "EmbeddedFonts.h"

#include <BrasswickAssets.h>

namespace brasswick
{

juce::Typeface::Ptr EmbeddedFonts::Slot::get() const
{
    // One attempt only: a font that failed to load is not retried on every paint.
    if (! attempted)
    {
        attempted = true;
        if (source.data != nullptr && source.size > 0)
            typeface = juce::Typeface::createSystemTypefaceFor (source.data, source.size);
    }
    return typeface;
}

EmbeddedFonts::EmbeddedFonts()
    : EmbeddedFonts ({ BrasswickAssets::YuseiMagicRegular_ttf, (size_t) BrasswickAssets::YuseiMagicRegular_ttfSize },
                     { BrasswickAssets::InterRegular_otf, (size_t) BrasswickAssets::InterRegular_otfSize })
{
}

EmbeddedFonts::EmbeddedFonts (FontData displayData, FontData labelData)
{
    display.source = displayData;
    label.source = labelData;
}

juce::Typeface::Ptr EmbeddedFonts::displayTypeface() const { return display.get(); }
juce::Typeface::Ptr EmbeddedFonts::labelTypeface() const { return label.get(); }

juce::Font EmbeddedFonts::displayFont (float height) const
{
    if (auto typeface = display.get())
        return juce::Font (juce::FontOptions (typeface).withHeight (height));

    return juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold));
}

juce::Font EmbeddedFonts::labelFont (float height) const
{
    if (auto typeface = label.get())
        return juce::Font (juce::FontOptions (typeface).withHeight (height));

    return juce::Font (juce::FontOptions (height));
}

} // namespace brasswick
