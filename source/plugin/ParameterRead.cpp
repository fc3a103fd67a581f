/*
 * Turns the raw parameter values into a clamped snapshot: readParameters loads them and
 * makeSnapshot does the clamping and the gain conversion.
 */
#include "plugin/ParameterRead.h"

#include "dsp/GainLaw.h"
#include "plugin/ParameterIds.h"

namespace brasswick
{
ParameterSnapshot makeSnapshot (float drivePercent, float inputDb, float outputDb) noexcept
{
    ParameterSnapshot s;
    s.driveFraction = clampDriveFraction (drivePercent);
    s.inputDb = clampGainDecibels (inputDb);
    s.outputDb = clampGainDecibels (outputDb);
    // Converted from the clamped decibels, so gain and decibel fields always agree.
    s.inputGain = gainFromDecibels (s.inputDb);
    s.outputGain = gainFromDecibels (s.outputDb);
    return s;
}

// An unknown id yields the fallback. Relaxed order suffices for a single value, but does not tie
// the three loads together.
static float loadRaw (juce::AudioProcessorValueTreeState& apvts, const char* id, float fallback) noexcept
{
    // Fetched per call on purpose: the pointer is not cached across blocks.
    if (auto* raw = apvts.getRawParameterValue (id))
        return raw->load (std::memory_order_relaxed);
    return fallback;
}

ParameterSnapshot readParameters (juce::AudioProcessorValueTreeState& apvts) noexcept
{
    return makeSnapshot (loadRaw (apvts, ids::drive, 0.0f),
                         loadRaw (apvts, ids::input, 0.0f),
                         loadRaw (apvts, ids::output, 0.0f));
}
} // namespace brasswick
