#pragma once

// The shaper's even-harmonic term over a run: the squared mid signal through the two cascaded DC
// blockers (DcBlocker.h), written once for a lane type of four doubles (FourDoubles in
// SimdLanes.h, FourDoublesAvx in SimdLanesAvx.h). Included by one file per instruction set inside
// an unnamed namespace; nothing from the standard library is used here (see SimdLanesAvx.h).
//
// A blocker's recursion y[n] = R y[n-1] + v[n], with v[n] = x[n] - x[n-1], is one multiply and
// one add per sample that cannot start before the previous sample's result: at the oversampled
// rate that chain, not the arithmetic, set the blockers' cost. Unrolled four steps,
//     y[n] = R^4 y[n-4] + v[n] + R v[n-1] + R^2 v[n-2] + R^3 v[n-3],
// four consecutive outputs depend only on the four before them: a block of four advances with
// one vector multiply and add, and the sums of differences beside it do not depend on y at all.
// Double precision, like the blockers themselves: the result differs from the sample-by-sample
// recursion by rounding only. Every lane does the same operations in the same order at every
// width (never a fused multiply-add), so every instruction set gives the same bits.

#include "dsp/DriveEngineShaperRun.h"

namespace brasswick
{
namespace
{
template <typename Q>
struct EvenTermKernel
{
    using V = typename Q::Vec;

    struct Weights
    {
        V r, r2, r4, carry; // R, R^2, R^4 in every lane; R^(j+1) in lane j
    };

    static Weights weightsFor (double r) noexcept
    {
        const double r2 = r * r, r3 = r2 * r, r4 = r3 * r;
        const double carry[4] = { r, r2, r3, r4 };
        return { Q::splat (r), Q::splat (r2), Q::splat (r4), Q::load (carry) };
    }

    // One blocker along a run. Per block of four, with v the input's differences:
    //   a[j] = v[j] + R v[j-1],   w[j] = a[j] + R^2 a[j-2]   (so w[j] = sum of R^i v[j-i], i < 4)
    //   y[j] = R^4 y[j-4] + w[j]
    // Every maxFrames frames the sums start afresh (a stretch): its first block has no earlier
    // differences at hand, its sums start at its own first sample and the output before it comes
    // in as R^(j+1) y[-1].
    struct Blocker
    {
        const Weights& w;
        V x, v, a, y; // the previous block's inputs, differences, pair sums, outputs

        Blocker (const Weights& weights, double x1) noexcept
            : w (weights), x (Q::splat (x1)), v (Q::zero()), a (Q::zero()), y (Q::zero())
        {
        }

        // The first block of a stretch; previous is y[-1].
        V start (V input, double previous) noexcept
        {
            const V diff = Q::sub (input, Q::shiftIn (x, input));
            const V pairs = Q::add (diff, Q::mul (w.r, Q::shiftIn (Q::zero(), diff)));
            const V sums = Q::add (pairs, Q::mul (w.r2, Q::shiftInTwo (Q::zero(), pairs)));
            y = Q::add (sums, Q::mul (w.carry, Q::splat (previous)));
            x = input;
            v = diff;
            a = pairs;
            return y;
        }

        // Any later block of the stretch.
        V next (V input) noexcept
        {
            const V diff = Q::sub (input, Q::shiftIn (x, input));
            const V pairs = Q::add (diff, Q::mul (w.r, Q::shiftIn (v, diff)));
            const V sums = Q::add (pairs, Q::mul (w.r2, Q::shiftInTwo (a, pairs)));
            y = Q::add (Q::mul (w.r4, y), sums);
            x = input;
            v = diff;
            a = pairs;
            return y;
        }

        // y[-1] for the stretch after a whole one: its last output, flushed of tiny values.
        double carry() const noexcept
        {
            alignas (32) double lanes[4];
            Q::store (lanes, y);
            return flushTiny (lanes[3]);
        }
    };

    static double flushTiny (double y) noexcept { return (y < 1e-24 && y > -1e-24) ? 0.0 : y; }

