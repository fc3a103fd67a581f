// Which parts of the page a change of the editor's state repaints: exactly the layers it moves, and
// nothing in a frame where nothing visible changed.

#include <editor/assets/Pictures.h>
#include <editor/drawing/FocusMark.h>
#include <editor/drawing/Lettering.h>
#include <editor/drawing/LevelMeter.h>
#include <editor/drawing/Mascot.h>
#include <editor/drawing/MascotPanel.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/Rumble.h>
#include <editor/drawing/SpeechBalloon.h>
#include <editor/frame/ChangedArea.h>
#include <editor/frame/DevicePictures.h>
#include "InstalledCopies.h"
#include <editor/frame/LetteringCache.h>
#include <editor/frame/PictureCache.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace brasswick;

FrameContent frameAt (float drive, const PictureSet* pictures)
{
    FrameContent frame;
    frame.view.smoothedDrive = drive;
    frame.view.animationTime = 10.0;
    frame.view.frameCounter = 300;
    frame.view.pictures = pictures;
    frame.dials = { DialReading { 0.5f, 0.0f }, DialReading { 0.5f, 0.0f } };
    return frame;
}

// The area covers every expected extent and nothing outside their union.
::testing::AssertionResult coversExactly (const juce::RectangleList<float>& area,
                                          const std::vector<juce::Rectangle<float>>& expected)
{
    juce::RectangleList<float> wanted;
    for (auto r : expected)
        wanted.add (r);
    for (auto r : expected)
        if (! area.containsRectangle (r))
            return ::testing::AssertionFailure() << "misses " << r.toString();
    for (auto r : area)
        if (! wanted.containsRectangle (r))
            return ::testing::AssertionFailure() << "repaints " << r.toString() << " too";
    return ::testing::AssertionSuccess();
}

