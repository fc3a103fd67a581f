#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"
#include "editor/frame/CopyPlan.h"

#include <optional>

namespace brasswick
{
// The vector balloon's shapes (the burst, its tail and, above 90 %, the black star behind) painted
// once into a device-pixel image while the drive holds (their piece, as their line of the parts table
// paints it), so a frame copies them over the moving figure instead of filling and stroking their
// outlines again, kept for the reads the part declares. The lettering has a cache of its own.
// Prepared by the editor's timer; only read while painting.
class BurstBalloonCache
{
public:
    struct Copy
    {
        PlannedCopy image;
        juce::Point<int> position; // device pixel of the image's top left
    };

    // The copy painted for these reads of the part, or null.
    const Copy* find (const Reads& reads) const;
    // The copy for this view as the parts table declares it, or null.
    const Copy* find (const PageView& view) const;

    // Paints the part from its line of the table when the vector balloon shows and the cache has
    // none for the part's reads; true when it did.
    bool prepare (const PageView& view,
                  const PartDeclaration& shapes = declarationOf (copiedParts(), CopiedPart::burstShapes));

    void clear() { copy.reset(); }

private:
    Reads key;
    std::optional<Copy> copy;
};

// A copy drawn onto its device pixels.
void drawBurstBalloonCopy (juce::Graphics& g, const PageView& view, const BurstBalloonCache::Copy& copy);
} // namespace brasswick
