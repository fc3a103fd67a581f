#include "editor/drawing/Lettering.h"

namespace brasswick
{
std::vector<juce::Path> comicGlyphPaths (const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                                         const ComicTextStyle& style)
{
    std::vector<juce::Path> paths;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const int count = glyphs.getNumGlyphs();
    if (count == 0)
        return paths;

    // The line was laid out at the origin; dx and dy bring the middle of its box to centre.
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    const float dx = centre.x - bounds.getCentreX();
    const float dy = centre.y - bounds.getCentreY();

    paths.reserve (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        juce::Path glyph;
        glyphs.getGlyph (i).createPath (glyph);
        // A space has no outline but still uses up its index: in "A B" the B is jittered as glyph
        // 2.
        if (glyph.isEmpty())
            continue;

        const auto gc = glyph.getBounds().getCentre();
        const float base = static_cast<float> (i) * 78.233f;
        const auto h = [&] (int k) { return hash01 (base + static_cast<float> (style.seed + k) * 12.9898f); };

        // 2h - 1 maps a hash of 0..1 to -1..1, so 0.75 gives half the jitter to the positive side.
        // Rotation and scaling turn about the glyph's own centre and must come before the move,
        // since gc is measured in the unmoved layout.
        const auto transform =
            juce::AffineTransform::rotation (juce::degreesToRadians ((2.0f * h (0) - 1.0f) * style.rotationJitterDegrees),
                                             gc.x, gc.y)
                .scaled (1.0f + 0.06f * (2.0f * h (2) - 1.0f), 1.0f + style.scaleJitter * (2.0f * h (1) - 1.0f), gc.x,
                         gc.y)
                .translated (dx, dy + style.liftJitter * (2.0f * h (3) - 1.0f));
        glyph.applyTransform (transform);
        paths.push_back (std::move (glyph));
    }
    return paths;
}

void paintComicGlyphs (juce::Graphics& g, const std::vector<juce::Path>& glyphs, const ComicTextStyle& style)
{
    for (const auto& glyph : glyphs)
    {
        // Widest stroke first, so the outline and fill stay visible on top. As glyphs are finished
        // one at a time, a halo can overlap the glyph before it.
        if (style.haloWidth > 0.0f)
            strokeOutline (g, glyph, style.haloWidth, style.halo);
        if (style.outlineWidth > 0.0f)
            strokeOutline (g, glyph, style.outlineWidth, style.outline);
        g.setColour (style.fill);
        g.fillPath (glyph);
    }
}

void drawLettering (juce::Graphics& g, const Lettering& lettering)
{
    for (const auto& line : lettering.lines)
        drawComicText (g, line.text, lettering.font, line.centre, line.style);
}

namespace
{
struct LaidOutLine
{
    std::vector<juce::Path> glyphs;
    const ComicTextStyle* style;
};

std::vector<LaidOutLine> layOut (const Lettering& lettering)
{
    std::vector<LaidOutLine> lines;
    for (const auto& line : lettering.lines)
        lines.push_back ({ comicGlyphPaths (line.text, lettering.font, line.centre, line.style), &line.style });
    return lines;
}

juce::Rectangle<float> extentOf (const std::vector<LaidOutLine>& lines)
{
    juce::Rectangle<float> extent;
    for (const auto& line : lines)
    {
        const float reach = 0.5f * juce::jmax (line.style->haloWidth, line.style->outlineWidth) + 1.0f;
        for (const auto& glyph : line.glyphs)
        {
            const auto r = glyph.getBounds().expanded (reach);
            extent = extent.isEmpty() ? r : extent.getUnion (r);
        }
    }
    return extent;
}
} // namespace

juce::Rectangle<float> letteringExtent (const Lettering& lettering)
{
    return extentOf (layOut (lettering));
}

Piece letteringPiece (const Lettering& lettering, const juce::AffineTransform& designToDevice)
{
    // Laid out once for the extent and the painting alike: drawLettering's glyphs.
    const auto lines = layOut (lettering);
    return paintPiece (designToDevice, pieceAreaOf (extentOf (lines), designToDevice),
                       [&lines] (juce::Graphics& g)
                       {
                           for (const auto& line : lines)
                               paintComicGlyphs (g, line.glyphs, *line.style);
                       });
}
} // namespace brasswick
