#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

namespace
{
float plain (BrasswickAudioProcessor& p, const char* id)
{
    // The raw value is in the parameter's own units, not 0 to 1; id must be one the processor
    // declares.
    return p.apvts.getRawParameterValue (id)->load();
}

void setPlain (BrasswickAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

juce::MemoryBlock blobFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (xmlText);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // Text that does not parse gives an empty block.
    EXPECT_NE (xml, nullptr) << xmlText;
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// The text written into a state container byte for byte, with no parser in between.
juce::MemoryBlock blobFromText (const juce::String& text)
{
    // Same layout as copyXmlToBinary: a marker word, the text's length in bytes, the text and a
    // closing zero. Needed wherever blobFromXml would not do, as it runs the parser itself.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    // The extra byte is the closing zero, which the length field does not include.
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> savedXml (BrasswickAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    // Null when the saved block cannot be read back, so callers assert on the result before using
    // it.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::String paramsDoc (const juce::String& attributes, const juce::String& children)
{
    // attributes follows the tag name directly, so it must be empty or begin with a space.
    return "<PARAMS" + attributes + ">" + children + "</PARAMS>";
}

juce::String paramChild (const char* id, const juce::String& value)
{
    // Nothing is escaped: a quote or angle bracket in value would break the document.
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

// A processor moved away from the defaults, so "nothing changed" and "reset to defaults" differ.
struct StateFixture : ::testing::Test
{
    void SetUp() override
    {
        // 70 is neither the default of 25 nor the 10 carried by the documents below, so a reset
        // and an unwanted load both show up.
        setPlain (p, "drive", 70.0f);
        setPlain (p, "input", -6.0f);
        setPlain (p, "output", 3.0f);
        // 0 is a stored choice; a fresh processor has -1.
        p.setUiLanguagePreference (0);
    }

    void expectUnchanged()
    {
        EXPECT_FLOAT_EQ (plain (p, "drive"), 70.0f);
        EXPECT_FLOAT_EQ (plain (p, "input"), -6.0f);
        EXPECT_FLOAT_EQ (plain (p, "output"), 3.0f);
        EXPECT_EQ (p.getUiLanguagePreference(), 0);
    }

    BrasswickAudioProcessor p;
};

TEST_F (StateFixture, UnusableBlobsAreIgnoredWithNothingChanged)
{
    const auto valid = blobFromXml (paramsDoc ("", paramChild ("drive", "10")));

    juce::MemoryBlock wrongMagic (valid);
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;

    // JUCE reads min(length, available) for an over-long length field; a zero length holds no document.
    juce::MemoryBlock badLength (valid);
    badLength.setBitRange (32, 32, 0);

    // The last character of the text replaced by a lead byte whose continuation bytes are missing:
    // JUCE's XML parser would read on past the end of the text.
    juce::MemoryBlock brokenUtf8 (valid);
    static_cast<unsigned char*> (brokenUtf8.getData())[brokenUtf8.getSize() - 2] = 0xF0;

    const auto otherTag = blobFromXml ("<SETTINGS><PARAM id=\"drive\" value=\"10\"/></SETTINGS>");
    // JUCE's XML parser never returns from a processing instruction inside an element followed by text.
    const auto innerInstruction = blobFromText (paramsDoc ("", paramChild ("drive", "10") + "<?pi x?>text"));
    const juce::String text = "not a state at all";
    // JUCE expands an entity declared in a document type declaration without bound; this one it
    // grew for ever.
    const auto growingEntity = blobFromText (
        "<?xml version=\"1.0\"?><!DOCTYPE PARAMS [<!ENTITY e \"NNNNNNNNNNNNNNNt;&gNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
        "NNNNNNNNNNNNNNNNNNNNNNNNexpanded\">]><PARAMS>&e;" + paramChild ("drive", "10") + "</PARAMS>");

    struct Case
    {
        const char* name;
        const void* data;
        int size;
    };
    const Case cases[] = {
        { "null data", nullptr, 100 },
        { "zero size", valid.getData(), 0 },
        { "negative size", valid.getData(), -5 },
        { "wrong magic", wrongMagic.getData(), (int) wrongMagic.getSize() },
        { "bad length", badLength.getData(), (int) badLength.getSize() },
        { "plain text", text.toRawUTF8(), (int) text.getNumBytesAsUTF8() },
        { "other root tag", otherTag.getData(), (int) otherTag.getSize() },
        { "truncated header", valid.getData(), 6 },
        { "text not UTF-8", brokenUtf8.getData(), (int) brokenUtf8.getSize() },
        { "instruction inside the document", innerInstruction.getData(), (int) innerInstruction.getSize() },
        { "document type declaration", growingEntity.getData(), (int) growingEntity.getSize() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.setStateInformation (c.data, c.size);
        expectUnchanged();
    }
}

TEST_F (StateFixture, SizeLimitIsOneMebibyte)
{
    // A valid document padded with a long comment-free attribute to an exact size.
    auto makeBlobOfSize = [] (int total) {
        // The empty pad attribute measures everything except the padding. Each x then adds one
        // byte, so padding by total minus that size lands exactly on total, which must not be
        // smaller than the unpadded blob.
        juce::MemoryBlock base = blobFromXml (paramsDoc (" pad=\"\"", paramChild ("drive", "10")));
        const int padding = total - (int) base.getSize();
        return blobFromXml (paramsDoc (" pad=\"" + juce::String::repeatedString ("x", padding) + "\"",
                                       paramChild ("drive", "10")));
    };

    // The oversized blob goes first, while the fixture's values are still in place; the accepted
    // one below overwrites them.
    const auto tooBig = makeBlobOfSize (1048577);
    // One byte off and the test would no longer probe the limit itself, so the size is confirmed
    // before loading.
    ASSERT_EQ (tooBig.getSize(), 1048577u);
    p.setStateInformation (tooBig.getData(), (int) tooBig.getSize());
    expectUnchanged();

    const auto atLimit = makeBlobOfSize (1048576);
    ASSERT_EQ (atLimit.getSize(), 1048576u);
    p.setStateInformation (atLimit.getData(), (int) atLimit.getSize());
    EXPECT_FLOAT_EQ (plain (p, "drive"), 10.0f);
}

// id names the parameter read after the load, which need not be the one in child:
// IdIsCaseSensitive reads drive while its document holds DRIVE.
struct RepairCase
{
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* id;
    const char* child; // full PARAM element, or empty for "no child at all"
    float expected;
};

// Readable names in test listings.
void PrintTo (const RepairCase& c, std::ostream* os) { *os << c.name; }

class StateRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P (StateRepair, BadValuesLoadAsFallbackNotClamped)
{
    const auto& c = GetParam();
    BrasswickAudioProcessor p;
    // None of these starting values is expected by a case for the same parameter, so a value
    // merely left over cannot pass.
    setPlain (p, "drive", 70.0f);
    setPlain (p, "input", -6.0f);
    setPlain (p, "output", 3.0f);

    const auto blob = blobFromXml (paramsDoc ("", c.child));
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (plain (p, c.id), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    State, StateRepair,
    ::testing::Values (
        RepairCase { "DriveTooHigh", "drive", "<PARAM id=\"drive\" value=\"250\"/>", 0.0f },
        RepairCase { "DriveNegative", "drive", "<PARAM id=\"drive\" value=\"-1\"/>", 0.0f },
        RepairCase { "DriveNan", "drive", "<PARAM id=\"drive\" value=\"nan\"/>", 0.0f },
        RepairCase { "DriveInf", "drive", "<PARAM id=\"drive\" value=\"inf\"/>", 0.0f },
        RepairCase { "DriveNoValue", "drive", "<PARAM id=\"drive\"/>", 0.0f },
        RepairCase { "DriveNotANumber", "drive", "<PARAM id=\"drive\" value=\"loud\"/>", 0.0f },
        RepairCase { "DriveMissingChildGetsDefault", "drive", "", 25.0f },
        RepairCase { "DriveUpperBoundKept", "drive", "<PARAM id=\"drive\" value=\"100\"/>", 100.0f },
        RepairCase { "InputJustBelowRange", "input", "<PARAM id=\"input\" value=\"-24.5\"/>", 0.0f },
        RepairCase { "InputLowerBoundKept", "input", "<PARAM id=\"input\" value=\"-24\"/>", -24.0f },
        RepairCase { "OutputAboveRange", "output", "<PARAM id=\"output\" value=\"24.01\"/>", 0.0f },
        RepairCase { "OutputInRange", "output", "<PARAM id=\"output\" value=\"12.5\"/>", 12.5f },
        RepairCase { "IdIsCaseSensitive", "drive", "<PARAM id=\"DRIVE\" value=\"250\"/>", 25.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (State, FreshInstanceSavesDefaultsWithoutLanguage)
{
    BrasswickAudioProcessor p;
    auto xml = savedXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("PARAMS"));
    // The preference is still -1, which is saved by leaving the attribute out.
    EXPECT_FALSE (xml->hasAttribute ("uiEnglish"));

    std::map<juce::String, double> values;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    // Checked before the lookups, because operator[] would quietly add a missing id with the value
    // 0.
    EXPECT_EQ (values.size(), 3u);
    EXPECT_DOUBLE_EQ (values["drive"], 25.0);
    EXPECT_DOUBLE_EQ (values["input"], 0.0);
    EXPECT_DOUBLE_EQ (values["output"], 0.0);

    juce::MemoryBlock block;
    p.getStateInformation (block);
    BrasswickAudioProcessor q;
    // Starts at 1 so that the missing attribute has to put the preference back to -1 rather than
    // leave it alone.
    q.setUiLanguagePreference (1);
    q.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (plain (q, "drive"), 25.0f);
    EXPECT_EQ (q.getUiLanguagePreference(), -1);
}

TEST (State, LanguagePreferenceRoundTrips)
{
    struct Case
    {
        int preference;
        const char* attribute; // nullptr: absent
    };
    for (const auto& c : { Case { 1, "1" }, Case { 0, "0" }, Case { -1, nullptr } })
    {
        SCOPED_TRACE (c.preference);
        BrasswickAudioProcessor p;
        p.setUiLanguagePreference (c.preference);
        auto xml = savedXml (p);
        ASSERT_NE (xml, nullptr);
        if (c.attribute == nullptr)
            EXPECT_FALSE (xml->hasAttribute ("uiEnglish"));
        else
            EXPECT_EQ (xml->getStringAttribute ("uiEnglish"), juce::String (c.attribute));

        juce::MemoryBlock block;
        p.getStateInformation (block);
        BrasswickAudioProcessor q;
        // q starts from another value in each case (1 from 0, 0 from 1, -1 from 1), so the load
        // has to change it.
        q.setUiLanguagePreference (c.preference == 1 ? 0 : 1);
        q.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (q.getUiLanguagePreference(), c.preference);
    }
}

TEST (State, PreferenceSetterClamps)
{
    BrasswickAudioProcessor p;
    EXPECT_EQ (p.getUiLanguagePreference(), -1);
    // The range is -1 to 1: -5 ends at -1 and 7 at 1.
    p.setUiLanguagePreference (-5);
    EXPECT_EQ (p.getUiLanguagePreference(), -1);
    p.setUiLanguagePreference (7);
    EXPECT_EQ (p.getUiLanguagePreference(), 1);
    p.setUiLanguagePreference (0);
    EXPECT_EQ (p.getUiLanguagePreference(), 0);
}

TEST (State, LowerCaseRootAndUnknownContentAreAccepted)
{
    BrasswickAudioProcessor p;
    // The root tag matches in either case, unlike parameter ids. The custom attribute and the
    // EXTRA element mean nothing to the parameters but must still be there in the next save.
    const auto blob = blobFromXml ("<params uiEnglish=\"1\" custom=\"keep\"><PARAM id=\"drive\" value=\"42\"/>"
                                   "<EXTRA note=\"x\"/></params>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (plain (p, "drive"), 42.0f);
    EXPECT_EQ (p.getUiLanguagePreference(), 1);

    auto xml = savedXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("custom"), juce::String ("keep"));
    EXPECT_NE (xml->getChildByName ("EXTRA"), nullptr);
    EXPECT_EQ (xml->getStringAttribute ("uiEnglish"), juce::String ("1"));
}

TEST (State, RoundTripIsStable)
{
    BrasswickAudioProcessor p;
    // Uneven values and one right at the upper bound, so that rounding or an exclusive limit on
    // the way through would show.
    setPlain (p, "drive", 87.65f);
    setPlain (p, "input", -23.99f);
    setPlain (p, "output", 24.0f);
    p.setUiLanguagePreference (0);

    juce::MemoryBlock first;
    p.getStateInformation (first);
    BrasswickAudioProcessor q;
    q.setStateInformation (first.getData(), (int) first.getSize());
    juce::MemoryBlock second;
    q.getStateInformation (second);

    auto a = juce::AudioProcessor::getXmlFromBinary (first.getData(), (int) first.getSize());
    auto b = juce::AudioProcessor::getXmlFromBinary (second.getData(), (int) second.getSize());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    // The false makes attribute order count as well.
    EXPECT_TRUE (a->isEquivalentTo (b.get(), false)) << a->toString() << "\n" << b->toString();
    // Two equal documents could both be wrong, so the live values are checked against what was
    // set.
    EXPECT_FLOAT_EQ (plain (q, "drive"), 87.65f);
    EXPECT_FLOAT_EQ (plain (q, "input"), -23.99f);
    EXPECT_FLOAT_EQ (plain (q, "output"), 24.0f);
}

} // namespace

// A damaged document may repeat an attribute. What is saved afterwards must be the state that is
// live: the first copy, which is what the parameters read. (A parameter the document leaves out
// takes its default: drive 25 %.)
TEST (State, RepeatedOrMissingAttributesSaveWhatIsLive)
{
    // drive, input and preference are the live values expected after both loads, the damaged
    // document's and that of its own save.
    struct Case
    {
        const char* what;
        const char* xml;
        float drive, input;
        int preference;
    };
    // In the first case 1e40 is the copy that counts: it is out of range, so drive becomes 0, and
    // -99 is never considered. With the id repeated, 12 goes to drive and input keeps its default
    // of 0.
    const Case cases[] = {
        { "value repeated, first out of range", "<PARAMS><PARAM id=\"drive\" value=\"1e40\" value=\"-99\"/></PARAMS>", 0.0f, 0.0f, -1 },
        { "value repeated, both in range", "<PARAMS><PARAM id=\"drive\" value=\"30\" value=\"80\"/></PARAMS>", 30.0f, 0.0f, -1 },
        { "id repeated", "<PARAMS><PARAM id=\"drive\" id=\"input\" value=\"12\"/></PARAMS>", 12.0f, 0.0f, -1 },
        { "drive left out", "<PARAMS><PARAM id=\"input\" value=\"7\"/></PARAMS>", 25.0f, 7.0f, -1 },
        { "language repeated", "<PARAMS uiEnglish=\"1\" uiEnglish=\"0\"><PARAM id=\"input\" value=\"-5\"/></PARAMS>", 25.0f, -5.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Written out byte for byte: a parser in between could drop the repeats.
        const auto blob = blobFromText (c.xml);

        // Loaded into a fresh instance: the live state, and what it saves.
        auto load = [&c] (const void* data, size_t size, juce::MemoryBlock& saved) {
            // A new processor for each call, so the second load cannot lean on values left by the
            // first.
            BrasswickAudioProcessor p;
            p.setStateInformation (data, (int) size);
            EXPECT_FLOAT_EQ (plain (p, "drive"), c.drive);
            EXPECT_FLOAT_EQ (plain (p, "input"), c.input);
            EXPECT_EQ (p.getUiLanguagePreference(), c.preference);
            p.getStateInformation (saved);
        };
        juce::MemoryBlock saved, again;
        load (blob.getData(), blob.getSize(), saved);
        // What the first load saved goes through the same checks, so the repaired document must
        // mean the same as the damaged one.
        load (saved.getData(), saved.getSize(), again);
        // Compares bytes: after one load and save, a further round changes nothing.
        EXPECT_TRUE (saved == again);
    }
}
