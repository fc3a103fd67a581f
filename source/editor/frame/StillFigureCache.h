#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"
#include "editor/frame/CopyPlan.h"

#include <array>
#include <optional>
#include <vector>

namespace brasswick
{
// The standing vector figure's still parts (behind and in front of its ribbon) painted once into
// device-pixel images at their own place on the page (their pieces, as their lines of the parts
// table paint them), so a frame copies them between the moving aura, ribbon, drops and fist. Each is
// kept for the reads its part declares. Prepared by the editor's timer; only read while painting.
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
    };

    // The copy of one of the two parts painted for these reads, or null.
    const Copy* find (CopiedPart part, const Reads& reads) const;

    // Both copies as the parts table declares them for this view, or null.
    const Copies* find (const PageView& view) const;

    // Device pixels that the behind-ribbon copy paints over entirely: what lies under them (the
    // aura) need not be drawn there.
    const std::vector<juce::Rectangle<int>>& covered() const noexcept { return cover; }

    // Paints each part from its line of the table when the figure stands still and the cache has
    // none for the part's reads.
    void prepare (const PageView& view, const PartTable& parts = copiedParts());

    void clear()
    {
        copies.reset();
        cover.clear();
    }

private:
    std::array<Reads, 2> keys; // behind, in front of the ribbon
    std::optional<Copies> copies;
    std::vector<juce::Rectangle<int>> cover;
};

// A copy drawn onto its device pixels.
void drawStillFigureCopy (juce::Graphics& g, const PageView& view, const StillFigureCache::Copy& copy);
} // namespace brasswick
