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
        for (int i = 0; i < vectorCount; i += width)
        {
            const float* centre = window + delay + i;
            V sum = L::mul (L::splat (taps[0]), L::load (centre));
            for (int k = 1; k <= delay; ++k)
                sum = L::add (sum, L::mul (L::splat (taps[k]), L::add (L::load (centre - k), L::load (centre + k))));
            L::store (out + i, sum);
        }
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
};
} // namespace
} // namespace brasswick
