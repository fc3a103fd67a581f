#include "dsp/SaturationCore.h"

#include "dsp/Sanitize.h"
#include "dsp/ShapingCurves.h"

#include <algorithm>
#include <cmath>

namespace brasswick
{
namespace
{
// Stage 1: first-order antiderivative anti-aliasing of saturate between p and v.
inline float saturateAntialiased (float p, float v) noexcept
{
    if (std::fabs (v) <= 0.0f && std::fabs (p) <= 0.0f)
        return v;
    const float dv = v - p;
    if (std::fabs (dv) < 1e-5f)
        return saturate ((p + v) * 0.5f);
    const float s = (saturateIntegral (v) - saturateIntegral (p)) / dv;
    return std::isfinite (s) ? s : saturate (v);
}

// Stage 2: the same for fold between q and s. No both-zero branch: the midpoint rule gives
// fold (0) = 0 there anyway.
inline float foldAntialiased (float q, float s) noexcept
{
    const float ds = s - q;
    if (std::fabs (ds) < 1e-5f)
        return fold ((s + q) * 0.5f);
    const float f = (foldIntegral (s) - foldIntegral (q)) / ds;
    return std::isfinite (f) ? f : fold (s);
}

// The static core used for the table: plain curves, no anti-aliasing.
inline float shapeStatic (float x, const DriveVoicing& v) noexcept
{
    const float s = saturate (x);
    return (fold (s) * v.foldAmount + s) / v.preGain;
}
} // namespace

void SaturationCore::shapeFrame (float* samples, int numChannels, const DriveVoicing& v) noexcept
{
    if (samples == nullptr || numChannels <= 0)
        return;
    const int n = std::min (numChannels, 2);

    float u[2] = { 0.0f, 0.0f };
    float e[2] = { 0.0f, 0.0f };

    for (int ch = 0; ch < n; ++ch)
    {
        u[ch] = sanitizeSample (samples[ch]);
        const float x = u[ch] * v.preGain;
        const float s = saturateAntialiased (adaaPrevInput[ch], x);
        const float f = foldAntialiased (adaaPrevShaped[ch], s);
        // Dividing by the pre-gain brings small signals back to their input level, so clean and
        // shaped blend without a level jump.
        e[ch] = sanitizeSample ((f * v.foldAmount + s) / v.preGain);
        adaaPrevInput[ch] = x;
        adaaPrevShaped[ch] = s;
    }

    // The square of the mid signal holds DC plus the second harmonic; blocking the DC (and the
    // slow envelope) leaves an even-order term common to both channels.
    float even = -0.0f; // adding -0 leaves every value as it is, signed zeros included
    if (v.evenAmount != 0.0f)
    {
        const float k = evenTermSquare (e, n);
        resumeEvenTerm (k);
        even = evenDcBlockers[1].process (evenDcBlockers[0].process (k)) * v.evenAmount;
    }
    else
    {
        holdEvenTerm();
    }

    for (int ch = 0; ch < n; ++ch)
        samples[ch] = sanitizeSample (u[ch] + v.shapeMix * (e[ch] + even - u[ch]));
}

void SaturationCore::buildMakeupTable()
{
    constexpr int cycleLength = 2048;
    constexpr float amplitude = 0.12589253f; // -18 dBFS
    constexpr double inverseLength = 0.00048828125;

    std::array<float, cycleLength> sine;
    for (int j = 0; j < cycleLength; ++j)
        sine[(size_t) j] = std::sin (static_cast<float> (j) * 6.2831855f * 0.00048828125f);

    for (int i = 0; i < makeupTableSize; ++i)
    {
        const float d = static_cast<float> (i) * 0.00390625f;
        const DriveVoicing v = computeVoicing (d);

        // Mean of the shaped square over the cycle: the static stand-in for the DC blockers.
        double sum = 0.0;
        for (int j = 0; j < cycleLength; ++j)
        {
            const float f = shapeStatic (sine[(size_t) j] * amplitude * v.preGain, v);
            sum += static_cast<double> (f * f);
        }
        const double mean = sum * inverseLength;

        sum = 0.0;
        for (int j = 0; j < cycleLength; ++j)
        {
            const float c = sine[(size_t) j] * amplitude;
            const float f = shapeStatic (c * v.preGain, v);
            const float even = static_cast<float> (static_cast<double> (f * f) - mean);
            const float g = (even * v.evenAmount + f - c) * v.shapeMix + c;
            sum += static_cast<double> (g * g);
        }
        const double meanSquare = sum * inverseLength;

        const double target = std::pow (10.0, std::pow (static_cast<double> (d), 1.5) * 8.0 / 20.0);
        double gain = target * (static_cast<double> (amplitude) / std::sqrt (2.0))
                      / std::sqrt (std::max (meanSquare, 1e-18));
        if (gain < 0.1)
            gain = 0.1;
        else
            gain = std::min (gain, 16.0);
        makeupTable[(size_t) i] = static_cast<float> (gain);
    }
}

float SaturationCore::lookupMakeupGain (float d) const noexcept
{
    // NaN reads as 0 like a negative drive; it must never reach the integer conversion.
    if (! (d > 0.0f))
        d = 0.0f;
    const float x = std::min (d, 1.0f) * 256.0f;
    const int i = static_cast<int> (x);
    const int j = std::min (i + 1, makeupTableSize - 1);
    const float ti = makeupTable[(size_t) i];
    return ti + (makeupTable[(size_t) j] - ti) * (x - static_cast<float> (i));
}

void SaturationCore::setOversampledRate (double rate) noexcept
{
    for (auto& blocker : evenDcBlockers)
        blocker.setCutoff (rate, 5.0);
    evenTermHeld = false;
}

void SaturationCore::clear() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        adaaPrevInput[ch] = 0.0f;
        adaaPrevShaped[ch] = 0.0f;
    }
    for (auto& blocker : evenDcBlockers)
        blocker.reset();
    evenTermHeld = false;
}
} // namespace brasswick
