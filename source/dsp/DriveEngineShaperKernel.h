#pragma once

// The run shaper's per-channel kernel, written once for any lane type of SimdLanes.h or
// SimdLanesAvx.h. Included by one file per instruction set (DriveEngineShaper.cpp,
// DriveEngineShaperAvx.cpp) and kept in an unnamed namespace, so every file compiles its own
// copy. Nothing from the standard library is used here (see SimdLanesAvx.h).
//
// Every operation mirrors the scalar curves in ShapingCurves.h in the same order, so each lane
// rounds exactly as SaturationCore::shapeFrame does. Branches become selects: all candidates are
// computed and the one the scalar code would take is kept (the discarded ones may be inf or NaN).

#include "dsp/DriveEngineShaperRun.h"

namespace brasswick
{
namespace
{
template <typename L>
struct ShaperKernel
{
    using V = typename L::Vec;
    using M = typename L::Mask;

    // False for NaN and infinities.
    static M finiteMask (V x) noexcept { return L::lessEqual (L::abs (x), L::splat (3.40282347e+38f)); }

    static V sanitize (V x) noexcept
    {
        const V clamped = L::max (L::min (x, L::splat (1024.0f)), L::splat (-1024.0f));
        return L::keep (finiteMask (x), clamped);
    }

    static V saturate (V x) noexcept
    {
        const V a = L::abs (x);
        const V w = L::mul (a, L::splat (0.5f));
        const V w2 = L::mul (w, w);
        const V y = L::add (L::sub (L::mul (L::splat (2.0f), w), L::mul (L::splat (2.0f), L::mul (w2, w))), L::mul (w2, w2));
        // a = 0 gives a signed zero either way; a >= 2 gives +-1.
        return L::copySign (L::select (L::greaterEqual (a, L::splat (2.0f)), L::splat (1.0f), y), x);
    }

    static V saturateIntegral (V x) noexcept
    {
        const V a = L::abs (x);
        const V w = L::mul (a, L::splat (0.5f));
        const V w2 = L::mul (w, w);
        const V w4 = L::mul (w2, w2);
        const V inner = L::add (L::sub (w2, L::mul (L::splat (0.5f), w4)), L::mul (L::splat (0.2f), L::mul (w4, w)));
        const V poly = L::mul (L::splat (2.0f), inner); // exactly 0 at a = 0, as the scalar branch gives
        const V linear = L::add (L::sub (a, L::splat (2.0f)), L::splat (1.4f));
        return L::select (L::greaterEqual (a, L::splat (2.0f)), linear, poly);
    }

    static V fold (V s) noexcept
    {
        const V s3 = L::mul (L::mul (s, s), s);
        return L::sub (L::mul (L::mul (s3, L::mul (s, s)), L::splat (2.8f)), L::mul (s3, L::splat (2.8f)));
    }

    static V foldIntegral (V s) noexcept
    {
        const V s2 = L::mul (s, s);
        const V s4 = L::mul (s2, s2);
        return L::sub (L::mul (L::splat (0.46666667f), L::mul (s4, s2)), L::mul (L::splat (0.7f), s4));
    }

    // Stage 1 between the previous input p and v, given their integrals. Candidates the scalar
    // code would not take in any lane are skipped.
    static V saturateAntialiased (V p, V v, V integralP, V integralV) noexcept
    {
        const V dv = L::sub (v, p);
        const M near = L::lessThan (L::abs (dv), L::splat (1e-5f));
        const int nearBits = L::bits (near);
        V result = L::zero();
        if (nearBits != L::allBits)
        {
            const V quotient = L::div (L::sub (integralV, integralP), dv);
            const M finite = finiteMask (quotient);
            result = L::bits (finite) == L::allBits ? quotient : L::select (finite, quotient, saturate (v));
        }
        if (nearBits != 0)
            result = L::select (near, saturate (L::mul (L::add (p, v), L::splat (0.5f))), result);
        const M bothZero = L::both (L::lessEqual (L::abs (v), L::zero()), L::lessEqual (L::abs (p), L::zero()));
        if (L::bits (bothZero) != 0)
            result = L::select (bothZero, v, result);
        return result;
    }

    // Stage 2 between the previous stage-1 output q and s, given their integrals. The quotient and
    // the midpoint are both computed and selected: driven hard, the lanes switch between them from
    // one group to the next, and branches on that cost more than the sums. A quotient that is
    // not finite where the midpoint is not taken (the third candidate) comes only from inputs far
    // outside the curve's range, a rare group's branch.
    static V foldAntialiased (V q, V s, V integralQ, V integralS) noexcept
    {
        const V ds = L::sub (s, q);
        const M near = L::lessThan (L::abs (ds), L::splat (1e-5f));
        V result = L::div (L::sub (integralS, integralQ), ds);
        const M finite = finiteMask (result);
        if (L::bits (L::either (finite, near)) != L::allBits)
            result = L::select (finite, result, fold (s));
        return L::select (near, fold (L::mul (L::add (s, q), L::splat (0.5f))), result);
    }

    // The blend without an even term: u + mix (e - u), sanitized, what blend gives with even all
    // -0 (e + -0 is e for every e).
    static V blendPlain (V u, V e, V mix) noexcept { return sanitize (L::add (u, L::mul (mix, L::sub (e, u)))); }

