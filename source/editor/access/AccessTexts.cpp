#include "editor/access/AccessTexts.h"

#include "editor/drawing/Captions.h"
#include "editor/drawing/SpeechBalloon.h"

#include <cmath>

namespace brasswick
{
juce::String parameterValueText (const juce::AudioParameterFloat& parameter, float normalised)
{
    const auto& base = static_cast<const juce::AudioProcessorParameter&> (parameter);
    const auto text = base.getText (juce::jlimit (0.0f, 1.0f, normalised), 0);
    const auto unit = base.getLabel();
    return unit.isEmpty() ? text : text + " " + unit;
}

juce::String parameterValueText (const juce::AudioParameterFloat& parameter)
{
    return parameterValueText (parameter, static_cast<const juce::AudioProcessorParameter&> (parameter).getValue());
}

juce::String letteringTitle (bool english)
{
    return english ? "Lettering: English" : "Lettering: Japanese";
}

juce::String captionText (float x, bool english)
{
    const auto caption = captionFor (x, english, 0.0);
    juce::StringArray lines;
    for (const auto& line : caption.lines)
        lines.add (line.trim());
    lines.removeEmptyStrings();
    return lines.joinIntoString (" ") + " drive " + juce::String (drivePercent (x)) + " %";
}

juce::String levelText (float level)
{
    if (! (level > 0.0f) || ! std::isfinite (level))
        return "below -60 dBFS";
    const float decibels = 20.0f * std::log10 (level);
    if (decibels < -60.0f)
        return "below -60 dBFS";
    // One decimal, and no "-0.0" for a level just under full scale.
    const float rounded = std::round (decibels * 10.0f) / 10.0f;
    return juce::String (juce::exactlyEqual (rounded, 0.0f) ? 0.0f : rounded, 1) + " dBFS";
}

juce::String meterText (float left, float right, bool clipping)
{
    return "left " + levelText (left) + ", right " + levelText (right) + (clipping ? ", clipping" : "");
}
} // namespace brasswick
