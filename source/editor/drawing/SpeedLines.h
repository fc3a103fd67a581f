#pragma once

#include "editor/drawing/PageView.h"

namespace brasswick
{

// Radial lines closing in on the mascot above 70 % drive.
void drawSpeedLines (juce::Graphics& g, const PageView& view);

} // namespace brasswick
