#include "editor/frame/StillFigureCache.h"

#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"

namespace brasswick
{
namespace
{
// The smallest part of image with any alpha, at least one pixel.
juce::Rectangle<int> paintedBounds (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int left = data.width, right = -1, top = data.height, bottom = -1;
    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < data.width; ++x)
            if (row[x].getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    }
    if (right < left)
        return { 0, 0, 1, 1 };
    return { left, top, right - left + 1, bottom - top + 1 };
}

// The part's piece as its line paints it, cut to its painted pixels.
StillFigureCache::Copy copyOf (const PageView& view, const PartDeclaration& part)
{
    const auto piece = part.piece != nullptr ? part.piece (view, {}) : Piece();
    if (! piece.image.isValid())
        return {};
    const auto painted = paintedBounds (piece.image);
    return { planCopy (piece.image.getClippedImage (painted).createCopy()), piece.position + painted.getPosition() };
}
} // namespace

const StillFigureCache::Copy* StillFigureCache::find (CopiedPart part, const Reads& reads) const
{
    const bool behind = part == CopiedPart::figureBehindRibbon;
    if (! copies || (! behind && part != CopiedPart::figureFrontOfRibbon) || keys[behind ? 0 : 1] != reads)
        return nullptr;
    return behind ? &copies->behindRibbon : &copies->frontOfRibbon;
}

const StillFigureCache::Copies* StillFigureCache::find (const PageView& view) const
{
    const auto& parts = copiedParts();
    for (auto part : { CopiedPart::figureBehindRibbon, CopiedPart::figureFrontOfRibbon })
        if (find (part, declarationOf (parts, part).reads (view, {})) == nullptr)
            return nullptr;
    return &*copies;
}

void StillFigureCache::prepare (const PageView& view, const PartTable& parts)
{
    if (! figureStandsStill (view) || view.designToDevice.isSingularity())
        return;
    const auto& behind = declarationOf (parts, CopiedPart::figureBehindRibbon);
    const auto& front = declarationOf (parts, CopiedPart::figureFrontOfRibbon);
    const std::array<Reads, 2> wanted { behind.reads (view, {}), front.reads (view, {}) };
    if (copies && wanted == keys)
        return;
    copies = Copies { copyOf (view, behind), copyOf (view, front) };
    keys = wanted;
    // A few large blocks: each excluded rectangle costs the aura's fill a pass over its rows.
    cover.clear();
    for (const auto& r : largestOpaqueRectangles (copies->behindRibbon.image, 3, 6))
        cover.push_back (r + copies->behindRibbon.position);
}

void drawStillFigureCopy (juce::Graphics& g, const PageView& view, const StillFigureCache::Copy& copy)
{
    drawPlannedCopyOnDevice (g, view.designToDevice, copy.image, copy.position);
}
} // namespace brasswick
