// Picture preparation decodes PNG data and cuts a region out of it. The fuzzer's bytes are a crop
// rectangle, a height limit and the PNG data.
#include "editor/assets/Pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void check (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "picture fuzz: %s\n", what);
        std::abort();
    }
}

std::int32_t readInt (const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy (&v, p, 4);
    return (std::int32_t) v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t header = 20;
    if (size < header)
        return 0;
    const juce::Rectangle<int> crop (readInt (data), readInt (data + 4), readInt (data + 8), readInt (data + 12));
    const int maxHeight = readInt (data + 16);
    const auto* png = data + header;
    const auto pngSize = size - header;

    const auto whole = brasswick::decodePicture (png, pngSize);
    const auto cut = brasswick::preparePicture (png, pngSize, crop, maxHeight);
    if (whole.isNull())
    {
        check (cut.isNull(), "a region cut out of data that does not decode");
        return 0;
    }
    check (whole.getFormat() == juce::Image::ARGB, "decoded picture not ARGB");
    if (cut.isValid())
    {
        check (cut.getWidth() <= whole.getWidth() && cut.getHeight() <= whole.getHeight(),
               "region larger than the picture");
        if (maxHeight > 0)
            check (cut.getHeight() <= maxHeight, "region taller than its limit");
        // Every pixel is read (the sanitizer checks the bounds) and premultiplied: no colour channel
        // above its alpha.
        const juce::Image::BitmapData bits (cut, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < cut.getHeight(); ++y)
            for (int x = 0; x < cut.getWidth(); ++x)
            {
                const auto* px = reinterpret_cast<const juce::PixelARGB*> (bits.getPixelPointer (x, y));
                const auto a = px->getAlpha();
                check (px->getRed() <= a && px->getGreen() <= a && px->getBlue() <= a, "pixel not premultiplied");
            }
    }
    return 0;
}
