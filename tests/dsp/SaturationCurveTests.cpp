/*
 * Checks the drive-to-voicing mapping and the shaping curves against fixed numbers and against
 * each other. The parameterised test feeds one raw drive value at a time to computeVoicing and
 * compares the returned fields. The curve tests call saturate, fold and their integrals directly,
 * covering symmetry, the joins at the knee and numerical slopes. No state is shared between tests,
 * so they can run in any order.
 */
#include "dsp/DriveVoicing.h"
#include "dsp/ShapingCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brasswick
{
namespace
{
// One row of the table: d is the raw input, the remaining fields are the expected results, so
// drive differs from d where the input is clamped.
struct VoicingCase
{
    float d;
    float drive, preGain, foldAmount, evenAmount, shapeMix;
};

class VoicingTest : public ::testing::TestWithParam<VoicingCase> {};

TEST_P (VoicingTest, MatchesReferenceValues)
{
    const auto c = GetParam();
    const DriveVoicing v = computeVoicing (c.d);
    EXPECT_FLOAT_EQ (v.drive, c.drive);
    // The tolerance scales with the expected gain: 1e-4 at unity, 1e-3 at a gain of 10.
    EXPECT_NEAR (v.preGain, c.preGain, 1e-4f * c.preGain);
    EXPECT_NEAR (v.foldAmount, c.foldAmount, 1e-6f);
    EXPECT_NEAR (v.evenAmount, c.evenAmount, 1e-7f);
    EXPECT_NEAR (v.shapeMix, c.shapeMix, 1e-6f);
    // These two must hold exactly for every row, whatever the drive.
    EXPECT_EQ (v.activeAmount, 0.0f);
    EXPECT_EQ (v.makeupGain, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (
    DriveRange, VoicingTest,
    ::testing::Values (
        VoicingCase { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f },
        VoicingCase { 0.1f, 0.1f, 1.0595437f, 0.0f, 0.00648f, 0.5f },  // 10^(0.1^1.6); half-way through the blend
        VoicingCase { 0.5f, 0.5f, 2.1373566f, 0.0f, 0.05f, 1.0f },     // 10^(0.5^1.6)
        VoicingCase { 0.86f, 0.86f, 6.1036954f, 0.5f, 0.011596928f, 1.0f }, // fold half-way in
        VoicingCase { 1.0f, 1.0f, 10.0f, 1.0f, 0.0f, 1.0f },
        VoicingCase { -0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f },             // clamped up
        VoicingCase { 3.0f, 1.0f, 10.0f, 1.0f, 0.0f, 1.0f },             // clamped down
        VoicingCase { NAN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f }));

TEST (ShapingCurves, SaturateIsOddUnitSlopeAndFlatAtTwo)
{
    EXPECT_NEAR (saturate (1e-3f) / 1e-3f, 1.0f, 1e-3f);
    EXPECT_EQ (saturate (2.0f), 1.0f);
    EXPECT_EQ (saturate (-2.0f), -1.0f);
    EXPECT_EQ (saturate (1000.0f), 1.0f);
    // Just below the knee the curve must already be nearly flat; a unit slope would leave it 1e-4
    // short and fail.
    EXPECT_NEAR (saturate (1.9999f), 1.0f, 1e-6f);
    EXPECT_NEAR (saturate (-1.9999f), -1.0f, 1e-6f);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked directly.
    EXPECT_TRUE (std::signbit (saturate (-0.0f)));
    for (float x : { 0.3f, 0.9f, 1.5f })
        EXPECT_EQ (saturate (-x), -saturate (x));

    // Monotonic up to the knee.
    float previous = 0.0f;
    for (int i = 1; i <= 400; ++i)
    {
        const float y = saturate (static_cast<float> (i) * 0.005f);
        EXPECT_GE (y, previous);
        previous = y;
    }
}

TEST (ShapingCurves, SaturateIntegralIsContinuousAtTwoAndEven)
{
    EXPECT_NEAR (saturateIntegral (2.0f), 1.4f, 1e-6f);
    EXPECT_NEAR (saturateIntegral (1.99999f), 1.4f, 1e-4f);
    EXPECT_NEAR (saturateIntegral (2.00001f), 1.4f, 1e-4f);
    // Past 2 the curve is 1, so the integral grows linearly: 1.4 + (5 - 2) = 4.4.
    EXPECT_NEAR (saturateIntegral (5.0f), 4.4f, 1e-6f);
    EXPECT_EQ (saturateIntegral (0.0f), 0.0f);
    for (float x : { 0.4f, 1.3f, 2.5f })
        EXPECT_EQ (saturateIntegral (-x), saturateIntegral (x));
}

// The antiderivatives must really be antiderivatives, or the anti-aliased stages would be
// shifted and tilted against the plain curves they stand for.
TEST (ShapingCurves, DerivativesOfIntegralsGiveTheCurves)
{
    // The range runs past both knees at -2 and 2.
    for (double x = -2.6; x <= 2.6; x += 0.1)
    {
        // A much smaller step would let float rounding in the difference, divided by 2h, exceed
        // the 2e-3 tolerance.
        const double h = 1e-3;
        const double dSat = (saturateIntegral (static_cast<float> (x + h)) - saturateIntegral (static_cast<float> (x - h))) / (2 * h);
        EXPECT_NEAR (dSat, saturate (static_cast<float> (x)), 2e-3) << "x = " << x;
    }
    for (double s = -1.2; s <= 1.2; s += 0.05)
    {
        const double h = 1e-3;
        const double dFold = (foldIntegral (static_cast<float> (s + h)) - foldIntegral (static_cast<float> (s - h))) / (2 * h);
        EXPECT_NEAR (dFold, fold (static_cast<float> (s)), 2e-3) << "s = " << s;
    }
}

TEST (ShapingCurves, FullFoldTransferFoldsBack)
{
    auto transfer = [] (float s) { return s + fold (s); };
    EXPECT_NEAR (transfer (0.405f), 0.249f, 1e-3f);
    EXPECT_NEAR (transfer (0.661f), 0.206f, 1e-3f);
    EXPECT_EQ (fold (1.0f), 0.0f);
    EXPECT_EQ (fold (-1.0f), 0.0f);
    // The transfer falls after 0.405 and rises again after 0.661, which is the fold-back.
    EXPECT_GT (transfer (0.405f), transfer (0.5f));
    EXPECT_LT (transfer (0.661f), transfer (0.8f));
}
} // namespace
} // namespace brasswick
