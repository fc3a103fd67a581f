// A host's resize is shown at once, scaled from what the page's caches hold for the size they were
// built for; the caches follow the window's size only once it has held for two ticks' time.

#include "PixelProbes.h"
#include "support/NonFatalWindowErrors.h"

#include <editor/PluginEditor.h>
#include <editor/WindowSettling.h>
#include <editor/drawing/Palette.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

namespace
{
using brasswick::WindowSizes;
using brasswick::testing::channelDistance;
using P = juce::Point<int>;

TEST (WindowSettling, ANewSizeOnScreenWaitsUntilItHasHeld)
{
    struct Case
    {
        const char* name;
        WindowSizes sizes;
        P now;
        bool onScreen;
        double tickMs;
        P afterResize, afterTick;
    };
    const P large { 860, 620 }, small { 516, 372 }, none { 0, 0 };
    const double resized = 1000.0, held = resized + brasswick::sizeHoldMs;
    const Case cases[] = {
        { "on screen: the caches keep their size", { large, resized }, small, true, resized, large, large },
        // Two ticks back to back, as JUCE's timer runs them after a late one: still not held.
        { "a tick just short of the hold", { large, resized }, small, true, held - 0.1, large, large },
        { "held: taken", { large, resized }, small, true, held, large, small },
        { "back at the settled size", { large, resized }, large, true, held, large, large },
        { "off screen: taken at once", { large, resized }, small, false, resized, small, large },
        { "the first size: taken at once", { none, 0.0 }, large, true, 0.0, large, none },
        { "no area: nothing to stand in with", { large, resized }, none, true, resized, none, large },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (brasswick::settledAfterResize (c.sizes, c.now, c.onScreen), c.afterResize);
        EXPECT_EQ (brasswick::settledAfterTick (c.sizes, c.now, c.tickMs), c.afterTick);
    }

    EXPECT_TRUE (brasswick::paintsStandIn ({ large, 0.0 }, small));
    EXPECT_FALSE (brasswick::paintsStandIn ({ small, 0.0 }, small));
    EXPECT_FALSE (brasswick::paintsStandIn ({ none, 0.0 }, large));
    EXPECT_FALSE (brasswick::paintsStandIn ({ large, 0.0 }, none));
}

TEST (WindowSettling, TheStandInIsPlacedAsThePageIs)
{
    struct Case
    {
        P settled, now;
        juce::Rectangle<float> area;
    };
    for (const auto& c :
         { Case { { 860, 620 }, { 516, 372 }, { 0.0f, 0.0f, 516.0f, 372.0f } },
           Case { { 516, 372 }, { 860, 620 }, { 0.0f, 0.0f, 860.0f, 620.0f } },
           // A host that ignores the limits: letterboxed, centred.
           Case { { 860, 620 }, { 1000, 620 }, { 70.0f, 0.0f, 860.0f, 620.0f } },
           Case { { 860, 620 }, { 430, 620 }, { 0.0f, 155.0f, 430.0f, 310.0f } }, Case { { 0, 0 }, { 430, 620 }, {} } })
    {
        SCOPED_TRACE (c.settled.toString() + " into " + c.now.toString());
        EXPECT_EQ (brasswick::standInArea (c.settled, c.now), c.area);
    }
}

// The editor in a window of its own on the desktop, as a host shows it; the test drives its ticks.
class EditorOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display to open the editor window on";
        windowErrors = std::make_unique<brasswick::testing::NonFatalWindowErrors>();
        editor = std::make_unique<BrasswickAudioProcessorEditor> (processor);
        editor->stopTimer();
        editor->setClock ([this] { return nowMs; });
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        // Two ticks at the opening size: the caches are built for it.
        tickAfter (33.0);
        tickAfter (33.0);
    }

    void TearDown() override
    {
        editor = nullptr;
        windowErrors = nullptr;
    }

    juce::Image paintedFrame()
    {
        juce::Image frame (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (frame);
        editor->paint (g);
        return frame;
    }

    void tickAfter (double ms)
    {
        nowMs += ms;
        editor->timerCallback();
    }

    P framedPageSize() const
    {
        const auto& framed = editor->getPageCache().framed;
        return { framed.getWidth(), framed.getHeight() };
    }

    double nowMs = 0.0;
    BrasswickAudioProcessor processor;
    std::unique_ptr<brasswick::testing::NonFatalWindowErrors> windowErrors;
    std::unique_ptr<BrasswickAudioProcessorEditor> editor;
};

TEST_F (EditorOnScreen, AResizeIsShownScaledAndTheCachesFollowOnceItHasHeld)
{
    ASSERT_EQ (editor->getSettledSize(), P (860, 620));
    ASSERT_EQ (framedPageSize(), P (860, 620));

    editor->setSize (516, 372);
    EXPECT_EQ (editor->getSettledSize(), P (860, 620));
    const auto standIn = paintedFrame();

    // Ticks before the size has held, a late one and one right behind it among them: nothing is
    // built and nothing repainted.
    for (double ms : { 33.0, 33.0, 0.5 })
    {
        tickAfter (ms);
        EXPECT_EQ (editor->getSettledSize(), P (860, 620));
        EXPECT_EQ (framedPageSize(), P (860, 620));
        EXPECT_TRUE (editor->getRequestedRepaint().isEmpty());
    }

    // Held: taken, the caches built for it, the whole window repainted.
    tickAfter (1.0);
    EXPECT_EQ (editor->getSettledSize(), P (516, 372));
    EXPECT_EQ (framedPageSize(), P (516, 372));
    EXPECT_TRUE (editor->getRequestedRepaint().containsRectangle (editor->getLocalBounds()));
    const auto settled = paintedFrame();

    // The stand-in is the page, where the page is: paper in the corner, a white dial centre, and
    // apart from the settled frame only along the resampled edges.
    EXPECT_LE (channelDistance (standIn.getPixelAt (2, 2), brasswick::palette::paper), 3);
    EXPECT_LE (channelDistance (standIn.getPixelAt (658 * 3 / 5, 228 * 3 / 5), brasswick::palette::white), 40);
    const auto apart = brasswick::testing::imageDistance (settled, standIn, 64);
    EXPECT_LT (apart.mean, 6.0);
    EXPECT_LT (apart.farShare, 0.03) << apart.far << " pixels far apart";
}

TEST_F (EditorOnScreen, ADragNeverRebuildsTheCaches)
{
    for (int width = 840; width >= 560; width -= 40)
    {
        editor->setSize (width, juce::roundToInt (width * 620.0 / 860.0));
        tickAfter (20.0);
        tickAfter (20.0);
        SCOPED_TRACE (width);
        EXPECT_EQ (editor->getSettledSize(), P (860, 620));
        EXPECT_EQ (framedPageSize(), P (860, 620));
    }

    // Back where it started before any size held: the caches were never given up.
    editor->setSize (860, 620);
    tickAfter (100.0);
    EXPECT_EQ (editor->getSettledSize(), P (860, 620));
    EXPECT_EQ (framedPageSize(), P (860, 620));
}
} // namespace
