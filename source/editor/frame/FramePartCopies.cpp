#include "editor/frame/FramePartCopies.h"

namespace brasswick
{
void FramePartCopies::drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const PartInput& input) const
{
    const auto& declared = declarationOf (*table, part);
    switch (declared.cachedBy)
    {
        case PartStore::stillFigure:
            if (const auto* copy = stillFigure.find (part, declared.reads (view, input)))
            {
                drawStillFigureCopy (g, view, *copy);
                return;
            }
            break;
        case PartStore::burstBalloon:
            if (const auto* copy = burstBalloon.find (declared.reads (view, input)))
            {
                drawBurstBalloonCopy (g, view, *copy);
                return;
            }
            break;
        case PartStore::devicePictures:
            if (devicePictures.draw (g, view, declared, input))
                return;
            break;
        case PartStore::lettering:
            if (input.lettering != nullptr
                && drawLetteringCopy (g, lettering, declared.reads (view, input), view.designToDevice,
                                      *input.lettering))
                return;
            break;
    }
    drawPlainly (g, view, declared, input);
}

std::optional<juce::Rectangle<int>> FramePartCopies::placement (const PageView& view, CopiedPart part,
                                                                const PartInput& input) const
{
    const auto& declared = declarationOf (*table, part);
    if (declared.cachedBy == PartStore::devicePictures)
        return devicePictures.placement (view, declared, input);
    return std::nullopt;
}

std::vector<juce::Rectangle<int>> FramePartCopies::cover (const PageView& view, CopiedPart part,
                                                          const PartInput& input) const
{
    const auto& declared = declarationOf (*table, part);
    if (declared.cachedBy == PartStore::devicePictures)
        return devicePictures.cover (view, declared, input);
    return {};
}

void FramePartCopies::excludeCover (juce::Graphics& g, const PageView& view, CopiedPart part) const
{
    // Only the figure's parts behind the ribbon are measured for what they cover.
    if (part != CopiedPart::figureBehindRibbon)
        return;
    const auto& declared = declarationOf (*table, part);
    if (stillFigure.find (part, declared.reads (view, {})) != nullptr)
        excludeDevicePixels (g, view.designToDevice, stillFigure.covered());
}

Lettering FramePartCopies::remembered (const PageView& view, Lettering (*make) (const PageView&, const PartPainter&),
                                       bool (*mayDiffer) (const PageView&, const PageView&)) const
{
    return lettering.remembered (view, make, mayDiffer, *this);
}
} // namespace brasswick
