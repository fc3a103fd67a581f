#include "editor/frame/DialCache.h"

#include "editor/frame/ChangedArea.h"
#include "editor/drawing/PageLayout.h"

namespace brasswick
{
namespace
{
size_t slotOf (juce::Point<float> centre)
{
    return centre == layout::outputDialCentre ? 1 : 0;
}

bool sameReading (const DialReading& a, const DialReading& b)
{
    return juce::exactlyEqual (a.normalised, b.normalised) && juce::exactlyEqual (a.decibels, b.decibels);
}
} // namespace

const DialCache::Painted* DialCache::find (juce::Point<float> centre, const DialReading& reading, bool active,
                                           const juce::AffineTransform& designToDevice) const
{
    const auto& dial = dials[slotOf (centre)];
    if (! dial || dial->centre != centre || dial->active != active || dial->designToDevice != designToDevice
        || ! sameReading (dial->reading, reading))
        return nullptr;
    return &dial->painted;
}

void DialCache::prepare (const PageView& view, juce::Point<float> centre, const DialReading& reading, bool active,
                         const juce::Image& framed)
{
    const auto& d = view.designToDevice;
    if (! framed.isValid() || d.isSingularity() || find (centre, reading, active, d) != nullptr)
        return;
    const auto area =
        dialExtent (centre).transformedBy (d).getSmallestIntegerContainer().getIntersection (framed.getBounds());
    if (area.isEmpty())
        return;

    auto image = framed.getClippedImage (area).createCopy();
    {
        juce::Graphics g (image);
        g.addTransform (d.translated (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())));
        drawGainDial (g, view, centre, reading, active);
    }
    dials[slotOf (centre)] = Dial { centre, reading, active, d, { std::move (image), area.getPosition() } };
}

bool drawCachedDial (juce::Graphics& g, const PageView& view, juce::Point<float> centre,
                     const std::optional<DialReading>& reading, bool active)
{
    if (view.dialCache == nullptr || ! reading)
        return false;
    const auto* painted = view.dialCache->find (centre, *reading, active, view.designToDevice);
    if (painted == nullptr)
        return false;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (view.designToDevice.inverted());
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageAt (painted->image, painted->position.x, painted->position.y);
    return true;
}
} // namespace brasswick
