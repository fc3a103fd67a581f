#pragma once

#include "dsp/CpuFeatures.h"

namespace brasswick::hostrate
{
// The engine's per-sample host-rate steps with their values held for a whole run (the ramps at
// rest), in vectors as wide as maxWidth and the processor allow (HostRateKernel.h): the same
// operations in the same order as the per-sample path, so the same bits at every width. Every value
// written passes sanitizeSample (Sanitize.h).

// x = sanitize (samples[i]), g = sanitize (gain x): samples[i] = g, dry[i] = x, aligned[i] = g.
// Returns the largest of peak and every |g|.
float gainInput (float* samples, float* dry, float* aligned, int length, float gain, float peak,
                 SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// Each sample of block through a delay line of latency samples at pos: block[i] gets the one it
// pushes out. Returns the position after the run. No delay when latency is 0.
int throughDelayLine (float* block, int length, float* line, int latency, int pos,
                      SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// samples[i] = sanitize (al + active (wet - al)), with w = sanitize (samples[i]),
// al = sanitize (outGain aligned[i]) and wet = sanitize (w makeup outGain).
void makeupAndEngage (float* samples, const float* aligned, int length, float outGain, float makeup, float active,
                      SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// samples[i] = sanitize (dry[i] + mix (sanitize (samples[i]) - dry[i])). Returns the largest of
// peak and every |samples[i]| written.
float bypassMix (float* samples, const float* dry, int length, float mix, float peak,
                 SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// The sixteen-wide instantiation (HostRateStepsAvx512.cpp): only called where the processor has
// AVX-512F. Each does the whole vectors at the start and returns how many samples that was.
int gainInputSixteenWide (float* samples, float* dry, float* aligned, int length, float gain, float& peak) noexcept;
int swapSixteenWide (float* block, float* line, int count) noexcept;
int makeupAndEngageSixteenWide (float* samples, const float* aligned, int length, float outGain, float makeup,
                                float active) noexcept;
int bypassMixSixteenWide (float* samples, const float* dry, int length, float mix, float& peak) noexcept;
} // namespace brasswick::hostrate
