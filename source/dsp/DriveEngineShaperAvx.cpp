// The run shaper's kernel at eight lanes, compiled for AVX. Standard headers come before the
// target pragma and nothing below it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"
#include "dsp/DriveEngineShaperRun.h"

#if BRASSWICK_AVX_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx")
 #include "dsp/SimdLanesAvx.h"
 #include "dsp/DriveEngineShaperKernel.h"
 #include "dsp/EvenTermKernel.h"

namespace brasswick::shaperrun
{
void shapeChannelEightWide (ChannelRun& run) noexcept { ShaperKernel<EightLanes>::shapeChannel (run); }

void blendEightWide (const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept
{
    ShaperKernel<EightLanes>::blend (u, e, even, mix, out, numFrames);
}

void evenTermEightWide (EvenTermRun& run) noexcept
{
    EvenTermKernel<FourDoublesAvx>::run (run);
}
} // namespace brasswick::shaperrun

 #pragma GCC pop_options
#else
namespace brasswick::shaperrun
{
void shapeChannelEightWide (ChannelRun&) noexcept {}
void blendEightWide (const float*, const float*, const float*, float, float*, int) noexcept {}
void evenTermEightWide (EvenTermRun&) noexcept {}
} // namespace brasswick::shaperrun
#endif
