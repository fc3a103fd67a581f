#pragma once

// Lane types for the kernels written once (DriveEngineShaperKernel.h, TruePeakDetectorKernel.h,
// EvenTermKernel.h, HalfBandKernel.h): one float, or four with SSE (or in plain code); four
// doubles, plain or in two SSE2 halves. The
// eight-wide float and four-wide double AVX types live in SimdLanesAvx.h, which only the AVX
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
    static Mask either (Mask a, Mask b) noexcept { return a || b; }
    static Vec select (Mask m, Vec a, Vec b) noexcept { return m ? a : b; }
    static Vec keep (Mask m, Vec a) noexcept { return m ? a : 0.0f; }
    static int bits (Mask m) noexcept { return m ? 1 : 0; }
    static void finish() noexcept {}
};

// Four doubles in plain code (EvenTermKernel.h), for builds and processors without AVX.
struct FourDoubles
{
    struct Vec
    {
        double lane[4];
    };

    static Vec load (const double* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static void store (double* p, Vec a) noexcept
    {
        for (int j = 0; j < 4; ++j)
            p[j] = a.lane[j];
    }
    static Vec splat (double x) noexcept { return { { x, x, x, x } }; }
    static Vec zero() noexcept { return splat (0.0); }
    // { before[3], a[0], a[1], a[2] }: a moved up one lane.
    static Vec shiftIn (Vec before, Vec a) noexcept { return { { before.lane[3], a.lane[0], a.lane[1], a.lane[2] } }; }
    // { before[2], before[3], a[0], a[1] }: a moved up two lanes.
    static Vec shiftInTwo (Vec before, Vec a) noexcept
    {
        return { { before.lane[2], before.lane[3], a.lane[0], a.lane[1] } };
    }
    static Vec add (Vec a, Vec b) noexcept
    {
        return { { a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2], a.lane[3] + b.lane[3] } };
    }
    static Vec sub (Vec a, Vec b) noexcept
    {
        return { { a.lane[0] - b.lane[0], a.lane[1] - b.lane[1], a.lane[2] - b.lane[2], a.lane[3] - b.lane[3] } };
    }
    static Vec mul (Vec a, Vec b) noexcept
    {
        return { { a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2], a.lane[3] * b.lane[3] } };
    }
    // |x| < 1e-24 gives +0.
    static Vec flushTiny (Vec a) noexcept
    {
        Vec r;
        for (int j = 0; j < 4; ++j)
            r.lane[j] = (a.lane[j] < 1e-24 && a.lane[j] > -1e-24) ? 0.0 : a.lane[j];
        return r;
    }
    // ((a + b) * 0.5)^2 in single precision, widened; NaN or infinite gives 0.
    static Vec squareOfMean (const float* a, const float* b) noexcept
    {
        Vec r;
        for (int j = 0; j < 4; ++j)
        {
            const float m = (a[j] + b[j]) * 0.5f;
            const float sq = m * m;
            r.lane[j] = sq - sq == 0.0f ? sq : 0.0f;
        }
        return r;
    }
    // a^2 in single precision, widened; NaN or infinite gives 0.
    static Vec square (const float* a) noexcept
    {
        Vec r;
        for (int j = 0; j < 4; ++j)
        {
            const float sq = a[j] * a[j];
            r.lane[j] = sq - sq == 0.0f ? sq : 0.0f;
        }
        return r;
    }
    // Each lane rounded to single precision and widened again.
    static Vec roundToFloat (Vec a) noexcept
    {
        Vec r;
        for (int j = 0; j < 4; ++j)
            r.lane[j] = static_cast<double> (static_cast<float> (a.lane[j]));
        return r;
    }
    // out[j] = float (a[j]) * gain, in single precision.
    static void storeScaled (float* out, Vec a, float gain) noexcept
    {
        for (int j = 0; j < 4; ++j)
            out[j] = static_cast<float> (a.lane[j]) * gain;
    }
    static void finish() noexcept {}
};

// Four floats in plain code (HalfBandKernel.h), for builds without SSE2. The pair operations see
// the four lanes as two pairs: { left, right } of one sample, then of another.
struct FourFloats
{
    struct Vec
    {
        float lane[4];
    };
    using Mask = Vec;

