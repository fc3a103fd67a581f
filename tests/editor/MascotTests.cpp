#include "LayerTestSupport.h"

#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageLayout.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

juce::Image mascot (const PageView& view, juce::Colour background = palette::paper)
{
    return renderDesign ([&] (juce::Graphics& g) { drawMascot (g, view, plainParts()); }, background);
}

// The middle of each stage's drive range.
float middleOf (int stage)
{
    // Six equal ranges: stage 0 gives 0.5 / 6 = 0.083 and stage 5 gives 5.5 / 6 = 0.917, both well
    // away from a stage boundary where rounding could pick the neighbour.
    return (static_cast<float> (stage) + 0.5f) / 6.0f;
}

// Rows of the page outside the mascot panel, as four rectangles.
std::array<juce::Rectangle<int>, 4> outsidePanel()
{
    // The strips overlap at the page corners. That is harmless here because each one is held to
    // zero changed pixels and the counts are not added up.
    const auto p = layout::mascotPanel.toNearestInt();
    return { { { 0, 0, 860, p.getY() },
               { 0, p.getBottom(), 860, 620 - p.getBottom() },
               { 0, 0, p.getX(), 620 },
               { p.getRight(), 0, 860 - p.getRight(), 620 } } };
}
} // namespace

TEST (Mascot, NothingIsDrawnOutsideTheMascotPanel)
{
    // A background no layer draws with, so any touched pixel shows.
    const juce::Colour background { 0xff00ff00 };
    // By the sixths of middleOf, these drives reach each stage once, and 1.0 adds the top end of
    // the range.
    for (const auto* pictures : { &allPictures(), &noPictures() })
        for (float x : { 0.05f, 0.25f, 0.45f, 0.6f, 0.75f, 0.92f, 1.0f })
            for (double t : { 0.0, 0.37, 1.1 })
            {
                SCOPED_TRACE (juce::String (x) + (pictures == &noPictures() ? " vector" : " picture") + " t "
                              + juce::String (t));
                auto view = viewAt (x, *pictures);
                view.animationTime = t;
                view.frameCounter = 17;
                const auto image = mascot (view, background);
                for (const auto& outside : outsidePanel())
                    EXPECT_EQ (countChanged (image, outside, background), 0);
                // Without this floor a figure that drew nothing at all would pass the four zero
                // counts above.
                EXPECT_GT (countChanged (image, layout::mascotPanel.toNearestInt(), background), 5000);
            }
}

TEST (Mascot, EachStagePictureIsTestedOnItsOwn)
{
    for (int missing = 0; missing < 6; ++missing)
    {
        SCOPED_TRACE ("stage " + juce::String (missing) + " picture missing");
        auto set = allPictures();
        // The set is a copy, so emptying one entry leaves the shared pictures whole for the other
        // passes.
        set.stagePictures[static_cast<size_t> (missing)] = {};
        for (int stage = 0; stage < 6; ++stage)
        {
            SCOPED_TRACE (stage);
            const auto mixed = mascot (viewAt (middleOf (stage), set));
            // With picture 2 missing, stage 2 must equal the render without pictures and the other
            // five the render with all of them. A single test for the whole set would fail here.
            const auto& expected = stage == missing ? noPictures() : allPictures();
            EXPECT_TRUE (identical (mixed, mascot (viewAt (middleOf (stage), expected))));
        }
    }
    // The two forms do differ, or the check above would prove nothing.
    EXPECT_FALSE (identical (mascot (viewAt (0.5f)), mascot (viewAt (0.5f, noPictures()))));
}

TEST (Mascot, PictureLandsOnItsPageBounds)
{
    for (int stage = 0; stage < 5; ++stage)
    {
        SCOPED_TRACE (stage);
        const auto drawn = filledBounds (mascot (viewAt (middleOf (stage))), palette::paper);
        // The panel clips the picture, so the expected area is the part of its bounds inside the
        // panel; the extra pixel below allows for soft edges.
        const auto expected = pictureBounds (stage).getIntersection (layout::mascotPanel);
        EXPECT_TRUE (expected.expanded (1.0f).contains (drawn.toFloat()));
        EXPECT_LE (drawn.getBottom(), 606) << "cut at the panel's bottom edge";
    }
}

