#pragma once

// The half-band oversampler's stages, written once for the four-lane types of SimdLanes.h (SSE2,
// or plain code). Included inside an unnamed namespace by HalfBandOversampler.cpp.
//
// Lanes hold { left, right } of the direct branch and { left, right } of the delayed branch, so
// both channels and both polyphase branches of a stage advance in one vector step. All stages run
// together, one host-rate sample at a time: each stage's recursion is the only serial chain, and
// the chains of different stages overlap. The arithmetic is the per-channel scalar form's, step
// for step (a x + s, then x - a out; never a fused multiply-add), so every lane type gives the
// same bits.

// The stages' tree is unrolled into one loop body, so the states can stay in registers.
#if defined(__GNUC__)
 #define BRASSWICK_HALFBAND_INLINE inline __attribute__ ((always_inline))
#else
 #define BRASSWICK_HALFBAND_INLINE inline
#endif

namespace brasswick
{
namespace
{
// Sections gives each stage's sections per lane, and whether the delayed branch has one fewer, as
// constants, so the states can stay in registers (MaximumQualitySections, HalfBandOversampler.cpp).
template <typename L, typename Sections>
struct HalfBandKernel
{
    using V = typename L::Vec;
    static constexpr int maxSections = halfband::Cascade::maxSections;
    static constexpr int maxStages = halfband::maxStages;

    // One stage's coefficients and states in registers (or wherever the compiler keeps them).
    struct Live
    {
        V alpha[maxSections];
        V state[maxSections];

        void load (const halfband::Cascade& c) noexcept
        {
            for (int k = 0; k < c.sections; ++k)
            {
                alpha[k] = L::load (c.alpha[k]);
                state[k] = L::load (c.state[k]);
            }
        }

        // Back into the plain state, snapped to zero when tiny (the filters are meant to rest at
        // exactly zero after silence).
        void save (halfband::Cascade& c) const noexcept
        {
            for (int k = 0; k < c.sections; ++k)
                L::store (c.state[k], L::snapTiny (state[k]));
        }

        // K sections, the last one direct-only when P.
        template <int K, bool P>
        BRASSWICK_HALFBAND_INLINE V run (V x) noexcept
        {
            static_assert (K >= 1 && K <= maxSections, "a stage has 1 to maxSections sections");
            constexpr int both = K - (P ? 1 : 0);
            for (int k = 0; k < both; ++k)
                x = section (x, k);
            if constexpr (P)
                x = L::firstPairFrom (section (x, both), x);
            return x;
        }

        BRASSWICK_HALFBAND_INLINE V section (V x, int k) noexcept
        {
            const V out = L::add (L::mul (alpha[k], x), state[k]);
            state[k] = L::sub (x, L::mul (alpha[k], out));
            return out;
        }
    };

    struct Up
    {
        Live stage[maxStages];
        float* left;
        float* right;

        // One sample at stage s's input rate ({ l, r } twice) into 2^(S - s) samples at the top.
        template <int s, int S>
        BRASSWICK_HALFBAND_INLINE void push (V x) noexcept
        {
            // { even l, even r, odd l, odd r }
            const V y = stage[s].template run<Sections::up[s], Sections::upPadded[s]> (x);
            if constexpr (s + 1 == S)
            {
                L::storePairs (y, left, right);
                left += 2;
                right += 2;
            }
            else if constexpr (s + 2 == S)
            {
                constexpr int k = Sections::up[s + 1];
                constexpr bool p = Sections::upPadded[s + 1];
                const V a = stage[s + 1].template run<k, p> (L::firstPairTwice (y));
                const V b = stage[s + 1].template run<k, p> (L::secondPairTwice (y));
                L::storeFourPairs (a, b, left, right);
                left += 4;
                right += 4;
            }
            else
            {
                push<s + 1, S> (L::firstPairTwice (y));
                push<s + 1, S> (L::secondPairTwice (y));
            }
        }
    };

    struct Down
    {
        Live stage[maxStages];
        V delayed[maxStages];
        const float* left;
        const float* right;
        V half;

