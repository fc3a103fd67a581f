#include <editor/drawing/PageLayout.h>
#include <editor/assets/Pictures.h>

#include <BrasswickAssets.h>
#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <cstring>
#include <zlib.h>

namespace
{
using brasswick::pictureBounds;
using brasswick::preparePicture;

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    EXPECT_TRUE (png.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

// A source whose every pixel names its own position, so a crop can be checked pixel by pixel.
juce::Image coordinateImage (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) 77, (juce::uint8) 255));
    return image;
}

juce::Image prepare (const juce::MemoryBlock& png, juce::Rectangle<int> crop, int maxHeight = 0)
{
    return preparePicture (png.getData(), png.getSize(), crop, maxHeight);
}

void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 0.01f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 0.01f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.01f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.01f);
}
} // namespace

TEST (PictureBounds, StagesLandWhereThePageExpectsThem)
{
    const juce::Rectangle<float> expected[] = {
        { 93.26f, 258.10f, 322.20f, 350.90f },  { 105.49f, 227.06f, 292.10f, 381.94f },
        { 100.32f, 236.47f, 309.50f, 372.53f }, { 116.78f, 236.47f, 303.86f, 372.53f },
        { 116.78f, 243.05f, 303.86f, 365.95f }, { -3.16f, 101.0f, 453.44f, 508.0f },
    };
    for (int stage = 0; stage < 6; ++stage)
    {
        SCOPED_TRACE (stage);
        const auto r = pictureBounds (stage);
        expectRect (r, expected[stage]);
        // Every stage picture ends 3 units below the mascot panel (606) so the panel clip cuts it.
        EXPECT_NEAR (r.getBottom(), brasswick::layout::mascotPanel.getBottom() + 3.0f, 0.01f);
    }
}

TEST (PictureBounds, StagesOutsideTheRangeUseTheNearestStage)
{
    const std::pair<int, int> cases[] = { { -1, 0 }, { INT_MIN, 0 }, { 6, 5 }, { 42, 5 }, { INT_MAX, 5 } };
    for (auto [stage, nearest] : cases)
    {
        SCOPED_TRACE (stage);
        EXPECT_EQ (pictureBounds (stage), pictureBounds (nearest));
    }
}

TEST (PreparePicture, CutsTheCropGrownByEightPixelsAndClippedToTheImage)
{
    const auto png = encodePng (coordinateImage (100, 80));
    constexpr int intMin = std::numeric_limits<int>::min(), intMax = std::numeric_limits<int>::max();

    struct Case
    {
        juce::Rectangle<int> crop;
        juce::Rectangle<int> expectedRegion;
    };
    const Case cases[] = {
        { { 20, 10, 30, 40 }, { 12, 2, 46, 56 } },   // inside: grown on every side
        { { -4, -4, 10, 10 }, { 0, 0, 14, 14 } },    // over the top-left corner
        { { 90, 70, 30, 30 }, { 82, 62, 18, 18 } },  // over the bottom-right corner
        { { 107, 0, 10, 10 }, { 99, 0, 1, 18 } },    // only the grown margin reaches the image
        { { -50, -50, 300, 300 }, { 0, 0, 100, 80 } },
        // Ends of the int range: worked out without overflowing, the part inside is cut.
        { { intMin + 3, intMin + 3, intMax, intMax }, { 0, 0, 10, 10 } },
        { { -10, -10, intMax, intMax }, { 0, 0, 100, 80 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.crop.toString());
        const auto picture = prepare (png, c.crop);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getFormat(), juce::Image::ARGB);
        ASSERT_EQ (picture.getWidth(), c.expectedRegion.getWidth());
        ASSERT_EQ (picture.getHeight(), c.expectedRegion.getHeight());
        for (auto [px, py] : { std::pair { 0, 0 }, std::pair { picture.getWidth() - 1, picture.getHeight() - 1 } })
        {
            const auto colour = picture.getPixelAt (px, py);
            EXPECT_EQ (colour.getRed(), c.expectedRegion.getX() + px);
            EXPECT_EQ (colour.getGreen(), c.expectedRegion.getY() + py);
            EXPECT_EQ (colour.getAlpha(), 255);
        }
    }
}

