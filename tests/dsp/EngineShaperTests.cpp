#include "dsp/DriveEngineShaper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace brasswick;

namespace
{
// The run shaper must be the frame shaper, bit for bit: same samples, same state afterwards,
// across runs of any length (vector bodies and scalar tails) and the branches of both stages
// (both-zero, midpoint, quotient, clipped beyond |x| = 2, non-finite input).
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

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

class EngineShaper : public ::testing::TestWithParam<SimdWidth>
{
};

TEST_P (EngineShaper, RunShaperMatchesFrameShaperBitForBit)
{
    const SimdWidth width = GetParam();
    if (! simdWidthAvailable (width))
        GTEST_SKIP() << "this processor has no " << (int) width << "-wide kernel";
    const float drives[] = { 0.0f, 0.1f, 0.5f, 0.73f, 0.9f, 1.0f };
    const int runLengths[] = { 1, 2, 3, 4, 5, 8, 16, 17, 64, 65, 130 };
    for (int channels : { 1, 2 })
        for (float d : drives)
        {
            const auto voicing = computeVoicing (d);
            SaturationCore byFrame, byRun;
            byFrame.setOversampledRate (768000.0);
            byRun.setOversampledRate (768000.0);
            auto left = testSignal (4000, 1), right = testSignal (4000, 2);
            auto refLeft = left, refRight = right;

            int position = 0;
            for (int r = 0; position < (int) left.size(); ++r)
            {
                const int length = std::min (runLengths[r % 11], (int) left.size() - position);
                for (int k = position; k < position + length; ++k)
                {
                    float frame[2] = { refLeft[(size_t) k], refRight[(size_t) k] };
                    byFrame.shapeFrame (frame, channels, voicing);
                    refLeft[(size_t) k] = frame[0];
                    refRight[(size_t) k] = frame[1];
                }
                float* run[2] = { left.data() + position, right.data() + position };
                shapeFrameRun (byRun, run, channels, length, voicing, width);
                position += length;

                for (int ch = 0; ch < channels; ++ch)
                {
                    ASSERT_TRUE (sameBits (byRun.adaaPrevInput[ch], byFrame.adaaPrevInput[ch])) << "drive " << d;
                    ASSERT_TRUE (sameBits (byRun.adaaPrevShaped[ch], byFrame.adaaPrevShaped[ch])) << "drive " << d;
                }
                ASSERT_EQ (byRun.evenDcBlockers[1].y1, byFrame.evenDcBlockers[1].y1) << "drive " << d;
            }
            for (size_t k = 0; k < left.size(); ++k)
            {
                ASSERT_TRUE (sameBits (left[k], refLeft[k])) << "drive " << d << ", " << channels << " ch, frame " << k
                                                             << ": " << left[k] << " vs " << refLeft[k];
                if (channels == 2)
                    ASSERT_TRUE (sameBits (right[k], refRight[k])) << "drive " << d << ", frame " << k;
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Widths, EngineShaper, ::testing::Values (SimdWidth::one, SimdWidth::four, SimdWidth::eight),
                          [] (const auto& info) { return "Lanes" + std::to_string ((int) info.param); });
} // namespace
