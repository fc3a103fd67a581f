#include "editor/frame/RetainedFrame.h"

#include "editor/DesignSpace.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/PageBackground.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"
#include "editor/frame/PictureCache.h"

#include <cmath>

namespace brasswick
{
RetainedFrame::RetainedFrame (std::shared_ptr<const PictureSet> pictureSet)
    : pictures (std::move (pictureSet)), framePictures (pictures)
{
}

void RetainedFrame::buildPageCache (bool english)
{
    const auto& logo = pictures != nullptr ? pictures->logoPicture : juce::Image();
    const float scale = pageCacheScaleFor (placement.displayScale);
    // Every editor of the process shares the page of a language, so reopening costs nothing here.
    pageCache = { sharedPageCache (english, logo, scale), scale, {} };
    pageEnglish = english;
    ++pageCacheBuilds;
    // Both were painted over the framed page that is gone.
    panelCache.clear();
    dialCache.clear();
}

void RetainedFrame::forgetPlacedCaches()
{
    panelCache.clear();
    letteringCache.clear();
    letteringPrepared.reset();
    dialCache.clear();
    stillFigure.clear();
    burstBalloon.clear();
}

void RetainedFrame::declareParts (PartTable table)
{
    parts = std::move (table);
    partCopies.useParts (parts);
    forgetPlacedCaches();
    devicePictures.clear();
    lastFrame.reset();
}

void RetainedFrame::declareLayers (std::vector<LayerDeclaration> table)
{
    layers = std::move (table);
    lastFrame.reset();
}

void RetainedFrame::windowResized (bool english)
{
    if (! pageCache.image.isValid())
        buildPageCache (english);
    forgetPlacedCaches();
}

PageView RetainedFrame::viewOf (const PageView& state) const noexcept
{
    auto view = state;
    view.pictures = framePictures.get();
    view.fonts = &fonts;
    return view;
}

void RetainedFrame::prepareForScale (bool english)
{
    // The pixels per design unit of the last frame decide which resampled pictures and which page
    // cache this tick prepares; both are swapped here, never inside paint().
    const float wantedPictures = framePictureScale;
    if (! juce::exactlyEqual (wantedPictures, placement.picturesScale) && pictures != nullptr)
    {
        framePictures = picturesForScale (pictures, wantedPictures);
        placement.picturesScale = wantedPictures;
        devicePictures.clear();
        panelCache.clear();
    }
    if (! pageCache.image.isValid() || english != pageEnglish
        || ! juce::exactlyEqual (pageCacheScaleFor (placement.displayScale), pageCache.pixelsPerUnit))
        buildPageCache (english);
}

void RetainedFrame::prepareCaches (const PageView& state, const DialReadings& dials, float w, float h)
{
    const float displayScale = placement.displayScale;
    const auto& framed = pageCache.framed;
    if (pageCache.image.isValid()
        && (! framed.isValid() || ! juce::exactlyEqual (placement.framedScale, displayScale)
            || framed.getWidth() != juce::roundToInt (w * displayScale)
            || framed.getHeight() != juce::roundToInt (h * displayScale)))
    {
        pageCache.framed = buildFramedPage (pageCache, w, h, displayScale);
        placement.framedScale = displayScale;
        panelCache.clear();
        dialCache.clear();
    }

    // What the next paint() draws, placed on the window's device pixels.
    auto view = viewOf (state);
    view.designToDevice = pageTransform (w, h).scaled (displayScale);
    const float x = state.smoothedDrive;
    const bool driveHeld = lastFrame && juce::exactlyEqual (x, lastFrame->view.smoothedDrive);

    // The balloon grows while held and pulses at stage 5: each of its few sizes is resampled once.
    // First: the cached panel below draws the stage picture from its device copy, as the frame does.
    if (pictures != nullptr && framePictures != nullptr)
    {
        const auto picture = [&] (CopiedPart part, const juce::Image& framePicture, juce::Rectangle<float> dest,
                                  const juce::Image& source)
        { devicePictures.prepare (view, declarationOf (parts, part), { &framePicture, dest }, source); };
        const auto which = (size_t) (layout::stageFor (x) >= 4 ? 1 : 0);
        picture (CopiedPart::balloonPicture, framePictures->balloonPictures[which], pictureBalloonBounds (view),
                 pictures->balloonPictures[which]);
        // The stage picture (drawn whole while the drive moves) and the rumble in front at stage 5:
        // their tiles sorted once, so clear ones are skipped and opaque ones copied plainly.
        const auto stage = (size_t) layout::stageFor (x);
        picture (CopiedPart::stagePicture, framePictures->stagePictures[stage], pictureBounds ((int) stage),
                 pictures->stagePictures[stage]);
        if (stage >= 4)
            picture (CopiedPart::rumblePicture, framePictures->rumblePicture, layout::rumbleBounds,
                     pictures->rumblePicture);
    }

    // A drive that held still for a tick gets its panel painted once (each speed-line layout); under
    // the moving vector figure, its speed lines.
    if (pageCache.framed.isValid() && cachedPanelLayersOf (view) != CachedPanelLayers::none && driveHeld
        && panelCache.find (cachedPanelReads (view)) == nullptr)
    {
        auto panel = pageCache.framed.createCopy();
        {
            juce::Graphics g (panel);
            g.addTransform (juce::AffineTransform::scale (displayScale));
            g.addTransform (pageTransform (w, h));
            drawStillPanelLayers (g, view, partCopies);
        }
        panelCache.store (cachedPanelReads (view), std::move (panel));
    }

    // The standing vector figure's still parts, once per stage; the vector balloon's shapes, once per
    // held drive.
    stillFigure.prepare (view, parts);
    if (driveHeld)
        burstBalloon.prepare (view, declarationOf (parts, CopiedPart::burstShapes));

    // Each dial over its part of the framed page, when its reading or the held dial changed.
    if (pageCache.framed.isValid())
    {
        if (dials.input)
            dialCache.prepare (view, layout::inputDialCentre, *dials.input, state.activeControl == 3, pageCache.framed);
        if (dials.output)
            dialCache.prepare (view, layout::outputDialCentre, *dials.output, state.activeControl == 4,
                               pageCache.framed);
    }

    // The lettering of a drive that held still for a tick: the beat and pulse repeat a few sizes.
    if (driveHeld && (! letteringPrepared || balloonLetteringMayDiffer (*letteringPrepared, view)))
    {
        letteringCache.prepare (
            letteringCache.remembered (view, balloonLettering, balloonLetteringMayDiffer, partCopies),
            view.designToDevice);
        letteringPrepared = view;
    }

    // The clip warnings' lettering while they are lit (the tick that lights one repaints its meter).
    for (const auto& [meter, lit] : { std::pair { layout::inputMeterBounds, state.clipFlags[0] },
                                      std::pair { layout::outputMeterBounds, state.clipFlags[1] } })
        if (lit)
            letteringCache.prepare (clipWarningLettering (view, meter), view.designToDevice);
}

FrameContent RetainedFrame::contentOf (const PageView& state, const DialReadings& dials, float w, float h) const
{
    // Placed as the frame paints it: what is copied onto whole device pixels moves when they change.
    auto view = viewOf (state);
    view.designToDevice = pageTransform (w, h).scaled (placement.displayScale);
    // The cover is read only when the speed lines flip while the drive holds.
    const bool linesFlip = lastFrame && juce::exactlyEqual (lastFrame->view.smoothedDrive, state.smoothedDrive)
                           && speedLineSeed (state.smoothedDrive, lastFrame->view.frameCounter)
                                  != speedLineSeed (state.smoothedDrive, state.frameCounter);
    auto frame = placedContent (view, dials, partCopies, linesFlip, &letteringCache);
    frame.pageScale = pageCache.pixelsPerUnit;
    return frame;
}

const juce::RectangleList<int>& RetainedFrame::tick (const PageView& state, const DialReadings& dials, float w, float h)
{
    requested.clear();
    changedParts.clear();
    if (w < 1.0f || h < 1.0f)
        return requested;

    prepareForScale (state.showEnglish);
    prepareCaches (state, dials, w, h);

    auto frame = contentOf (state, dials, w, h);
    readFrame (frame, layers, nextReads);
    changedParts = lastFrame ? changedPageParts (*lastFrame, lastReads, frame, nextReads, layers)
                             : std::vector<ChangedPart> { { PageLayer::wholePage, {} } };
    std::swap (lastReads, nextReads);
    requested = repaintAreaOf (changedParts, w, h);
    lastFrame = std::move (frame);
    return requested;
}

void RetainedFrame::paint (juce::Graphics& g, const PageView& state, const DialReadings& dials, float w, float h)
{
    // The display's scale decides the resampled pictures and the page cache of the next tick.
    placement.displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float pixelsPerUnit = placement.displayScale * fitPage (w, h).scale;
    framePictureScale = std::round (pixelsPerUnit * 1000.0f) / 1000.0f;
    paintScaledPage (g, w, h, viewOf (state), pageCache, dials, partCopies, { &panelCache, &dialCache });
}
} // namespace brasswick
