#include "editor/drawing/OnePiece.h"

namespace brasswick
{
juce::Rectangle<int> pieceAreaOf (juce::Rectangle<float> extent, const juce::AffineTransform& designToDevice)
{
    if (extent.isEmpty() || designToDevice.isSingularity())
        return {};
    return extent.transformedBy (designToDevice).getSmallestIntegerContainer().expanded (1);
}

Piece paintPiece (const juce::AffineTransform& designToDevice, juce::Rectangle<int> deviceArea,
                  const std::function<void (juce::Graphics&)>& draw)
{
    if (deviceArea.isEmpty() || designToDevice.isSingularity())
        return {};
    juce::Image image (juce::Image::ARGB, deviceArea.getWidth(), deviceArea.getHeight(), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // The one transform every piece of this part is painted with: the same path coordinates, so
        // the same edge levels, whichever frame paints it.
        g.addTransform (designToDevice.translated (static_cast<float> (-deviceArea.getX()),
                                                   static_cast<float> (-deviceArea.getY())));
        draw (g);
    }
    return { std::move (image), deviceArea.getPosition() };
}

void drawPiece (juce::Graphics& g, const juce::AffineTransform& designToDevice, const juce::Image& image,
                juce::Point<int> position)
{
    if (! image.isValid() || designToDevice.isSingularity())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f); // an image is blended at the context's colour's alpha; the part sets its own
    g.addTransform (designToDevice.inverted());
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageAt (image, position.x, position.y);
}
} // namespace brasswick
