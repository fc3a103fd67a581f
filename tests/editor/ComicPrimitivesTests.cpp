/*
 * Checks the hand-drawn look's primitives: the hash that supplies their randomness, path
 * roughening, spiky bursts, jittered lettering and text measuring. Path results are unpacked into
 * plain vertex lists and compared with bounds worked out from the arguments, while drawn results
 * are rendered to images and judged by pixel counts and filled bounds. Repeatability runs through
 * the tests: the same phase or seed must give an identical path or image, and another one a
 * different result.
 */
#include "LayerTestSupport.h"

#include <editor/drawing/ComicPrimitives.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

struct SubPath
{
    // In drawing order. The closing segment adds no vertex, so a closed triangle holds three
    // points.
    std::vector<juce::Point<float>> points;
    bool closed = false;
};

// The sub-paths of a path made of straight segments only (what roughenPath and burstPath emit).
std::vector<SubPath> subPathsOf (const juce::Path& path)
{
    std::vector<SubPath> result;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: result.push_back ({ { { it.x1, it.y1 } }, false }); break;
            // back() relies on a start element having come first, which juce::Path ensures by
            // beginning each path with one.
            case juce::Path::Iterator::lineTo: result.back().points.emplace_back (it.x1, it.y1); break;
            case juce::Path::Iterator::closePath: result.back().closed = true; break;
            // A curve is reported but not stored, so the walk goes on and the caller's vertex
            // counts come out short as well.
            case juce::Path::Iterator::quadraticTo:
            case juce::Path::Iterator::cubicTo: ADD_FAILURE() << "curve in a path that should be a polygon"; break;
        }
    }
    return result;
}

// The end points of the coarse flattening roughenPath starts from.
std::vector<std::vector<juce::Point<float>>> flattened (const juce::Path& source)
{
    // Starts with one empty list so that back() is valid on the first segment; an empty source
    // therefore yields one empty list, not none.
    std::vector<std::vector<juce::Point<float>>> result (1);
    juce::PathFlatteningIterator it (source, juce::AffineTransform(), 9.0f);
    while (it.next())
    {
        // subPathIndex counts segments within the current sub-path, so 0 marks the first one. The
        // emptiness check lets the first sub-path use the list already there.
        if (it.subPathIndex == 0 && ! result.back().empty())
            result.emplace_back();
        // Only segment ends are kept, because the next segment starts where this one stops. A
        // closed outline gets its start point back as its last end; an open one loses it.
        result.back().emplace_back (it.x2, it.y2);
    }
    return result;
}

// Letters onto a fixed 400 x 200 white canvas, so images from separate calls can be compared pixel
// by pixel. The default centre is the middle of that canvas.
juce::Image letter (const juce::String& text, ComicTextStyle style, juce::Point<float> centre = { 200.0f, 100.0f })
{
    juce::Image image (juce::Image::ARGB, 400, 200, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (palette::white);
    drawComicText (g, text, embeddedFonts().displayFont (48.0f), centre, style);
    return image;
}

// All three jitters are non-zero, so a change of seed has something to act on. Outline and halo
// are left at their defaults.
ComicTextStyle plainInk (int seed = 1)
{
    ComicTextStyle style;
    style.rotationJitterDegrees = 8.0f;
    style.scaleJitter = 0.1f;
    style.liftJitter = 2.0f;
    style.seed = seed;
    style.fill = palette::ink;
    return style;
}
} // namespace

