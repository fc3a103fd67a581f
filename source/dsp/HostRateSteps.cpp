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

bool eight (SimdWidth maxWidth) noexcept
{
#if BRASSWICK_AVX_KERNELS
    return static_cast<int> (usableSimdWidth (maxWidth)) >= 8;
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

// Two channels' pointers moved on by `by` samples (the second left alone when there is one).
template <typename T>
struct Moved
{
    T* p[2];
    Moved (T* const* from, int channels, int by) noexcept : p { from[0] + by, channels > 1 ? from[1] + by : nullptr } {}
};

// The widest lanes allowed for the whole vectors (sixteen also for the last part one), then four
// for what is left of length; the caller does the rest.
template <typename Sixteen, typename Eight, typename Four>
int wholeVectors (SimdWidth maxWidth, int length, Sixteen&& sixteenWide, Eight&& eightWide, Four&& fourWide) noexcept
{
    int done = sixteen (maxWidth) ? sixteenWide() : eight (maxWidth) ? eightWide() : 0;
    if (done < length && four (maxWidth))
        done += fourWide (done);
    return done;
}

} // namespace

float gainInput (float* samples, float* dry, float* aligned, int length, float gain, float peak,
                 SimdWidth maxWidth) noexcept
{
    const int done = wholeVectors (
        maxWidth, length, [&] { return gainInputSixteenWide (samples, dry, aligned, length, gain, peak); },
        [] { return 0; },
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
            maxWidth, count, [&] { return swapSixteenWide (b, s, count); }, [] { return 0; },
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

void gainInputThroughLines (const float* const* input, float* const* samples, float* const* dry, float* const* aligned,
                            int channels, int length, float gain, float* peaks, DelayLines& dryLines,
                            DelayLines& alignLines, SimdWidth maxWidth) noexcept
{
    if (dryLines.latency <= 0 || alignLines.latency <= 0) // a line without delay: the three steps in turn
    {
        int dryPos = dryLines.pos, alignPos = alignLines.pos;
        for (int ch = 0; ch < channels; ++ch)
        {
            if (input[ch] != samples[ch])
                std::copy_n (input[ch], length, samples[ch]);
            peaks[ch] = gainInput (samples[ch], dry[ch], aligned[ch], length, gain, peaks[ch], maxWidth);
            dryPos =
                throughDelayLine (dry[ch], length, dryLines.channels[ch], dryLines.latency, dryLines.pos, maxWidth);
            alignPos = throughDelayLine (aligned[ch], length, alignLines.channels[ch], alignLines.latency,
                                         alignLines.pos, maxWidth);
        }
        dryLines.pos = dryPos;
        alignLines.pos = alignPos;
        return;
    }

    if (sixteen (maxWidth))
    {
        gainThroughWrappingLinesSixteenWide (input, samples, dry, aligned, channels, length, gain, peaks, dryLines,
                                             alignLines);
        return;
    }

    // Stretches over which both lines are contiguous.
    for (int done = 0; done < length;)
    {
        const int count =
            std::min ({ length - done, dryLines.latency - dryLines.pos, alignLines.latency - alignLines.pos });
        const Moved<const float> in (input, channels, done);
        const Moved<float> s (samples, channels, done), d (dry, channels, done), a (aligned, channels, done);
        const Moved<float> dl (dryLines.channels, channels, dryLines.pos),
            al (alignLines.channels, channels, alignLines.pos);
        const int vectors = wholeVectors (
            maxWidth, count, [] { return 0; }, // the sixteen-wide kernel took the whole run above
            [&] { return gainThroughLinesEightWide (in.p, s.p, d.p, a.p, dl.p, al.p, channels, count, gain, peaks); },
            [&] (int from)
            {
#if BRASSWICK_HAVE_SSE2
                const Moved<const float> in4 (in.p, channels, from);
                const Moved<float> s4 (s.p, channels, from), d4 (d.p, channels, from), a4 (a.p, channels, from);
                const Moved<float> dl4 (dl.p, channels, from), al4 (al.p, channels, from);
                return HostRateKernel<FourLanes>::gainThroughLines (in4.p, s4.p, d4.p, a4.p, dl4.p, al4.p, channels,
                                                                    count - from, gain, peaks);
#else
                (void) from;
                return 0;
#endif
            });
        for (int ch = 0; ch < channels; ++ch)
            for (int k = vectors; k < count; ++k)
            {
                const float x = sanitizeSample (in.p[ch][k]);
                const float y = sanitizeSample (gain * x);
                s.p[ch][k] = y;
                d.p[ch][k] = dl.p[ch][k];
                dl.p[ch][k] = x;
                a.p[ch][k] = al.p[ch][k];
                al.p[ch][k] = y;
                peaks[ch] = std::max (peaks[ch], std::fabs (y));
            }
        done += count;
        dryLines.pos = dryLines.pos + count == dryLines.latency ? 0 : dryLines.pos + count;
        alignLines.pos = alignLines.pos + count == alignLines.latency ? 0 : alignLines.pos + count;
    }
}

void makeupAndEngage (float* const* samples, const float* const* aligned, int channels, int length, float outGain,
                      float makeup, float active, SimdWidth maxWidth) noexcept
{
    const int done = wholeVectors (
        maxWidth, length,
        [&] { return makeupAndEngageSixteenWide (samples, aligned, channels, length, outGain, makeup, active); },
        [&] { return makeupAndEngageEightWide (samples, aligned, channels, length, outGain, makeup, active); },
        [&] (int from)
        {
#if BRASSWICK_HAVE_SSE2
            const Moved<float> s (samples, channels, from);
            const Moved<const float> a (aligned, channels, from);
            return HostRateKernel<FourLanes>::makeupAndEngage (s.p, a.p, channels, length - from, outGain, makeup,
                                                               active);
#else
            (void) from;
            return 0;
#endif
        });
    for (int ch = 0; ch < channels; ++ch)
        for (int i = done; i < length; ++i)
        {
            const float w = sanitizeSample (samples[ch][i]);
            const float al = sanitizeSample (outGain * aligned[ch][i]);
            const float wet = sanitizeSample (w * makeup * outGain);
            samples[ch][i] = sanitizeSample (al + active * (wet - al));
        }
}

void bypassMix (const float* const* samples, const float* const* dry, float* const* output, int channels, int length,
                float mix, float* peaks, SimdWidth maxWidth) noexcept
{
    const int done = wholeVectors (
        maxWidth, length, [&] { return bypassMixSixteenWide (samples, dry, output, channels, length, mix, peaks); },
        [&] { return bypassMixEightWide (samples, dry, output, channels, length, mix, peaks); },
        [&] (int from)
        {
#if BRASSWICK_HAVE_SSE2
            const Moved<const float> s (samples, channels, from), d (dry, channels, from);
            const Moved<float> o (output, channels, from);
            return HostRateKernel<FourLanes>::bypassMix (s.p, d.p, o.p, channels, length - from, mix, peaks);
#else
            (void) from;
            return 0;
#endif
        });
    for (int ch = 0; ch < channels; ++ch)
        for (int i = done; i < length; ++i)
        {
            const float d = dry[ch][i];
            const float out = sanitizeSample (d + mix * (sanitizeSample (samples[ch][i]) - d));
            output[ch][i] = out;
            peaks[ch] = std::max (peaks[ch], std::fabs (out));
        }
}
} // namespace brasswick::hostrate
