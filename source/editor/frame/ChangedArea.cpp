#include "editor/frame/ChangedArea.h"

#include "editor/DesignSpace.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"
#include "editor/frame/BurstBalloonCache.h"
#include "editor/frame/DevicePictures.h"
#include "editor/frame/LetteringCache.h"

#include <cmath>

namespace brasswick
{
namespace
{
bool wholePageChanged (const FrameContent& before, const FrameContent& after)
{
    // A page placed on other device pixels (a resize, a change of display scale) moves every layer.
    const auto& a = before.view;
    const auto& b = after.view;
    return a.showEnglish != b.showEnglish || a.pictures != b.pictures || a.fonts != b.fonts
           || a.designToDevice != b.designToDevice || ! juce::exactlyEqual (before.pageScale, after.pageScale);
}
} // namespace

FrameContent placedContent (PageView view, const DialReadings& dials, bool withStagePictureCover)
{
    FrameContent frame;
    frame.dials = dials;
    if (! view.designToDevice.isSingularity())
    {
        // The picture balloon knows where it lands once its lettering is copied; the burst is asked.
        frame.balloonDrawn = balloonDrawnExtent (view);
        const float x = std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
        const int stage = layout::stageFor (x);
        const bool burst = balloonPictureFor (view, stage) == nullptr;
        frame.balloonLetteringCopied = frame.balloonDrawn.has_value()
                                       || (burst && view.letteringCache != nullptr
                                           && view.letteringCache
                                                  ->deviceArea (view.letteringCache->remembered (
                                                                    view, balloonLettering, balloonLetteringMayDiffer),
                                                                view.designToDevice)
                                                  .has_value());
        frame.balloonShapesCopied = burst && view.burstBalloon != nullptr && view.burstBalloon->find (view) != nullptr;
        // Only the speed lines read the cover, only the rumble in front of the mascot the placement.
        if (withStagePictureCover && speedLineCount (x) > 0)
            frame.stagePictureCover = stagePictureCover (view);
        if (stage == 5)
            frame.rumblePlacement = rumblePicturePlacement (view);
    }
    view.devicePictures = nullptr;
    view.panelCache = nullptr;
    view.letteringCache = nullptr;
    view.dialCache = nullptr;
    view.stillFigure = nullptr;
    view.burstBalloon = nullptr;
    frame.view = view;
    return frame;
}

std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameContent& after)
{
    if (wholePageChanged (before, after))
        return { { PageLayer::wholePage, { 0.0f, 0.0f, layout::pageWidth, layout::pageHeight } } };
    std::vector<ChangedPart> parts;
    for (const auto& layer : pageLayers())
        for (const auto& r : layer.changed (before, after))
            parts.push_back ({ layer.layer, r });
    return parts;
}

juce::RectangleList<float> changedPageArea (const FrameContent& before, const FrameContent& after)
{
    juce::RectangleList<float> area;
    for (const auto& part : changedPageParts (before, after))
        area.add (part.area);
    return area;
}

juce::RectangleList<int> repaintAreaOf (const std::vector<ChangedPart>& parts, float width, float height)
{
    // Whole component pixels around each changed part: the extents hold the antialiased edges.
    const auto toComponent = pageTransform (width, height);
    const juce::Rectangle<int> window (0, 0, juce::roundToInt (width), juce::roundToInt (height));
    juce::RectangleList<int> area;
    for (const auto& part : parts)
    {
        // A new page: the margins too.
        if (part.layer == PageLayer::wholePage)
            area.add (window);
        else
            area.add (part.area.transformedBy (toComponent).getSmallestIntegerContainer().getIntersection (window));
    }
    return area;
}
} // namespace brasswick
