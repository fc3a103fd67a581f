#include "plugin/ParameterRead.h"

#include "dsp/GainLaw.h"
#include "plugin/ParameterIds.h"

#include <cstdint>
#include <cstring>

namespace brasswick
{
static float convert (float dB, float& rememberedDb, float& rememberedGain) noexcept
{
    // The same bits in, the same gain out.
    std::uint32_t now, before;
    std::memcpy (&now, &dB, sizeof now);
    std::memcpy (&before, &rememberedDb, sizeof before);
    if (now != before)
    {
        rememberedGain = gainFromDecibels (dB);
        rememberedDb = dB;
    }
    return rememberedGain;
}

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

ParameterSnapshot readParameters (juce::AudioProcessorValueTreeState& apvts, RememberedGains& remembered) noexcept
{
    ParameterSnapshot s;
    s.driveFraction = clampDriveFraction (loadRaw (apvts, ids::drive, 0.0f));
    s.inputDb = clampGainDecibels (loadRaw (apvts, ids::input, 0.0f));
    s.outputDb = clampGainDecibels (loadRaw (apvts, ids::output, 0.0f));
    s.inputGain = convert (s.inputDb, remembered.inputDb, remembered.inputGain);
    s.outputGain = convert (s.outputDb, remembered.outputDb, remembered.outputGain);
    return s;
}
} // namespace brasswick