        // One sample at stage s's output rate, { l, r } in the first pair, from 2^(S - s) samples
        // at the top rate.
        template <int s, int S>
        BRASSWICK_HALFBAND_INLINE V pull() noexcept
        {
            V x; // { even l, even r, odd l, odd r }
            if constexpr (s + 1 == S)
            {
                x = L::loadPairs (left, right);
                left += 2;
                right += 2;
            }
            else
            {
                const V first = pull<s + 1, S>();
                x = L::firstPairs (first, pull<s + 1, S>());
            }
            const V y = stage[s].template run<Sections::down[s], Sections::downPadded[s]> (x);
            const V out = L::mul (L::add (L::secondPairTwice (delayed[s]), y), half);
            delayed[s] = y;
            return out;
        }
    };

    template <int S>
    static void upStages (Up& u, const float* inLeft, const float* inRight, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            u.template push<0, S> (L::pairTwice (inLeft[i], inRight[i]));
    }

    // numSamples host-rate samples of each channel into numSamples << stages at the top rate.
    static void up (halfband::State& st, const float* inLeft, const float* inRight, int numSamples, float* outLeft,
                    float* outRight) noexcept
    {
        Up u;
        for (int s = 0; s < st.stages; ++s)
            u.stage[s].load (st.up[s]);
        u.left = outLeft;
        u.right = outRight;
        switch (st.stages)
        {
            case 1: upStages<1> (u, inLeft, inRight, numSamples); break;
            case 2: upStages<2> (u, inLeft, inRight, numSamples); break;
            case 3: upStages<3> (u, inLeft, inRight, numSamples); break;
            case 4: upStages<4> (u, inLeft, inRight, numSamples); break;
            default: break;
        }
        for (int s = 0; s < st.stages; ++s)
            u.stage[s].save (st.up[s]);
        L::finish();
    }

    template <int S>
    static void downStages (Down& d, halfband::State& st, int numSamples, float* outLeft, float* outRight) noexcept
    {
        if (! st.thiran)
        {
            for (int i = 0; i < numSamples; ++i)
                L::storeFirstPair (d.template pull<0, S>(), outLeft + i, outRight + i);
            return;
        }
        // y = x[n-1] + a (x[n] - y[n-1])
        const V alpha = L::splat (st.thiranAlpha);
        V previousIn = L::load (st.thiranInput);
        V previousOut = L::load (st.thiranOutput);
        for (int i = 0; i < numSamples; ++i)
        {
            const V x = d.template pull<0, S>();
            previousOut = L::add (previousIn, L::mul (alpha, L::sub (x, previousOut)));
            previousIn = x;
            L::storeFirstPair (previousOut, outLeft + i, outRight + i);
        }
        L::store (st.thiranInput, previousIn);
        L::store (st.thiranOutput, previousOut);
    }

    // numSamples << stages samples at the top rate back into numSamples host-rate samples.
    static void down (halfband::State& st, const float* inLeft, const float* inRight, int numSamples, float* outLeft,
                      float* outRight) noexcept
    {
        Down d;
        for (int s = 0; s < st.stages; ++s)
        {
            d.stage[s].load (st.down[s]);
            d.delayed[s] = L::load (st.downDelayed[s]);
        }
        d.left = inLeft;
        d.right = inRight;
        d.half = L::splat (0.5f);
        switch (st.stages)
        {
            case 1: downStages<1> (d, st, numSamples, outLeft, outRight); break;
            case 2: downStages<2> (d, st, numSamples, outLeft, outRight); break;
            case 3: downStages<3> (d, st, numSamples, outLeft, outRight); break;
            case 4: downStages<4> (d, st, numSamples, outLeft, outRight); break;
            default: break;
        }
        for (int s = 0; s < st.stages; ++s)
        {
            d.stage[s].save (st.down[s]);
            L::store (st.downDelayed[s], d.delayed[s]);
        }
        L::finish();
    }
};
} // namespace
} // namespace brasswick
