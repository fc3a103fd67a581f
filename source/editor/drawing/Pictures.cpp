#include "Pictures.h"

#include <BrasswickAssets.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace brasswick
{

// Indexed by stage, as x, y, width, height. A changed entry alters both the cut and the place on
// the page, so the artwork keeps its position and size.
const std::array<juce::Rectangle<int>, 6> stageCropRects { {
    { 691, 342, 669, 738 },
    { 717, 276, 605, 804 },
    { 706, 296, 642, 784 },
    { 741, 296, 630, 784 },
    { 741, 310, 630, 770 },
    { 486, 3, 948, 1077 },
} };

// These three are used for cutting alone; pictureBounds does not read them, so a change here does
// not move the picture on the page.
const juce::Rectangle<int> roundBalloonCropRect { 387, 143, 1241, 743 };
const juce::Rectangle<int> spikyBalloonCropRect { 294, 134, 1313, 786 };
const juce::Rectangle<int> rumbleCropRect { 825, 58, 475, 1005 };

namespace
{
// Added on all four sides, so a crop grows by 16 pixels in width and in height.
constexpr int cropMargin = 8;

juce::Rectangle<int> grownCrop (juce::Rectangle<int> r)
{
    // Written out rather than Rectangle::expanded so a negative size stays clamped at zero.
    return { r.getX() - cropMargin, r.getY() - cropMargin,
             juce::jmax (r.getWidth() + 2 * cropMargin, 0), juce::jmax (r.getHeight() + 2 * cropMargin, 0) };
}
} // namespace

juce::Image decodePicture (const void* pngData, size_t pngSize)
{
    if (pngData == nullptr || pngSize == 0)
        return {};

    // libpng's simplified reader, not juce::PNGImageFormat: with the system libpng, JUCE's error
    // callback returns instead of jumping out, so a damaged PNG crashes the decoder. The simplified
    // reader catches its own errors and reports them as a zero result.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&image, pngData, pngSize) == 0)
        return {};

    // Refuse sizes no picture of ours has before allocating for them (a damaged header).
    constexpr png_uint_32 maxSide = 16384, maxPixels = 16u * 1024u * 1024u;
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide
        || (std::uint64_t) image.width * image.height > maxPixels)
    {
        png_image_free (&image);
        return {};
    }

    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba (PNG_IMAGE_SIZE (image));
    if (png_image_finish_read (&image, nullptr, rgba.data(), 0, nullptr) == 0)
        return {};

    const int width = (int) image.width, height = (int) image.height;
    juce::Image decoded (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData bits (decoded, juce::Image::BitmapData::writeOnly);
    const png_byte* src = rgba.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, src += 4)
        {
            juce::PixelARGB pixel (src[3], src[0], src[1], src[2]);
            pixel.premultiply();
            *reinterpret_cast<juce::PixelARGB*> (bits.getPixelPointer (x, y)) = pixel;
        }
    return decoded;
}

juce::Image preparePicture (const void* pngData, size_t pngSize, juce::Rectangle<int> crop, int maxHeight)
{
    const auto source = decodePicture (pngData, pngSize);

    if (! source.isValid())
        return {};

    const auto region = grownCrop (crop).getIntersection (source.getBounds());

    if (region.getWidth() <= 0 || region.getHeight() <= 0)
        return {};

    const int targetHeight = (maxHeight > 0 && region.getHeight() > maxHeight) ? maxHeight : region.getHeight();
    const int targetWidth = juce::jmax (1, juce::roundToInt ((double) region.getWidth() * targetHeight
                                                             / (double) region.getHeight()));

    juce::Image picture (juce::Image::ARGB, targetWidth, targetHeight, true);
    juce::Graphics g (picture);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (source, 0, 0, targetWidth, targetHeight,
                 region.getX(), region.getY(), region.getWidth(), region.getHeight());
    return picture;
}

juce::Rectangle<float> pictureBounds (int stage)
{
    // Clipped to the frame just as the cut is clipped to the picture; otherwise stage 5, which
    // reaches past the top and bottom, would be stretched.
    const auto r = grownCrop (stageCropRects[(size_t) juce::jlimit (0, 5, stage)])
                       .getIntersection ({ 0, 0, pictureFrameWidth, pictureFrameHeight });

    // The frame's 1080 rows span the mascot panel's 508 units, top edge at y = 101.
    constexpr float k = 0.47037038f;
    if (r.isEmpty())
        return { -228.0f, 101.0f, 0.0f, 0.0f };

    // Stage 0 starts at frame pixel (683, 334) and is 685 x 754, which lands at about (93.3,
    // 258.1) with a size of about 322.2 x 354.7 units.
    return { k * (float) r.getX() - 228.0f, k * (float) r.getY() + 101.0f,
             k * (float) r.getWidth(), k * (float) r.getHeight() };
}

void drawPicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> dest, float opacity)
{
    if (! picture.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImage (picture, dest, juce::RectanglePlacement::stretchToFit);
}

PictureSet loadPictureSet()
{
    using namespace BrasswickAssets;

    struct Source
    {
        const char* data;
        int size;
    };
    const std::array<Source, 6> stages { { { stage0_png, stage0_pngSize },
                                           { stage1_png, stage1_pngSize },
                                           { stage2_png, stage2_pngSize },
                                           { stage3_png, stage3_pngSize },
                                           { stage4_png, stage4_pngSize },
                                           { stage5_png, stage5_pngSize } } };

    PictureSet set;
    for (size_t i = 0; i < stages.size(); ++i)
        set.stagePictures[i] = preparePicture (stages[i].data, (size_t) stages[i].size, stageCropRects[i],
                                               i == 5 ? stage5PictureMaxHeight : stagePictureMaxHeight);

    set.balloonPictures[0] = preparePicture (balloonRound_png, (size_t) balloonRound_pngSize,
                                             roundBalloonCropRect, balloonPictureMaxHeight);
    set.balloonPictures[1] = preparePicture (balloonSpiky_png, (size_t) balloonSpiky_pngSize,
                                             spikyBalloonCropRect, balloonPictureMaxHeight);
    set.rumblePicture = preparePicture (rumble_png, (size_t) rumble_pngSize, rumbleCropRect, rumblePictureMaxHeight);
    set.logoPicture = decodePicture (logo_png, (size_t) logo_pngSize);
    return set;
}

} // namespace brasswick
