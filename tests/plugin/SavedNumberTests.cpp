// Numbers in saved state are read with JUCE's String::getDoubleValue. An exponent of more digits
// than an int holds made its digit loop overflow (undefined behaviour; under UBSan these cases abort
// without the mend); such a value is 0 or infinite, and a saved parameter falls back to its default.
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

#include <cmath>

TEST (SavedNumbers, ExponentsPastAnIntReadAsZeroOrInfinity)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        { "1e8888888888", HUGE_VAL },
        { "-2.5E+99999999999999", -HUGE_VAL },
        { "1e-8888888888", 0.0 },
        { "45.0e0000000000000000001", 450.0 },
        { "45.5", 45.5 },
        { "1e300", 1e300 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (juce::String (c.text).getDoubleValue(), c.expected);
    }
}

TEST (SavedNumbers, AnExponentPastAnIntFallsBackToTheDefault)
{
    BrasswickAudioProcessor p;
    const juce::String text ("<PARAMS><PARAM id=\"drive\" value=\"70\"/>"
                             "<PARAM id=\"input\" value=\"1e8888888888\"/>"
                             "<PARAM id=\"output\" value=\"-3e-8888888888\"/></PARAMS>");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), blob);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 70.0f);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("input")->load(), 0.0f);  // infinite: the default
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("output")->load(), 0.0f); // -0: in range, 0 dB
}
