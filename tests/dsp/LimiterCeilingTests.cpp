// The output ceiling as heard: torture material through the whole engine (input gain, shaper,
// down-sampling, makeup and output gain, limiter), measured with an independent meter that is
// flat to 0.497 of the rate (TruePeakMeter.h), not with the limiter's own detector.
#include "EngineTestSupport.h"
#include "TruePeakMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace brasswick
{
namespace
{
using namespace enginetest;
using metertest::TruePeakMeter;

// What the limiter promises (-0.4 dBTP) plus 0.2 dB for what no look-ahead detector can see:
// the gain changes themselves widen the spectrum of what they multiply, and an 8-point detector
// misses up to 0.04 dB of a crest between its points at 0.45 of the rate.
constexpr double boundDb = -0.2;
// Full-strength white noise on the drive-off path (no filter there, by design: that path must stay
// a pure delay for anything under the ceiling) carries as much right at Nyquist as anywhere: that
// is where any 64-tap interpolator reads low, and margins that would catch it over-limit
// everything else (LimiterTransparencyTests.cpp). Measured: at most +0.26 dBTP. Digital squares,
// whose aliases also reach within 0.2 % of Nyquist, are held to the common bound.
constexpr double driveOffFullBandBoundDb = 0.4;

constexpr double pi = 3.14159265358979323846;
constexpr float materialPeak = 0.5f; // -6 dBFS sample peak before the input gain

using Generator = std::function<Signal (double rate, int length)>;

Signal scaledToPeak (Signal s, float target)
{
    float p = std::max (peak (s.left, 0, s.size()), peak (s.right, 0, s.size()));
    for (auto* ch : { &s.left, &s.right })
        for (auto& v : *ch)
            v *= target / p;
    return s;
}

Signal whiteNoise (double, int length)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    Signal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        s.left[(size_t) i] = dist (rng);
        s.right[(size_t) i] = dist (rng);
    }
    return s;
}

// White noise through a 255-tap Blackman-windowed sinc with its cutoff at `cutoff` (fraction of
// the rate): program material with little or nothing above the cutoff.
Signal lowPassedNoise (int length, double cutoff)
{
    const Signal raw = whiteNoise (0.0, length);
    constexpr int taps = 255;
    std::vector<double> h (taps);
    for (int k = 0; k < taps; ++k)
    {
        const double t = k - (taps - 1) / 2.0;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * t) / (pi * t);
        h[(size_t) k] = sinc * (0.42 - 0.5 * std::cos (2.0 * pi * k / (taps - 1)) + 0.08 * std::cos (4.0 * pi * k / (taps - 1)));
    }
    Signal s = raw;
    for (auto [in, out] : { std::pair { &raw.left, &s.left }, std::pair { &raw.right, &s.right } })
        for (int n = 0; n < length; ++n)
        {
            double acc = 0.0;
            for (int k = std::max (0, n + taps / 2 - length + 1); k < taps && n - k + taps / 2 >= 0; ++k)
                acc += h[(size_t) k] * (*in)[(size_t) (n - k + taps / 2)];
            (*out)[(size_t) n] = (float) acc;
        }
    return s;
}

Signal noiseTo20k (double rate, int length) { return lowPassedNoise (length, std::min (20000.0 / rate, 0.5)); }
Signal noiseToNineTenthsNyquist (double, int length) { return lowPassedNoise (length, 0.45); }

// Exponential sweep from 20 Hz to 0.97 of Nyquist; the right channel a quarter cycle ahead.
Signal logSweep (double rate, int length)
{
    const double seconds = length / rate, f0 = 20.0, f1 = 0.97 * rate * 0.5, k = std::log (f1 / f0);
    Signal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        const double phase = 2.0 * pi * f0 * seconds / k * (std::exp (k * (i / rate) / seconds) - 1.0);
        s.left[(size_t) i] = (float) std::sin (phase);
        s.right[(size_t) i] = (float) std::sin (phase + 0.5 * pi);
    }
    return s;
}

// A 1 kHz sine driven 18 dB into a hard clip, as a digital square: odd harmonics, their aliases
// well away from Nyquist.
Signal clippedSine (double rate, int length)
{
    Signal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        s.left[(size_t) i] = (float) std::clamp (8.0 * std::sin (2.0 * pi * 1000.0 * i / rate), -1.0, 1.0);
        s.right[(size_t) i] = (float) std::clamp (8.0 * std::sin (2.0 * pi * 1000.0 * i / rate + 1.0), -1.0, 1.0);
    }
    return s;
}

// Hard-clipped sines stepping in frequency, edges at many sub-sample offsets: the aliased
// harmonics of these digital squares fill the whole band, some within 0.2 % of Nyquist.
Signal clippedSquare (double rate, int length)
{
    Signal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    const int step = std::max (1, length / 6);
    for (int i = 0; i < length; ++i)
    {
        const double f = 997.0 * (1.0 + (i / step) * 1.37), t = i / rate;
        s.left[(size_t) i] = (float) std::clamp (8.0 * std::sin (2.0 * pi * f * t), -1.0, 1.0);
        s.right[(size_t) i] = (float) std::clamp (8.0 * std::sin (2.0 * pi * f * 1.013 * t + 1.0), -1.0, 1.0);
    }
    return s;
}

