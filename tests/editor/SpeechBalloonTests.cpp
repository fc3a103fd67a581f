#include "LayerTestSupport.h"

#include "InstalledCopies.h"
#include <editor/drawing/BurstShapes.h>
#include <editor/drawing/ComicPrimitives.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/SpeechBalloon.h>
#include <editor/frame/BurstBalloonCache.h>
#include <editor/frame/DevicePictures.h>
#include <editor/frame/PictureCache.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

juce::Image balloon (const PageView& view)
{
    return renderDesign ([&] (juce::Graphics& g) { drawSpeechBalloon (g, view, plainParts()); });
}

PictureSet withBalloon (size_t missing)
{
    auto set = allPictures();
    set.balloonPictures[missing] = {};
    return set;
}

// The vector balloon's tail reaches down to the mascot's mouth at (245, 385.6), far outside both
// balloon rectangles: paint there means the vector form was drawn.
bool drewTail (const juce::Image& image)
{
    return countChanged (image, { 240, 360, 40, 30 }, palette::paper) > 20;
}
} // namespace

TEST (SpeechBalloon, EachBalloonPictureIsTestedOnItsOwn)
{
    const auto roundMissing = withBalloon (0);
    const auto spikyMissing = withBalloon (1);
    struct Case
    {
        const char* name;
        const PictureSet* pictures;
        float x;
        bool vector;
    };
    const Case cases[] = {
        { "all pictures, stage 0", &allPictures(), 0.05f, false },
        { "all pictures, stage 5", &allPictures(), 0.9f, false },
        { "none, stage 0", &noPictures(), 0.05f, true },
        { "none, stage 4", &noPictures(), 0.75f, true },
        { "round missing, stage 3", &roundMissing, 0.6f, true },
        { "round missing, stage 4", &roundMissing, 0.7f, false },
        { "spiky missing, stage 3", &spikyMissing, 0.6f, false },
        { "spiky missing, stage 5", &spikyMissing, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = balloon (viewAt (c.x, *c.pictures));
        EXPECT_EQ (drewTail (image), c.vector);
        if (! c.vector)
        {
            // The picture form stays inside its rectangle (plus the pulse at stage 5).
            const auto r = layout::balloonBoundsForStage (layout::stageFor (c.x)).expanded (4.0f).toNearestInt();
            EXPECT_TRUE (r.contains (filledBounds (image, palette::paper)));
        }
    }
}

TEST (SpeechBalloon, PressGrowsThePictureBalloonThreeUnitsEachSide)
{
    for (float x : { 0.3f, 0.75f, 0.9f })
    {
        SCOPED_TRACE (x);
        // At t = 0 the stage-5 pulse is exactly 1, so only the press changes the size.
        auto view = viewAt (x);
        const auto resting = filledBounds (balloon (view), palette::paper);
        view.activeControl = 1;
        const auto pressed = filledBounds (balloon (view), palette::paper);
        EXPECT_NEAR (pressed.getX(), resting.getX() - 3, 1);
        EXPECT_NEAR (pressed.getRight(), resting.getRight() + 3, 1);
        EXPECT_NEAR (pressed.getY(), resting.getY() - 3, 1);
        EXPECT_NEAR (pressed.getBottom(), resting.getBottom() + 3, 1);

        // Pressing the mascot or a dial leaves the balloon's size alone.
        for (int other : { 2, 3 })
        {
            view.activeControl = other;
            EXPECT_EQ (filledBounds (balloon (view), palette::paper), resting);
        }
    }
}

TEST (SpeechBalloon, StageFiveBalloonPulsesUnlessPressed)
{
    // sin (2 pi 5 t) is 1 at t = 0.05: the balloon is 1.2 % (3 % at full power) larger.
    struct Case
    {
        float x;
        float pulse;
    };
    for (const auto& c : { Case { 0.9f, 0.012f }, Case { 0.996f, 0.03f } })
    {
        SCOPED_TRACE (c.x);
        auto view = viewAt (c.x);
        view.animationTime = 0.0;
        const auto still = filledBounds (balloon (view), palette::paper);
        view.animationTime = 0.05;
        const auto swollen = filledBounds (balloon (view), palette::paper);
        const float grow = layout::spikyBalloonBounds.getWidth() * c.pulse / 2.0f;
        EXPECT_NEAR (static_cast<float> (still.getX() - swollen.getX()), grow, 1.0f);
        EXPECT_NEAR (static_cast<float> (swollen.getRight() - still.getRight()), grow, 1.0f);

        view.activeControl = 1;
        const auto pressed = filledBounds (balloon (view), palette::paper);
        EXPECT_NEAR (pressed.getX(), still.getX() - 3, 1) << "pressing stops the pulse";
    }

    // Below stage 5 there is no pulse.
    auto view = viewAt (0.75f);
    const auto at0 = balloon (view);
    view.animationTime = 0.05;
    EXPECT_TRUE (identical (at0, balloon (view)));
}

TEST (SpeechBalloon, LetteringStyleFollowsTheCaption)
{
    const auto r = [] (float x) { return layout::balloonBoundsForStage (layout::stageFor (x)).toNearestInt(); };
    struct Case
    {
        float x;
        bool english;
        bool red, yellow;
    };
    const Case cases[] = {
        { 0.3f, false, false, false },                                // calm: ink only
        { 0.3f, true, false, false },  { 0.6f, false, true, false },  // shouted: red with an ink outline
        { 0.9f, true, true, false },   { 0.997f, false, true, true }, // full power: yellow halo too
        { 0.997f, true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + (c.english ? " EN" : " JP"));
        auto view = viewAt (c.x);
        view.showEnglish = c.english;
        const auto image = balloon (view);
        EXPECT_EQ (countPixels (image, r (c.x), isReddish) > 50, c.red);
        EXPECT_EQ (countPixels (image, r (c.x), isYellowish) > 50, c.yellow);
    }
}

TEST (SpeechBalloon, ReadoutTurnsRedWhileTheDriveIsDragged)
{
    // Stage 1, calm caption in ink: the only red can come from the readout.
    const auto readoutArea = [] (const PageView& view)
    {
        auto r = layout::roundBalloonBounds;
        if (view.activeControl == 1)
            r = r.expanded (3.0f);
        return juce::Rectangle<float> (r.getX() + 62.0f, r.getY() + 108.0f, r.getWidth() - 124.0f, 18.0f)
            .toNearestInt();
    };
    for (int control : { 0, 1, 2, 3, 4 })
    {
        SCOPED_TRACE (control);
        auto view = viewAt (0.25f);
        view.activeControl = control;
        const auto image = balloon (view);
        const bool red = control == 1 || control == 2;
        const auto area = readoutArea (view);
        EXPECT_EQ (countPixels (image, area, [] (juce::Colour c) { return c.getRed() > c.getGreen() + 40; }) > 10, red);
        EXPECT_GT (countPixels (image, area, [] (juce::Colour c) { return c.getGreen() < 150; }), 10)
            << "the readout is lettered";
    }
}

TEST (SpeechBalloon, SameFrameTwiceGivesIdenticalPixels)
{
    for (const auto* pictures : { &allPictures(), &noPictures() })
        for (float x : { 0.1f, 0.45f, 0.75f, 0.92f, 1.0f })
        {
            SCOPED_TRACE (x);
            auto view = viewAt (x, *pictures);
            view.animationTime = 2.345;
            EXPECT_TRUE (identical (balloon (view), balloon (view)));
        }
}

TEST (SpeechBalloon, VectorBalloonGrowsAndGetsItsStarAboveNinetyPercent)
{
    const juce::Colour background = palette::paper;
    for (float x : { 0.0f, 0.5f, 0.9f, 0.95f })
    {
        SCOPED_TRACE (x);
        const auto image = balloon (viewAt (x, noPictures()));
        const auto bounds = filledBounds (image, background);
        const float e = 78.0f + 40.0f * x;
        // The star behind the balloon reaches 1.25 e (times up to 1.1) instead of e.
        const float reach = x > 0.9f ? 1.25f * e : e;
        EXPECT_NEAR (static_cast<float> (bounds.getRight()) - 418.0f, reach, 0.12f * reach + 3.0f);
        EXPECT_GE (static_cast<float> (bounds.getRight()) - 418.0f, 0.88f * reach);
        // The tail tip sits at the mascot's mouth.
        EXPECT_NEAR (bounds.getX(), 245, 4);
        EXPECT_NEAR (bounds.getBottom(), 386, 4);
    }
}

TEST (SpeechBalloon, ShoutedLetteringHasItsSizeAndSitsCentred)
{
    // The red lettering of a shouted caption spans its widest line at the layer's size (36 for two
    // lines, 26 + 22 x for one; none of the captions needs the fit's squeeze with the embedded face),
    // centred on the balloon, give or take the per-letter jitter and the glyphs' side bearings.
    const float xs[] = { 0.6f, 0.75f, 0.9f };
    for (float x : xs)
        for (bool english : { false, true })
        {
            SCOPED_TRACE (juce::String (x) + (english ? " EN" : " JP"));
            auto view = viewAt (x);
            view.showEnglish = english;
            const auto caption = captionFor (x, english, 0.0);
            ASSERT_TRUE (caption.shout);
            const auto r = layout::balloonBoundsForStage (layout::stageFor (x));
            const float height = caption.lines.size() > 1 ? 36.0f : 26.0f + 22.0f * x;
            const float natural = widestLineWidth (caption.lines, embeddedFonts().displayFont (height));
            ASSERT_LE (natural, r.getWidth() - 24.0f);

            const auto image = balloon (view);
            int left = 860, right = -1;
            for (int py = 0; py < 620; ++py)
                for (int px = 0; px < 860; ++px)
                    if (isReddish (image.getPixelAt (px, py)))
                    {
                        left = juce::jmin (left, px);
                        right = juce::jmax (right, px);
                    }
            ASSERT_GT (right, left);
            // Full-width "！" carry wide side bearings that count in the laid-out width but are not inked.
            const float inked = static_cast<float> (right + 1 - left);
            EXPECT_LE (inked, natural + 8.0f);
            EXPECT_GE (inked, natural - 16.0f);
            EXPECT_NEAR (static_cast<float> (left + right + 1) / 2.0f, r.getCentreX(), 6.0f);
        }
}

// The blocks the layers beneath the balloon leave out must be painted over entirely by the balloon
// picture's copy: every pixel in them opaque. Held, pulsing and round balloons alike; none before the
// copy's tiles are sorted.
TEST (SpeechBalloon, PictureCoverIsPaintedOverEntirely)
{
    const auto pictures = picturesForScale (sharedPictureSet(), 1.0f);
    DevicePictures copies;
    struct Case
    {
        const char* name;
        float drive;
        int activeControl;
    };
    const Case cases[] = { { "round balloon", 0.3f, 0 }, { "spiky, pulsing", 0.92f, 0 }, { "held", 0.92f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PageView view;
        view.smoothedDrive = c.drive;
        view.animationTime = 0.37;
        view.activeControl = c.activeControl;
        view.pictures = pictures.get();
        const brasswick::testing::InstalledPictures installed (copies); // designToDevice: one pixel a unit
        const auto& picture = pictures->balloonPictures[c.drive >= 4.0f / 6.0f ? 1 : 0];

        copies.clear();
        EXPECT_TRUE (balloonPictureCover (view, installed.parts()).empty());
        copies.prepare (view, declarationOf (copiedParts(), CopiedPart::balloonPicture),
                        { &picture, pictureBalloonBounds (view) },
                        sharedPictureSet()->balloonPictures[c.drive >= 4.0f / 6.0f ? 1 : 0]);
        const auto cover = balloonPictureCover (view, installed.parts());
        ASSERT_FALSE (cover.empty());

        juce::Image alone (juce::Image::ARGB, 860, 620, true, juce::SoftwareImageType());
        {
            juce::Graphics g (alone);
            drawPicturePart (g, view, installed.parts(), CopiedPart::balloonPicture, picture,
                             pictureBalloonBounds (view));
        }
        const juce::Image::BitmapData data (alone, juce::Image::BitmapData::readOnly);
        int area = 0;
        for (const auto& r : cover)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x, ++area)
                    ASSERT_EQ (data.getPixelColour (x, y).getAlpha(), 255) << x << ", " << y;
        EXPECT_GT (area, 8 * 16 * 16);
    }
}

// The vector balloon's copied shapes belong to one drive and page placement, and only to the vector
// form: a moved drive, another scale or a balloon picture finds none.
TEST (SpeechBalloon, BurstCopyServesOnlyItsDriveAndPlacement)
{
    BurstBalloonCache cache;
    PageView view;
    view.smoothedDrive = 0.75f;
    EXPECT_EQ (cache.find (view), nullptr);
    EXPECT_TRUE (cache.prepare (view));
    EXPECT_FALSE (cache.prepare (view)); // painted once
    ASSERT_NE (cache.find (view), nullptr);

    // The copy covers the shapes it stands for, on the page's pixels.
    const auto* copy = cache.find (view);
    const auto covered = copy->image.image.getBounds() + copy->position;
    EXPECT_TRUE (covered.toFloat().contains (burstShapesExtent (0.75f).reduced (4.0f)));

    auto moved = view;
    moved.smoothedDrive = 0.76f;
    EXPECT_EQ (cache.find (moved), nullptr);
    auto scaled = view;
    scaled.designToDevice = juce::AffineTransform::scale (2.0f);
    EXPECT_EQ (cache.find (scaled), nullptr);

    const auto pictures = allPictures();
    auto withPicture = moved;
    withPicture.pictures = &pictures;
    EXPECT_FALSE (cache.prepare (withPicture));
    auto notANumber = view;
    notANumber.smoothedDrive = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (cache.prepare (notANumber));
}
