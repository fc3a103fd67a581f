#pragma once

#include "editor/drawing/PageView.h"

namespace brasswick
{

// The rumble lettering: fades in at stage 4, shakes at stage 5.
void drawRumble (juce::Graphics& g, const PageView& view);

} // namespace brasswick
