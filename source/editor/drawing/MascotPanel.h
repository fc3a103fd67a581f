#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"

#include <vector>

namespace brasswick
{
// The mascot panel's layers, clipped to the panel: the speed lines (unless left out), the mascot, and
// the rumble behind it at stage 4 or in front of it at stage 5.
void drawMascotPanelLayers (juce::Graphics& g, const PageView& view, const PartPainter& parts,
                            bool speedLines = true);

// Everything the panel's layers may touch: the panel, a unit around for the clip's edge on a scaled
// page (design units).
juce::Rectangle<float> mascotPanelExtent();

// What the panel's speed lines read: the drive and, while there are lines, their layout.
Reads speedLinesReads (const PageView& view);

// What the panel's other layers read (the mascot, and the rumble behind it at stage 4 or lettered):
// the drive and, while the vector figure or the lettered rumble moves, the time and the frames.
Reads panelFigureReads (const PageView& view);

// The part of the panel whose pixels differ between two frames (design units), from their reads: the
// whole panel, the panel around the still stage picture (the device pixels its copy paints over
// entirely in the later frame) while only the speed lines move, or nothing.
juce::RectangleList<float> mascotPanelChange (const PageView& before, const PageView& after,
                                              const std::vector<juce::Rectangle<int>>& stagePictureCover);
} // namespace brasswick