TEST (PreparePicture, CropsThatMissTheImageGiveANullPicture)
{
    const auto png = encodePng (coordinateImage (100, 80));
    const juce::Rectangle<int> crops[] = {
        { 200, 200, 10, 10 }, // far outside
        { 108, 0, 10, 10 },   // grown edge touches the image's right edge only
        { 0, -30, 50, 10 },   // above it: grown bottom edge at y = -12
        { 10, 10, -30, -30 }, // negative size: the grown size clamps to zero
        { 10, 10, -16, 5 },   // width grows to exactly zero
        { std::numeric_limits<int>::max() - 4, 0, std::numeric_limits<int>::max(), 10 }, // right edge past the int range
        { 0, std::numeric_limits<int>::min(), 10, 10 },                                   // grown top below the int range
    };
    for (const auto& crop : crops)
    {
        SCOPED_TRACE (crop.toString());
        EXPECT_FALSE (prepare (png, crop).isValid());
    }
}

TEST (PreparePicture, ScalesTallRegionsDownKeepingTheirAspect)
{
    const auto png = encodePng (coordinateImage (160, 220));
    struct Case
    {
        juce::Rectangle<int> crop;
        int maxHeight;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { { 8, 8, 104, 184 }, 100, 60, 100 },  // region 120 x 200 halves
        { { 8, 8, 104, 184 }, 200, 120, 200 }, // region exactly the maximum: not scaled
        { { 8, 8, 104, 184 }, 300, 120, 200 }, // shorter than the maximum: not scaled
        { { 8, 8, 104, 184 }, 0, 120, 200 },   // no maximum
        { { 8, 8, 104, 184 }, -5, 120, 200 },  // nonsense maximum: treated as none
        { { 8, 8, 44, 184 }, 30, 9, 30 },      // 60 x 200 -> 9 x 30
        { { 8, 8, 1, 184 }, 20, 2, 20 },       // 17 x 200 -> 1.7 rounds to 2
        { { 8, 8, -15, 200 }, 10, 1, 10 },     // one column wide -> width at least 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.crop.toString() + " max " + juce::String (c.maxHeight));
        const auto picture = prepare (png, c.crop, c.maxHeight);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getWidth(), c.expectedWidth);
        EXPECT_EQ (picture.getHeight(), c.expectedHeight);
    }

    // Scaled content is the region itself, not a corner of it: the last row comes from near the region's bottom.
    const auto half = prepare (png, { 8, 8, 104, 184 }, 100);
    EXPECT_NEAR (half.getPixelAt (30, 99).getGreen(), 199, 3);
    EXPECT_NEAR (half.getPixelAt (59, 50).getRed(), 119, 3);
}

TEST (PreparePicture, UndecodableDataGivesANullPicture)
{
    const auto good = encodePng (coordinateImage (40, 40));
    const juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    // A flipped byte inside the image data: the chunk checksum no longer matches.
    juce::MemoryBlock flipped (good);
    flipped[(size_t) flipped.getSize() - 30] ^= 0x5a;

    // A header claiming a picture of 100000 x 100000 pixels, with a valid checksum.
    juce::MemoryBlock huge (good);
    auto* ihdr = static_cast<unsigned char*> (huge.getData()) + 8;   // length, "IHDR", width, height ...
    ASSERT_EQ (std::memcmp (ihdr + 4, "IHDR", 4), 0);
    for (int field : { 8, 12 })
    {
        const juce::uint32 big = 100000;
        for (int i = 0; i < 4; ++i)
            ihdr[field + i] = (unsigned char) (big >> (24 - 8 * i));
    }
    const auto crc = (juce::uint32) crc32 (0, ihdr + 4, 17);
    for (int i = 0; i < 4; ++i)
        ihdr[21 + i] = (unsigned char) (crc >> (24 - 8 * i));
    const char garbage[] = "\x89PNG\r\n\x1a\n this is not image data at all";
    const juce::Rectangle<int> crop { 0, 0, 20, 20 };

    EXPECT_FALSE (preparePicture (nullptr, 0, crop).isValid());
    EXPECT_FALSE (preparePicture (good.getData(), 0, crop).isValid());
    EXPECT_FALSE (preparePicture (garbage, sizeof (garbage), crop).isValid());
    EXPECT_FALSE (preparePicture (truncated.getData(), truncated.getSize(), crop).isValid());
    EXPECT_FALSE (preparePicture (flipped.getData(), flipped.getSize(), crop).isValid());
    EXPECT_FALSE (preparePicture (huge.getData(), huge.getSize(), crop).isValid());
    EXPECT_FALSE (brasswick::decodePicture (garbage, sizeof (garbage)).isValid());
    EXPECT_TRUE (prepare (good, crop).isValid());
}

