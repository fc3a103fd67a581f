#include "dsp/HostRateSteps.h"

#include "dsp/Sanitize.h"

#include <algorithm>
#include <cmath>

#include "dsp/SimdLanes.h"

namespace brasswick::hostrate
{
namespace
{
#if BRASSWICK_HAVE_SSE2
using L = FourLanes;
#else
using L = ScalarLanes;
#endif
using V = L::Vec;
constexpr int width = L::width;

// sanitizeSample per lane: non-finite gives 0, the rest is clamped to +-1024.
V sanitize (V x) noexcept
{
    const V clamped = L::max (L::min (x, L::splat (1024.0f)), L::splat (-1024.0f));
    return L::keep (L::lessEqual (L::abs (x), L::splat (3.40282347e+38f)), clamped);
}

// The lanes' largest value folded into a scalar; every lane is finite, so any order gives it.
float largest (V v, float peak) noexcept
{
    alignas (16) float lanes[width];
    L::store (lanes, v);
    for (float x : lanes)
        peak = std::max (peak, x);
    return peak;
}
} // namespace

float gainInput (float* samples, float* dry, float* aligned, int length, float gain, float peak) noexcept
{
    const V g = L::splat (gain);
    V top = L::zero();
    const int whole = length / width * width;
    for (int i = 0; i < whole; i += width)
    {
        const V x = sanitize (L::load (samples + i));
        const V y = sanitize (L::mul (g, x));
        L::store (dry + i, x);
        L::store (aligned + i, y);
        L::store (samples + i, y);
        top = L::max (top, L::abs (y));
    }
    peak = largest (top, peak);
    for (int i = whole; i < length; ++i)
    {
        const float x = sanitizeSample (samples[i]);
        const float y = sanitizeSample (gain * x);
        dry[i] = x;
        aligned[i] = y;
        samples[i] = y;
        peak = std::max (peak, std::fabs (y));
    }
    return peak;
}

int throughDelayLine (float* block, int length, float* line, int latency, int pos) noexcept
{
    if (latency <= 0)
        return pos;
    // Contiguous stretches of the line: each slot hands out its sample and takes the new one.
    for (int done = 0; done < length;)
    {
        const int count = std::min (length - done, latency - pos);
        float* b = block + done;
        float* s = line + pos;
        int k = 0;
        for (; k + width <= count; k += width)
        {
            const V out = L::load (s + k);
            L::store (s + k, L::load (b + k));
            L::store (b + k, out);
        }
        for (; k < count; ++k)
            std::swap (b[k], s[k]);
        done += count;
        pos = pos + count == latency ? 0 : pos + count;
    }
    return pos;
}

void makeupAndEngage (float* samples, const float* aligned, int length, float outGain, float makeup,
                      float active) noexcept
{
    const V out = L::splat (outGain), up = L::splat (makeup), amount = L::splat (active);
    const int whole = length / width * width;
    for (int i = 0; i < whole; i += width)
    {
        const V w = sanitize (L::load (samples + i));
        const V al = sanitize (L::mul (out, L::load (aligned + i)));
        const V wet = sanitize (L::mul (L::mul (w, up), out));
        L::store (samples + i, sanitize (L::add (al, L::mul (amount, L::sub (wet, al)))));
    }
    for (int i = whole; i < length; ++i)
    {
        const float w = sanitizeSample (samples[i]);
        const float al = sanitizeSample (outGain * aligned[i]);
        const float wet = sanitizeSample (w * makeup * outGain);
        samples[i] = sanitizeSample (al + active * (wet - al));
    }
}

float bypassMix (float* samples, const float* dry, int length, float mix, float peak) noexcept
{
    const V m = L::splat (mix);
    V top = L::zero();
    const int whole = length / width * width;
    for (int i = 0; i < whole; i += width)
    {
        const V d = L::load (dry + i);
        const V out = sanitize (L::add (d, L::mul (m, L::sub (sanitize (L::load (samples + i)), d))));
        L::store (samples + i, out);
        top = L::max (top, L::abs (out));
    }
    peak = largest (top, peak);
    for (int i = whole; i < length; ++i)
    {
        const float d = dry[i];
        const float out = sanitizeSample (d + mix * (sanitizeSample (samples[i]) - d));
        samples[i] = out;
        peak = std::max (peak, std::fabs (out));
    }
    return peak;
}
} // namespace brasswick::hostrate
