#include "editor/frame/ChangedArea.h"

#include "editor/DesignSpace.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"
#include "editor/frame/LetteringCache.h"

#include <cmath>

namespace brasswick
{
namespace
{
std::vector<ChangedPart> wholePage()
{
    return { { PageLayer::wholePage, { 0.0f, 0.0f, layout::pageWidth, layout::pageHeight } } };
}
} // namespace

FrameContent placedContent (PageView view, const DialReadings& dials, const PartPainter& parts,
                            bool withStagePictureCover, const LetteringCache* lettering)
{
    FrameContent frame;
    frame.dials = dials;
    if (! view.designToDevice.isSingularity())
    {
        // The picture balloon knows where it lands once its lettering is copied; the burst is asked.
        const auto letteringCopy =
            lettering != nullptr ? lettering->deviceArea (
                lettering->remembered (view, balloonLettering, balloonLetteringMayDiffer, parts), view.designToDevice)
                                 : std::nullopt;
        frame.balloonDrawn = balloonDrawnExtent (view, letteringCopy);
        const float x = std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
        const int stage = layout::stageFor (x);
        // Only the speed lines read the cover, only the rumble in front of the mascot the placement.
        if (withStagePictureCover && speedLineCount (x) > 0)
            frame.stagePictureCover = stagePictureCover (view, parts);
        if (stage == 5)
            frame.rumblePlacement = rumblePicturePlacement (view, parts);
    }
    frame.view = view;
    return frame;
}

std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameContent& after,
                                          const std::vector<LayerDeclaration>& layers)
{
    FrameReads a, b;
    readFrame (before, layers, a);
    readFrame (after, layers, b);
    return changedPageParts (before, a, after, b, layers);
}

void readFrame (const FrameContent& frame, const std::vector<LayerDeclaration>& layers, FrameReads& into)
{
    into.page = pageReads (frame);
    into.layers.resize (layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        into.layers[i] = layers[i].reads (frame);
}

std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameReads& readBefore,
                                          const FrameContent& after, const FrameReads& readAfter,
                                          const std::vector<LayerDeclaration>& layers)
{
    // A page placed on other device pixels (a resize, a change of display scale) moves every layer.
    if (readBefore.page != readAfter.page || readBefore.layers.size() != layers.size()
        || readAfter.layers.size() != layers.size())
        return wholePage();
    std::vector<ChangedPart> parts;
    for (size_t i = 0; i < layers.size(); ++i)
        if (readBefore.layers[i] != readAfter.layers[i])
            for (const auto& r : areaOfChange (layers[i], before, after))
                parts.push_back ({ layers[i].layer, r });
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
