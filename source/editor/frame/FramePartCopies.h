#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/frame/BurstBalloonCache.h"
#include "editor/frame/StillFigureCache.h"

namespace brasswick
{
// The frame's copies of the layers' parts: the standing figure's still parts and the vector
// balloon's shapes, each used when its cache holds one for the view being painted.
class FramePartCopies final : public PartCopies
{
public:
    FramePartCopies (const StillFigureCache& figure, const BurstBalloonCache& balloon)
        : stillFigure (figure), burstBalloon (balloon)
    {
    }

    bool drawCopy (juce::Graphics& g, const PageView& view, CopiedPart part) const override;
    void excludeCover (juce::Graphics& g, const PageView& view, CopiedPart part) const override;

private:
    const StillFigureCache& stillFigure;
    const BurstBalloonCache& burstBalloon;
};
} // namespace brasswick