TEST (ComicPrimitives, Hash01IsRepeatableInRangeAndUnrelatedForNeighbours)
{
    double sum = 0.0;
    int bigSteps = 0;
    constexpr int count = 2000;
    float previous = hash01 (0.0f * 78.233f + 12.9898f);
    for (int i = 0; i < count; ++i)
    {
        const float v = static_cast<float> (i) * 78.233f + 3.0f * 12.9898f;
        const float h = hash01 (v);
        ASSERT_GE (h, 0.0f) << v;
        ASSERT_LT (h, 1.0f) << v;
        ASSERT_EQ (h, hash01 (v)) << v;
        // Signed noise is the same hash stretched from 0..1 to -1..1, so 0.25 becomes -0.5.
        EXPECT_FLOAT_EQ (signedNoise (v), 2.0f * h - 1.0f);
        sum += h;
        // Neighbouring indices should jump about, not drift.
        if (std::abs (h - previous) > 0.1f)
            ++bigSteps;
        previous = h;
    }
    // The mean of 2000 independent uniform values strays by about 0.0065, so 0.05 leaves ample
    // room yet still catches a lopsided hash.
    EXPECT_NEAR (sum / count, 0.5, 0.05);
    // Two independent uniform values differ by more than 0.1 with probability 0.81, about 1620 of
    // 2000 steps. The limit is 1400; a slowly drifting hash would fall far below it.
    EXPECT_GT (bigSteps, count * 7 / 10);

    // fract(sin(v) * 43758.547) in single precision, for a few values worked out by hand.
    for (float v : { 1.0f, 12.9898f, 78.233f + 12.9898f })
    {
        SCOPED_TRACE (v);
        const float s = std::sin (v) * 43758.547f;
        // Exact equality is meant: the large factor magnifies any rounding difference in the sine.
        // Using floor, not truncation, keeps negative products in range, as -2.25 gives 0.75.
        EXPECT_EQ (hash01 (v), s - std::floor (s));
    }
}

TEST (ComicPrimitives, RoughenPathWobblesAnEllipseWithinItsAmplitude)
{
    juce::Path ellipse;
    ellipse.addEllipse (150.0f, 140.0f, 190.0f, 199.5f);
    const auto reference = flattened (ellipse);
    ASSERT_EQ (reference.size(), 1u);
    ASSERT_GE (reference[0].size(), 8u);

    for (float amplitude : { 0.0f, 1.2f, 3.0f })
    {
        SCOPED_TRACE (amplitude);
        const auto rough = subPathsOf (roughenPath (ellipse, amplitude, 3.0f));
        ASSERT_EQ (rough.size(), 1u) << "an ellipse is one closed outline";
        EXPECT_TRUE (rough[0].closed);
        // Must hold before the loop below, which pairs vertices by index.
        ASSERT_EQ (rough[0].points.size(), reference[0].size());

        float largest = 0.0f;
        for (size_t j = 0; j < reference[0].size(); ++j)
            largest = std::fmax (largest, rough[0].points[j].getDistanceFrom (reference[0][j]));
        if (amplitude > 0.0f)
        {
            // Guards against a wobble too faint to matter: at amplitude 3 some vertex must move by
            // more than 0.9.
            EXPECT_GT (largest, 0.3f * amplitude) << "the outline should wobble";
        }
        else
        {
            EXPECT_LE (largest, 0.0f) << "no wobble gives the flattened polygon itself";
        }
        // The limit is on the whole displacement, not on each axis. Moving x and y by the full
        // amplitude together would give 1.41 times it and fail.
        EXPECT_LE (largest, amplitude + 1.0e-4f);
    }

    // The phase alone changes the wobble; the same phase repeats it.
    EXPECT_TRUE (roughenPath (ellipse, 2.0f, 3.0f) == roughenPath (ellipse, 2.0f, 3.0f));
    EXPECT_FALSE (roughenPath (ellipse, 2.0f, 3.0f) == roughenPath (ellipse, 2.0f, 4.0f));
}

