#include "dsp/TruePeakLimiter.h"
#include "FoldedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace brasswick
{
namespace
{
constexpr float ceilingGain = 0.9549926f; // -0.4 dBFS

struct Stereo
{
    std::vector<float> left, right;
};

// Runs a stereo signal through the limiter frame by frame; the output is as long as the input.
Stereo runStereo (TruePeakLimiter& limiter, const Stereo& in)
{
    Stereo out { in.left, in.right };
    for (size_t i = 0; i < in.left.size(); ++i)
    {
        float frame[2] = { in.left[i], in.right[i] };
        limiter.processFrame (frame, 2);
        out.left[i] = frame[0];
        out.right[i] = frame[1];
    }
    return out;
}

std::vector<float> runMono (TruePeakLimiter& limiter, const std::vector<float>& in)
{
    std::vector<float> out (in);
    for (auto& x : out)
        limiter.processFrame (&x, 1);
    return out;
}

// Reference reconstruction in double with a long windowed sinc (independent of the limiter's
// 64-tap filters): the largest absolute value at 32 points per sample interval.
double referenceTruePeak (const std::vector<float>& x)
{
    constexpr int half = 128;
    constexpr int steps = 32;
    const double pi = 3.14159265358979323846;
    double peak = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        peak = std::max (peak, std::fabs ((double) x[n]));
        for (int s = 1; s < steps; ++s)
        {
            const double t = (double) n + (double) s / steps;
            double sum = 0.0;
            for (int k = -half + 1; k <= half; ++k)
            {
                const long idx = (long) n + k;
                if (idx < 0 || idx >= (long) x.size() || x[(size_t) idx] == 0.0f)
                    continue;
                const double u = t - (double) idx;
                const double sinc = std::sin (pi * u) / (pi * u);
                const double w = 0.5 + 0.5 * std::cos (pi * u / (half + 1));
                sum += x[(size_t) idx] * sinc * w;
            }
            peak = std::max (peak, std::fabs (sum));
        }
    }
    return peak;
}

struct Sizes
{
    double rate;
    int lookahead, ring, hold, minWindow, smooth1, smooth2;
};

class LimiterSizeTest : public ::testing::TestWithParam<Sizes> {};

TEST_P (LimiterSizeTest, DerivedLengthsAndDelay)
{
    const Sizes s = GetParam();
    TruePeakLimiter limiter;
    limiter.prepare (s.rate, 2);
    EXPECT_EQ (limiter.lookaheadSamples, s.lookahead);
    EXPECT_EQ (limiter.ringSize, s.ring);
    EXPECT_EQ (limiter.holdSamples, s.hold);
    EXPECT_EQ (limiter.minWindowLength, s.minWindow);
    EXPECT_EQ (limiter.smoothLength1, s.smooth1);
    EXPECT_EQ (limiter.smoothLength2, s.smooth2);
    EXPECT_EQ (limiter.smoothLength1 + limiter.smoothLength2 - 1, limiter.minWindowLength);

    // A quiet signal comes out exactly as it went in, lookaheadSamples frames later.
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-0.3f, 0.3f);
    const size_t length = (size_t) s.lookahead * 3 + 500;
    Stereo in { std::vector<float> (length), std::vector<float> (length) };
    for (size_t i = 0; i < length; ++i)
    {
        in.left[i] = dist (rng);
        in.right[i] = dist (rng);
    }
    const Stereo out = runStereo (limiter, in);
    for (size_t i = 0; i < length; ++i)
    {
        const float expectedLeft = i < (size_t) s.lookahead ? 0.0f : in.left[i - (size_t) s.lookahead];
        const float expectedRight = i < (size_t) s.lookahead ? 0.0f : in.right[i - (size_t) s.lookahead];
        ASSERT_EQ (out.left[i], expectedLeft) << "frame " << i;
        ASSERT_EQ (out.right[i], expectedRight) << "frame " << i;
    }
    EXPECT_EQ (limiter.blockMaxReductionDb, 0.0f);
    EXPECT_EQ (limiter.safetyClampCount, 0);
}

