#include "dsp/HostRateSteps.h"
#include "dsp/Sanitize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace brasswick;

namespace
{
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// What sanitizeSample must see: non-finite values, clamps on both sides, signed zeros, a denormal.
std::vector<float> awkwardSamples (int length)
{
    const float pool[] = {
        0.25f, nan, -inf, 3000.0f, -0.0f, 0.0f, -1500.0f, 1e-40f, -0.7f, inf, 1023.9f, 0.001f, -64.0f
    };
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = pool[(size_t) (i * 7 + 3) % std::size (pool)];
    return x;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}

// Vector bodies and scalar tails alike: lengths around the four- and sixteen-lane widths.
constexpr int lengths[] = { 1, 3, 4, 9, 37, 53 };
// Plain code, four lanes, sixteen where the processor has them.
constexpr SimdWidth widths[] = { SimdWidth::one, SimdWidth::four, SimdWidth::sixteen };
// 16 takes large finite samples past the clamp; the tiny gain gives denormal products.
constexpr float gains[] = { 1.0f, 16.0f, 0.063f, 1e-30f };

// The per-sample engine loops, written out plainly.
TEST (HostRateSteps, VectorStepsGiveThePerSampleBits)
{
    for (SimdWidth width : widths)
        for (int length : lengths)
            for (float gain : gains)
            {
                if (! simdWidthAvailable (width))
                    continue;
                SCOPED_TRACE ("at most " + std::to_string ((int) width) + " lanes, length " + std::to_string (length)
                              + ", gain " + std::to_string (gain));
                const auto in = awkwardSamples (length);
                const auto other = awkwardSamples (length + 5);
                const std::vector<float> second (other.begin() + 5, other.end());

                auto samples = in;
                std::vector<float> dry ((size_t) length), aligned ((size_t) length);
                const float peak =
                    hostrate::gainInput (samples.data(), dry.data(), aligned.data(), length, gain, 0.125f, width);
                auto expected = in, expectedDry = dry, expectedAligned = aligned;
                float expectedPeak = 0.125f;
                for (size_t i = 0; i < in.size(); ++i)
                {
                    const float x = sanitizeSample (in[i]);
                    const float g = sanitizeSample (gain * x);
                    expectedDry[i] = x;
                    expectedAligned[i] = g;
                    expected[i] = g;
                    expectedPeak = std::max (expectedPeak, std::fabs (g));
                }
                EXPECT_TRUE (sameBits (samples, expected));
                EXPECT_TRUE (sameBits (dry, expectedDry));
                EXPECT_TRUE (sameBits (aligned, expectedAligned));
                EXPECT_EQ (peak, expectedPeak);

                samples = in;
                hostrate::makeupAndEngage (samples.data(), second.data(), length, gain, 1.4f, 0.3f, width);
                expected = in;
                for (size_t i = 0; i < in.size(); ++i)
                {
                    const float w = sanitizeSample (in[i]);
                    const float al = sanitizeSample (gain * second[i]);
                    const float wet = sanitizeSample (w * 1.4f * gain);
                    expected[i] = sanitizeSample (al + 0.3f * (wet - al));
                }
                EXPECT_TRUE (sameBits (samples, expected));

                // The dry path holds sanitized samples only.
                std::vector<float> dryInput (second.size());
                std::transform (second.begin(), second.end(), dryInput.begin(), sanitizeSample);
                const float mix = gain > 1.0f ? 0.5f : gain;
                samples = in;
                const float mixPeak = hostrate::bypassMix (samples.data(), dryInput.data(), length, mix, 0.0f, width);
                expectedPeak = 0.0f;
                for (size_t i = 0; i < in.size(); ++i)
                {
                    const float d = dryInput[i];
                    expected[i] = sanitizeSample (d + mix * (sanitizeSample (in[i]) - d));
                    expectedPeak = std::max (expectedPeak, std::fabs (expected[i]));
                }
                EXPECT_TRUE (sameBits (samples, expected));
                EXPECT_EQ (mixPeak, expectedPeak);
            }
}

// Runs shorter and longer than the line, from its start, its last slot and its middle: the line
// and the samples handed out are those of one sample at a time.
TEST (HostRateSteps, DelayLineRunsMatchOneSampleAtATime)
{
    struct Case
    {
        int latency, position, length;
    };
    const Case cases[] = { { 1, 0, 5 },    { 5, 4, 1 },      { 5, 2, 7 },      { 5, 0, 23 },
                           { 113, 0, 32 }, { 113, 100, 32 }, { 113, 57, 300 }, { 113, 112, 4 } };
    for (SimdWidth width : widths)
        for (const auto& c : cases)
        {
            if (! simdWidthAvailable (width))
                continue;
            SCOPED_TRACE ("at most " + std::to_string ((int) width) + " lanes, latency " + std::to_string (c.latency)
                          + ", from " + std::to_string (c.position) + ", " + std::to_string (c.length) + " samples");
            std::vector<float> line ((size_t) c.latency), block ((size_t) c.length);
            for (size_t i = 0; i < line.size(); ++i)
                line[i] = -1.0f - (float) i;
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = 1.0f + (float) i;
            auto expectedLine = line, expectedBlock = block;
            int expectedPosition = c.position;
            for (auto& sample : expectedBlock)
            {
                std::swap (sample, expectedLine[(size_t) expectedPosition]);
                expectedPosition = expectedPosition + 1 == c.latency ? 0 : expectedPosition + 1;
            }

            const int position =
                hostrate::throughDelayLine (block.data(), c.length, line.data(), c.latency, c.position, width);
            EXPECT_EQ (position, expectedPosition);
            EXPECT_TRUE (sameBits (block, expectedBlock));
            EXPECT_TRUE (sameBits (line, expectedLine));
        }

    // No delay: the samples pass as they are.
    std::vector<float> block { 0.5f, -0.25f, 2.0f };
    const auto before = block;
    EXPECT_EQ (hostrate::throughDelayLine (block.data(), 3, nullptr, 0, 0), 0);
    EXPECT_TRUE (sameBits (block, before));
}
} // namespace
