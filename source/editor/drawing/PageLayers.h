#pragma once

#include "editor/drawing/GainDial.h"
#include "editor/drawing/PageView.h"
#include "editor/drawing/Reads.h"

#include <optional>
#include <vector>

namespace brasswick
{
// What the two dials show.
struct DialReadings
{
    std::optional<DialReading> input, output;
};

// What one frame shows: the layers' view of the editor state and the dials' readings.
struct FrameContent
{
    PageView view;
    DialReadings dials;
    // Where the balloon picture and its copied lettering land, when the frame knows it exactly
    // (design units); otherwise the balloon's whole reach counts.
    std::optional<juce::Rectangle<float>> balloonDrawn;
    // The page background's pixels per design unit: a background of another scale is a new page.
    float pageScale = 1.0f;
    // The device pixels the stage picture's copy paints over entirely, and where the rumble picture's
    // copy lands (nothing: stretched, or not shown).
    std::vector<juce::Rectangle<int>> stagePictureCover;
    std::optional<juce::Rectangle<int>> rumblePlacement;
};

// The page's layers, in paint order (the page cache beneath them all).
enum class PageLayer
{
    wholePage,
    mascotPanel, // speed lines, mascot and rumble, clipped to the panel
    rumble,      // the shaking rumble picture in front of the mascot
    inputDial,
    outputDial,
    inputMeter,
    outputMeter,
    balloon,
    languageSwitch,
    focusMark // over everything, while the keyboard is in the page
};

// A layer as the frame sees it, declared beside its drawing: everything it may touch this frame
// (a frame painted through a clip skips it outside), what its pixels depend on beyond what repaints
// the whole page (pageReads), and, where a change of those repaints less than its extent before and
// after, what it repaints.
struct LayerDeclaration
{
    PageLayer layer;
    const char* name;
    juce::Rectangle<float> (*extent) (const FrameContent&);
    Reads (*reads) (const FrameContent&);
    // Null: the extent before and after.
    juce::RectangleList<float> (*changedWithin) (const FrameContent& before, const FrameContent& after) = nullptr;
};

// What every layer's pixels depend on at once: the language, the pictures, the fonts, the page's
// place on the device pixels and the page background's scale. Frames whose page reads differ are new
// pages.
Reads pageReads (const FrameContent& frame);

// The parts of the layer whose pixels differ between two frames: nothing when its reads are equal.
juce::RectangleList<float> changedArea (const LayerDeclaration& layer, const FrameContent& before,
                                        const FrameContent& after);
// The same for two frames whose reads of the layer are known to differ.
juce::RectangleList<float> areaOfChange (const LayerDeclaration& layer, const FrameContent& before,
                                         const FrameContent& after);

// Every layer, one line each, in paint order.
const std::vector<LayerDeclaration>& pageLayers();

// The declaration of one layer.
const LayerDeclaration& declarationOf (PageLayer layer);

} // namespace brasswick
