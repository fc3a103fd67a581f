#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"

#include <vector>

namespace brasswick
{

// The mascot: the stage picture, or the vector figure when the picture is missing. Nothing is drawn
// outside the mascot panel.
void drawMascot (juce::Graphics& g, const PageView& view, const PartPainter& parts);

// The device pixels the stage picture's copy paints over entirely this frame, inside the mascot
// panel, in a few large blocks; none for the vector figure or a picture whose copy is not prepared.
std::vector<juce::Rectangle<int>> stagePictureCover (const PageView& view, const PartPainter& parts);

// What the dozing vector figure mutters at stage 0.
inline const char* const sleepLettering = "zzz";

// Where the vector figure stands: it breathes (bobs by up to 3 units) below 70 % drive and stands
// still from there on.
juce::Point<float> mascotCentre (const PageView& view);

// The vector figure's parts that hold still while it stands (from 70 % drive on, where it stops
// breathing and never blinks): behind its fluttering ribbon, and in front of it.
enum class StillFigureLayer
{
    behindRibbon,
    frontOfRibbon
};
void drawStillFigureLayer (juce::Graphics& g, const PageView& view, StillFigureLayer layer);
// What that drawing reads: the stage, where the figure stands and, in front, whether it blinks.
Reads stillFigureLayerReads (const PageView& view, StillFigureLayer layer);

// Whether this frame shows the vector figure standing still (no stage picture, drive from 70 %).
bool figureStandsStill (const PageView& view);

// The vector figure shuts its eyes while a blink runs, only while dozing or curious (stages 0-1).
bool mascotBlinks (const PageView& view);

} // namespace brasswick
