#pragma once

// The engine's resting host-rate steps (HostRateSteps.h), written once for any lane type of
// SimdLanes.h or SimdLanesAvx512.h. Each takes the whole vectors at the start of a run and says how
// many samples it did; the caller finishes the rest. Included by one file per instruction set inside
// an unnamed namespace; nothing from the standard library is used here (see SimdLanesAvx.h).
//
// sanitizeSample per lane: the clamp to +-1024, kept only where the value is finite. Each lane does
// the per-sample path's operations in its order, so every width gives the same bits.

namespace brasswick
{
namespace
{
template <typename L>
struct HostRateKernel
{
    using V = typename L::Vec;
    static constexpr int width = L::width;

    static V sanitize (V x) noexcept
    {
        const V clamped = L::max (L::min (x, L::splat (1024.0f)), L::splat (-1024.0f));
        return L::keep (L::lessEqual (L::abs (x), L::splat (3.40282347e+38f)), clamped);
    }

    // The lanes' largest value folded into peak; every lane is finite, so any order gives it.
    static float largest (V v, float peak) noexcept
    {
        const float top = L::largestLane (v);
        return top > peak ? top : peak;
    }

    static int gainInput (float* samples, float* dry, float* aligned, int length, float gain, float& peak) noexcept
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
        L::finish();
        return whole;
    }

    // Each slot of line hands its sample to block and takes block's.
    static int swap (float* block, float* line, int count) noexcept
    {
        const int whole = count / width * width;
        for (int k = 0; k < whole; k += width)
        {
            const V out = L::load (line + k);
            L::store (line + k, L::load (block + k));
            L::store (block + k, out);
        }
        L::finish();
        return whole;
    }

    static int makeupAndEngage (float* samples, const float* aligned, int length, float outGain, float makeup,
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
        L::finish();
        return whole;
    }

    static int bypassMix (float* samples, const float* dry, int length, float mix, float& peak) noexcept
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
        L::finish();
        return whole;
    }
};
} // namespace
} // namespace brasswick
