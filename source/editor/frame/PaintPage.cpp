#include "editor/frame/PaintPage.h"

#include "editor/DesignSpace.h"
#include "editor/frame/CopyPlan.h"
#include "editor/frame/DialCache.h"
#include "editor/drawing/FocusMark.h"
#include "editor/drawing/GainDial.h"
#include "editor/drawing/LanguageSwitch.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/MascotPanel.h"
#include "editor/frame/PaddedRgbImage.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"
#include "editor/frame/PanelCache.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"

#include <cmath>

namespace brasswick
{
namespace
{
void drawPageCache (juce::Graphics& g, const PageCacheImage& cache)
{
    if (! cache.image.isValid())
    {
        g.fillAll (palette::paper);
        return;
    }
    if (juce::exactlyEqual (cache.pixelsPerUnit, 1.0f))
        g.drawImageAt (cache.image, 0, 0);
    else
        g.drawImageTransformed (cache.image, juce::AffineTransform::scale (1.0f / cache.pixelsPerUnit));
}

// The still panel of this frame from the cache (a copy of the framed page with the panel painted in),
// or null.
const juce::Image* cachedPanelOf (const PageView& view, const PanelCache* cache)
{
    if (cache == nullptr || cachedPanelLayersOf (view) == CachedPanelLayers::none)
        return nullptr;
    return cache->find (cachedPanelReads (view));
}

// The cached panel copied onto whole device pixels (unless the frame's background was that image
// already), then what moves over it: the rumble in front of the mascot at stage 5, or everything above
// the speed lines under the vector figure; false when the cache has no panel for this frame.
bool drawCachedPanel (juce::Graphics& g, const PageView& view, const PartPainter& parts, const PanelCache* cache,
                      bool panelUnderneath)
{
    const auto* panel = cachedPanelOf (view, cache);
    if (panel == nullptr)
        return false;
    if (! panelUnderneath)
    {
        // The panel's whole device pixels: its clipped edge is in the cached pixels already.
        juce::Graphics::ScopedSaveState state (g);
        const auto device = layout::mascotPanel.toNearestInt().toFloat().transformedBy (view.designToDevice);
        g.addTransform (view.designToDevice.inverted());
        g.reduceClipRegion (device.getSmallestIntegerContainer());
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageAt (*panel, 0, 0);
    }
    if (cachedPanelLayersOf (view) == CachedPanelLayers::speedLines)
        drawMascotPanelLayers (g, view, parts, false);
    else if (layout::stageFor (view.smoothedDrive) == 5)
        drawRumble (g, view, parts);
    return true;
}

// Whether the layer's declared extent reaches into the clip.
bool inClip (juce::Graphics& g, PageLayer layer, const FrameContent& frame)
{
    return g.clipRegionIntersects (declarationOf (layer).extent (frame).getSmallestIntegerContainer());
}

// Everything above the page cache, in design space.
// What the frame's background already holds: the framed page, or the cached panel (the framed page
// with the panel painted in). Cached layers painted over the framed page need one of them underneath.
struct Underneath
{
    bool framedPage = false;
    bool panel = false;
    OverFramedPage over; // what was painted over it
};

// One frame's content and what draws its layers' parts.
struct Painting
{
    const FrameContent& frame;
    const PartPainter& parts;
};

void paintDial (juce::Graphics& g, const FrameContent& frame, PageLayer layer, juce::Point<float> centre,
                const std::optional<DialReading>& reading, bool active, Underneath underneath)
{
    const auto& view = frame.view;
    if (! inClip (g, layer, frame))
        return;
    if (! underneath.framedPage || underneath.over.dials == nullptr
        || ! drawCachedDial (g, *underneath.over.dials, view, centre, reading, active))
        drawGainDial (g, view, centre, reading, active);
}

// The layers beneath the balloon.
void paintLayersBelowBalloon (juce::Graphics& g, const Painting& painting, Underneath underneath = {})
{
    const auto& frame = painting.frame;
    const auto& parts = painting.parts;
    const auto& view = frame.view;
    if (inClip (g, PageLayer::mascotPanel, frame)
        && ! drawCachedPanel (g, view, parts, underneath.over.panel, underneath.panel))
        drawMascotPanelLayers (g, view, parts);

    paintDial (g, frame, PageLayer::inputDial, layout::inputDialCentre, frame.dials.input, view.activeControl == 3,
               underneath);
    paintDial (g, frame, PageLayer::outputDial, layout::outputDialCentre, frame.dials.output, view.activeControl == 4,
               underneath);

    if (inClip (g, PageLayer::inputMeter, frame))
        drawLevelMeter (g, view, layout::inputMeterBounds, view.meterLevels[0], view.meterLevels[1], view.meterPeaks[0],
                        view.meterPeaks[1], view.clipFlags[0], parts);
    if (inClip (g, PageLayer::outputMeter, frame))
        drawLevelMeter (g, view, layout::outputMeterBounds, view.meterLevels[2], view.meterLevels[3],
                        view.meterPeaks[2], view.meterPeaks[3], view.clipFlags[1], parts);
}

void paintBalloonAndAbove (juce::Graphics& g, const Painting& painting)
{
    const auto& frame = painting.frame;
    if (inClip (g, PageLayer::balloon, frame))
        drawSpeechBalloon (g, frame.view, painting.parts);
    if (inClip (g, PageLayer::languageSwitch, frame))
        drawLanguageSwitch (g, frame.view);
    if (inClip (g, PageLayer::focusMark, frame))
        drawFocusMark (g, frame.view);
}

// The framed page is copied in this many bands at most.
constexpr int framedPageBands = 16;

bool fitsWindow (const juce::Image& framed, float width, float height, float displayScale)
{
    return framed.isValid() && framed.getWidth() == juce::roundToInt (width * displayScale)
           && framed.getHeight() == juce::roundToInt (height * displayScale);
}

// The framed page copied onto whole device pixels, when it was built for this size and scale. It is
// copied in bands, only where the clip reaches: JUCE builds an edge table as tall as the image it
// draws and walks it row by row against the clip, so one copy of the whole page costs every row of
// the window however little is repainted (at display scale 2 that table is a third of a megabyte,
// allocated afresh on every frame).
bool drawFramedPage (juce::Graphics& g, const juce::Image& framed, float width, float height, float displayScale)
{
    if (! fitsWindow (framed, width, height, displayScale))
        return false;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / displayScale));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto reach = g.getClipBounds().expanded (1).getIntersection (framed.getBounds());
    const int bandHeight = juce::jmax (1, (framed.getHeight() + framedPageBands - 1) / framedPageBands);
    for (int top = reach.getY() - reach.getY() % bandHeight; top < reach.getBottom(); top += bandHeight)
    {
        const auto band = reach.getIntersection ({ reach.getX(), top, reach.getWidth(), bandHeight });
        if (! band.isEmpty() && g.clipRegionIntersects (band))
            g.drawImageAt (framed.getClippedImage (band), band.getX(), band.getY());
    }
    return true;
}

