#pragma once

#include "dsp/DriveVoicing.h"
#include "dsp/SaturationCore.h"

namespace brasswick
{
// Shapes numFrames consecutive oversampled frames that share one voicing, in place: exactly
// what calling core.shapeFrame on each frame in turn gives, bit for bit, with the same state
// left behind. The two anti-aliased stages depend only on their own previous input, so they run
// four frames at a time; only the even-harmonic DC blockers stay sample by sample.
// channels holds numChannels (1 or 2) pointers to numFrames samples each. Eight frames at a time
// where the processor has AVX, unless allowWide is false.
void shapeFrameRun (SaturationCore& core, float* const* channels, int numChannels, int numFrames,
                    const DriveVoicing& voicing, bool allowWide = true) noexcept;

// Whether this machine runs the eight-wide version.
bool wideShaperAvailable() noexcept;
} // namespace brasswick
