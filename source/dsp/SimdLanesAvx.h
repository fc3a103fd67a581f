#pragma once

// The eight-wide lane type, for translation units compiled under `#pragma GCC target("avx")`
// only. Such a file includes every standard header before the pragma and uses nothing from the
// standard library below it, so no inline function it compiles can replace a plain one at link
// time. Same operations and rounding as SimdLanes.h (AVX, not FMA).
#include <immintrin.h>

namespace brasswick
{
namespace
{
struct EightLanes
{
    using Vec = __m256;
    using Mask = __m256;
    static constexpr int width = 8;
    static constexpr int allBits = 0xFF;

    static Vec splat (float x) noexcept { return _mm256_set1_ps (x); }
    static Vec zero() noexcept { return _mm256_setzero_ps(); }
    static Vec load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, Vec v) noexcept { _mm256_storeu_ps (p, v); }
    static Vec add (Vec a, Vec b) noexcept { return _mm256_add_ps (a, b); }
    static Vec sub (Vec a, Vec b) noexcept { return _mm256_sub_ps (a, b); }
    static Vec mul (Vec a, Vec b) noexcept { return _mm256_mul_ps (a, b); }
    static Vec div (Vec a, Vec b) noexcept { return _mm256_div_ps (a, b); }
    static Vec min (Vec a, Vec b) noexcept { return _mm256_min_ps (a, b); }
    static Vec max (Vec a, Vec b) noexcept { return _mm256_max_ps (a, b); }
    static Vec signMask() noexcept { return _mm256_castsi256_ps (_mm256_set1_epi32 ((int) 0x80000000u)); }
    static Vec abs (Vec a) noexcept { return _mm256_andnot_ps (signMask(), a); }
    static Vec copySign (Vec magnitude, Vec sign) noexcept
    {
        return _mm256_or_ps (_mm256_andnot_ps (signMask(), magnitude), _mm256_and_ps (signMask(), sign));
    }
    static Mask lessThan (Vec a, Vec b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static Mask lessEqual (Vec a, Vec b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
    static Mask greaterEqual (Vec a, Vec b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
    static Mask both (Mask a, Mask b) noexcept { return _mm256_and_ps (a, b); }
    static Mask either (Mask a, Mask b) noexcept { return _mm256_or_ps (a, b); }
    // Masks are all-ones or all-zeros per lane, so plain bit operations select. GCC 12 rewrites
    // a blendv into a sign test that AVX (without AVX2) can only do one lane at a time.
    static Vec select (Mask m, Vec a, Vec b) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (m, a), _mm256_andnot_ps (m, b));
    }
    static Vec keep (Mask m, Vec a) noexcept { return _mm256_and_ps (m, a); }
    static int bits (Mask m) noexcept { return _mm256_movemask_ps (m); }
    // Leaving wide code: avoid the penalty of mixing it with legacy SSE encodings.
    static void finish() noexcept { _mm256_zeroupper(); }
};

// Four doubles, the AVX form of FourDoubles (SimdLanes.h), with the same rounding.
struct FourDoublesAvx
{
    using Vec = __m256d;

    static Vec load (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void store (double* p, Vec a) noexcept { _mm256_storeu_pd (p, a); }
    static Vec splat (double x) noexcept { return _mm256_set1_pd (x); }
    static Vec zero() noexcept { return _mm256_setzero_pd(); }
    static Vec shiftIn (Vec before, Vec a) noexcept
    {
        const Vec middle = _mm256_permute2f128_pd (before, a, 0x21); // before[2], before[3], a[0], a[1]
        return _mm256_shuffle_pd (middle, a, 0x5);
    }
    static Vec shiftInTwo (Vec before, Vec a) noexcept { return _mm256_permute2f128_pd (before, a, 0x21); }
    static Vec add (Vec a, Vec b) noexcept { return _mm256_add_pd (a, b); }
    static Vec sub (Vec a, Vec b) noexcept { return _mm256_sub_pd (a, b); }
    static Vec mul (Vec a, Vec b) noexcept { return _mm256_mul_pd (a, b); }
    static Vec flushTiny (Vec a) noexcept
    {
        const Vec tiny = _mm256_and_pd (_mm256_cmp_pd (a, _mm256_set1_pd (1e-24), _CMP_LT_OQ),
                                        _mm256_cmp_pd (a, _mm256_set1_pd (-1e-24), _CMP_GT_OQ));
        return _mm256_andnot_pd (tiny, a);
    }
    static Vec squareOfMean (const float* a, const float* b) noexcept
    {
        const __m128 m = _mm_mul_ps (_mm_add_ps (_mm_loadu_ps (a), _mm_loadu_ps (b)), _mm_set1_ps (0.5f));
        return finiteWidened (_mm_mul_ps (m, m));
    }
    static Vec square (const float* a) noexcept
    {
        const __m128 x = _mm_loadu_ps (a);
        return finiteWidened (_mm_mul_ps (x, x));
    }
    // NaN and infinities (whose difference with themselves is not 0) give 0.
    static Vec finiteWidened (__m128 x) noexcept
    {
        return _mm256_cvtps_pd (_mm_and_ps (_mm_cmpeq_ps (_mm_sub_ps (x, x), _mm_setzero_ps()), x));
    }
    static Vec roundToFloat (Vec a) noexcept { return _mm256_cvtps_pd (_mm256_cvtpd_ps (a)); }
    static void storeScaled (float* out, Vec a, float gain) noexcept
    {
        _mm_storeu_ps (out, _mm_mul_ps (_mm256_cvtpd_ps (a), _mm_set1_ps (gain)));
    }
    static void finish() noexcept { _mm256_zeroupper(); }
};
} // namespace
} // namespace brasswick
