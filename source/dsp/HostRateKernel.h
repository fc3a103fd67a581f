#pragma once

// The engine's resting host-rate steps (HostRateSteps.h), written once for any lane type of
// SimdLanes.h, SimdLanesAvx.h or SimdLanesAvx512.h. Each takes the whole vectors at the start of a
// run, and the last part vector too where the instruction set can load and store only its first
// lanes, and says how many samples it did; the caller finishes the rest. Included by one file per
// instruction set inside an unnamed namespace; nothing from the standard library is used here
// (see SimdLanesAvx.h).
//
// sanitizeSample per lane: the clamp to +-1024, kept only where the value is finite. Each lane does
// the per-sample path's operations in its order, so every width gives the same bits.

namespace brasswick
{
namespace
{
// What a lane type brings for these steps beyond SimdLanes' operations: its largest lane, and
// whether it can load and store the first lanes of a vector alone (then PartOf supplies them).
template <typename L>
struct WholeVectorsOnly
{
    static constexpr bool partial = false;
    static float largestLane (typename L::Vec v) noexcept { return L::largestLane (v); }
};

template <typename L, typename X = WholeVectorsOnly<L>>
struct HostRateKernel
{
    using V = typename L::Vec;
    static constexpr int width = L::width;

    static V sanitize (V x) noexcept
    {
        const V clamped = L::max (L::min (x, L::splat (1024.0f)), L::splat (-1024.0f));
        return L::keep (L::lessEqual (L::abs (x), L::splat (3.40282347e+38f)), clamped);
    }

    // The lanes' largest value folded into peak; every lane is finite, so any order gives it.
    static float largest (V v, float peak) noexcept
    {
        const float top = X::largestLane (v);
        return top > peak ? top : peak;
    }

    struct Whole
    {
        static V load (const float* p) noexcept { return L::load (p); }
        static void store (float* p, V v) noexcept { L::store (p, v); }
    };

    // The first lanes only: the others load as 0 and are never stored.
    template <typename Y>
    struct Part
    {
        typename Y::PartMask lanes;
        V load (const float* p) const noexcept { return Y::loadFirst (p, lanes); }
        void store (float* p, V v) const noexcept { Y::storeFirst (p, v, lanes); }
    };

    // body (i, io) for each vector from sample i, io loading and storing it; returns the samples done.
    template <typename Body>
    static int forEachVector (int count, Body&& body) noexcept
    {
        const int whole = count / width * width;
        for (int i = 0; i < whole; i += width)
            body (i, Whole {});
        if constexpr (X::partial)
        {
            if (whole < count)
            {
                body (whole, Part<X> { X::firstLanes (count - whole) });
                return count;
            }
        }
        return whole;
    }

    static int gainInput (float* samples, float* dry, float* aligned, int length, float gain, float& peak) noexcept
    {
        const V g = L::splat (gain);
        V top = L::zero();
        const int done = forEachVector (length,
                                        [&] (int i, auto io)
                                        {
                                            const V x = sanitize (io.load (samples + i));
                                            const V y = sanitize (L::mul (g, x));
                                            io.store (dry + i, x);
                                            io.store (aligned + i, y);
                                            io.store (samples + i, y);
                                            top = L::max (top, L::abs (y));
                                        });
        peak = largest (top, peak);
        L::finish();
        return done;
    }

    // One vector of the input step: gain, both delay lines swapped, the peak kept.
    template <typename IO>
    static void gainThroughLineVector (IO io, int i, V g, const float* in, float* s, float* d, float* a, float* dl,
                                       float* al, V& top) noexcept
    {
        const V x = sanitize (io.load (in + i));
        const V y = sanitize (L::mul (g, x));
        io.store (s + i, y);
        io.store (d + i, io.load (dl + i));
        io.store (dl + i, x);
        io.store (a + i, io.load (al + i));
        io.store (al + i, y);
        top = L::max (top, L::abs (y));
    }

