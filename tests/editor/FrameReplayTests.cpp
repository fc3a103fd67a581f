// The same pictures: a recorded run of the editor (host automation sweeping the drive 0 -> 100 -> 0,
// a drag on the balloon, meters moving under audio with clips, the language switched from the host
// and by the switch, resizes between the two sizes, a change of display scale, automation while the
// window is hidden, wheel turns on the dials) replayed tick by tick. Every frame is painted three ways:
// - the partial path: only the area the tick asked to repaint, onto the image kept from the frame
//   before (as a window keeps its pixels), with the editor's caches;
// - the whole page through the editor's paint(), which the partial image must equal;
// - the straightforward full repaint: no caches but the pictures resampled to the device sizes the
//   frame copies them at, prepared afresh for this frame. It must equal the whole page exactly: a part
//   the frame copies is drawn in one piece (editor/drawing/OnePiece.h), and its copy is that piece.
// Negative controls replay the run with one kind of layer left out of the changed area, or with
// every changed rectangle one device pixel short, and must find stale pixels.

#include <editor/DesignSpace.h>
#include <editor/PixelProbes.h>
#include <editor/PluginEditor.h>
#include <editor/drawing/LevelMeter.h>
#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/SpeechBalloon.h>
#include <editor/drawing/SpeedLines.h>
#include <editor/frame/DevicePictures.h>
#include "InstalledCopies.h"
#include "ShortDeclarations.h"
#include <editor/frame/PanelCache.h>
#include <editor/frame/PictureCache.h>
#include <plugin/ParameterIds.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace
{
using namespace brasswick;

constexpr juce::uint32 unpainted = 0xffff00ff; // no page pixel is this magenta

juce::Image blankFrame (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colour (unpainted));
    return image;
}

// The window around the editor: its display's scale and whether it shows.
struct Window
{
    float displayScale = 1.0f;
    bool visible = true;
};

// One event of the recording, applied before the frame's tick.
using Event = std::function<void (BrasswickAudioProcessor&, BrasswickAudioProcessorEditor&, Window&)>;

juce::MouseEvent mouseAt (BrasswickAudioProcessorEditor& editor, juce::Point<float> design)
{
    const auto fit = fitPage ((float) editor.getWidth(), (float) editor.getHeight());
    const juce::Point<float> p { fit.offsetX + design.x * fit.scale, fit.offsetY + design.y * fit.scale };
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor,
                             now, p, now, 1, false);
}

void setDrive (BrasswickAudioProcessor& processor, float normalised)
{
    processor.apvts.getParameter (ids::drive)->setValueNotifyingHost (normalised);
}

// Audio as the meters see it: levels that rise and fall, and now and then a clipped block.
void playAudio (BrasswickAudioProcessor& processor, int frame)
{
    const float a = 0.5f + 0.5f * std::sin (0.37f * (float) frame);
    const float b = 0.5f + 0.5f * std::sin (0.23f * (float) frame + 1.0f);
    processor.inputLevelLeft.store (0.9f * a);
    processor.inputLevelRight.store (0.6f * b);
    processor.outputLevelLeft.store (a * b);
    processor.outputLevelRight.store (frame % 7 == 0 ? 1.0f : 0.3f * a);
    if (frame % 23 == 0)
        processor.inputClipCounter.fetch_add (1);
    if (frame % 31 == 0)
        processor.outputClipCounter.fetch_add (1);
}

void silence (BrasswickAudioProcessor& processor)
{
    for (auto* level : { &processor.inputLevelLeft, &processor.inputLevelRight, &processor.outputLevelLeft,
                         &processor.outputLevelRight })
        level->store (0.0f);
}

