#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"
#include "editor/frame/ChangedArea.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
class DialCache;
class PanelCache;

// The page cache and the scale it was built at (pixels per design unit).
struct PageCacheImage
{
    juce::Image image;
    float pixelsPerUnit = 1.0f;

    // The paper and the page cache drawn once at one window's device size, letterbox included, so
    // a frame copies it instead of scaling the page; null until built (frames then scale the page).
    juce::Image framed;
};

// The whole frame in design space, layer by layer: page cache, the mascot panel's layers (clipped to
// the panel, rumble behind the mascot at stage 4 and in front at stage 5), dials, meters, balloon,
// language switch, the focus mark while the keyboard is in the page. Dials without a reading are left
// out. Layers outside the clip are skipped. parts draws the layers' parts.
void paintPage (juce::Graphics& g, const PageView& view, const PageCacheImage& pageCache, const DialReadings& dials,
                const PartPainter& parts);

// What the frame painted over its framed page: the still mascot panel (null: painted layer by layer)
// and the dials (null: drawn every frame).
struct OverFramedPage
{
    const PanelCache* panel = nullptr;
    const DialCache* dials = nullptr;
};

// paintPage scaled and letterboxed into a component of the given size, margins in paper.
void paintScaledPage (juce::Graphics& g, float width, float height, const PageView& view,
                      const PageCacheImage& pageCache, const DialReadings& dials,
                      const PartPainter& parts, const OverFramedPage& over = {});

// The paper and the page cache at the device size of a component of the given size on a display
// of the given pixel scale: what paintScaledPage draws first, as one image (PageCacheImage::framed).
juce::Image buildFramedPage (const PageCacheImage& pageCache, float width, float height, float displayScale);

// A frame rendered into a new software image of the given pixel size (tests, screenshots, benchmarks).
juce::Image renderPage (int width, int height, const PageView& view, const PageCacheImage& pageCache,
                        const DialReadings& dials = {});
} // namespace brasswick
