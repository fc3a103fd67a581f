#include <gtest/gtest.h>

#include <cstring>

#include "plugin/ParameterRead.h"
#include "plugin/PluginProcessor.h"

namespace
{
// The returned reference belongs to the processor, so it must not be used after p is gone.
juce::RangedAudioParameter& param (BrasswickAudioProcessor& p, const char* id)
{
    auto* r = p.apvts.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

TEST (Parameters, HostSeesThreeInOrder)
{
    BrasswickAudioProcessor p;
    const auto& params = p.getParameters();
    // Stops the test here on a wrong count, since the loop below indexes three entries.
    ASSERT_EQ (params.size(), 3);
    const char* names[] = { "Drive", "Input", "Output" };
    const char* ids[] = { "drive", "input", "output" };
    for (int i = 0; i < 3; ++i)
    {
        auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getName (32), juce::String (names[i]));
        // Saved states and host automation refer to parameters by ID, so a changed ID breaks
        // existing projects even if the displayed name stays.
        EXPECT_EQ (ranged->getParameterID(), juce::String (ids[i]));
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
    }
}

// The normalised default is the default's place in the range: 25 of 0 to 100 gives 0.25, and 0 in
// -24 to 24 gives 24 / 48 = 0.5.
struct RangeCase
{
    const char* id;
    float start, end, defaultValue, normalisedDefault;
    const char* label;
    const char* defaultText;
};

// Readable names in test listings.
void PrintTo (const RangeCase& c, std::ostream* os) { *os << c.id; }

class ParameterRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P (ParameterRanges, RangeDefaultLabelAndText)
{
    const auto& c = GetParam();
    BrasswickAudioProcessor p;
    auto* f = dynamic_cast<juce::AudioParameterFloat*> (&param (p, c.id));
    ASSERT_NE (f, nullptr);
    EXPECT_FLOAT_EQ (f->range.start, c.start);
    EXPECT_FLOAT_EQ (f->range.end, c.end);
    EXPECT_FLOAT_EQ (f->range.interval, 0.01f);
    EXPECT_FLOAT_EQ (f->range.skew, 1.0f);
    EXPECT_FLOAT_EQ (f->get(), c.defaultValue);
    // Called through the base class because AudioParameterFloat declares its override private.
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (f)->getDefaultValue(), c.normalisedDefault);
    EXPECT_EQ (f->getLabel(), juce::String (c.label));
    EXPECT_EQ (f->getCurrentValueAsText(), juce::String (c.defaultText));
}

INSTANTIATE_TEST_SUITE_P (Parameters, ParameterRanges,
                          ::testing::Values (RangeCase { "drive", 0, 100, 25, 0.25f, "%", "25.00" },
                                             RangeCase { "input", -24, 24, 0, 0.5f, "dB", "0.00" },
                                             RangeCase { "output", -24, 24, 0, 0.5f, "dB", "0.00" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.id); });

TEST (Parameters, ExtremesAndTexts)
{
    BrasswickAudioProcessor p;
    auto& drive = param (p, "drive");
    // The host side speaks in 0 to 1, so 1 is the top of the range (100 %) and 0 the bottom (-24
    // dB for the input).
    drive.setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (drive.convertFrom0to1 (drive.getValue()), 100.0f);
    EXPECT_EQ (drive.getCurrentValueAsText(), juce::String ("100.00"));

    auto& input = param (p, "input");
    input.setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (input.convertFrom0to1 (input.getValue()), -24.0f);
    EXPECT_EQ (input.getCurrentValueAsText(), juce::String ("-24.00"));

    // A host asking for a short text gets it cut.
    EXPECT_EQ (drive.getText (1.0f, 3), juce::String ("100"));
    // Values snap to the 0.01 grid.
    drive.setValueNotifyingHost (drive.convertTo0to1 (33.3333f));
    EXPECT_EQ (drive.getCurrentValueAsText(), juce::String ("33.33"));
}

struct TextCase
{
    const char* id;
    const char* text;
    float expected;
};

// Readable names in test listings.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.text; }

class TextToValue : public ::testing::TestWithParam<TextCase> {};

TEST_P (TextToValue, ReadsLeadingNumberAndLimitsToRange)
{
    const auto& c = GetParam();
    BrasswickAudioProcessor p;
    auto& r = param (p, c.id);
    // getValueForText returns a normalised value, so it is converted back before comparing with
    // the real unit in the table.
    EXPECT_NEAR (r.convertFrom0to1 (r.getValueForText (c.text)), c.expected, 1e-4f);
}

// Text without a leading number reads as 0 in real units, not as the bottom of the range: "abc"
// gives the input 0 dB, not -24. No name function is passed, as texts such as "42.5 %" are not
// valid in test names.
INSTANTIATE_TEST_SUITE_P (Parameters, TextToValue,
                          ::testing::Values (TextCase { "drive", "150", 100.0f },
                                             TextCase { "drive", "42.5 %", 42.5f },
                                             TextCase { "output", "-30", -24.0f },
                                             TextCase { "input", "6 dB", 6.0f },
                                             TextCase { "drive", "loud", 0.0f },
                                             TextCase { "input", "abc", 0.0f },
                                             TextCase { "output", "", 0.0f }));

