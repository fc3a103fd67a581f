#pragma once

#include "editor/drawing/PageView.h"

namespace brasswick
{
// The rectangle whose corners the focus mark draws around a control (design units); empty for none.
juce::Rectangle<float> focusMarkFrame (KeyboardFocus focus) noexcept;

// Everything the mark may touch: its frame with the halo and the corners' wobble.
juce::Rectangle<float> focusMarkExtent (KeyboardFocus focus) noexcept;

// Four inked corner brackets with a white halo and a red core around the control the keyboard is in,
// drawn over every other layer. Draws nothing without keyboard focus.
void drawFocusMark (juce::Graphics& g, const PageView& view);
} // namespace brasswick
