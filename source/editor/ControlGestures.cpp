/*
 * Finds the parameter behind a control code and turns mouse movement into changes on the
 * normalised 0..1 scale. A drag is worked out from the value and height at its start rather than
 * from the previous move, so rounding does not build up. Nothing here writes to a parameter.
 */
#include "editor/ControlGestures.h"

#include "dsp/GainLaw.h"
#include "editor/ControlHitTest.h"

#include <cmath>

namespace brasswick
{
juce::AudioParameterFloat* parameterForControl (int code, juce::AudioParameterFloat* drive,
                                                juce::AudioParameterFloat* input,
                                                juce::AudioParameterFloat* output) noexcept
{
    switch (code)
    {
        case control::balloon:
        case control::mascot: return drive;
        case control::inputDial: return input;
        case control::outputDial: return output;
        default: return nullptr;
    }
}

float driveFractionOf (const juce::AudioParameterFloat* drive) noexcept
{
    return drive != nullptr ? clampDriveFraction (drive->get()) : 0.0f;
}

float currentNormalisedValue (const juce::AudioParameterFloat* parameter) noexcept
{
    if (parameter == nullptr)
        return 0.0f;

    const auto& range = parameter->getNormalisableRange();
    float v = parameter->get();
    // The cast is needed because AudioParameterFloat makes getValue private.
    if (std::isfinite (v))
        v = juce::jlimit (range.start, range.end, v);
    else
        v = range.convertFrom0to1 (
            juce::jlimit (0.0f, 1.0f, static_cast<const juce::AudioProcessorParameter*> (parameter)->getValue()));
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (v));
}

float unitsPerFullRange (int code, bool fine) noexcept
{
    const float units = (code == control::balloon || code == control::mascot) ? 220.0f : 150.0f;
    return fine ? units * 5.0f : units;
}

float dragValue (float startValue, float startY, float y, int code, bool fine) noexcept
{
    // Screen y grows downwards, so moving up raises the value: from 0.5, 55 units up on the
    // balloon gives 0.5 + 55 / 220 = 0.75, or 0.55 in fine mode.
    return juce::jlimit (0.0f, 1.0f, startValue + (startY - y) / unitsPerFullRange (code, fine));
}

float wheelStep (const juce::MouseWheelDetails& wheel) noexcept
{
    float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        delta = -delta;
    // Written as a negated test so that NaN also gives no step. Past this point only the sign
    // counts, and the step size stays 0.03.
    if (! (std::abs (delta) > 0.000001f))
        return 0.0f;
    return delta > 0.0f ? 0.03f : -0.03f;
}
} // namespace brasswick
