#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// The vector balloon's shapes at drive x, in design space.
void drawBurstShapes (juce::Graphics& g, float x);

// The balloon's tail at drive x, before its outline (design units).
juce::Path burstTailPath (float x);

// Their reach: outlines included (design units).
juce::Rectangle<float> burstShapesExtent (float x);
} // namespace brasswick
