#pragma once

#include "editor/frame/CopyPlan.h"
#include "editor/drawing/PageView.h"

#include <optional>
#include <vector>

namespace brasswick
{
// Pictures resampled to the whole device pixel sizes a frame draws them at (the balloon's pulse
// steps, the held balloon), so paint() copies them instead of resampling. Prepared by the editor's
// timer, only read while painting; the few most recent sizes are kept.
class DevicePictures
{
public:
    struct Found
    {
        juce::Image image;
        const PlannedCopy* plan = nullptr; // its tiles, once prepared
        // A few large blocks of opaque tiles (image pixels), once prepared: what the copy paints over
        // entirely.
        const std::vector<juce::Rectangle<int>>* cover = nullptr;
    };

    // The copy of picture at width x height device pixels: the picture itself when its size is
    // within a pixel of that, a prepared copy, or a null image.
    Found find (const juce::Image& picture, int width, int height) const;

    // Makes sure find (picture, width, height) has an answer with its tiles sorted, resampling
    // source (the same picture at full resolution) when the picture's size is not within a pixel.
    void prepare (const juce::Image& picture, const juce::Image& source, int width, int height);

    void clear() { copies.clear(); }

    static constexpr size_t maxCopies = 12; // the pulse's sizes, the held balloon, the stage and rumble pictures
    static constexpr int maxSide = 8192;

private:
    struct Copy
    {
        juce::Image picture; // kept, so its pixel data cannot be replaced by another's at the same address
        PlannedCopy image;
        std::vector<juce::Rectangle<int>> cover;
    };
    std::vector<Copy> copies; // most recent last
};

// The device pixel size a picture covers when drawn into dest (design units) on this view's page.
juce::Rectangle<int> deviceSizeOf (const PageView& view, juce::Rectangle<float> dest);

// The whole device pixels drawPicture copies picture onto, or nothing when it would stretch it into
// place instead.
std::optional<juce::Rectangle<int>> devicePlacement (const PageView& view, const juce::Image& picture,
                                                     juce::Rectangle<float> dest);

// The device pixels that drawPicture (at full opacity) paints over entirely, in a few large blocks;
// none when it would stretch the picture or its copy's tiles are not sorted yet.
std::vector<juce::Rectangle<int>> deviceCover (const PageView& view, const juce::Image& picture,
                                               juce::Rectangle<float> dest);

// Draws a picture into dest: copied onto whole device pixels when the view has a copy of the right
// size (its centre moves by at most half a pixel), otherwise stretched as drawPicture does.
void drawPicture (juce::Graphics& g, const PageView& view, const juce::Image& picture, juce::Rectangle<float> dest,
                  float opacity = 1.0f);
} // namespace brasswick
