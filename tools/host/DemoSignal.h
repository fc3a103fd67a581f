#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace host
{
// A short stereo piece made on the spot, for hearing the plug-in without an input file: a
// plucked bass line under plucked chords, with a dry kick-like thump, peaking near -6 dBFS so
// the drive has headroom to work with. Deterministic for a given rate.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds = 8.0);
} // namespace host
