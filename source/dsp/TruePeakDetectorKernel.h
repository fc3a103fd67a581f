#pragma once

// The limiter's true-peak detector, written once for any lane type of SimdLanes.h or
// SimdLanesAvx.h, with consecutive detector positions side by side in the lanes. Included by
// one file per instruction set (TruePeakLimiter.cpp, TruePeakDetectorAvx.cpp) inside an unnamed
// namespace; nothing from the standard library is used here (see SimdLanesAvx.h).
//
// For a window w[0 .. 63] around a position (w[31] the centre), phase p and its mirror 8 - p share
// their folded sums: s_k = w[k] + w[63 - k] and d_k = w[k] - w[63 - k], k = 0 .. 31. With the
// symmetric and antisymmetric halves of the phase's taps, S = sum e_k s_k and D = sum o_k d_k,
// the two interpolated values are S + D and S - D, and the larger magnitude of the two is
// |S| + |D|. The half-sample phase is symmetric: its value is S alone. Every sum runs over k in
// order, one multiply and one add at a time, so every lane width gives the same bits.

#include "dsp/TruePeakDetectorRun.h"

namespace brasswick
{
namespace
{
template <typename L>
struct DetectorKernel
{
    using V = typename L::Vec;
    using M = typename L::Mask;

    // |x| where finite, else 0 (a non-finite sum counts as nothing).
    static V finiteMagnitude (V x) noexcept
    {
        const V a = L::abs (x);
        return L::keep (L::lessEqual (a, L::splat (3.40282347e+38f)), a);
    }

    // Sixteen-lane code has 32 vector registers: the 14 sums of both channels' windows fit at
    // once and share each tap's broadcast. Eight lanes (16 registers) would spill them.
    static constexpr bool pairChannels = L::width >= 16;

    // The peak of n windows side by side (w[i] the first sample of window i), each sum in its own
    // register and in the order of k.
    template <int n>
    static void windowPeaks (const float* const* w, const truepeak::DetectorTaps& taps, V* peak) noexcept
    {
        constexpr int folded = truepeak::foldedTaps;
        V s1[n], s2[n], s3[n], half[n], d1[n], d2[n], d3[n];
        for (int i = 0; i < n; ++i)
            s1[i] = s2[i] = s3[i] = half[i] = d1[i] = d2[i] = d3[i] = L::zero();
        // Two steps of k per pass keep the loop's own instructions from crowding the arithmetic.
 #pragma GCC unroll 2
        for (int k = 0; k < folded; ++k)
        {
            const V e1 = L::splat (taps.symmetric[0][k]), e2 = L::splat (taps.symmetric[1][k]);
            const V e3 = L::splat (taps.symmetric[2][k]), e4 = L::splat (taps.symmetric[3][k]);
            const V o1 = L::splat (taps.antisymmetric[0][k]), o2 = L::splat (taps.antisymmetric[1][k]);
            const V o3 = L::splat (taps.antisymmetric[2][k]);
            for (int i = 0; i < n; ++i)
            {
                const V a = L::load (w[i] + k);
                const V b = L::load (w[i] + (2 * folded - 1 - k));
                const V s = L::add (a, b);
                const V d = L::sub (a, b);
                s1[i] = L::add (s1[i], L::mul (e1, s));
                s2[i] = L::add (s2[i], L::mul (e2, s));
                s3[i] = L::add (s3[i], L::mul (e3, s));
                half[i] = L::add (half[i], L::mul (e4, s));
                d1[i] = L::add (d1[i], L::mul (o1, d));
                d2[i] = L::add (d2[i], L::mul (o2, d));
                d3[i] = L::add (d3[i], L::mul (o3, d));
            }
        }
        for (int i = 0; i < n; ++i)
        {
            // The centre sample and its two neighbours.
            const float* c = w[i] + folded;
            V p = L::max (L::abs (L::load (c - 2)), L::max (L::abs (L::load (c - 1)), L::abs (L::load (c))));
            p = L::max (p, finiteMagnitude (L::add (finiteMagnitude (s1[i]), finiteMagnitude (d1[i]))));
            p = L::max (p, finiteMagnitude (L::add (finiteMagnitude (s2[i]), finiteMagnitude (d2[i]))));
            p = L::max (p, finiteMagnitude (L::add (finiteMagnitude (s3[i]), finiteMagnitude (d3[i]))));
            peak[i] = L::max (p, finiteMagnitude (half[i]));
        }
    }

    // Peaks of `count` consecutive positions of numChannels channels (1 or 2): window start k of
    // position j is rings[ch][start + j + k]; the caller guarantees start + count + width + 62 is
    // inside each ring. peaks[j] is raised to the position's peak over the channels.
    static void channelPeaks (const float* const* rings, int numChannels, int start, int count, const truepeak::DetectorTaps& taps,
                              float* peaks) noexcept
    {
        constexpr int width = L::width;
        for (int j = 0; j < count; j += width)
        {
            V peak;
            if (pairChannels && numChannels == 2)
            {
                const float* w[2] = { rings[0] + start + j, rings[1] + start + j };
                V both[2];
                windowPeaks<2> (w, taps, both);
                peak = L::max (both[0], both[1]);
            }
            else
            {
                const float* w[1] = { rings[0] + start + j };
                windowPeaks<1> (w, taps, &peak);
                for (int ch = 1; ch < numChannels; ++ch)
                {
                    V other;
                    w[0] = rings[ch] + start + j;
                    windowPeaks<1> (w, taps, &other);
                    peak = L::max (peak, other);
                }
            }
            // The lanes' peaks are magnitudes (never NaN), so the order of the maxima changes nothing.
            if (j + width <= count)
                L::store (peaks + j, L::max (peak, L::load (peaks + j)));
            else
            {
                alignas (64) float lanes[width];
                L::store (lanes, peak);
                for (int i = 0; j + i < count; ++i)
                    peaks[j + i] = lanes[i] > peaks[j + i] ? lanes[i] : peaks[j + i];
            }
        }
        L::finish();
    }

    // Largest magnitude among ring[start .. start + length - 1]: the cheap bound's input.
    static float largestMagnitude (const float* ring, int start, int length) noexcept
    {
        constexpr int width = L::width;
        V m = L::zero();
        int k = 0;
        for (; k + width <= length; k += width)
            m = L::max (m, L::abs (L::load (ring + start + k)));
        alignas (32) float lanes[width];
        L::store (lanes, m);
        L::finish();
        float result = 0.0f;
        for (int i = 0; i < width; ++i)
            result = lanes[i] > result ? lanes[i] : result;
        for (; k < length; ++k)
        {
            const float a = ring[start + k] < 0.0f ? -ring[start + k] : ring[start + k];
            result = a > result ? a : result;
        }
        return result;
    }
};
} // namespace
} // namespace brasswick
