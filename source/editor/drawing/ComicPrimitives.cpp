/*
 * Builds the wobbly outlines and jagged balloons of the page and paints outlines and lettering.
 * roughenPath and burstPath return paths without drawing; their irregularity is computed from the
 * caller's phase or seed, so equal arguments give equal shapes. strokeOutline and drawComicText
 * paint, and strokeOutline leaves its colour set on the graphics context.
 */
#include "editor/drawing/ComicPrimitives.h"

#include "editor/drawing/Lettering.h"

#include <cmath>
#include <vector>

namespace brasswick
{

float hash01 (float v) noexcept
{
    // Subtracting the floor keeps the fraction from going negative with the sine: -2.3 gives 0.7.
    const float s = std::sin (v) * 43758.547f;
    return s - std::floor (s);
}

float signedNoise (float v) noexcept
{
    return 2.0f * hash01 (v) - 1.0f;
}

juce::PathStrokeType pageStroke (float width) noexcept
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

namespace
{
// Treats the points as a closed ring: neighbours wrap round, so the first and last points get a
// normal across the seam.
void appendRoughened (juce::Path& out, const std::vector<juce::Point<float>>& points, float amplitude, float phase)
{
    const auto n = points.size();
    for (size_t j = 0; j < n; ++j)
    {
        const auto prev = points[j == 0 ? n - 1 : j - 1];
        const auto next = points[(j + 1) % n];
        const auto t = next - prev;
        const float length = std::hypot (t.x, t.y);
        // Coinciding neighbours have no direction, so a zero normal leaves the point in place
        // instead of dividing by zero.
        const juce::Point<float> normal = length > 0.00001f ? juce::Point<float> (-t.y / length, t.x / length)
                                                            : juce::Point<float>();
        const float fj = static_cast<float> (j);
        // The weights 0.6 and 0.4 add up to 1, so amplitude bounds how far a point moves.
        const float offset = amplitude * (0.6f * std::sin (fj * 0.5f * 2.7f + phase)
                                          + 0.4f * std::sin (fj * 0.5f * 7.3f + phase * 1.7f));
        const auto p = points[j] + normal * offset;
        if (j == 0)
            out.startNewSubPath (p);
        else
            out.lineTo (p);
    }
    out.closeSubPath();
}
} // namespace

juce::Path roughenPath (const juce::Path& source, float amplitude, float phase)
{
    // A coarse tolerance keeps the outlines to a few dozen points: they are rebuilt every frame.
    constexpr float tolerance = 9.0f;
    juce::Path result;
    std::vector<juce::Point<float>> points;
    juce::PathFlatteningIterator it (source, juce::AffineTransform(), tolerance);

    const auto flush = [&]
    {
        if (points.size() >= 3)
            appendRoughened (result, points, amplitude, phase);
        // Cleared even when too short, so leftover points do not join the next sub-path.
        points.clear();
    };

    while (it.next())
    {
        // A closed sub-path that already ends on its start point (an ellipse, a rounded rectangle)
        // never reports its last segment, so a new sub-path and the end of the path also finish one.
        if (it.subPathIndex == 0)
            flush();
        points.emplace_back (it.x2, it.y2);
        if (it.isLastInSubpath())
            flush();
    }
    flush();
    return result;
}

void strokeOutline (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour)
{
    g.setColour (colour);
    g.strokePath (path, pageStroke (width));
}

void drawComicText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                    juce::Point<float> centre, const ComicTextStyle& style)
{
    paintComicGlyphs (g, comicGlyphPaths (text, font, centre, style), style);
}

juce::Path burstPath (juce::Point<float> centre, float radius, int spikes, float seed)
{
    juce::Path path;
    // Without spikes the angle step below would divide by zero.
    if (spikes < 1)
        return path;

    const int vertices = 2 * spikes;
    const float n = static_cast<float> (spikes);
    for (int i = 0; i < vertices; ++i)
    {
        const float fi = static_cast<float> (i);
        // With 14 spikes the 28 vertices stand about 12.9 degrees apart; the jitter stays within
        // 0.03 radians, under 2 degrees, so neighbours keep their order.
        const float angle = fi * juce::MathConstants<float>::pi / n - juce::MathConstants<float>::halfPi
                            + 0.03f * signedNoise (fi * 78.233f + (seed + 2.0f) * 12.9898f);
        // Valleys sit at 0.76 of the radius and spikes between 0.9 and 1.1, so the burst can reach
        // a tenth beyond radius sideways.
        const float k = (i % 2 == 1) ? 0.76f : 1.0f + 0.1f * signedNoise (fi * 78.233f + seed * 12.9898f);
        const juce::Point<float> p (centre.x + std::cos (angle) * radius * k,
                                    centre.y + std::sin (angle) * radius * 0.8f * k);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    path.closeSubPath();
    return path;
}

float widestLineWidth (const juce::StringArray& lines, const juce::Font& font)
{
    float widest = 0.0f;
    for (const auto& line : lines)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, line, 0.0f, 0.0f);
        // An empty line yields no glyphs and leaves the widest so far unchanged.
        if (glyphs.getNumGlyphs() > 0)
            widest = std::fmax (widest, glyphs.getBoundingBox (0, -1, true).getWidth());
    }
    return widest;
}

} // namespace brasswick
