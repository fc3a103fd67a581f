#pragma once

#include "editor/drawing/PageView.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
// The page cache and the scale it was built at (pixels per design unit).
struct PageCacheImage
{
    juce::Image image;
    float pixelsPerUnit = 1.0f;
};

// The whole frame in design space, layer by layer: page cache, the mascot panel's layers (clipped to
// the panel, rumble behind the mascot at stage 4 and in front at stage 5), dials, meters, balloon,
// language switch. The gain parameters may be null (their dials are then left out).
void paintPage (juce::Graphics& g, const PageView& view, const PageCacheImage& pageCache,
                const juce::AudioParameterFloat* inputParam, const juce::AudioParameterFloat* outputParam);

// paintPage scaled and letterboxed into a component of the given size, margins in paper.
void paintScaledPage (juce::Graphics& g, float width, float height, const PageView& view,
                      const PageCacheImage& pageCache, const juce::AudioParameterFloat* inputParam,
                      const juce::AudioParameterFloat* outputParam);

// A frame rendered into a new software image of the given pixel size (tests, screenshots, benchmarks).
juce::Image renderPage (int width, int height, const PageView& view, const PageCacheImage& pageCache,
                        const juce::AudioParameterFloat* inputParam = nullptr,
                        const juce::AudioParameterFloat* outputParam = nullptr);
} // namespace brasswick