std::vector<Event> recording (float displayScale, float otherDisplayScale)
{
    std::vector<Event> events;
    const auto add =
        [&] (int frames, std::function<void (BrasswickAudioProcessor&, BrasswickAudioProcessorEditor&, int)> f)
    {
        for (int i = 0; i < frames; ++i)
            events.push_back ([f, i] (BrasswickAudioProcessor& p, BrasswickAudioProcessorEditor& e, Window&)
                              { f (p, e, i); });
    };
    const auto window = [&] (std::function<void (Window&)> f)
    { events.push_back ([f] (BrasswickAudioProcessor&, BrasswickAudioProcessorEditor&, Window& w) { f (w); }); };
    // Host automation up, under audio, and full power for a while.
    add (60,
         [] (auto& p, auto&, int i)
         {
             setDrive (p, (float) i / 59.0f);
             playAudio (p, i);
         });
    add (20, [] (auto& p, auto&, int i) { playAudio (p, 60 + i); });
    // The window moved to a display of another scale at full power, and back later.
    window ([otherDisplayScale] (Window& w) { w.displayScale = otherDisplayScale; });
    add (10, [] (auto& p, auto&, int i) { playAudio (p, 80 + i); });
    // The language from the host, then the sweep back down at the small size.
    add (1, [] (auto& p, auto&, int) { p.setUiLanguagePreference (1); });
    add (1, [] (auto&, auto& e, int) { e.setSize (516, 372); });
    add (60,
         [] (auto& p, auto&, int i)
         {
             setDrive (p, 1.0f - (float) i / 59.0f);
             playAudio (p, 100 + i);
         });
    // Hidden (another tab of the host) while the host automates the drive, then shown again.
    window ([] (Window& w) { w.visible = false; });
    add (15,
         [] (auto& p, auto&, int i)
         {
             setDrive (p, 0.6f - 0.02f * (float) i);
             playAudio (p, 160 + i);
         });
    window ([] (Window& w) { w.visible = true; });
    // The drive held in silence: the meters and peak marks settle, then nothing moves.
    add (100,
         [] (auto& p, auto&, int)
         {
             setDrive (p, 0.3f);
             silence (p);
         });
    // Wheel turns on both dials, then the switch pressed back to Japanese and the large size again.
    add (4,
         [] (auto&, auto& e, int i)
         {
             juce::MouseWheelDetails wheel {};
             wheel.deltaY = i < 2 ? 0.25f : -0.25f;
             e.mouseWheelMove (mouseAt (e, i % 2 == 0 ? layout::inputDialCentre : layout::outputDialCentre), wheel);
         });
    add (1,
         [] (auto&, auto& e, int)
         {
             const auto where = layout::languageSwitchBounds.getCentre() - juce::Point<float> (15.0f, 0.0f);
             e.mouseDown (mouseAt (e, where));
             e.mouseUp (mouseAt (e, where));
         });
    add (1, [] (auto&, auto& e, int) { e.setSize (860, 620); });
    add (5, [] (auto& p, auto&, int i) { playAudio (p, 190 + i); });
    window ([displayScale] (Window& w) { w.displayScale = displayScale; });
    // The drive dragged up on the balloon in small steps, under audio, and held at full power.
    add (50,
         [] (auto& p, auto& e, int i)
         {
             const juce::Point<float> from { 420.0f, 220.0f };
             e.mouseDown (mouseAt (e, from));
             e.mouseDrag (mouseAt (e, from - juce::Point<float> (0.0f, 9.0f)));
             e.mouseUp (mouseAt (e, from));
             playAudio (p, 200 + i);
         });
    add (50, [] (auto& p, auto&, int i) { playAudio (p, 300 + i); });
    return events;
}

struct Mismatch
{
    int count = 0;
    juce::Point<int> first { -1, -1 };
    juce::String firstColours;
};

// Exact: every pixel, no levels allowed.
Mismatch compare (const juce::Image& expected, const juce::Image& actual)
{
    Mismatch mismatch;
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < e.height; ++y)
    {
        // Most rows are the same byte for byte.
        if (std::memcmp (e.getLinePointer (y), a.getLinePointer (y), (size_t) (e.width * e.pixelStride)) == 0)
            continue;
        for (int x = 0; x < e.width; ++x)
        {
            const auto want = e.getPixelColour (x, y), got = a.getPixelColour (x, y);
            if (want == got)
                continue;
            if (mismatch.count++ == 0)
            {
                mismatch.first = { x, y };
                mismatch.firstColours = want.toDisplayString (false) + " expected, " + got.toDisplayString (false);
            }
        }
    }
    return mismatch;
}

