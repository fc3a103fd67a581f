#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/DriveVoicing.h"
#include "dsp/SaturationCore.h"

namespace brasswick
{
// Shapes numFrames consecutive oversampled frames that share one voicing, in place: what calling
// core.shapeFrame on each frame in turn gives, with the same state left behind. The two
// anti-aliased stages depend only on their own previous input, so they run several frames at a
// time, bit for bit as the frame shaper; the even-harmonic DC blockers advance four frames at a
// time (EvenTermKernel.h), which rounds differently by a few parts in 1e16.
// channels holds numChannels (1 or 2) pointers to numFrames samples each. The kernel runs at
// the widest lane count this processor offers (CpuFeatures.h), or at most at maxWidth; every
// width gives the same bits.
void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, SimdWidth maxWidth = SimdWidth::sixteen) noexcept;

namespace shaperrun
{
struct Scratch;
}

// The same with the run's working arrays in scratch instead of on the stack (the same bits).
void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, SimdWidth maxWidth, shaperrun::Scratch& scratch) noexcept;
} // namespace brasswick
