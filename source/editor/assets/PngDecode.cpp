#include "PngDecode.h"

#include <png.h>

#include <cstdint>

namespace brasswick
{
DecodedPng decodePng (const void* pngData, size_t pngSize)
{
    DecodedPng result;
    if (pngData == nullptr || pngSize == 0)
        return result;

    // The simplified reader catches its own errors and reports them as a zero result.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&image, pngData, pngSize) == 0)
        return result;

    // Refuse sizes no picture of ours has before allocating for them (a damaged header).
    constexpr png_uint_32 maxSide = 16384, maxPixels = 16u * 1024u * 1024u;
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide
        || (std::uint64_t) image.width * image.height > maxPixels)
    {
        png_image_free (&image);
        return result;
    }

    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize (PNG_IMAGE_SIZE (image));
    if (png_image_finish_read (&image, nullptr, result.rgba.data(), 0, nullptr) == 0)
        return {};

    result.width = (int) image.width;
    result.height = (int) image.height;
    return result;
}

juce::Image pngRegionToImage (const DecodedPng& png, juce::Rectangle<int> region)
{
    juce::Image image (juce::Image::ARGB, region.getWidth(), region.getHeight(), false, juce::SoftwareImageType());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < region.getHeight(); ++y)
    {
        const unsigned char* src =
            png.rgba.data() + ((size_t) (region.getY() + y) * (size_t) png.width + (size_t) region.getX()) * 4;
        auto* dest = bits.getLinePointer (y);
        for (int x = 0; x < region.getWidth(); ++x, src += 4, dest += bits.pixelStride)
        {
            juce::PixelARGB pixel (src[3], src[0], src[1], src[2]);
            pixel.premultiply();
            *reinterpret_cast<juce::PixelARGB*> (dest) = pixel;
        }
    }
    return image;
}
} // namespace brasswick
