// The page's own layers checked on rendered pixels: page cache, dials, meters, the language switch
// and the whole frame through paintPage at two window sizes.

#include "PixelProbes.h"

#include <editor/drawing/GainDial.h>
#include <editor/drawing/LanguageSwitch.h>
#include <editor/drawing/LevelMeter.h>
#include <editor/drawing/PageBackground.h>
#include <editor/drawing/PageLayout.h>
#include <editor/frame/PaintPage.h>
#include <editor/drawing/Palette.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;
using brasswick::testing::channelDistance;
using brasswick::testing::countNear;
using brasswick::testing::pixelNear;

// Ink at alpha 0.82 over paper, the colour of a lit lower meter segment.
const juce::Colour segmentInk = palette::paper.interpolatedWith (palette::ink, 0.82f);

// Made on the first call and kept until the program ends, because the views below hold only a
// pointer to it.
const EmbeddedFonts& fonts()
{
    static const EmbeddedFonts instance;
    return instance;
}

// The image is created without clearing, so the fill below is what gives each pixel a defined
// value. Later counts of paper pixels depend on it.
juce::Image paperImage (int w = 860, int h = 620)
{
    juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), palette::paper);
    return image;
}

// Compares raw bytes, not colours, so both images must have the same pixel layout; the stride of
// the first sizes the comparison for both.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    // Rows are compared one by one because a line may end in unused bytes, whose content says
    // nothing about the picture.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

TEST (PageTexts, BothLanguages)
{
    const auto en = pageTexts (true), ja = pageTexts (false);
    EXPECT_EQ (en.title, "BRASSWICK");
    EXPECT_EQ (en.subtitle, "- SHONEN DRIVE UNIT -");
    EXPECT_EQ (en.inputLabel + "/" + en.outputLabel, "IN/OUT");
    // The English page carries IN and OUT as its main labels and leaves the small tags empty; the
    // Japanese page has its own labels and moves IN and OUT to the tags.
    EXPECT_TRUE (en.smallInputLabel.isEmpty() && en.smallOutputLabel.isEmpty());
    // The escapes are UTF-8 bytes, and CharPointer_UTF8 tells JUCE to read them so; a plain char
    // pointer is meant for ASCII.
    EXPECT_EQ (ja.title, juce::String (juce::CharPointer_UTF8 (
                             "\xe3\x83\x96\xe3\x83\xa9\xe3\x82\xb9\xe3\x82\xa6\xe3\x82\xa3\xe3\x83\x83\xe3\x82\xaf")));
    EXPECT_EQ (ja.subtitle, "BRASSWICK   - shonen drive unit -");
    EXPECT_EQ (ja.inputLabel, juce::String (juce::CharPointer_UTF8 ("\xe5\x85\xa5\xe5\x8a\x9b")));
    EXPECT_EQ (ja.smallInputLabel + "/" + ja.smallOutputLabel, "IN/OUT");
}

TEST (PageCache, IdenticalWhenBuiltTwiceAndDifferentPerLanguage)
{
    const juce::Image noLogo;
    const auto en1 = buildPageCache (true, noLogo, &fonts());
    const auto en2 = buildPageCache (true, noLogo, &fonts());
    const auto ja = buildPageCache (false, noLogo, &fonts());
    EXPECT_EQ (en1.getWidth(), 860);
    EXPECT_EQ (en1.getHeight(), 620);
    // The hand-drawn wobble must therefore come out the same on each build, or the page would
    // change whenever its cache is rebuilt.
    EXPECT_TRUE (sameImages (en1, en2));
    EXPECT_FALSE (sameImages (en1, ja));

    // The small tags of the Japanese page sit right of its labels; the English page has none there.
    const juce::Rectangle<float> smallTag (642.0f, 112.0f, 40.0f, 20.0f);
    // The same rectangle is counted on both pages, so ink that belongs to both, such as a frame
    // line, would fail the zero count below.
    EXPECT_GT (countNear (ja, smallTag, palette::ink, 90), 5);
    EXPECT_EQ (countNear (en1, smallTag, palette::ink, 90), 0);
}

