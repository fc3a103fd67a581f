#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>

namespace brasswick
{

// Nine of the ten pictures share one 1920 x 1080 frame and are cut out of it; the logo is used whole.
constexpr int pictureFrameWidth = 1920;
constexpr int pictureFrameHeight = 1080;

// Crop rectangles in frame pixels. pictureBounds reuses the stage table for page placement.
extern const std::array<juce::Rectangle<int>, 6> stageCropRects;
extern const juce::Rectangle<int> roundBalloonCropRect;
extern const juce::Rectangle<int> spikyBalloonCropRect;
extern const juce::Rectangle<int> rumbleCropRect;

// Tallest each picture may stay once prepared; taller regions are scaled down once.
constexpr int stagePictureMaxHeight = 860;
constexpr int stage5PictureMaxHeight = 1080;
constexpr int balloonPictureMaxHeight = 340;
constexpr int rumblePictureMaxHeight = 600;

// Decodes PNG data, cuts out the crop rectangle grown by 8 pixels (clipped to the image) and, when
// maxHeight is positive and the region is taller, scales it down to maxHeight rows keeping its
// aspect ratio. Returns a null image when the data does not decode or the region is empty.
juce::Image preparePicture (const void* pngData, size_t pngSize, juce::Rectangle<int> crop, int maxHeight = 0);

// Decodes PNG data as it is (the logo) into a premultiplied ARGB image; a null image when the data
// is damaged, not a PNG, or claims an implausible size.
juce::Image decodePicture (const void* pngData, size_t pngSize);

// Where the stage picture lands on the 860 x 620 page. Stages outside 0..5 use the nearest one.
juce::Rectangle<float> pictureBounds (int stage);

// Draws a picture stretched into dest at the given opacity with high-quality resampling. Leaves the
// graphics state as it found it; a null image draws nothing.
void drawPicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> dest, float opacity = 1.0f);

struct PictureSet
{
    std::array<juce::Image, 6> stagePictures;
    std::array<juce::Image, 2> balloonPictures; // 0 round (stages 0-3), 1 spiky (stages 4-5)
    juce::Image rumblePicture;
    juce::Image logoPicture;
};

// Prepares all ten pictures from the data compiled into the plug-in.
PictureSet loadPictureSet();

} // namespace brasswick
