/*
 * Checks the saturator's per-frame shaping, the DC blocker behind its even term, and the makeup
 * gain table that restores level. The shaping runs in two anti-aliased stages: the first averages
 * the saturation curve between the previous and the new input, the second averages the fold curve
 * between the previous and the new first-stage result. Both keep their last value per channel, so
 * many tests write that history directly before sending a frame. Expected values come from
 * numerical integration, from a twin core given a simpler input, or from the static formula.
 */
#include "dsp/DcBlocker.h"
#include "dsp/Sanitize.h"
#include "dsp/SaturationCore.h"
#include "dsp/ShapingCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace brasswick
{
namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Mean of a curve over [a, b] by Simpson's rule in double: what an anti-aliased stage must give.
template <typename Curve>
double meanOver (Curve curve, double a, double b)
{
    // Simpson's rule needs an even number of intervals, with weights 4 and 2 alternating inside.
    // Because h and b - a change sign together, a may lie above b, but a equal to b would divide
    // by zero.
    constexpr int n = 2000;
    const double h = (b - a) / n;
    double sum = curve (a) + curve (b);
    for (int i = 1; i < n; ++i)
        sum += curve (a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    return sum * h / 3.0 / (b - a);
}

// These go through the same single-precision curves the core uses, so the reference differs from
// it in the averaging and not in the curve.
double saturateD (double x) { return saturate (static_cast<float> (x)); }
double foldD (double s) { return fold (static_cast<float> (s)); }

// A voicing that shows the shaped signal e alone: no blend, no even term.
DriveVoicing shapedOnly (float preGain, float foldAmount)
{
    // With shapeMix at 1 the dry signal drops out, and with evenAmount at 0 so does the even term.
    // What remains is (fold (s) * foldAmount + s) / preGain.
    DriveVoicing v;
    v.preGain = preGain;
    v.foldAmount = foldAmount;
    v.shapeMix = 1.0f;
    v.evenAmount = 0.0f;
    return v;
}

// GoogleTest builds a new fixture for each test, so no history passes from one test to another.
// Within a test each shapeFrame call advances the history, which makes the order of calls matter.
class ShapeFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { core.setOversampledRate (44100.0 * 16.0); }

    float shapeMono (float x, const DriveVoicing& v)
    {
        core.shapeFrame (&x, 1, v);
        return x;
    }

    SaturationCore core;
};

// The step from the initial 0 to -0 has no width, so a difference quotient would be 0 / 0. A NaN
// would fail these comparisons, while EXPECT_EQ accepts a zero of either sign.
TEST_F (ShapeFrameTest, StageOneBothZeroKeepsSignedZero)
{
    const float out = shapeMono (-0.0f, shapedOnly (1.0f, 0.0f));
    EXPECT_EQ (out, 0.0f);
    EXPECT_EQ (core.adaaPrevInput[0], 0.0f);
    EXPECT_EQ (core.adaaPrevShaped[0], 0.0f);
}

// Over a very small step the mean of a curve is taken as its value at the midpoint. The history is
// written by hand so that first one stage and then both take that branch.
TEST_F (ShapeFrameTest, NearEqualInputsUseTheMidpointOfBothCurves)
{
    const float p = 0.8f, q = 0.55f;
    const float x = p + 4e-6f;
    const float s = saturate ((p + x) * 0.5f);

    // Stage 1 near-equal, stage 2 general: the mean of fold over [q, s].
    core.adaaPrevInput[0] = p;
    core.adaaPrevShaped[0] = q;
    const float out = shapeMono (x, shapedOnly (1.0f, 1.0f));
    EXPECT_EQ (core.adaaPrevInput[0], x);
    EXPECT_EQ (core.adaaPrevShaped[0], s);
    // With preGain and foldAmount at 1 the output is the second stage's mean of fold plus the
    // first-stage value s itself.
    EXPECT_NEAR (out, meanOver (foldD, q, s) + s, 1e-5);

    // Stage 2 near-equal as well. The quotient would lose about 3 % to cancellation over a step
    // this small; the midpoint rule is exact to rounding.
    core.adaaPrevInput[0] = p;
    // The frame above moved both histories on, so p is put back to get the same s again. The fold
    // step then runs from s + 3e-6 to s, with its midpoint at s + 1.5e-6.
    core.adaaPrevShaped[0] = s + 3e-6f;
    const float out2 = shapeMono (x, shapedOnly (1.0f, 1.0f));
    EXPECT_NEAR (out2, fold (s + 1.5e-6f) + s, 1e-6f);
}

TEST_F (ShapeFrameTest, GeneralBranchIsTheMeanOfTheCurveOverTheStep)
{
    struct Step { float p, v; };
    for (const Step st : { Step { 0.3f, 1.5f }, Step { -1.7f, 0.9f }, Step { 1.0f, 3.5f }, Step { -4.0f, 2.5f } })
    {
        core.clear();
        core.adaaPrevInput[0] = st.p;
        core.adaaPrevShaped[0] = 0.0f;
        const float out = shapeMono (st.v, shapedOnly (1.0f, 0.0f));
        // The first stage's result is read from the history, where it waits as the starting point
        // of the next frame's fold step.
        EXPECT_NEAR (core.adaaPrevShaped[0], meanOver (saturateD, st.p, st.v), 2e-6) << st.p << " -> " << st.v;
        EXPECT_NEAR (out, core.adaaPrevShaped[0], 1e-6f); // no fold: the stage-1 value is the output
        EXPECT_EQ (core.adaaPrevInput[0], st.v);
    }
}

TEST_F (ShapeFrameTest, ZeroDriveReturnsTheSanitizedInputExactly)
{
    const DriveVoicing v = computeVoicing (0.0f);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-3.0f, 3.0f);
    const float specials[] = { nan, inf, -inf, 5000.0f, -2000.0f, 0.0f };
    for (int i = 0; i < 2000; ++i)
    {
        // The special values go into the second channel only, so the first also shows that a bad
        // sample does not spill over. The expected values must be taken before shapeFrame
        // overwrites the frame.
        float frame[2] = { dist (rng), i < 6 ? specials[i] : dist (rng) };
        const float expected[2] = { sanitizeSample (frame[0]), sanitizeSample (frame[1]) };
        core.shapeFrame (frame, 2, v);
        ASSERT_EQ (frame[0], expected[0]);
        ASSERT_EQ (frame[1], expected[1]);
    }
}

