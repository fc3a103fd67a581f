#include "dsp/LinearPhaseLowPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/SimdLanes.h"
#include "dsp/LinearPhaseLowPassKernel.h"

namespace brasswick
{
namespace lowpass
{
void filterEightWide (const float* window, const float* taps, int delay, float* out, int count) noexcept;
void filterSixteenWide (const float* window, const float* taps, int delay, float* out, int count) noexcept;
}

namespace
{
void filter (SimdWidth maxWidth, const float* window, const float* taps, int delay, float* out, int count) noexcept
{
    switch (usableSimdWidth (maxWidth))
    {
#if BRASSWICK_AVX512_KERNELS
        case SimdWidth::sixteen: lowpass::filterSixteenWide (window, taps, delay, out, count); return;
#endif
#if BRASSWICK_AVX_KERNELS
        case SimdWidth::eight: lowpass::filterEightWide (window, taps, delay, out, count); return;
#endif
#if BRASSWICK_HAVE_SSE2
        case SimdWidth::four: LowPassKernel<FourLanes>::filter (window, taps, delay, out, count); return;
#endif
        default: LowPassKernel<ScalarLanes>::filter (window, taps, delay, out, count); return;
    }
}

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k)
    {
        // Term k of the series is ((x/2)^k / k!)^2, so each follows from the last by a factor of
        // (x / 2k)^2.
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}
} // namespace

void LinearPhaseLowPass::prepare (int numChannels)
{
    channelCount = std::clamp (numChannels, 1, 2);
    arena.clear (23);
    int handles[2] = { -1, -1 };
    for (int ch = 0; ch < channelCount; ++ch)
        handles[ch] = arena.plan<float> (history + piece);
    arena.allocate();
    for (int ch = 0; ch < 2; ++ch)
        work[ch] = arena.get<float> (handles[ch]);

    if (! tapsReady)
    {
        constexpr double pi = 3.14159265358979323846, beta = 7.0;
        double h[delaySamples + 1];
        double sum = 0.0;
        for (int k = 0; k <= delaySamples; ++k)
        {
            const double sinc = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
            const double r = static_cast<double> (k) / delaySamples;
            h[k] = sinc * besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta);
            sum += k == 0 ? h[k] : 2.0 * h[k];
        }
        for (int k = 0; k <= delaySamples; ++k) // unity gain at DC
            taps[k] = static_cast<float> (h[k] / sum);
        tapsReady = true;
    }
    reset();
}

void LinearPhaseLowPass::reset() noexcept
{
    for (int ch = 0; ch < channelCount; ++ch)
        if (work[ch] != nullptr)
            std::fill (work[ch], work[ch] + history + piece, 0.0f);
}

void LinearPhaseLowPass::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || work[0] == nullptr)
        return;
    const int n = std::min (numChannels, channelCount);
    for (int ch = 0; ch < n; ++ch)
    {
        float* w = work[ch];
        float* data = channels[ch];
        for (int done = 0; done < numSamples; done += piece)
        {
            const int count = std::min (piece, numSamples - done);
            std::memcpy (w + history, data + done, sizeof (float) * static_cast<size_t> (count));

            // Output i is centred on w[i + delaySamples].
            filter (maxSimdWidth, w, taps, delaySamples, data + done, count);
            std::memmove (w, w + count, sizeof (float) * history);
        }
    }
}
} // namespace brasswick
