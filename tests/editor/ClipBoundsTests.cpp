// How JUCE 8.0.6's software renderer paints a path under a clip of several rectangles.
//
// 1. A clip that is not its own bounding box: a filled path's edge table is cut by the box's uncovered
// parts (EdgeTable::excludeRectangle -> intersectWithEdgeTableLine), which rewrites every row it cuts.
// Stock JUCE drops there a point whose level equals the one before; a stroke's overlapping outlines
// leave such points (levels are absolute windings). EdgeTable::iterate then plots that point's pixel
// as the first of a run (handleEdgeTableLine) instead of on its own (handleEdgeTablePixel), and the
// solid-colour filler blends those two with alphas one apart: a pixel a level off, far from any side
// of the clip. Our JUCE keeps the table's own points (patches/juce-8.0.6-edge-table-clip.patch), so
// the stroke paints as it does whole.
//
// 2. JUCE's software renderer builds a filled path's edge table over the clip's bounding box and clamps
// every edge right of it to the last subpixel inside (EdgeTable's constructor, rightLimit - 1). A
// shape that runs on past the box's right side is therefore painted light in the box's last pixel
// column (a coverage of 254 for 255: a colour a level or two off). How the clip is split into
// rectangles inside its box changes nothing; a box that reaches past the shape paints it as a whole
// repaint does.

#include <editor/PixelProbes.h>
#include <editor/drawing/BurstShapes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// A balloon's tail at drive 0, outlined as the page outlines it: at its top vertex one row has two
// points of level 154 one after the other.
juce::Path tail()
{
    return brasswick::burstTailPath (0.0f);
}

const juce::PathStrokeType tailStroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

juce::Image strokeUnder (const juce::RectangleList<int>& clip)
{
    juce::Image image (juce::Image::RGB, 480, 420, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::white);
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    g.setColour (juce::Colour (0xff1a1a1a));
    g.strokePath (tail(), tailStroke);
    return image;
}

// What EdgeTable::iterate hands a filler, in order: a pixel on its own or a run.
struct Plot
{
    int y, x, width, alpha;
    bool alone;
    bool operator== (const Plot& o) const
    {
        return y == o.y && x == o.x && width == o.width && alpha == o.alpha && alone == o.alone;
    }
    friend std::ostream& operator<< (std::ostream& out, const Plot& p)
    {
        return out << (p.alone ? "pixel " : "run ") << p.x << "," << p.y << " x" << p.width << " @" << p.alpha;
    }
};

struct PlotRecorder
{
    std::vector<Plot> plots;
    int y = 0;
    void setEdgeTableYPos (int newY) { y = newY; }
    void handleEdgeTablePixel (int x, int alpha) { plots.push_back ({ y, x, 1, alpha, true }); }
    void handleEdgeTablePixelFull (int x) { plots.push_back ({ y, x, 1, 255, true }); }
    void handleEdgeTableLine (int x, int width, int alpha) { plots.push_back ({ y, x, width, alpha, false }); }
    void handleEdgeTableLineFull (int x, int width) { plots.push_back ({ y, x, width, 255, false }); }
};

std::vector<Plot> plotsOf (const juce::EdgeTable& table)
{
    PlotRecorder recorder;
    table.iterate (recorder);
    return recorder.plots;
}

juce::Image paintUnder (const juce::RectangleList<int>& clip)
{
    juce::Image image (juce::Image::RGB, 40, 12, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::white);
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    juce::Path shape; // edges off the pixel grid, running on past x = 20
    shape.addRoundedRectangle (1.3f, 1.4f, 35.2f, 9.3f, 3.0f);
    g.setColour (juce::Colour (0xff203040));
    g.fillPath (shape);
    return image;
}

// Pixels of an area that differ between two images: how many, by how much at most, in which columns.
struct Difference
{
    int pixels = 0, maxLevels = 0;
    std::vector<int> columns;
};

Difference differenceWithin (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (const int levels = brasswick::testing::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y));
                levels > 0)
            {
                ++d.pixels;
                d.maxLevels = juce::jmax (d.maxLevels, levels);
                if (d.columns.empty() || d.columns.back() != x)
                    d.columns.push_back (x);
            }
    return d;
}