TEST_F (ShapeFrameTest, ZeroFramesGiveExactZerosFromTheThirdOn)
{
    const DriveVoicing v = computeVoicing (1.0f); // evenAmount is 0 at full drive
    for (int i = 0; i < 100; ++i)
    {
        float frame[2] = { 0.7f * std::sin (0.05f * static_cast<float> (i)), 0.4f };
        core.shapeFrame (frame, 2, v);
    }
    float outputs[4][2];
    for (auto& out : outputs)
    {
        out[0] = out[1] = 0.0f;
        core.shapeFrame (out, 2, v);
    }
    EXPECT_NE (outputs[0][1], 0.0f); // the anti-aliased step still averages over the last input
    // The first zero frame still averages from the last input, and the second still folds from the
    // shaped value the first one left. Only in the third do both steps run from 0 to 0.
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_EQ (outputs[i][0], 0.0f);
        EXPECT_EQ (outputs[i][1], 0.0f);
    }
}

TEST_F (ShapeFrameTest, EvenTermDecaysToExactZeroAfterSignalStops)
{
    core.setOversampledRate (44100.0); // short decay keeps the test quick
    const DriveVoicing v = computeVoicing (0.5f);
    for (int i = 0; i < 4000; ++i)
    {
        float frame[2] = { 0.5f * std::sin (0.01f * static_cast<float> (i)), 0.3f };
        core.shapeFrame (frame, 2, v);
    }
    float frame[2] = { 0.0f, 0.0f };
    // Three zero frames empty both averaging stages, as in the test above, so that what is still
    // heard comes from the even term's DC blockers.
    for (int i = 0; i < 3; ++i)
    {
        frame[0] = frame[1] = 0.0f;
        core.shapeFrame (frame, 2, v);
    }
    EXPECT_NE (frame[0], 0.0f); // only the even term is left, the same in both channels
    EXPECT_EQ (frame[0], frame[1]);

    int frames = 0;
    // The decay must reach exactly 0, not just become small, in the output and in the blocker's
    // state. The frame limit ends the loop should either never get there.
    while ((frame[0] != 0.0f || core.evenDcBlockers[1].y1 != 0.0) && frames < 1000000)
    {
        frame[0] = frame[1] = 0.0f;
        core.shapeFrame (frame, 2, v);
        ++frames;
    }
    EXPECT_LT (frames, 1000000);
    EXPECT_EQ (core.evenDcBlockers[0].y1, 0.0);
    EXPECT_EQ (core.evenDcBlockers[1].y1, 0.0);
    frame[0] = frame[1] = 0.0f;
    core.shapeFrame (frame, 2, v);
    EXPECT_EQ (frame[0], 0.0f);
}

