#pragma once

#include "dsp/ParameterRanges.h"

#include <cmath>

namespace brasswick
{
// Drive in percent (any float) -> fraction in [0, 1]; NaN, infinities and negatives read as 0.
inline float clampDriveFraction (float percent) noexcept
{
    if (! std::isfinite (percent) || percent < 0.0f)
        percent = 0.0f;
    if (percent > ranges::drivePercent.end)
        percent = ranges::drivePercent.end;
    return percent * 0.01f;
}

// Gain in dB (any float) limited to the gain range, -24..24; NaN and infinities read as 0 dB.
inline float clampGainDecibels (float dB) noexcept
{
    if (! std::isfinite (dB))
        return 0.0f;
    constexpr float low = ranges::gainDecibels.start, high = ranges::gainDecibels.end;
    return dB < low ? low : (dB > high ? high : dB);
}

// The engine's single dB -> linear law, with the -100 dB floor of juce::Decibels.
inline float gainFromDecibels (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}
} // namespace brasswick