INSTANTIATE_TEST_SUITE_P (
    Rates, LimiterSizeTest,
    ::testing::Values (Sizes { 44100.0, 67, 139, 35, 36, 18, 19 },
                       Sizes { 48000.0, 72, 144, 40, 41, 21, 21 },
                       Sizes { 96000.0, 144, 216, 112, 113, 57, 57 },
                       Sizes { 192000.0, 288, 360, 256, 257, 129, 129 },
                       Sizes { 0.0, 72, 144, 40, 41, 21, 21 },          // unusable rate: 48 kHz settings
                       Sizes { -5.0, 72, 144, 40, 41, 21, 21 },
                       Sizes { std::numeric_limits<double>::quiet_NaN(), 72, 144, 40, 41, 21, 21 },
                       Sizes { 1000.0, 72, 144, 40, 41, 21, 21 },
                       Sizes { 8000.0, 33, 105, 1, 2, 1, 2 },          // the 33-frame floor
                       Sizes { 768000.0, 1152, 1224, 1120, 1121, 561, 561 },
                       Sizes { 2.0e6, 1152, 1224, 1120, 1121, 561, 561 })); // clamped to 768 kHz

class SpikeTest : public ::testing::TestWithParam<double> {};

// A lone 2.0 after silence: the smoothed gain has fully arrived when the spike leaves the delay
// line, so the output peak is the ceiling itself and the safety stage never has to act.
TEST_P (SpikeTest, LoneSpikeLeavesAtExactlyTheCeiling)
{
    TruePeakLimiter limiter;
    limiter.prepare (GetParam(), 1);
    const size_t spikeAt = 300;
    std::vector<float> in (spikeAt + (size_t) limiter.lookaheadSamples + 20000, 0.0f);
    in[spikeAt] = 2.0f;
    const auto out = runMono (limiter, in);

    size_t peakIndex = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (std::fabs (out[i]) > std::fabs (out[peakIndex]))
            peakIndex = i;
    EXPECT_EQ (peakIndex, spikeAt + (size_t) limiter.lookaheadSamples);
    EXPECT_EQ (out[peakIndex], limiter.ceiling);
    EXPECT_FLOAT_EQ (limiter.ceiling, ceilingGain);
    EXPECT_EQ (limiter.safetyClampCount, 0);
    EXPECT_NEAR (limiter.blockMaxReductionDb, 20.0 * std::log10 (2.0 / ceilingGain), 1e-3);
    EXPECT_NEAR (limiter.blockMaxReductionDb, 6.42f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P (Rates, SpikeTest, ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0));

TEST (TruePeakLimiter, InterSamplePeakIsReducedThoughNoSampleIsOver)
{
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 1);
    std::vector<float> in (3000, 0.0f);
    in[1000] = 0.95f;
    in[1001] = 0.95f; // the reconstruction between them rises to about 1.2
    ASSERT_LT (in[1000], limiter.ceiling);
    ASSERT_GT (referenceTruePeak (in), 1.1);

    const auto out = runMono (limiter, in);
    const size_t d = (size_t) limiter.lookaheadSamples;
    EXPECT_LT (out[1000 + d], 0.95f * 0.85f);
    EXPECT_NEAR (out[1001 + d], out[1000 + d], 1e-3f); // one gain for both sides of the crest
    EXPECT_GT (limiter.blockMaxReductionDb, 1.5f);
    EXPECT_EQ (limiter.safetyClampCount, 0);
    EXPECT_LE (referenceTruePeak (out), ceilingGain * 1.02); // within the 8x detector's under-read
}

TEST (TruePeakLimiter, StereoGainIsLinked)
{
    TruePeakLimiter limiter;
    limiter.prepare (44100.0, 2);
    Stereo in { std::vector<float> (2000, 0.1f), std::vector<float> (2000, 0.0f) };
    in.right[700] = 3.0f;
    const Stereo out = runStereo (limiter, in);
    const size_t at = 700 + (size_t) limiter.lookaheadSamples;
    EXPECT_NEAR (out.right[at], ceilingGain, 1e-6f);
    EXPECT_NEAR (out.left[at], 0.1f * ceilingGain / 3.0f, 1e-6f); // the quiet side ducks too
}