    // gainInput from input into samples (either may be the other) with both delay lines in the same
    // pass, for channels (1 or 2) at once: dry[i] and aligned[i] get what dryLine[i] and
    // alignLine[i] held, which then take x and g. Every line is contiguous for count samples from
    // the pointer given.
    static int gainThroughLines (const float* const* input, float* const* samples, float* const* dry,
                                 float* const* aligned, float* const* dryLine, float* const* alignLine, int channels,
                                 int count, float gain, float* peaks) noexcept
    {
        const V g = L::splat (gain);
        int done = 0;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* in = input[ch];
            float* s = samples[ch];
            float* d = dry[ch];
            float* a = aligned[ch];
            float* dl = dryLine[ch];
            float* al = alignLine[ch];
            V top = L::zero();
            done = forEachVector (count, [&] (int i, auto io)
                                  { gainThroughLineVector (io, i, g, in, s, d, a, dl, al, top); });
            peaks[ch] = largest (top, peaks[ch]);
        }
        L::finish();
        return done;
    }

    // gainThroughLines over a whole run, through lines of dryLatency and alignLatency samples (both
    // more than 0) from dryPos and alignPos, in stretches over which both are contiguous; returns
    // the run's length. Only for lanes that finish every stretch themselves (X::partial).
    static int gainThroughWrappingLines (const float* const* input, float* const* samples, float* const* dry,
                                         float* const* aligned, float* const* dryLine, int dryLatency, int& dryPos,
                                         float* const* alignLine, int alignLatency, int& alignPos, int channels,
                                         int length, float gain, float* peaks) noexcept
    {
        static_assert (X::partial, "every stretch must end in the kernel");
        const V g = L::splat (gain);
        int endDry = dryPos, endAlign = alignPos;
        for (int ch = 0; ch < channels; ++ch)
        {
            V top = L::zero();
            int dp = dryPos, ap = alignPos;
            for (int done = 0; done < length;)
            {
                int count = length - done;
                count = dryLatency - dp < count ? dryLatency - dp : count;
                count = alignLatency - ap < count ? alignLatency - ap : count;
                const float* in = input[ch] + done;
                float* s = samples[ch] + done;
                float* d = dry[ch] + done;
                float* a = aligned[ch] + done;
                float* dl = dryLine[ch] + dp;
                float* al = alignLine[ch] + ap;
                forEachVector (count, [&] (int i, auto io)
                               { gainThroughLineVector (io, i, g, in, s, d, a, dl, al, top); });
                done += count;
                dp = dp + count == dryLatency ? 0 : dp + count;
                ap = ap + count == alignLatency ? 0 : ap + count;
            }
            peaks[ch] = largest (top, peaks[ch]);
            endDry = dp;
            endAlign = ap;
        }
        dryPos = endDry;
        alignPos = endAlign;
        L::finish();
        return length;
    }

    // Each slot of line hands its sample to block and takes block's.
    static int swap (float* block, float* line, int count) noexcept
    {
        const int done = forEachVector (count,
                                        [&] (int k, auto io)
                                        {
                                            const V out = io.load (line + k);
                                            io.store (line + k, io.load (block + k));
                                            io.store (block + k, out);
                                        });
        L::finish();
        return done;
    }

    static int makeupAndEngage (float* const* samples, const float* const* aligned, int channels, int length,
                                float outGain, float makeup, float active) noexcept
    {
        const V out = L::splat (outGain), up = L::splat (makeup), amount = L::splat (active);
        int done = 0;
        for (int ch = 0; ch < channels; ++ch)
        {
            float* s = samples[ch];
            const float* a = aligned[ch];
            done = forEachVector (length,
                                  [&] (int i, auto io)
                                  {
                                      const V w = sanitize (io.load (s + i));
                                      const V al = sanitize (L::mul (out, io.load (a + i)));
                                      const V wet = sanitize (L::mul (L::mul (w, up), out));
                                      io.store (s + i, sanitize (L::add (al, L::mul (amount, L::sub (wet, al)))));
                                  });
        }
        L::finish();
        return done;
    }

    // From samples into output (either may be the other).
    static int bypassMix (const float* const* samples, const float* const* dry, float* const* output, int channels,
                          int length, float mix, float* peaks) noexcept
    {
        const V m = L::splat (mix);
        int done = 0;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* s = samples[ch];
            const float* d = dry[ch];
            float* o = output[ch];
            V top = L::zero();
            done = forEachVector (length,
                                  [&] (int i, auto io)
                                  {
                                      const V dv = io.load (d + i);
                                      const V out =
                                          sanitize (L::add (dv, L::mul (m, L::sub (sanitize (io.load (s + i)), dv))));
                                      io.store (o + i, out);
                                      top = L::max (top, L::abs (out));
                                  });
            peaks[ch] = largest (top, peaks[ch]);
        }
        L::finish();
        return done;
    }
};
} // namespace
} // namespace brasswick
