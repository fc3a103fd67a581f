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
    // The first block has no earlier differences at hand; its sums start at its own first sample
    // and the output before the run comes in as R^(j+1) y[-1].
    struct Blocker
    {
        Weights w;
        V x, v, a, y; // the previous block's inputs, differences, pair sums, outputs
        bool started = false;

        Blocker (double r, double x1) noexcept
            : w (weightsFor (r)), x (Q::splat (x1)), v (Q::zero()), a (Q::zero()), y (Q::zero())
        {
        }

        // The block's outputs before the flush of tiny values; previous is y[-1] for the first block.
        V next (V input, double previous) noexcept
        {
            const V diff = Q::sub (input, Q::shiftIn (x, input));
            const V pairs = Q::add (diff, Q::mul (w.r, Q::shiftIn (v, diff)));
            const V sums = Q::add (pairs, Q::mul (w.r2, Q::shiftInTwo (a, pairs)));
            y = started ? Q::add (Q::mul (w.r4, y), sums) : Q::add (sums, Q::mul (w.carry, Q::splat (previous)));
            started = true;
            x = input;
            v = diff;
            a = pairs;
            return y;
        }
    };

    static double flushTiny (double y) noexcept { return (y < 1e-24 && y > -1e-24) ? 0.0 : y; }

    static void run (shaperrun::EvenTermRun& run) noexcept
    {
        constexpr int maxFrames = shaperrun::maxFrames;
        const int numFrames = run.numFrames < 1 ? 0 : (run.numFrames > maxFrames ? maxFrames : run.numFrames);
        if (numFrames == 0)
            return;
        const int paddedFrames = (numFrames + 3) / 4 * 4;

        // Tiny outputs are flushed to exact zeros on their way out; the recursions themselves carry
        // them on and are flushed at the end of the run, so a decaying tail still ends in zeros.
        Blocker first (run.r0, run.x0), second (run.r1, run.x1);
        // One blocker after the other: the second's input waits on a float rounding of the first's
        // output, and with both in one loop that wait, not the arithmetic, set the pace.
        alignas (32) double between[maxFrames + 4];
        float* const even = run.even; // whole blocks of four, padding included (EvenTermRun)
        for (int b = 0; b < paddedFrames; b += 4)
        {
            const float* left = run.left + b;
            const float* right = run.right != nullptr ? run.right + b : nullptr;
            alignas (16) float lastLeft[4], lastRight[4];
            if (b + 4 > numFrames)
            {
                // Padding repeats the last frame: no real frame's lane reads a later one.
                for (int k = 0; k < 4; ++k)
                {
                    const int frame = b + k < numFrames ? b + k : numFrames - 1;
                    lastLeft[k] = run.left[frame];
                    lastRight[k] = right != nullptr ? run.right[frame] : 0.0f;
                }
                left = lastLeft;
                right = right != nullptr ? lastRight : nullptr;
            }
            // The squared mid signal; NaN or infinite counts as 0.
            const V square = right != nullptr ? Q::squareOfMean (left, right) : Q::square (left);
            Q::store (between + b, Q::roundToFloat (first.next (square, run.y0)));
        }
        for (int b = 0; b < paddedFrames; b += 4)
            Q::storeScaled (even + b, Q::flushTiny (second.next (Q::load (between + b), run.y1)), run.evenAmount);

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
