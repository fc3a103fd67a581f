#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class BrasswickAudioProcessor;

class BrasswickAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      private juce::Timer
{
public:
    explicit BrasswickAudioProcessorEditor (BrasswickAudioProcessor&);
    ~BrasswickAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override {}

    BrasswickAudioProcessor& brasswickProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrasswickAudioProcessorEditor)
};