void drawScaledBackground (juce::Graphics& g, float width, float height, const PageCacheImage& pageCache)
{
    g.fillAll (palette::paper);
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (pageTransform (width, height));
    drawPageCache (g, pageCache);
}

} // namespace

void paintPage (juce::Graphics& g, const PageView& view, const PageCacheImage& pageCache, const DialReadings& dials,
                const PartPainter& parts)
{
    const FrameContent frame { view, dials, std::nullopt, 1.0f, {}, std::nullopt };
    drawPageCache (g, pageCache);
    paintLayersBelowBalloon (g, { frame, parts });
    paintBalloonAndAbove (g, { frame, parts });
}

void paintScaledPage (juce::Graphics& g, float width, float height, const PageView& view,
                      const PageCacheImage& pageCache, const DialReadings& dials, const PartPainter& parts,
                      const OverFramedPage& over)
{
    // The context's own scale before the page's is the display's: pictures land on its pixels.
    const float displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    FrameContent frame { view, dials, std::nullopt, 1.0f, {}, std::nullopt };
    auto& frameView = frame.view;
    frameView.designToDevice = pageTransform (width, height).scaled (displayScale);

    {
        // Where the balloon picture's copy will paint over everything, nothing beneath is painted.
        juce::Graphics::ScopedSaveState belowBalloon (g);
        excludeDevicePixels (g, juce::AffineTransform::scale (displayScale), balloonPictureCover (frameView, parts));

        // The cached panel is the framed page with the panel painted in: one copy instead of two.
        // Both belong to the framed page of this size; without it the page is scaled and nothing
        // cached is used.
        Underneath underneath;
        underneath.framedPage = fitsWindow (pageCache.framed, width, height, displayScale);
        underneath.over = over;
        const auto* panel = underneath.framedPage ? cachedPanelOf (frameView, over.panel) : nullptr;
        underneath.panel = panel != nullptr && drawFramedPage (g, *panel, width, height, displayScale);
        if (! underneath.panel && ! drawFramedPage (g, pageCache.framed, width, height, displayScale))
            drawScaledBackground (g, width, height, pageCache);

        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (pageTransform (width, height));
        paintLayersBelowBalloon (g, { frame, parts }, underneath);
    }
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (pageTransform (width, height));
    paintBalloonAndAbove (g, { frame, parts });
}

juce::Image buildFramedPage (const PageCacheImage& pageCache, float width, float height, float displayScale)
{
    const int w = juce::roundToInt (width * displayScale), h = juce::roundToInt (height * displayScale);
    if (w < 1 || h < 1 || ! std::isfinite (displayScale))
        return {};
    juce::Image framed (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    {
        juce::Graphics g (framed);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        drawScaledBackground (g, width, height, pageCache);
    }
    // Copied into the window on every repaint, so kept in the window image's own layout on Windows.
    // Drawn packed first: JUCE's resampling of 4-byte RGB can land a level or two apart from packed
    // RGB at an image's edge, and the page must stay as it was.
    return paddedRgbCopyOf (framed);
}

juce::Image renderPage (int width, int height, const PageView& view, const PageCacheImage& pageCache,
                        const DialReadings& dials)
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    paintScaledPage (g, (float) width, (float) height, view, pageCache, dials, plainParts());
    return image;
}
} // namespace brasswick
