#include "PixelProbes.h"

#include <editor/frame/PaddedRgbImage.h>

#include <gtest/gtest.h>

// The page and the opaque picture runs are kept as 24-bit images in 4-byte pixels, the layout of
// Windows' window image, so JUCE copies them row by row. Whatever JUCE does with such an image (copy,
// resample, clip, blend at an opacity, convert, clone) must leave the pixels a packed 24-bit image
// leaves.

namespace
{
using namespace brasswick;
using brasswick::testing::differingPixels;

// The values also appear as numbers in the failure trace of the frame test: 0 packed, 1 ARGB, 2
// padded.
enum class Layout
{
    packedRgb,
    argb,
    paddedRgb
};

juce::Image blank (Layout layout, int w, int h)
{
    // The packed case leaves the switch for the return at the end, so the function returns an
    // image on every path. Each image is cleared on creation, which keeps unpainted pixels
    // comparable.
    switch (layout)
    {
        case Layout::argb:
            return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        case Layout::paddedRgb:
            return makePaddedRgbImage (w, h, true);
        case Layout::packedRgb:
            break;
    }
    return juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
}

// Every pixel different, with edges inside, so a pixel read from the wrong place shows.
void paintPattern (juce::Image& image)
{
    {
        // The inner block ends the direct pixel access before a Graphics starts drawing on the
        // same image.
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        // The channels wrap at 256, as x = 40 gives 280 - 256 = 24. Because 7 and 5 are odd, red
        // and green still do not repeat within 256 columns or rows.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) ((x * y) ^ 0x5a)));
    }
    juce::Graphics g (image);
    // Partly transparent and at a fractional place, so the ellipse blends with the pattern inside
    // and along its soft edge.
    g.setColour (juce::Colour (0xc0ff2010));
    g.fillEllipse (5.3f, 4.1f, 21.0f, 17.5f);
}

juce::Image pattern (Layout layout)
{
    // The odd width makes a row's pixels 111 bytes when packed and 148 when padded, so code that
    // assumes the wrong pixel size soon reads the wrong column.
    auto image = blank (layout, 37, 29);
    paintPattern (image);
    return image;
}

TEST (PaddedRgbImage, IsOpaqueTwentyFourBitInFourBytePixels)
{
    const auto image = makePaddedRgbImage (13, 7, true);
    EXPECT_EQ (image.getFormat(), juce::Image::RGB);
    EXPECT_FALSE (image.hasAlphaChannel());
    EXPECT_TRUE (isPaddedRgb (image));
    EXPECT_FALSE (isPaddedRgb (blank (Layout::packedRgb, 13, 7)));
    EXPECT_FALSE (isPaddedRgb (blank (Layout::argb, 13, 7)));
    // The last pixel of the last row: the clearing must reach the end of the padded memory and
    // read back as opaque black.
    EXPECT_EQ (image.getPixelAt (12, 6), juce::Colour (0xff000000));

    // Copies and pieces of it keep its layout and its pixels.
    const auto source = pattern (Layout::paddedRgb);
    const auto packed = pattern (Layout::packedRgb);
    EXPECT_EQ (differingPixels (source, packed), 0);
    EXPECT_TRUE (isPaddedRgb (source.createCopy()));
    EXPECT_EQ (differingPixels (source.createCopy(), packed), 0);
    // A clipped image reads its parent's pixels from an offset, here (3, 4), so it depends on the
    // parent's pixel and line strides.
    EXPECT_TRUE (isPaddedRgb (source.getClippedImage ({ 3, 4, 20, 11 })));
    EXPECT_EQ (differingPixels (source.getClippedImage ({ 3, 4, 20, 11 }), packed.getClippedImage ({ 3, 4, 20, 11 })), 0);
    // The fourth byte is padding and not alpha, so the conversion must fill in full opacity, as it
    // does for a packed source.
    EXPECT_EQ (differingPixels (source.convertedToFormat (juce::Image::ARGB), packed.convertedToFormat (juce::Image::ARGB)), 0);
}

TEST (PaddedRgbImage, DrawsTheSamePixelsAsAPackedImageIntoEveryFrame)
{
    struct Draw
    {
        const char* name;
        std::function<void (juce::Graphics&, const juce::Image&)> draw;
    };
    const Draw draws[] = {
        { "copied at a whole pixel", [] (juce::Graphics& g, const juce::Image& i) { g.drawImageAt (i, 6, 9); } },
        { "a clipped piece through a clip",
          [] (juce::Graphics& g, const juce::Image& i)
          {
              // The piece covers x 8 to 32 and y 5 to 24. The clip cuts its first two columns and
              // the excluded rectangle makes a hole inside it, so rows are copied in separate runs
              // with different starting points.
              g.reduceClipRegion (juce::Rectangle<int> (10, 2, 30, 40));
              g.excludeClipRegion ({ 16, 12, 5, 6 });
              g.drawImageAt (i.getClippedImage ({ 4, 3, 25, 20 }), 8, 5);
          } },
        { "at an opacity", [] (juce::Graphics& g, const juce::Image& i) { g.setOpacity (0.6f); g.drawImageAt (i, 2, 3); } },
        { "resampled at a fractional place and scale",
          [] (juce::Graphics& g, const juce::Image& i)
          {
              g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
              g.drawImageTransformed (i, juce::AffineTransform::scale (1.37f).translated (3.4f, 1.7f));
          } },
        { "tiled as a fill", [] (juce::Graphics& g, const juce::Image& i)
          {
              // The first tile starts at (5, 2) and the next at x 42 and y 31, so the fill crosses
              // tile edges both ways and also needs the tiles left of and above the origin.
              g.setTiledImageFill (i, 5, 2, 1.0f);
              g.fillRect (0, 0, 60, 50);
          } },
    };
    for (const auto frameLayout : { Layout::packedRgb, Layout::argb, Layout::paddedRgb })
        for (const auto& d : draws)
        {
            SCOPED_TRACE (juce::String (d.name) + ", frame layout " + juce::String ((int) frameLayout));
            auto want = blank (frameLayout, 60, 50);
            auto got = blank (frameLayout, 60, 50);
            // Both frames get the same pattern first, so the blended draws mix with something
            // other than black.
            paintPattern (want);
            paintPattern (got);
            {
                juce::Graphics g (want);
                d.draw (g, pattern (Layout::packedRgb));
            }
            {
                juce::Graphics g (got);
                d.draw (g, pattern (Layout::paddedRgb));
            }
            EXPECT_EQ (differingPixels (want, got), 0);
        }
}

TEST (PaddedRgbImage, AnOpaqueCopyOfASeeThroughImageIsWhatJuceConvertsItTo)
{
    auto seeThrough = blank (Layout::argb, 31, 22);
    {
        // Leaves three kinds of pixel to flatten: untouched clear ones, opaque ones from the
        // rectangle, and half-transparent ones where the ellipse lies over either.
        juce::Graphics g (seeThrough);
        g.setColour (juce::Colour (0xff3060a0));
        g.fillRect (2, 2, 20, 10);
        g.setColour (juce::Colour (0x7fe0a020));
        g.fillEllipse (10.5f, 6.2f, 18.0f, 14.0f);
    }
    const auto copy = paddedRgbCopyOf (seeThrough);
    EXPECT_TRUE (isPaddedRgb (copy));
    EXPECT_EQ (differingPixels (copy, seeThrough.convertedToFormat (juce::Image::RGB)), 0);
    // An empty image is valid input and gives an invalid image back.
    EXPECT_FALSE (paddedRgbCopyOf ({}).isValid());
}

// The page's cached panel and dials are painted over copies of the padded page: the layers must come
// out as they do over a packed one.
TEST (PaddedRgbImage, LayersPaintedOverItMatchThoseOverAPackedImage)
{
    auto seeThrough = blank (Layout::argb, 40, 30);
    {
        juce::Graphics g (seeThrough);
        g.setColour (juce::Colour (0xd02080f0));
        g.fillEllipse (3.5f, 2.25f, 30.0f, 24.0f);
    }
    struct Draw
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
    };
    const Draw draws[] = {
        { "a filled and a stroked path at a fractional scale",
          [] (juce::Graphics& g)
          {
              g.addTransform (juce::AffineTransform::scale (1.37f));
              g.setColour (juce::Colour (0xd9101010));
              juce::Path wedge;
              wedge.addTriangle (2.0f, 3.0f, 38.5f, 9.25f, 11.0f, 33.0f);
              g.fillPath (wedge);
              // The stroke is see-through as well and overlaps the fill along its inner half, so
              // those pixels are blended twice.
              g.strokePath (wedge, juce::PathStrokeType (2.5f));
          } },
        { "a see-through picture on whole pixels and at an opacity",
          [&seeThrough] (juce::Graphics& g)
          {
              g.drawImageAt (seeThrough, 4, 7);
              g.setOpacity (0.45f);
              // This copy overlaps the one drawn at (4, 7), so part of it blends over pixels
              // already blended once.
              g.drawImageAt (seeThrough, 19, 12);
          } },
        { "a see-through picture resampled", [&seeThrough] (juce::Graphics& g)
          {
              g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
              g.drawImageTransformed (seeThrough, juce::AffineTransform::scale (1.21f).translated (5.3f, 2.6f));
          } },
        { "text", [] (juce::Graphics& g)
          {
              g.setColour (juce::Colours::black);
              g.setFont (juce::FontOptions (17.5f));
              g.drawText ("-3.5 dB", juce::Rectangle<float> (2.3f, 4.1f, 55.0f, 30.0f), juce::Justification::centred);
          } },
    };
    for (const auto& d : draws)
    {
        SCOPED_TRACE (d.name);
        auto packed = pattern (Layout::packedRgb).rescaled (60, 50);
        // Copied from the packed image after rescaling, so both start with the same pixels
        // whatever the rescaling did.
        auto padded = paddedRgbCopyOf (packed);
        for (auto* image : { &packed, &padded })
        {
            juce::Graphics g (*image);
            d.draw (g);
        }
        EXPECT_EQ (differingPixels (packed, padded), 0);
    }
}
} // namespace
