// Whole frames with the drive-reactive layers: the same state draws the same pixels, and a picture
// set with gaps mixes picture and vector forms stage by stage.

#include "LayerTestSupport.h"

#include <editor/drawing/PageLayout.h>
#include <editor/frame/PaintPage.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

juce::Image frame (const PageView& view)
{
    juce::Image image (juce::Image::RGB, 860, 620, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintPage (g, view, PageCacheImage {}, DialReadings {}, plainParts());
    return image;
}

const float stageMiddles[] = {
    1.0f / 12.0f, 3.0f / 12.0f, 5.0f / 12.0f, 7.0f / 12.0f, 9.0f / 12.0f, 11.0f / 12.0f, 1.0f
};
} // namespace

TEST (DriveFrame, SameStateDrawsIdenticalPixels)
{
    for (const auto* pictures : { &allPictures(), &noPictures() })
        for (float x : stageMiddles)
            for (bool english : { false, true })
            {
                SCOPED_TRACE (juce::String (x) + (english ? " EN" : " JP")
                              + (pictures == &noPictures() ? " vector" : " pictures"));
                auto view = viewAt (x, *pictures);
                view.showEnglish = english;
                view.animationTime = 4.71;
                view.frameCounter = 141;
                view.blinkTimeLeft = 20.0f;
                EXPECT_TRUE (identical (frame (view), frame (view)));
            }
}

TEST (DriveFrame, MovesOnlyWithTimeAndFrames)
{
    // At stage 0 with pictures nothing on the page animates; at full power everything does.
    auto still = viewAt (0.05f);
    const auto first = frame (still);
    still.animationTime = 1.3;
    still.frameCounter = 39;
    EXPECT_TRUE (identical (first, frame (still)));

    auto loud = viewAt (1.0f, noPictures());
    const auto before = frame (loud);
    loud.animationTime = 0.1;
    loud.frameCounter = 3;
    EXPECT_FALSE (identical (before, frame (loud)));
}