    // Both anti-aliased stages for one channel of up to shaperrun::maxShapeFrames frames.
    static void shapeChannel (shaperrun::ChannelRun& run) noexcept
    {
        constexpr int width = L::width;
        constexpr int maxFrames = shaperrun::maxShapeFrames;
        constexpr int scratch = maxFrames + 2 * width + 8;
        const int numFrames = run.numFrames < 1 ? 0 : (run.numFrames > maxFrames ? maxFrames : run.numFrames);
        if (numFrames == 0)
            return;
        const int paddedFrames = (numFrames + width - 1) / width * width;

        // Only whole vectors are computed: the last, partial one is read from a padded copy whose
        // padded lanes repeat the last sample. v[k + 1] and s[k + 1] belong to frame k, index 0
        // holds the value before the run; the integral of each value is computed once and serves
        // as both ends of two quotients. u and e are written straight into the caller's buffers,
        // padded lanes included (ChannelRun).
        static_assert (scratch <= shaperrun::stageRoom && width <= 16, "the run's working arrays hold a run");
        float* const __restrict tail = run.tail;
        float* const __restrict v = run.v;
        float* const __restrict s = run.s;
        float* const __restrict integral = run.integral;
        float* const u = run.u;
        float* const e = run.e;
        const int wholeFrames = numFrames / width * width;
        for (int k = wholeFrames; k < paddedFrames; ++k)
            tail[k - wholeFrames] = run.in[k < numFrames ? k : numFrames - 1];

        v[0] = run.prevInput;
        s[0] = run.prevShaped;
        const V preGain = L::splat (run.preGain);
        for (int k = 0; k < paddedFrames; k += width)
        {
            const V uk = sanitize (L::load (k < wholeFrames ? run.in + k : tail));
            L::store (u + k, uk);
            L::store (v + k + 1, L::mul (uk, preGain));
        }
        for (int k = paddedFrames + 1; k < paddedFrames + width; ++k)
            v[k] = v[paddedFrames];

        for (int k = 0; k < paddedFrames + width; k += width)
            L::store (integral + k, saturateIntegral (L::load (v + k)));
        for (int k = 0; k < paddedFrames; k += width)
            L::store (s + k + 1, saturateAntialiased (L::load (v + k), L::load (v + k + 1), L::load (integral + k), L::load (integral + k + 1)));
        for (int k = paddedFrames + 1; k < paddedFrames + width; ++k)
            s[k] = s[paddedFrames];

        const V foldAmount = L::splat (run.foldAmount);
        if (run.foldAmount != 0.0f)
        {
            for (int k = 0; k < paddedFrames + width; k += width)
                L::store (integral + k, foldIntegral (L::load (s + k)));
            for (int k = 0; k < paddedFrames; k += width)
            {
                const V sk = L::load (s + k + 1);
                const V f = foldAntialiased (L::load (s + k), sk, L::load (integral + k), L::load (integral + k + 1));
                L::store (e + k, sanitize (L::div (L::add (L::mul (f, foldAmount), sk), preGain)));
            }
        }
        else
        {
            // Below the fold's drive range its weight is 0, and f * 0 + s is s itself whenever f is
            // finite and s is not a zero (whose sign f * 0 could flip). Both hold if the stage's
            // inputs stay within +-1000 (the integrals then stay far from overflow), so such
            // groups skip stage 2; any other group runs it in full.
            const V limit = L::splat (1000.0f);
            for (int k = 0; k < paddedFrames; k += width)
            {
                const V sq = L::load (s + k);
                const V sk = L::load (s + k + 1);
                const M plain = L::both (L::both (L::lessEqual (L::abs (sq), limit), L::lessEqual (L::abs (sk), limit)),
                                         L::lessThan (L::zero(), L::abs (sk)));
                if (L::bits (plain) == L::allBits)
                {
                    L::store (e + k, sanitize (L::div (sk, preGain)));
                    continue;
                }
                const V f = foldAntialiased (sq, sk, foldIntegral (sq), foldIntegral (sk));
                L::store (e + k, sanitize (L::div (L::add (L::mul (f, foldAmount), sk), preGain)));
            }
        }
        L::finish();

        run.prevInput = v[numFrames];
        run.prevShaped = s[numFrames];
    }

    // out = sanitize (u + mix ((e + even) - u)) for numFrames frames. Without an even term (even
    // null) the same with even all -0, which leaves e as it is.
    static void blend (const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept
    {
        constexpr int width = L::width;
        const V m = L::splat (mix);
        const int vectorFrames = numFrames / width * width;
        if (even == nullptr)
            for (int k = 0; k < vectorFrames; k += width)
                L::store (out + k, blendPlain (L::load (u + k), L::load (e + k), m));
        else
            for (int k = 0; k < vectorFrames; k += width)
            {
                const V uk = L::load (u + k);
                const V diff = L::sub (L::add (L::load (e + k), L::load (even + k)), uk);
                L::store (out + k, sanitize (L::add (uk, L::mul (m, diff))));
            }
        for (int k = vectorFrames; k < numFrames; ++k)
        {
            const float uk = u[k];
            const float diff = (even != nullptr ? e[k] + even[k] : e[k]) - uk;
            const float x = uk + mix * diff;
            const float clamped = x > 1024.0f ? 1024.0f : (x < -1024.0f ? -1024.0f : x);
            out[k] = (x - x == 0.0f) ? clamped : 0.0f; // x - x is NaN for inf and NaN
        }
        L::finish();
    }
};
} // namespace
} // namespace brasswick