TEST (ComicPrimitives, RoughenPathKeepsEverySubPathAndDropsDegenerateOnes)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Path&)> build;
        // Number of outlines expected to survive roughening, not the number put in.
        size_t subPaths;
    };
    const Case cases[] = {
        { "single line",
          [] (juce::Path& p)
          {
              p.startNewSubPath (10, 10);
              p.lineTo (100, 40);
          },
          0 },
        { "open polyline comes out closed",
          [] (juce::Path& p)
          {
              // Four vertices make three segments, so flattening leaves three end points, just
              // enough for a polygon.
              p.startNewSubPath (10, 10);
              p.lineTo (100, 10);
              p.lineTo (100, 80);
              p.lineTo (20, 90);
          },
          1 },
        { "rectangle", [] (juce::Path& p) { p.addRectangle (10, 10, 100, 50); }, 1 },
        { "rounded rectangle", [] (juce::Path& p) { p.addRoundedRectangle (10.0f, 10.0f, 92.0f, 22.0f, 3.0f); }, 1 },
        { "two ellipses",
          [] (juce::Path& p)
          {
              p.addEllipse (0, 0, 80, 80);
              p.addEllipse (200, 0, 80, 80);
          },
          2 },
        { "ellipse then a line",
          [] (juce::Path& p)
          {
              // The degenerate line must vanish without taking the ellipse before it along.
              p.addEllipse (0, 0, 80, 80);
              p.startNewSubPath (200, 0);
              p.lineTo (260, 0);
          },
          1 },
        { "empty", [] (juce::Path&) {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Path source;
        c.build (source);
        const auto rough = subPathsOf (roughenPath (source, 1.0f, 0.5f));
        ASSERT_EQ (rough.size(), c.subPaths);
        for (const auto& sub : rough)
        {
            EXPECT_TRUE (sub.closed);
            EXPECT_GE (sub.points.size(), 3u);
        }
    }

    // Two ellipses stay two separate outlines, each near its own source.
    juce::Path two;
    two.addEllipse (0, 0, 80, 80);
    two.addEllipse (200, 0, 80, 80);
    const auto rough = subPathsOf (roughenPath (two, 1.0f, 0.5f));
    ASSERT_EQ (rough.size(), 2u);
    // The first ellipse ends at x = 80 and the second starts at 200. An amplitude of 1 allows 81
    // and 199, and the limits leave one more unit.
    for (const auto& p : rough[0].points)
        EXPECT_LT (p.x, 82.0f);
    for (const auto& p : rough[1].points)
        EXPECT_GT (p.x, 198.0f);
}

TEST (ComicPrimitives, RoughenedEllipseFillsOnThePage)
{
    // What the figure's head and the dial faces rely on: the roughened outline encloses the shape.
    juce::Path ellipse;
    ellipse.addEllipse (100.0f, 100.0f, 200.0f, 200.0f);
    const auto image = renderDesign (
        [&] (juce::Graphics& g)
        {
            g.setColour (palette::ink);
            g.fillPath (roughenPath (ellipse, 1.0f, 2.0f));
        });
    EXPECT_TRUE (isDark (image.getPixelAt (200, 200)));
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 50), palette::paper));
    const auto bounds = filledBounds (image, palette::paper);
    // The ellipse spans 100 to 300; three pixels cover the wobble of 1 and the soft edge.
    EXPECT_NEAR (bounds.getX(), 100, 3);
    EXPECT_NEAR (bounds.getRight(), 300, 3);
}

TEST (ComicPrimitives, DrawComicTextDrawsNothingForEmptyOrBlankText)
{
    const auto blank = letter ({}, plainInk());
    for (const auto& text : { juce::String(), juce::String ("   ") })
    {
        SCOPED_TRACE (text.length());
        // Outline and halo are switched on so that a stroke drawn around nothing would show up
        // too.
        auto style = plainInk();
        style.outline = palette::red;
        style.outlineWidth = 2.0f;
        style.halo = palette::yellow;
        style.haloWidth = 5.0f;
        EXPECT_EQ (countChanged (letter (text, style), { 0, 0, 400, 200 }, palette::white), 0);
    }
    EXPECT_EQ (countChanged (blank, { 0, 0, 400, 200 }, palette::white), 0);
}

TEST (ComicPrimitives, DrawComicTextIsRepeatableCentredAndSeeded)
{
    const auto first = letter ("BRASS", plainInk (907));
    EXPECT_TRUE (identical (first, letter ("BRASS", plainInk (907))));
    EXPECT_FALSE (identical (first, letter ("BRASS", plainInk (920))));

    // Without jitter the text's box is centred on the point both ways.
    ComicTextStyle still;
    still.fill = palette::ink;
    // Off the canvas centre on purpose: text that ignored the given point would miss by 20 units
    // across, well beyond the tolerance of 3.
    const auto centred = letter ("BRASS", still, { 180.0f, 110.0f });
    const auto box = filledBounds (centred, palette::white);
    ASSERT_FALSE (box.isEmpty());
    EXPECT_NEAR (box.toFloat().getCentreX(), 180.0f, 3.0f);
    EXPECT_NEAR (box.toFloat().getCentreY(), 110.0f, 3.0f);

    // Halo, outline, fill: the halo shows as a rim around the outline, the fill inside.
    auto full = still;
    full.fill = palette::red;
    full.outline = palette::ink;
    full.outlineWidth = 2.2f;
    full.halo = palette::yellow;
    full.haloWidth = 5.0f;
    const auto layered = letter ("BRASS", full, { 180.0f, 110.0f });
    EXPECT_GT (countPixels (layered, { 0, 0, 400, 200 }, isYellowish), 100);
    EXPECT_GT (countPixels (layered, { 0, 0, 400, 200 }, isReddish), 100);
    EXPECT_GT (countPixels (layered, { 0, 0, 400, 200 }, isDark), 100);
    const auto rim = filledBounds (layered, palette::white);
    // Allows the rim to be at most 6 pixels wider than the plain text. A halo stroke 5 wide
    // reaches 2.5 beyond the glyph edge on each side, so about 5 is expected.
    EXPECT_GE (box.getWidth() + 3, rim.getWidth() - 3) << "the halo adds about 2.5 units each side";
    EXPECT_GT (rim.getWidth(), box.getWidth());
}

