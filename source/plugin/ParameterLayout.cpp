#include "plugin/PluginProcessor.h"

#include "plugin/ParameterIds.h"

juce::AudioProcessorValueTreeState::ParameterLayout BrasswickAudioProcessor::createParameterLayout()
{
    struct Row
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
        const char* label;
    };
    static constexpr Row rows[] = {
        { brasswick::ids::drive, "Drive", 0.0f, 100.0f, 25.0f, "%" },
        { brasswick::ids::input, "Input", -24.0f, 24.0f, 0.0f, "dB" },
        { brasswick::ids::output, "Output", -24.0f, 24.0f, 0.0f, "dB" },
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : rows)
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id, 1 },
            row.name,
            juce::NormalisableRange<float> (row.start, row.end, 0.01f, 1.0f),
            row.defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (row.label)));
    return layout;
}
