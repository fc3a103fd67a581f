// The low-pass's convolution at eight lanes, compiled for AVX. Standard headers come before the
// target pragma and nothing below it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"

#if BRASSWICK_AVX_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx")
 #include "dsp/SimdLanesAvx.h"
 #include "dsp/LinearPhaseLowPassKernel.h"

namespace brasswick::lowpass
{
void filterEightWide (const float* window, const float* taps, int delay, float* out, int count) noexcept
{
    LowPassKernel<EightLanes>::filter (window, taps, delay, out, count);
}
} // namespace brasswick::lowpass

 #pragma GCC pop_options
#else
namespace brasswick::lowpass
{
void filterEightWide (const float*, const float*, int, float*, int) noexcept {}
} // namespace brasswick::lowpass
#endif