TEST (DrawPicture, StretchesIntoTheDestinationAtTheOpacityAndRestoresTheState)
{
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Image picture (juce::Image::ARGB, 2, 2, false);
    picture.clear (picture.getBounds(), juce::Colours::red);

    juce::Graphics g (canvas);
    g.setColour (juce::Colours::blue);
    brasswick::drawPicture (g, picture, { 10.0f, 10.0f, 20.0f, 10.0f }, 0.5f);
    brasswick::drawPicture (g, juce::Image(), { 0.0f, 0.0f, 40.0f, 40.0f }, 1.0f); // null: nothing
    g.fillRect (0, 30, 4, 4); // the caller's colour and opacity are untouched

    // Stretched, not fitted: the 2 x 2 picture fills the whole 20 x 10 rectangle.
    for (auto [x, y] : { std::pair { 11, 11 }, std::pair { 28, 18 }, std::pair { 20, 15 } })
    {
        const auto c = canvas.getPixelAt (x, y);
        EXPECT_NEAR (c.getAlpha(), 128, 3) << x << "," << y;
        EXPECT_GT (c.getRed(), 200) << x << "," << y;
    }
    EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (35, 15).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (1, 31), juce::Colours::blue);
}

// ---------------------------------------------------------------- the compiled-in artwork

namespace
{
struct EmbeddedPicture
{
    const char* name;
    const char* data;
    int size;
    juce::Rectangle<int> crop;
};

std::vector<EmbeddedPicture> framePictures()
{
    using namespace BrasswickAssets;
    using namespace brasswick;
    return { { "stage0", stage0_png, stage0_pngSize, stageCropRects[0] },
             { "stage1", stage1_png, stage1_pngSize, stageCropRects[1] },
             { "stage2", stage2_png, stage2_pngSize, stageCropRects[2] },
             { "stage3", stage3_png, stage3_pngSize, stageCropRects[3] },
             { "stage4", stage4_png, stage4_pngSize, stageCropRects[4] },
             { "stage5", stage5_png, stage5_pngSize, stageCropRects[5] },
             { "balloonRound", balloonRound_png, balloonRound_pngSize, roundBalloonCropRect },
             { "balloonSpiky", balloonSpiky_png, balloonSpiky_pngSize, spikyBalloonCropRect },
             { "rumble", rumble_png, rumble_pngSize, rumbleCropRect } };
}
} // namespace

TEST (EmbeddedArt, EverySubjectStaysInsideItsCropWithTransparencyAround)
{
    for (const auto& p : framePictures())
    {
        SCOPED_TRACE (p.name);
        const auto image = brasswick::decodePicture (p.data, (size_t) p.size);
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getWidth(), brasswick::pictureFrameWidth);
        ASSERT_EQ (image.getHeight(), brasswick::pictureFrameHeight);
        ASSERT_TRUE (image.hasAlphaChannel());

        int outside = 0, inside = 0;
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const bool visible = bits.getPixelColour (x, y).getAlpha() > 15;
                if (p.crop.contains (x, y))
                    inside += visible ? 1 : 0;
                else
                    outside += visible ? 1 : 0;
            }
        EXPECT_EQ (outside, 0);
        // A real drawing, not an empty frame: at least a fifth of the crop is covered.
        EXPECT_GT (inside, p.crop.getWidth() * p.crop.getHeight() / 5);
    }
}

