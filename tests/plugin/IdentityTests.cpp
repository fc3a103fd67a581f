/*
 * Checks what a host learns from the processor before any audio runs: the channel layouts it
 * accepts, its fixed answers about name, MIDI, tail and buses, its single program, and the size of
 * its editor. Each test builds its own processor, so nothing carries over between them. The layout
 * checks run once per row of a table.
 */
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

namespace
{
using Set = juce::AudioChannelSet;

// Each list entry becomes one bus, in order. An empty list means no bus at all, which is a
// different case from a bus that is present but disabled.
juce::AudioProcessor::BusesLayout layout (std::initializer_list<Set> ins, std::initializer_list<Set> outs)
{
    juce::AudioProcessor::BusesLayout l;
    for (auto& s : ins)
        l.inputBuses.add (s);
    for (auto& s : outs)
        l.outputBuses.add (s);
    return l;
}

struct LayoutCase
{
    const char* name;
    juce::AudioProcessor::BusesLayout layout;
    bool accepted;
};

// Readable names in test listings.
void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BusLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (BusLayouts, OnlyMatchingMonoOrStereoIsAccepted)
{
    BrasswickAudioProcessor p;
    EXPECT_EQ (p.checkBusesLayoutSupported (GetParam().layout), GetParam().accepted);
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Identity, BusLayouts,
    ::testing::Values (
        LayoutCase { "StereoStereo", layout ({ Set::stereo() }, { Set::stereo() }), true },
        LayoutCase { "MonoMono", layout ({ Set::mono() }, { Set::mono() }), true },
        LayoutCase { "MonoStereo", layout ({ Set::mono() }, { Set::stereo() }), false },
        LayoutCase { "StereoMono", layout ({ Set::stereo() }, { Set::mono() }), false },
        LayoutCase { "DisabledInStereoOut", layout ({ Set::disabled() }, { Set::stereo() }), false },
        LayoutCase { "DisabledInMonoOut", layout ({ Set::disabled() }, { Set::mono() }), false },
        LayoutCase { "DisabledBoth", layout ({ Set::disabled() }, { Set::disabled() }), false },
        LayoutCase { "Surround", layout ({ Set::create5point1() }, { Set::create5point1() }), false },
        LayoutCase { "Quad", layout ({ Set::quadraphonic() }, { Set::quadraphonic() }), false },
        LayoutCase { "NoInputBus", layout ({}, { Set::stereo() }), false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Identity, HostAnswers)
{
    BrasswickAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Brasswick"));
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getBypassParameter(), nullptr);

    // True asks for the input side and false for the output side. The two channel counts show that
    // a new processor starts in stereo.
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

TEST (Identity, ProgramCallsAreHarmless)
{
    BrasswickAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 1);
    // An index past the single program must be ignored, leaving 0 as the current one.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.changeProgramName (0, "renamed");
    // The single program is always "Default": renaming is ignored and no index reads as unnamed.
    for (int index : { -1, 0, 1, 7 })
        EXPECT_EQ (p.getProgramName (index), juce::String ("Default")) << index;
}

TEST (Identity, EditorIsCreatedAtPageSize)
{
    BrasswickAudioProcessor p;
    // The caller owns the editor. Declared after the processor, it is destroyed first, as JUCE
    // requires, because an editor refers to its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 860);
    EXPECT_EQ (editor->getHeight(), 620);
}
} // namespace
