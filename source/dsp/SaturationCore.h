#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/DriveVoicing.h"

#include <array>
#include <cmath>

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

    // The input of the even term's blockers: the square of the mid signal of the shaped channels
    // (just the channel for mono); not finite counts as 0.
    static float evenTermSquare (const float* shaped, int numChannels) noexcept
    {
        const float m = numChannels >= 2 ? (shaped[0] + shaped[1]) * 0.5f : shaped[0];
        const float k = m * m;
        return std::isfinite (k) ? k : 0.0f;
    }

    // While the even term's weight is exactly 0 (no drive, full drive) nothing reads its
    // blockers, so they hold still instead of running. When the weight returns they carry on
    // from the square they meet first, as if it had been their previous input: the held state
    // resumes without a step, and the weight ramps up from 0 over it.
    void holdEvenTerm() noexcept { evenTermHeld = true; }
    void resumeEvenTerm (float firstSquare) noexcept
    {
        if (evenTermHeld)
            evenDcBlockers[0].x1 = firstSquare;
        evenTermHeld = false;
    }

    float adaaPrevInput[2] = { 0.0f, 0.0f };  // previous pre-gained input of stage 1
    float adaaPrevShaped[2] = { 0.0f, 0.0f }; // previous output of stage 1
    DcBlocker evenDcBlockers[2];              // cascaded, shared by both channels
    bool evenTermHeld = false;                // see holdEvenTerm
    std::array<float, makeupTableSize> makeupTable {}; // zero until built
};
} // namespace brasswick
