#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageLayers.h"
#include "editor/frame/LetteringCache.h"

#include <vector>

namespace brasswick
{
// What a frame of this view (placed by its designToDevice) shows when its parts are drawn by parts,
// with where the lettering's copies land taken from the lettering cache (none: nothing copied) as
// plain facts: the content keeps no pointer into a cache. The stage picture's cover is left out when
// the caller knows it will not be read (the speed lines held).
FrameContent placedContent (PageView view, const DialReadings& dials, const PartPainter& parts,
                            bool withStagePictureCover = true, const LetteringCache* lettering = nullptr);

struct ChangedPart
{
    PageLayer layer;
    juce::Rectangle<float> area; // design units
};

// The parts of the page whose pixels can differ between two frames: for every layer whose drawing
// changed, what its declaration names, with the layer. Empty when nothing visible moved; the whole
// page when the language, the pictures, the fonts or the page's place on the device pixels changed.
std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameContent& after,
                                          const std::vector<LayerDeclaration>& layers = pageLayers());

// What a frame's page and each of its layers read, worked out once per frame.
struct FrameReads
{
    Reads page;
    std::vector<Reads> layers; // in the order of the layer table
};
void readFrame (const FrameContent& frame, const std::vector<LayerDeclaration>& layers, FrameReads& into);

// changedPageParts of two frames whose reads are worked out already.
std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameReads& readBefore,
                                          const FrameContent& after, const FrameReads& readAfter,
                                          const std::vector<LayerDeclaration>& layers);

// The same parts as one area.
juce::RectangleList<float> changedPageArea (const FrameContent& before, const FrameContent& after);

// The component pixels a window of this size repaints for these parts: each part's whole pixels.
juce::RectangleList<int> repaintAreaOf (const std::vector<ChangedPart>& parts, float width, float height);
} // namespace brasswick