// The pictures of this frame resampled afresh to the device sizes the frame copies them at (those
// the editor has copies of: the first frame at a new display scale stretches them into place).
void preparePictures (DevicePictures& copies, const PageView& view, const DevicePictures& editorCopies)
{
    const auto& full = *sharedPictureSet();
    if (view.pictures == nullptr)
        return;
    const int stage = layout::stageFor (view.smoothedDrive);
    const auto which = (size_t) (stage >= 4 ? 1 : 0);
    const auto prepare = [&] (CopiedPart part, const juce::Image& picture, const juce::Image& source,
                              juce::Rectangle<float> dest)
    {
        const auto& declared = declarationOf (copiedParts(), part);
        const PartInput input { &picture, dest };
        if (editorCopies.find (view, declared, input).image.isValid())
            copies.prepare (view, declared, input, source);
    };
    prepare (CopiedPart::balloonPicture, view.pictures->balloonPictures[which], full.balloonPictures[which],
             pictureBalloonBounds (view));
    prepare (CopiedPart::stagePicture, view.pictures->stagePictures[(size_t) stage], full.stagePictures[(size_t) stage],
             pictureBounds (stage));
    if (stage >= 4)
        prepare (CopiedPart::rumblePicture, view.pictures->rumblePicture, full.rumblePicture, layout::rumbleBounds);
}

// Every copy of a part spoiled in the cache's own pixels (an image shares them), once, as it appears.
enum class DefacedCopy
{
    letteringOnePixelRight, // the balloon's lettering moved by one device pixel inside its copy
    figureWithALine         // one device pixel of ink across the standing figure's front parts
};

// What the replay breaks on purpose.
struct Fault
{
    std::optional<PageLayer> dropped; // left out of the changed area
    bool oneDevicePixelShort = false; // every changed rectangle
    std::optional<DefacedCopy> defaced;
    std::optional<PartTable> parts;   // declared to the frame in place of the layers' own
    std::optional<std::vector<LayerDeclaration>> layers; // the same
};

// Spoils the copy the fault names if the editor holds one for this frame that is not spoiled yet;
// true when it did.
bool deface (const BrasswickAudioProcessorEditor& editor, const PageView& placed, DefacedCopy how,
             std::vector<juce::Image>& spoiled)
{
    const auto spoil = [how] (juce::Image image)
    {
        if (! image.isValid())
            return;
        if (how == DefacedCopy::letteringOnePixelRight)
        {
            image.moveImageSection (1, 0, 0, 0, image.getWidth() - 1, image.getHeight());
            return;
        }
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.fillRect (0, image.getHeight() / 2, image.getWidth(), 1);
    };
    const PlannedCopy* copy = nullptr;
    if (how == DefacedCopy::letteringOnePixelRight)
    {
        if (const auto* painted = editor.getLetteringCache().find (balloonLettering (placed, plainParts()), placed.designToDevice))
            copy = &painted->image;
    }
    else if (const auto* copies = editor.getRetainedFrame().getStillFigureCache().find (placed))
        copy = &copies->frontOfRibbon.image;
    // Kept, so that no later copy's pixels can take a spoiled one's address.
    if (copy == nullptr
        || std::any_of (spoiled.begin(), spoiled.end(),
                        [copy] (const juce::Image& i) { return i.getPixelData() == copy->image.getPixelData(); }))
        return false;
    spoiled.push_back (copy->image);
    spoil (copy->image);
    spoil (copy->opaqueTwin); // opaque tiles are copied from it
    return true;
}

