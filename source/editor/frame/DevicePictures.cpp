#include "editor/frame/DevicePictures.h"

#include <cmath>

namespace brasswick
{
namespace
{
bool within (int a, int b, int tolerance) noexcept
{
    return std::abs (a - b) <= tolerance;
}
} // namespace

DevicePictures::Found DevicePictures::find (const PageView& view, const PartDeclaration& declared,
                                            const PartInput& input) const
{
    if (input.picture == nullptr || ! input.picture->isValid())
        return {};
    const auto reads = declared.reads (view, input);
    for (const auto& copy : copies)
        if (copy.reads == reads)
            return { copy.image.image, &copy.image, &copy.cover };
    const auto& picture = *input.picture;
    const auto size = deviceSizeOf (view, input.dest);
    if (within (picture.getWidth(), size.getWidth(), 1) && within (picture.getHeight(), size.getHeight(), 1))
        return { picture };
    return {};
}

void DevicePictures::prepare (const PageView& view, const PartDeclaration& declared, const PartInput& input,
                              const juce::Image& source)
{
    if (input.picture == nullptr || ! input.picture->isValid() || ! source.isValid())
        return;
    const auto size = deviceSizeOf (view, input.dest);
    const int width = size.getWidth(), height = size.getHeight();
    if (width < 1 || height < 1)
        return;
    // An enlarged copy too (the balloon's pulse at display scale 2 outgrows its picture): the
    // stretch it stands for is the same, done once instead of every frame.
    if (width > maxSide || height > maxSide)
        return;
    const auto found = find (view, declared, input);
    if (found.plan != nullptr)
        return;

    auto image = found.image;
    if (! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (source, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                     juce::RectanglePlacement::stretchToFit);
    }
    auto plan = planCopy (image);
    // Two blocks at most: each one the layers beneath leave out costs their fills a pass over its rows.
    auto cover = largestOpaqueRectangles (plan, 2, 8);
    copies.push_back ({ declared.reads (view, input), *input.picture, std::move (plan), std::move (cover) });
    if (copies.size() > maxCopies)
        copies.erase (copies.begin());
}

juce::Rectangle<int> deviceSizeOf (const PageView& view, juce::Rectangle<float> dest)
{
    const auto device = dest.transformedBy (view.designToDevice);
    return { juce::roundToInt (device.getWidth()), juce::roundToInt (device.getHeight()) };
}

namespace
{
struct Placed
{
    DevicePictures::Found found;
    juce::Point<int> topLeft;
};

std::optional<Placed> placeOnDevice (const DevicePictures& copies, const PageView& view,
                                     const PartDeclaration& declared, const PartInput& input)
{
    if (view.designToDevice.isSingularity())
        return std::nullopt;
    const auto device = input.dest.transformedBy (view.designToDevice);
    const auto found = copies.find (view, declared, input);
    if (! found.image.isValid())
        return std::nullopt;
    return Placed { found,
                    { juce::roundToInt (device.getCentreX() - 0.5f * (float) found.image.getWidth()),
                      juce::roundToInt (device.getCentreY() - 0.5f * (float) found.image.getHeight()) } };
}
} // namespace

std::optional<juce::Rectangle<int>> DevicePictures::placement (const PageView& view, const PartDeclaration& declared,
                                                               const PartInput& input) const
{
    if (const auto placed = placeOnDevice (*this, view, declared, input))
        return placed->found.image.getBounds() + placed->topLeft;
    return std::nullopt;
}

std::vector<juce::Rectangle<int>> DevicePictures::cover (const PageView& view, const PartDeclaration& declared,
                                                         const PartInput& input) const
{
    std::vector<juce::Rectangle<int>> covered;
    if (const auto placed = placeOnDevice (*this, view, declared, input); placed && placed->found.cover != nullptr)
        for (const auto& r : *placed->found.cover)
            covered.push_back (r + placed->topLeft);
    return covered;
}

bool DevicePictures::draw (juce::Graphics& g, const PageView& view, const PartDeclaration& declared,
                           const PartInput& input) const
{
    const auto placed = placeOnDevice (*this, view, declared, input);
    if (! placed)
        return false;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (view.designToDevice.inverted());
    // Whole pixels: the renderer copies instead of resampling.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    if (placed->found.plan != nullptr)
    {
        drawPlannedCopy (g, *placed->found.plan, placed->topLeft, input.opacity);
        return true;
    }
    g.setOpacity (juce::jlimit (0.0f, 1.0f, input.opacity));
    g.drawImageAt (placed->found.image, placed->topLeft.x, placed->topLeft.y);
    return true;
}
} // namespace brasswick