TEST_F (ShapeFrameTest, NonFiniteSampleIsProcessedAsZeroAndStateStaysFinite)
{
    const DriveVoicing v = computeVoicing (0.7f);
    for (const float bad : { nan, inf, -inf })
    {
        // From a cleared state the bad sample comes out as exactly 0.
        core.clear();
        float frame[2] = { bad, bad };
        core.shapeFrame (frame, 2, v);
        EXPECT_EQ (frame[0], 0.0f);
        EXPECT_EQ (frame[1], 0.0f);

        // Mid-signal it behaves exactly like a 0 input from the same state.
        for (int i = 0; i < 50; ++i)
        {
            float warm[2] = { 0.6f * std::sin (0.3f * static_cast<float> (i)), -0.2f };
            core.shapeFrame (warm, 2, v);
        }
        // The copy takes over the whole running state, so the two cores differ only in the bad
        // sample. The warm-up matters: a core that wiped its history on bad input would pass from
        // a cleared state but fail here.
        SaturationCore twin = core;
        float withBad[2] = { bad, 0.25f };
        float withZero[2] = { 0.0f, 0.25f };
        core.shapeFrame (withBad, 2, v);
        twin.shapeFrame (withZero, 2, v);
        EXPECT_EQ (withBad[0], withZero[0]);
        EXPECT_EQ (withBad[1], withZero[1]);
        EXPECT_TRUE (std::isfinite (core.adaaPrevInput[0]));
        EXPECT_TRUE (std::isfinite (core.adaaPrevShaped[0]));
        EXPECT_TRUE (std::isfinite (core.evenDcBlockers[0].y1));
        EXPECT_TRUE (std::isfinite (core.evenDcBlockers[1].y1));
    }
}

// Once the input holds still the averaging steps have no width and the output depends on the
// curves alone. Inputs of 0.8 and -0.5 end at the same size, so the curve is flat there and only
// the sign follows the input. Makeup gain plays no part, as this core's table was never built.
TEST_F (ShapeFrameTest, FullDriveLargeConstantInputSettlesAtOneTenth)
{
    const DriveVoicing v = computeVoicing (1.0f);
    float frame[2] = { 0.0f, 0.0f };
    for (int i = 0; i < 10; ++i)
    {
        frame[0] = 0.8f;
        frame[1] = -0.5f;
        core.shapeFrame (frame, 2, v);
    }
    EXPECT_NEAR (frame[0], 0.1f, 1e-6f);
    EXPECT_NEAR (frame[1], -0.1f, 1e-6f);
}

TEST_F (ShapeFrameTest, MonoEqualsStereoWithIdenticalChannelsAndLeavesSlotOneAlone)
{
    SaturationCore stereo = core;
    const DriveVoicing v = computeVoicing (0.45f);
    for (int i = 0; i < 3000; ++i)
    {
        const float x = 0.9f * std::sin (0.013f * static_cast<float> (i)) + 0.2f * std::sin (0.07f * static_cast<float> (i));
        // The 123 is a marker: a mono frame must neither read the second slot into its result nor
        // write to it.
        float mono[2] = { x, 123.0f };
        float both[2] = { x, x };
        core.shapeFrame (mono, 1, v);
        stereo.shapeFrame (both, 2, v);
        ASSERT_EQ (mono[0], both[0]);
        ASSERT_EQ (mono[1], 123.0f);
    }
}

