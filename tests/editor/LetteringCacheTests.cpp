#include "PixelProbes.h"

#include <editor/PluginEditor.h>
#include <editor/frame/LetteringCache.h>
#include <editor/drawing/Palette.h>
#include <editor/frame/PictureCache.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <cmath>

// The balloon's lettering copied from device-pixel images instead of stroked glyph by glyph: the
// copy must show exactly the pixels the lettering drawn without it shows, never be mistaken for
// another size, place, scale or caption (not even a hair apart), and stay within its budget.

namespace
{
using namespace brasswick;
using brasswick::testing::differingPixels;

// A shouted caption with halo and outline, two lines, as at full power.
Lettering shout (juce::Point<float> centre, float height = 40.0f)
{
    Lettering lettering;
    lettering.font = juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold));
    ComicTextStyle style;
    style.rotationJitterDegrees = 7.0f;
    style.scaleJitter = 0.08f;
    style.liftJitter = 2.4f;
    style.fill = palette::red;
    style.outline = palette::ink;
    style.outlineWidth = 2.2f;
    style.halo = palette::yellow;
    style.haloWidth = 5.0f;
    for (int i = 0; i < 2; ++i)
    {
        style.seed = 907 + 13 * i;
        lettering.lines.push_back ({ i == 0 ? "GO!!" : "MAX", centre + juce::Point<float> (0.0f, 42.0f * (float) i), style });
    }
    return lettering;
}

juce::Image paper (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), palette::white);
    return image;
}

// Painted the way the page paints: design units through designToDevice, with or without the cache.
juce::Image paint (const Lettering& lettering, const juce::AffineTransform& designToDevice,
                   const LetteringCache* cache)
{
    auto image = paper (320, 240);
    juce::Graphics g (image);
    g.addTransform (designToDevice);
    PageView view;
    view.designToDevice = designToDevice;
    if (cache == nullptr)
    {
        drawLettering (g, view, lettering);
        return image;
    }
    const DevicePictures noPictures;
    const StillFigureCache noFigure;
    const BurstBalloonCache noBalloon;
    const FramePartCopies copies (noPictures, noFigure, noBalloon, *cache);
    const ScopedPartCopies installed (copies);
    drawLettering (g, view, lettering);
    return image;
}

int inkedPixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += brasswick::testing::channelDistance (image.getPixelAt (x, y), palette::white) > 8 ? 1 : 0;
    return n;
}

