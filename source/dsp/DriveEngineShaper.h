#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/DriveVoicing.h"
#include "dsp/SaturationCore.h"

namespace brasswick
{
// Shapes numFrames consecutive oversampled frames that share one voicing, in place: exactly
// what calling core.shapeFrame on each frame in turn gives, bit for bit, with the same state
// left behind. The two anti-aliased stages depend only on their own previous input, so they run
// several frames at a time; only the even-harmonic DC blockers stay sample by sample.
// channels holds numChannels (1 or 2) pointers to numFrames samples each. The kernel runs at
// the widest lane count this processor offers (CpuFeatures.h), or at most at maxWidth.
void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, SimdWidth maxWidth = SimdWidth::eight) noexcept;
} // namespace brasswick
