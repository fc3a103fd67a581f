#pragma once

// The low-pass's convolution, written once for any lane type of SimdLanes.h or SimdLanesAvx.h.
// Included by one file per instruction set (LinearPhaseLowPass.cpp, LinearPhaseLowPassAvx.cpp)
// inside an unnamed namespace; nothing from the standard library is used here.
//
// Lanes hold neighbouring outputs, and each output's sum stays in a register over all the taps:
// the centre tap first, then the pairs either side from the innermost out, every lane in the same
// order at every width (never a fused multiply-add), so every instruction set gives the same bits.

namespace brasswick
{
namespace
{
template <typename L>
struct LowPassKernel
{
    using V = typename L::Vec;

    // out[i] for i < count, centred on window[i + delay]; taps centre-first (taps[0] the centre,
    // taps[k] the pair k either side).
    static void filter (const float* window, const float* taps, int delay, float* out, int count) noexcept
    {
        constexpr int width = L::width;
        const int vectorCount = count / width * width;
        int i = 0;
        for (; i + 4 * width <= vectorCount; i += 4 * width)
            vectors<4> (window + delay + i, taps, delay, out + i);
        for (; i + 2 * width <= vectorCount; i += 2 * width)
            vectors<2> (window + delay + i, taps, delay, out + i);
        for (; i < vectorCount; i += width)
            vectors<1> (window + delay + i, taps, delay, out + i);
        for (int i = vectorCount; i < count; ++i)
        {
            const float* centre = window + delay + i;
            float sum = taps[0] * centre[0];
            for (int k = 1; k <= delay; ++k)
                sum += taps[k] * (centre[-k] + centre[k]);
            out[i] = sum;
        }
        L::finish();
    }

    // N neighbouring vectors of outputs at once: each sum is a chain of adds over the taps, and
    // N chains side by side keep the adders busy where one would wait on itself.
    template <int N>
    static inline void vectors (const float* centre, const float* taps, int delay, float* out) noexcept
    {
        constexpr int width = L::width;
        V sum[N];
        const V middle = L::splat (taps[0]);
        for (int j = 0; j < N; ++j)
            sum[j] = L::mul (middle, L::load (centre + j * width));
        for (int k = 1; k <= delay; ++k)
        {
            const V tap = L::splat (taps[k]);
            for (int j = 0; j < N; ++j)
                sum[j] = L::add (
                    sum[j], L::mul (tap, L::add (L::load (centre + j * width - k), L::load (centre + j * width + k))));
        }
        for (int j = 0; j < N; ++j)
            L::store (out + j * width, sum[j]);
    }
};
} // namespace
} // namespace brasswick
