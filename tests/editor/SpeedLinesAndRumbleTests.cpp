#include "LayerTestSupport.h"

#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageLayout.h>
#include <editor/frame/PaintPage.h>
#include <editor/drawing/Rumble.h>
#include <editor/drawing/SpeedLines.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

// Pixels that differ from this colour count as drawn, so an image passed to countChanged with it
// must have been rendered over exactly this colour.
const juce::Colour background { 0xff00ff00 };

juce::Image speedLines (const PageView& view)
{
    return renderDesign ([&] (juce::Graphics& g) { drawSpeedLines (g, view); }, background);
}

juce::Image rumble (const PageView& view, juce::Colour behind = background)
{
    return renderDesign ([&] (juce::Graphics& g) { drawRumble (g, view, plainParts()); }, behind);
}

// Subtracting the panel from the image bounds leaves a set of rectangles around it, and one
// changed pixel in them is enough. Use it only on images rendered over background: over white, the
// untouched margin itself would count as changed.
bool touchesOutsidePanel (const juce::Image& image)
{
    const auto p = layout::mascotPanel.toNearestInt();
    juce::RectangleList<int> outside (image.getBounds());
    outside.subtract (p);
    for (const auto& r : outside)
        if (countChanged (image, r, background) > 0)
            return true;
    return false;
}
} // namespace