    static void run (shaperrun::EvenTermRun& run) noexcept
    {
        constexpr int runFrames = shaperrun::maxShapeFrames;
        constexpr int stretchBlocks = shaperrun::maxFrames / 4;
        const int numFrames = run.numFrames < 1 ? 0 : (run.numFrames > runFrames ? runFrames : run.numFrames);
        if (numFrames == 0)
            return;
        const int paddedFrames = (numFrames + 3) / 4 * 4;
        const int blocks = paddedFrames / 4;

        // The squared mid signal, NaN or infinite as 0; padding repeats the last frame, so no real
        // frame's lane reads a later one.
        static_assert (runFrames + 4 <= shaperrun::evenRoom, "the run's working arrays hold a run");
        double* const __restrict square = run.square;
        const int wholeBlocks = numFrames / 4;
        for (int b = 0; b < wholeBlocks; ++b)
        {
            const int frame = 4 * b;
            Q::store (square + frame, run.right != nullptr ? Q::squareOfMean (run.left + frame, run.right + frame)
                                                           : Q::square (run.left + frame));
        }
        if (wholeBlocks < blocks)
        {
            alignas (16) float lastLeft[4], lastRight[4];
            for (int k = 0; k < 4; ++k)
            {
                const int frame = 4 * wholeBlocks + k < numFrames ? 4 * wholeBlocks + k : numFrames - 1;
                lastLeft[k] = run.left[frame];
                lastRight[k] = run.right != nullptr ? run.right[frame] : 0.0f;
            }
            Q::store (square + 4 * wholeBlocks,
                      run.right != nullptr ? Q::squareOfMean (lastLeft, lastRight) : Q::square (lastLeft));
        }

        // Tiny outputs are flushed to exact zeros on their way out; the recursions themselves carry
        // them on and are flushed at the end of the run, so a decaying tail still ends in zeros.
        const Weights w0 = weightsFor (run.r0), w1 = weightsFor (run.r1);
        Blocker first (w0, run.x0), second (w1, run.x1);
        double* const __restrict between = run.between;
        float* const even = run.even; // whole blocks of four, padding included (EvenTermRun)
        const auto intoBetween = [between] (int b, V y) { Q::store (between + 4 * b, Q::roundToFloat (y)); };
        const auto intoEven = [even, &run] (int b, V y)
        { Q::storeScaled (even + 4 * b, Q::flushTiny (y), run.evenAmount); };

        // The second blocker's input waits on a float rounding of the first's output: each
        // recursion is a chain of one multiply and one add per block, so the second works on one
        // stretch while the first works on the next, and the two chains overlap.
        const int firstEnd = blocks < stretchBlocks ? blocks : stretchBlocks;
        intoBetween (0, first.start (Q::load (square), run.y0));
        for (int b = 1; b < firstEnd; ++b)
            intoBetween (b, first.next (Q::load (square + 4 * b)));
        double secondPrevious = run.y1;
        for (int begin = 0; begin < blocks; begin += stretchBlocks)
        {
            const int end = blocks - begin < stretchBlocks ? blocks : begin + stretchBlocks;
            const int following = end; // the next stretch's first block
            const int followingEnd = blocks - following < stretchBlocks ? blocks : following + stretchBlocks;
            intoEven (begin, second.start (Q::load (between + 4 * begin), secondPrevious));
            int b = begin + 1;
            if (following < blocks)
            {
                intoBetween (following, first.start (Q::load (square + 4 * following), first.carry()));
                for (; following + (b - begin) < followingEnd; ++b)
                {
                    intoBetween (following + (b - begin), first.next (Q::load (square + 4 * (following + b - begin))));
                    intoEven (b, second.next (Q::load (between + 4 * b)));
                }
            }
            for (; b < end; ++b)
                intoEven (b, second.next (Q::load (between + 4 * b)));
            secondPrevious = second.carry();
        }

        const int lane = numFrames - (paddedFrames - 4) - 1;
        alignas (32) double last[4];
        Q::store (last, first.x);
        run.x0 = last[lane];
        Q::store (last, first.y);
        run.y0 = flushTiny (last[lane]);
        Q::store (last, second.x);
        run.x1 = last[lane];
        Q::store (last, second.y);
        run.y1 = flushTiny (last[lane]);
        Q::finish();
    }
};
} // namespace
} // namespace brasswick
