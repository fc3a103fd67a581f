#pragma once

namespace brasswick::truepeak
{
constexpr int foldedTaps = 32; // half of the 64-tap window

// The detector's filters folded around the window's centre (TruePeakDetectorKernel.h): the
// symmetric halves of phases 1/8, 2/8, 3/8 and 4/8, the antisymmetric halves of the first three
// (phase 4/8 is symmetric; phases 5/8 .. 7/8 mirror 3/8 .. 1/8).
struct DetectorTaps
{
    alignas (32) float symmetric[4][foldedTaps] = {};
    alignas (32) float antisymmetric[3][foldedTaps] = {};
};

// The eight-wide instantiation (TruePeakDetectorAvx.cpp): only called where the processor has
// AVX (CpuFeatures.h).
void channelPeaksEightWide (const float* const* rings, int numChannels, int start, int count, const DetectorTaps& taps,
                            float* peaks) noexcept;
float largestMagnitudeEightWide (const float* ring, int start, int length) noexcept;

// The sixteen-wide instantiation (TruePeakDetectorAvx512.cpp): only called where the processor
// has AVX-512F.
void channelPeaksSixteenWide (const float* const* rings, int numChannels, int start, int count, const DetectorTaps& taps,
                              float* peaks) noexcept;
float largestMagnitudeSixteenWide (const float* ring, int start, int length) noexcept;
} // namespace brasswick::truepeak
