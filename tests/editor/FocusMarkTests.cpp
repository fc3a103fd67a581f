// The keyboard's focus mark as a layer: drawn only with keyboard focus, over the control it frames,
// and never outside the extent the repaints rely on.

#include "LayerTestSupport.h"

#include <editor/drawing/FocusMark.h>
#include <editor/drawing/PageLayout.h>
#include <editor/frame/PaintPage.h>
#include <editor/frame/PictureCache.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

const KeyboardFocus controls[] = { KeyboardFocus::drive, KeyboardFocus::input, KeyboardFocus::output,
                                   KeyboardFocus::lettering };

// Pixels of a that differ from b, and how many of them lie outside a design rectangle.
struct Difference
{
    int total = 0, outside = 0;
};

Difference differenceOutside (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> area)
{
    Difference d;
    const auto inside = area.getSmallestIntegerContainer();
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                ++d.total;
                d.outside += inside.contains (x, y) ? 0 : 1;
            }
    return d;
}

TEST (FocusMark, DrawsNothingWithoutKeyboardFocus)
{
    auto view = viewAt (0.4f);
    const auto blank = renderDesign ([] (juce::Graphics&) {});
    EXPECT_TRUE (identical (renderDesign ([&] (juce::Graphics& g) { drawFocusMark (g, view); }), blank));
    EXPECT_TRUE (focusMarkExtent (KeyboardFocus::none).isEmpty());

    // The whole page: a view without focus paints as it always has, with focus it does not.
    const auto pictures = sharedPictureSet();
    view.pictures = pictures.get();
    const PageCacheImage cache;
    const auto page = renderPage (860, 620, view, cache);
    view.keyboardFocus = KeyboardFocus::input;
    EXPECT_GT (differenceOutside (renderPage (860, 620, view, cache), page, {}).total, 0);
}

TEST (FocusMark, FramesEachControlWithinItsExtent)
{
    const auto pictures = sharedPictureSet();
    const PageCacheImage cache;
    auto view = viewAt (0.4f, *pictures);
    const auto page = renderPage (860, 620, view, cache);
    const std::pair<KeyboardFocus, juce::Point<float>> framed[] = {
        { KeyboardFocus::drive, layout::roundBalloonBounds.getCentre() },
        { KeyboardFocus::input, layout::inputDialCentre },
        { KeyboardFocus::output, layout::outputDialCentre },
        { KeyboardFocus::lettering, layout::languageSwitchBounds.getCentre() },
    };
    for (const auto& [focus, centre] : framed)
    {
        SCOPED_TRACE ((int) focus);
        view.keyboardFocus = focus;
        const auto marked = renderPage (860, 620, view, cache);
        const auto extent = focusMarkExtent (focus);
        EXPECT_TRUE (extent.contains (centre));
        const auto d = differenceOutside (marked, page, extent);
        EXPECT_GT (d.total, 200);
        EXPECT_EQ (d.outside, 0);
        // The extent is tight: three units less and the mark's halo sticks out of it, so the check
        // above would catch a mark drawn wider than declared.
        EXPECT_GT (differenceOutside (marked, page, extent.reduced (3.0f)).outside, 0);
        // Red, inked corners: the control itself stays readable inside them.
        EXPECT_GT (
            countPixels (marked, focusMarkFrame (focus).toNearestInt(), [] (juce::Colour c) { return isReddish (c); }),
            countPixels (page, focusMarkFrame (focus).toNearestInt(), [] (juce::Colour c) { return isReddish (c); }));
    }
}

TEST (FocusMark, MarksDoNotOverlapEachOther)
{
    for (auto a : controls)
        for (auto b : controls)
            if (a != b)
            {
                EXPECT_FALSE (focusMarkFrame (a).intersects (focusMarkFrame (b))) << (int) a << " and " << (int) b;
            }
}
} // namespace
