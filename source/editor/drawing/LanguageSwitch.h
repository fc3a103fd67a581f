#pragma once

#include "editor/drawing/PageView.h"

namespace brasswick
{
// The JP/EN switch in the title panel, the chosen half in red. Drawn live over the page cache.
void drawLanguageSwitch (juce::Graphics& g, const PageView& view);

// Everything the switch may touch (design units). It changes only with the language, which repaints
// the whole page.
juce::Rectangle<float> languageSwitchExtent();
} // namespace brasswick
