#include "editor/frame/BurstBalloonCache.h"

#include "editor/drawing/BurstShapes.h"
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

    const auto area =
        burstShapesExtent (x).transformedBy (view.designToDevice).getSmallestIntegerContainer().expanded (1);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (
            view.designToDevice.translated (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())));
        drawBurstShapes (g, x);
    }
    drive = x;
    designToDevice = view.designToDevice;
    copy = Copy { planCopy (image), area.getPosition() };
    return true;
}

void drawBurstBalloonCopy (juce::Graphics& g, const PageView& view, const BurstBalloonCache::Copy& copy)
{
    drawPlannedCopyOnDevice (g, view.designToDevice, copy.image, copy.position);
}
} // namespace brasswick
