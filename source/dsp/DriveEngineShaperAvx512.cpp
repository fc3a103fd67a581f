// The run shaper's two anti-aliased stages and its blend at sixteen lanes, compiled for AVX-512F
// with -ffp-contract=off (CMakeLists.txt): each lane rounds as the plain code does. Standard
// headers come before the target pragma and nothing below it is shared with other files (see
// SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"
#include "dsp/DriveEngineShaperRun.h"

#if BRASSWICK_AVX512_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx512f")
 #include "dsp/SimdLanesAvx512.h"
 #include "dsp/DriveEngineShaperKernel.h"

namespace brasswick::shaperrun
{
void shapeChannelSixteenWide (ChannelRun& run) noexcept { ShaperKernel<SixteenLanes>::shapeChannel (run); }

void blendSixteenWide (const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept
{
    ShaperKernel<SixteenLanes>::blend (u, e, even, mix, out, numFrames);
}
} // namespace brasswick::shaperrun

 #pragma GCC pop_options
#else
namespace brasswick::shaperrun
{
void shapeChannelSixteenWide (ChannelRun&) noexcept {}
void blendSixteenWide (const float*, const float*, const float*, float, float*, int) noexcept {}
} // namespace brasswick::shaperrun
#endif
