// The engine's resting host-rate steps at eight lanes, compiled for AVX (no FMA, so each lane
// rounds as the plain code does). Standard headers come before the target pragma and nothing below
// it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"
#include "dsp/HostRateSteps.h"

#if BRASSWICK_AVX_KERNELS
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx")
#include "dsp/HostRateKernel.h"
#include "dsp/SimdLanesAvx.h"

namespace brasswick::hostrate
{
namespace
{
// Whole vectors only: AVX's masked stores are slow on some of the processors that stop at AVX2.
struct EightWholeVectors
{
    static constexpr bool partial = false;
    static float largestLane (__m256 v) noexcept
    {
        const __m128 four = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
        const __m128 pairs = _mm_max_ps (four, _mm_movehl_ps (four, four));
        return _mm_cvtss_f32 (_mm_max_ss (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1))));
    }
};
using Kernel = HostRateKernel<EightLanes, EightWholeVectors>;
} // namespace

int gainThroughLinesEightWide (const float* const* input, float* const* samples, float* const* dry,
                               float* const* aligned, float* const* dryLine, float* const* alignLine, int channels,
                               int count, float gain, float* peaks) noexcept
{
    return Kernel::gainThroughLines (input, samples, dry, aligned, dryLine, alignLine, channels, count, gain, peaks);
}

int makeupAndEngageEightWide (float* const* samples, const float* const* aligned, int channels, int length,
                              float outGain, float makeup, float active) noexcept
{
    return Kernel::makeupAndEngage (samples, aligned, channels, length, outGain, makeup, active);
}

int bypassMixEightWide (const float* const* samples, const float* const* dry, float* const* output, int channels,
                        int length, float mix, float* peaks) noexcept
{
    return Kernel::bypassMix (samples, dry, output, channels, length, mix, peaks);
}
} // namespace brasswick::hostrate

#pragma GCC pop_options
#else
namespace brasswick::hostrate
{
int gainThroughLinesEightWide (const float* const*, float* const*, float* const*, float* const*, float* const*,
                               float* const*, int, int, float, float*) noexcept
{
    return 0;
}
int makeupAndEngageEightWide (float* const*, const float* const*, int, int, float, float, float) noexcept
{
    return 0;
}
int bypassMixEightWide (const float* const*, const float* const*, float* const*, int, int, float, float*) noexcept
{
    return 0;
}
} // namespace brasswick::hostrate
#endif
