#include "dsp/DriveEngineShaper.h"

#include "dsp/DriveEngineShaperRun.h"
#include "dsp/SimdLanes.h"

#include <algorithm>
#include <cmath>

#include "dsp/DriveEngineShaperKernel.h"
#include "dsp/EvenTermKernel.h"

namespace brasswick
{
namespace
{
using shaperrun::ChannelRun;
using shaperrun::maxFrames;

void shapeChannel (SimdWidth width, ChannelRun& run) noexcept
{
    switch (width)
    {
#if BRASSWICK_AVX512_KERNELS
        case SimdWidth::sixteen: shaperrun::shapeChannelSixteenWide (run); return;
#endif
#if BRASSWICK_AVX_KERNELS
        case SimdWidth::eight: shaperrun::shapeChannelEightWide (run); return;
#endif
#if BRASSWICK_HAVE_SSE2
        case SimdWidth::four: ShaperKernel<FourLanes>::shapeChannel (run); return;
#endif
        default: ShaperKernel<ScalarLanes>::shapeChannel (run); return;
    }
}

// The squared mid signal through both DC blockers, in double lanes as wide as the width allows
// (two for SSE2, four for AVX); all give the same bits (EvenTermKernel.h).
void evenTerm (SimdWidth width, SaturationCore& core, const float* left, const float* right, int count,
               float evenAmount, float* even, shaperrun::Scratch& scratch) noexcept
{
    DcBlocker& first = core.evenDcBlockers[0];
    DcBlocker& second = core.evenDcBlockers[1];
    shaperrun::EvenTermRun run;
    run.left = left;
    run.right = right;
    run.numFrames = count;
    run.evenAmount = evenAmount;
    run.r0 = first.R;
    run.r1 = second.R;
    run.x0 = first.x1;
    run.y0 = first.y1;
    run.x1 = second.x1;
    run.y1 = second.y1;
    run.even = even;
    run.square = scratch.square;
    run.between = scratch.between;
    switch (width)
    {
#if BRASSWICK_AVX_KERNELS
        case SimdWidth::sixteen: // the blockers' lanes are four doubles at most
        case SimdWidth::eight: shaperrun::evenTermEightWide (run); break;
#endif
#if BRASSWICK_HAVE_SSE2
        case SimdWidth::four: EvenTermKernel<FourDoublesSse2>::run (run); break;
#endif
        default: EvenTermKernel<FourDoubles>::run (run); break;
    }
    first.x1 = run.x0;
    first.y1 = run.y0;
    second.x1 = run.x1;
    second.y1 = run.y1;
}

void blend (SimdWidth width, const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept
{
    switch (width)
    {
#if BRASSWICK_AVX512_KERNELS
        case SimdWidth::sixteen: shaperrun::blendSixteenWide (u, e, even, mix, out, numFrames); return;
#endif
#if BRASSWICK_AVX_KERNELS
        case SimdWidth::eight: shaperrun::blendEightWide (u, e, even, mix, out, numFrames); return;
#endif
#if BRASSWICK_HAVE_SSE2
        case SimdWidth::four: ShaperKernel<FourLanes>::blend (u, e, even, mix, out, numFrames); return;
#endif
        default: ShaperKernel<ScalarLanes>::blend (u, e, even, mix, out, numFrames); return;
    }
}
} // namespace

void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, SimdWidth maxWidth) noexcept
{
    shaperrun::Scratch scratch;
    shapeFrameRun (core, channels, numChannels, numFrames, voicing, maxWidth, scratch);
}

void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, SimdWidth maxWidth, shaperrun::Scratch& scratch) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numFrames <= 0)
        return;
    const int n = std::min (numChannels, 2);
    const SimdWidth width = usableSimdWidth (maxWidth);

    for (int done = 0; done < numFrames; done += shaperrun::maxShapeFrames)
    {
        const int count = std::min (shaperrun::maxShapeFrames, numFrames - done);
        auto& u = scratch.u;
        auto& e = scratch.e;
        // Without an even term each channel is blended as soon as it is shaped, with no even
        // buffer filled or read.
        const bool withEven = voicing.evenAmount != 0.0f;
        if (! withEven)
            core.holdEvenTerm();
        for (int ch = 0; ch < n; ++ch)
        {
            ChannelRun run;
            run.in = channels[ch] + done;
            run.numFrames = count;
            run.preGain = voicing.preGain;
            run.foldAmount = voicing.foldAmount;
            run.prevInput = core.adaaPrevInput[ch];
            run.prevShaped = core.adaaPrevShaped[ch];
            run.u = u[ch];
            run.e = e[ch];
            run.v = scratch.v;
            run.s = scratch.s;
            run.integral = scratch.integral;
            run.tail = scratch.tail;
            shapeChannel (width, run);
            core.adaaPrevInput[ch] = run.prevInput;
            core.adaaPrevShaped[ch] = run.prevShaped;
            if (! withEven)
                blend (width, u[ch], e[ch], nullptr, voicing.shapeMix, channels[ch] + done, count);
        }

        // The even term restarts its sums every maxFrames frames from the start of the call, whatever
        // else changes (maxShapeFrames is a multiple of maxFrames).
        static_assert (shaperrun::maxShapeFrames % maxFrames == 0, "even-term stretches must start every maxFrames");
        if (! withEven)
            continue;
        if (core.evenTermHeld)
        {
            const float first[2] = { e[0][0], n == 2 ? e[1][0] : 0.0f };
            core.resumeEvenTerm (SaturationCore::evenTermSquare (first, n));
        }
        evenTerm (width, core, e[0], n == 2 ? e[1] : nullptr, count, voicing.evenAmount, scratch.even, scratch);
        for (int ch = 0; ch < n; ++ch)
            blend (width, u[ch], e[ch], scratch.even, voicing.shapeMix, channels[ch] + done, count);
    }
}
} // namespace brasswick