juce::RectangleList<int> listOf (std::initializer_list<juce::Rectangle<int>> rectangles)
{
    juce::RectangleList<int> list;
    for (const auto& r : rectangles)
        list.addWithoutMerging (r);
    return list;
}

struct StrokeCase
{
    std::string name;
    juce::RectangleList<int> clip;
};

TEST (ClipBounds, AStrokePaintsAsWholeInsideAClipOfSeveralRectangles)
{
    const juce::Rectangle<int> area (200, 250, 260, 160); // holds the whole outline
    const auto whole = strokeUnder (juce::RectangleList<int> ({ 0, 0, 480, 420 }));
    // The last two are not their own bounding box: their holes cut the vertex's row (stock JUCE painted
    // pixel 399 there a level off).
    const std::vector<StrokeCase> cases {
        { "one rectangle", listOf ({ area }) },
        { "the same pixels in two rectangles side by side",
          listOf ({ area.withWidth (130), area.withTrimmedLeft (130) }) },
        { "one more pixel far right on the vertex's row", listOf ({ area, { 470, 284, 1, 1 } }) },
        { "one more pixel far up and right", listOf ({ area, { 479, 0, 1, 1 } }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto d = differenceWithin (whole, strokeUnder (c.clip), area);
        EXPECT_EQ (d.pixels, 0);
    }
}

// The same at the edge table itself: a hole beside the outline leaves every plot of the rows it
// crosses as it was, including the vertex's pixel that the stroke's equal levels plot on its own.
TEST (ClipBounds, AHoleBesideAStrokeLeavesItsEdgeTableAsItWas)
{
    juce::Path outline;
    tailStroke.createStrokedPath (outline, tail());
    const juce::EdgeTable whole ({ 0, 0, 480, 420 }, outline, {});
    const auto wholePlots = plotsOf (whole);
    // The fixture holds what the clip used to drop: pixel 399 of the vertex's row plotted alone.
    const auto alone =
        std::find_if (wholePlots.begin(), wholePlots.end(), [] (const Plot& p) { return p.y == 284 && p.x == 399; });
    ASSERT_NE (alone, wholePlots.end());
    EXPECT_TRUE (alone->alone);

    for (const auto& hole : { juce::Rectangle<int> (440, 250, 40, 160), juce::Rectangle<int> (471, 284, 9, 1) })
    {
        SCOPED_TRACE (hole.toString().toStdString());
        auto clipped = whole;
        clipped.excludeRectangle (hole);
        EXPECT_EQ (plotsOf (clipped), wholePlots);
    }
}

struct ClipCase
{
    std::string name;
    juce::RectangleList<int> clip;
    bool lightLastColumn; // the clip's box ends at x = 20, inside the shape
};

TEST (ClipBounds, APathIsLightOnlyInTheLastColumnOfTheClipsBox)
{
    const juce::Rectangle<int> left (0, 0, 20, 12);
    const auto whole = paintUnder (juce::RectangleList<int> ({ 0, 0, 40, 12 }));
    const std::vector<ClipCase> cases {
        { "one rectangle", listOf ({ left }), true },
        { "the same pixels in three rectangles", listOf ({ { 0, 0, 20, 5 }, { 0, 5, 7, 7 }, { 7, 5, 13, 7 } }), true },
        // One pixel far right, even on a row the shape misses, moves the box's side past the shape.
        { "with a pixel at the right edge", listOf ({ left, { 39, 0, 1, 1 } }), false },
        { "split, with a pixel at the right edge", listOf ({ { 0, 0, 20, 5 }, { 0, 5, 20, 7 }, { 39, 11, 1, 1 } }),
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto d = differenceWithin (whole, paintUnder (c.clip), left);
        if (c.lightLastColumn)
        {
            EXPECT_GT (d.pixels, 0);
            EXPECT_LE (d.maxLevels, 2);
            EXPECT_EQ (d.columns, std::vector<int> { 19 });
        }
        else
            EXPECT_EQ (d.pixels, 0);
    }
}
} // namespace