TEST (Mascot, BlinksOnlyAtStagesZeroAndOne)
{
    for (int stage = 0; stage < 6; ++stage)
    {
        SCOPED_TRACE (stage);
        auto view = viewAt (middleOf (stage), noPictures());
        const auto open = mascot (view);
        view.blinkTimeLeft = 80.0f;
        EXPECT_EQ (mascotBlinks (view), stage <= 1);
        const auto blinking = mascot (view);
        EXPECT_EQ (identical (open, blinking), stage > 1);

        if (stage == 1)
        {
            // Above the pupil the open eye is white; shut, the head's paper shows there.
            const auto c = mascotCentre (view);
            for (float side : { -1.0f, 1.0f })
            {
                // With the centre at (245, 340) the probes land at x 211 and 279, y 320, one in
                // each eye.
                const int ex = juce::roundToInt (c.x + 34.2f * side), probeY = juce::roundToInt (c.y - 7.6f - 12.0f);
                EXPECT_TRUE (sameColour (open.getPixelAt (ex, probeY), palette::white, 3));
                EXPECT_TRUE (sameColour (blinking.getPixelAt (ex, probeY), palette::paper, 3));
            }
        }
    }
    // The picture form has no blink of its own.
    auto view = viewAt (0.05f);
    // A drive of 0.05 is stage 0, where the vector figure does blink, so equal pixels here come
    // from the picture form and not from the stage.
    const auto open = mascot (view);
    view.blinkTimeLeft = 80.0f;
    EXPECT_TRUE (identical (open, mascot (view)));
}

TEST (Mascot, BreathesBelowSeventyPercentAndStandsStillFromThere)
{
    struct Case
    {
        float x;
        double t;
        float cy;
    };
    // The breath moves the centre 3 units either way around 340. The rows for 0.69 and 0.7 share
    // the same time, so they pin the limit: 0.7 itself already stands still.
    const Case cases[] = {
        { 0.0f, 0.0, 340.0f },  { 0.0f, 0.5, 343.0f }, { 0.3f, 1.5, 337.0f },
        { 0.69f, 0.5, 343.0f }, { 0.7f, 0.5, 340.0f }, { 1.0f, 1.5, 340.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + " at t " + juce::String (c.t));
        auto view = viewAt (c.x, noPictures());
        view.animationTime = c.t;
        EXPECT_NEAR (mascotCentre (view).y, c.cy, 1.0e-3f);
        EXPECT_FLOAT_EQ (mascotCentre (view).x, 245.0f);

        // On the page: the body's bottom edge (an ink line at cy + 199.5) moves with the breath.
        const auto image = mascot (view);
        // Any brightness is below the starting 2.0, so the first row always sets a candidate, and
        // on a tie the upper row stays.
        int darkest = -1;
        float best = 2.0f;
        for (int y = 525; y < 555; ++y)
        {
            const float b = image.getPixelAt (200, y).getBrightness();
            if (b < best)
                best = b, darkest = y;
        }
        // Half a pixel turns the row index into the row's centre. For a centre of 343 the edge is
        // expected at 542.5, inside the scanned rows 525 to 554.
        EXPECT_NEAR (static_cast<float> (darkest) + 0.5f, c.cy + 199.5f, 1.5f);
    }
}

TEST (Mascot, FaceAndEffectsFollowTheStage)
{
    // Probes on the vector figure at t = 0 (no breath), on a background no layer uses: the headband
    // is red at every stage; the anger mark's upright stroke covers the hair from stage 4; the
    // raised fist (paper) appears from stage 3; the sleeping bubble only at stage 0.
    const juce::Colour background { 0xff00ff00 };
    // Fixed page points for a centre of (245, 340); the headband probe, for one, sits 42 above it.
    // A breath offset would shift the figure under them.
    const juce::Point<int> headband { 245, 298 }, angerMark { 292, 278 }, fist { 393, 273 }, bubble { 251, 363 };
    for (int stage = 0; stage < 6; ++stage)
    {
        SCOPED_TRACE (stage);
        const auto image = mascot (viewAt (middleOf (stage), noPictures()), background);
        EXPECT_TRUE (isReddish (image.getPixelAt (headband.x, headband.y)));
        EXPECT_EQ (isReddish (image.getPixelAt (angerMark.x, angerMark.y)), stage >= 4);
        EXPECT_EQ (sameColour (image.getPixelAt (fist.x, fist.y), palette::paper, 2), stage >= 3);
        EXPECT_EQ (sameColour (image.getPixelAt (bubble.x, bubble.y), palette::white, 2), stage == 0);
    }
}

TEST (Mascot, FistShakesFromStageFourOnly)
{
    for (int stage : { 3, 4, 5 })
    {
        SCOPED_TRACE (stage);
        auto view = viewAt (middleOf (stage), noPictures());
        view.frameCounter = 10;
        const auto a = mascot (view);
        // Only the frame counter changes, not the animation time, so the shake must come from the
        // counter. Stage 3 has the raised fist too and serves as the still counterpart.
        view.frameCounter = 11;
        EXPECT_EQ (identical (a, mascot (view)), stage == 3);
    }
}

TEST (Mascot, SameFrameTwiceGivesIdenticalPixels)
{
    for (int stage = 0; stage < 6; ++stage)
    {
        SCOPED_TRACE (stage);
        auto view = viewAt (middleOf (stage), noPictures());
        // A time and counter away from zero would bring out any state kept between two paints.
        view.animationTime = 3.21;
        view.frameCounter = 96;
        EXPECT_TRUE (identical (mascot (view), mascot (view)));
    }
}