// A quarter of the rate sampled 45 degrees off its crests: every sample is +-1, the waveform
// between them reaches sqrt 2 (+3.01 dB).
Signal quarterRatePattern (double, int length)
{
    Signal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        const float v = (i % 4 < 2) ? 1.0f : -1.0f;
        s.left[(size_t) i] = v;
        s.right[(size_t) i] = (i % 4 == 1 || i % 4 == 2) ? 1.0f : -1.0f;
    }
    return s;
}

struct Material
{
    const char* name;
    Generator generate;
    bool fullBand; // carries full-strength content right up to Nyquist
};

const Material materials[] = { { "white noise", whiteNoise, true },
                               { "noise to 20 kHz", noiseTo20k, false },
                               { "noise to 0.9 Nyq", noiseToNineTenthsNyquist, false },
                               { "log sweep", logSweep, false },
                               { "clipped sine", clippedSine, false },
                               { "stepped squares", clippedSquare, false },
                               { "fs/4 pattern", quarterRatePattern, false } };

struct CeilingCase
{
    double rate;
    float drive;
};

class EngineCeiling : public ::testing::TestWithParam<CeilingCase>
{
};

TEST_P (EngineCeiling, OutputTruePeakStaysUnderTheBound)
{
    const auto c = GetParam();
    const TruePeakMeter meter;
    const int length = (int) (c.rate * 0.4);
    const int tail = (int) (c.rate * 0.05);

    double worst = -100.0;
    for (const auto& material : materials)
    {
        Signal input = scaledToPeak (material.generate (c.rate, length), materialPeak);
        // Silence after the material flushes the latency, so the meter sees the whole output.
        input.left.resize ((size_t) (length + tail), 0.0f);
        input.right.resize ((size_t) (length + tail), 0.0f);
        const bool driveOff = c.drive == 0.0f;
        const double bound = driveOff && material.fullBand ? driveOffFullBandBoundDb : boundDb;

        for (float inputDb : { 12.0f, 24.0f })
            for (float outputDb : { 0.0f, 12.0f })
            {
                const EngineParameters p { c.drive, gainOf (inputDb), gainOf (outputDb) };
                auto engine = makeEngine ({ c.rate, 512, 2, p });
                const Signal out = render (*engine, input, 512, constantControl (p));
                const double outDb = TruePeakMeter::decibels (std::max (meter.peak (out.left), meter.peak (out.right)));
                const double samplePeakDb = TruePeakMeter::decibels (std::max (peak (out.left, 0, out.size()),
                                                                               peak (out.right, 0, out.size())));
                std::printf ("[ ceiling ] %5.1f kHz drive %3.0f %-17s in +%2.0f out +%2.0f: output %+6.2f dBTP "
                             "(sample peak %+6.2f dBFS)\n",
                             c.rate / 1000.0, c.drive * 100.0, material.name, inputDb, outputDb, outDb, samplePeakDb);
                EXPECT_LE (outDb, bound) << material.name << ", input +" << inputDb << " dB, output +" << outputDb << " dB";
                worst = std::max (worst, outDb);
            }
    }
    std::printf ("[ ceiling ] %5.1f kHz drive %3.0f worst %+6.2f dBTP\n", c.rate / 1000.0, c.drive * 100.0, worst);
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndDrives, EngineCeiling,
    ::testing::Values (CeilingCase { 44100.0, 0.0f }, CeilingCase { 44100.0, 0.5f }, CeilingCase { 44100.0, 1.0f },
                       CeilingCase { 48000.0, 0.0f }, CeilingCase { 48000.0, 0.5f }, CeilingCase { 48000.0, 1.0f },
                       CeilingCase { 96000.0, 0.0f }, CeilingCase { 96000.0, 0.5f }, CeilingCase { 96000.0, 1.0f }),
    [] (const auto& info)
    { return std::to_string ((int) info.param.rate) + "Hz_drive" + std::to_string ((int) (info.param.drive * 100.0f)); });

// The meter itself against the continuous waveform it reconstructs: two tones, one just under
// the top of its passband, evaluated directly at 256 points per sample.
TEST (TruePeakMeter, ReadsTheContinuousWaveformUpToTheTopOfTheBand)
{
    const TruePeakMeter meter;
    const Signal quarter = quarterRatePattern (48000.0, 4000);
    // Away from its abrupt start and end, where the reconstruction rings.
    EXPECT_NEAR (TruePeakMeter::decibels (meter.peak (quarter.left, 1500, 2500)), 3.0103, 0.01);

    const int length = 6000;
    const auto waveform = [length] (double t)
    {
        const double window = std::sin (pi * t / length);
        return window * window * (0.3 * std::sin (2.0 * pi * 0.23 * t + 1.0) + 0.5 * std::sin (2.0 * pi * 0.496 * t + 0.4));
    };
    std::vector<float> x ((size_t) length);
    double reference = 0.0;
    for (int i = 0; i < length; ++i)
    {
        x[(size_t) i] = (float) waveform (i);
        for (int s = 0; s < 256; ++s)
            reference = std::max (reference, std::fabs (waveform (i + s / 256.0)));
    }
    // The 16-point grid may miss a crest at 0.496 of the rate by cos (pi 0.496 / 16): -0.04 dB.
    EXPECT_LE (meter.peak (x), reference * 1.001);
    EXPECT_GE (meter.peak (x), reference * 0.995);
}
} // namespace
} // namespace brasswick
