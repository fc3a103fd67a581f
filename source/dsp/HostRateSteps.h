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

// A delay line per channel, all of latency samples, at pos (HostRateSteps' throughDelayLine).
struct DelayLines
{
    float* const* channels = nullptr;
    int latency = 0;
    int pos = 0;
};

// gainInput on input copied into samples (or in place when they are the same), then dry through
// dryLines and aligned through alignLines, for channels (1 or 2) at once and in one pass: the bits
// of those calls made one after another. peaks[ch] is raised and both lines' positions advance.
void gainInputThroughLines (const float* const* input, float* const* samples, float* const* dry, float* const* aligned,
                            int channels, int length, float gain, float* peaks, DelayLines& dryLines,
                            DelayLines& alignLines, SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// For channels (1 or 2): samples[ch][i] = sanitize (al + active (wet - al)), with
// w = sanitize (samples[ch][i]), al = sanitize (outGain aligned[ch][i]) and
// wet = sanitize (w makeup outGain).
void makeupAndEngage (float* const* samples, const float* const* aligned, int channels, int length, float outGain,
                      float makeup, float active, SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// For channels (1 or 2): output[ch][i] = sanitize (dry[ch][i] + mix (sanitize (samples[ch][i]) -
// dry[ch][i])); output may be samples. peaks[ch] is raised to every |output[ch][i]| written.
void bypassMix (const float* const* samples, const float* const* dry, float* const* output, int channels, int length,
                float mix, float* peaks, SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

// The sixteen-wide instantiation (HostRateStepsAvx512.cpp): only called where the processor has
// AVX-512F. Each does the whole run, its last part vector masked, and returns its length.
int gainInputSixteenWide (float* samples, float* dry, float* aligned, int length, float gain, float& peak) noexcept;
// gainInputThroughLines whole, both lines with some delay: the stretches between their ends in one call.
void gainThroughWrappingLinesSixteenWide (const float* const* input, float* const* samples, float* const* dry,
                                          float* const* aligned, int channels, int length, float gain, float* peaks,
                                          DelayLines& dryLines, DelayLines& alignLines) noexcept;
int swapSixteenWide (float* block, float* line, int count) noexcept;
int makeupAndEngageSixteenWide (float* const* samples, const float* const* aligned, int channels, int length,
                                float outGain, float makeup, float active) noexcept;
int bypassMixSixteenWide (const float* const* samples, const float* const* dry, float* const* output, int channels,
                          int length, float mix, float* peaks) noexcept;

// The eight-wide instantiation (HostRateStepsAvx.cpp), where the processor has AVX: the whole
// vectors at the start; returns how many samples that was.
int gainThroughLinesEightWide (const float* const* input, float* const* samples, float* const* dry,
                               float* const* aligned, float* const* dryLine, float* const* alignLine, int channels,
                               int count, float gain, float* peaks) noexcept;
int makeupAndEngageEightWide (float* const* samples, const float* const* aligned, int channels, int length,
                              float outGain, float makeup, float active) noexcept;
int bypassMixEightWide (const float* const* samples, const float* const* dry, float* const* output, int channels,
                        int length, float mix, float* peaks) noexcept;
} // namespace brasswick::hostrate