TEST (SpeedLines, CountFollowsTheDriveAboveSeventyPercent)
{
    struct Case
    {
        float x;
        int lines;
    };
    // The rows fit 120 lines per unit of x above 0.7, rounded down: 0.708 gives 0.96 and so none,
    // 0.709 gives 1.08 and so one, 0.86 gives 19.2 and so 19. Above 1 the count stays at 36, and
    // NaN gives no lines.
    const Case cases[] = {
        { 0.0f, 0 },    { 0.7f, 0 },   { 0.708f, 0 }, { 0.709f, 1 },
        { 0.7167f, 2 }, { 0.86f, 19 }, { 1.0f, 36 },  { std::numeric_limits<float>::quiet_NaN(), 0 },
        { 3.0f, 36 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (speedLineCount (c.x), c.lines);
    }

    // On the page: one line starts on the top edge, the second on the bottom edge.
    const auto p = layout::mascotPanel.toNearestInt();
    // Strips three pixels high just inside the panel, so a wedge that starts on an edge must mark
    // its strip.
    const juce::Rectangle<int> topEdge { p.getX(), p.getY(), p.getWidth(), 3 },
        bottomEdge { p.getX(), p.getBottom() - 3, p.getWidth(), 3 };
    struct Probe
    {
        float x;
        bool top, bottom;
    };
    for (const auto& probe :
         { Probe { 0.7f, false, false }, Probe { 0.709f, true, false }, Probe { 0.7167f, true, true } })
    {
        SCOPED_TRACE (probe.x);
        const auto image = speedLines (viewAt (probe.x));
        EXPECT_EQ (countChanged (image, topEdge, background) > 0, probe.top);
        EXPECT_EQ (countChanged (image, bottomEdge, background) > 0, probe.bottom);
        // The wedges stop 170 to 230 units short of the mascot's centre.
        EXPECT_EQ (countChanged (image, juce::Rectangle<int> (245 - 160, 340 - 160, 320, 320).reduced (50), background),
                   0);
    }
}

TEST (SpeedLines, PatternFlickersEveryThreeFramesAboveEightyFivePercent)
{
    struct Case
    {
        float x;
        std::uint32_t frame;
        int seed;
    };
    // The rows fit 21 plus the parity of frame / 3 in whole numbers: frames 0 to 2 give 21, 3 to 5
    // give 22, 6 gives 21 again, and 215999 / 3 = 71999 is odd, so 22. At 0.85 and below the seed
    // stays 21 whatever the frame.
    const Case cases[] = {
        { 0.86f, 0, 21 },      { 0.86f, 2, 21 }, { 0.86f, 3, 22 }, { 0.86f, 5, 22 }, { 0.86f, 6, 21 }, { 0.86f, 9, 22 },
        { 0.86f, 215999, 22 }, { 0.86f, 0, 21 }, { 0.85f, 3, 21 }, { 0.8f, 9, 21 },  { 1.0f, 4, 22 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + " frame " + juce::String (c.frame));
        EXPECT_EQ (speedLineSeed (c.x, c.frame), c.seed);
    }

    const auto at = [] (float x, std::uint32_t frame)
    {
        auto view = viewAt (x);
        view.frameCounter = frame;
        return speedLines (view);
    };
    // The same steps seen in pixels: frames that share a seed must match exactly, and frame 6 must
    // bring back the picture of frame 0, since only two patterns alternate.
    const auto frame0 = at (0.86f, 0);
    EXPECT_TRUE (identical (frame0, at (0.86f, 2)));
    EXPECT_FALSE (identical (frame0, at (0.86f, 3)));
    EXPECT_TRUE (identical (at (0.86f, 3), at (0.86f, 5)));
    EXPECT_TRUE (identical (frame0, at (0.86f, 6)));
    EXPECT_TRUE (identical (at (0.85f, 0), at (0.85f, 3))) << "no flicker at 85 %";
}

TEST (SpeedLines, StayInsideTheMascotPanel)
{
    for (float x : { 0.75f, 0.9f, 1.0f })
        for (std::uint32_t frame : { 0u, 3u })
        {
            SCOPED_TRACE (x);
            auto view = viewAt (x);
            view.frameCounter = frame;
            const auto image = speedLines (view);
            EXPECT_FALSE (touchesOutsidePanel (image));
            // Without this lower bound a layer that drew nothing would pass the check above.
            EXPECT_GT (countChanged (image, layout::mascotPanel.toNearestInt(), background), 500);
        }
}

TEST (Rumble, PictureFadesInAtStageFourAndShakesAtStageFive)
{
    struct Case
    {
        float x;
        float opacity;
    };
    // The rows fit a line of slope 6.5 that would reach zero at x = 0.64, capped at 0.8: at 0.7 it
    // gives 0.06 * 6.5 = 0.39, and at 0.763 it gives 0.7995, just under the cap.
    for (const auto& c : { Case { 0.6667f, 0.173355f }, Case { 0.7f, 0.39f }, Case { 0.763f, 0.7995f },
                           Case { 0.8f, 0.8f }, Case { 1.0f, 0.8f } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_NEAR (rumbleOpacity (c.x), c.opacity, 1.0e-3f);
    }

    // On white, the darkest ink of the picture shows the opacity: against the picture drawn at full
    // opacity, 0.17 of its darkness where the fade starts and 0.8 from x = 0.763 on.
    const auto darkness = [] (const juce::Image& image)
    {
        float least = 1.0f;
        const auto r = layout::rumbleBounds.toNearestInt();
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                least = std::fmin (least, image.getPixelAt (x, y).getBrightness());
        return 1.0f - least;
    };
    const auto opaque = renderDesign (
        [] (juce::Graphics& g) { drawPicture (g, allPictures().rumblePicture, layout::rumbleBounds); }, palette::white);
    const float full = darkness (opaque);
    // A pale picture would make the two ratios below too small to tell apart within the 0.02
    // tolerance.
    ASSERT_GT (full, 0.5f);
    EXPECT_NEAR (darkness (rumble (viewAt (0.6667f), palette::white)), 0.173f * full, 0.02f);
    EXPECT_NEAR (darkness (rumble (viewAt (0.8f), palette::white)), 0.8f * full, 0.02f);

    // Nothing below stage 4.
    EXPECT_EQ (countChanged (rumble (viewAt (0.66f)), { 0, 0, 860, 620 }, background), 0);
    EXPECT_EQ (countChanged (rumble (viewAt (0.66f, noPictures())), { 0, 0, 860, 620 }, background), 0);

    // Still at stage 4, shaking at stage 5 (sin (5 t) radians).
    for (float x : { 0.75f, 0.9f })
    {
        SCOPED_TRACE (x);
        auto view = viewAt (x);
        const auto at0 = rumble (view);
        view.animationTime = 0.3; // 1.5 sin (1.5) = 1.5 units to the right
        const auto later = rumble (view);
        // Stage 5 starts at x = 5/6, about 0.833, so the images must match at 0.75 and differ at
        // 0.9.
        EXPECT_EQ (identical (at0, later), x < 5.0f / 6.0f);
        if (x > 5.0f / 6.0f)
        {
            // The tolerance lets the left edge move by one or two whole pixels, as the 1.5 unit
            // shift falls between pixels.
            EXPECT_NEAR (filledBounds (later, background).getX() - filledBounds (at0, background).getX(), 1.5f, 1.0f);
        }
    }
}

TEST (Rumble, VectorLetteringCountsAndAlphas)
{
    struct Case
    {
        float x;
        int goCount;
        float goAlpha;
        int doCount;
        float doAlpha;
    };
    // Both alphas fit straight lines: 1.875 * (x - 0.6) for the column, so 0.9 gives 0.5625, and 2
    // * (x - 0.75) for the row, so 0.9 gives 0.3. The counts move in steps instead, with the
    // column going from 4 to 5 to 6.
    const Case cases[] = {
        { 0.6f, 0, 0.0f, 0, 0.0f },    { 0.7f, 4, 0.1875f, 0, 0.0f },  { 0.75f, 4, 0.28125f, 0, 0.0f },
        { 0.9f, 5, 0.5625f, 6, 0.3f }, { 0.96f, 6, 0.675f, 6, 0.42f }, { 1.0f, 6, 0.75f, 6, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        const auto lettering = rumbleLetteringFor (c.x);
        EXPECT_EQ (lettering.goCount, c.goCount);
        EXPECT_NEAR (lettering.goAlpha, c.goAlpha, 1.0e-4f);
        EXPECT_EQ (lettering.doCount, c.doCount);
        EXPECT_NEAR (lettering.doAlpha, c.doAlpha, 1.0e-4f);
    }

    // On the page: the column's sixth "ゴ" (centred at y = 410) only from x > 0.95; the "ド" row along
    // the bottom, inside the panel.
    const juce::Rectangle<int> sixthGo { 490, 390, 60, 40 }, fifthGo { 490, 338, 60, 40 }, doRow { 30, 560, 440, 46 };
    struct Probe
    {
        float x;
        bool fifth, sixth, row;
    };
    for (const auto& probe :
         { Probe { 0.7f, false, false, false }, Probe { 0.9f, true, false, true }, Probe { 0.96f, true, true, true } })
    {
        SCOPED_TRACE (probe.x);
        // Leaving the pictures out makes drawRumble fall back to the vector lettering that these
        // probes look for.
        auto view = viewAt (probe.x, noPictures());
        view.animationTime = 0.77;
        const auto image = rumble (view);
        EXPECT_EQ (countChanged (image, fifthGo, background) > 50, probe.fifth);
        EXPECT_EQ (countChanged (image, sixthGo, background) > 50, probe.sixth);
        EXPECT_EQ (countChanged (image, doRow, background) > 50, probe.row);
        EXPECT_FALSE (touchesOutsidePanel (image));
    }

    // The lettering's alpha on the page: the darkest "ゴ" pixel over white.
    auto view = viewAt (0.9f, noPictures());
    const auto onWhite = rumble (view, palette::white);
    float least = 1.0f;
    for (int y = 120; y < 180; ++y)
        for (int x = 480; x < 560; ++x)
            least = std::fmin (least, onWhite.getPixelAt (x, y).getBrightness());
    const float inkBrightness = palette::ink.getBrightness();
    // The blend over white again, with the column's alpha at x = 0.9 from the table above.
    EXPECT_NEAR (least, 1.0f - 0.5625f * (1.0f - inkBrightness), 0.03f);
}

// Drawing may depend only on the view. Any state kept between calls, or a random source that is
// not reseeded, would make the second image differ, with pictures or with lettering.
TEST (Rumble, SameFrameTwiceGivesIdenticalPixels)
{
    for (const auto* pictures : { &allPictures(), &noPictures() })
        for (float x : { 0.7f, 0.9f, 1.0f })
        {
            SCOPED_TRACE (x);
            auto view = viewAt (x, *pictures);
            view.animationTime = 1.234;
            EXPECT_TRUE (identical (rumble (view), rumble (view)));
            EXPECT_FALSE (touchesOutsidePanel (rumble (view)));
        }
}

TEST (Rumble, BehindTheMascotAtStageFourInFrontAtStageFive)
{
    // The whole frame, compared inside the rumble's rectangle with the panel's layers stacked by hand
    // in either order. The vector figure's aura overlaps the rumble picture, so the orders differ.
    auto set = allPictures();
    for (auto& stagePicture : set.stagePictures)
        stagePicture = {};

    const auto frame = [] (const PageView& view)
    {
        juce::Image image (juce::Image::ARGB, 860, 620, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        paintPage (g, view, PageCacheImage {}, DialReadings {}, plainParts());
        return image;
    };
    const auto stacked = [] (const PageView& view, bool rumbleFirst)
    {
        return renderDesign (
            [&] (juce::Graphics& g)
            {
                g.reduceClipRegion (layout::mascotPanel.toNearestInt());
                drawSpeedLines (g, view);
                if (rumbleFirst)
                    drawRumble (g, view, plainParts());
                drawMascot (g, view, plainParts());
                if (! rumbleFirst)
                    drawRumble (g, view, plainParts());
            });
    };
    const auto sameInRumbleArea = [] (const juce::Image& a, const juce::Image& b)
    {
        const auto r = layout::rumbleBounds.toNearestInt().expanded (2);
        for (int py = r.getY(); py < r.getBottom(); ++py)
            for (int px = r.getX(); px < r.getRight(); ++px)
                if (a.getPixelAt (px, py) != b.getPixelAt (px, py))
                    return false;
        return true;
    };

    for (float x : { 0.8f, 0.9f })
    {
        SCOPED_TRACE (x);
        auto view = viewAt (x, set);
        view.animationTime = 0.4;
        const auto page = frame (view);
        const auto behind = stacked (view, true), inFront = stacked (view, false);
        ASSERT_FALSE (sameInRumbleArea (behind, inFront))
            << "the two orders must differ for this check to mean anything";
        EXPECT_EQ (sameInRumbleArea (page, behind), layout::stageFor (x) == 4);
        EXPECT_EQ (sameInRumbleArea (page, inFront), layout::stageFor (x) == 5);
    }
}
