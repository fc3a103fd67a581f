#include "plugin/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "plugin/ParameterIds.h"
#include "plugin/ParameterRead.h"

BrasswickAudioProcessor::BrasswickAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, brasswick::ids::stateType, createParameterLayout())
{
}

BrasswickAudioProcessor::~BrasswickAudioProcessor() = default;

const juce::String BrasswickAudioProcessor::getName() const { return "Brasswick"; }
bool BrasswickAudioProcessor::acceptsMidi() const { return false; }
bool BrasswickAudioProcessor::producesMidi() const { return false; }
bool BrasswickAudioProcessor::isMidiEffect() const { return false; }
double BrasswickAudioProcessor::getTailLengthSeconds() const { return 0.0; }

bool BrasswickAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    // A disabled output has an empty channel set, which matches neither layout and is refused.
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    // Input and output widths must match: mono to mono passes, mono to stereo does not.
    return layouts.getMainInputChannelSet() == out;
}

int BrasswickAudioProcessor::getNumPrograms() { return 1; }
int BrasswickAudioProcessor::getCurrentProgram() { return 0; }
void BrasswickAudioProcessor::setCurrentProgram (int) {}
// Hosts and the VST3 validator expect the program list's one entry to carry a name.
const juce::String BrasswickAudioProcessor::getProgramName (int) { return "Default"; }
void BrasswickAudioProcessor::changeProgramName (int, const juce::String&) {}

bool BrasswickAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* BrasswickAudioProcessor::createEditor()
{
    // The caller takes ownership of the editor.
    return new BrasswickAudioProcessorEditor (*this);
}

void BrasswickAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate, samplesPerBlock, getTotalNumOutputChannels());
    // Read only after prepare, because the figure depends on the sample rate: at 768 kHz it is
    // 1152 + 40 = 1192 samples.
    setLatencySamples (engine.totalLatency);
    reset();
}

void BrasswickAudioProcessor::releaseResources()
{
    engine.releaseResources();
}

void BrasswickAudioProcessor::reset()
{
    snapSmoothersToParameters();
    clearDspState();
}

void BrasswickAudioProcessor::snapSmoothersToParameters() noexcept
{
    engine.snapSmoothersToParameters (currentEngineParameters());
}

void BrasswickAudioProcessor::clearDspState() noexcept
{
    engine.clearDspState();
}

brasswick::EngineParameters BrasswickAudioProcessor::currentEngineParameters() noexcept
{
    const auto snapshot = brasswick::readParameters (apvts, rememberedGains);
    return { snapshot.driveFraction, snapshot.inputGain, snapshot.outputGain };
}

void BrasswickAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockInternal (buffer, false);
}

void BrasswickAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Bypass still runs through the engine, so the dry signal comes out delayed by the reported
    // latency and switching can crossfade aligned signals.
    processBlockInternal (buffer, true);
}

void BrasswickAudioProcessor::processBlockInternal (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    engine.processBlockInternal (buffer, bypassed, currentEngineParameters(),
                                 getTotalNumInputChannels(), getTotalNumOutputChannels());
}

int BrasswickAudioProcessor::getUiLanguagePreference() const noexcept
{
    return juce::jlimit (-1, 1, uiLanguagePreference);
}

void BrasswickAudioProcessor::setUiLanguagePreference (int preference) noexcept
{
    // Out-of-range values are pulled to the nearest end: 5 is stored as 1, -7 as -1.
    uiLanguagePreference = juce::jlimit (-1, 1, preference);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrasswickAudioProcessor();
}
