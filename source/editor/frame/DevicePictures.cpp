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

DevicePictures::Found DevicePictures::find (const juce::Image& picture, int width, int height) const
{
    if (! picture.isValid())
        return {};
    const bool itself = within (picture.getWidth(), width, 1) && within (picture.getHeight(), height, 1);
    for (const auto& copy : copies)
        if (copy.picture.getPixelData() == picture.getPixelData()
            && (itself ? copy.image.image.getPixelData() == picture.getPixelData()
                       : copy.image.getWidth() == width && copy.image.getHeight() == height))
            return { copy.image.image, &copy.image, &copy.cover };
    if (itself)
        return { picture };
    return {};
}

void DevicePictures::prepare (const juce::Image& picture, const juce::Image& source, int width, int height)
{
    if (! picture.isValid() || ! source.isValid() || width < 1 || height < 1
        || find (picture, width, height).plan != nullptr)
        return;
    // An enlarged copy too (the balloon's pulse at display scale 2 outgrows its picture): the
    // stretch it stands for is the same, done once instead of every frame.
    if (width > maxSide || height > maxSide)
        return;

    auto image = find (picture, width, height).image;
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
    copies.push_back ({ picture, std::move (plan), std::move (cover) });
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

std::optional<Placed> placeOnDevice (const PageView& view, const juce::Image& picture, juce::Rectangle<float> dest)
{
    if (view.devicePictures == nullptr || ! picture.isValid() || view.designToDevice.isSingularity())
        return std::nullopt;
    const auto device = dest.transformedBy (view.designToDevice);
    const auto found = view.devicePictures->find (picture, juce::roundToInt (device.getWidth()),
                                                  juce::roundToInt (device.getHeight()));
    if (! found.image.isValid())
        return std::nullopt;
    return Placed { found,
                    { juce::roundToInt (device.getCentreX() - 0.5f * (float) found.image.getWidth()),
                      juce::roundToInt (device.getCentreY() - 0.5f * (float) found.image.getHeight()) } };
}
} // namespace

std::optional<juce::Rectangle<int>> devicePlacement (const PageView& view, const juce::Image& picture,
                                                     juce::Rectangle<float> dest)
{
    if (const auto placed = placeOnDevice (view, picture, dest))
        return placed->found.image.getBounds() + placed->topLeft;
    return std::nullopt;
}

std::vector<juce::Rectangle<int>> deviceCover (const PageView& view, const juce::Image& picture,
                                               juce::Rectangle<float> dest)
{
    std::vector<juce::Rectangle<int>> cover;
    if (const auto placed = placeOnDevice (view, picture, dest); placed && placed->found.cover != nullptr)
        for (const auto& r : *placed->found.cover)
            cover.push_back (r + placed->topLeft);
    return cover;
}

void drawPicture (juce::Graphics& g, const PageView& view, const juce::Image& picture, juce::Rectangle<float> dest,
                  float opacity)
{
    const auto placed = placeOnDevice (view, picture, dest);
    if (! placed)
    {
        drawPicture (g, picture, dest, opacity);
        return;
    }
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (view.designToDevice.inverted());
    // Whole pixels: the renderer copies instead of resampling.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    if (placed->found.plan != nullptr)
    {
        drawPlannedCopy (g, *placed->found.plan, placed->topLeft, opacity);
        return;
    }
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageAt (placed->found.image, placed->topLeft.x, placed->topLeft.y);
}
} // namespace brasswick