    static Vec splat (float x) noexcept { return { { x, x, x, x } }; }
    static Vec zero() noexcept { return splat (0.0f); }
    static Vec load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static void store (float* p, Vec a) noexcept
    {
        for (int j = 0; j < 4; ++j)
            p[j] = a.lane[j];
    }
    static Vec add (Vec a, Vec b) noexcept
    {
        return { { a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2], a.lane[3] + b.lane[3] } };
    }
    static Vec sub (Vec a, Vec b) noexcept
    {
        return { { a.lane[0] - b.lane[0], a.lane[1] - b.lane[1], a.lane[2] - b.lane[2], a.lane[3] - b.lane[3] } };
    }
    static Vec mul (Vec a, Vec b) noexcept
    {
        return { { a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2], a.lane[3] * b.lane[3] } };
    }
    // The first pair from a, the second from b.
    static Vec firstPairFrom (Vec a, Vec b) noexcept { return { { a.lane[0], a.lane[1], b.lane[2], b.lane[3] } }; }
    // { a, b, a, b }
    static Vec pairTwice (float a, float b) noexcept { return { { a, b, a, b } }; }
    static Vec firstPairTwice (Vec a) noexcept { return { { a.lane[0], a.lane[1], a.lane[0], a.lane[1] } }; }
    static Vec secondPairTwice (Vec a) noexcept { return { { a.lane[2], a.lane[3], a.lane[2], a.lane[3] } }; }
    // { a[0], a[1], b[0], b[1] }
    static Vec firstPairs (Vec a, Vec b) noexcept { return { { a.lane[0], a.lane[1], b.lane[0], b.lane[1] } }; }
    // { left[0], right[0], left[1], right[1] }
    static Vec loadPairs (const float* left, const float* right) noexcept
    {
        return { { left[0], right[0], left[1], right[1] } };
    }
    // The inverse of loadPairs.
    static void storePairs (Vec a, float* left, float* right) noexcept
    {
        left[0] = a.lane[0];
        right[0] = a.lane[1];
        left[1] = a.lane[2];
        right[1] = a.lane[3];
    }
    // Two loadPairs vectors a, b back into four left and four right samples.
    static void storeFourPairs (Vec a, Vec b, float* left, float* right) noexcept
    {
        storePairs (a, left, right);
        storePairs (b, left + 2, right + 2);
    }
    static void storeFirstPair (Vec a, float* left, float* right) noexcept
    {
        *left = a.lane[0];
        *right = a.lane[1];
    }
    // Lanes within 1e-8 of zero (or NaN) become +0.
    static Vec snapTiny (Vec a) noexcept
    {
        Vec r;
        for (int j = 0; j < 4; ++j)
            r.lane[j] = (a.lane[j] < -1.0e-8f || a.lane[j] > 1.0e-8f) ? a.lane[j] : 0.0f;
        return r;
    }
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
    static Mask either (Mask a, Mask b) noexcept { return _mm_or_ps (a, b); }
    static Vec select (Mask m, Vec a, Vec b) noexcept { return _mm_or_ps (_mm_and_ps (m, a), _mm_andnot_ps (m, b)); }
    static Vec keep (Mask m, Vec a) noexcept { return _mm_and_ps (m, a); }
    static int bits (Mask m) noexcept { return _mm_movemask_ps (m); }
    // The largest lane, lanes halved with vector steps (for lanes that hold no NaN).
    static float largestLane (Vec a) noexcept
    {
        const __m128 pairs = _mm_max_ps (a, _mm_movehl_ps (a, a));
        return _mm_cvtss_f32 (_mm_max_ss (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1))));
    }
    static void finish() noexcept {}

    // Pair operations (HalfBandKernel.h): the lanes as { left, right } of one sample, then of another.
    static Vec firstPairFrom (Vec a, Vec b) noexcept { return _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 2, 1, 0)); }
    static Vec pairTwice (float a, float b) noexcept { return _mm_setr_ps (a, b, a, b); }
    static Vec firstPairTwice (Vec a) noexcept { return _mm_movelh_ps (a, a); }
    static Vec secondPairTwice (Vec a) noexcept { return _mm_movehl_ps (a, a); }
    static Vec firstPairs (Vec a, Vec b) noexcept { return _mm_movelh_ps (a, b); }
    static Vec loadPairs (const float* left, const float* right) noexcept
    {
        const __m128 l = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (left));
        const __m128 r = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (right));
        return _mm_unpacklo_ps (l, r);
    }
    static void storePairs (Vec a, float* left, float* right) noexcept
    {
        const __m128 t = _mm_shuffle_ps (a, a, _MM_SHUFFLE (3, 1, 2, 0)); // l0 l1 r0 r1
        _mm_storel_pi (reinterpret_cast<__m64*> (left), t);
        _mm_storeh_pi (reinterpret_cast<__m64*> (right), t);
    }
    static void storeFourPairs (Vec a, Vec b, float* left, float* right) noexcept
    {
        _mm_storeu_ps (left, _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (right, _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)));
    }
    static void storeFirstPair (Vec a, float* left, float* right) noexcept
    {
        _mm_store_ss (left, a);
        _mm_store_ss (right, _mm_shuffle_ps (a, a, _MM_SHUFFLE (1, 1, 1, 1)));
    }
    static Vec snapTiny (Vec a) noexcept
    {
        const __m128 big = _mm_or_ps (_mm_cmplt_ps (a, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (a, _mm_set1_ps (1.0e-8f)));
        return _mm_and_ps (big, a);
    }
};