// Release is 35 ms after a short hit but stretches towards 180 ms after sustained limiting.
TEST (TruePeakLimiter, ReleaseLengthensUnderSustainedReduction)
{
    const double rate = 48000.0;
    auto recoveryFrames = [rate] (size_t burstLength)
    {
        TruePeakLimiter limiter;
        limiter.prepare (rate, 1);
        std::vector<float> in (burstLength + 40000, 0.01f);
        for (size_t i = 0; i < burstLength; ++i)
            in[i] = (i % 2 == 0) ? 1.9f : -1.9f; // about 6 dB over, all the time
        const auto out = runMono (limiter, in);
        const size_t burstEndOut = burstLength + (size_t) limiter.lookaheadSamples;
        for (size_t i = burstEndOut; i < out.size(); ++i)
            if (out[i] / 0.01f > 0.95f) // gain back within 0.45 dB of unity
                return i - burstEndOut;
        return out.size();
    };
    const size_t afterShort = recoveryFrames (2);
    const size_t afterLong = recoveryFrames ((size_t) rate * 2);
    const double msShort = 1000.0 * (double) afterShort / rate;
    const double msLong = 1000.0 * (double) afterLong / rate;
    // The gain gap 1 - g closes from about 0.5 to 0.05: ln (0.5 / 0.05) release time constants.
    EXPECT_NEAR (msShort, 35.0 * std::log (0.5 / 0.05), 12.0);
    EXPECT_GT (msLong, 2.0 * msShort);
    EXPECT_LT (msLong, 180.0 * std::log (0.52 / 0.05) + 20.0);
}

TEST (TruePeakLimiter, UnpreparedPassesFramesThroughUntouched)
{
    TruePeakLimiter limiter;
    EXPECT_FALSE (limiter.isPrepared());
    for (float x : { 0.5f, 3.0f, -7.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        float frame[2] = { x, -x };
        limiter.processFrame (frame, 2);
        if (std::isnan (x))
            EXPECT_TRUE (std::isnan (frame[0]));
        else
        {
            EXPECT_EQ (frame[0], x);
            EXPECT_EQ (frame[1], -x);
        }
    }
    EXPECT_EQ (limiter.detectTruePeak (0, 2), 0.0f);
    limiter.reset(); // safe on an unprepared limiter
    limiter.processFrame (nullptr, 2);
}

TEST (TruePeakLimiter, NullFrameOrNoChannelsDoNothing)
{
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 2);
    float frame[2] = { 0.5f, 0.5f };
    limiter.processFrame (frame, 0);
    EXPECT_EQ (frame[0], 0.5f);
    limiter.processFrame (nullptr, 2);

    // More channels than prepared: only the prepared ones are touched.
    TruePeakLimiter mono;
    mono.prepare (48000.0, 1);
    float wide[2] = { 0.25f, 0.75f };
    mono.processFrame (wide, 2);
    EXPECT_EQ (wide[0], 0.0f); // delayed
    EXPECT_EQ (wide[1], 0.75f);
}

TEST (TruePeakLimiter, NonFiniteFramesEnterAsZeroAndOutputStaysFinite)
{
    TruePeakLimiter limiter;
    limiter.prepare (44100.0, 2);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    Stereo in { std::vector<float> (4000), std::vector<float> (4000) };
    for (size_t i = 0; i < in.left.size(); ++i)
    {
        in.left[i] = 1.5f * std::sin (0.05f * (float) i);
        in.right[i] = 0.2f;
    }
    for (size_t k = 0; k < 3; ++k)
        in.left[1000 + 500 * k] = bad[k];

    const Stereo out = runStereo (limiter, in);
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i])) << i;
        ASSERT_TRUE (std::isfinite (out.right[i])) << i;
        ASSERT_LE (std::fabs (out.left[i]), limiter.ceiling * (1.0f + 1e-6f)) << i; // gain x sample may round up
    }
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ (out.left[1000 + 500 * k + (size_t) limiter.lookaheadSamples], 0.0f);
    EXPECT_GT (limiter.blockMaxReductionDb, 3.0f);
}

TEST (TruePeakLimiter, ResetClearsAudioAndStatistics)
{
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 1);
    std::vector<float> loud (500, 2.5f);
    runMono (limiter, loud);
    EXPECT_GT (limiter.blockMaxReductionDb, 0.0f);
    limiter.reset();
    EXPECT_EQ (limiter.blockMaxReductionDb, 0.0f);
    EXPECT_EQ (limiter.safetyClampCount, 0);
    const auto out = runMono (limiter, std::vector<float> (300, 0.1f));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], i < (size_t) limiter.lookaheadSamples ? 0.0f : 0.1f) << i;
}

