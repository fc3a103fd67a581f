/*
 * Measures sample peak, RMS and interpolated true peak of a buffer and formats dB values as text.
 * measureLevels scans each channel for the first two, then hands the same data to
 * estimateTruePeak, which filters it with a weight table built once, on the first call. Values
 * stay linear until toDb converts them at the end.
 */
#include "RenderLevels.h"

#include <array>
#include <cmath>

namespace host
{
namespace
{
constexpr int factor = 4;
constexpr int halfWidth = 16;
constexpr int numTaps = 2 * halfWidth;

// taps[p][k] weights sample (n + k - halfWidth + 1) to estimate the signal at n + p / factor.
using TapTable = std::array<std::array<float, numTaps>, factor>;

// Row 0 stays zero, because phase 0 is the sample itself and estimateTruePeak reads that directly.
// For p = 2 the nearest taps, k = 15 and k = 16, have x = 0.5 and -0.5 and so get equal weights.
TapTable makeTaps()
{
    TapTable taps {};
    const double pi = 3.141592653589793;
    for (int p = 1; p < factor; ++p)
    {
        const double fraction = (double) p / factor;
        double sum = 0.0;
        for (int k = 0; k < numTaps; ++k)
        {
            const double x = fraction - (double) (k - halfWidth + 1);
            const double sinc = std::abs (x) < 1e-9 ? 1.0 : std::sin (pi * x) / (pi * x);
            const double r = x / (double) halfWidth;
            const double window = std::abs (r) >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos (pi * r);
            taps[(size_t) p][(size_t) k] = (float) (sinc * window);
            sum += sinc * window;
        }
        for (auto& t : taps[(size_t) p]) // unity gain at DC
            t = (float) (t / sum);
    }
    return taps;
}

double toDb (double linear) { return linear > 0.0 ? 20.0 * std::log10 (linear) : -INFINITY; }
} // namespace

float estimateTruePeak (const float* samples, int numSamples)
{
    static const TapTable taps = makeTaps();
    float peak = 0.0f;
    for (int n = 0; n < numSamples; ++n)
    {
        peak = std::max (peak, std::abs (samples[n]));
        for (int p = 1; p < factor; ++p)
        {
            double acc = 0.0;
            for (int k = 0; k < numTaps; ++k)
            {
                // k = 15 lands on n itself, so the filter reaches 15 samples back and 16 ahead.
                const int index = n + k - halfWidth + 1;
                if (index >= 0 && index < numSamples) // silence outside the signal
                    acc += (double) taps[(size_t) p][(size_t) k] * samples[index];
            }
            peak = std::max (peak, (float) std::abs (acc));
        }
    }
    return peak;
}

SignalLevels measureLevels (const juce::AudioBuffer<float>& buffer)
{
    SignalLevels levels;
    const int n = buffer.getNumSamples();
    // Returning here keeps the -inf defaults and spares the RMS a division by zero.
    if (n <= 0 || buffer.getNumChannels() <= 0)
        return levels;

    double sumSquares = 0.0;
    float peak = 0.0f, truePeak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* data = buffer.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            sumSquares += (double) data[i] * data[i];
            peak = std::max (peak, std::abs (data[i]));
        }
        truePeak = std::max (truePeak, estimateTruePeak (data, n));
    }
    levels.peakDb = toDb (peak);
    levels.truePeakDb = toDb (truePeak);
    // Silent channels count too: a full-scale sine in one of two channels has a mean square of
    // 0.25, about -6.02 dB.
    levels.rmsDb = toDb (std::sqrt (sumSquares / ((double) n * buffer.getNumChannels())));
    return levels;
}

juce::String formatDb (double dB)
{
    if (! std::isfinite (dB))
        return "-inf";
    // Zero takes the plus sign as well and prints as +0.00.
    return (dB >= 0.0 ? "+" : "") + juce::String (dB, 2);
}
} // namespace host
