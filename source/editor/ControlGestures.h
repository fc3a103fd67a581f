#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
// The parameter a control code moves: balloon and mascot the drive, the dials their gains.
juce::AudioParameterFloat* parameterForControl (int code, juce::AudioParameterFloat* drive,
                                                juce::AudioParameterFloat* input,
                                                juce::AudioParameterFloat* output) noexcept;

// The drive parameter's value as a fraction 0..1 (0 without a parameter or for a non-finite value).
float driveFractionOf (const juce::AudioParameterFloat* drive) noexcept;

// The parameter's position 0..1 on its range; 0 without a parameter.
float currentNormalisedValue (const juce::AudioParameterFloat* parameter) noexcept;

// Design units of vertical travel that sweep the whole range; Shift makes it five times finer.
float unitsPerFullRange (int code, bool fine) noexcept;

// Absolute from the press: up raises, down lowers, back at the press height gives the start value.
float dragValue (float startValue, float startY, float y, int code, bool fine) noexcept;

// One fixed step per wheel event: +0.03, -0.03, or 0 when the event carries no movement.
float wheelStep (const juce::MouseWheelDetails& wheel) noexcept;
} // namespace brasswick