struct ReplayResult
{
    int partialFramesWrong = 0, straightFramesWrong = 0;
    juce::String firstPartialWrong, firstStraightWrong;
    int partialFrames = 0, stillFrames = 0, cachedLetteringFrames = 0, copiedFigureFrames = 0, speedLinePanelFrames = 0,
        copiedBalloonFrames = 0, panelAroundPictureFrames = 0, meterColumnFrames = 0, hiddenFrames = 0,
        framesAtOtherScale = 0, defacedCopies = 0;
    std::set<PageLayer> layersSeen;
};

struct Replay
{
    float displayScale;
    float otherDisplayScale;
    bool pictures;
};

ReplayResult replayRun (const Replay& replay, const Fault& fault = {})
{
    ReplayResult result;
    BrasswickAudioProcessor processor;
    processor.setUiLanguagePreference (0);
    setDrive (processor, 0.0f);
    BrasswickAudioProcessorEditor editor (processor,
                                          replay.pictures ? sharedPictureSet() : std::make_shared<const PictureSet>());
    editor.stopTimer(); // ticked by hand
    if (fault.parts)
        editor.getRetainedFrame().declareParts (*fault.parts);
    if (fault.layers)
        editor.getRetainedFrame().declareLayers (*fault.layers);
    Window window { replay.displayScale, true };
    std::vector<juce::Image> spoiledCopies;

    const auto deviceSize = [&]
    {
        return juce::Point<int> (juce::roundToInt ((float) editor.getWidth() * window.displayScale),
                                 juce::roundToInt ((float) editor.getHeight() * window.displayScale));
    };
    // As a window repaints: the requested area rounded out to device pixels clips the context, then
    // the display's scale is applied.
    const auto paintInto = [&] (juce::Image& image, const juce::RectangleList<int>* deviceArea)
    {
        juce::Graphics g (image);
        if (deviceArea != nullptr)
            g.reduceClipRegion (*deviceArea);
        g.addTransform (juce::AffineTransform::scale (window.displayScale));
        editor.paint (g);
    };
    const auto toDeviceArea = [&] (const juce::RectangleList<int>& area)
    {
        juce::RectangleList<int> device;
        for (const auto& r : area)
            device.add ((r.toFloat() * window.displayScale).getSmallestIntegerContainer());
        return device;
    };
    const auto paintStraight = [&]
    {
        auto image = blankFrame (deviceSize().x, deviceSize().y);
        auto view = editor.currentPageView();
        view.designToDevice =
            pageTransform ((float) editor.getWidth(), (float) editor.getHeight()).scaled (window.displayScale);
        DevicePictures freshPictures;
        preparePictures (freshPictures, view, editor.getRetainedFrame().getDevicePictures());
        const brasswick::testing::InstalledPictures installed (freshPictures);
        // The framed page resampled afresh when the editor has one for this window.
        PageCacheImage cache = editor.getPageCache();
        const bool framedFits = cache.framed.isValid() && cache.framed.getWidth() == deviceSize().x
                                && cache.framed.getHeight() == deviceSize().y;
        cache.framed = framedFits ? buildFramedPage (cache, (float) editor.getWidth(), (float) editor.getHeight(),
                                                     window.displayScale)
                                  : juce::Image();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (window.displayScale));
        const DialReadings dials {
            readDial (dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::input))),
            readDial (dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::output)))
        };
        paintScaledPage (g, (float) editor.getWidth(), (float) editor.getHeight(), view, cache, dials,
                         installed.parts());
        return image;
    };

    // The window's pixels, painted once whole as a window opens.
    auto pixels = blankFrame (deviceSize().x, deviceSize().y);
    paintInto (pixels, nullptr);

    const auto events = recording (replay.displayScale, replay.otherDisplayScale);
    for (size_t frame = 0; frame < events.size(); ++frame)
    {
        const auto where = "frame " + juce::String ((int) frame) + ", drive "
                           + juce::String (editor.getAnimationState().smoothedDrive, 4);
        const auto before = editor.getBounds();
        const auto shownBefore = window;
        events[frame](processor, editor, window);
        // A resized window, or one moved to another display, starts blank and is painted whole, as is
        // one shown again.
        const bool exposed = editor.getBounds() != before
                             || ! juce::exactlyEqual (window.displayScale, shownBefore.displayScale)
                             || (window.visible && ! shownBefore.visible);
        if (exposed)
            pixels = blankFrame (deviceSize().x, deviceSize().y);
        editor.timerCallback();
        if (! window.visible)
        {
            ++result.hiddenFrames;
            continue; // nothing paints
        }
        result.framesAtOtherScale += juce::exactlyEqual (window.displayScale, replay.displayScale) ? 0 : 1;

        const auto toDevice =
            pageTransform ((float) editor.getWidth(), (float) editor.getHeight()).scaled (window.displayScale);
        if (fault.defaced)
        {
            auto placed = editor.currentPageView();
            placed.designToDevice = toDevice;
            result.defacedCopies += deface (editor, placed, *fault.defaced, spoiledCopies) ? 1 : 0;
        }
        result.cachedLetteringFrames +=
            editor.getLetteringCache().find (balloonLettering (editor.currentPageView(), plainParts()), toDevice) != nullptr ? 1 : 0;

        // The area the window repaints: what the tick asked for, or with the fault, the changed parts
        // the tick named without one kind, or each one device pixel short.
        const auto& asked = editor.getRequestedRepaint();
        auto parts = editor.getChangedParts();
        for (const auto& part : parts)
            result.layersSeen.insert (part.layer);
        juce::RectangleList<int> deviceArea;
        if (fault.dropped || fault.oneDevicePixelShort)
        {
            if (parts.empty())
                deviceArea = toDeviceArea (asked); // the whole editor, or nothing
            else
            {
                parts.erase (std::remove_if (parts.begin(), parts.end(),
                                             [&] (const ChangedPart& p) { return fault.dropped == p.layer; }),
                             parts.end());
                for (const auto& r :
                     toDeviceArea (repaintAreaOf (parts, (float) editor.getWidth(), (float) editor.getHeight())))
                    deviceArea.add (fault.oneDevicePixelShort ? r.reduced (1) : r);
            }
        }
        else
        {
            // The parts the tick names are the area it asked for.
            if (! parts.empty())
            {
                const auto named = repaintAreaOf (parts, (float) editor.getWidth(), (float) editor.getHeight());
                EXPECT_TRUE (named.containsRectangle (asked.getBounds()) || named.getBounds() == asked.getBounds())
                    << where;
                juce::RectangleList<int> difference (named);
                difference.subtract (asked);
                juce::RectangleList<int> extra (asked);
                extra.subtract (named);
                EXPECT_TRUE (difference.isEmpty() && extra.isEmpty()) << where;
            }
            deviceArea = toDeviceArea (asked);
        }
        result.stillFrames += asked.isEmpty() && ! exposed ? 1 : 0;
        result.partialFrames += ! asked.isEmpty() && ! asked.containsRectangle (editor.getLocalBounds()) ? 1 : 0;
        if (exposed)
            paintInto (pixels, nullptr);
        else
            paintInto (pixels, &deviceArea);

        auto whole = blankFrame (deviceSize().x, deviceSize().y);
        paintInto (whole, nullptr);
        // Exact: not a level apart anywhere (our JUCE clips an edge table without dropping its points).
        const auto partial = compare (whole, pixels);
        if (partial.count > 0)
        {
            if (result.partialFramesWrong++ == 0)
                result.firstPartialWrong = where + ": " + juce::String (partial.count) + " pixels, first at "
                                           + partial.first.toString() + ": " + partial.firstColours;
            // A stale pixel stays stale: the window's pixels start again from the whole page.
            pixels = whole.createCopy();
        }

        auto placed = editor.currentPageView();
        placed.designToDevice = toDevice;
        // Repaints that leave part of a layer's reach alone: the panel around the stage picture's
        // opaque blocks, a meter's columns without its frame's top.
        const auto toComponent = pageTransform ((float) editor.getWidth(), (float) editor.getHeight());
        const auto reaches = [&asked, &toComponent] (juce::Rectangle<float> design)
        { return asked.intersectsRectangle (design.transformedBy (toComponent).getSmallestIntegerContainer()); };
        const auto cover =
            stagePictureCover (placed, editor.getRetainedFrame().getPartCopies()); // as the frame measures it
        if (! cover.empty() && reaches (layout::mascotPanel.withSize (20.0f, 20.0f))
            && ! asked.containsRectangle (cover.front()
                                              .toFloat()
                                              .transformedBy (juce::AffineTransform::scale (1.0f / window.displayScale))
                                              .getSmallestIntegerContainer()))
            ++result.panelAroundPictureFrames;
        for (const auto& meter : { layout::inputMeterBounds, layout::outputMeterBounds })
            if (reaches (meterColumnsExtent (meter).getBounds())
                && ! reaches (meter.withHeight (2.0f).translated (0.0f, -1.0f)))
                ++result.meterColumnFrames;
        const auto& retained = editor.getRetainedFrame();
        result.copiedFigureFrames += retained.getStillFigureCache().find (placed) != nullptr ? 1 : 0;
        result.copiedBalloonFrames += retained.getBurstBalloonCache().find (placed) != nullptr ? 1 : 0;
        result.speedLinePanelFrames +=
            cachedPanelLayersOf (placed) == CachedPanelLayers::speedLines
                    && retained.getPanelCache().find (cachedPanelReads (placed)) != nullptr
                ? 1
                : 0;
        // Every frame, the exposed ones too: a resize or a new display scale off screen is taken at
        // once and painted by the tick's caches (or plainly where they have nothing for it).
        const auto straight = compare (paintStraight(), whole);
        if (straight.count > 0 && result.straightFramesWrong++ == 0)
            result.firstStraightWrong = where + ": " + juce::String (straight.count) + " pixels, first at "
                                        + straight.first.toString() + ": " + straight.firstColours;
    }
    return result;
}

