#include "editor/frame/BurstBalloonCache.h"

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/SpeechBalloon.h"

#include <cmath>

namespace brasswick
{
const BurstBalloonCache::Copy* BurstBalloonCache::find (const PageView& view) const
{
    if (! copy || ! juce::exactlyEqual (view.smoothedDrive, drive) || view.designToDevice != designToDevice)
        return nullptr;
    return &*copy;
}

bool BurstBalloonCache::prepare (const PageView& view)
{
    const float x = view.smoothedDrive;
    if (! std::isfinite (x) || x < 0.0f || x > 1.0f || balloonPictureFor (view, layout::stageFor (x)) != nullptr
        || view.designToDevice.isSingularity() || find (view) != nullptr)
        return false;

    // The shapes' piece as drawPart paints it.
    auto piece = partPiece (view, CopiedPart::burstShapes);
    if (! piece.image.isValid())
        return false;
    drive = x;
    designToDevice = view.designToDevice;
    copy = Copy { planCopy (piece.image), piece.position };
    return true;
}

void drawBurstBalloonCopy (juce::Graphics& g, const PageView& view, const BurstBalloonCache::Copy& copy)
{
    drawPlannedCopyOnDevice (g, view.designToDevice, copy.image, copy.position);
}
} // namespace brasswick
