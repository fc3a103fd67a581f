#pragma once

#include "editor/drawing/PageView.h"

namespace brasswick
{

// The mascot: the stage picture, or the vector figure when the picture is missing.
void drawMascot (juce::Graphics& g, const PageView& view);

} // namespace brasswick
