/*
 * Paints the parts of the page that stay the same from frame to frame, in 860 x 620 design units,
 * and can render them once into an image for reuse. The layers go on back to front: paper first,
 * because it fills the whole clip, then frames, hatching, lettering and logo. Scattered marks take
 * their positions from hashes of loop counters and fixed offsets, not from a running random state,
 * so drawing order does not alter them.
 */
#include "editor/drawing/PageBackground.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/PageView.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{
namespace
{
void drawPaper (juce::Graphics& g)
{
    g.fillAll (palette::paper);

    // Row by row, each clipped to a band around its dots: JUCE sizes the edge table of every filled
    // shape to the clip's height, and 15,000 dots under a page-tall clip cost most of the page.
    g.setColour (palette::ink.withAlpha (0.05f));
    for (int y = 0; y < 620; y += 6)
    {
        // Restores the clip after each row. Clips only ever shrink, and neighbouring bands merely
        // touch (row 0 spans -2 to 4, row 6 spans 4 to 10), so without this every row after the
        // first would be clipped away.
        juce::Graphics::ScopedSaveState row (g);
        g.reduceClipRegion ({ -2, y - 2, 864, 6 });
        for (int x = 0; x < 860; x += 6)
            g.fillEllipse ((float) x, (float) y, 2.0f, 2.0f);
    }

    g.setColour (palette::ink.withAlpha (0.03f));
    for (int i = 0; i < 80; ++i)
    {
        // Each scratch hashes its index with a different offset for x, y, length and angle, which
        // keeps the four unrelated. Hashes from 0 to 1 give lengths of 4 to 10 units and angles
        // from -pi to pi.
        const float t = (float) i * 78.233f;
        const float x = 860.0f * hash01 (t + 389.694f);
        const float y = 620.0f * hash01 (t + 402.6838f);
        const float length = 4.0f + 6.0f * hash01 (t + 415.6736f);
        const float a = juce::MathConstants<float>::pi * (2.0f * hash01 (t + 428.66342f) - 1.0f);
        g.drawLine (x, y, x + std::cos (a) * length, y + std::sin (a) * length, 1.0f);
    }
}

void drawPanelFrames (juce::Graphics& g)
{
    for (auto panel : { layout::titlePanel, layout::mascotPanel, layout::inputPanel, layout::outputPanel })
    {
        juce::Path frame;
        frame.addRectangle (panel);
        // The last roughening argument comes from the panel's corner, so it differs per panel: 1.4
        // for the title panel, 3.92 for the mascot panel.
        strokeOutline (g, roughenPath (frame, 2.0f, panel.getX() * 0.07f + panel.getY() * 0.03f), 3.5f, palette::ink);
    }
}

void drawTitleHatching (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::titlePanel.toNearestInt());
    g.setColour (palette::ink.withAlpha (0.15f));
    // Nine lines, at y = 20, 28 and so on to 84, just inside the panel's bottom edge at 86. For
    // hashes from 0 to 1 they start between x = 14 and 104 and run 100 to 300 units.
    for (int y = 20; y < 86; y += 8)
    {
        const float fy = (float) y;
        const float x0 = 14.0f + 90.0f * hash01 (fy * 78.233f + 532.58185f);
        const float x1 = x0 + 100.0f + 200.0f * hash01 (fy * 78.233f + 519.59204f);
        g.drawLine (x0, fy, x1, fy, 1.0f);
    }
}

// Runs after the hatching so that the title's wide white halo covers the lines behind the letters.
void drawTitles (juce::Graphics& g, const PageTexts& texts, bool english, const EmbeddedFonts* fonts)
{
    const auto titleFont = english ? displayFontFrom (fonts, 48.0f).withHorizontalScale (1.12f)
                                   : displayFontFrom (fonts, 50.0f).withHorizontalScale (1.2f);
    ComicTextStyle title;
    title.rotationJitterDegrees = 2.2f;
    title.scaleJitter = 0.06f;
    title.liftJitter = 1.6f;
    title.seed = 100;
    title.fill = palette::ink;
    title.outline = palette::ink;
    title.outlineWidth = 1.3f;
    title.halo = palette::white;
    title.haloWidth = 8.5f;
    drawComicText (g, texts.title, titleFont, { 420.0f, 50.0f }, title);

    g.setColour (palette::ink);
    g.setFont (labelFontFrom (fonts, 10.5f));
    // The box ends at x = 784, which keeps the right-aligned subtitle clear of the logo at 800;
    // text too long for it is cut with an ellipsis.
    g.drawText (texts.subtitle, juce::Rectangle<float> (28.0f, 20.0f, 756.0f, 60.0f), juce::Justification::bottomRight,
                true);
}