TEST (TruePeakLimiter, InterpolationTapsHaveUnityDcGainAndMirrorEachOther)
{
    TruePeakLimiter limiter;
    limiter.buildInterpolationTaps();
    for (int p = 0; p < TruePeakLimiter::numPhases; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < TruePeakLimiter::numTaps; ++k)
            sum += limiter.interpolationTaps[p][k];
        EXPECT_NEAR (sum, 1.0, 1e-5) << "phase " << p + 1;
    }
    // Phase p/8 and (8 - p)/8 are time-mirrored: tap k of one is tap 63 - k of the other.
    for (int p = 0; p < TruePeakLimiter::numPhases; ++p)
        for (int k = 0; k < TruePeakLimiter::numTaps; ++k)
            EXPECT_NEAR (limiter.interpolationTaps[p][k], limiter.interpolationTaps[6 - p][63 - k], 1e-6f);
}

// The detector's definition written plainly: the window folded around its centre, each folded
// sum over k in order, |S| + |D| for a phase and its mirror, the half-sample phase alone.
float plainFoldedPeak (const TruePeakLimiter& limiter, const float* w)
{
    const auto f = brasswick::plain::foldedSums (limiter.detectorTaps, w);
    float peak = brasswick::plain::centrePeak (w);
    for (int p = 0; p < 3; ++p)
        peak = std::max (peak, std::fabs (f.s[p]) + std::fabs (f.d[p]));
    return std::max (peak, std::fabs (f.s[3]));
}

std::vector<float> loudNoise (size_t samples, float amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x (samples);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

const SimdWidth allWidths[] = { SimdWidth::one, SimdWidth::four, SimdWidth::eight, SimdWidth::sixteen };

// Every lane width must give exactly the plain definition, and the folded sums must be the
// interpolators they stand for: each phase's full 64-tap sum, up to single-precision rounding.
TEST (TruePeakLimiter, DetectorMatchesThePlainFoldedSumsAtEveryWidth)
{
    for (const SimdWidth width : allWidths)
        for (const int channels : { 1, 2 })
        {
            if (! simdWidthAvailable (width))
                continue;
            SCOPED_TRACE (testing::Message() << (int) width << " lanes, " << channels << " channels");
            TruePeakLimiter limiter;
            limiter.setMaximumSimdWidth (width);
            limiter.prepare (48000.0, channels);
            const int frames = 1000;
            const auto in = loudNoise ((size_t) frames * 2, 2.0f, 11);
            for (int i = 0; i < frames; ++i)
            {
                float frame[2] = { in[2 * (size_t) i], in[2 * (size_t) i + 1] };
                limiter.processFrame (frame, channels);
            }

            for (int back = 0; back < 60; ++back)
            {
                const int centre = frames - 1 - 32 - back; // frame index at the detector's centre
                float expected = 0.0f;
                double unfolded = 0.0;
                for (int ch = 0; ch < channels; ++ch)
                {
                    float w[64];
                    for (int k = 0; k < 64; ++k)
                        w[k] = in[2 * (size_t) (centre - 31 + k) + (size_t) ch];
                    expected = std::max (expected, plainFoldedPeak (limiter, w));
                    unfolded = std::max (unfolded, (double) std::max (std::fabs (w[30]), std::max (std::fabs (w[31]), std::fabs (w[32]))));
                    for (int p = 0; p < TruePeakLimiter::numPhases; ++p)
                    {
                        double sum = 0.0;
                        for (int k = 0; k < 64; ++k)
                            sum += (double) limiter.interpolationTaps[p][k] * w[k];
                        unfolded = std::max (unfolded, std::fabs (sum));
                    }
                }
                const float detected = limiter.detectTruePeak (centre % limiter.ringSize, channels);
                ASSERT_EQ (detected, expected) << "centre " << centre;
                ASSERT_NEAR (detected, unfolded, 1e-5 * unfolded) << "centre " << centre;
            }
        }
}

// The block path (frames written and detected 32 at a time, quiet stretches skipped, an idle gain
// stage short-cut) must be the frame-by-frame limiter bit for bit, at every lane width, through
// silence, quiet passages, limiting and release.
TEST (TruePeakLimiter, BlocksAndWidthsMatchFrameByFrameExactly)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const int channels : { 1, 2 })
        {
            std::vector<float> in = loudNoise (40000 * 2, 0.2f, 5);
            for (size_t i = 20000; i < 26000; ++i) // a loud burst in the middle
                in[i] *= 12.0f;
            for (size_t i = 60000; i < 62000; ++i) // and a stretch of silence
                in[i] = 0.0f;

            TruePeakLimiter reference;
            reference.setMaximumSimdWidth (SimdWidth::one);
            reference.prepare (rate, channels);
            std::vector<float> expected (in);
            for (size_t i = 0; i < expected.size(); i += 2)
                reference.processFrame (&expected[i], channels);

            for (const SimdWidth width : allWidths)
            {
                if (! simdWidthAvailable (width))
                    continue;
                SCOPED_TRACE (testing::Message() << rate << " Hz, " << (int) width << " lanes, " << channels << " channels");
                TruePeakLimiter limiter;
                limiter.setMaximumSimdWidth (width);
                limiter.prepare (rate, channels);
                std::vector<float> left ((size_t) in.size() / 2), right (left.size());
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = in[2 * i];
                    right[i] = in[2 * i + 1];
                }
                const int blockLengths[] = { 1, 7, 32, 33, 100, 512 };
                for (size_t done = 0, b = 0; done < left.size(); ++b)
                {
                    const int length = (int) std::min ((size_t) blockLengths[b % 6], left.size() - done);
                    float* block[2] = { left.data() + done, right.data() + done };
                    limiter.processBlock (block, channels, length);
                    done += (size_t) length;
                }
                for (size_t i = 0; i < left.size(); ++i)
                {
                    ASSERT_EQ (left[i], expected[2 * i]) << "frame " << i;
                    if (channels == 2)
                        ASSERT_EQ (right[i], expected[2 * i + 1]) << "frame " << i;
                }
                EXPECT_EQ (limiter.blockMaxReductionDb, reference.blockMaxReductionDb);
                EXPECT_EQ (limiter.safetyClampCount, reference.safetyClampCount);
                EXPECT_GT (limiter.blockMaxReductionDb, 10.0f);
            }
        }
}