TEST_F (ShapeFrameTest, ClearResetsHistoriesButKeepsCoefficients)
{
    const double r = core.evenDcBlockers[0].R;
    float frame[2] = { 0.9f, -0.4f };
    core.shapeFrame (frame, 2, computeVoicing (0.5f));
    core.clear();
    EXPECT_EQ (core.adaaPrevInput[0], 0.0f);
    EXPECT_EQ (core.adaaPrevShaped[1], 0.0f);
    EXPECT_EQ (core.evenDcBlockers[0].x1, 0.0);
    EXPECT_EQ (core.evenDcBlockers[1].y1, 0.0);
    EXPECT_EQ (core.evenDcBlockers[0].R, r);
    EXPECT_GT (r, 0.99995);
    EXPECT_LT (r, 1.0);
}

TEST (DcBlocker, RemovesDcAndPassesAudio)
{
    DcBlocker blocker;
    blocker.setCutoff (48000.0, 5.0);
    float y = 0.0f;
    for (int i = 0; i < 48000 * 2; ++i)
        y = blocker.process (1.0f);
    EXPECT_LT (std::fabs (y), 1e-3f);

    blocker.reset();
    float peak = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        y = blocker.process (std::sin (2.0f * 3.1415927f * 1000.0f * static_cast<float> (i) / 48000.0f));
        // The first 0.1 s is skipped while the start-up transient fades. At 48 samples per cycle a
        // sample falls on or very near each crest, so the largest sample can stand for the
        // amplitude.
        if (i > 4800)
            peak = std::max (peak, std::fabs (y));
    }
    EXPECT_NEAR (peak, 1.0f, 1e-3f);

    // A non-finite input counts as 0 and leaves the history usable.
    DcBlocker twin = blocker;
    EXPECT_EQ (blocker.process (nan), twin.process (0.0f));
    EXPECT_EQ (blocker.process (-inf), twin.process (0.0f));
    EXPECT_TRUE (std::isfinite (blocker.y1));
    EXPECT_EQ (blocker.process (0.5f), twin.process (0.5f));
}

TEST (DcBlocker, CoefficientClamps)
{
    DcBlocker blocker;
    const double twoPi = 2.0 * 3.14159265358979323846;
    struct Case { double rate, cutoff, expectedR; };
    for (const Case c : { Case { 48000.0, 5.0, std::exp (-twoPi * 5.0 / 48000.0) },
                          Case { 0.0, 5.0, std::exp (-twoPi * 5.0 / 44100.0) },       // bad rate
                          Case { NAN, 5.0, std::exp (-twoPi * 5.0 / 44100.0) },
                          Case { 48000.0, 0.0, std::exp (-twoPi * 0.1 / 48000.0) },   // cutoff floor
                          Case { 48000.0, 9000.0, std::exp (-twoPi * 480.0 / 48000.0) } }) // 1 % of rate
    {
        // Leftover history is planted to show that setCutoff clears it. A cutoff changed in
        // mid-signal therefore restarts the blocker from silence.
        blocker.x1 = blocker.y1 = 3.0;
        blocker.setCutoff (c.rate, c.cutoff);
        EXPECT_DOUBLE_EQ (blocker.R, c.expectedR) << c.rate << " " << c.cutoff;
        EXPECT_EQ (blocker.x1, 0.0);
        EXPECT_EQ (blocker.y1, 0.0);
    }
}

// One core is built for the whole suite and shared by its tests, so they may only read it. A test
// that needs to rebuild the table makes its own core.
class MakeupTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        core = new SaturationCore();
        core->buildMakeupTable();
    }
    static void TearDownTestSuite() { delete core; }
    static SaturationCore* core;
};
SaturationCore* MakeupTableTest::core = nullptr;

// A gain of 0 mutes whatever it multiplies, so buildMakeupTable has to run before the table is
// used.
TEST (MakeupTable, ZeroUntilBuilt)
{
    SaturationCore fresh;
    for (float g : fresh.makeupTable)
        ASSERT_EQ (g, 0.0f);
}

