#pragma once

// Lane types for the kernels written once (DriveEngineShaperKernel.h, TruePeakDetectorKernel.h):
// one float, or four with SSE. The eight-wide type lives in SimdLanesAvx.h, which only the AVX
// translation units include. Everything here sits in an unnamed namespace, so each translation
// unit keeps its own copy: no inline function compiled for one instruction set can stand in for
// another's at link time.
//
// Every lane type offers the same operations with the same rounding (plain IEEE single-precision
// add, subtract, multiply, divide; never a fused multiply-add), so a kernel gives the same bits
// at every width.

#include <cfloat>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define BRASSWICK_HAVE_SSE2 1
#endif

namespace brasswick
{
namespace
{
struct ScalarLanes
{
    using Vec = float;
    using Mask = bool;
    static constexpr int width = 1;
    static constexpr int allBits = 1;

    static Vec splat (float x) noexcept { return x; }
    static Vec zero() noexcept { return 0.0f; }
    static Vec load (const float* p) noexcept { return *p; }
    static void store (float* p, Vec v) noexcept { *p = v; }
    static Vec add (Vec a, Vec b) noexcept { return a + b; }
    static Vec sub (Vec a, Vec b) noexcept { return a - b; }
    static Vec mul (Vec a, Vec b) noexcept { return a * b; }
    static Vec div (Vec a, Vec b) noexcept { return a / b; }
    // min / max with the SSE operand rule: the second operand when either is NaN.
    static Vec min (Vec a, Vec b) noexcept { return a < b ? a : b; }
    static Vec max (Vec a, Vec b) noexcept { return a > b ? a : b; }
    static Vec abs (Vec a) noexcept { return std::fabs (a); }
    static Vec copySign (Vec magnitude, Vec sign) noexcept { return std::copysign (magnitude, sign); }
    static Mask lessThan (Vec a, Vec b) noexcept { return a < b; }
    static Mask lessEqual (Vec a, Vec b) noexcept { return a <= b; }
    static Mask greaterEqual (Vec a, Vec b) noexcept { return a >= b; }
    static Mask both (Mask a, Mask b) noexcept { return a && b; }
    static Vec select (Mask m, Vec a, Vec b) noexcept { return m ? a : b; }
    static Vec keep (Mask m, Vec a) noexcept { return m ? a : 0.0f; }
    static int bits (Mask m) noexcept { return m ? 1 : 0; }
    static void finish() noexcept {}
};

#if BRASSWICK_HAVE_SSE2
struct FourLanes
{
    using Vec = __m128;
    using Mask = __m128;
    static constexpr int width = 4;
    static constexpr int allBits = 0xF;

    static Vec splat (float x) noexcept { return _mm_set1_ps (x); }
    static Vec zero() noexcept { return _mm_setzero_ps(); }
    static Vec load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, Vec v) noexcept { _mm_storeu_ps (p, v); }
    static Vec add (Vec a, Vec b) noexcept { return _mm_add_ps (a, b); }
    static Vec sub (Vec a, Vec b) noexcept { return _mm_sub_ps (a, b); }
    static Vec mul (Vec a, Vec b) noexcept { return _mm_mul_ps (a, b); }
    static Vec div (Vec a, Vec b) noexcept { return _mm_div_ps (a, b); }
    static Vec min (Vec a, Vec b) noexcept { return _mm_min_ps (a, b); }
    static Vec max (Vec a, Vec b) noexcept { return _mm_max_ps (a, b); }
    static Vec signMask() noexcept { return _mm_castsi128_ps (_mm_set1_epi32 ((int) 0x80000000u)); }
    static Vec abs (Vec a) noexcept { return _mm_andnot_ps (signMask(), a); }
    static Vec copySign (Vec magnitude, Vec sign) noexcept
    {
        return _mm_or_ps (_mm_andnot_ps (signMask(), magnitude), _mm_and_ps (signMask(), sign));
    }
    static Mask lessThan (Vec a, Vec b) noexcept { return _mm_cmplt_ps (a, b); }
    static Mask lessEqual (Vec a, Vec b) noexcept { return _mm_cmple_ps (a, b); }
    static Mask greaterEqual (Vec a, Vec b) noexcept { return _mm_cmpge_ps (a, b); }
    static Mask both (Mask a, Mask b) noexcept { return _mm_and_ps (a, b); }
    static Vec select (Mask m, Vec a, Vec b) noexcept { return _mm_or_ps (_mm_and_ps (m, a), _mm_andnot_ps (m, b)); }
    static Vec keep (Mask m, Vec a) noexcept { return _mm_and_ps (m, a); }
    static int bits (Mask m) noexcept { return _mm_movemask_ps (m); }
    static void finish() noexcept {}
};
#endif
} // namespace
} // namespace brasswick
