#pragma once

#include "editor/drawing/PageView.h"

#include <cstdint>

namespace brasswick
{

// Radial lines closing in on the mascot above 70 % drive, clipped to the mascot panel.
void drawSpeedLines (juce::Graphics& g, const PageView& view);

// How many lines drive x draws: none up to 0.7, one more per 1/120, 36 at full drive.
int speedLineCount (float x) noexcept;

// The seed of the line layout: above 0.85 it alternates between 21 and 22 every three frames.
int speedLineSeed (float x, std::uint32_t frameCounter) noexcept;

} // namespace brasswick