// JUCE draws images at the opacity of the current colour, here the ink that drawTitles set last.
// Moved to right after drawPaper, the logo would come out at the scratches' 3 %.
void drawLogo (juce::Graphics& g, const juce::Image& logo)
{
    if (! logo.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Fitted into a 38-unit square with its proportions kept, so a picture that is not square
    // leaves a margin on two sides.
    g.drawImageWithin (logo, 800, 22, 38, 38, juce::RectanglePlacement::centred, false);
}

void drawPanelLabels (juce::Graphics& g, const PageTexts& texts, const EmbeddedFonts* fonts)
{
    const auto font = displayFontFrom (fonts, 27.0f).withHorizontalScale (1.08f);
    ComicTextStyle style;
    style.rotationJitterDegrees = 2.0f;
    style.scaleJitter = 0.06f;
    style.liftJitter = 1.0f;
    style.fill = palette::ink;
    style.outline = palette::ink;
    style.outlineWidth = 0.7f;
    style.halo = juce::Colours::transparentBlack;
    style.haloWidth = 0.0f;

    // Both labels share one style and differ only in the seed, so their letters need not be
    // jittered alike.
    style.seed = 201;
    drawComicText (g, texts.inputLabel, font, layout::inputPanel.getPosition() + juce::Point<float> (42.0f, 24.0f),
                   style);
    style.seed = 202;
    drawComicText (g, texts.outputLabel, font, layout::outputPanel.getPosition() + juce::Point<float> (42.0f, 24.0f),
                   style);

    // Skipped on the English page, where pageTexts leaves both tags empty.
    if (texts.smallInputLabel.isNotEmpty() || texts.smallOutputLabel.isNotEmpty())
    {
        g.setColour (palette::ink);
        g.setFont (labelFontFrom (fonts, 11.0f));
        g.drawText (texts.smallInputLabel, layout::inputPanel.getX() + 70.0f, layout::inputPanel.getY() + 14.0f, 40.0f,
                    20.0f, juce::Justification::left, true);
        g.drawText (texts.smallOutputLabel, layout::outputPanel.getX() + 70.0f, layout::outputPanel.getY() + 14.0f,
                    40.0f, 20.0f, juce::Justification::left, true);
    }
}
} // namespace

PageTexts pageTexts (bool english)
{
    // The values fill PageTexts by position, so they must follow the order of its fields.
    if (english)
        return { "BRASSWICK", "- SHONEN DRIVE UNIT -", "IN", "OUT", {}, {} };

    // The bytes go through fromUTF8 because juce::String expects plain ASCII from an ordinary char
    // literal.
    return { juce::String::fromUTF8 (
                 "\xe3\x83\x96\xe3\x83\xa9\xe3\x82\xb9\xe3\x82\xa6\xe3\x82\xa3\xe3\x83\x83\xe3\x82\xaf"),
             "BRASSWICK   - shonen drive unit -",
             juce::String::fromUTF8 ("\xe5\x85\xa5\xe5\x8a\x9b"),
             juce::String::fromUTF8 ("\xe5\x87\xba\xe5\x8a\x9b"),
             "IN",
             "OUT" };
}

void drawPageBackground (juce::Graphics& g, bool english, const juce::Image& logoPicture, const EmbeddedFonts* fonts)
{
    const auto texts = pageTexts (english);
    drawPaper (g);
    drawPanelFrames (g);
    drawTitleHatching (g);
    drawTitles (g, texts, english, fonts);
    drawLogo (g, logoPicture);
    drawPanelLabels (g, texts, fonts);
}

float pageCacheScaleFor (float displayScale) noexcept
{
    // Checked first because a NaN fails both comparisons in jlimit and would come out unchanged.
    // Finite scales are clamped: 0.5 gives 1, 1.25 stays and 3 gives 2.
    if (! std::isfinite (displayScale))
        return 1.0f;
    return juce::jlimit (1.0f, 2.0f, displayScale);
}

juce::Image buildPageCache (bool english, const juce::Image& logoPicture, const EmbeddedFonts* fonts,
                            float pixelsPerUnit)
{
    // Accepts a wider range than pageCacheScaleFor returns; the lower limit still leaves an 86 x
    // 62 image. At 1.25 the image is 1075 x 775 pixels.
    const float scale = juce::jlimit (0.1f, 4.0f, pixelsPerUnit);
    // Opaque (the paper covers every pixel), so a frame copies it instead of blending it.
    juce::Image cache (juce::Image::RGB, juce::roundToInt (layout::pageWidth * scale),
                       juce::roundToInt (layout::pageHeight * scale), true, juce::SoftwareImageType());
    juce::Graphics g (cache);
    // The scale lives in the transform alone, so the drawing code keeps using design units at any
    // resolution and lettering is rasterised at the final size instead of being enlarged.
    if (! juce::exactlyEqual (scale, 1.0f))
        g.addTransform (juce::AffineTransform::scale (scale));
    drawPageBackground (g, english, logoPicture, fonts);
    return cache;
}
} // namespace brasswick
