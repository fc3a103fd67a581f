/*
 * Builds the plugin's parameter layout from one table, each row becoming a float parameter with
 * its own range, default and unit.
 */
#include "plugin/PluginProcessor.h"

#include "dsp/ParameterRanges.h"
#include "plugin/ParameterIds.h"

juce::AudioProcessorValueTreeState::ParameterLayout BrasswickAudioProcessor::createParameterLayout()
{
    struct Row
    {
        const char* id;
        const char* name;
        brasswick::ranges::ParameterRange range;
        const char* label;
    };
    // A new parameter needs a row here; rows are added in this order.
    static constexpr Row rows[] = {
        { brasswick::ids::drive, "Drive", brasswick::ranges::drivePercent, "%" },
        { brasswick::ids::input, "Input", brasswick::ranges::inputDecibels, "dB" },
        { brasswick::ids::output, "Output", brasswick::ranges::outputDecibels, "dB" },
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // All parameters share one step size, and the skew of 1.0 keeps their ranges linear. The 1
    // beside the id is JUCE's version hint.
    for (const auto& row : rows)
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id, 1 },
            row.name,
            juce::NormalisableRange<float> (row.range.start, row.range.end, brasswick::ranges::parameterInterval, 1.0f),
            row.range.defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (row.label)));
    return layout;
}
