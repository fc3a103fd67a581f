#include "editor/frame/StillFigureCache.h"

#include "editor/drawing/CopiedParts.h"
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

// The part's piece as drawPart paints it, cut to its painted pixels.
StillFigureCache::Copy copyOf (const PageView& view, CopiedPart part)
{
    const auto piece = partPiece (view, part);
    if (! piece.image.isValid())
        return {};
    const auto painted = paintedBounds (piece.image);
    return { planCopy (piece.image.getClippedImage (painted).createCopy()), piece.position + painted.getPosition() };
}
} // namespace

const StillFigureCache::Copies* StillFigureCache::find (const PageView& view) const
{
    if (! copies || ! figureStandsStill (view) || layout::stageFor (view.smoothedDrive) != stage
        || view.designToDevice != designToDevice)
        return nullptr;
    return &*copies;
}

void StillFigureCache::prepare (const PageView& view)
{
    if (! figureStandsStill (view) || view.designToDevice.isSingularity() || find (view) != nullptr)
        return;
    stage = layout::stageFor (view.smoothedDrive);
    designToDevice = view.designToDevice;
    copies =
        Copies { copyOf (view, CopiedPart::figureBehindRibbon), copyOf (view, CopiedPart::figureFrontOfRibbon), {} };
    // A few large blocks: each excluded rectangle costs the aura's fill a pass over its rows.
    for (const auto& r : largestOpaqueRectangles (copies->behindRibbon.image, 3, 6))
        copies->covered.push_back (r + copies->behindRibbon.position);
}

void drawStillFigureCopy (juce::Graphics& g, const PageView& view, const StillFigureCache::Copy& copy)
{
    drawPlannedCopyOnDevice (g, view.designToDevice, copy.image, copy.position);
}
} // namespace brasswick