class FrameReplay : public ::testing::TestWithParam<Replay>
{
};

TEST_P (FrameReplay, PartialRepaintsShowTheSamePicturesAsFullRepaints)
{
    const auto replay = GetParam();
    const auto run = replayRun (replay);
    EXPECT_EQ (run.partialFramesWrong, 0) << "partial repaint differs from the whole page, " << run.firstPartialWrong;
    EXPECT_EQ (run.straightFramesWrong, 0)
        << "the whole page differs from the straightforward repaint, " << run.firstStraightWrong;
    // The run moved in parts and, with the pictures (the vector figure breathes), held still long
    // enough for frames that paint nothing.
    EXPECT_GT (run.partialFrames, 50);
    EXPECT_EQ (run.hiddenFrames, 16); // the frame that hides the window, and 15 more
    EXPECT_GT (run.framesAtOtherScale, 5);
    // The drive held long enough for the lettering to come from its cache, and the vector figure stood.
    EXPECT_GT (run.cachedLetteringFrames, 100);
    if (! replay.pictures)
    {
        EXPECT_GT (run.copiedFigureFrames, 50);
        EXPECT_GT (run.speedLinePanelFrames, 50); // the figure moved over its cached speed lines
        EXPECT_GT (run.copiedBalloonFrames, 100); // and under the balloon's copied shapes
    }
    if (replay.pictures)
    {
        EXPECT_GT (run.stillFrames, 10);
        EXPECT_GT (run.panelAroundPictureFrames, 10);
    }
    EXPECT_GT (run.meterColumnFrames, 50);
    RecordProperty ("panelAroundPictureFrames", run.panelAroundPictureFrames);
    RecordProperty ("meterColumnFrames", run.meterColumnFrames);
}

