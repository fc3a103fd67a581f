// The engine's resting host-rate steps at sixteen lanes, compiled for AVX-512F with
// -ffp-contract=off (CMakeLists.txt): each lane rounds as the plain code does. Every run is done
// here to its last sample. Standard headers come
// before the target pragma and nothing below it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"
#include "dsp/HostRateSteps.h"

#if BRASSWICK_AVX512_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx512f")
 #include "dsp/SimdLanesAvx512.h"
 #include "dsp/HostRateKernel.h"

namespace brasswick::hostrate
{
namespace
{
// AVX-512 loads and stores the first lanes of a vector alone, so a run ends without a plain tail.
struct SixteenWithPart
{
    static constexpr bool partial = true;
    using PartMask = __mmask16;
    static float largestLane (__m512 v) noexcept { return SixteenLanes::largestLane (v); }
    static PartMask firstLanes (int n) noexcept { return static_cast<PartMask> ((1u << n) - 1u); }
    static __m512 loadFirst (const float* p, PartMask m) noexcept { return _mm512_maskz_loadu_ps (m, p); }
    static void storeFirst (float* p, __m512 v, PartMask m) noexcept { _mm512_mask_storeu_ps (p, m, v); }
};
using Kernel = HostRateKernel<SixteenLanes, SixteenWithPart>;
} // namespace

int gainInputSixteenWide (float* samples, float* dry, float* aligned, int length, float gain, float& peak) noexcept
{
    return Kernel::gainInput (samples, dry, aligned, length, gain, peak);
}

void gainThroughWrappingLinesSixteenWide (const float* const* input, float* const* samples, float* const* dry,
                                          float* const* aligned, int channels, int length, float gain, float* peaks,
                                          DelayLines& dryLines, DelayLines& alignLines) noexcept
{
    Kernel::gainThroughWrappingLines (input, samples, dry, aligned, dryLines.channels, dryLines.latency, dryLines.pos,
                                      alignLines.channels, alignLines.latency, alignLines.pos, channels, length, gain,
                                      peaks);
}

int swapSixteenWide (float* block, float* line, int count) noexcept
{
    return Kernel::swap (block, line, count);
}

int makeupAndEngageSixteenWide (float* const* samples, const float* const* aligned, int channels, int length,
                                float outGain, float makeup, float active) noexcept
{
    return Kernel::makeupAndEngage (samples, aligned, channels, length, outGain, makeup, active);
}

int bypassMixSixteenWide (const float* const* samples, const float* const* dry, float* const* output, int channels,
                          int length, float mix, float* peaks) noexcept
{
    return Kernel::bypassMix (samples, dry, output, channels, length, mix, peaks);
}
} // namespace brasswick::hostrate

 #pragma GCC pop_options
#else
namespace brasswick::hostrate
{
int gainInputSixteenWide (float*, float*, float*, int, float, float&) noexcept { return 0; }
void gainThroughWrappingLinesSixteenWide (const float* const*, float* const*, float* const*, float* const*, int, int,
                                          float, float*, DelayLines&, DelayLines&) noexcept
{
}
int swapSixteenWide (float*, float*, int) noexcept { return 0; }
int makeupAndEngageSixteenWide (float* const*, const float* const*, int, int, float, float, float) noexcept
{
    return 0;
}
int bypassMixSixteenWide (const float* const*, const float* const*, float* const*, int, int, float, float*) noexcept
{
    return 0;
}
} // namespace brasswick::hostrate
#endif