TEST (LetteringCache, CopyShowsTheLetteringItStandsFor)
{
    struct Case
    {
        const char* name;
        juce::AffineTransform designToDevice;
        juce::Point<float> centre;
    };
    const Case cases[] = {
        { "whole pixels, scale 1", {}, { 120.0f, 80.0f } },
        { "half a pixel off, scale 1", {}, { 120.5f, 80.5f } },
        { "scale 1.5, a fraction off", juce::AffineTransform::scale (1.5f).translated (0.3f, 0.7f), { 90.1f, 60.2f } },
        { "small window", juce::AffineTransform::scale (0.6f).translated (4.4f, 2.2f), { 200.0f, 150.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto lettering = shout (c.centre);
        LetteringCache cache;
        ASSERT_TRUE (cache.prepare (lettering, c.designToDevice));
        ASSERT_NE (cache.find (lettering, c.designToDevice), nullptr);

        const auto direct = paint (lettering, c.designToDevice, nullptr);
        const auto copied = paint (lettering, c.designToDevice, &cache);
        ASSERT_GT (inkedPixels (direct), 1000);
        EXPECT_EQ (differingPixels (direct, copied), 0);
    }
}

TEST (LetteringCache, FoundOnlyForTheSameLetteringInTheSamePlace)
{
    const auto scale = juce::AffineTransform::scale (1.5f);
    LetteringCache cache;
    ASSERT_TRUE (cache.prepare (shout ({ 100.0f, 70.0f }), scale));
    EXPECT_FALSE (cache.prepare (shout ({ 100.0f, 70.0f }), scale)) << "painted twice";
    ASSERT_NE (cache.find (shout ({ 100.0f, 70.0f }), scale), nullptr);

    auto otherText = shout ({ 100.0f, 70.0f });
    otherText.lines[1].text = "MAX!";
    auto otherStyle = shout ({ 100.0f, 70.0f });
    otherStyle.lines[0].style.seed += 1;
    auto otherPitch = shout ({ 100.0f, 70.0f });
    otherPitch.lines[1].centre.y += 0.5f;
    // Glyphs elsewhere are other path coordinates, whose edges may round apart: painted for their place.
    const std::pair<const char*, Lettering> others[] = {
        { "another beat step", shout ({ 100.0f, 70.0f }, 40.5f) },
        { "a font a hair larger", shout ({ 100.0f, 70.0f }, std::nextafter (40.0f, 41.0f)) },
        { "another caption", otherText },
        { "another jitter", otherStyle },
        { "another line pitch", otherPitch },
        { "another fraction of a pixel", shout ({ 100.2f, 70.0f }) },
        { "whole pixels away", shout ({ 140.0f, 96.0f }) },
    };
    for (const auto& other : others)
    {
        SCOPED_TRACE (other.first);
        EXPECT_EQ (cache.find (other.second, scale), nullptr);
    }
    EXPECT_EQ (cache.find (shout ({ 100.0f, 70.0f }), juce::AffineTransform::scale (2.0f)), nullptr) << "another scale";
    EXPECT_EQ (cache.find (shout ({ 100.0f, 70.0f }), scale.translated (1.0f, 0.0f)), nullptr) << "another placement";
}

TEST (LetteringCache, KeepsTheMostRecentlyUsedWithinItsBudget)
{
    const auto scale = juce::AffineTransform::scale (2.0f);
    LetteringCache cache;
    const auto sized = [] (int i) { return shout ({ 100.0f, 70.0f }, 30.0f + 0.25f * (float) i); };
    cache.prepare (sized (0), scale);
    for (int i = 1; i < (int) LetteringCache::maxEntries + 20; ++i)
    {
        cache.prepare (sized (i), scale);
        cache.prepare (sized (0), scale); // used every frame
    }
    EXPECT_LE (cache.size(), LetteringCache::maxEntries);
    EXPECT_NE (cache.find (sized (0), scale), nullptr) << "the one in use was dropped";
    EXPECT_EQ (cache.find (sized (1), scale), nullptr) << "the oldest was kept";
    EXPECT_NE (cache.find (sized ((int) LetteringCache::maxEntries + 19), scale), nullptr);

    // Big letterings: the memory budget, not the count, decides.
    LetteringCache big;
    const auto huge = juce::AffineTransform::scale (12.0f);
    for (int i = 0; i < 12; ++i)
        big.prepare (sized (i), huge);
    EXPECT_LT (big.size(), 12u);
    EXPECT_GE (big.size(), 1u);
    EXPECT_NE (big.find (sized (11), huge), nullptr);
}

TEST (LetteringCache, NothingToPaintIsNeverCached)
{
    LetteringCache cache;
    const std::pair<const char*, juce::AffineTransform> transforms[] = {
        { "singular", juce::AffineTransform::scale (0.0f) },
        { "not a number", juce::AffineTransform::translation (std::nanf (""), 0.0f) },
    };
    for (const auto& t : transforms)
    {
        SCOPED_TRACE (t.first);
        EXPECT_FALSE (cache.prepare (shout ({ 100.0f, 70.0f }), t.second));
        EXPECT_EQ (cache.find (shout ({ 100.0f, 70.0f }), t.second), nullptr);
    }
    EXPECT_FALSE (cache.prepare (Lettering {}, {}));
    EXPECT_FALSE (cache.prepare (shout ({ std::nanf (""), 70.0f }), {}));
    EXPECT_EQ (cache.size(), 0u);
}

// A window left open at full power: its four captions take turns on the beat and the pulse, which
// repeat every second. Once each turn has been lettered, the copies serve every later turn: nothing
// is painted again (not after minutes of drift in the timer's time, not at a 200 % display, where
// the copies are four times the size).
TEST (LetteringCache, AWindowLeftOpenAtFullPowerPaintsNoNewLettering)
{
    constexpr int turn = 168; // four captions of 1.4 s at 30 ticks a second
    for (const float displayScale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("display scale " + juce::String (displayScale));
        BrasswickAudioProcessor processor;
        processor.setUiLanguagePreference (1);
        processor.apvts.getParameter ("drive")->setValueNotifyingHost (1.0f);
        BrasswickAudioProcessorEditor editor (processor, sharedPictureSet());
        editor.stopTimer(); // ticked by hand
        editor.setSize (860, 620);
        juce::Image frame (juce::Image::RGB, juce::roundToInt (860.0f * displayScale),
                           juce::roundToInt (620.0f * displayScale), true, juce::SoftwareImageType());
        {
            juce::Graphics g (frame); // the editor learns the display's scale from its paint
            g.addTransform (juce::AffineTransform::scale (displayScale));
            editor.paint (g);
        }
        for (int i = 0; i < 2 * turn; ++i)
            editor.timerCallback();
        const auto firstTurns = editor.getLetteringCache().paintedCount();
        EXPECT_GT (firstTurns, 4u);
        // Five minutes later the timer's time has drifted from the frames' period by a few thousandths
        // of a pixel in the beat and the pulse.
        for (int i = 0; i < 9000; ++i)
            editor.timerCallback();
        const auto later = editor.getLetteringCache().paintedCount();
        for (int i = 0; i < 2 * turn; ++i)
            editor.timerCallback();
        EXPECT_EQ (editor.getLetteringCache().paintedCount(), later) << "a later turn painted again";
        EXPECT_LE (later, firstTurns + 8u) << "the drift lettered the turns anew";
    }
}
} // namespace
