// A plug-in whose editor draws nothing but white: what JUCE's window machinery costs in a host before
// any page is painted. `brasswick-host editor --cpu` measures it the way it measures the real editor,
// so the two figures differ only by what the page itself costs. At a drive above 0 it also repaints,
// 30 times a second, a band of that percentage of its height with a plain fill: what JUCE costs to
// put that many pixels on screen, whatever is drawn. A measuring tool; never shipped.
#include "editor/PageWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class EmptyEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    EmptyEditor (juce::AudioProcessor& p, const juce::AudioParameterFloat& bandPercent)
        : juce::AudioProcessorEditor (p), band (bandPercent)
    {
        // The real editor's window and timer rate.
        brasswick::setUpPageWindow (*this);
        startTimerHz (30);
    }

    ~EmptyEditor() override { stopTimer(); }

    void paint (juce::Graphics& g) override
    {
        // Two whites in turn, so every repainted pixel changes.
        g.fillAll ((frames & 1) != 0 ? juce::Colour (0xfffefefe) : juce::Colours::white);
    }

    void parentHierarchyChanged() override { brasswick::useSoftwareRenderer (*this); }

private:
    void timerCallback() override
    {
        const auto rows = juce::roundToInt ((float) getHeight() * band.get() / 100.0f);
        if (rows > 0)
        {
            ++frames;
            repaint (0, 0, getWidth(), rows);
        }
    }

    const juce::AudioParameterFloat& band;
    unsigned frames = 0;
};

class EmptyEditorProcessor final : public juce::AudioProcessor
{
public:
    EmptyEditorProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // The console host sets "Drive" before it opens the editor.
        // Here it is the share of the window's height repainted on every tick.
        addParameter (band = new juce::AudioParameterFloat (juce::ParameterID { "drive", 1 }, "Drive",
                                                            juce::NormalisableRange<float> (0.0f, 100.0f), 0.0f));
    }

    const juce::String getName() const override { return "Empty Editor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Audio passes through untouched.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet()
               && ! layouts.getMainOutputChannelSet().isDisabled();
    }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new EmptyEditor (*this, *band); }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioParameterFloat* band = nullptr; // owned by the processor
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyEditorProcessor();
}