INSTANTIATE_TEST_SUITE_P (ScalesAndForms, FrameReplay,
                          ::testing::Values (Replay { 1.0f, 2.0f, true }, Replay { 1.5f, 1.0f, true },
                                             Replay { 2.0f, 1.5f, true }, Replay { 1.0f, 1.5f, false },
                                             Replay { 1.5f, 2.0f, false }, Replay { 2.0f, 1.0f, false }),
                          [] (const ::testing::TestParamInfo<Replay>& replay)
                          {
                              return juce::String (replay.param.displayScale * 10.0f, 0).toStdString() + "tenths"
                                     + (replay.param.pictures ? "Pictures" : "Vector");
                          });

// The replay finds what a wrong changed area leaves behind: each declared layer left out of it (with
// the pictures, and the vector forms), and every part of it one device pixel short; a copy that
// differs from its part by one device pixel; and a copy keyed on a declaration short of one input.
struct NegativeControl
{
    std::string name;
    Fault fault;
    bool pictures;
};

std::vector<NegativeControl> negativeControls()
{
    std::vector<NegativeControl> controls;
    for (const auto& layer : pageLayers())
    {
        // The switch changes with the language alone, which repaints the whole page. The focus mark
        // needs keyboard focus, which only an editor on a window gets: PageOnScreen.TheFocusMark*
        // replays its repaints there, with the same negative control.
        if (layer.layer == PageLayer::languageSwitch || layer.layer == PageLayer::focusMark)
            continue;
        const auto name = std::string ("Without") + layer.name;
        controls.push_back ({ name + "Pictures", { layer.layer, false }, true });
        // The rumble picture is the only layer that needs a picture of its own.
        if (layer.layer != PageLayer::rumble)
            controls.push_back ({ name + "Vector", { layer.layer, false }, false });
    }
    controls.push_back ({ "OneDevicePixelShortPictures", { std::nullopt, true }, true });
    controls.push_back ({ "OneDevicePixelShortVector", { std::nullopt, true }, false });
    // A copy that strays from its part: found by the cached-against-straightforward comparison.
    controls.push_back ({ "LetteringCopyOneDevicePixelOffPictures",
                          { std::nullopt, false, DefacedCopy::letteringOnePixelRight },
                          true });
    controls.push_back ({ "FigureCopyWithALineVector", { std::nullopt, false, DefacedCopy::figureWithALine }, false });
    // A part's declaration that leaves out one input: the frame then keys its copy on too little.
    controls.push_back ({ "FigureReadsWithoutTheStageVector", { std::nullopt, false, std::nullopt, brasswick::testing::figureReadsWithoutTheStage() },
                          false });
    controls.push_back (
        { "BalloonReadsWithoutTheTimePictures", { std::nullopt, false, std::nullopt, std::nullopt, brasswick::testing::balloonReadsWithoutTheTime() },
          true });
    return controls;
}

class FrameReplayNegativeControl : public ::testing::TestWithParam<NegativeControl>
{
};

TEST_P (FrameReplayNegativeControl, FindsStalePixels)
{
    const auto& control = GetParam();
    const auto run = replayRun ({ 1.0f, 1.5f, control.pictures }, control.fault);
    if (control.fault.dropped)
        ASSERT_TRUE (run.layersSeen.count (*control.fault.dropped) > 0) << "the run never changes that layer";
    if (control.fault.defaced)
    {
        ASSERT_GT (run.defacedCopies, 0) << "the run never held that copy";
        EXPECT_GT (run.straightFramesWrong, 0);
        return;
    }
    if (control.fault.parts)
        EXPECT_GT (run.straightFramesWrong, 0);
    else
        EXPECT_GT (run.partialFramesWrong, 0);
}

INSTANTIATE_TEST_SUITE_P (BrokenAreas, FrameReplayNegativeControl, ::testing::ValuesIn (negativeControls()),
                          [] (const ::testing::TestParamInfo<NegativeControl>& control) { return control.param.name; });
} // namespace
