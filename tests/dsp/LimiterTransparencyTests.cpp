// The limiter must not buy its ceiling with over-limiting. Reference: the same limiter with the
// classic detector, 64-tap Hann-windowed sincs, which reads everything below 0.45 of the rate to
// within 0.03 dB (and the top of the band low). Against it, the fitted detector may take at most
// 0.05 dB more on average from band-limited program material, and at most 0.1 dB more from the
// saturator's own output.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace brasswick
{
namespace
{
using namespace enginetest;

constexpr double pi = 3.14159265358979323846;

// The Hann-windowed design folded the way the detector takes its filters.
truepeak::DetectorTaps hannDetectorTaps()
{
    double taps[4][64];
    for (int p = 1; p <= 4; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < 64; ++k)
        {
            const double x = p * 0.125 - (k - 31);
            const double sinc = std::fabs (x) < 1e-9 ? 1.0 : std::sin (pi * x) / (pi * x);
            const double r = std::fabs (x) / 32.0;
            taps[p - 1][k] = (r >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos (pi * r)) * sinc;
            sum += taps[p - 1][k];
        }
        for (auto& t : taps[p - 1])
            t /= sum;
    }
    truepeak::DetectorTaps folded;
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 32; ++k)
        {
            folded.symmetric[p][k] = (float) (0.5 * (taps[p][k] + taps[p][63 - k]));
            if (p < 3)
                folded.antisymmetric[p][k] = (float) (0.5 * (taps[p][k] - taps[p][63 - k]));
        }
    return folded;
}

// Program-like stereo material with little above 0.4 of the rate: partials across the band with
// moving envelopes, and low-passed noise, peaking about 6 dB over the ceiling.
Signal bandLimitedProgram (double rate, int length)
{
    Signal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    std::mt19937 rng (77);
    std::normal_distribution<double> noise (0.0, 1.0);
    double lowL = 0.0, lowR = 0.0, prevL = 0.0, prevR = 0.0;
    const double partials[] = { 82.4, 164.8, 329.6, 659.3, 1318.5, 2637.0, 5274.0, 9000.0, 14000.0 };
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        double l = 0.0, r = 0.0;
        for (int k = 0; k < 9; ++k)
        {
            const double f = std::min (partials[k], 0.4 * rate);
            const double env = 0.5 + 0.5 * std::sin (2.0 * pi * (0.7 + 0.31 * k) * t + k);
            l += env * std::sin (2.0 * pi * f * t + 0.7 * k) / (1.0 + 0.4 * k);
            r += env * std::sin (2.0 * pi * f * 1.002 * t + 1.3 * k) / (1.0 + 0.4 * k);
        }
        // Two-pole smoothing keeps the noise's energy low in the band.
        lowL = 0.6 * lowL + 0.4 * noise (rng);
        lowR = 0.6 * lowR + 0.4 * noise (rng);
        prevL = 0.5 * prevL + 0.5 * lowL;
        prevR = 0.5 * prevR + 0.5 * lowR;
        s.left[(size_t) i] = (float) (0.3 * l + 0.3 * prevL);
        s.right[(size_t) i] = (float) (0.3 * r + 0.3 * prevR);
    }
    const float target = 2.0f * gainOf (-0.4f) / std::max (peak (s.left, 0, length), peak (s.right, 0, length));
    for (auto* ch : { &s.left, &s.right })
        for (auto& v : *ch)
            v *= target;
    return s;
}

// Mean over frames of the gain the limiter applied, in dB (output over delayed input).
double meanGainDb (TruePeakLimiter& limiter, const Signal& in)
{
    std::vector<float> left (in.left), right (in.right);
    float* block[2] = { left.data(), right.data() };
    limiter.processBlock (block, 2, in.size());
    const int d = limiter.lookaheadSamples;
    double sum = 0.0;
    int count = 0;
    for (int i = d; i < in.size(); ++i)
    {
        const float x = in.left[(size_t) (i - d)];
        if (std::fabs (x) > 0.05f)
        {
            sum += 20.0 * std::log10 (left[(size_t) i] / x);
            ++count;
        }
    }
    return sum / std::max (1, count);
}

TEST (LimiterTransparency, BandLimitedProgramIsNotLimitedHarderThanWithTheClassicDetector)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        const Signal program = bandLimitedProgram (rate, (int) rate * 2);
        TruePeakLimiter fitted, classic;
        fitted.prepare (rate, 2);
        classic.prepare (rate, 2);
        classic.detectorTaps = hannDetectorTaps();
        const double extraDb = meanGainDb (classic, program) - meanGainDb (fitted, program);
        std::printf ("[ transparency ] %.1f kHz program: %.4f dB more mean gain reduction than the classic detector\n",
                     rate / 1000.0, extraDb);
        EXPECT_LE (extraDb, 0.05) << rate;
        EXPECT_GT (classic.blockMaxReductionDb, 3.0f) << "the material must make the limiter work";
    }
}

TEST (LimiterTransparency, SaturatedSineLosesNoMoreThanATenthOfADecibel)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        const EngineParameters p { 1.0f, gainOf (12.0f), gainOf (6.0f) };
        const Signal input = makeSine ((int) rate, rate, 1000.0, 0.5f);
        auto fitted = makeEngine ({ rate, 512, 2, p });
        auto classic = makeEngine ({ rate, 512, 2, p });
        classic->limiter.detectorTaps = hannDetectorTaps();
        const Signal a = render (*fitted, input, 512, constantControl (p));
        const Signal b = render (*classic, input, 512, constantControl (p));
        const int from = input.size() / 2, to = input.size();
        const double quieterDb = 20.0 * std::log10 (rms (b.left, from, to) / rms (a.left, from, to));
        std::printf ("[ transparency ] %.1f kHz clipped sine at full drive: %.4f dB quieter than with the classic detector\n",
                     rate / 1000.0, quieterDb);
        EXPECT_LE (quieterDb, 0.1) << rate;
        EXPECT_GT (classic->limiter.blockMaxReductionDb, 0.5f) << "the limiter must be working";
    }
}
} // namespace
} // namespace brasswick
