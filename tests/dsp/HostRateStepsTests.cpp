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
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0);
}

// Vector bodies and scalar tails alike: lengths around the four- and sixteen-lane widths.
constexpr int lengths[] = { 1, 3, 4, 9, 37, 53 };
// Plain code, four lanes, eight and sixteen where the processor has them.
constexpr SimdWidth widths[] = { SimdWidth::one, SimdWidth::four, SimdWidth::eight, SimdWidth::sixteen };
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

                // Both channels in one call, each with samples of its own.
                const auto in2 = awkwardSamples (length + 2);
                auto left = in;
                std::vector<float> right (in2.begin() + 2, in2.end());
                const auto rightIn = right;
                float* both[2] = { left.data(), right.data() };
                const float* alignedBoth[2] = { second.data(), in.data() };
                hostrate::makeupAndEngage (both, alignedBoth, 2, length, gain, 1.4f, 0.3f, width);
                const auto engaged = [&] (const std::vector<float>& x, const std::vector<float>& a)
                {
                    std::vector<float> out (x.size());
                    for (size_t i = 0; i < x.size(); ++i)
                    {
                        const float w = sanitizeSample (x[i]);
                        const float al = sanitizeSample (gain * a[i]);
                        const float wet = sanitizeSample (w * 1.4f * gain);
                        out[i] = sanitizeSample (al + 0.3f * (wet - al));
                    }
                    return out;
                };
                EXPECT_TRUE (sameBits (left, engaged (in, second)));
                EXPECT_TRUE (sameBits (right, engaged (rightIn, in)));

                // The dry path holds sanitized samples only.
                std::vector<float> dryLeft (second.size()), dryRight (in.size());
                std::transform (second.begin(), second.end(), dryLeft.begin(), sanitizeSample);
                std::transform (in.begin(), in.end(), dryRight.begin(), sanitizeSample);
                const float mix = gain > 1.0f ? 0.5f : gain;
                // Into other channels: the samples read stay as they were.
                left = in;
                right = rightIn;
                std::vector<float> outLeft ((size_t) length), outRight ((size_t) length);
                float* outBoth[2] = { outLeft.data(), outRight.data() };
                const float* dryBoth[2] = { dryLeft.data(), dryRight.data() };
                float mixPeaks[2] = { 0.0f, 2.0f }; // a peak already above every sample stays
                hostrate::bypassMix (both, dryBoth, outBoth, 2, length, mix, mixPeaks, width);
                EXPECT_TRUE (sameBits (left, in));
                EXPECT_TRUE (sameBits (right, rightIn));
                left = outLeft;
                right = outRight;
                const auto mixed = [&] (const std::vector<float>& x, const std::vector<float>& d, float& peakOut)
                {
                    std::vector<float> out (x.size());
                    for (size_t i = 0; i < x.size(); ++i)
                    {
                        out[i] = sanitizeSample (d[i] + mix * (sanitizeSample (x[i]) - d[i]));
                        peakOut = std::max (peakOut, std::fabs (out[i]));
                    }
                    return out;
                };
                float expectedPeaks[2] = { 0.0f, 2.0f };
                EXPECT_TRUE (sameBits (left, mixed (in, dryLeft, expectedPeaks[0])));
                EXPECT_TRUE (sameBits (right, mixed (rightIn, dryRight, expectedPeaks[1])));
                EXPECT_EQ (mixPeaks[0], expectedPeaks[0]);
                EXPECT_EQ (mixPeaks[1], expectedPeaks[1]);
            }
}