// Least-squares interpolators fitted up to 0.499 of the rate, the top from 0.495 weighed 1.5
// times: a tone high in the band reads at about its own level. The fit spreads its error over the
// band as a ripple: at most +0.25 dB up to 0.3 of the rate (a slight over-read, never an
// under-read there) and within 0.9 dB from 0.45 to 0.49 (19.8 to 21.6 kHz at 44.1 kHz, where a
// saturator's upper harmonics sit), where the previous Hann-windowed design read up to 4.6 dB low.
TEST (TruePeakLimiter, InterpolatorsAreFlatHighInTheBand)
{
    TruePeakLimiter limiter;
    limiter.buildInterpolationTaps();
    const double pi = 3.14159265358979323846;
    for (const double f : { 0.1, 0.3, 0.45, 0.47, 0.49 })
        for (int p = 0; p < TruePeakLimiter::numPhases; ++p)
        {
            double re = 0.0, im = 0.0;
            for (int k = 0; k < 64; ++k)
            {
                re += limiter.interpolationTaps[p][k] * std::cos (2.0 * pi * f * (k - 31));
                im += limiter.interpolationTaps[p][k] * std::sin (2.0 * pi * f * (k - 31));
            }
            const double gainDb = 10.0 * std::log10 (re * re + im * im);
            const double allowedDb = f <= 0.3 ? 0.25 : 0.9;
            EXPECT_NEAR (gainDb, 0.0, allowedDb) << "phase " << p + 1 << "/8 at " << f << " of the rate";
            if (f <= 0.3)
                EXPECT_GE (gainDb, 0.0) << "phase " << p + 1 << "/8 at " << f << " of the rate";
        }
}

TEST (TruePeakLimiter, DetectorFindsTheCrestBetweenSamples)
{
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 1);
    // A sine at rate / 4 sampled 45 degrees off its crests: every sample is 0.5, the crest 0.7071.
    const float pi = 3.14159265f;
    const int frames = 300;
    for (int i = 0; i < frames; ++i)
    {
        float x = 0.5f * std::sqrt (2.0f) * std::sin (pi * 0.5f * (float) i + pi * 0.25f);
        limiter.processFrame (&x, 1);
    }
    // Positions whose whole 64-frame window holds the sine (not the ring's wrap point).
    const int newest = (frames - 1) % limiter.ringSize;
    float peak = 0.0f;
    for (int back = 32; back < 64; ++back)
        peak = std::max (peak, limiter.detectTruePeak ((newest - back + limiter.ringSize) % limiter.ringSize, 1));
    // The fit's ripple reads a quarter of the rate up to 0.04 dB low at this phase (0.0033).
    EXPECT_NEAR (peak, 0.70710678f, 0.004f);
}
} // namespace
} // namespace brasswick
