// Compiled for AVX through a target pragma, so this file must not define or instantiate any
// inline function shared with other files (the linker could pick this copy for a machine without
// AVX): everything here is static or in the header's plain interface, and nothing from the
// standard library is used below the pragma.
#include "dsp/DriveEngineShaperAvx.h"

// Not on Windows: MinGW's GCC does not align the stack for 32-byte AVX spills (GCC bug 54412).
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(_WIN32)

 #pragma GCC push_options
 #pragma GCC target("avx")
 #include <immintrin.h>

namespace brasswick::shaperavx
{
namespace
{
using V8 = __m256;

static inline V8 splat (float x) { return _mm256_set1_ps (x); }
static inline V8 signMask() { return _mm256_castsi256_ps (_mm256_set1_epi32 ((int) 0x80000000u)); }
static inline V8 absOf (V8 x) { return _mm256_andnot_ps (signMask(), x); }
static inline V8 select (V8 mask, V8 a, V8 b) { return _mm256_blendv_ps (b, a, mask); }
static inline V8 copySign (V8 magnitude, V8 sign)
{
    return _mm256_or_ps (_mm256_andnot_ps (signMask(), magnitude), _mm256_and_ps (signMask(), sign));
}
static inline V8 lessThan (V8 a, V8 b) { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
static inline V8 lessEqual (V8 a, V8 b) { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
static inline V8 greaterEqual (V8 a, V8 b) { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
static inline V8 finiteMask (V8 x) { return lessEqual (absOf (x), splat (3.40282347e+38f)); }
static inline int maskBits (V8 mask) { return _mm256_movemask_ps (mask); }

static inline V8 sanitize (V8 x)
{
    const V8 clamped = _mm256_max_ps (_mm256_min_ps (x, splat (1024.0f)), splat (-1024.0f));
    return _mm256_and_ps (finiteMask (x), clamped);
}

static inline V8 saturate (V8 x)
{
    const V8 a = absOf (x);
    const V8 w = _mm256_mul_ps (a, splat (0.5f));
    const V8 w2 = _mm256_mul_ps (w, w);
    const V8 y = _mm256_add_ps (_mm256_sub_ps (_mm256_mul_ps (splat (2.0f), w), _mm256_mul_ps (splat (2.0f), _mm256_mul_ps (w2, w))),
                                _mm256_mul_ps (w2, w2));
    return copySign (select (greaterEqual (a, splat (2.0f)), splat (1.0f), y), x);
}

static inline V8 saturateIntegral (V8 x)
{
    const V8 a = absOf (x);
    const V8 w = _mm256_mul_ps (a, splat (0.5f));
    const V8 w2 = _mm256_mul_ps (w, w);
    const V8 w4 = _mm256_mul_ps (w2, w2);
    const V8 inner = _mm256_add_ps (_mm256_sub_ps (w2, _mm256_mul_ps (splat (0.5f), w4)),
                                    _mm256_mul_ps (splat (0.2f), _mm256_mul_ps (w4, w)));
    const V8 poly = _mm256_mul_ps (splat (2.0f), inner);
    const V8 linear = _mm256_add_ps (_mm256_sub_ps (a, splat (2.0f)), splat (1.4f));
    return select (greaterEqual (a, splat (2.0f)), linear, poly);
}

static inline V8 fold (V8 s)
{
    const V8 s3 = _mm256_mul_ps (_mm256_mul_ps (s, s), s);
    return _mm256_sub_ps (_mm256_mul_ps (_mm256_mul_ps (s3, _mm256_mul_ps (s, s)), splat (2.8f)), _mm256_mul_ps (s3, splat (2.8f)));
}

static inline V8 foldIntegral (V8 s)
{
    const V8 s2 = _mm256_mul_ps (s, s);
    const V8 s4 = _mm256_mul_ps (s2, s2);
    return _mm256_sub_ps (_mm256_mul_ps (splat (0.46666667f), _mm256_mul_ps (s4, s2)), _mm256_mul_ps (splat (0.7f), s4));
}

static inline V8 saturateAntialiased (V8 p, V8 v, V8 integralP, V8 integralV)
{
    const V8 zero = _mm256_setzero_ps();
    const V8 dv = _mm256_sub_ps (v, p);
    const V8 near = lessThan (absOf (dv), splat (1e-5f));
    const int nearBits = maskBits (near);
    V8 result = zero;
    if (nearBits != 0xFF)
    {
        const V8 quotient = _mm256_div_ps (_mm256_sub_ps (integralV, integralP), dv);
        const V8 finite = finiteMask (quotient);
        result = maskBits (finite) == 0xFF ? quotient : select (finite, quotient, saturate (v));
    }
    if (nearBits != 0)
        result = select (near, saturate (_mm256_mul_ps (_mm256_add_ps (p, v), splat (0.5f))), result);
    const V8 bothZero = _mm256_and_ps (lessEqual (absOf (v), zero), lessEqual (absOf (p), zero));
    if (maskBits (bothZero) != 0)
        result = select (bothZero, v, result);
    return result;
}

static inline V8 foldAntialiased (V8 q, V8 s, V8 integralQ, V8 integralS)
{
    const V8 ds = _mm256_sub_ps (s, q);
    const V8 near = lessThan (absOf (ds), splat (1e-5f));
    const int nearBits = maskBits (near);
    V8 result = _mm256_setzero_ps();
    if (nearBits != 0xFF)
    {
        const V8 quotient = _mm256_div_ps (_mm256_sub_ps (integralS, integralQ), ds);
        const V8 finite = finiteMask (quotient);
        result = maskBits (finite) == 0xFF ? quotient : select (finite, quotient, fold (s));
    }
    if (nearBits != 0)
        result = select (near, fold (_mm256_mul_ps (_mm256_add_ps (s, q), splat (0.5f))), result);
    return result;
}

constexpr int scratch = maxFrames + 16;
} // namespace

bool isAvailable() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0; // also requires the OS to save the wide registers
}

void shapeChannel (ChannelRun& run) noexcept
{
    const int numFrames = run.numFrames < 1 ? 0 : (run.numFrames > maxFrames ? maxFrames : run.numFrames);
    if (numFrames == 0)
        return;
    const int paddedFrames = (numFrames + 7) & ~7;

    // Input copied into a padded block so that only whole vectors are computed; the padded lanes
    // repeat the last sample and are never stored as results.
    alignas (32) float in[scratch], u[scratch], v[scratch], s[scratch], integral[scratch], e[scratch];
    for (int k = 0; k < numFrames; ++k)
        in[k] = run.in[k];
    for (int k = numFrames; k < paddedFrames; ++k)
        in[k] = in[numFrames - 1];

    v[0] = run.prevInput;
    s[0] = run.prevShaped;
    const V8 preGain = splat (run.preGain);
    for (int k = 0; k < paddedFrames; k += 8)
    {
        const V8 uk = sanitize (_mm256_load_ps (in + k));
        _mm256_store_ps (u + k, uk);
        _mm256_storeu_ps (v + k + 1, _mm256_mul_ps (uk, preGain));
    }
    for (int k = paddedFrames + 1; k < paddedFrames + 8; ++k)
        v[k] = v[paddedFrames];

    for (int k = 0; k < paddedFrames + 8; k += 8)
        _mm256_store_ps (integral + k, saturateIntegral (_mm256_load_ps (v + k)));
    for (int k = 0; k < paddedFrames; k += 8)
        _mm256_storeu_ps (s + k + 1, saturateAntialiased (_mm256_load_ps (v + k), _mm256_loadu_ps (v + k + 1),
                                                          _mm256_load_ps (integral + k), _mm256_loadu_ps (integral + k + 1)));
    for (int k = paddedFrames + 1; k < paddedFrames + 8; ++k)
        s[k] = s[paddedFrames];

    for (int k = 0; k < paddedFrames + 8; k += 8)
        _mm256_store_ps (integral + k, foldIntegral (_mm256_load_ps (s + k)));
    const V8 foldAmount = splat (run.foldAmount);
    for (int k = 0; k < paddedFrames; k += 8)
    {
        const V8 sk = _mm256_loadu_ps (s + k + 1);
        const V8 f = foldAntialiased (_mm256_load_ps (s + k), sk, _mm256_load_ps (integral + k), _mm256_loadu_ps (integral + k + 1));
        _mm256_store_ps (e + k, sanitize (_mm256_div_ps (_mm256_add_ps (_mm256_mul_ps (f, foldAmount), sk), preGain)));
    }
    _mm256_zeroupper();

    for (int k = 0; k < numFrames; ++k)
    {
        run.u[k] = u[k];
        run.e[k] = e[k];
    }
    run.prevInput = v[numFrames];
    run.prevShaped = s[numFrames];
}
} // namespace brasswick::shaperavx

 #pragma GCC pop_options

#else

namespace brasswick::shaperavx
{
bool isAvailable() noexcept { return false; }
void shapeChannel (ChannelRun&) noexcept {}
} // namespace brasswick::shaperavx

#endif
