// JUCE's XML parser alone, on text that passes the same gate as a saved state's text: every input is
// spent in the parser and its writer, none in the processor's parameter tree.
#include "plugin/StateText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void check (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "xml fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // As a state blob's text reaches the parser: up to the first zero byte, as one JUCE string.
    const auto* text = reinterpret_cast<const char*> (data);
    const auto length = static_cast<std::size_t> (std::find (text, text + size, '\0') - text);
    if (! brasswick::isParsableStateText ({ text, length }))
        return 0;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) length));
    if (xml == nullptr)
        return 0;

    // What JUCE writes of a document it read, it reads back, in the indented layout and in the
    // single-line one that saved state is written in.
    for (const auto& layout : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto written = xml->toString (layout);
        if (juce::parseXML (written) == nullptr)
        {
            std::fprintf (stderr, "written: %s\n", written.toRawUTF8());
            check (false, "a written document does not parse");
        }
    }
    return 0;
}
