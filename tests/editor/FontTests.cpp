#include "FontTestTexts.h"

#include <editor/assets/EmbeddedFonts.h>

#include <BrasswickAssets.h>
#include <gtest/gtest.h>

namespace
{
using brasswick::EmbeddedFonts;
namespace texts = brasswick::testtexts;

juce::StringArray allDisplayTexts()
{
    juce::StringArray all;
    for (const auto& row : texts::captionRows())
    {
        all.addArray (texts::linesOf (row.japanese));
        all.add (row.english);
    }
    for (const auto& c : texts::fullPowerCaptions())
    {
        all.add (juce::String::fromUTF8 (c.japanese));
        all.add (c.english);
    }
    all.addArray (texts::otherDisplayTexts());
    return all;
}

// Characters of the texts the typeface has no drawable glyph for.
juce::String missingGlyphs (const juce::Typeface& typeface, const juce::StringArray& lines)
{
    // Collects each undrawable character once, in order of first appearance: if A and B can't be
    // drawn, "ABA" gives "AB". Only the plain space is exempt, since its outline is rightly empty;
    // any other blank character would be reported.
    juce::String missing;
    for (const auto& line : lines)
        for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (c == ' ')
                continue;
            const auto glyph = typeface.getNominalGlyphForCodepoint (c);
            juce::Path outline;
            // Glyph 0 is the font's "not defined" glyph, often a visible box. Without this test
            // its outline would pass for a real character. Skipping the call leaves the outline
            // empty, which marks the character as missing below.
            if (glyph.has_value() && *glyph != 0)
                typeface.getOutlineForGlyph (juce::TypefaceMetricsKind::legacy, (int) *glyph, outline);
            if (outline.isEmpty() && ! missing.containsChar (c))
                missing << juce::String::charToString (c);
        }
    return missing;
}
} // namespace

TEST (EmbeddedFonts, BothTypefacesLoadFromTheCompiledInData)
{
    EmbeddedFonts fonts;
    const auto display = fonts.displayTypeface();
    const auto label = fonts.labelTypeface();
    // ASSERT rather than EXPECT, because the lines below dereference both pointers.
    ASSERT_NE (display, nullptr);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (display->getName(), "Yusei Magic");
    EXPECT_EQ (label->getName(), "Inter");

    // Created once and kept: later calls hand out the same typeface.
    EXPECT_EQ (fonts.displayTypeface(), display);
    EXPECT_EQ (fonts.displayFont (30.0f).getTypefacePtr(), display);
    EXPECT_EQ (fonts.labelFont (11.5f).getTypefacePtr(), label);
    EXPECT_FLOAT_EQ (fonts.displayFont (30.0f).getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (fonts.labelFont (11.5f).getHeight(), 11.5f);
}

TEST (EmbeddedFonts, DisplayFaceHasAGlyphForEveryCharacterThePageLetters)
{
    EmbeddedFonts fonts;
    const auto display = fonts.displayTypeface();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (missingGlyphs (*display, allDisplayTexts()), juce::String());

    // The face is cut down to the page's characters: a kanji the page never letters is absent,
    // and the check above would have reported it.
    const auto absent = juce::String::fromUTF8 ("\xe9\xbe\x8d");
    // Guards the helper itself: if it always returned an empty string, the check above would pass
    // for any font.
    EXPECT_EQ (missingGlyphs (*display, { absent }), absent);
}

TEST (EmbeddedFonts, LabelFaceHasAGlyphForEveryLabel)
{
    EmbeddedFonts fonts;
    const auto label = fonts.labelTypeface();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (missingGlyphs (*label, texts::labelTexts()), juce::String());
}

TEST (EmbeddedFonts, UnusableFontDataFallsBackToTheDefaultFonts)
{
    static const char garbage[] = "OTTO this is not a font, only a few bytes that start like one";
    // Three ways to be unusable: bytes that don't parse, no pointer at all, and a valid pointer
    // with size zero.
    const EmbeddedFonts::FontData broken[] = { { garbage, sizeof (garbage) }, { nullptr, 0 }, { garbage, 0 } };

    for (const auto& data : broken)
    {
        SCOPED_TRACE (data.size);
        EmbeddedFonts fonts (data, data);
        EXPECT_EQ (fonts.displayTypeface(), nullptr);
        EXPECT_EQ (fonts.labelTypeface(), nullptr);

        const auto display = fonts.displayFont (18.0f);
        EXPECT_EQ (display.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_TRUE (display.isBold());
        EXPECT_FLOAT_EQ (display.getHeight(), 18.0f);

        const auto label = fonts.labelFont (12.0f);
        EXPECT_FALSE (label.isBold());
        EXPECT_FALSE (label.isItalic());
        EXPECT_FLOAT_EQ (label.getHeight(), 12.0f);

        // Text still lays out with the fallback.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (display, "DRIVE 50%", 0.0f, 0.0f);
        // A count of -1 takes in the glyphs up to the end of the line.
        EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 0.0f);
    }

    // One font broken, the other fine: each falls back on its own.
    EmbeddedFonts mixed ({ garbage, sizeof (garbage) },
                         { BrasswickAssets::InterRegular_otf, (size_t) BrasswickAssets::InterRegular_otfSize });
    // The display data is the first constructor argument and the label data the second, so only
    // the display face is lost here.
    EXPECT_EQ (mixed.displayTypeface(), nullptr);
    EXPECT_NE (mixed.labelTypeface(), nullptr);
}