TEST (EmbeddedArt, LoadsAllTenPicturesAtTheirPreparedSizes)
{
    const auto set = brasswick::loadPictureSet();
    // Crops grown by 8 and cut at the frame's bottom edge, where every stage picture ends.
    const std::pair<int, int> stageSizes[] = { { 685, 746 }, { 621, 812 }, { 658, 792 },
                                               { 646, 792 }, { 646, 778 }, { 964, 1080 } };
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (set.stagePictures[i].isValid());
        EXPECT_EQ (set.stagePictures[i].getWidth(), stageSizes[i].first);
        EXPECT_EQ (set.stagePictures[i].getHeight(), stageSizes[i].second);
    }
    // Balloons: 1257 x 759 and 1329 x 802 grown regions, both scaled to 340 rows.
    ASSERT_TRUE (set.balloonPictures[0].isValid());
    EXPECT_EQ (set.balloonPictures[0].getBounds(), juce::Rectangle<int> (0, 0, 563, 340));
    ASSERT_TRUE (set.balloonPictures[1].isValid());
    EXPECT_EQ (set.balloonPictures[1].getBounds(), juce::Rectangle<int> (0, 0, 563, 340));
    ASSERT_TRUE (set.rumblePicture.isValid());
    EXPECT_EQ (set.rumblePicture.getBounds(), juce::Rectangle<int> (0, 0, 289, 600));
    ASSERT_TRUE (set.logoPicture.isValid());
    EXPECT_EQ (set.logoPicture.getBounds(), juce::Rectangle<int> (0, 0, 600, 600));
}

TEST (EmbeddedArt, TheMascotCanBeGrabbedByItsHeadAndBodyAtEveryStage)
{
    // The page's hit test maps a design point into the stage picture and asks for alpha >= 16.
    const auto set = brasswick::loadPictureSet();
    const juce::Point<float> points[] = { { 245.0f, 340.0f }, { 245.0f, 420.0f }, { 245.0f, 560.0f },
                                          { 190.0f, 330.0f }, { 300.0f, 500.0f } };
    for (int stage = 0; stage < 6; ++stage)
    {
        const auto& picture = set.stagePictures[(size_t) stage];
        const auto r = pictureBounds (stage);
        for (auto p : points)
        {
            SCOPED_TRACE ("stage " + juce::String (stage) + " at " + p.toString());
            ASSERT_TRUE (r.contains (p));
            const int px = juce::jlimit (0, picture.getWidth() - 1,
                                         (int) std::floor (picture.getWidth() * ((p.x - r.getX()) / r.getWidth())));
            const int py = juce::jlimit (0, picture.getHeight() - 1,
                                         (int) std::floor (((p.y - r.getY()) / r.getHeight()) * picture.getHeight()));
            EXPECT_GE (picture.getPixelAt (px, py).getAlpha(), 16);
        }
    }
}

TEST (EmbeddedArt, BalloonsLeaveTheLetteringAreaClear)
{
    // The caption block and the drive readout sit in the middle of the balloon rectangle; there the
    // balloon must be plain opaque white so the lettering reads.
    const auto set = brasswick::loadPictureSet();
    struct Case
    {
        int index;
        juce::Rectangle<float> balloon;   // where the page draws it
        juce::Rectangle<float> lettering; // relative to the balloon rectangle
    };
    const Case cases[] = {
        { 0, brasswick::layout::roundBalloonBounds, { 28.0f, 36.0f, 206.0f, 72.0f } },
        { 0, brasswick::layout::roundBalloonBounds, { 88.0f, 108.0f, 86.0f, 20.0f } },
        { 1, brasswick::layout::spikyBalloonBounds, { 48.0f, 40.0f, 186.0f, 66.0f } },
        { 1, brasswick::layout::spikyBalloonBounds, { 96.0f, 108.0f, 90.0f, 20.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lettering.toString());
        const auto& picture = set.balloonPictures[(size_t) c.index];
        const float sx = (float) picture.getWidth() / c.balloon.getWidth();
        const float sy = (float) picture.getHeight() / c.balloon.getHeight();
        int notWhite = 0;
        for (int y = (int) (c.lettering.getY() * sy); y < (int) (c.lettering.getBottom() * sy); ++y)
            for (int x = (int) (c.lettering.getX() * sx); x < (int) (c.lettering.getRight() * sx); ++x)
            {
                const auto colour = picture.getPixelAt (x, y);
                if (colour.getAlpha() < 250 || colour.getBrightness() < 0.95f)
                    ++notWhite;
            }
        EXPECT_EQ (notWhite, 0);
    }
}
