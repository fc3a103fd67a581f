#pragma once

// What this build can run and what this processor offers, in one place. The eight-wide kernels
// are compiled (in files of their own, for AVX) only for x86-64 GCC/Clang builds outside Windows:
// MinGW's GCC does not align the stack for 32-byte AVX spills (GCC bug 54412).
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(_WIN32)
 #define BRASSWICK_AVX_KERNELS 1
#else
 #define BRASSWICK_AVX_KERNELS 0
#endif
// The sixteen-wide shaper and detector (AVX-512F) under the same conditions.
#define BRASSWICK_AVX512_KERNELS BRASSWICK_AVX_KERNELS

namespace brasswick
{
// Lanes a kernel processes at once: the widths the kernels are written for.
enum class SimdWidth
{
    one = 1,
    four = 4,
    eight = 8,
    sixteen = 16 // the shaper, the low-pass and the true-peak detector; the oversampler runs at most four wide
};

// The widest kernel this processor runs. Results are identical at every width.
inline SimdWidth widestSimdWidth() noexcept
{
#if BRASSWICK_AVX_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f")) // both also require the OS to save the wide registers
        return SimdWidth::sixteen;
    if (__builtin_cpu_supports ("avx"))
        return SimdWidth::eight;
#endif
#if defined(__SSE2__) || defined(_M_X64)
    return SimdWidth::four;
#else
    return SimdWidth::one;
#endif
}

// The widest width, found once when the library loads, never on the audio thread.
inline const SimdWidth processorSimdWidth = widestSimdWidth();

// The width a kernel runs at: the processor's widest, or maxWidth if that is narrower.
inline SimdWidth usableSimdWidth (SimdWidth maxWidth) noexcept
{
    return static_cast<int> (maxWidth) < static_cast<int> (processorSimdWidth) ? maxWidth : processorSimdWidth;
}

// Whether a width can run here: never wider than the processor allows.
inline bool simdWidthAvailable (SimdWidth width) noexcept
{
    return static_cast<int> (width) <= static_cast<int> (processorSimdWidth);
}
} // namespace brasswick
