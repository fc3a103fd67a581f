#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"
#include "editor/frame/CopyPlan.h"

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

    // The copy of a picture part drawn from input on this view, found by the reads its declaration
    // gives (the picture and the whole device pixels it covers): a prepared copy, the picture itself
    // when its size is within a pixel of that, or a null image.
    Found find (const PageView& view, const PartDeclaration& declared, const PartInput& input) const;

    // Makes sure find (view, declared, input) has an answer with its tiles sorted, resampling source
    // (the same picture at full resolution) when the picture's size is not within a pixel.
    void prepare (const PageView& view, const PartDeclaration& declared, const PartInput& input,
                  const juce::Image& source);

    void clear() { copies.clear(); }

    // What drawPicturePart does with these copies: draw the copy of the part placed into input.dest on
    // the view's device pixels (false: none of that size), where it lands, and what it paints over
    // entirely.
    bool draw (juce::Graphics& g, const PageView& view, const PartDeclaration& declared, const PartInput& input) const;
    std::optional<juce::Rectangle<int>> placement (const PageView& view, const PartDeclaration& declared,
                                                   const PartInput& input) const;
    std::vector<juce::Rectangle<int>> cover (const PageView& view, const PartDeclaration& declared,
                                             const PartInput& input) const;

    static constexpr size_t maxCopies = 12; // the pulse's sizes, the held balloon, the stage and rumble pictures
    static constexpr int maxSide = 8192;

private:
    struct Copy
    {
        Reads reads;
        juce::Image picture; // kept, so its pixel data (which the reads name) cannot be another's later
        PlannedCopy image;
        std::vector<juce::Rectangle<int>> cover;
    };
    std::vector<Copy> copies; // most recent last
};

// The device pixel size a picture covers when drawn into dest (design units) on this view's page.
juce::Rectangle<int> deviceSizeOf (const PageView& view, juce::Rectangle<float> dest);

} // namespace brasswick
