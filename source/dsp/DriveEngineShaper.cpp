#include "dsp/DriveEngineShaper.h"

#include "dsp/DriveEngineShaperAvx.h"
#include "dsp/Sanitize.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define BRASSWICK_SHAPER_SSE2 1
#endif

namespace brasswick
{
#if BRASSWICK_SHAPER_SSE2
namespace
{
// Every operation below mirrors the scalar curves in ShapingCurves.h in the same order, so
// each lane rounds exactly as the scalar code does. Branches become selects: all candidates are
// computed and the one the scalar code would take is kept (the discarded ones may be inf or NaN).
using V4 = __m128;

inline V4 splat (float x) { return _mm_set1_ps (x); }
inline V4 signMask() { return _mm_castsi128_ps (_mm_set1_epi32 ((int) 0x80000000u)); }
inline V4 absOf (V4 x) { return _mm_andnot_ps (signMask(), x); }
inline V4 select (V4 mask, V4 a, V4 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); }
inline V4 copySign (V4 magnitude, V4 sign) { return _mm_or_ps (_mm_andnot_ps (signMask(), magnitude), _mm_and_ps (signMask(), sign)); }
inline V4 finiteMask (V4 x) { return _mm_cmple_ps (absOf (x), splat (FLT_MAX)); } // false for NaN and inf

inline V4 sanitize (V4 x)
{
    const V4 clamped = _mm_max_ps (_mm_min_ps (x, splat (1024.0f)), splat (-1024.0f));
    return _mm_and_ps (finiteMask (x), clamped);
}

inline V4 saturate (V4 x)
{
    const V4 a = absOf (x);
    const V4 w = _mm_mul_ps (a, splat (0.5f));
    const V4 w2 = _mm_mul_ps (w, w);
    const V4 y = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (splat (2.0f), w), _mm_mul_ps (splat (2.0f), _mm_mul_ps (w2, w))),
                             _mm_mul_ps (w2, w2));
    // a = 0 gives a signed zero either way; a >= 2 gives +-1.
    return copySign (select (_mm_cmpge_ps (a, splat (2.0f)), splat (1.0f), y), x);
}

inline V4 saturateIntegral (V4 x)
{
    const V4 a = absOf (x);
    const V4 w = _mm_mul_ps (a, splat (0.5f));
    const V4 w2 = _mm_mul_ps (w, w);
    const V4 w4 = _mm_mul_ps (w2, w2);
    const V4 inner = _mm_add_ps (_mm_sub_ps (w2, _mm_mul_ps (splat (0.5f), w4)), _mm_mul_ps (splat (0.2f), _mm_mul_ps (w4, w)));
    const V4 poly = _mm_mul_ps (splat (2.0f), inner); // exactly 0 at a = 0, as the scalar branch gives
    const V4 linear = _mm_add_ps (_mm_sub_ps (a, splat (2.0f)), splat (1.4f));
    return select (_mm_cmpge_ps (a, splat (2.0f)), linear, poly);
}

inline V4 fold (V4 s)
{
    const V4 s3 = _mm_mul_ps (_mm_mul_ps (s, s), s);
    return _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (s3, _mm_mul_ps (s, s)), splat (2.8f)), _mm_mul_ps (s3, splat (2.8f)));
}

inline V4 foldIntegral (V4 s)
{
    const V4 s2 = _mm_mul_ps (s, s);
    const V4 s4 = _mm_mul_ps (s2, s2);
    return _mm_sub_ps (_mm_mul_ps (splat (0.46666667f), _mm_mul_ps (s4, s2)), _mm_mul_ps (splat (0.7f), s4));
}

inline int maskBits (V4 mask) { return _mm_movemask_ps (mask); }

