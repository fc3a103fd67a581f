// The low-pass's convolution at sixteen lanes, compiled for AVX-512F with -ffp-contract=off
// (CMakeLists.txt): each lane rounds as the plain code does. Standard headers come before the
// target pragma and nothing below it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"

#if BRASSWICK_AVX512_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx512f")
 #include "dsp/SimdLanesAvx512.h"
 #include "dsp/LinearPhaseLowPassKernel.h"

namespace brasswick::lowpass
{
void filterSixteenWide (const float* window, const float* taps, int delay, float* out, int count) noexcept
{
    LowPassKernel<SixteenLanes>::filter (window, taps, delay, out, count);
}
} // namespace brasswick::lowpass

 #pragma GCC pop_options
#else
namespace brasswick::lowpass
{
void filterSixteenWide (const float*, const float*, int, float*, int) noexcept {}
} // namespace brasswick::lowpass
#endif
