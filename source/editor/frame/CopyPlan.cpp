#include "editor/frame/CopyPlan.h"

#include "editor/frame/PaddedRgbImage.h"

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
        copy.pieces.push_back ({ image, {}, {} });
        copy.rowBands = copy.pieces;
        return copy;
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight(), t = PlannedCopy::tile;
    for (int y = 0; y < h; y += t)
    {
        const int rows = juce::jmin (t, h - y);
        int drawnStart = w, drawnEnd = 0;
        // Runs of tiles of one kind along the row, one rectangle each.
        int runStart = 0;
        auto runKind = TileKind::clear;
        const auto endRun = [&] (int end)
        {
            const juce::Rectangle<int> run (runStart, y, end - runStart, rows);
            if (runKind != TileKind::clear)
            {
                drawnStart = juce::jmin (drawnStart, runStart);
                drawnEnd = end;
            }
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
        if (drawnStart < drawnEnd)
        {
            // One clear column to the left: the band's first pixel is then one that changes nothing.
            const juce::Rectangle<int> band (juce::jmax (0, drawnStart - 1), y, 0, rows);
            copy.rowBands.push_back ({ image.getClippedImage (band.withRight (drawnEnd)), {}, band.getPosition() });
        }
    }

    copy.opaque.consolidate();
    copy.blended.consolidate();
    if (! copy.opaque.isEmpty())
        copy.opaqueTwin = paddedRgbCopyOf (image);
    for (const auto& r : copy.opaque)
        copy.pieces.push_back ({ image.getClippedImage (r), copy.opaqueTwin.getClippedImage (r), r.getPosition() });
    for (const auto& r : copy.blended)
        copy.pieces.push_back ({ image.getClippedImage (r), {}, r.getPosition() });
    return copy;
}

std::vector<juce::Rectangle<int>> largestOpaqueRectangles (const PlannedCopy& copy, int count, int minTiles)
{
    std::vector<juce::Rectangle<int>> found;
    if (! copy.isValid() || copy.opaque.isEmpty())
        return found;
    const int t = PlannedCopy::tile;
    const int columns = (copy.getWidth() + t - 1) / t, rows = (copy.getHeight() + t - 1) / t;
    const auto tileAt = [&] (int column, int row)
    { return juce::Rectangle<int> (column * t, row * t, t, t).getIntersection (copy.image.getBounds()); };

    std::vector<char> opaque (static_cast<size_t> (columns * rows));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            opaque[static_cast<size_t> (row * columns + column)] = copy.opaque.containsRectangle (tileAt (column, row));

    std::vector<int> height (static_cast<size_t> (columns));
    while (static_cast<int> (found.size()) < count)
    {
        // Largest rectangle of opaque tiles: the largest under the histogram of each row's opaque
        // column heights.
        int bestArea = 0, bestColumn = 0, bestRow = 0, bestWidth = 0, bestHeight = 0;
        std::fill (height.begin(), height.end(), 0);
        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
                height[static_cast<size_t> (column)] =
                    opaque[static_cast<size_t> (row * columns + column)] ? height[static_cast<size_t> (column)] + 1 : 0;
            for (int left = 0; left < columns; ++left)
            {
                int lowest = rows;
                for (int right = left; right < columns && height[static_cast<size_t> (right)] > 0; ++right)
                {
                    lowest = juce::jmin (lowest, height[static_cast<size_t> (right)]);
                    const int area = lowest * (right - left + 1);
                    if (area > bestArea)
                    {
                        bestArea = area;
                        bestColumn = left;
                        bestRow = row - lowest + 1;
                        bestWidth = right - left + 1;
                        bestHeight = lowest;
                    }
                }
            }
        }
        if (bestArea < juce::jmax (1, minTiles))
            break;
        for (int row = bestRow; row < bestRow + bestHeight; ++row)
            for (int column = bestColumn; column < bestColumn + bestWidth; ++column)
                opaque[static_cast<size_t> (row * columns + column)] = 0;
        found.push_back (
            tileAt (bestColumn, bestRow).getUnion (tileAt (bestColumn + bestWidth - 1, bestRow + bestHeight - 1)));
    }
    return found;
}

void drawPlannedCopy (juce::Graphics& g, const PlannedCopy& copy, juce::Point<int> topLeft, float opacity)
{
    if (! copy.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    const bool plainCopies = opacity >= 1.0f;
    for (const auto& piece : plainCopies ? copy.pieces : copy.rowBands)
    {
        const auto at = topLeft + piece.at;
        g.drawImageAt (piece.twin.isValid() ? piece.twin : piece.seeThrough, at.x, at.y);
    }
}

void drawPlannedCopyOnDevice (juce::Graphics& g, const juce::AffineTransform& designToDevice, const PlannedCopy& copy,
                              juce::Point<int> topLeft)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (designToDevice.inverted());
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    drawPlannedCopy (g, copy, topLeft);
}

void excludeDevicePixels (juce::Graphics& g, const juce::AffineTransform& toDevice,
                          const std::vector<juce::Rectangle<int>>& rects)
{
    if (rects.empty() || toDevice.isSingularity())
        return;
    const auto fromDevice = toDevice.inverted();
    for (const auto& r : rects)
        g.excludeClipRegion (r.toFloat().transformedBy (fromDevice).getLargestIntegerWithin().reduced (1));
}
} // namespace brasswick