TEST (ChangedArea, RepaintsTheLayersAChangeMoves)
{
    const auto pictures = sharedPictureSet();
    const PictureSet noPictures;
    const juce::Rectangle<float> page { 0.0f, 0.0f, 860.0f, 620.0f };
    const auto columnsOf = [] (juce::Rectangle<float> meter)
    {
        std::vector<juce::Rectangle<float>> parts;
        for (const auto& r : meterColumnsExtent (meter))
            parts.push_back (r);
        return parts;
    };
    const auto inColumns = columnsOf (layout::inputMeterBounds);
    const auto outColumns = columnsOf (layout::outputMeterBounds);
    const auto outMeter = meterExtent (layout::outputMeterBounds);
    const auto nextTick = [] (FrameContent& f)
    {
        f.view.animationTime += 1.0 / 30.0;
        f.view.frameCounter += 1;
    };

    struct Case
    {
        const char* name;
        float drive;
        bool pictures;
        std::function<void (FrameContent&)> change;
        std::vector<juce::Rectangle<float>> expected; // balloon extents are added by name below
        bool balloon = false;
    };
    const Case cases[] = {
        { "nothing", 0.3f, true, [] (FrameContent&) {}, {} },
        { "a tick with the pictures at stage 1", 0.3f, true, nextTick, {} },
        { "a tick with the pictures at stage 4", 0.75f, true, nextTick, {} },
        { "a tick with the vector figure (it breathes)", 0.3f, false, nextTick, { mascotPanelExtent() } },
        { "a tick at stage 5: balloon pulse and rumble shake",
          0.9f,
          true,
          [] (FrameContent& f) { f.view.animationTime += 1.0 / 30.0; },
          { rumbleExtent() },
          true },
        { "the speed lines' layout flips",
          0.9f,
          true,
          [] (FrameContent& f) { f.view.frameCounter = 303; },
          { mascotPanelExtent() } },
        { "the drive glides",
          0.3f,
          true,
          [] (FrameContent& f) { f.view.smoothedDrive = 0.31f; },
          { mascotPanelExtent() },
          true },
        { "a blink of the pictures (nothing shows it)",
          0.1f,
          true,
          [] (FrameContent& f) { f.view.blinkTimeLeft = 120.0f; },
          {} },
        { "a blink of the vector figure",
          0.1f,
          false,
          [] (FrameContent& f) { f.view.blinkTimeLeft = 120.0f; },
          { mascotPanelExtent() } },
        { "the balloon held", 0.3f, true, [] (FrameContent& f) { f.view.activeControl = 1; }, {}, true },
        { "the mascot held (the readout turns red)",
          0.3f,
          true,
          [] (FrameContent& f) { f.view.activeControl = 2; },
          {},
          true },
        { "the IN dial held",
          0.3f,
          true,
          [] (FrameContent& f) { f.view.activeControl = 3; },
          { dialExtent (layout::inputDialCentre) } },
        { "the OUT dial turned",
          0.3f,
          true,
          [] (FrameContent& f) {
              f.dials.output = DialReading { 0.6f, 4.8f };
          },
          { dialExtent (layout::outputDialCentre) } },
        { "a level within its lit segment", 0.3f, true, [] (FrameContent& f) { f.view.meterLevels[0] = 0.05f; }, {} },
        { "a level lighting one more segment", 0.3f, true, [] (FrameContent& f) { f.view.meterLevels[0] = 0.15f; },
          inColumns },
        { "a peak mark moving", 0.3f, true, [] (FrameContent& f) { f.view.meterPeaks[3] = 0.5f; }, outColumns },
        { "a peak mark just below the top of the scale", 0.3f, true,
          [] (FrameContent& f) { f.view.meterPeaks[3] = 0.98f; }, outColumns },
        { "a peak mark at the top of the scale (its mark reaches the frame's stroke)", 0.3f, true,
          [] (FrameContent& f) { f.view.meterPeaks[3] = 1.0f; }, { outMeter } },
        { "a peak above the scale (its mark stands above the columns)",
          0.3f,
          true,
          [] (FrameContent& f) { f.view.meterPeaks[3] = 1.2f; },
          { outMeter } },
        { "the clip lit while the level moves",
          0.3f,
          true,
          [] (FrameContent& f)
          {
              f.view.clipFlags[1] = true;
              f.view.meterLevels[2] = 0.95f;
          },
          { outMeter } },
        { "a peak too low to show", 0.3f, true, [] (FrameContent& f) { f.view.meterPeaks[3] = 0.01f; }, {} },
        { "the output clip lit", 0.3f, true, [] (FrameContent& f) { f.view.clipFlags[1] = true; }, { outMeter } },
        { "the language", 0.3f, true, [] (FrameContent& f) { f.view.showEnglish = true; }, { page } },
        { "the keyboard comes to the IN dial",
          0.3f,
          true,
          [] (FrameContent& f) { f.view.keyboardFocus = KeyboardFocus::input; },
          { focusMarkExtent (KeyboardFocus::input) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = frameAt (c.drive, c.pictures ? pictures.get() : &noPictures);
        auto after = before;
        c.change (after);
        auto expected = c.expected;
        if (c.balloon)
        {
            expected.push_back (balloonExtent (before.view));
            expected.push_back (balloonExtent (after.view));
        }
        EXPECT_TRUE (coversExactly (changedPageArea (before, after), expected));
    }

    // The keyboard moving on: where the mark leaves and where it arrives; and leaving the page.
    auto before = frameAt (0.3f, pictures.get());
    before.view.keyboardFocus = KeyboardFocus::drive;
    auto after = before;
    after.view.keyboardFocus = KeyboardFocus::lettering;
    EXPECT_TRUE (coversExactly (changedPageArea (before, after), { focusMarkExtent (KeyboardFocus::drive),
                                                                   focusMarkExtent (KeyboardFocus::lettering) }));
    after.view.keyboardFocus = KeyboardFocus::none;
    EXPECT_TRUE (coversExactly (changedPageArea (before, after), { focusMarkExtent (KeyboardFocus::drive) }));
}

// At stage 5 the rumble picture shudders by fractions of a pixel a tick, but it is copied onto whole
// device pixels: it is repainted only on the ticks that move it to others.
TEST (ChangedArea, TheCopiedRumbleIsRepaintedOnlyWhenItLandsOnOtherPixels)
{
    const auto pictures = picturesForScale (sharedPictureSet(), 1.0f);
    const DevicePictures copies;
    const brasswick::testing::InstalledPictures installed (copies); // designToDevice: one pixel a unit
    const auto at = [&] (double time)
    {
        auto frame = frameAt (0.9f, pictures.get());
        frame.view.animationTime = time;
        return placedContent (frame.view, frame.dials, installed.parts());
    };
    struct Case
    {
        const char* name;
        double from, to;
        bool rumbleRepainted;
    };
    // The shake is 1.5 sin (5 t) units: about 1.0 at t = 0.146, 1.17 a tick later (the same pixel);
    // 0 at t = 0 and 1.26 six ticks later (the next pixel).
    const Case cases[] = {
        { "a tick within the same pixel", 0.14595, 0.14595 + 1.0 / 30.0, false },
        { "six ticks onto the next pixel", 0.0, 0.2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = at (c.from), after = at (c.to);
        ASSERT_TRUE (after.rumblePlacement) << "the rumble picture is not copied onto whole pixels at this scale";
        std::vector<juce::Rectangle<float>> expected { balloonExtent (before.view), balloonExtent (after.view) };
        if (c.rumbleRepainted)
            expected.push_back (rumbleExtent());
        EXPECT_TRUE (coversExactly (changedPageArea (before, after), expected));
    }
}
// When the speed lines flip behind a stage picture whose copy is prepared, the blocks the copy paints
// over entirely keep their pixels: the panel is repainted around them. A gliding drive (the picture may
// change) still repaints the whole panel.
TEST (ChangedArea, FlippedSpeedLinesAreRepaintedAroundTheOpaqueStagePicture)
{
    const auto full = sharedPictureSet();
    const auto pictures = picturesForScale (full, 1.0f);
    DevicePictures copies;
    const brasswick::testing::InstalledPictures installed (copies); // designToDevice: one pixel a unit
    const auto at = [&] (float drive, std::uint32_t frameCounter)
    {
        auto frame = frameAt (drive, pictures.get());
        frame.view.frameCounter = frameCounter;
        return placedContent (frame.view, frame.dials, installed.parts());
    };
    const auto stage = (size_t) layout::stageFor (0.9f);
    copies.prepare (at (0.9f, 300).view, declarationOf (copiedParts(), CopiedPart::stagePicture),
                    { &pictures->stagePictures[stage], pictureBounds ((int) stage) }, full->stagePictures[stage]);

    const auto before = at (0.9f, 300), after = at (0.9f, 303);
    const auto& cover = after.stagePictureCover;
    ASSERT_FALSE (cover.empty()) << "the stage picture has no opaque blocks";
    juce::RectangleList<float> covered;
    for (const auto& r : cover)
        covered.add (r.toFloat());
    const auto panel = mascotPanelExtent();
    EXPECT_GT (covered.getBounds().getWidth() * covered.getBounds().getHeight(),
               0.1f * panel.getWidth() * panel.getHeight());

    const auto area = changedPageArea (before, after);
    // The panel minus the blocks, and not a pixel of the blocks.
    juce::RectangleList<float> expected (panel);
    expected.subtract (covered);
    for (const auto& r : expected)
        EXPECT_TRUE (area.containsRectangle (r)) << "misses " << r.toString();
    for (const auto& r : area)
    {
        EXPECT_TRUE (panel.contains (r)) << "repaints " << r.toString() << " outside the panel";
        for (const auto& c : covered)
            EXPECT_LT (r.getIntersection (c).getWidth() * r.getIntersection (c).getHeight(), 0.001f)
                << r.toString() << " repaints the opaque block " << c.toString();
    }

    auto glided = after;
    glided.view.smoothedDrive = 0.91f;
    EXPECT_TRUE (changedPageArea (before, glided).containsRectangle (panel));
}

// Once the balloon's lettering is a cached copy, a tick repaints where the picture and the copy land
// in the two frames, not the balloon's whole reach; lettering not in the cache keeps the whole reach.
TEST (ChangedArea, TheBalloonIsRepaintedWhereItsPictureAndLetteringLand)
{
    const auto pictures = picturesForScale (sharedPictureSet(), 1.0f);
    const DevicePictures copies;
    const brasswick::testing::InstalledPictures installed (copies);
    LetteringCache cache, emptyCache;
    const auto at = [&] (double time, LetteringCache& letteringCache)
    {
        auto frame = frameAt (1.0f, pictures.get()); // full power: the widest lettering, beating
        frame.view.animationTime = time;
        if (&letteringCache == &cache)
            cache.prepare (cache.remembered (frame.view, balloonLettering, balloonLetteringMayDiffer, plainParts()),
                           frame.view.designToDevice);
        return placedContent (frame.view, frame.dials, installed.parts(), true, &letteringCache);
    };

    // A tick in which the shaking rumble stays on its pixels (see above): only the balloon changes.
    const auto before = at (0.14595, cache), after = at (0.14595 + 1.0 / 30.0, cache);
    for (const auto* frame : { &before, &after })
    {
        ASSERT_TRUE (frame->balloonDrawn.has_value());
        const auto drawn = *frame->balloonDrawn;
        EXPECT_TRUE (drawn.contains (pictureBalloonBounds (frame->view)));
        EXPECT_TRUE (drawn.contains (letteringExtent (balloonLettering (frame->view, plainParts()))));
        EXPECT_TRUE (balloonExtent (frame->view).contains (drawn));
        EXPECT_LT (drawn.getWidth() * drawn.getHeight(),
                   0.9f * balloonExtent (frame->view).getWidth() * balloonExtent (frame->view).getHeight());
    }
    EXPECT_TRUE (coversExactly (changedPageArea (before, after), { *before.balloonDrawn, *after.balloonDrawn }));

    const auto uncached = at (0.14595 + 1.0 / 30.0, emptyCache);
    EXPECT_FALSE (uncached.balloonDrawn.has_value());
    EXPECT_TRUE (
        coversExactly (changedPageArea (before, uncached), { *before.balloonDrawn, balloonExtent (uncached.view) }));
}
} // namespace
