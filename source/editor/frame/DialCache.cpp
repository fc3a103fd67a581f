#include "editor/frame/DialCache.h"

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
    // The dial's piece as drawGainDial paints it, blended over the framed page as the frame blends it.
    const auto piece = dialPiece (view, centre, reading, active);
    if (! piece.image.isValid())
        return;
    const auto area = (piece.image.getBounds() + piece.position).getIntersection (framed.getBounds());
    if (area.isEmpty())
        return;

    auto image = framed.getClippedImage (area).createCopy();
    {
        juce::Graphics g (image);
        g.drawImageAt (piece.image, piece.position.x - area.getX(), piece.position.y - area.getY());
    }
    dials[slotOf (centre)] = Dial { centre, reading, active, d, { std::move (image), area.getPosition() } };
}

bool drawCachedDial (juce::Graphics& g, const DialCache& cache, const PageView& view, juce::Point<float> centre,
                     const std::optional<DialReading>& reading, bool active)
{
    if (! reading)
        return false;
    const auto* painted = cache.find (centre, *reading, active, view.designToDevice);
    if (painted == nullptr)
        return false;
    // Opaque: copied onto its device pixels.
    drawPiece (g, view.designToDevice, painted->image, painted->position);
    return true;
}
} // namespace brasswick
