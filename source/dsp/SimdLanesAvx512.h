#pragma once

// The sixteen-wide lane type, for translation units compiled under
// `#pragma GCC target("avx512f")` and with -ffp-contract=off (a multiply and an add must stay two
// roundings) only. As with SimdLanesAvx.h, such a file includes every standard header before the
// pragma and uses nothing from the standard library below it. Same operations and rounding as
// SimdLanes.h; masks are AVX-512 mask registers, one bit per lane.
#include <immintrin.h>

namespace brasswick
{
namespace
{
struct SixteenLanes
{
    using Vec = __m512;
    using Mask = __mmask16;
    static constexpr int width = 16;
    static constexpr int allBits = 0xFFFF;

    static Vec splat (float x) noexcept { return _mm512_set1_ps (x); }
    static Vec zero() noexcept { return _mm512_setzero_ps(); }
    static Vec load (const float* p) noexcept { return _mm512_loadu_ps (p); }
    static void store (float* p, Vec v) noexcept { _mm512_storeu_ps (p, v); }
    static Vec add (Vec a, Vec b) noexcept { return _mm512_add_ps (a, b); }
    static Vec sub (Vec a, Vec b) noexcept { return _mm512_sub_ps (a, b); }
    static Vec mul (Vec a, Vec b) noexcept { return _mm512_mul_ps (a, b); }
    static Vec div (Vec a, Vec b) noexcept { return _mm512_div_ps (a, b); }
    static Vec min (Vec a, Vec b) noexcept { return _mm512_min_ps (a, b); }
    static Vec max (Vec a, Vec b) noexcept { return _mm512_max_ps (a, b); }
    // Bit operations through the integer forms, which AVX-512F has (the float forms need DQ).
    static __m512i bitsOf (Vec a) noexcept { return _mm512_castps_si512 (a); }
    static __m512i signMask() noexcept { return _mm512_set1_epi32 ((int) 0x80000000u); }
    static Vec abs (Vec a) noexcept { return _mm512_castsi512_ps (_mm512_andnot_si512 (signMask(), bitsOf (a))); }
    static Vec copySign (Vec magnitude, Vec sign) noexcept
    {
        return _mm512_castsi512_ps (_mm512_or_si512 (_mm512_andnot_si512 (signMask(), bitsOf (magnitude)),
                                                     _mm512_and_si512 (signMask(), bitsOf (sign))));
    }
    static Mask lessThan (Vec a, Vec b) noexcept { return _mm512_cmp_ps_mask (a, b, _CMP_LT_OQ); }
    static Mask lessEqual (Vec a, Vec b) noexcept { return _mm512_cmp_ps_mask (a, b, _CMP_LE_OQ); }
    static Mask greaterEqual (Vec a, Vec b) noexcept { return _mm512_cmp_ps_mask (a, b, _CMP_GE_OQ); }
    static Mask both (Mask a, Mask b) noexcept { return static_cast<Mask> (a & b); }
    static Mask either (Mask a, Mask b) noexcept { return static_cast<Mask> (a | b); }
    static Vec select (Mask m, Vec a, Vec b) noexcept { return _mm512_mask_blend_ps (m, b, a); }
    static Vec keep (Mask m, Vec a) noexcept { return _mm512_maskz_mov_ps (m, a); }
    static int bits (Mask m) noexcept { return static_cast<int> (m); }
    // The largest lane, lanes halved with vector steps (for lanes that hold no NaN).
    static float largestLane (Vec a) noexcept { return _mm512_reduce_max_ps (a); }
    // Leaving wide code: avoid the penalty of mixing it with legacy SSE encodings.
    static void finish() noexcept { _mm256_zeroupper(); }
};
} // namespace
} // namespace brasswick
