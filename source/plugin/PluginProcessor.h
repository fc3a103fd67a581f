#pragma once

#include "dsp/DriveEngine.h"
#include "plugin/ParameterRead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

class BrasswickAudioProcessor : public juce::AudioProcessor
{
public:
    BrasswickAudioProcessor();
    ~BrasswickAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //== host configuration
    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    //== audio
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    //== state
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // -1 follow the system language, 0 Japanese, 1 English. Message thread only.
    int getUiLanguagePreference() const noexcept;
    void setUiLanguagePreference (int preference) noexcept;

    juce::AudioProcessorValueTreeState apvts;

    // All signal processing; the processor only translates the host protocol for it.
    brasswick::DriveEngine engine;

    // Published for the editor: linear levels with 300 ms release, and clip events that only grow.
    std::atomic<float>& inputLevelLeft = engine.inputLevelLeft;
    std::atomic<float>& inputLevelRight = engine.inputLevelRight;
    std::atomic<float>& outputLevelLeft = engine.outputLevelLeft;
    std::atomic<float>& outputLevelRight = engine.outputLevelRight;
    std::atomic<std::uint64_t>& inputClipCounter = engine.inputClipCounter;
    std::atomic<std::uint64_t>& outputClipCounter = engine.outputClipCounter;

    // Smoothers to the current parameter values, no ramp.
    void snapSmoothersToParameters() noexcept;
    // Audio history and meters cleared; still prepared.
    void clearDspState() noexcept;

private:
    void processBlockInternal (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    brasswick::EngineParameters currentEngineParameters() noexcept;
    brasswick::RememberedGains rememberedGains; // block calls, prepare and reset only (never overlapping)
    void sanitiseParameterTree (juce::ValueTree& tree) const;

    int uiLanguagePreference = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrasswickAudioProcessor)
};
