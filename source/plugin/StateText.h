#pragma once

#include <string_view>

namespace brasswick
{
// Whether the text of a saved state (up to its terminating zero) may be handed to JUCE's XML parser:
// well-formed UTF-8, no processing instruction but a leading declaration, and no document type
// declaration. The parser reads past the end of text that breaks the first rule, and never returns
// on some text that breaks either of the others.
bool isParsableStateText (std::string_view text);
} // namespace brasswick