// The input step with both delay lines in one pass gives what gainInput and the two lines give one
// after another: lines longer and shorter than the run, wrapping once or several times, from
// different positions, and a line without delay.
TEST (HostRateSteps, InputThroughLinesMatchesTheStepsInTurn)
{
    struct Case
    {
        int dryLatency, dryPos, alignLatency, alignPos, length;
    };
    const Case cases[] = { { 230, 0, 45, 0, 32 },  { 230, 220, 45, 30, 32 }, { 230, 17, 45, 44, 53 },
                           { 67, 60, 41, 3, 512 }, { 5, 4, 3, 1, 37 },       { 230, 100, 1, 0, 9 },
                           { 113, 5, 0, 0, 37 },   { 0, 0, 45, 12, 37 } };
    for (SimdWidth width : widths)
        for (const auto& c : cases)
            for (int channels : { 1, 2 })
                for (bool inPlace : { true, false })
                {
                    if (! simdWidthAvailable (width))
                        continue;
                    SCOPED_TRACE ("at most " + std::to_string ((int) width) + " lanes, lines of "
                                  + std::to_string (c.dryLatency) + " from " + std::to_string (c.dryPos) + " and "
                                  + std::to_string (c.alignLatency) + " from " + std::to_string (c.alignPos) + ", "
                                  + std::to_string (c.length) + " samples, " + std::to_string (channels) + " channels, "
                                  + (inPlace ? "in place" : "from other channels"));
                    const float gain = 16.0f;
                    std::vector<float> samples[2], dry[2], aligned[2], dryLine[2], alignLine[2];
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        samples[ch] = awkwardSamples (c.length + ch);
                        samples[ch].resize ((size_t) c.length);
                        dry[ch].assign ((size_t) c.length, 0.0f);
                        aligned[ch].assign ((size_t) c.length, 0.0f);
                        dryLine[ch].resize ((size_t) c.dryLatency);
                        alignLine[ch].resize ((size_t) c.alignLatency);
                        for (size_t i = 0; i < dryLine[ch].size(); ++i)
                            dryLine[ch][i] = -1.0f - (float) i - 1000.0f * (float) ch;
                        for (size_t i = 0; i < alignLine[ch].size(); ++i)
                            alignLine[ch][i] = 1.0f + (float) i + 1000.0f * (float) ch;
                    }
                    std::vector<float> exp[2][5];
                    float expPeaks[2] = { 0.125f, 0.125f };
                    int expDryPos = c.dryPos, expAlignPos = c.alignPos;
                    for (int ch = 0; ch < channels; ++ch)
                    {
                        auto& e = exp[ch];
                        e[0] = samples[ch], e[1] = dry[ch], e[2] = aligned[ch], e[3] = dryLine[ch],
                        e[4] = alignLine[ch];
                        expPeaks[ch] = hostrate::gainInput (e[0].data(), e[1].data(), e[2].data(), c.length, gain,
                                                            expPeaks[ch], SimdWidth::one);
                        expDryPos = hostrate::throughDelayLine (e[1].data(), c.length, e[3].data(), c.dryLatency,
                                                                c.dryPos, SimdWidth::one);
                        expAlignPos = hostrate::throughDelayLine (e[2].data(), c.length, e[4].data(), c.alignLatency,
                                                                  c.alignPos, SimdWidth::one);
                    }

                    const std::vector<float> input[2] = { samples[0], samples[1] };
                    if (! inPlace)
                        for (auto& channel : samples)
                            std::fill (channel.begin(), channel.end(), 7.0f);
                    const float* in[2] = { inPlace ? samples[0].data() : input[0].data(),
                                           inPlace ? samples[1].data() : input[1].data() };
                    float* s[2] = { samples[0].data(), samples[1].data() };
                    float* d[2] = { dry[0].data(), dry[1].data() };
                    float* a[2] = { aligned[0].data(), aligned[1].data() };
                    float* dl[2] = { dryLine[0].data(), dryLine[1].data() };
                    float* al[2] = { alignLine[0].data(), alignLine[1].data() };
                    hostrate::DelayLines dryLines { dl, c.dryLatency, c.dryPos };
                    hostrate::DelayLines alignLines { al, c.alignLatency, c.alignPos };
                    float peaks[2] = { 0.125f, 0.125f };
                    hostrate::gainInputThroughLines (in, s, d, a, channels, c.length, gain, peaks, dryLines, alignLines,
                                                     width);

                    EXPECT_EQ (dryLines.pos, expDryPos);
                    EXPECT_EQ (alignLines.pos, expAlignPos);
                    for (int ch = 0; ch < channels; ++ch)
                    {
                        SCOPED_TRACE ("channel " + std::to_string (ch));
                        EXPECT_TRUE (sameBits (samples[ch], exp[ch][0]));
                        EXPECT_TRUE (sameBits (dry[ch], exp[ch][1]));
                        EXPECT_TRUE (sameBits (aligned[ch], exp[ch][2]));
                        EXPECT_TRUE (sameBits (dryLine[ch], exp[ch][3]));
                        EXPECT_TRUE (sameBits (alignLine[ch], exp[ch][4]));
                        EXPECT_EQ (peaks[ch], expPeaks[ch]);
                    }
                    if (channels == 1) // the second channel is never touched
                    {
                        EXPECT_TRUE (
                            sameBits (samples[1], inPlace ? input[1] : std::vector<float> ((size_t) c.length, 7.0f)));
                        EXPECT_EQ (peaks[1], 0.125f);
                    }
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
