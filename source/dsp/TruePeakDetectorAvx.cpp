// The true-peak detector's kernel at eight lanes, compiled for AVX. Standard headers come before
// the target pragma and nothing below it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"
#include "dsp/TruePeakDetectorRun.h"

#if BRASSWICK_AVX_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx")
 #include "dsp/SimdLanesAvx.h"
 #include "dsp/TruePeakDetectorKernel.h"

namespace brasswick::truepeak
{
void channelPeaksEightWide (const float* const* rings, int numChannels, int start, int count, const DetectorTaps& taps,
                          float* peaks) noexcept
{
    DetectorKernel<EightLanes>::channelPeaks (rings, numChannels, start, count, taps, peaks);
}

float largestMagnitudeEightWide (const float* ring, int start, int length) noexcept
{
    return DetectorKernel<EightLanes>::largestMagnitude (ring, start, length);
}
} // namespace brasswick::truepeak

 #pragma GCC pop_options
#else
namespace brasswick::truepeak
{
void channelPeaksEightWide (const float* const*, int, int, int, const DetectorTaps&, float*) noexcept {}
float largestMagnitudeEightWide (const float*, int, int) noexcept { return 0.0f; }
} // namespace brasswick::truepeak
#endif