// Drive goes in as a percentage and comes out as a fraction, so 25 becomes 0.25. The two gains
// stay in dB.
struct ReadCase
{
    const char* name;
    float drive, input, output;
    float expectedDrive, expectedInputDb, expectedOutputDb;
};

// Readable names in test listings.
void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.name; }

class ClampedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P (ClampedRead, RawValuesAreClampedWhateverTheyHold)
{
    const auto& c = GetParam();
    const auto s = brasswick::makeSnapshot (c.drive, c.input, c.output);
    EXPECT_FLOAT_EQ (s.driveFraction, c.expectedDrive);
    EXPECT_FLOAT_EQ (s.inputDb, c.expectedInputDb);
    EXPECT_FLOAT_EQ (s.outputDb, c.expectedOutputDb);
    // Decibels to linear gain, 10 to the power dB / 20: 24 dB gives about 15.85 and 0 dB gives 1.
    // Computed from the expected dB, this also shows that the gain follows the limited value and
    // not the raw one.
    EXPECT_FLOAT_EQ (s.inputGain, std::pow (10.0f, c.expectedInputDb * 0.05f));
    EXPECT_FLOAT_EQ (s.outputGain, std::pow (10.0f, c.expectedOutputDb * 0.05f));
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Finite values outside the range go to its nearest end, so 250 gives 1 and 30 dB gives 24.
// Infinities and NaN become 0 instead: an infinite drive gives 0, not 1, and an output of minus
// infinity gives 0 dB, not -24.
INSTANTIATE_TEST_SUITE_P (Parameters, ClampedRead,
                          ::testing::Values (ReadCase { "Defaults", 25, 0, 0, 0.25f, 0, 0 },
                                             ReadCase { "NaNDrive", nan, 0, 0, 0, 0, 0 },
                                             ReadCase { "NegativeDrive", -5, 0, 0, 0, 0, 0 },
                                             ReadCase { "HugeDrive", 250, 0, 0, 1, 0, 0 },
                                             ReadCase { "InfiniteDrive", inf, 0, 0, 0, 0, 0 },
                                             ReadCase { "InputAboveRange", 50, 30, -30, 0.5f, 24, -24 },
                                             ReadCase { "NonFiniteGains", 100, nan, -inf, 1, 0, 0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The lowest setting is still an audible gain and not silence: 10 to the power -24 / 20 is about
// 0.0631.
TEST (Parameters, MinimumGainIsNotTheFloor)
{
    const auto s = brasswick::makeSnapshot (0, -24, -24);
    EXPECT_NEAR (s.inputGain, 0.0630957f, 1e-6f);
    EXPECT_GT (s.outputGain, 0.0f);
}

TEST (Parameters, ReadGoesThroughTheRawAtomics)
{
    BrasswickAudioProcessor p;
    p.apvts.getRawParameterValue ("drive")->store (nan);
    p.apvts.getRawParameterValue ("input")->store (30.0f);
    const auto s = brasswick::readParameters (p.apvts);
    EXPECT_EQ (s.driveFraction, 0.0f);
    EXPECT_EQ (s.inputDb, 24.0f);
    EXPECT_EQ (s.outputDb, 0.0f);
}
// The remembering read against the plain one over a run of raw values: repeats (the remembered
// gain reused), changes back and forth, the clamps, -0 after 0 and NaN after a gain.
TEST (Parameters, RememberedGainsGiveThePlainReadsBits)
{
    BrasswickAudioProcessor p;
    auto* input = p.apvts.getRawParameterValue ("input");
    auto* output = p.apvts.getRawParameterValue ("output");
    const float sequence[][2] = { { 0, 0 },    { 0, 0 },      { -6, 3.5f },  { -6, 3.5f }, { -6, -24 }, { 30, -30 },
                                  { 24, -24 }, { -0.0f, 0 },  { 7.25f, nan }, { nan, inf }, { 7.25f, 1e-30f },
                                  { 7.25f, 1e-30f }, { -24, 24 } };
    brasswick::RememberedGains remembered;
    for (const auto& values : sequence)
    {
        input->store (values[0]);
        output->store (values[1]);
        const auto plain = brasswick::readParameters (p.apvts);
        const auto fast = brasswick::readParameters (p.apvts, remembered);
        SCOPED_TRACE (std::to_string (values[0]) + " / " + std::to_string (values[1]) + " dB");
        EXPECT_EQ (0, std::memcmp (&plain.inputGain, &fast.inputGain, sizeof (float)));
        EXPECT_EQ (0, std::memcmp (&plain.outputGain, &fast.outputGain, sizeof (float)));
        EXPECT_EQ (plain.inputDb, fast.inputDb);
        EXPECT_EQ (plain.outputDb, fast.outputDb);
    }
}
} // namespace
