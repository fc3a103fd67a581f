#pragma once

#include "editor/drawing/GainDial.h"
#include "editor/drawing/PageView.h"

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
};

// The kinds of layer a changed part belongs to.
enum class PageLayer
{
    wholePage,
    mascotPanel, // speed lines, mascot, rumble
    rumble,
    balloon,
    dials,
    meters
};

struct ChangedPart
{
    PageLayer layer;
    juce::Rectangle<float> area; // design units
};

// The parts of the page whose pixels can differ between two frames: for every layer whose drawing
// changed, its extent before and after, with the layer it belongs to. Empty when nothing visible
// moved; the whole page when the language, the pictures or the fonts changed.
std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameContent& after);

// The same parts as one area.
juce::RectangleList<float> changedPageArea (const FrameContent& before, const FrameContent& after);

// The component pixels a window of this size repaints for these parts: each part's whole pixels.
juce::RectangleList<int> repaintAreaOf (const std::vector<ChangedPart>& parts, float width, float height);

// Everything a layer may touch, outlines, halos and lettering included (design units). A frame
// painted through a clip skips the layers whose extent lies outside it.
juce::Rectangle<float> mascotPanelExtent();
juce::Rectangle<float> rumbleExtent();
juce::Rectangle<float> dialExtent (juce::Point<float> centre);
juce::Rectangle<float> meterExtent (juce::Rectangle<float> meter);
juce::Rectangle<float> balloonExtent (const PageView& view);

// Where the balloon picture (pulsed or held) and its lettering copied from the view's cache land this
// frame, a unit around; nothing for the vector form or lettering that is not in the cache.
std::optional<juce::Rectangle<float>> balloonDrawnExtent (const PageView& view);
juce::Rectangle<float> languageSwitchExtent();
} // namespace brasswick
