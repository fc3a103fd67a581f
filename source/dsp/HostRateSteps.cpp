#include "dsp/HostRateSteps.h"

#include "dsp/Sanitize.h"

#include <algorithm>
#include <cmath>

#include "dsp/HostRateKernel.h"
#include "dsp/SimdLanes.h"

namespace brasswick::hostrate
{
namespace
{
bool sixteen (SimdWidth maxWidth) noexcept
{
#if BRASSWICK_AVX512_KERNELS
    return usableSimdWidth (maxWidth) == SimdWidth::sixteen;
#else
    (void) maxWidth;
    return false;
#endif
}

bool four (SimdWidth maxWidth) noexcept
{
#if BRASSWICK_HAVE_SSE2
    return static_cast<int> (usableSimdWidth (maxWidth)) >= 4;
#else
    (void) maxWidth;
    return false;
#endif
}

// Sixteen lanes where allowed, then four, for the whole vectors; the caller does the rest.
template <typename Sixteen, typename Four>
int wholeVectors (SimdWidth maxWidth, Sixteen&& sixteenWide, Four&& fourWide) noexcept
{
    int done = sixteen (maxWidth) ? sixteenWide() : 0;
    if (four (maxWidth))
        done += fourWide (done);
    return done;
}
} // namespace

float gainInput (float* samples, float* dry, float* aligned, int length, float gain, float peak,
                 SimdWidth maxWidth) noexcept
{
    const int done = wholeVectors (
        maxWidth, [&] { return gainInputSixteenWide (samples, dry, aligned, length, gain, peak); },
        [&] (int from)
        {
#if BRASSWICK_HAVE_SSE2
            return HostRateKernel<FourLanes>::gainInput (samples + from, dry + from, aligned + from, length - from,
                                                         gain, peak);
#else
            (void) from;
            return 0;
#endif
        });
    for (int i = done; i < length; ++i)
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

int throughDelayLine (float* block, int length, float* line, int latency, int pos, SimdWidth maxWidth) noexcept
{
    if (latency <= 0)
        return pos;
    // Contiguous stretches of the line: each slot hands out its sample and takes the new one.
    for (int done = 0; done < length;)
    {
        const int count = std::min (length - done, latency - pos);
        float* b = block + done;
        float* s = line + pos;
        const int swapped = wholeVectors (
            maxWidth, [&] { return swapSixteenWide (b, s, count); },
            [&] (int from)
            {
#if BRASSWICK_HAVE_SSE2
                return HostRateKernel<FourLanes>::swap (b + from, s + from, count - from);
#else
                (void) from;
                return 0;
#endif
            });
        for (int k = swapped; k < count; ++k)
            std::swap (b[k], s[k]);
        done += count;
        pos = pos + count == latency ? 0 : pos + count;
    }
    return pos;
}

void makeupAndEngage (float* samples, const float* aligned, int length, float outGain, float makeup, float active,
                      SimdWidth maxWidth) noexcept
{
    const int done = wholeVectors (
        maxWidth, [&] { return makeupAndEngageSixteenWide (samples, aligned, length, outGain, makeup, active); },
        [&] (int from)
        {
#if BRASSWICK_HAVE_SSE2
            return HostRateKernel<FourLanes>::makeupAndEngage (samples + from, aligned + from, length - from, outGain,
                                                               makeup, active);
#else
            (void) from;
            return 0;
#endif
        });
    for (int i = done; i < length; ++i)
    {
        const float w = sanitizeSample (samples[i]);
        const float al = sanitizeSample (outGain * aligned[i]);
        const float wet = sanitizeSample (w * makeup * outGain);
        samples[i] = sanitizeSample (al + active * (wet - al));
    }
}

float bypassMix (float* samples, const float* dry, int length, float mix, float peak, SimdWidth maxWidth) noexcept
{
    const int done = wholeVectors (
        maxWidth, [&] { return bypassMixSixteenWide (samples, dry, length, mix, peak); },
        [&] (int from)
        {
#if BRASSWICK_HAVE_SSE2
            return HostRateKernel<FourLanes>::bypassMix (samples + from, dry + from, length - from, mix, peak);
#else
            (void) from;
            return 0;
#endif
        });
    for (int i = done; i < length; ++i)
    {
        const float d = dry[i];
        const float out = sanitizeSample (d + mix * (sanitizeSample (samples[i]) - d));
        samples[i] = out;
        peak = std::max (peak, std::fabs (out));
    }
    return peak;
}
} // namespace brasswick::hostrate
