#include "EngineTestSupport.h"

#include "dsp/DriveEngineShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace brasswick;

namespace
{
// The run shaper against the frame shaper (SaturationCore::shapeFrame, the sample-by-sample
// definition), and its kernel widths against each other, across runs of any length (vector
// bodies and scalar tails) and the branches of both stages (both-zero, midpoint, quotient,
// clipped beyond |x| = 2, non-finite input).
std::vector<float> testSignal (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> wide (-3.0f, 3.0f), small (-1e-6f, 1e-6f);
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const int kind = (i / 7) % 6;
        if (kind == 0)
            x[(size_t) i] = wide (rng);
        else if (kind == 1)
            x[(size_t) i] = 0.0f; // runs of zeros
        else if (kind == 2)
            x[(size_t) i] = 0.3f; // constant: the midpoint rule
        else if (kind == 3)
            x[(size_t) i] = 0.3f + small (rng);
        else if (kind == 4)
            x[(size_t) i] = 0.8f * std::sin ((float) i * 0.05f);
        else
            x[(size_t) i] = (i % 3 == 0) ? -0.0f : 2000.0f * wide (rng);
    }
    x[5] = std::numeric_limits<float>::quiet_NaN();
    x[40] = std::numeric_limits<float>::infinity();
    x[41] = -std::numeric_limits<float>::infinity();
    return x;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

const float drives[] = { 0.0f, 0.1f, 0.25f, 0.5f, 0.73f, 0.9f, 1.0f };
const int runLengths[] = { 1, 2, 3, 4, 5, 8, 16, 17, 64, 65, 130 };

struct Shaped
{
    std::vector<float> left, right;
    SaturationCore core;
};

constexpr double oversampledRate = 768000.0;

Shaped freshShaped (const std::vector<float>& left, const std::vector<float>& right, double rate)
{
    Shaped s { left, right, {} };
    s.core.setOversampledRate (rate);
    return s;
}

// The run shaper over the whole signal in runs of the lengths above, in turn.
Shaped shapeInRuns (const std::vector<float>& left, const std::vector<float>& right, int channels,
                    const DriveVoicing& voicing, SimdWidth width, double rate = oversampledRate)
{
    Shaped s = freshShaped (left, right, rate);
    for (int r = 0, position = 0; position < (int) left.size(); ++r)
    {
        const int length = std::min (runLengths[r % 11], (int) left.size() - position);
        float* run[2] = { s.left.data() + position, s.right.data() + position };
        shapeFrameRun (s.core, run, channels, length, voicing, width);
        position += length;
    }
    return s;
}

Shaped shapeByFrame (const std::vector<float>& left, const std::vector<float>& right, int channels,
                     const DriveVoicing& voicing, double rate = oversampledRate)
{
    Shaped s = freshShaped (left, right, rate);
    for (size_t k = 0; k < left.size(); ++k)
    {
        float frame[2] = { s.left[k], s.right[k] };
        s.core.shapeFrame (frame, channels, voicing);
        s.left[k] = frame[0];
        s.right[k] = frame[1];
    }
    return s;
}

class EngineShaperWidth : public ::testing::TestWithParam<SimdWidth>
{
};

// Every width gives the plain scalar kernel's bits, samples and state alike.
TEST_P (EngineShaperWidth, GivesTheScalarKernelsBits)
{
    const SimdWidth width = GetParam();
    if (! simdWidthAvailable (width))
        GTEST_SKIP() << "this processor has no " << (int) width << "-wide kernel";
    const auto left = testSignal (4000, 1), right = testSignal (4000, 2);
    for (int channels : { 1, 2 })
        for (float d : drives)
        {
            SCOPED_TRACE ("drive " + std::to_string (d) + ", " + std::to_string (channels) + " channel(s)");
            const auto voicing = computeVoicing (d);
            const Shaped scalar = shapeInRuns (left, right, channels, voicing, SimdWidth::one);
            const Shaped wide = shapeInRuns (left, right, channels, voicing, width);
            for (size_t k = 0; k < left.size(); ++k)
            {
                ASSERT_TRUE (sameBits (wide.left[k], scalar.left[k]))
                    << "frame " << k << ": " << wide.left[k] << " vs " << scalar.left[k];
                ASSERT_TRUE (sameBits (wide.right[k], scalar.right[k])) << "frame " << k;
            }
            for (int ch = 0; ch < channels; ++ch)
            {
                EXPECT_TRUE (sameBits (wide.core.adaaPrevInput[ch], scalar.core.adaaPrevInput[ch]));
                EXPECT_TRUE (sameBits (wide.core.adaaPrevShaped[ch], scalar.core.adaaPrevShaped[ch]));
            }
            for (int b = 0; b < 2; ++b)
            {
                EXPECT_TRUE (sameBits (wide.core.evenDcBlockers[b].x1, scalar.core.evenDcBlockers[b].x1));
                EXPECT_TRUE (sameBits (wide.core.evenDcBlockers[b].y1, scalar.core.evenDcBlockers[b].y1));
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Widths, EngineShaperWidth, ::testing::Values (SimdWidth::four, SimdWidth::eight, SimdWidth::sixteen),
                          [] (const auto& info) { return "Lanes" + std::to_string ((int) info.param); });

// Where the even term weighs nothing, the run shaper blends each channel as it shapes it: there it
// is the frame shaper bit for bit at every width, over vector bodies and partial tails, with and
// without the fold stage and with a mix short of fully shaped.
TEST (EngineShaper, WithoutTheEvenTermRunsGiveTheFrameShapersBits)
{
    const auto left = testSignal (4000, 3), right = testSignal (4000, 4);
    struct Case
    {
        const char* name;
        float drive;
    };
    const Case cases[] = { { "no drive", 0.0f },
                           { "full drive", 1.0f },
                           { "mid drive, even term off", 0.5f },
                           { "folding, even term off", 0.9f } };
    for (const Case& c : cases)
    {
        DriveVoicing voicing = computeVoicing (c.drive);
        voicing.evenAmount = 0.0f;
        for (int channels : { 1, 2 })
        {
            const Shaped byFrame = shapeByFrame (left, right, channels, voicing);
            for (SimdWidth width : { SimdWidth::one, SimdWidth::four, SimdWidth::eight, SimdWidth::sixteen })
            {
                if (! simdWidthAvailable (width))
                    continue;
                SCOPED_TRACE (std::string (c.name) + ", " + std::to_string (channels) + " channel(s), "
                              + std::to_string ((int) width) + " lanes");
                const Shaped byRun = shapeInRuns (left, right, channels, voicing, width);
                for (size_t k = 0; k < left.size(); ++k)
                {
                    ASSERT_TRUE (sameBits (byRun.left[k], byFrame.left[k]))
                        << "frame " << k << ": " << byRun.left[k] << " vs " << byFrame.left[k];
                    if (channels == 2)
                        ASSERT_TRUE (sameBits (byRun.right[k], byFrame.right[k])) << "frame " << k;
                    else
                        ASSERT_TRUE (sameBits (byRun.right[k], right[k])) << "frame " << k << " of the unused channel";
                }
                EXPECT_TRUE (byRun.core.evenTermHeld);
            }
        }
    }
}

// The run shaper computes the even term's DC blockers four samples at a time, which rounds
// differently from the sample-by-sample recursion; everything else is the frame shaper's
// arithmetic. The shaped value is at most about 2 and its even term smaller still, so a
// difference there of a few roundings moves a sample by a few roundings of the larger of 1 and
// the input it is blended with (inputs on the torture signal reach the 1024 clamp).
TEST (EngineShaper, RunShaperFollowsTheFrameShaper)
{
    const auto left = testSignal (4000, 1), right = testSignal (4000, 2);
    const auto scale = [] (float input)
    { return std::isfinite (input) ? std::max (1.0f, std::min (std::fabs (input), 1024.0f)) : 1.0f; };
    for (int channels : { 1, 2 })
        for (float d : drives)
        {
            SCOPED_TRACE ("drive " + std::to_string (d) + ", " + std::to_string (channels) + " channel(s)");
            const auto voicing = computeVoicing (d);
            const Shaped byRun = shapeInRuns (left, right, channels, voicing, SimdWidth::eight);
            const Shaped byFrame = shapeByFrame (left, right, channels, voicing);
            double worst = 0.0;
            for (size_t k = 0; k < left.size(); ++k)
            {
                worst = std::max (worst, std::fabs ((double) byRun.left[k] - byFrame.left[k]) / scale (left[k]));
                if (channels == 2)
                    worst = std::max (worst, std::fabs ((double) byRun.right[k] - byFrame.right[k]) / scale (right[k]));
            }
            std::printf ("[ shaper ] drive %.2f, %d channel(s): largest difference %.3g of the input's scale\n",
                         (double) d, channels, worst);
            EXPECT_LE (worst, std::ldexp (1.0, -21)); // a few single-precision roundings
            for (int ch = 0; ch < channels; ++ch)     // the anti-aliased stages are unchanged
            {
                EXPECT_TRUE (sameBits (byRun.core.adaaPrevInput[ch], byFrame.core.adaaPrevInput[ch]));
                EXPECT_TRUE (sameBits (byRun.core.adaaPrevShaped[ch], byFrame.core.adaaPrevShaped[ch]));
            }
            for (int b = 0; b < 2; ++b)
                EXPECT_NEAR (byRun.core.evenDcBlockers[b].y1, byFrame.core.evenDcBlockers[b].y1, 1e-12);
        }
}

// The even term's sums restart every 64 frames from the start of a call, and only there: one long
// call, whose blockers carry their state from stretch to stretch inside the kernel, gives the bits
// of calls of one stretch each (the last one short, its last block padded).
TEST (EngineShaper, LongRunsShapeAsRunsOfOneStretch)
{
    constexpr int stretch = 64;
    for (int length : { 3 * stretch + 17, 256 + stretch + 5, 1000, 2 * stretch })
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (std::to_string (length) + " frames, " + std::to_string (channels) + " channel(s)");
            const auto left = testSignal (length, 3), right = testSignal (length, 4);
            const auto voicing = computeVoicing (0.5f);
            for (SimdWidth width : { SimdWidth::one, SimdWidth::eight })
            {
                Shaped whole = freshShaped (left, right, oversampledRate);
                float* all[2] = { whole.left.data(), whole.right.data() };
                shapeFrameRun (whole.core, all, channels, length, voicing, width);

                Shaped pieces = freshShaped (left, right, oversampledRate);
                for (int k = 0; k < length; k += stretch)
                {
                    float* run[2] = { pieces.left.data() + k, pieces.right.data() + k };
                    shapeFrameRun (pieces.core, run, channels, std::min (stretch, length - k), voicing, width);
                }
                EXPECT_EQ (0, std::memcmp (whole.left.data(), pieces.left.data(), sizeof (float) * (size_t) length));
                EXPECT_EQ (0, std::memcmp (whole.right.data(), pieces.right.data(), sizeof (float) * (size_t) length));
                for (int b = 0; b < 2; ++b)
                {
                    EXPECT_TRUE (sameBits (whole.core.evenDcBlockers[b].x1, pieces.core.evenDcBlockers[b].x1));
                    EXPECT_TRUE (sameBits (whole.core.evenDcBlockers[b].y1, pieces.core.evenDcBlockers[b].y1));
                }
            }
        }
}

// On program material at the oversampled rate the blockwise even term leaves every sample within
// 1e-6 of the sample-by-sample one, far below anything audible.
TEST (EngineShaper, ProgramMaterialChangesByRoundingOnly)
{
    const auto program = enginetest::makeProgram ((int) (oversampledRate * 0.1), oversampledRate / 16.0, 0.9f);
    for (float d : { 0.25f, 0.5f, 0.9f })
    {
        SCOPED_TRACE ("drive " + std::to_string (d));
        const auto voicing = computeVoicing (d);
        const Shaped byRun = shapeInRuns (program.left, program.right, 2, voicing, SimdWidth::eight);
        const Shaped byFrame = shapeByFrame (program.left, program.right, 2, voicing);
        float largest = 0.0f;
        for (int k = 0; k < program.size(); ++k)
            largest = std::max ({ largest, std::fabs (byRun.left[(size_t) k] - byFrame.left[(size_t) k]),
                                  std::fabs (byRun.right[(size_t) k] - byFrame.right[(size_t) k]) });
        std::printf ("[ shaper ] drive %.2f: largest difference from the frame shaper %.3g\n", (double) d,
                     (double) largest);
        EXPECT_LT (largest, 1e-6f);
    }
}

// No drive and full drive weigh the even term at exactly 0: its blockers then hold still, and
// when the weight returns they resume without a step (the first frame adds no new difference,
// so the first blocker's output is R times the held one). Frame and run shaper alike.
TEST (EngineShaper, EvenTermHoldsAtZeroWeightAndResumesWithoutAStep)
{
    const auto program = enginetest::makeProgram (3000, oversampledRate / 16.0, 0.9f);
    enum class Path { frame, runScalar, runEight };
    for (Path path : { Path::frame, Path::runScalar, Path::runEight })
        for (float heldAt : { 0.0f, 1.0f })
        {
            SCOPED_TRACE ("path " + std::to_string ((int) path) + ", held at drive " + std::to_string (heldAt));
            Shaped s = freshShaped (program.left, program.right, oversampledRate);
            const auto shape = [&] (int from, int to, float drive)
            {
                const auto voicing = computeVoicing (drive);
                for (int k = from; k < to;)
                {
                    const int length = path == Path::frame ? 1 : std::min (37, to - k);
                    if (path == Path::frame)
                    {
                        float frame[2] = { s.left[(size_t) k], s.right[(size_t) k] };
                        s.core.shapeFrame (frame, 2, voicing);
                        s.left[(size_t) k] = frame[0];
                        s.right[(size_t) k] = frame[1];
                    }
                    else
                    {
                        float* run[2] = { s.left.data() + k, s.right.data() + k };
                        shapeFrameRun (s.core, run, 2, length, voicing, path == Path::runEight ? SimdWidth::eight : SimdWidth::one);
                    }
                    k += length;
                }
            };

            shape (0, 1000, 0.5f);
            const DcBlocker first = s.core.evenDcBlockers[0], second = s.core.evenDcBlockers[1];
            ASSERT_GT (std::fabs (first.y1), 1e-6) << "the program must leave the blockers moving";

            shape (1000, 2000, heldAt);
            EXPECT_TRUE (sameBits (s.core.evenDcBlockers[0].y1, first.y1));
            EXPECT_TRUE (sameBits (s.core.evenDcBlockers[0].x1, first.x1));
            EXPECT_TRUE (sameBits (s.core.evenDcBlockers[1].y1, second.y1));

            shape (2000, 2001, 0.9f);
            EXPECT_TRUE (sameBits (s.core.evenDcBlockers[0].y1, first.R * first.y1))
                << s.core.evenDcBlockers[0].y1 << " after holding " << first.y1;

            // From there the blockers run on as usual.
            shape (2001, 3000, 0.9f);
            EXPECT_FALSE (sameBits (s.core.evenDcBlockers[0].y1, first.R * first.y1));
        }
}

// Silence after program: the even term's tail still ends in exact zeros, with the blockers' state,
// within one run of where the sample-by-sample recursion reaches them. (At a low rate, where the
// 5 Hz blockers let go sooner.)
TEST (EngineShaper, EvenTermTailEndsInExactZeros)
{
    constexpr double rate = 48000.0;
    auto program = enginetest::makeProgram ((int) (rate * 0.05), rate, 0.9f);
    const int silenceFrom = program.size();
    program.left.resize ((size_t) rate * 4, 0.0f);
    program.right.resize ((size_t) rate * 4, 0.0f);
    const auto voicing = computeVoicing (0.5f);
    const Shaped byRun = shapeInRuns (program.left, program.right, 2, voicing, SimdWidth::eight, rate);
    const Shaped byFrame = shapeByFrame (program.left, program.right, 2, voicing, rate);

    const auto firstOfTheZeros = [silenceFrom] (const std::vector<float>& x)
    {
        int k = (int) x.size();
        while (k > silenceFrom && x[(size_t) k - 1] == 0.0f)
            --k;
        return k;
    };
    const int byRunZeros = firstOfTheZeros (byRun.left), byFrameZeros = firstOfTheZeros (byFrame.left);
    ASSERT_LT (byFrameZeros, program.size()) << "the silence must be long enough for the tail to end";
    EXPECT_NEAR (byRunZeros, byFrameZeros, 130);
    EXPECT_EQ (byRun.core.evenDcBlockers[0].y1, 0.0);
    EXPECT_EQ (byRun.core.evenDcBlockers[1].y1, 0.0);
}

// The whole engine with every stage capped at fewer lanes (as on a processor without AVX-512 or
// AVX) gives the bits of the uncapped engine: hot program material with the ceiling working, at
// 16x and 8x oversampling, in odd blocks so the vector tails run too.
TEST (EngineWidths, EveryLaneCapGivesTheSameBits)
{
    EngineParameters hot;
    hot.driveFraction = 1.0f;
    hot.inputGain = 4.0f;
    for (double rate : { 44100.0, 96000.0 })
    {
        const auto input = enginetest::makeProgram ((int) rate / 2, rate, 0.9f);
        enginetest::EngineSetup setup;
        setup.rate = rate;
        setup.initial = hot;
        auto widest = enginetest::makeEngine (setup);
        const auto reference = enginetest::render (*widest, input, 333, enginetest::constantControl (hot));
        for (SimdWidth cap : { SimdWidth::one, SimdWidth::four, SimdWidth::eight })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, at most " + std::to_string ((int) cap) + " lanes");
            auto engine = std::make_unique<DriveEngine>();
            engine->setMaximumSimdWidth (cap);
            engine->prepare (setup.rate, setup.maxBlock, setup.channels);
            engine->reset (hot);
            const auto capped = enginetest::render (*engine, input, 333, enginetest::constantControl (hot));
            EXPECT_EQ (0, std::memcmp (capped.left.data(), reference.left.data(), sizeof (float) * reference.left.size()));
            EXPECT_EQ (0, std::memcmp (capped.right.data(), reference.right.data(), sizeof (float) * reference.right.size()));
        }
    }
}
} // namespace
