#include "editor/frame/PaddedRgbImage.h"

#include <cstring>

namespace brasswick
{
namespace
{
constexpr int paddedRgbTypeId = 0x42525734; // any id other than JUCE's own (1 native, 2 software)

class PaddedRgbPixelData final : public juce::ImagePixelData
{
public:
    PaddedRgbPixelData (int w, int h, bool clearImage)
        : juce::ImagePixelData (juce::Image::RGB, w, h), lineStride (4 * juce::jmax (1, w))
    {
        pixels.allocate (static_cast<size_t> (lineStride) * static_cast<size_t> (juce::jmax (1, h)), clearImage);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = static_cast<size_t> (x) * 4 + static_cast<size_t> (y) * static_cast<size_t> (lineStride);
        bitmap.data = pixels + offset;
        bitmap.size = static_cast<size_t> (height) * static_cast<size_t> (lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 4;

        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new PaddedRgbPixelData (width, height, false);
        std::memcpy (copy->pixels, pixels, static_cast<size_t> (lineStride) * static_cast<size_t> (juce::jmax (1, height)));
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override;

private:
    juce::HeapBlock<juce::uint8> pixels;
    const int lineStride;
};

// Images made from a padded one (Image::convertedToFormat, rescaled copies) stay padded when 24-bit.
class PaddedRgbImageType final : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height,
                                      bool clearImage) const override
    {
        if (format == juce::Image::RGB)
            return *new PaddedRgbPixelData (width, height, clearImage);
        return juce::SoftwareImageType().create (format, width, height, clearImage);
    }

    int getTypeID() const override { return paddedRgbTypeId; }
};

std::unique_ptr<juce::ImageType> PaddedRgbPixelData::createType() const
{
    return std::make_unique<PaddedRgbImageType>();
}
} // namespace

juce::Image makePaddedRgbImage (int width, int height, bool clearImage)
{
    return juce::Image (juce::ImagePixelData::Ptr (
        new PaddedRgbPixelData (juce::jmax (1, width), juce::jmax (1, height), clearImage)));
}

juce::Image paddedRgbCopyOf (const juce::Image& image)
{
    if (! image.isValid())
        return {};
    auto copy = makePaddedRgbImage (image.getWidth(), image.getHeight(), true);
    juce::Graphics g (copy);
    g.drawImageAt (image, 0, 0);
    return copy;
}

bool isPaddedRgb (const juce::Image& image)
{
    if (! image.isValid() || image.getFormat() != juce::Image::RGB)
        return false;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return data.pixelStride == 4;
}
} // namespace brasswick
