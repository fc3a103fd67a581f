#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick::palette
{

// Every colour the page's code draws with; the pictures carry their own.
inline const juce::Colour paper { 0xfff7f2e7 };
inline const juce::Colour ink { 0xff1a1a1a };
inline const juce::Colour white { 0xffffffff };
inline const juce::Colour yellow { 0xfff2b705 };
inline const juce::Colour red { 0xffd7263d };

} // namespace brasswick::palette