// FourDoubles as two SSE2 halves, with the same rounding.
struct FourDoublesSse2
{
    struct Vec
    {
        __m128d low, high;
    };

    static Vec load (const double* p) noexcept { return { _mm_loadu_pd (p), _mm_loadu_pd (p + 2) }; }
    static void store (double* p, Vec a) noexcept
    {
        _mm_storeu_pd (p, a.low);
        _mm_storeu_pd (p + 2, a.high);
    }
    static Vec splat (double x) noexcept { return { _mm_set1_pd (x), _mm_set1_pd (x) }; }
    static Vec zero() noexcept { return { _mm_setzero_pd(), _mm_setzero_pd() }; }
    static Vec shiftIn (Vec before, Vec a) noexcept
    {
        return { _mm_shuffle_pd (before.high, a.low, 1), _mm_shuffle_pd (a.low, a.high, 1) };
    }
    static Vec shiftInTwo (Vec before, Vec a) noexcept { return { before.high, a.low }; }
    static Vec add (Vec a, Vec b) noexcept { return { _mm_add_pd (a.low, b.low), _mm_add_pd (a.high, b.high) }; }
    static Vec sub (Vec a, Vec b) noexcept { return { _mm_sub_pd (a.low, b.low), _mm_sub_pd (a.high, b.high) }; }
    static Vec mul (Vec a, Vec b) noexcept { return { _mm_mul_pd (a.low, b.low), _mm_mul_pd (a.high, b.high) }; }
    static __m128d flushTiny (__m128d a) noexcept
    {
        const __m128d tiny = _mm_and_pd (_mm_cmplt_pd (a, _mm_set1_pd (1e-24)), _mm_cmpgt_pd (a, _mm_set1_pd (-1e-24)));
        return _mm_andnot_pd (tiny, a);
    }
    static Vec flushTiny (Vec a) noexcept { return { flushTiny (a.low), flushTiny (a.high) }; }
    static Vec finiteWidened (__m128 x) noexcept
    {
        const __m128 finite = _mm_and_ps (_mm_cmpeq_ps (_mm_sub_ps (x, x), _mm_setzero_ps()), x);
        return { _mm_cvtps_pd (finite), _mm_cvtps_pd (_mm_movehl_ps (finite, finite)) };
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
    static __m128 narrowed (Vec a) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (a.low), _mm_cvtpd_ps (a.high)); }
    static Vec roundToFloat (Vec a) noexcept
    {
        const __m128 f = narrowed (a);
        return { _mm_cvtps_pd (f), _mm_cvtps_pd (_mm_movehl_ps (f, f)) };
    }
    static void storeScaled (float* out, Vec a, float gain) noexcept
    {
        _mm_storeu_ps (out, _mm_mul_ps (narrowed (a), _mm_set1_ps (gain)));
    }
    static void finish() noexcept {}
};
#endif
} // namespace
} // namespace brasswick
