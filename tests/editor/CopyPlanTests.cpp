#include "PixelProbes.h"

#include <editor/frame/CopyPlan.h>

#include <gtest/gtest.h>

// A see-through copy drawn tile by tile (clear tiles skipped, opaque ones from an RGB twin) must
// leave exactly the pixels that drawing the whole image leaves, on the window's 32-bit frames and the
// 24-bit ones alike, through a clip and at an opacity.

namespace
{
using namespace brasswick;
using brasswick::testing::differingPixels;

// A copy with every kind of tile: a clear margin, an opaque block, a soft-edged disc, a translucent band.
juce::Image sample()
{
    juce::Image image (juce::Image::ARGB, 75, 53, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff2a6f3c));
    g.fillRect (2, 3, 60, 34);
    g.setColour (juce::Colour (0xffe0c030));
    g.fillEllipse (44.3f, 20.7f, 28.0f, 29.5f);
    g.setColour (juce::Colour (0x80304080));
    g.fillRect (0, 40, 75, 6);
    return image;
}

// A busy background, so a wrongly blended or skipped pixel shows.
juce::Image background (juce::Image::PixelFormat format)
{
    juce::Image image (format, 120, 90, false, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            data.setPixelColour (
                x, y, juce::Colour ((juce::uint8) (x * 2), (juce::uint8) (y * 3), (juce::uint8) ((x ^ y) * 5)));
    return image;
}

struct Case
{
    const char* name;
    juce::Image::PixelFormat frame;
    float opacity;
    bool clipped;
};

TEST (CopyPlan, TilesAreSortedByWhatDrawingThemDoes)
{
    const auto plan = planCopy (sample());
    ASSERT_TRUE (plan.opaqueTwin.isValid());
    EXPECT_EQ (plan.opaqueTwin.getFormat(), juce::Image::RGB);

    const juce::Image::BitmapData data (plan.image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < plan.getHeight(); ++y)
        for (int x = 0; x < plan.getWidth(); ++x)
        {
            const auto alpha = data.getPixelColour (x, y).getAlpha();
            const bool opaqueTile = plan.opaque.containsPoint ({ x, y });
            const bool blendedTile = plan.blended.containsPoint ({ x, y });
            ASSERT_FALSE (opaqueTile && blendedTile) << x << ", " << y;
            if (opaqueTile)
            {
                ASSERT_EQ (alpha, 255) << x << ", " << y;
            }
            if (! opaqueTile && ! blendedTile)
            {
                ASSERT_EQ (alpha, 0) << x << ", " << y;
            }
        }
    // The green block's inner tiles are opaque, the margin's clear: the plan does skip and copy.
    EXPECT_TRUE (plan.opaque.containsPoint ({ 20, 20 }));
    EXPECT_FALSE (plan.blended.containsPoint ({ 70, 2 }) || plan.opaque.containsPoint ({ 70, 2 }));
}

TEST (CopyPlan, ACopyWithoutOpaqueTilesNeedsNoTwin)
{
    juce::Image soft (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    soft.clear ({ 5, 5, 30, 30 }, juce::Colour (0x80ff0000));
    const auto plan = planCopy (soft);
    EXPECT_FALSE (plan.opaqueTwin.isValid());
    EXPECT_TRUE (plan.opaque.isEmpty());
    EXPECT_TRUE (plan.blended.containsRectangle ({ 5, 5, 30, 30 }));

    const auto empty = planCopy (juce::Image (juce::Image::ARGB, 33, 20, true, juce::SoftwareImageType()));
    EXPECT_TRUE (empty.opaque.isEmpty() && empty.blended.isEmpty());
}

// Rectangles to leave undrawn under a copy must lie wholly in its opaque tiles, not overlap, come
// largest first and stop at the size asked for.
TEST (CopyPlan, LargestOpaqueRectanglesLieInOpaqueTilesLargestFirst)
{
    // An L of opaque paint: a 6 x 2 tile bar over a 2 x 3 tile stem, and a single opaque tile apart,
    // on a copy whose last column of tiles is cut short.
    juce::Image image (juce::Image::ARGB, 16 * 9 + 5, 16 * 8, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.fillRect (16, 16, 16 * 6, 16 * 2);
        g.fillRect (16, 16 * 3, 16 * 2, 16 * 3);
        g.fillRect (16 * 8, 16 * 6, 16 + 5, 16);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (16 * 4, 16 * 4, 16, 16); // blended: never part of a rectangle
    }
    const auto plan = planCopy (image);

    const auto all = largestOpaqueRectangles (plan, 5, 1);
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[0], juce::Rectangle<int> (16, 16, 16 * 6, 16 * 2));
    EXPECT_EQ (all[1], juce::Rectangle<int> (16, 16 * 3, 16 * 2, 16 * 3));
    EXPECT_EQ (all[2], juce::Rectangle<int> (16 * 8, 16 * 6, 16 + 5, 16)); // ends with the image
    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_TRUE (plan.opaque.containsRectangle (all[i])) << all[i].toString();
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE (all[i].intersects (all[j]));
    }

    EXPECT_EQ (largestOpaqueRectangles (plan, 1, 1).size(), 1u);
    EXPECT_EQ (largestOpaqueRectangles (plan, 5, 4).size(), 2u); // the single tile is too small
    EXPECT_TRUE (largestOpaqueRectangles (planCopy (juce::Image()), 3, 1).empty());
}

TEST (CopyPlan, DrawsTheSamePixelsAsTheWholeImage)
{
    const Case cases[] = {
        { "24-bit frame", juce::Image::RGB, 1.0f, false },
        { "32-bit frame", juce::Image::ARGB, 1.0f, false },
        { "24-bit frame through a clip", juce::Image::RGB, 1.0f, true },
        { "32-bit frame through a clip", juce::Image::ARGB, 1.0f, true },
        { "24-bit frame at an opacity", juce::Image::RGB, 0.8f, false },
        { "32-bit frame at an opacity, clipped", juce::Image::ARGB, 0.55f, true },
    };
    const juce::Point<int> at (23, 17);
    for (const auto& image : { sample(), sample().convertedToFormat (juce::Image::RGB) })
    {
        const auto plan = planCopy (image);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (image.hasAlphaChannel() ? ", see-through copy" : ", opaque copy"));
            auto want = background (c.frame);
            auto got = background (c.frame);
            const auto paint = [&] (juce::Image& frame, bool planned)
            {
                juce::Graphics g (frame);
                if (c.clipped)
                {
                    g.reduceClipRegion (juce::Rectangle<int> (30, 10, 50, 60));
                    g.excludeClipRegion ({ 41, 30, 9, 9 });
                }
                if (planned)
                    drawPlannedCopy (g, plan, at, c.opacity);
                else
                {
                    g.setOpacity (c.opacity);
                    g.drawImageAt (image, at.x, at.y);
                }
            };
            paint (want, false);
            paint (got, true);
            EXPECT_EQ (differingPixels (want, got), 0);
        }
    }
}
} // namespace
