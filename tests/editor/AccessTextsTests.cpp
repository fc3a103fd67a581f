// What a screen reader reads for the page: the parameters as the host shows them, the caption in the
// page's language, the meters in dBFS.

#include <editor/access/AccessTexts.h>
#include <plugin/ParameterIds.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;

TEST (AccessTexts, ParametersReadAsTheHostShowsThem)
{
    BrasswickAudioProcessor processor;
    struct Case
    {
        const char* id;
        float plain;
    };
    const Case cases[] = { { ids::drive, 45.0f }, { ids::input, -7.5f }, { ids::output, 24.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = *dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (c.id));
        p.setValueNotifyingHost (p.convertTo0to1 (c.plain));
        // The host's own text and unit, whatever they are.
        EXPECT_EQ (parameterValueText (p), p.getCurrentValueAsText() + " " + p.getLabel());
    }
    auto& drive = *dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::drive));
    auto& input = *dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::input));
    EXPECT_EQ (parameterValueText (drive), "45.00 %");
    EXPECT_EQ (parameterValueText (input), "-7.50 dB");
    EXPECT_EQ (parameterValueText (drive, 0.25f), "25.00 %");
}

TEST (AccessTexts, CaptionInThePagesLanguage)
{
    EXPECT_EQ (captionText (0.92f, true), "YEEEEAAAHHH!!!! drive 92 %");
    EXPECT_EQ (captionText (0.0f, true), "... drive 0 %");
    // Full power reads its first exclamation, not the one the page shows this second.
    EXPECT_EQ (captionText (1.0f, true), "FULL POWER!! drive 100 %");
    // The Japanese caption's two lines read as one, in Japanese.
    EXPECT_EQ (captionText (0.7f, false),
               juce::String::fromUTF8 ("\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf "
                                       "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81\xef\xbc\x81")
                   + " drive 70 %");
}

TEST (AccessTexts, MeterLevelsInDecibelsAndTheClipWarning)
{
    struct Case
    {
        float level;
        const char* text;
    };
    const Case cases[] = {
        { 1.0f, "0.0 dBFS" },           { 0.5f, "-6.0 dBFS" },       { 0.999f, "0.0 dBFS" }, // never "-0.0"
        { 2.0f, "6.0 dBFS" },           { 0.001f, "-60.0 dBFS" },    { 0.0009f, "below -60 dBFS" },
        { 0.0f, "below -60 dBFS" },     { -0.5f, "below -60 dBFS" }, { NAN, "below -60 dBFS" },
        { INFINITY, "below -60 dBFS" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_EQ (levelText (c.level), c.text);
    }
    EXPECT_EQ (meterText (0.5f, 0.25f, false), "left -6.0 dBFS, right -12.0 dBFS");
    EXPECT_EQ (meterText (1.0f, 0.0f, true), "left 0.0 dBFS, right below -60 dBFS, clipping");
}
} // namespace
