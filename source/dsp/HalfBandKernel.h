#pragma once

// The half-band oversampler's stages, written once for the four-lane types of SimdLanes.h (SSE2,
// or plain code). Included inside an unnamed namespace by HalfBandOversampler.cpp.
//
// Lanes hold { left, right } of the direct branch and { left, right } of the delayed branch, so
// both channels and both polyphase branches of a stage advance in one vector step. All stages run
// together as a pipeline, each a host-rate sample behind the one it takes its input from: each
// stage's recursion is the only serial chain, and the chains of different stages overlap. The
// arithmetic is the per-channel scalar form's, step for step (a x + s, then x - a out; never a
// fused multiply-add), so every lane type gives the same bits.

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

        // Pipelined (upStages): each stage's outputs of one host-rate sample, 2^s of them, from
        // the step before (done) and from this one (next).
        V done[maxStages - 1][1 << (maxStages - 2)];
        V next[maxStages - 1][1 << (maxStages - 2)];

        // Stage s, 0 < s < S - 1, on stage s - 1's outputs of the step before.
        template <int s>
        BRASSWICK_HALFBAND_INLINE void middleStage() noexcept
        {
            constexpr int k = Sections::up[s];
            constexpr bool p = Sections::upPadded[s];
            for (int j = 0; j < (1 << (s - 1)); ++j)
            {
                const V y = done[s - 1][j];
                next[s][2 * j] = stage[s].template run<k, p> (L::firstPairTwice (y));
                next[s][2 * j + 1] = stage[s].template run<k, p> (L::secondPairTwice (y));
            }
        }

        // Stage s, 0 < s < S - 1, of step i, on host-rate sample i - s.
        template <int s, int S>
        BRASSWICK_HALFBAND_INLINE void middle (int i, int numSamples) noexcept
        {
            if constexpr (s < S - 1)
            {
                if (i - s >= 0 && i - s < numSamples)
                    middleStage<s>();
                middle<s + 1, S> (i, numSamples);
            }
        }

        // The middle stages whose lag (s) lies in [lo, hi], known when the code is compiled.
        template <int s, int S, int lo, int hi>
        BRASSWICK_HALFBAND_INLINE void middleIn() noexcept
        {
            if constexpr (s < S - 1)
            {
                if constexpr (s >= lo && s <= hi)
                    middleStage<s>();
                middleIn<s + 1, S, lo, hi>();
            }
        }

        // The top stage, S - 1 > 0, on stage S - 2's outputs of the step before: the samples
        // at the top rate of host-rate sample i - (S - 1).
        template <int S>
        BRASSWICK_HALFBAND_INLINE void top() noexcept
        {
            constexpr int k = Sections::up[S - 1];
            constexpr bool p = Sections::upPadded[S - 1];
            for (int j = 0; j < (1 << (S - 2)); ++j)
            {
                const V y = done[S - 2][j];
                const V a = stage[S - 1].template run<k, p> (L::firstPairTwice (y));
                const V b = stage[S - 1].template run<k, p> (L::secondPairTwice (y));
                L::storeFourPairs (a, b, left, right);
                left += 4;
                right += 4;
            }
        }

        template <int S>
        BRASSWICK_HALFBAND_INLINE void advance() noexcept
        {
            for (int s = 0; s < S - 1; ++s)
                for (int j = 0; j < (1 << s); ++j)
                    done[s][j] = next[s][j];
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
            return step<s> (x);
        }

        // Stage s on one input, { l, r } of its output in the first pair.
        template <int s>
        BRASSWICK_HALFBAND_INLINE V step (V x) noexcept
        {
            const V y = stage[s].template run<Sections::down[s], Sections::downPadded[s]> (x);
            const V out = L::mul (L::add (L::secondPairTwice (delayed[s]), y), half);
            delayed[s] = y;
            return out;
        }

        // Pipelined (downStages): each stage's inputs of one host-rate sample, 2^s of them, from
        // the step before (done) and for the next one (next).
        V done[maxStages - 1][1 << (maxStages - 2)];
        V next[maxStages - 1][1 << (maxStages - 2)];

        // The top stage, S - 1 > 0, of step i, on host-rate sample i.
        template <int S>
        BRASSWICK_HALFBAND_INLINE void top() noexcept
        {
            for (int j = 0; j < (1 << (S - 2)); ++j)
            {
                const V a = step<S - 1> (L::loadPairs (left, right));
                const V b = step<S - 1> (L::loadPairs (left + 2, right + 2));
                left += 4;
                right += 4;
                next[S - 2][j] = L::firstPairs (a, b);
            }
        }

        // Stage s, 0 < s < S - 1, on stage s + 1's outputs of the step before.
        template <int s>
        BRASSWICK_HALFBAND_INLINE void middleStage() noexcept
        {
            for (int j = 0; j < (1 << (s - 1)); ++j)
            {
                const V a = step<s> (done[s][2 * j]);
                next[s - 1][j] = L::firstPairs (a, step<s> (done[s][2 * j + 1]));
            }
        }

        // Stage s, 0 < s < S - 1, of step i, on host-rate sample i - (S - 1 - s).
        template <int s, int S>
        BRASSWICK_HALFBAND_INLINE void middle (int i, int numSamples) noexcept
        {
            if constexpr (s >= 1)
            {
                const int sample = i - (S - 1 - s);
                if (sample >= 0 && sample < numSamples)
                    middleStage<s>();
                middle<s - 1, S> (i, numSamples);
            }
        }

        // The middle stages whose lag (S - 1 - s) lies in [lo, hi], known when the code is compiled.
        template <int s, int S, int lo, int hi>
        BRASSWICK_HALFBAND_INLINE void middleIn() noexcept
        {
            if constexpr (s >= 1)
            {
                if constexpr (S - 1 - s >= lo && S - 1 - s <= hi)
                    middleStage<s>();
                middleIn<s - 1, S, lo, hi>();
            }
        }

        template <int S>
        BRASSWICK_HALFBAND_INLINE void advance() noexcept
        {
            for (int s = 0; s < S - 1; ++s)
                for (int j = 0; j < (1 << s); ++j)
                    done[s][j] = next[s][j];
        }
    };

    // Each stage's recursion is a chain through its states; the top stage's, run 2^(S-1) times
    // per host-rate sample, is the longest. Run sample by sample, the lower stages' work for the
    // next sample waits behind that chain and the top stage's next inputs come late. So the
    // stages run as a pipeline: in step i stage s works on sample i - s, from what stage s - 1
    // gave in step i - 1, and no stage waits on another within a step. Every stage still sees
    // its samples in order: the same bits.
    template <int S>
    static void upStages (Up& u, const float* inLeft, const float* inRight, int numSamples) noexcept
    {
        if constexpr (S == 1)
        {
            for (int i = 0; i < numSamples; ++i)
                u.template push<0, S> (L::pairTwice (inLeft[i], inRight[i]));
        }
        else if (numSamples < S - 1)
        {
            for (int i = 0; i < numSamples + S - 1; ++i)
            {
                if (i < numSamples)
                    u.next[0][0] = u.stage[0].template run<Sections::up[0], Sections::upPadded[0]> (
                        L::pairTwice (inLeft[i], inRight[i]));
                u.template middle<1, S> (i, numSamples);
                if (i >= S - 1)
                    u.template top<S>();
                u.template advance<S>();
            }
        }
        else
        {
            // The same steps with the stages each runs known when compiled: the pipeline's fill,
            // then every stage, then its drain, with no test per stage in the loop.
            upFill<S, 0> (u, inLeft, inRight);
            for (int i = S - 1; i < numSamples; ++i)
                upStep<S, 0, S - 1> (u, inLeft, inRight, i);
            upDrain<S, 0> (u);
        }
    }

    // One step of upStages, running the stages whose lag (s, the host-rate samples a stage is
    // behind stage 0) lies in [lo, hi].
    template <int S, int lo, int hi>
    static BRASSWICK_HALFBAND_INLINE void upStep (Up& u, const float* inLeft, const float* inRight, int i) noexcept
    {
        if constexpr (lo == 0)
            u.next[0][0] = u.stage[0].template run<Sections::up[0], Sections::upPadded[0]> (
                L::pairTwice (inLeft[i], inRight[i]));
        u.template middleIn<1, S, lo, hi>();
        if constexpr (hi == S - 1)
            u.template top<S>();
        u.template advance<S>();
    }

    // Steps i = 0 .. S - 2, with at least S - 1 samples: the stages up to i.
    template <int S, int i>
    static BRASSWICK_HALFBAND_INLINE void upFill (Up& u, const float* inLeft, const float* inRight) noexcept
    {
        if constexpr (i < S - 1)
        {
            upStep<S, 0, i> (u, inLeft, inRight, i);
            upFill<S, i + 1> (u, inLeft, inRight);
        }
    }

    // Steps numSamples + t, t = 0 .. S - 2: the stages after t, with no input left.
    template <int S, int t>
    static BRASSWICK_HALFBAND_INLINE void upDrain (Up& u) noexcept
    {
        if constexpr (t < S - 1)
        {
            upStep<S, t + 1, S - 1> (u, nullptr, nullptr, 0);
            upDrain<S, t + 1> (u);
        }
    }

    // numSamples host-rate samples of each channel into numSamples << stages at the top rate.
    static void up (halfband::State& st, const float* inLeft, const float* inRight, int numSamples, float* outLeft,
                    float* outRight) noexcept
    {
        Up u;
        for (int s = 0; s < st.stages; ++s)
            u.stage[s].load (st.up[s]);
        for (auto& outputs : u.next) // the pipeline's first steps pass on what nothing reads
            for (auto& v : outputs)
                v = L::zero();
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

    // Pipelined as upStages, the other way up: in step i the top stage works on host-rate sample
    // i and stage s on sample i - (S - 1 - s). emit gets stage 0's outputs in order.
    template <int S, typename Emit>
    static void downPipeline (Down& d, int numSamples, Emit&& emit) noexcept
    {
        if constexpr (S == 1)
        {
            for (int i = 0; i < numSamples; ++i)
                emit (d.template pull<0, S>(), i);
        }
        else if (numSamples < S - 1)
        {
            for (int i = 0; i < numSamples + S - 1; ++i)
            {
                if (i < numSamples)
                    d.template top<S>();
                d.template middle<S - 2, S> (i, numSamples);
                if (i >= S - 1)
                    emit (d.template step<0> (d.done[0][0]), i - (S - 1));
                d.template advance<S>();
            }
        }
        else
        {
            // As upStages: fill, every stage, drain.
            downFill<S, 0> (d, emit);
            for (int i = S - 1; i < numSamples; ++i)
                downStep<S, 0, S - 1> (d, i, emit);
            downDrain<S, 0> (d, numSamples, emit);
        }
    }

    // One step i of downPipeline, running the stages whose lag (S - 1 - s, the host-rate samples
    // a stage is behind the top one) lies in [lo, hi].
    template <int S, int lo, int hi, typename Emit>
    static BRASSWICK_HALFBAND_INLINE void downStep (Down& d, int i, Emit& emit) noexcept
    {
        if constexpr (lo == 0)
            d.template top<S>();
        d.template middleIn<S - 2, S, lo, hi>();
        if constexpr (hi == S - 1)
            emit (d.template step<0> (d.done[0][0]), i - (S - 1));
        d.template advance<S>();
    }

    template <int S, int i, typename Emit>
    static BRASSWICK_HALFBAND_INLINE void downFill (Down& d, Emit& emit) noexcept
    {
        if constexpr (i < S - 1)
        {
            downStep<S, 0, i> (d, i, emit);
            downFill<S, i + 1> (d, emit);
        }
    }

    template <int S, int t, typename Emit>
    static BRASSWICK_HALFBAND_INLINE void downDrain (Down& d, int numSamples, Emit& emit) noexcept
    {
        if constexpr (t < S - 1)
        {
            downStep<S, t + 1, S - 1> (d, numSamples + t, emit);
            downDrain<S, t + 1> (d, numSamples, emit);
        }
    }

    template <int S>
    static void downStages (Down& d, halfband::State& st, int numSamples, float* outLeft, float* outRight) noexcept
    {
        if (! st.thiran)
        {
            downPipeline<S> (d, numSamples,
                             [outLeft, outRight] (V x, int i) { L::storeFirstPair (x, outLeft + i, outRight + i); });
            return;
        }
        // y = x[n-1] + a (x[n] - y[n-1])
        const V alpha = L::splat (st.thiranAlpha);
        V previousIn = L::load (st.thiranInput);
        V previousOut = L::load (st.thiranOutput);
        downPipeline<S> (d, numSamples,
                         [&] (V x, int i)
                         {
                             previousOut = L::add (previousIn, L::mul (alpha, L::sub (x, previousOut)));
                             previousIn = x;
                             L::storeFirstPair (previousOut, outLeft + i, outRight + i);
                         });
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
        for (auto& inputs : d.next)
            for (auto& v : inputs)
                v = L::zero();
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
