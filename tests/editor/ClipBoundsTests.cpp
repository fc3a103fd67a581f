// Two ways JUCE 8.0.6's software renderer paints a pixel a level apart depending on the clip alone.
//
// 1. A clip of several rectangles that is not its own bounding box: a filled path's edge table is cut
// by the box's uncovered parts (EdgeTable::excludeRectangle -> intersectWithEdgeTableLine), which
// rewrites every row it cuts and drops a point whose level equals the one before. A stroke's
// overlapping outlines leave such points (levels are absolute windings). EdgeTable::iterate plots the
// pixel of a dropped point as the first of a run (handleEdgeTableLine) instead of on its own
// (handleEdgeTablePixel), and the solid-colour filler blends those two with alphas one apart
// (multiplyAlpha adds one; blend with an extra alpha does not). Far from any side of the clip.
//
// 2. JUCE's software renderer builds a filled path's edge table over the clip's bounding box and clamps
// every edge right of it to the last subpixel inside (EdgeTable's constructor, rightLimit - 1). A
// shape that runs on past the box's right side is therefore painted light in the box's last pixel
// column (a coverage of 254 for 255: a colour a level or two off). How the clip is split into
// rectangles inside its box changes nothing; a box that reaches past the shape paints it as a whole
// repaint does.

#include <editor/PixelProbes.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A balloon's tail, outlined as the page outlines it: at its top vertex one row has two points of
// level 154 one after the other.
juce::Image strokeUnder (const juce::RectangleList<int>& clip)
{
    juce::Image image (juce::Image::RGB, 480, 420, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::white);
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    const float top = 282.6f, middle = (top + 385.6f) / 2.0f;
    juce::Path tail;
    tail.startNewSubPath (398.0f, top);
    tail.lineTo (346.5f, middle);
    tail.lineTo (245.0f, 385.6f);
    tail.lineTo (356.5f, middle + 8.0f);
    tail.lineTo (426.0f, top);
    tail.closeSubPath();
    g.setColour (juce::Colour (0xff1a1a1a));
    g.strokePath (tail, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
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

juce::RectangleList<int> listOf (std::initializer_list<juce::Rectangle<int>> rectangles);

struct StrokeCase
{
    std::string name;
    juce::RectangleList<int> clip;
    bool onePixelOff; // the clip is not its own bounding box
};

TEST (ClipBounds, AStrokeIsALevelOffInsideAClipOfSeveralRectangles)
{
    const juce::Rectangle<int> area (200, 250, 260, 160); // holds the whole outline
    const auto whole = strokeUnder (juce::RectangleList<int> ({ 0, 0, 480, 420 }));
    const std::vector<StrokeCase> cases {
        { "one rectangle", listOf ({ area }), false },
        { "the same pixels in two rectangles side by side",
          listOf ({ area.withWidth (130), area.withTrimmedLeft (130) }), false },
        { "one more pixel far right on the vertex's row", listOf ({ area, { 470, 284, 1, 1 } }), true },
        { "one more pixel far up and right", listOf ({ area, { 479, 0, 1, 1 } }), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto d = differenceWithin (whole, strokeUnder (c.clip), area);
        if (c.onePixelOff)
        {
            EXPECT_EQ (d.pixels, 1);
            EXPECT_EQ (d.maxLevels, 1);
            EXPECT_EQ (d.columns, std::vector<int> { 399 });
        }
        else
            EXPECT_EQ (d.pixels, 0);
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
