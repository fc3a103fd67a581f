#pragma once

// Helpers for pixel probes on the page's layers: render a layer into a small software image, read
// pixels back, find what a layer touched.

#include <editor/assets/EmbeddedFonts.h>
#include <editor/drawing/PageView.h>
#include <editor/drawing/Palette.h>
#include <editor/assets/Pictures.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace brasswick::layertest
{

// Preparing the ten pictures takes a moment: once per test program.
inline const PictureSet& allPictures()
{
    static const PictureSet pictures = loadPictureSet();
    return pictures;
}

inline const EmbeddedFonts& embeddedFonts()
{
    static const EmbeddedFonts fonts;
    return fonts;
}

inline const PictureSet& noPictures()
{
    static const PictureSet none;
    return none;
}

inline PageView viewAt (float x, const PictureSet& pictures = allPictures())
{
    PageView view;
    view.smoothedDrive = x;
    view.pictures = &pictures;
    view.fonts = &embeddedFonts();
    return view;
}

// The whole 860 x 620 design page at one pixel per unit, on a background of one colour.
inline juce::Image renderDesign (const std::function<void (juce::Graphics&)>& draw,
                                 juce::Colour background = palette::paper)
{
    juce::Image image (juce::Image::ARGB, 860, 620, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

inline bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 0)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Pixels of the image that differ from the colour, inside the area.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& predicate)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (data.getPixelColour (x, y)))
                ++count;
    return count;
}

inline int countChanged (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    return countPixels (image, area, [background] (juce::Colour c) { return ! sameColour (c, background); });
}

// The smallest rectangle holding every pixel that is not the background colour.
inline juce::Rectangle<int> filledBounds (const juce::Image& image, juce::Colour background)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! sameColour (data.getPixelColour (x, y), background))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

inline bool identical (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// Strongly red: the caption fill, the headband, the anger mark.
inline bool isReddish (juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() < 110 && c.getBlue() < 120;
}

inline bool isYellowish (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 90;
}

inline bool isDark (juce::Colour c)
{
    return c.getRed() < 90 && c.getGreen() < 90 && c.getBlue() < 90;
}

} // namespace brasswick::layertest
