// The engine's resting host-rate steps at sixteen lanes, compiled for AVX-512F with
// -ffp-contract=off (CMakeLists.txt): each lane rounds as the plain code does. Standard headers come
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
int gainInputSixteenWide (float* samples, float* dry, float* aligned, int length, float gain, float& peak) noexcept
{
    return HostRateKernel<SixteenLanes>::gainInput (samples, dry, aligned, length, gain, peak);
}

int swapSixteenWide (float* block, float* line, int count) noexcept
{
    return HostRateKernel<SixteenLanes>::swap (block, line, count);
}

int makeupAndEngageSixteenWide (float* samples, const float* aligned, int length, float outGain, float makeup,
                                float active) noexcept
{
    return HostRateKernel<SixteenLanes>::makeupAndEngage (samples, aligned, length, outGain, makeup, active);
}

int bypassMixSixteenWide (float* samples, const float* dry, int length, float mix, float& peak) noexcept
{
    return HostRateKernel<SixteenLanes>::bypassMix (samples, dry, length, mix, peak);
}
} // namespace brasswick::hostrate

 #pragma GCC pop_options
#else
namespace brasswick::hostrate
{
int gainInputSixteenWide (float*, float*, float*, int, float, float&) noexcept { return 0; }
int swapSixteenWide (float*, float*, int) noexcept { return 0; }
int makeupAndEngageSixteenWide (float*, const float*, int, float, float, float) noexcept { return 0; }
int bypassMixSixteenWide (float*, const float*, int, float, float&) noexcept { return 0; }
} // namespace brasswick::hostrate
#endif