// Stage 1 between the previous input p and v, given their integrals. Candidates the scalar code
// would not take in any lane are skipped.
inline V4 saturateAntialiased (V4 p, V4 v, V4 integralP, V4 integralV)
{
    const V4 zero = _mm_setzero_ps();
    const V4 dv = _mm_sub_ps (v, p);
    const V4 near = _mm_cmplt_ps (absOf (dv), splat (1e-5f));
    const int nearBits = maskBits (near);
    V4 result = zero;
    if (nearBits != 0xF)
    {
        const V4 quotient = _mm_div_ps (_mm_sub_ps (integralV, integralP), dv);
        const V4 finite = finiteMask (quotient);
        result = maskBits (finite) == 0xF ? quotient : select (finite, quotient, saturate (v));
    }
    if (nearBits != 0)
        result = select (near, saturate (_mm_mul_ps (_mm_add_ps (p, v), splat (0.5f))), result);
    const V4 bothZero = _mm_and_ps (_mm_cmple_ps (absOf (v), zero), _mm_cmple_ps (absOf (p), zero));
    if (maskBits (bothZero) != 0)
        result = select (bothZero, v, result);
    return result;
}

// Stage 2 between the previous stage-1 output q and s, given their integrals.
inline V4 foldAntialiased (V4 q, V4 s, V4 integralQ, V4 integralS)
{
    const V4 ds = _mm_sub_ps (s, q);
    const V4 near = _mm_cmplt_ps (absOf (ds), splat (1e-5f));
    const int nearBits = maskBits (near);
    V4 result = _mm_setzero_ps();
    if (nearBits != 0xF)
    {
        const V4 quotient = _mm_div_ps (_mm_sub_ps (integralS, integralQ), ds);
        const V4 finite = finiteMask (quotient);
        result = maskBits (finite) == 0xF ? quotient : select (finite, quotient, fold (s));
    }
    if (nearBits != 0)
        result = select (near, fold (_mm_mul_ps (_mm_add_ps (s, q), splat (0.5f))), result);
    return result;
}

constexpr int piece = 64; // frames per pass through the scratch arrays
constexpr int scratch = piece + 8;

// One channel of up to `piece` frames: sanitized input, shaped and level-restored signal e.
void shapeChannel (SaturationCore& core, int ch, const float* in, int numFrames, const DriveVoicing& voicing,
                   float* u, float* e) noexcept
{
    // v[k + 1] and s[k + 1] belong to frame k; index 0 holds the value before the run. The
    // integral of each value is computed once and serves as both ends of two quotients.
    alignas (16) float v[scratch], s[scratch], integral[scratch];
    v[0] = core.adaaPrevInput[ch];
    s[0] = core.adaaPrevShaped[ch];

    const int vectorFrames = numFrames & ~3;
    const int paddedFrames = (numFrames + 3) & ~3;
    const V4 preGain = splat (voicing.preGain);
    for (int k = 0; k < vectorFrames; k += 4)
    {
        const V4 uk = sanitize (_mm_loadu_ps (in + k));
        _mm_storeu_ps (u + k, uk);
        _mm_storeu_ps (v + k + 1, _mm_mul_ps (uk, preGain));
    }
    for (int k = vectorFrames; k < numFrames; ++k)
    {
        u[k] = sanitizeSample (in[k]);
        v[k + 1] = u[k] * voicing.preGain;
    }
    // Pad so whole vectors can be computed; padded lanes are never stored as results.
    for (int k = numFrames + 1; k < paddedFrames + 4; ++k)
        v[k] = v[numFrames];

    for (int k = 0; k < paddedFrames + 4; k += 4)
        _mm_store_ps (integral + k, saturateIntegral (_mm_load_ps (v + k)));
    for (int k = 0; k < paddedFrames; k += 4)
        _mm_storeu_ps (s + k + 1, saturateAntialiased (_mm_load_ps (v + k), _mm_loadu_ps (v + k + 1),
                                                       _mm_load_ps (integral + k), _mm_loadu_ps (integral + k + 1)));
    for (int k = paddedFrames + 1; k < paddedFrames + 4; ++k)
        s[k] = s[paddedFrames];

    for (int k = 0; k < paddedFrames + 4; k += 4)
        _mm_store_ps (integral + k, foldIntegral (_mm_load_ps (s + k)));
    const V4 foldAmount = splat (voicing.foldAmount);
    for (int k = 0; k < paddedFrames; k += 4)
    {
        const V4 sk = _mm_loadu_ps (s + k + 1);
        const V4 f = foldAntialiased (_mm_load_ps (s + k), sk, _mm_load_ps (integral + k), _mm_loadu_ps (integral + k + 1));
        _mm_store_ps (e + k, sanitize (_mm_div_ps (_mm_add_ps (_mm_mul_ps (f, foldAmount), sk), preGain)));
    }

    core.adaaPrevInput[ch] = v[numFrames];
    core.adaaPrevShaped[ch] = s[numFrames];
}