TEST (ComicPrimitives, BurstPathSpikesAndNotches)
{
    const juce::Point<float> centre { 418.0f, 228.0f };
    for (int spikes : { 14, 18, 22 })
        for (float seed : { 7.0f, 0.0f })
        {
            SCOPED_TRACE (juce::String (spikes) + " spikes, seed " + juce::String (seed));
            const float r = 100.0f;
            const auto subs = subPathsOf (burstPath (centre, r, spikes, seed));
            ASSERT_EQ (subs.size(), 1u);
            EXPECT_TRUE (subs[0].closed);
            // Spikes and notches alternate, so 14 spikes make 28 vertices.
            ASSERT_EQ (subs[0].points.size(), static_cast<size_t> (2 * spikes));

            // Vertex 0 is a spike straight above the centre, within 0.03 rad of vertical, 0.8 * k * r
            // above it with k in 0.9 .. 1.1 (times the cosine of that small tilt).
            const auto tip = subs[0].points[0];
            const float up = centre.y - tip.y;
            EXPECT_GE (up, 0.72f * r * std::cos (0.03f));
            EXPECT_LE (up, 0.88f * r);
            // Dividing by the two radii undoes the squash, and passing x first measures the angle
            // from the vertical instead of the horizontal.
            EXPECT_LE (std::abs (std::atan2 ((tip.x - centre.x) / r, up / (0.8f * r))), 0.0301f);

            // Notches lie at 0.76 of the radius (on the squashed ellipse), spikes between 0.9 and 1.1.
            for (size_t i = 0; i < subs[0].points.size(); ++i)
            {
                const auto p = subs[0].points[i];
                // Distance from the centre as a fraction of the ellipse's radius in that
                // direction. With r = 100, a point 60.8 straight above the centre gives 60.8 / 80
                // = 0.76.
                const float k = std::hypot ((p.x - centre.x) / r, (p.y - centre.y) / (0.8f * r));
                if (i % 2 == 1)
                    EXPECT_NEAR (k, 0.76f, 1.0e-4f) << i;
                else
                    EXPECT_TRUE (k >= 0.9f - 1.0e-4f && k <= 1.1f + 1.0e-4f) << i << ": " << k;
            }
        }

    EXPECT_TRUE (burstPath (centre, 90.0f, 14, 7.0f) == burstPath (centre, 90.0f, 14, 7.0f));
    EXPECT_FALSE (burstPath (centre, 90.0f, 14, 7.0f) == burstPath (centre, 90.0f, 14, 8.0f));
}

TEST (ComicPrimitives, WidestLineWidthMeasuresTheWidestLineWithSpaces)
{
    const auto font = embeddedFonts().displayFont (30.0f);
    // With no lines the width is exactly zero, so callers need no special case for an empty list.
    EXPECT_EQ (widestLineWidth ({}, font), 0.0f);

    const auto single = [&] (const juce::String& s) { return widestLineWidth (juce::StringArray (s), font); };
    EXPECT_GT (single ("YES"), 0.0f);
    // The widest line sits in the middle, so measuring just the first or last line would fail.
    EXPECT_FLOAT_EQ (widestLineWidth ({ "YES", "YEEESSS!!!", "NO" }, font), single ("YEEESSS!!!"));
    EXPECT_GT (single ("YES   "), single ("YES")) << "trailing spaces count, as drawComicText centres them";
    // Measuring must honour the font's horizontal scale: text 100 wide should come out near 80.
    // The half unit of slack absorbs small differences in glyph advances.
    EXPECT_NEAR (widestLineWidth ({ "YES" }, font.withHorizontalScale (0.8f)), 0.8f * single ("YES"), 0.5f);
}
