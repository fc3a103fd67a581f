// The true-peak detector's kernel at sixteen lanes, compiled for AVX-512F with -ffp-contract=off
// (CMakeLists.txt), so each lane rounds as the plain code does. Standard headers come before the
// target pragma and nothing below it is shared with other files (see SimdLanesAvx.h).
#include "dsp/CpuFeatures.h"
#include "dsp/TruePeakDetectorRun.h"

#if BRASSWICK_AVX512_KERNELS
 #include <immintrin.h>

 #pragma GCC push_options
 #pragma GCC target("avx512f")
 #include "dsp/SimdLanesAvx512.h"
 #include "dsp/TruePeakDetectorKernel.h"

namespace brasswick::truepeak
{
void channelPeaksSixteenWide (const float* const* rings, int numChannels, int start, int count, const DetectorTaps& taps,
                          float* peaks) noexcept
{
    DetectorKernel<SixteenLanes>::channelPeaks (rings, numChannels, start, count, taps, peaks);
}

float largestMagnitudeSixteenWide (const float* ring, int start, int length) noexcept
{
    return DetectorKernel<SixteenLanes>::largestMagnitude (ring, start, length);
}
} // namespace brasswick::truepeak

 #pragma GCC pop_options
#else
namespace brasswick::truepeak
{
void channelPeaksSixteenWide (const float* const*, int, int, int, const DetectorTaps&, float*) noexcept {}
float largestMagnitudeSixteenWide (const float*, int, int) noexcept { return 0.0f; }
} // namespace brasswick::truepeak
#endif
