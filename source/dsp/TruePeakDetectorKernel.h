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

    // Peaks of `count` consecutive positions of one channel: window start k of position j is
    // ring[start + j + k]; the caller guarantees start + count + width + 62 is inside the ring.
    // peaks[j] is raised to the position's peak.
    static void channelPeaks (const float* ring, int start, int count, const truepeak::DetectorTaps& taps, float* peaks) noexcept
    {
        constexpr int width = L::width;
        constexpr int folded = truepeak::foldedTaps;
        for (int j = 0; j < count; j += width)
        {
            const float* w = ring + start + j;
            V s1 = L::zero(), s2 = L::zero(), s3 = L::zero(), half = L::zero();
            V d1 = L::zero(), d2 = L::zero(), d3 = L::zero();
            for (int k = 0; k < folded; ++k)
            {
                const V a = L::load (w + k);
                const V b = L::load (w + (2 * folded - 1 - k));
                const V s = L::add (a, b);
                const V d = L::sub (a, b);
                s1 = L::add (s1, L::mul (L::splat (taps.symmetric[0][k]), s));
                s2 = L::add (s2, L::mul (L::splat (taps.symmetric[1][k]), s));
                s3 = L::add (s3, L::mul (L::splat (taps.symmetric[2][k]), s));
                half = L::add (half, L::mul (L::splat (taps.symmetric[3][k]), s));
                d1 = L::add (d1, L::mul (L::splat (taps.antisymmetric[0][k]), d));
                d2 = L::add (d2, L::mul (L::splat (taps.antisymmetric[1][k]), d));
                d3 = L::add (d3, L::mul (L::splat (taps.antisymmetric[2][k]), d));
            }
            // The centre sample and its two neighbours.
            V peak = L::max (L::abs (L::load (w + folded - 2)), L::max (L::abs (L::load (w + folded - 1)), L::abs (L::load (w + folded))));
            peak = L::max (peak, finiteMagnitude (L::add (finiteMagnitude (s1), finiteMagnitude (d1))));
            peak = L::max (peak, finiteMagnitude (L::add (finiteMagnitude (s2), finiteMagnitude (d2))));
            peak = L::max (peak, finiteMagnitude (L::add (finiteMagnitude (s3), finiteMagnitude (d3))));
            peak = L::max (peak, finiteMagnitude (half));

            alignas (32) float lanes[width];
            L::store (lanes, peak);
            for (int i = 0; i < width && j + i < count; ++i)
                peaks[j + i] = lanes[i] > peaks[j + i] ? lanes[i] : peaks[j + i];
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
