#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace brasswick
{
// A part drawn in one piece: painted alone into a clear ARGB image of the device pixels it may touch,
// at a place that depends on the page's placement alone (never on the clip), then blended onto whole
// device pixels. Its shapes are blended onto each other inside the piece and the piece once onto the
// page, so a copy of the piece kept from an earlier frame paints exactly what the part drawn afresh
// paints: same image, same blend.
struct Piece
{
    juce::Image image;         // ARGB; invalid when there is nothing to paint
    juce::Point<int> position; // device pixel of its top left
};

// The device pixels a design-space extent may touch on a page placed by designToDevice, one pixel to
// spare around the antialiased edges.
juce::Rectangle<int> pieceAreaOf (juce::Rectangle<float> extent, const juce::AffineTransform& designToDevice);

// draw, in design space, painted into a piece covering deviceArea.
Piece paintPiece (const juce::AffineTransform& designToDevice, juce::Rectangle<int> deviceArea,
                  const std::function<void (juce::Graphics&)>& draw);

// The piece's image (or a copy of it with the same pixels) blended with its top left at a device
// pixel, from a context in design space whose transform is designToDevice.
void drawPiece (juce::Graphics& g, const juce::AffineTransform& designToDevice, const juce::Image& image,
                juce::Point<int> position);

inline void drawPiece (juce::Graphics& g, const juce::AffineTransform& designToDevice, const Piece& piece)
{
    drawPiece (g, designToDevice, piece.image, piece.position);
}
} // namespace brasswick