TEST (PageCache, PaperPanelsAndHighDensityScale)
{
    const auto cache = buildPageCache (true, {}, &fonts());
    EXPECT_TRUE (pixelNear (cache, { 3.0f, 3.0f }, palette::paper, 2));
    EXPECT_TRUE (pixelNear (cache, { 567.0f, 303.0f }, palette::paper, 2)); // between the panels, between the dots
    // Each panel's hand-drawn frame crosses the middle of its left edge within the wobble.
    for (auto panel : { layout::titlePanel, layout::mascotPanel, layout::inputPanel, layout::outputPanel })
        EXPECT_GT (countNear (cache, { panel.getX() - 4.0f, panel.getCentreY() - 1.0f, 8.0f, 2.0f }, palette::ink, 40),
                   2)
            << panel.toString();

    // The scale multiplies the pixel size only: 860 x 620 becomes 1720 x 1240.
    const auto doubled = buildPageCache (true, {}, &fonts(), 2.0f);
    EXPECT_EQ (doubled.getWidth(), 1720);
    EXPECT_EQ (doubled.getHeight(), 1240);
    // The rectangle stays in design units and the last argument gives the page's scale. The 8 x 2
    // strip spans 16 x 4 pixels here, hence the higher minimum than at scale 1.
    EXPECT_GT (countNear (doubled, { 10.0f, 245.0f, 8.0f, 2.0f }, palette::ink, 40, 2.0f), 4);

    // The cache scale follows the display between 1 and 2 and is held at those ends: 3.0 gives 2.0
    // and 0.5 gives 1.0.
    EXPECT_FLOAT_EQ (pageCacheScaleFor (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (pageCacheScaleFor (1.5f), 1.5f);
    EXPECT_FLOAT_EQ (pageCacheScaleFor (3.0f), 2.0f);
    EXPECT_FLOAT_EQ (pageCacheScaleFor (0.5f), 1.0f);
}

TEST (GainDial, PointerAnglesAndPlateTexts)
{
    struct Case
    {
        float dB;
        float degrees;
        const char* text;
    };
    // The row for -0.04 dB checks that the rounded text loses its minus sign, while the pointer
    // still shows the small turn to the left.
    const Case cases[] = { { -24.0f, -135.0f, "-24.0 dB" }, { 0.0f, 0.0f, "0.0 dB" },
                           { 24.0f, 135.0f, "24.0 dB" },    { -0.04f, -0.225f, "0.0 dB" },
                           { -3.5f, -19.6875f, "-3.5 dB" }, { 12.0f, 67.5f, "12.0 dB" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        // Maps -24 to 24 dB onto 0 to 1. For -3.5 dB that is 20.5 / 48 = 0.427, and (0.427 - 0.5)
        // x 270 degrees gives about -19.69.
        const float normalised = (c.dB + 24.0f) / 48.0f;
        EXPECT_NEAR (juce::radiansToDegrees (dialPointerAngle (normalised)), c.degrees, 1e-3f);
        EXPECT_EQ (dialValueText (c.dB), c.text);
    }
}

TEST (GainDial, PointerDrawnWhereTheValueSaysAndFaceGrowsWhenHeld)
{
    PageView view;
    view.fonts = &fonts();
    const juce::Point<float> c (60.0f, 60.0f);
    struct Case
    {
        float normalised;
        float degrees;
    };
    const Case cases[] = { { 0.0f, -135.0f }, { 0.5f, 0.0f }, { 1.0f, 135.0f }, { 0.25f, -67.5f } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.normalised);
        auto image = paperImage (120, 150);
        {
            juce::Graphics g (image);
            drawGainDial (g, view, c, DialReading { k.normalised, 0.0f }, false);
        }
        // Point at distance r from the hub, with the angle clockwise from straight up. The cosine
        // is subtracted because y grows downwards: 135 degrees at r 15 lands about 10.6 right of
        // and 10.6 below the centre.
        auto along = [&] (float deg, float r)
        {
            const float t = juce::degreesToRadians (deg);
            return juce::Point<float> (c.x + r * std::sin (t), c.y - r * std::cos (t));
        };
        EXPECT_TRUE (pixelNear (image, along (k.degrees, 15.0f), palette::ink, 60)) << "needle";
        EXPECT_TRUE (pixelNear (image, along (k.degrees, 27.0f), palette::red, 80)) << "red tip";
        // White on the far side shows that the needle points one way and does not run through the
        // hub.
        EXPECT_TRUE (pixelNear (image, along (k.degrees + 180.0f, 20.0f), palette::white, 10)) << "face opposite";
        EXPECT_TRUE (pixelNear (image, c, palette::white, 10)) << "hub centre";
    }

    // Held: the face reaches 44.52 and the plate moves down by 2.52.
    auto idle = paperImage (120, 150), held = paperImage (120, 150);
    {
        juce::Graphics g1 (idle), g2 (held);
        drawGainDial (g1, view, c, DialReading { 0.5f, 0.0f }, false);
        drawGainDial (g2, view, c, DialReading { 0.5f, 0.0f }, true);
    }
    // The strip covers x 10 to 16. The idle face has radius 42 and ends at x 18, outside it; the
    // held face reaches x 15.48 and replaces paper there.
    const juce::Rectangle<float> leftRim (c.x - 50.0f, c.y - 20.0f, 6.0f, 40.0f);
    EXPECT_LT (countNear (held, leftRim, palette::paper, 20), countNear (idle, leftRim, palette::paper, 20) - 20);
    // Covers y 107 to 110, where the idle plate has its top line. Moving down by 2.52 takes nearly
    // all of that line out of the strip.
    const juce::Rectangle<float> idlePlateTop (c.x - 30.0f, c.y + 42.0f + 8.0f - 3.0f, 60.0f, 3.0f);
    const int idleInk = countNear (idle, idlePlateTop, palette::ink, 80);
    // A minimum for the idle ink, so that the quarter demanded of the held dial below is a real
    // drop and not a comparison with almost nothing.
    EXPECT_GT (idleInk, 20);
    EXPECT_LT (countNear (held, idlePlateTop, palette::ink, 80), idleInk / 4);

    // No parameter: nothing at all.
    auto empty = paperImage (120, 150);
    {
        juce::Graphics g (empty);
        drawGainDial (g, view, c, std::optional<DialReading>(), false);
    }
    // Tolerance 0 over all 18000 pixels: an empty reading must not leave even a faint shadow.
    EXPECT_EQ (countNear (empty, { 0.0f, 0.0f, 120.0f, 150.0f }, palette::paper, 0), 120 * 150);
}

// Centre of segment i of the left column of a meter at the origin.
juce::Point<float> segmentCentre (juce::Rectangle<float> meter, int i)
{
    // Segment 0 is the lowest, so the index counts upwards from the bottom inset while y shrinks;
    // half a pitch then moves from the segment's edge to its middle.
    const float sh = meterSegmentPitch (meter);
    return { meter.getX() + meterInset + meterColumnWidth (meter) / 2.0f,
             meter.getBottom() - meterInset - (float) i * sh - sh / 2.0f };
}

TEST (LevelMeter, SegmentsLitByLevelInTheirColours)
{
    const juce::Rectangle<float> meter (10.0f, 30.0f, 44.0f, 180.0f);
    struct Case
    {
        float level;
        int lit; // segments 0..lit-1 are lit
    };
    // The counts fit a rule where segment i is lit when i / 10 does not exceed the level. So 0.65
    // lights 0 to 6, 0.7 also lights 7, silence keeps the lowest one lit, and only a negative
    // level darkens them all. Levels above 1 stop at ten.
    const Case cases[] = { { 0.0f, 1 }, { 0.65f, 7 }, { 1.0f, 10 }, { 0.7f, 8 }, { -0.1f, 0 }, { 2.0f, 10 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        auto image = paperImage (70, 240);
        {
            juce::Graphics g (image);
            // A peak of 0 draws no mark, which could otherwise cover a segment's centre.
            drawMeterColumn (g, meter, meter.getX() + meterInset, c.level, 0.0f);
        }
        for (int i = 0; i < 10; ++i)
        {
            // Unlit segments show plain paper; lit ones are ink for 0 to 5, yellow for 6 and 7,
            // red for 8 and 9.
            const auto expected =
                i >= c.lit ? palette::paper : (i >= 8 ? palette::red : (i >= 6 ? palette::yellow : segmentInk));
            EXPECT_TRUE (pixelNear (image, segmentCentre (meter, i), expected, 3)) << "segment " << i;
        }
    }
}

TEST (LevelMeter, PeakMarkAboveTheThresholdOnly)
{
    const juce::Rectangle<float> meter (10.0f, 30.0f, 44.0f, 180.0f);
    struct Case
    {
        float peak;
        bool mark;
    };
    // The two middle rows pin the threshold: 0.02 itself gives no mark, the next thousandth does.
    const Case cases[] = { { 0.0f, false }, { 0.02f, false }, { 0.021f, true }, { 0.5f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        auto image = paperImage (70, 240);
        {
            juce::Graphics g (image);
            // The negative level keeps the segments dark, so ink at the probe can come only from
            // the peak mark.
            drawMeterColumn (g, meter, meter.getX() + meterInset, -1.0f, c.peak); // no segment lit
        }
        // The mark's height between the insets: a peak of 0.5 gives y 120, the middle of the
        // meter, whatever the inset. Peaks too low for a mark are probed where the lowest visible
        // one would be.
        const float y =
            meter.getBottom() - meterInset - (meter.getHeight() - 2.0f * meterInset) * juce::jmax (c.peak, 0.021f);
        EXPECT_EQ (pixelNear (image, { 20.0f, y }, palette::ink, 3), c.mark);
    }
}

TEST (LevelMeter, ClipWarningFrameAndLettering)
{
    PageView view;
    view.fonts = &fonts();
    const auto meter = layout::inputMeterBounds;
    for (bool clip : { false, true })
    {
        SCOPED_TRACE (clip);
        auto image = paperImage();
        {
            juce::Graphics g (image);
            drawLevelMeter (g, view, meter, 0.0f, 0.0f, 0.0f, 0.0f, clip, plainParts());
        }
        EXPECT_EQ (pixelNear (image, { meter.getX() - 4.0f, meter.getCentreY() }, palette::red, 40), clip) << "frame";
        const int redLetters =
            countNear (image, { meter.getCentreX() - 25.0f, meter.getY() - 28.0f, 50.0f, 22.0f }, palette::red, 60);
        if (clip)
            EXPECT_GT (redLetters, 20);
        else
            EXPECT_EQ (redLetters, 0);
    }
}

TEST (LanguageSwitchDrawing, ChosenHalfIsRed)
{
    for (bool english : { false, true })
    {
        SCOPED_TRACE (english);
        PageView view;
        view.fonts = &fonts();
        view.showEnglish = english;
        auto image = paperImage (140, 100);
        {
            juce::Graphics g (image);
            drawLanguageSwitch (g, view);
        }
        // Both halves are probed in both languages, so a switch that coloured both or neither
        // would fail. The divider at x 66 separates them, with the Japanese half on the left.
        EXPECT_EQ (pixelNear (image, { 30.0f, 51.0f }, palette::red, 10), ! english);
        EXPECT_EQ (pixelNear (image, { 70.0f, 51.0f }, palette::red, 10), english);
        EXPECT_TRUE (pixelNear (image, { 66.0f, 60.0f }, palette::ink, 60)) << "divider";
    }
}

TEST (PaintPage, WholeFrameAtDesignAndSmallestSize)
{
    PageView view;
    view.fonts = &fonts();
    view.smoothedDrive = 0.3f;
    view.showEnglish = true;
    const PageCacheImage cache { buildPageCache (true, {}, &fonts()), 1.0f, {} };
    juce::AudioParameterFloat input ({ "input", 1 }, "Input", { -24.0f, 24.0f, 0.01f }, 0.0f);
    juce::AudioParameterFloat output ({ "output", 1 }, "Output", { -24.0f, 24.0f, 0.01f }, 0.0f);

    struct Size
    {
        int w, h;
        float scale, offsetX;
    };
    const Size sizes[] = { { 860, 620, 1.0f, 0.0f }, { 516, 372, 0.6f, 0.0f }, { 1000, 620, 1.0f, 70.0f } };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.w) + " x " + juce::String (s.h));
        const auto frame = renderPage (s.w, s.h, view, cache, { readDial (&input), readDial (&output) });
        auto at = [&] (float x, float y) { return juce::Point<float> (s.offsetX + x * s.scale, y * s.scale); };
        auto pixel = [&] (float x, float y) { return frame.getPixelAt ((int) at (x, y).x, (int) at (x, y).y); };
        EXPECT_LE (channelDistance (pixel (2.0f, 2.0f), palette::paper), 3) << "paper corner";
        if (s.offsetX > 0.0f)
        {
            EXPECT_LE (channelDistance (frame.getPixelAt ((int) (s.offsetX / 2.0f), s.h / 2), palette::paper), 0)
                << "paper margin";
        }
        EXPECT_LE (channelDistance (pixel (658.0f, 228.0f), palette::white), 30) << "IN hub centre";
        EXPECT_LE (channelDistance (pixel (658.0f, 228.0f - 10.0f), palette::ink), 60) << "IN pointer up at 0 dB";
        EXPECT_LE (channelDistance (pixel (640.0f, 240.0f), palette::white), 30) << "IN face";
        EXPECT_LE (channelDistance (pixel (40.0f, 51.0f), palette::paper), 30) << "JP half unselected";
        EXPECT_LE (channelDistance (pixel (86.0f, 51.0f), palette::red), 30) << "EN half selected";
    }

    // Without dial parameters the dial faces are left out.
    const auto bare = renderPage (860, 620, view, cache);
    EXPECT_LE (channelDistance (bare.getPixelAt (640, 240), palette::paper), 6);
}
} // namespace
