#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/DriveVoicing.h"

#include <array>

namespace brasswick
{
// The oversampled shaper: two anti-aliased polynomial stages per channel, a shared even-harmonic
// path, and the loudness-compensation table the block path applies after down-sampling.
class SaturationCore
{
public:
    static constexpr int makeupTableSize = 257; // entry i belongs to drive i / 256

    // One oversampled frame of one or two channels, in place. Channels beyond two are left alone.
    void shapeFrame (float* samples, int numChannels, const DriveVoicing& v) noexcept;

    // Builds makeupTable (allocation-free but expensive: call from prepare, not per block).
    void buildMakeupTable();

    // Linearly interpolated makeupTable entry for a drive fraction (clamped to [0, 1]).
    float lookupMakeupGain (float d) const noexcept;

    // Sets both DC blockers to 5 Hz at the oversampled rate and clears their history.
    void setOversampledRate (double rate) noexcept;

    // Clears the shaper state and the DC blocker histories; coefficients and table are kept.
    void clear() noexcept;

    float adaaPrevInput[2] = { 0.0f, 0.0f };  // previous pre-gained input of stage 1
    float adaaPrevShaped[2] = { 0.0f, 0.0f }; // previous output of stage 1
    DcBlocker evenDcBlockers[2];              // cascaded, shared by both channels
    std::array<float, makeupTableSize> makeupTable {}; // zero until built
};
} // namespace brasswick
