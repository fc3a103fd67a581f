#pragma once

#include "editor/drawing/PageView.h"

#include <vector>

namespace brasswick
{
// The mascot panel's layers, clipped to the panel: the speed lines (unless left out), the mascot, and
// the rumble behind it at stage 4 or in front of it at stage 5.
void drawMascotPanelLayers (juce::Graphics& g, const PageView& view, bool speedLines = true);

// Everything the panel's layers may touch: the panel, a unit around for the clip's edge on a scaled
// page (design units).
juce::Rectangle<float> mascotPanelExtent();

// The part of the panel whose pixels differ between two frames (design units): the whole panel, the
// panel around the still stage picture (the device pixels its copy paints over entirely in the later
// frame) while only the speed lines move, or nothing.
juce::RectangleList<float> mascotPanelChange (const PageView& before, const PageView& after,
                                              const std::vector<juce::Rectangle<int>>& stagePictureCover);
} // namespace brasswick
