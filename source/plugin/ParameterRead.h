#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
// One consistent read of the three parameters, as the audio thread uses them.
struct ParameterSnapshot
{
    float driveFraction = 0.0f; // 0..1
    float inputDb = 0.0f;       // -24..24
    float outputDb = 0.0f;      // -24..24
    float inputGain = 1.0f;     // linear
    float outputGain = 1.0f;    // linear
};

// Lock-free: loads each raw atomic once and clamps it, whatever value it holds.
ParameterSnapshot readParameters (juce::AudioProcessorValueTreeState& apvts) noexcept;

// The same clamps applied to raw values (drive in percent, gains in dB).
ParameterSnapshot makeSnapshot (float drivePercent, float inputDb, float outputDb) noexcept;

// The last dB -> linear conversion of each gain, so a block whose gains did not move skips the
// pow. The result is the conversion's own, to the bit.
struct RememberedGains
{
    float inputDb = 0.0f, inputGain = 1.0f;
    float outputDb = 0.0f, outputGain = 1.0f;
};

// readParameters, converting through remembered (and updating it).
ParameterSnapshot readParameters (juce::AudioProcessorValueTreeState& apvts, RememberedGains& remembered) noexcept;
} // namespace brasswick
