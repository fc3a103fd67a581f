// JUCE's single-line XML layout, the one saved state is written in. An element that followed text was
// written as if indented, with the layout's missing line ending: a null pointer handed to strlen.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST (XmlSingleLine, ElementsAfterTextStayOnTheLine)
{
    const auto single = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "<A>text<B><C/></B></A>", "<A>text<B><C/></B></A>" },
        { "<A><B/>between<C x=\"1\"><D/>tail</C></A>", "<A><B/>between<C x=\"1\"><D/>tail</C></A>" },
        { "<PARAMS>x<PARAM id=\"drive\" value=\"50\"><E/></PARAM></PARAMS>",
          "<PARAMS>x<PARAM id=\"drive\" value=\"50\"><E/></PARAM></PARAMS>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto xml = juce::parseXML (c.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->toString (single), c.expected);
    }

    // The indented layout is as it was: an element after text starts where the text ends.
    const auto xml = juce::parseXML ("<A>text<B><C/></B></A>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().withoutHeader()),
               "<A>text<B>\r\n  <C/>\r\n</B>\r\n</A>\r\n");
}
