#pragma once

#include <juce_core/juce_core.h>

namespace brasswick
{
// Japanese only when the system's language says so; an unreadable locale reports "en".
inline bool systemLanguagePrefersEnglish (const juce::String& userLanguage)
{
    return ! userLanguage.startsWithIgnoreCase ("ja");
}

// The stored preference (-1 follow the system, 0 Japanese, 1 English) decides unless it is -1.
inline bool pageShowsEnglish (int preference, bool systemPrefersEnglish) noexcept
{
    return preference < 0 ? systemPrefersEnglish : preference == 1;
}
} // namespace brasswick