// Decided once when the library loads, never on the audio thread.
const bool wideShaper = shaperavx::isAvailable();
static_assert (shaperavx::maxFrames == piece, "both widths work through the same pieces");
} // namespace

bool wideShaperAvailable() noexcept { return wideShaper; }

void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, bool allowWide) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numFrames <= 0)
        return;
    const int n = std::min (numChannels, 2);
    const bool wide = allowWide && wideShaper;

    for (int done = 0; done < numFrames; done += piece)
    {
        const int count = std::min (piece, numFrames - done);
        alignas (16) float u[2][scratch];
        alignas (16) float e[2][scratch];
        for (int ch = 0; ch < n; ++ch)
        {
            if (wide)
            {
                shaperavx::ChannelRun run;
                run.in = channels[ch] + done;
                run.numFrames = count;
                run.preGain = voicing.preGain;
                run.foldAmount = voicing.foldAmount;
                run.prevInput = core.adaaPrevInput[ch];
                run.prevShaped = core.adaaPrevShaped[ch];
                run.u = u[ch];
                run.e = e[ch];
                shaperavx::shapeChannel (run);
                core.adaaPrevInput[ch] = run.prevInput;
                core.adaaPrevShaped[ch] = run.prevShaped;
            }
            else
                shapeChannel (core, ch, channels[ch] + done, count, voicing, u[ch], e[ch]);
        }

        // The even term is recursive (DC blockers), so it runs frame by frame.
        alignas (16) float even[scratch];
        for (int k = 0; k < count; ++k)
        {
            const float m = n == 2 ? (e[0][k] + e[1][k]) * 0.5f : e[0][k];
            float sq = m * m;
            if (! std::isfinite (sq))
                sq = 0.0f;
            even[k] = core.evenDcBlockers[1].process (core.evenDcBlockers[0].process (sq)) * voicing.evenAmount;
        }

        const V4 mix = splat (voicing.shapeMix);
        for (int ch = 0; ch < n; ++ch)
        {
            float* out = channels[ch] + done;
            const int vectorFrames = count & ~3;
            for (int k = 0; k < vectorFrames; k += 4)
            {
                const V4 uk = _mm_load_ps (u[ch] + k);
                const V4 diff = _mm_sub_ps (_mm_add_ps (_mm_load_ps (e[ch] + k), _mm_load_ps (even + k)), uk);
                _mm_storeu_ps (out + k, sanitize (_mm_add_ps (uk, _mm_mul_ps (mix, diff))));
            }
            for (int k = vectorFrames; k < count; ++k)
                out[k] = sanitizeSample (u[ch][k] + voicing.shapeMix * (e[ch][k] + even[k] - u[ch][k]));
        }
    }
}
#else
bool wideShaperAvailable() noexcept { return false; }

void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, bool) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numFrames <= 0)
        return;
    const int n = std::min (numChannels, 2);
    for (int k = 0; k < numFrames; ++k)
    {
        float frame[2] = { channels[0][k], n > 1 ? channels[1][k] : 0.0f };
        core.shapeFrame (frame, n, voicing);
        channels[0][k] = frame[0];
        if (n > 1)
            channels[1][k] = frame[1];
    }
}
#endif
} // namespace brasswick
