#include "editor/PluginEditor.h"

#include "plugin/PluginProcessor.h"

BrasswickAudioProcessorEditor::BrasswickAudioProcessorEditor (BrasswickAudioProcessor& p)
    : juce::AudioProcessorEditor (p), brasswickProcessor (p)
{
    setSize (860, 620);
}

BrasswickAudioProcessorEditor::~BrasswickAudioProcessorEditor() = default;

void BrasswickAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xfff7f2e7));
}
