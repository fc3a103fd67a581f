#pragma once

#include "editor/frame/CopyPlan.h"
#include "editor/drawing/BurstShapes.h"
#include "editor/drawing/PageView.h"

#include <optional>

namespace brasswick
{
// The vector balloon's shapes (the burst, its tail and, above 90 %, the black star behind) painted
// once into a device-pixel image while the drive holds (their piece, as drawPart paints it), so a
// frame copies them over the moving figure instead of filling and stroking their outlines again. The
// lettering has a cache of its own.
// Prepared by the editor's timer; only read while painting.
class BurstBalloonCache
{
public:
    struct Copy
    {
        PlannedCopy image;
        juce::Point<int> position; // device pixel of the image's top left
    };

    // The copy for this frame's drive and page placement, or null.
    const Copy* find (const PageView& view) const;

    // Paints the copy when the vector balloon shows and the cache has none for this frame; true
    // when it did.
    bool prepare (const PageView& view);

    void clear() { copy.reset(); }

private:
    float drive = 0.0f;
    juce::AffineTransform designToDevice;
    std::optional<Copy> copy;
};

// A copy drawn onto its device pixels.
void drawBurstBalloonCopy (juce::Graphics& g, const PageView& view, const BurstBalloonCache::Copy& copy);
} // namespace brasswick
