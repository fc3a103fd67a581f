// Character references in saved state, read by JUCE's XML parser. A hexadecimal reference cut off by
// the end of the text made the parser step over the terminating zero and read on past the string:
// under AddressSanitizer these cases fail with a heap-buffer-overflow without the parser's mend.
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

#include <cstring>

namespace
{
// The text in a state container as a host hands it back. With `terminated` false the length field
// ends the text, with no zero byte inside it (as the fuzzer found it).
juce::MemoryBlock stateBlob (const char* text, bool terminated)
{
    const auto length = std::strlen (text);
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) length);
    out.write (text, length + (terminated ? 1 : 0));
    return out.getMemoryBlock();
}

struct CutOff
{
    const char* name;
    const char* text;
};

// Upper and lower case x, in text, in an attribute value, inside a PARAM element, after digits and
// after the eight digits the parser takes at most.
const CutOff cutOffReferences[] = {
    { "text, upper-case X", "<A>&#X" },
    { "text, lower-case x", "<A>&#x" },
    { "text, after a digit", "<A>&#x4" },
    { "text, after eight digits", "<A>&#x0010FFFF" },
    { "attribute value", "<PARAMS uiEnglish=\"&#x" },
    { "PARAM value", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS><PARAM id=\"drive\" value=\"&#X" },
    { "PARAM text", "<PARAMS><PARAM id=\"drive\" value=\"50\">&#X4" },
};
} // namespace

TEST (XmlReferences, CutOffByTheEndOfTheTextParsesToNothing)
{
    for (const auto& c : cutOffReferences)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::parseXML (c.text), nullptr);
    }
}

TEST (XmlReferences, CutOffInSavedStateIsIgnored)
{
    BrasswickAudioProcessor p;
    auto* drive = p.apvts.getParameter ("drive");
    drive->setValueNotifyingHost (drive->convertTo0to1 (70.0f));
    p.setUiLanguagePreference (1);

    for (const auto& c : cutOffReferences)
        for (const bool terminated : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (terminated ? ", zero-terminated" : ", as found"));
            const auto blob = stateBlob (c.text, terminated);
            p.setStateInformation (blob.getData(), (int) blob.getSize());
            EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 70.0f);
            EXPECT_EQ (p.getUiLanguagePreference(), 1);
        }
}

// The mend ends a reference only at the end of the text: whole references read as before.
TEST (XmlReferences, WholeReferencesStillRead)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "<A b=\"&#x42;&#X43;\"/>", "BC" },
        { "<A b=\"&#x3042;\"/>", "\xe3\x81\x82" },
        { "<A b=\"x&#x31;y&#50;z\"/>", "x1y2z" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto xml = juce::parseXML (c.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("b"), juce::String::fromUTF8 (c.expected));
    }

    const auto text = juce::parseXML ("<A>&#x41;&#x42;</A>");
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getAllSubText(), "AB");

    // A saved drive written as references loads as its number.
    BrasswickAudioProcessor p;
    const auto blob = stateBlob ("<PARAMS><PARAM id=\"drive\" value=\"&#x34;&#x32;\"/></PARAMS>", true);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 42.0f);
}
