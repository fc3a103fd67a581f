#include "editor/frame/FramePartCopies.h"

namespace brasswick
{
bool FramePartCopies::drawCopy (juce::Graphics& g, const PageView& view, CopiedPart part) const
{
    switch (part)
    {
        case CopiedPart::figureBehindRibbon:
        case CopiedPart::figureFrontOfRibbon:
            if (const auto* copies = stillFigure.find (view))
            {
                drawStillFigureCopy (
                    g, view, part == CopiedPart::figureBehindRibbon ? copies->behindRibbon : copies->frontOfRibbon);
                return true;
            }
            return false;
        case CopiedPart::burstShapes:
            if (const auto* copy = burstBalloon.find (view))
            {
                drawBurstBalloonCopy (g, view, *copy);
                return true;
            }
            return false;
    }
    return false;
}

void FramePartCopies::excludeCover (juce::Graphics& g, const PageView& view, CopiedPart part) const
{
    // Only the figure's parts behind the ribbon are measured for what they cover.
    if (part == CopiedPart::figureBehindRibbon)
        if (const auto* copies = stillFigure.find (view))
            excludeDevicePixels (g, view.designToDevice, copies->covered);
}
} // namespace brasswick
