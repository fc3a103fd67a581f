// The page transform and its inverse, the hit areas, the language switch's click area, and the drag
// and wheel arithmetic: pure functions of a design point and the few values they read.

#include <editor/ControlGestures.h>
#include <editor/ControlHitTest.h>
#include <editor/DesignSpace.h>
#include <editor/drawing/PageLayout.h>
#include <editor/assets/Pictures.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;

// Checks small tables of worked examples against the functions that turn a mouse position into an
// action. A window position goes through toDesignSpace onto the 860 x 620 page, hitTestPage or
// isOnLanguageSwitch then says what lies there, and dragValue or wheelStep turns movement into a
// normalised value or step. The tests share no state and can run in any order. Areas are probed
// just inside and just outside their limits, so a shifted limit fails in a named row.
TEST (PageTransform, ScalesCentresAndLetterboxes)
{
    struct Case
    {
        float w, h;
        float scale, offsetX, offsetY;
    };
    // The smaller of w / 860 and h / 620 is the scale, and the space left over is halved. At 1000
    // x 620 that is min (1.163, 1) = 1 and (1000 - 860) / 2 = 70. Because a side of 0 counts as 1,
    // the scale never reaches 0 and can be inverted.
    const Case cases[] = {
        { 860.0f, 620.0f, 1.0f, 0.0f, 0.0f },
        { 516.0f, 372.0f, 0.6f, 0.0f, 0.0f },
        { 1000.0f, 620.0f, 1.0f, 70.0f, 0.0f },                                   // wider: paper margins left and right
        { 860.0f, 800.0f, 1.0f, 0.0f, 90.0f },                                    // taller: margins above and below
        { 0.0f, 620.0f, 1.0f / 860.0f, 0.0f, 0.5f * (620.0f - 620.0f / 860.0f) }, // width 0 counts as 1
        { 1.0f, 620.0f, 1.0f / 860.0f, 0.0f, 0.5f * (620.0f - 620.0f / 860.0f) },
        { 0.0f, 0.0f, 1.0f / 860.0f, 0.0f, 0.5f * (1.0f - 620.0f / 860.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto fit = fitPage (c.w, c.h);
        EXPECT_NEAR (fit.scale, c.scale, 1e-6f);
        EXPECT_NEAR (fit.offsetX, c.offsetX, 1e-4f);
        EXPECT_NEAR (fit.offsetY, c.offsetY, 1e-4f);

        // fitPage and pageTransform have to agree, so the page's far corner is sent through the
        // transform as well: at 1000 x 620 it must land on (70 + 860, 620) = (930, 620).
        const auto t = pageTransform (c.w, c.h);
        juce::Point<float> corner (860.0f, 620.0f);
        corner.applyTransform (t);
        EXPECT_NEAR (corner.x, c.offsetX + 860.0f * c.scale, 1e-3f);
        EXPECT_NEAR (corner.y, c.offsetY + 620.0f * c.scale, 1e-3f);
    }
}

TEST (PageTransform, ToDesignSpaceIsItsExactInverse)
{
    const juce::Point<float> sizes[] = { { 860, 620 }, { 516, 372 }, { 1000, 620 }, { 700, 900 }, { 1, 1 }, { 0, 0 } };
    const juce::Point<float> designPoints[] = { { 0, 0 }, { 860, 620 }, { 658, 228 }, { 66, 60 }, { -70, 12.5f } };
    for (auto size : sizes)
        for (auto p : designPoints)
        {
            SCOPED_TRACE (size.toString() + " / " + p.toString());
            const auto onScreen = p.transformedBy (pageTransform (size.x, size.y));
            const auto back = toDesignSpace (onScreen, size.x, size.y);
            // The tolerance grows with the coordinate: 0.86 for 860, but 0.001 for 0. In a 1 x 1
            // window the scale is 1 / 860, so the way back multiplies any float rounding by 860.
            EXPECT_NEAR (back.x, p.x, 1e-3f * juce::jmax (1.0f, std::abs (p.x)));
            EXPECT_NEAR (back.y, p.y, 1e-3f * juce::jmax (1.0f, std::abs (p.y)));
            EXPECT_TRUE (std::isfinite (back.x) && std::isfinite (back.y));
        }
}

TEST (PageTransform, LetterboxMarginsMapOffThePageAndHitNothing)
{
    // 1000 x 620: 70 units of margin each side.
    const auto left = toDesignSpace ({ 35.0f, 300.0f }, 1000.0f, 620.0f);
    const auto right = toDesignSpace ({ 965.0f, 228.0f }, 1000.0f, 620.0f);
    EXPECT_LT (left.x, 0.0f);
    EXPECT_GT (right.x, 860.0f);
    EXPECT_EQ (hitTestPage (left, 0.5f, 0.5f, {}), control::none);
    EXPECT_EQ (hitTestPage (right, 0.5f, 0.5f, {}), control::none);
    // The IN dial's centre on screen is shifted by the margin.
    EXPECT_EQ (hitTestControls (toDesignSpace ({ 728.0f, 228.0f }, 1000.0f, 620.0f), 0.0f), control::inputDial);
}

// A dial is a circle of radius 52 that includes its edge; the balloon answers in a rectangle
// chosen by the drive, given here as 0 to 1. The same point can therefore change its answer
// between 0.6 and 0.7.
TEST (HitTest, DialEdgesAndBalloonAreaByParameterStage)
{
    struct Case
    {
        juce::Point<float> p;
        float drive;
        int expected;
        const char* what;
    };
    const float r = 52.0f;
    // 36.76 on both axes is 36.76 x 1.4142 = 51.99 from the centre, just inside the circle. The
    // round area ends at x = 280 + 278 = 558 and y = 132 + 174 = 306, and points on those two
    // limits are already outside; the spiky one ends at x = 262 + 298 = 560.
    const Case cases[] = {
        { { 658.0f + r, 228.0f }, 0.0f, control::inputDial, "IN dial edge included" },
        { { 658.0f + 52.01f, 228.0f }, 0.0f, control::none, "just outside IN" },
        { { 658.0f, 486.0f - r }, 0.0f, control::outputDial, "OUT dial edge" },
        { { 658.0f, 486.0f - 52.01f }, 0.0f, control::none, "just outside OUT" },
        { { 658.0f + 36.76f, 228.0f + 36.76f }, 0.0f, control::inputDial, "diagonal inside" },
        // Stage 3 (drive 60): (280, 132, 278, 174); stage 4 (drive 70): (262, 116, 298, 186).
        { { 280.0f, 132.0f }, 0.6f, control::balloon, "round area top-left corner" },
        { { 279.99f, 200.0f }, 0.6f, control::none, "left of the round area" },
        { { 557.99f, 305.99f }, 0.6f, control::balloon, "round area last point" },
        { { 558.0f, 200.0f }, 0.6f, control::none, "round area right edge excluded" },
        { { 400.0f, 306.0f }, 0.6f, control::none, "round area bottom edge excluded" },
        { { 262.0f, 116.0f }, 0.7f, control::balloon, "spiky area corner" },
        { { 270.0f, 125.0f }, 0.6f, control::none, "spiky-only corner at stage 3" },
        { { 559.99f, 301.99f }, 0.7f, control::balloon, "spiky area last point" },
        { { 560.0f, 200.0f }, 0.7f, control::none, "spiky right edge excluded" },
        { { 100.0f, 50.0f }, 0.5f, control::none, "title panel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (hitTestControls (c.p, c.drive), c.expected);
    }
}

// The second argument is the parameter, the third the drive on screen. (265, 120) lies inside the
// spiky rectangle but outside the round one, so the answer tells which of the two was used.
TEST (HitTest, BalloonAreaFollowsTheParameterNotTheSmoothedDrive)
{
    // The parameter is at 70 (stage 4) while the page still shows 0.2: the spiky area answers.
    EXPECT_EQ (hitTestPage ({ 265.0f, 120.0f }, 0.7f, 0.2f, {}), control::balloon);
    // With the two drives swapped the balloon must be lost. The mascot cannot answer in its place,
    // since its rectangle without a picture starts at y 190.
    EXPECT_EQ (hitTestPage ({ 265.0f, 120.0f }, 0.2f, 0.7f, {}), control::none);
}

// With a picture, the point is mapped to a pixel whose alpha must be at least 16; without one, a
// fixed rectangle decides. The small test picture holds both sides of that limit, 15 and 16.
TEST (HitTest, MascotByPictureAlphaOrByRectangle)
{
    // A 10 x 10 picture: left half opaque (alpha 255), right half alpha 15, one pixel alpha 16.
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixelAt (x, y, juce::Colours::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            picture.setPixelAt (x, y, juce::Colours::black.withAlpha ((juce::uint8) 15));
    picture.setPixelAt (9, 9, juce::Colours::black.withAlpha ((juce::uint8) 16));

    const float drive = 0.0f; // stage 0 on screen
    const auto r = pictureBounds (0);
    // Takes fractions of the picture's bounds, so the points follow the picture if it moves.
    // (0.95, 0.95) falls on pixel (9, 9), the single one with alpha 16.
    auto at = [&] (float fx, float fy)
    { return juce::Point<float> (r.getX() + fx * r.getWidth(), r.getY() + fy * r.getHeight()); };

    struct Case
    {
        juce::Point<float> p;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        { at (0.25f, 0.5f), control::mascot, "opaque pixel" },
        { at (0.75f, 0.5f), control::none, "alpha 15 is outside" },
        { at (0.95f, 0.95f), control::mascot, "alpha 16 is inside" },
        { { r.getX() - 1.0f, r.getCentreY() }, control::none, "left of the picture" },
        { { 100.0f, 100.0f }, control::none, "inside the panel, outside the picture" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (hitTestPage (c.p, drive, drive, picture), c.expected);
    }

    // Without a picture: (120, 190) to (390, 606), right and bottom edges excluded.
    const Case noPicture[] = {
        { { 120.0f, 190.0f }, control::mascot, "corner" },       { { 119.99f, 300.0f }, control::none, "left" },
        { { 389.99f, 605.99f }, control::mascot, "last point" }, { { 390.0f, 400.0f }, control::none, "right edge" },
        { { 200.0f, 606.0f }, control::none, "bottom edge" },
    };
    for (const auto& c : noPicture)
    {
        SCOPED_TRACE (juce::String ("no picture: ") + c.what);
        EXPECT_EQ (hitTestPage (c.p, 0.0f, 0.0f, {}), c.expected);
    }

    // The balloon wins where it covers the mascot.
    EXPECT_EQ (hitTestPage ({ 300.0f, 250.0f }, 0.0f, 0.0f, {}), control::balloon);
}

// The area runs from 18 to 114 across and from 40 to 80 down, without its right and bottom limits.
// It splits at x = (18 + 114) / 2 = 66, and 66 itself already chooses English.
TEST (LanguageSwitch, ClickAreaAndHalves)
{
    struct Case
    {
        juce::Point<float> p;
        bool onSwitch;
        bool english;
    };
    const Case cases[] = {
        { { 65.9f, 60.0f }, true, false },   { { 66.0f, 60.0f }, true, true },    { { 18.0f, 40.0f }, true, false },
        { { 113.99f, 79.99f }, true, true }, { { 114.0f, 60.0f }, false, true },  { { 60.0f, 80.0f }, false, false },
        { { 17.99f, 60.0f }, false, false }, { { 60.0f, 39.99f }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.p.toString());
        EXPECT_EQ (isOnLanguageSwitch (c.p), c.onSwitch);
        if (c.onSwitch)
        {
            EXPECT_EQ (switchClickChoosesEnglish (c.p), c.english);
        }
    }
}

// The result is the start value plus the upward distance, startY - y, divided by the units for a
// full range, and it is limited to 0 to 1.
TEST (DragArithmetic, AbsoluteFromThePressWithFineMode)
{
    struct Case
    {
        float start, startY, y;
        int code;
        bool fine;
        float expected;
        const char* what;
    };
    // The balloon takes 220 units for the full range, so 110 up adds 0.5. Shift makes that five
    // times finer: 110 / 1100 = 0.1. A dial takes 150, so 30 down removes 0.2, and with Shift 30 /
    // 750 = 0.04.
    const Case cases[] = {
        { 0.5f, 300.0f, 190.0f, control::balloon, false, 1.0f, "110 up on the balloon" },
        { 0.5f, 300.0f, 100.0f, control::balloon, false, 1.0f, "200 up: clamped" },
        { 0.5f, 300.0f, 300.0f, control::balloon, false, 0.5f, "back at the press height" },
        { 0.5f, 300.0f, 190.0f, control::balloon, true, 0.6f, "110 up with Shift" },
        { 0.5f, 300.0f, 190.0f, control::mascot, false, 1.0f, "mascot like the balloon" },
        { 0.5f, 228.0f, 258.0f, control::inputDial, false, 0.3f, "30 down on IN" },
        { 0.5f, 228.0f, 258.0f, control::outputDial, true, 0.46f, "30 down on OUT with Shift" },
        { 0.1f, 228.0f, 500.0f, control::inputDial, false, 0.0f, "clamped at 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (dragValue (c.start, c.startY, c.y, c.code, c.fine), c.expected, 1e-5f);
    }
    EXPECT_FLOAT_EQ (unitsPerFullRange (control::balloon, false), 220.0f);
    EXPECT_FLOAT_EQ (unitsPerFullRange (control::outputDial, true), 750.0f);
}

// Beyond a tiny threshold the size of a turn is ignored and its sign chooses 0.03 or -0.03. The
// axis with the larger movement decides, so (0.4, 0.1) is read as horizontal and negated to -0.03.
// NaN must give 0, or it would spread into the parameter value.
TEST (WheelArithmetic, OneFixedStepPerEvent)
{
    auto wheel = [] (float dx, float dy, bool reversed)
    {
        juce::MouseWheelDetails d {};
        d.deltaX = dx;
        d.deltaY = dy;
        d.isReversed = reversed;
        return d;
    };
    struct Case
    {
        juce::MouseWheelDetails details;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        { wheel (0.0f, 0.1f, false), 0.03f, "small notch up" },
        { wheel (0.0f, 5.0f, false), 0.03f, "big notch up: same step" },
        { wheel (0.0f, -0.5f, false), -0.03f, "down" },
        { wheel (0.0f, 0.1f, true), -0.03f, "reversed" },
        { wheel (0.4f, 0.1f, false), -0.03f, "horizontal dominates and is negated" },
        { wheel (-0.4f, 0.1f, false), 0.03f, "horizontal left" },
        { wheel (0.0f, 0.0000005f, false), 0.0f, "below the threshold" },
        { wheel (0.0f, std::numeric_limits<float>::quiet_NaN(), false), 0.0f, "NaN" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FLOAT_EQ (wheelStep (c.details), c.expected);
    }
}
} // namespace