TEST_F (MakeupTableTest, ReferenceEntries)
{
    struct Entry { int index; float expected; float tolerance; };
    // Entry i belongs to drive i / 256, so entry 64 is a drive of 0.25. The gains are linear
    // factors: 6.35 at full drive is about 16 dB.
    for (const Entry e : { Entry { 0, 1.0f, 1e-5f }, Entry { 64, 1.127f, 0.001f }, Entry { 128, 1.403f, 0.001f },
                           Entry { 192, 1.94f, 0.005f }, Entry { 224, 3.66f, 0.005f }, Entry { 256, 6.35f, 0.005f } })
        EXPECT_NEAR (core->makeupTable[(size_t) e.index], e.expected, e.tolerance) << "entry " << e.index;
}

TEST_F (MakeupTableTest, RebuildGivesIdenticalContents)
{
    SaturationCore other;
    other.buildMakeupTable();
    // The second build starts from a filled table, so a build that added to the old contents would
    // show up here.
    other.buildMakeupTable();
    EXPECT_EQ (other.makeupTable, core->makeupTable);
}

// The table's promise: a -18 dBFS sine through the static core gains 8 d^1.5 dB of RMS.
TEST_F (MakeupTableTest, CompensatedSineRisesByTheTargetLevel)
{
    for (const int i : { 32, 128, 200, 256 })
    {
        const float d = static_cast<float> (i) / 256.0f;
        const DriveVoicing v = computeVoicing (d);
        double sumIn = 0.0, sumOut = 0.0;
        std::vector<double> shaped (2048);
        double meanSquareShaped = 0.0;
        for (int j = 0; j < 2048; ++j)
        {
            const double c = 0.12589254 * std::sin (2.0 * 3.14159265358979 * j / 2048.0);
            const double s = saturate (static_cast<float> (c * v.preGain));
            shaped[(size_t) j] = (fold (static_cast<float> (s)) * v.foldAmount + s) / v.preGain;
            // The mean square over one full cycle is needed before the blend below can start,
            // hence two passes. Subtracting it keeps the squared term free of DC, the part the DC
            // blockers play in the running core.
            meanSquareShaped += shaped[(size_t) j] * shaped[(size_t) j] / 2048.0;
        }
        for (int j = 0; j < 2048; ++j)
        {
            const double c = 0.12589254 * std::sin (2.0 * 3.14159265358979 * j / 2048.0);
            const double f = shaped[(size_t) j];
            const double g = ((f * f - meanSquareShaped) * v.evenAmount + f - c) * v.shapeMix + c;
            sumIn += c * c;
            sumOut += g * g * core->makeupTable[(size_t) i] * core->makeupTable[(size_t) i];
        }
        // The target is 8 * 0.5^1.5 = 2.83 dB at entry 128 and 8 dB at entry 256. There the makeup
        // gain is about 16 dB, so the shaped sine itself has lost about 8 dB.
        const double riseDb = 10.0 * std::log10 (sumOut / sumIn);
        EXPECT_NEAR (riseDb, 8.0 * std::pow (d, 1.5), 0.01) << "entry " << i;
    }
}

TEST_F (MakeupTableTest, LookupInterpolatesAndClamps)
{
    const auto& t = core->makeupTable;
    // A drive of 0.25 falls exactly on entry 64, so nothing is interpolated and the match must be
    // exact. A drive of 1 is the last entry, which has no neighbour above it to blend with.
    EXPECT_EQ (core->lookupMakeupGain (0.25f), t[64]);
    EXPECT_EQ (core->lookupMakeupGain (1.0f), t[256]);
    EXPECT_NEAR (core->lookupMakeupGain ((200.0f + 0.5f) / 256.0f), 0.5f * (t[200] + t[201]), 1e-6f);
    EXPECT_NEAR (core->lookupMakeupGain ((10.0f + 0.25f) / 256.0f), 0.75f * t[10] + 0.25f * t[11], 1e-6f);
    EXPECT_EQ (core->lookupMakeupGain (-0.3f), t[0]);
    EXPECT_EQ (core->lookupMakeupGain (7.0f), t[256]);
    // NaN needs its own check because every ordered comparison with it is false: std::clamp would
    // pass it through, and converting it to an integer index is undefined. The lookup must give
    // the zero-drive gain instead.
    EXPECT_EQ (core->lookupMakeupGain (nan), t[0]);
    EXPECT_EQ (core->lookupMakeupGain (inf), t[256]);
}
} // namespace
} // namespace brasswick
