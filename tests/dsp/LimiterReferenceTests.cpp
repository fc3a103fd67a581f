// The limiter's block path against the limiter written out frame by frame, as plainly as it can
// be: one ring, every position detected with the plain folded sums, no quiet windows skipped, no
// idle short-cut, the window minimum in a monotonic deque, lroundf for the release index, the
// statistics worked out on every frame. Both must agree bit for bit on every output sample and on
// the statistics of every block, through silence, limiting, release and the drift guard's re-sum.

#include "dsp/TruePeakLimiter.h"
#include "FoldedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace brasswick
{
namespace
{
float finiteOrZero (float x) { return std::isfinite (x) ? x : 0.0f; }

float unitClamp (float x)
{
    if (! std::isfinite (x))
        return 1.0f;
    return std::min (std::max (x, 0.0f), 1.0f);
}

float decibelsBelowUnity (float gain)
{
    const float q = 1.0f / std::max (gain, 1e-6f);
    if (! (q > 0.0f) || ! std::isfinite (q))
        return 120.0f;
    return 20.0f * std::log10 (q);
}

class PlainLimiter
{
public:
    // Sizes and filters from a prepared limiter; everything else from the definition.
    PlainLimiter (const TruePeakLimiter& prepared, double rate, int channels)
        : taps (prepared.detectorTaps), channelCount (channels), lookahead (prepared.lookaheadSamples),
          ringSize (prepared.ringSize), window (prepared.minWindowLength), length1 (prepared.smoothLength1),
          length2 (prepared.smoothLength2), ceiling (std::pow (10.0f, -0.02f)),
          reductionCoefficient ((float) std::exp (-1.0 / (rate * 0.2))), ring ((size_t) channels * (size_t) ringSize, 0.0f),
          peakHistory ((size_t) ringSize, 0.0f), history1 ((size_t) length1, 1.0f), history2 ((size_t) length2, 1.0f),
          boxSum1 (length1), boxSum2 (length2)
    {
        for (int i = 0; i < 291; ++i)
        {
            const double seconds = std::max ((i * 0.5 + 35.0) * 0.001, 1e-5);
            releaseTable[i] = (float) std::exp (-1.0 / (seconds * rate));
        }
    }

    void processFrame (float* frame, int n)
    {
        for (int ch = 0; ch < channelCount; ++ch)
            ring[(size_t) (ch * ringSize + writePosition)] = ch < n ? finiteOrZero (frame[ch]) : 0.0f;

        const int d = wrap (writePosition - 32);
        float peak = 0.0f;
        for (int ch = 0; ch < n; ++ch)
        {
            float w[64];
            for (int k = 0; k < 64; ++k)
                w[k] = ring[(size_t) (ch * ringSize + wrap (d - 31 + k))];
            peak = std::max (peak, foldedPeak (w));
        }
        peakHistory[(size_t) d] = peak;

        float g = 1.0f, need = 0.0f;
        if (peak > 1e-9f)
        {
            g = std::min (ceiling / peak, 1.0f);
            if (g < 1.0f)
                need = std::clamp (decibelsBelowUnity (g), 0.0f, 6.0f);
        }

        smoothedReduction += (need - smoothedReduction) * (1.0f - reductionCoefficient);
        if (! std::isfinite (smoothedReduction))
            smoothedReduction = 0.0f;
        const float releaseMs = std::clamp (smoothedReduction * 24.0f + 35.0f, 35.0f, 180.0f);
        const int index = (int) std::clamp (std::lround ((releaseMs - 35.0f) * 2.0f), 0L, 290L);
        if (index != releaseIndex)
        {
            releaseIndex = index;
            releaseCoefficient = releaseTable[index];
        }

        envelope = std::min ((envelope - 1.0f) * releaseCoefficient + 1.0f, unitClamp (g));
        envelope = unitClamp (envelope);

        while (! deque.empty() && deque.back().value >= envelope)
            deque.pop_back();
        deque.push_back ({ envelope, sampleCounter });
        while (! deque.empty() && deque.front().time <= sampleCounter - window)
            deque.erase (deque.begin());
        const float minimum = deque.empty() ? 1.0f : deque.front().value;

        boxSum1 += (double) minimum - (double) history1[(size_t) position1];
        history1[(size_t) position1] = minimum;
        position1 = (position1 + 1) % length1;
        const float a1 = (float) (boxSum1 / length1);
        boxSum2 += (double) a1 - (double) history2[(size_t) position2];
        history2[(size_t) position2] = a1;
        position2 = (position2 + 1) % length2;
        float a2 = (float) (boxSum2 / length2);
        if (! std::isfinite (a2))
            a2 = 1.0f; // never happens with sums of values in [0, 1]; the limiter's envelope would restart
        float gain = unitClamp (a2);

        if (++resumCounter >= 262144)
        {
            boxSum1 = 0.0;
            for (float h : history1)
                boxSum1 += (double) h;
            boxSum2 = 0.0;
            for (float h : history2)
                boxSum2 += (double) h;
            resumCounter = 0;
        }

        const int r = wrap (writePosition - lookahead);
        const float pk = finiteOrZero (peakHistory[(size_t) r]);
        if (pk > 1e-9f)
        {
            const float safe = unitClamp (ceiling / pk);
            if (gain > safe)
            {
                if (gain - safe > 1e-6f)
                    ++safetyClampCount;
                gain = safe;
            }
        }

        if (gain < 0.999999f)
            blockMaxReductionDb = std::max (blockMaxReductionDb, decibelsBelowUnity (gain));

        for (int ch = 0; ch < n; ++ch)
            frame[ch] = finiteOrZero (gain * ring[(size_t) (ch * ringSize + r)]);

        writePosition = (writePosition + 1) % ringSize;
        ++sampleCounter;
    }

    float blockMaxReductionDb = 0.0f;
    int safetyClampCount = 0;
    std::int64_t resums() const { return sampleCounter / 262144; }

private:
    struct Entry
    {
        float value;
        std::int64_t time;
    };

    int wrap (int p) const { return ((p % ringSize) + ringSize) % ringSize; }

    float foldedPeak (const float* w) const
    {
        const auto [s, d] = plain::foldedSums (taps, w);
        float peak = plain::centrePeak (w);
        for (int p = 0; p < 3; ++p)
        {
            const float a = std::isfinite (s[p]) ? std::fabs (s[p]) : 0.0f;
            const float b = std::isfinite (d[p]) ? std::fabs (d[p]) : 0.0f;
            peak = std::max (peak, std::isfinite (a + b) ? a + b : 0.0f);
        }
        return std::max (peak, std::isfinite (s[3]) ? std::fabs (s[3]) : 0.0f);
    }

    truepeak::DetectorTaps taps;
    int channelCount, lookahead, ringSize, window, length1, length2;
    float ceiling, reductionCoefficient;
    float releaseTable[291] = {};
    std::vector<float> ring, peakHistory, history1, history2;
    std::vector<Entry> deque;
    double boxSum1, boxSum2;
    int position1 = 0, position2 = 0, writePosition = 0, releaseIndex = -1;
    float releaseCoefficient = 0.0f, envelope = 1.0f, smoothedReduction = 0.0f;
    std::int64_t sampleCounter = 0, resumCounter = 0;
};

// Interleaved frames: noise whose level walks from silence to +18 dB over the ceiling and back,
// stretches of silence, clipped squares (many positions with the same peak), single spikes and a
// few non-finite samples.
std::vector<float> material (size_t frames, int channels, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> x (frames * (size_t) channels);
    for (size_t i = 0; i < frames; ++i)
    {
        // Offset so that the re-sum after 262144 frames falls in the loudest section.
        const size_t section = ((i + 10000) / 4000) % 8;
        const float levels[] = { 0.0f, 0.05f, 0.5f, 2.0f, 8.0f, 1.0f, 0.0f, 3.0f };
        for (int ch = 0; ch < channels; ++ch)
        {
            float v = levels[section] * noise (rng);
            if (section == 5) // a clipped square
                v = std::clamp (6.0f * std::sin ((float) i * (0.05f + 0.01f * (float) ch)), -1.2f, 1.2f);
            if (section == 6 && i % 997 == 0)
                v = ch == 0 ? 4.0f : -1024.0f;
            x[i * (size_t) channels + (size_t) ch] = v;
        }
    }
    x[5000 * (size_t) channels + 1] = std::numeric_limits<float>::quiet_NaN();
    x[6000 * (size_t) channels] = std::numeric_limits<float>::infinity();
    return x;
}

struct ReferenceCase
{
    double rate;
    int channels;
    size_t frames;
};

class LimiterReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P (LimiterReference, BlockPathIsThePlainLimiterBitForBit)
{
    const auto c = GetParam();
    const auto in = material (c.frames, c.channels, 35u + (unsigned) c.rate);

    TruePeakLimiter limiter;
    limiter.prepare (c.rate, c.channels);
    PlainLimiter plain (limiter, c.rate, c.channels);

    std::vector<float> channelData[2] = { std::vector<float> (c.frames), std::vector<float> (c.frames) };
    for (size_t i = 0; i < c.frames; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            channelData[ch][i] = in[i * (size_t) c.channels + (size_t) ch];

    const int blockLengths[] = { 512, 1, 7, 32, 33, 100, 64, 31 };
    float maxReduction = 0.0f;
    int clampBlocks = 0;
    for (size_t done = 0, b = 0; done < c.frames; ++b)
    {
        const int length = (int) std::min ((size_t) blockLengths[b % 8], c.frames - done);
        limiter.blockMaxReductionDb = 0.0f;
        limiter.safetyClampCount = 0;
        plain.blockMaxReductionDb = 0.0f;
        plain.safetyClampCount = 0;

        float* block[2] = { channelData[0].data() + done, channelData[1].data() + done };
        limiter.processBlock (block, c.channels, length);
        for (int i = 0; i < length; ++i)
        {
            float frame[2] = { in[(done + (size_t) i) * (size_t) c.channels],
                               c.channels > 1 ? in[(done + (size_t) i) * (size_t) c.channels + 1] : 0.0f };
            plain.processFrame (frame, c.channels);
            for (int ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ (block[ch][i], frame[ch]) << "frame " << done + (size_t) i << ", channel " << ch;
        }
        ASSERT_EQ (limiter.blockMaxReductionDb, plain.blockMaxReductionDb) << "block from frame " << done;
        ASSERT_EQ (limiter.safetyClampCount, plain.safetyClampCount) << "block from frame " << done;
        maxReduction = std::max (maxReduction, plain.blockMaxReductionDb);
        clampBlocks += plain.safetyClampCount > 0 ? 1 : 0;
        done += (size_t) length;
    }
    // The material took the limiter through heavy reduction and, on the long run, the re-sum.
    EXPECT_GT (maxReduction, 12.0f);
    if (c.frames > 262144)
        EXPECT_GE (plain.resums(), 1);
}

INSTANTIATE_TEST_SUITE_P (RatesAndChannels, LimiterReference,
                          ::testing::Values (ReferenceCase { 44100.0, 2, 300000 }, ReferenceCase { 48000.0, 1, 64000 },
                                             ReferenceCase { 96000.0, 2, 64000 }, ReferenceCase { 192000.0, 2, 64000 },
                                             ReferenceCase { 22050.0, 2, 64000 }),
                          [] (const auto& info) {
                              return std::to_string ((int) info.param.rate) + "Hz_" + std::to_string (info.param.channels)
                                     + "ch";
                          });
} // namespace
} // namespace brasswick
