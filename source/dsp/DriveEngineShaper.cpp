#include "dsp/DriveEngineShaper.h"

#include "dsp/DriveEngineShaperRun.h"
#include "dsp/SimdLanes.h"

#include <algorithm>
#include <cmath>

#include "dsp/DriveEngineShaperKernel.h"

namespace brasswick
{
namespace
{
using shaperrun::ChannelRun;
using shaperrun::maxFrames;

constexpr int scratch = maxFrames + 8;

// Decided once when the library loads, never on the audio thread.
const SimdWidth widest = widestSimdWidth();

// The one place that picks a kernel width.
SimdWidth widthFor (SimdWidth maxWidth) noexcept
{
    return static_cast<int> (maxWidth) < static_cast<int> (widest) ? maxWidth : widest;
}

void shapeChannel (SimdWidth width, ChannelRun& run) noexcept
{
    switch (width)
    {
#if BRASSWICK_AVX_KERNELS
        case SimdWidth::eight: shaperrun::shapeChannelEightWide (run); return;
#endif
#if BRASSWICK_HAVE_SSE2
        case SimdWidth::four: ShaperKernel<FourLanes>::shapeChannel (run); return;
#endif
        default: ShaperKernel<ScalarLanes>::shapeChannel (run); return;
    }
}

// The squared mid signal through both DC blockers, exactly as DcBlocker::process does it, with
// the blockers' state held in locals for the run: their recursions are the one serial chain left
// in the shaper, and a round trip through memory on every frame would lengthen it.
void evenTerm (SaturationCore& core, const float* left, const float* right, int count, float evenAmount, float* even) noexcept
{
    DcBlocker& first = core.evenDcBlockers[0];
    DcBlocker& second = core.evenDcBlockers[1];
    const double r0 = first.R, r1 = second.R;
    double x0 = first.x1, y0 = first.y1, x1 = second.x1, y1 = second.y1;
    for (int k = 0; k < count; ++k)
    {
        const float m = right != nullptr ? (left[k] + right[k]) * 0.5f : left[k];
        float sq = m * m;
        if (! std::isfinite (sq))
            sq = 0.0f;

        const double in0 = sq;
        double out0 = r0 * y0 + (in0 - x0);
        if (! std::isfinite (out0) || std::fabs (out0) < 1e-24)
            out0 = 0.0;
        x0 = in0;
        y0 = out0;

        const float between = static_cast<float> (out0); // finite, so DcBlocker's own check passes it
        const double in1 = between;
        double out1 = r1 * y1 + (in1 - x1);
        if (! std::isfinite (out1) || std::fabs (out1) < 1e-24)
            out1 = 0.0;
        x1 = in1;
        y1 = out1;

        even[k] = static_cast<float> (out1) * evenAmount;
    }
    first.x1 = x0;
    first.y1 = y0;
    second.x1 = x1;
    second.y1 = y1;
}

void blend (SimdWidth width, const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept
{
    switch (width)
    {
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
    if (channels == nullptr || numChannels <= 0 || numFrames <= 0)
        return;
    const int n = std::min (numChannels, 2);
    const SimdWidth width = widthFor (maxWidth);

    for (int done = 0; done < numFrames; done += maxFrames)
    {
        const int count = std::min (maxFrames, numFrames - done);
        alignas (32) float u[2][scratch];
        alignas (32) float e[2][scratch];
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
            shapeChannel (width, run);
            core.adaaPrevInput[ch] = run.prevInput;
            core.adaaPrevShaped[ch] = run.prevShaped;
        }

        // The even term is recursive (DC blockers), so it runs frame by frame.
        alignas (32) float even[scratch];
        evenTerm (core, e[0], n == 2 ? e[1] : nullptr, count, voicing.evenAmount, even);

        for (int ch = 0; ch < n; ++ch)
            blend (width, u[ch], e[ch], even, voicing.shapeMix, channels[ch] + done, count);
    }
}
} // namespace brasswick
