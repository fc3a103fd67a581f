#include "plugin/StateText.h"

namespace brasswick
{
namespace
{
// Well-formed UTF-8: every continuation byte 10xxxxxx, no overlong forms, surrogates or code points
// above U+10FFFF. (juce::CharPointer_UTF8::isValidString checks the ranges of whole sequences only,
// so a lead byte followed by plain ASCII passes it.) JUCE's parser steps over a lead byte's
// continuation bytes without looking at them, and so past the end of the text.
bool isWellFormedUtf8 (std::string_view text)
{
    const auto length = text.size();
    for (size_t i = 0; i < length;)
    {
        const unsigned lead = static_cast<unsigned char> (text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                          : lead >= 0xE0 && lead <= 0xEF ? 2
                          : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                         : 0;
        if (extra == 0 || i + (size_t) extra >= length)
            return false;
        unsigned codePoint = lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned next = static_cast<unsigned char> (text[i + (size_t) k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const unsigned lowest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += (size_t) extra + 1;
    }
    return true;
}

// JUCE's XML parser loops for ever on a processing instruction inside an element that text follows.
// We write one only as the declaration before the root, so a text with any other is refused.
bool holdsOnlyLeadingInstruction (std::string_view text)
{
    const auto first = text.find ("<?");
    if (first == std::string_view::npos)
        return true;
    return text.find ('<') == first && text.find ("<?", first + 2) == std::string_view::npos;
}
// JUCE expands entities declared in a document type declaration without bound: a reference inside
// an entity's value is looked up at the wrong place and can grow the value for ever, and an entity
// may refer to itself. The parser reads a declaration only where the text spells "<!DOCTYPE" exactly,
// and we never write one (JUCE's writer escapes '<' in values), so a text holding it is refused.
bool holdsNoDocumentType (std::string_view text)
{
    return text.find ("<!DOCTYPE") == std::string_view::npos;
}
} // namespace

bool isParsableStateText (std::string_view text)
{
    return isWellFormedUtf8 (text) && holdsOnlyLeadingInstruction (text) && holdsNoDocumentType (text);
}
} // namespace brasswick
