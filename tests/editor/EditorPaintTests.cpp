// The pictures resampled once for the window's scale must look like the full-size pictures
// resampled on every frame, and the editor's paint() must switch to them after a tick.

#include "PixelProbes.h"

#include <editor/PluginEditor.h>
#include <editor/drawing/PageBackground.h>
#include <editor/drawing/Palette.h>
#include <editor/frame/PictureCache.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

namespace
{
using brasswick::testing::channelDistance;

TEST (EditorPaint, PicturesPreparedForTheWindowScaleLookTheSame)
{
    const auto pictures = brasswick::sharedPictureSet();
    const brasswick::EmbeddedFonts fonts;
    const brasswick::PageCacheImage cache { brasswick::buildPageCache (true, pictures->logoPicture, &fonts), 1.0f, {} };

    struct Case
    {
        int w, h;
        float drive;
    };
    for (auto c :
         { Case { 860, 620, 0.4f }, Case { 516, 372, 0.4f }, Case { 860, 620, 0.75f }, Case { 516, 372, 0.9f } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at drive " + juce::String (c.drive));
        const auto resampled = brasswick::picturesForScale (pictures, (float) c.w / 860.0f);
        EXPECT_LT (resampled->stagePictures[2].getHeight(), pictures->stagePictures[2].getHeight());

        brasswick::PageView view;
        view.fonts = &fonts;
        view.smoothedDrive = c.drive;
        view.pictures = pictures.get();
        const auto fromLarge = brasswick::renderPage (c.w, c.h, view, cache);
        view.pictures = resampled.get();
        const auto fromResampled = brasswick::renderPage (c.w, c.h, view, cache);

        // The prepared copy is drawn once more at the picture's fractional position, which softens
        // one-pixel outline edges by up to half a pixel (measured: at most 1.3 % of the pixels move
        // by more than 64, mean difference under 3, both at 516 x 372 with the stage 5 picture and
        // the pulsing balloon). A misplaced or missing picture changes whole areas.
        const auto apart = brasswick::testing::imageDistance (fromLarge, fromResampled, 64);
        EXPECT_LT (apart.mean, 4.0);
        EXPECT_LT (apart.farShare, 0.025) << apart.far << " pixels far apart";
    }
}

TEST (EditorPaint, TheTickSwapsInPicturesForTheWindowScale)
{
    BrasswickAudioProcessor processor;
    BrasswickAudioProcessorEditor editor (processor);
    editor.stopTimer();
    editor.setSize (516, 372);
    const auto* large = editor.currentPageView().pictures;
    ASSERT_NE (large, nullptr);

    juce::Image frame (juce::Image::RGB, 516, 372, true, juce::SoftwareImageType());
    {
        juce::Graphics g (frame);
        editor.paint (g);
    }
    editor.timerCallback();
    const auto* prepared = editor.currentPageView().pictures;
    ASSERT_NE (prepared, nullptr);
    EXPECT_NE (prepared, large);
    EXPECT_LT (prepared->stagePictures[0].getHeight(), large->stagePictures[0].getHeight());

    // The frame is the page: paper in the corner, a white dial centre.
    EXPECT_LE (channelDistance (frame.getPixelAt (2, 2), brasswick::palette::paper), 3);
    EXPECT_LE (
        channelDistance (frame.getPixelAt ((int) (658.0f * 0.6f), (int) (228.0f * 0.6f)), brasswick::palette::white),
        40);
}
} // namespace
