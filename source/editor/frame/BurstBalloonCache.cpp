#include "editor/frame/BurstBalloonCache.h"

#include "editor/drawing/PageLayout.h"
#include "editor/drawing/SpeechBalloon.h"

#include <cmath>

namespace brasswick
{
const BurstBalloonCache::Copy* BurstBalloonCache::find (const Reads& reads) const
{
    return copy && reads == key ? &*copy : nullptr;
}

const BurstBalloonCache::Copy* BurstBalloonCache::find (const PageView& view) const
{
    return find (declarationOf (copiedParts(), CopiedPart::burstShapes).reads (view, {}));
}

bool BurstBalloonCache::prepare (const PageView& view, const PartDeclaration& shapes)
{
    const float x = view.smoothedDrive;
    if (! std::isfinite (x) || x < 0.0f || x > 1.0f || balloonPictureFor (view, layout::stageFor (x)) != nullptr
        || view.designToDevice.isSingularity())
        return false;
    auto reads = shapes.reads (view, {});
    if (find (reads) != nullptr)
        return false;

    // The shapes' piece as their line paints it.
    auto piece = shapes.piece != nullptr ? shapes.piece (view, {}) : Piece();
    if (! piece.image.isValid())
        return false;
    key = std::move (reads);
    copy = Copy { planCopy (piece.image), piece.position };
    return true;
}

void drawBurstBalloonCopy (juce::Graphics& g, const PageView& view, const BurstBalloonCache::Copy& copy)
{
    drawPlannedCopyOnDevice (g, view.designToDevice, copy.image, copy.position);
}
} // namespace brasswick
