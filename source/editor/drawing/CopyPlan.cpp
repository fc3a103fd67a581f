#include "editor/drawing/CopyPlan.h"

namespace brasswick
{
namespace
{
enum class TileKind
{
    clear,
    opaque,
    blended
};

// Stops at the first pixel that settles the answer: one partly transparent pixel, or clear and
// opaque pixels together, make the tile blended. Rows are read as PixelARGB, so planCopy must turn
// other formats away first.
TileKind kindOf (const juce::Image::BitmapData& data, juce::Rectangle<int> tile)
{
    bool anyClear = false, anyOpaque = false;
    for (int y = tile.getY(); y < tile.getBottom(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = tile.getX(); x < tile.getRight(); ++x)
        {
            const auto alpha = row[x].getAlpha();
            anyClear = anyClear || alpha == 0;
            anyOpaque = anyOpaque || alpha == 255;
            if ((alpha != 0 && alpha != 255) || (anyClear && anyOpaque))
                return TileKind::blended;
        }
    }
    return anyOpaque ? TileKind::opaque : TileKind::clear;
}
} // namespace

PlannedCopy planCopy (const juce::Image& image)
{
    PlannedCopy copy;
    copy.image = image;
    if (! image.isValid())
        return copy;
    if (image.getFormat() != juce::Image::ARGB)
    {
        copy.blended.add (image.getBounds());
        return copy;
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight(), t = PlannedCopy::tile;
    for (int y = 0; y < h; y += t)
    {
        const int rows = juce::jmin (t, h - y);
        // Runs of tiles of one kind along the row, one rectangle each.
        int runStart = 0;
        auto runKind = TileKind::clear;
        const auto endRun = [&] (int end)
        {
            const juce::Rectangle<int> run (runStart, y, end - runStart, rows);
            if (runKind == TileKind::opaque)
                copy.opaque.addWithoutMerging (run);
            else if (runKind == TileKind::blended)
                copy.blended.addWithoutMerging (run);
        };
        for (int x = 0; x < w; x += t)
        {
            const auto kind = kindOf (data, { x, y, juce::jmin (t, w - x), rows });
            if (x == 0)
                runKind = kind;
            else if (kind != runKind)
            {
                endRun (x);
                runStart = x;
                runKind = kind;
            }
        }
        endRun (w);
    }

    if (! copy.opaque.isEmpty())
        copy.opaqueTwin = image.convertedToFormat (juce::Image::RGB);
    return copy;
}

void drawPlannedCopy (juce::Graphics& g, const PlannedCopy& copy, juce::Point<int> topLeft, float opacity)
{
    if (! copy.isValid())
        return;
    const auto drawThrough = [&] (const juce::Image& image, juce::RectangleList<int> tiles)
    {
        if (tiles.isEmpty())
            return;
        tiles.offsetAll (topLeft);
        juce::Graphics::ScopedSaveState state (g);
        if (g.reduceClipRegion (tiles))
            g.drawImageAt (image, topLeft.x, topLeft.y);
    };

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    if (opacity >= 1.0f && copy.opaqueTwin.isValid())
    {
        drawThrough (copy.opaqueTwin, copy.opaque);
        drawThrough (copy.image, copy.blended);
        return;
    }
    auto tiles = copy.blended;
    for (const auto& r : copy.opaque)
        tiles.addWithoutMerging (r); // the two are disjoint
    drawThrough (copy.image, tiles);
}
} // namespace brasswick
