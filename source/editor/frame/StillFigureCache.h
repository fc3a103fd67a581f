#pragma once

#include "editor/frame/CopyPlan.h"
#include "editor/drawing/PageView.h"

#include <optional>
#include <vector>

namespace brasswick
{
// The standing vector figure's still parts (behind and in front of its ribbon) painted once into
// device-pixel images at their own place on the page (their pieces, as drawPart paints them), so a
// frame copies them between the moving aura, ribbon, drops and fist. Prepared by the editor's timer;
// only read while painting.
class StillFigureCache
{
public:
    struct Copy
    {
        PlannedCopy image;
        juce::Point<int> position; // device pixel of the image's top left
    };
    struct Copies
    {
        Copy behindRibbon, frontOfRibbon;
        // Device pixels that the behind-ribbon copy paints over entirely: what lies under them
        // (the aura) need not be drawn there.
        std::vector<juce::Rectangle<int>> covered;
    };

    // The copies for this frame's stage and page placement, or null (also when the figure moves).
    const Copies* find (const PageView& view) const;

    // Paints the copies when the figure stands still and the cache has none for this frame.
    void prepare (const PageView& view);

    void clear() { copies.reset(); }

private:
    int stage = -1;
    juce::AffineTransform designToDevice;
    std::optional<Copies> copies;
};

// A copy drawn onto its device pixels.
void drawStillFigureCopy (juce::Graphics& g, const PageView& view, const StillFigureCache::Copy& copy);
} // namespace brasswick
