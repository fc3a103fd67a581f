#include "Pictures.h"

#include "editor/assets/PngDecode.h"

#include <BrasswickAssets.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace brasswick
{

const std::array<juce::Rectangle<int>, 6> stageCropRects { {
    { 691, 342, 669, 738 },
    { 717, 276, 605, 804 },
    { 706, 296, 642, 784 },
    { 741, 296, 630, 784 },
    { 741, 310, 630, 770 },
    { 486, 3, 948, 1077 },
} };

const juce::Rectangle<int> roundBalloonCropRect { 387, 143, 1241, 743 };
const juce::Rectangle<int> spikyBalloonCropRect { 294, 134, 1313, 786 };
const juce::Rectangle<int> rumbleCropRect { 825, 58, 475, 1005 };

namespace
{
constexpr int cropMargin = 8;

juce::Rectangle<int> grownCrop (juce::Rectangle<int> r)
{
    // Written out rather than Rectangle::expanded so a negative size stays clamped at zero.
    return { r.getX() - cropMargin, r.getY() - cropMargin,
             juce::jmax (r.getWidth() + 2 * cropMargin, 0), juce::jmax (r.getHeight() + 2 * cropMargin, 0) };
}

// grownCrop clipped to a width x height picture, worked out in 64 bits: a crop rectangle anywhere in
// the int range, however far outside the picture, gives its part inside (possibly empty) without
// overflowing.
juce::Rectangle<int> grownCropInside (juce::Rectangle<int> r, int width, int height)
{
    const auto span = [] (int start, int size, int limit) {
        const auto from = (std::int64_t) start - cropMargin;
        const auto to = from + std::max<std::int64_t> ((std::int64_t) size + 2 * cropMargin, 0);
        const auto clippedFrom = std::clamp<std::int64_t> (from, 0, limit);
        const auto clippedTo = std::clamp<std::int64_t> (to, clippedFrom, limit);
        return std::make_pair ((int) clippedFrom, (int) (clippedTo - clippedFrom));
    };
    const auto [x, w] = span (r.getX(), r.getWidth(), width);
    const auto [y, h] = span (r.getY(), r.getHeight(), height);
    return { x, y, w, h };
}
} // namespace

juce::Image decodePicture (const void* pngData, size_t pngSize)
{
    const auto png = decodePng (pngData, pngSize);
    if (! png.isValid())
        return {};
    return pngRegionToImage (png, { 0, 0, png.width, png.height });
}

juce::Image preparePicture (const void* pngData, size_t pngSize, juce::Rectangle<int> crop, int maxHeight)
{
    const auto png = decodePng (pngData, pngSize);

    if (! png.isValid())
        return {};

    const auto region = grownCropInside (crop, png.width, png.height);

    if (region.getWidth() <= 0 || region.getHeight() <= 0)
        return {};

    // Only the region is converted; a region that needs no scaling is the picture itself, the same
    // pixels an unscaled high-quality draw would copy.
    auto cut = pngRegionToImage (png, region);
    const int targetHeight = (maxHeight > 0 && region.getHeight() > maxHeight) ? maxHeight : region.getHeight();
    if (targetHeight == region.getHeight())
        return cut;

    const int targetWidth = juce::jmax (1, juce::roundToInt ((double) region.getWidth() * targetHeight
                                                             / (double) region.getHeight()));

    juce::Image picture (juce::Image::ARGB, targetWidth, targetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (picture);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (cut, 0, 0, targetWidth, targetHeight, 0, 0, region.getWidth(), region.getHeight());
    return picture;
}

juce::Rectangle<float> pictureBounds (int stage)
{
    const auto r = grownCrop (stageCropRects[(size_t) juce::jlimit (0, 5, stage)])
                       .getIntersection ({ 0, 0, pictureFrameWidth, pictureFrameHeight });

    // The frame's 1080 rows span the mascot panel's 508 units, top edge at y = 101.
    constexpr float k = 0.47037038f;
    if (r.isEmpty())
        return { -228.0f, 101.0f, 0.0f, 0.0f };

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

    struct Job
    {
        const char* data;
        int size;
        juce::Rectangle<int> crop;
        int maxHeight;
        juce::Image* result;
    };

    PictureSet set;
    const Job jobs[] = {
        { stage5_png, stage5_pngSize, stageCropRects[5], stage5PictureMaxHeight, &set.stagePictures[5] },
        { balloonRound_png, balloonRound_pngSize, roundBalloonCropRect, balloonPictureMaxHeight, &set.balloonPictures[0] },
        { balloonSpiky_png, balloonSpiky_pngSize, spikyBalloonCropRect, balloonPictureMaxHeight, &set.balloonPictures[1] },
        { stage0_png, stage0_pngSize, stageCropRects[0], stagePictureMaxHeight, &set.stagePictures[0] },
        { stage1_png, stage1_pngSize, stageCropRects[1], stagePictureMaxHeight, &set.stagePictures[1] },
        { stage2_png, stage2_pngSize, stageCropRects[2], stagePictureMaxHeight, &set.stagePictures[2] },
        { stage3_png, stage3_pngSize, stageCropRects[3], stagePictureMaxHeight, &set.stagePictures[3] },
        { stage4_png, stage4_pngSize, stageCropRects[4], stagePictureMaxHeight, &set.stagePictures[4] },
        { rumble_png, rumble_pngSize, rumbleCropRect, rumblePictureMaxHeight, &set.rumblePicture },
        { logo_png, logo_pngSize, {}, 0, &set.logoPicture },
    };

    // Decoding dominates the first opening; the pictures are independent, so two threads share them.
    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        for (size_t i = next++; i < std::size (jobs); i = next++)
        {
            const auto& job = jobs[i];
            *job.result = job.crop.isEmpty() ? decodePicture (job.data, (size_t) job.size)
                                             : preparePicture (job.data, (size_t) job.size, job.crop, job.maxHeight);
        }
    };
    std::thread helper (work);
    work();
    helper.join();
    return set;
}

} // namespace brasswick
