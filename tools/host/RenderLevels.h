#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace host
{
// Levels of a rendered signal over all channels, in dBFS (-inf for silence).
struct SignalLevels
{
    double peakDb = -INFINITY;     // largest sample
    double truePeakDb = -INFINITY; // largest of the samples and their 4x interpolation
    double rmsDb = -INFINITY;      // over all channels and samples
};

SignalLevels measureLevels (const juce::AudioBuffer<float>& buffer);

// Largest absolute value of the signal between and at its samples: 4x band-limited
// interpolation with a Hann-windowed sinc of 16 taps either side.
float estimateTruePeak (const float* samples, int numSamples);

juce::String formatDb (double dB);
} // namespace host
