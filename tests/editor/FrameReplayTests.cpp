// The same pictures: a recorded run of the editor (host automation sweeping the drive 0 -> 100 -> 0,
// a drag on the balloon, meters moving under audio with clips, the language switched from the host
// and by the switch, a resize between the two sizes, wheel turns on the dials) replayed tick by tick.
// Every frame is painted three ways and compared:
// - the partial path: only the area the tick asked to repaint, onto the image kept from the frame
//   before (as a window keeps its pixels), with the editor's caches;
// - the whole page through the editor's paint(), which the partial image must equal exactly;
// - today's straightforward full repaint: no caches, every picture stretched into place. It must
//   match too, except that pictures now sit on whole device pixels: inside a picture's rectangle a
//   pixel may lie anywhere between its neighbours' values (a shift of at most half a pixel).

#include <editor/DesignSpace.h>
#include <editor/PluginEditor.h>
#include <editor/drawing/LevelMeter.h>
#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/PanelCache.h>
#include <editor/drawing/PictureCache.h>
#include <editor/drawing/SpeechBalloon.h>
#include <editor/drawing/SpeedLines.h>
#include <plugin/ParameterIds.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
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

// One event of the recording, applied before the frame's tick.
using Event = std::function<void (BrasswickAudioProcessor&, BrasswickAudioProcessorEditor&)>;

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

std::vector<Event> recording()
{
    std::vector<Event> events;
    const auto add =
        [&] (int frames, std::function<void (BrasswickAudioProcessor&, BrasswickAudioProcessorEditor&, int)> f)
    {
        for (int i = 0; i < frames; ++i)
            events.push_back ([f, i] (BrasswickAudioProcessor& p, BrasswickAudioProcessorEditor& e) { f (p, e, i); });
    };
    // Host automation up, under audio, and full power for a while.
    add (60,
         [] (auto& p, auto&, int i)
         {
             setDrive (p, (float) i / 59.0f);
             playAudio (p, i);
         });
    add (20, [] (auto& p, auto&, int i) { playAudio (p, 60 + i); });
    // The language from the host, then the sweep back down at the small size.
    add (1, [] (auto& p, auto&, int) { p.setUiLanguagePreference (1); });
    add (1, [] (auto&, auto& e, int) { e.setSize (516, 372); });
    add (60,
         [] (auto& p, auto&, int i)
         {
             setDrive (p, 1.0f - (float) i / 59.0f);
             playAudio (p, 100 + i);
         });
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

// An antialiased edge cut by a clip region goes through the renderer's clipped path and can come out
// one level apart from the same edge painted unclipped; stale pixels differ by far more.
constexpr int clipLevels = 2;

// The stretched pictures go through JUCE's high-quality resampler, whose kernel overshoots a sharp
// edge by up to about 15 % of its contrast; a copy on whole pixels does not.
constexpr int pictureTolerance = 40;

// Whether b's pixel lies within a's neighbourhood (3 x 3) per channel, give or take the tolerance.
bool withinNeighbourhood (const juce::Image::BitmapData& a, const juce::Image::BitmapData& b, int x, int y,
                          int tolerance)
{
    const auto actual = b.getPixelColour (x, y);
    const std::array<juce::uint8, 3> value { actual.getRed(), actual.getGreen(), actual.getBlue() };
    std::array<int, 3> low { 255, 255, 255 }, high { 0, 0, 0 };
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int nx = juce::jlimit (0, a.width - 1, x + dx), ny = juce::jlimit (0, a.height - 1, y + dy);
            const auto c = a.getPixelColour (nx, ny);
            const std::array<int, 3> n { c.getRed(), c.getGreen(), c.getBlue() };
            for (size_t k = 0; k < 3; ++k)
            {
                low[k] = juce::jmin (low[k], n[k]);
                high[k] = juce::jmax (high[k], n[k]);
            }
        }
    for (size_t k = 0; k < 3; ++k)
        if (value[k] < low[k] - tolerance || value[k] > high[k] + tolerance)
            return false;
    return true;
}

struct Mismatch
{
    int count = 0;
    juce::Point<int> first { -1, -1 };
    juce::String firstColours;

    void add (int x, int y, juce::Colour expected, juce::Colour actual)
    {
        if (count++ == 0)
        {
            first = { x, y };
            firstColours = expected.toDisplayString (false) + " expected, " + actual.toDisplayString (false);
        }
    }
};

int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

// Within clipTolerance outside the picture areas; inside them, the half-pixel rule; inside the
// composited areas, compositedLevels.
Mismatch compare (const juce::Image& expected, const juce::Image& actual, const juce::RectangleList<int>& pictureAreas,
                  int tolerance, int clipTolerance, const juce::RectangleList<int>& compositedAreas = {},
                  int compositedLevels = 0)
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
            if (channelDistance (want, got) <= clipTolerance)
                continue;
            if (channelDistance (want, got) <= compositedLevels && compositedAreas.containsPoint ({ x, y }))
                continue;
            // Shifted by half a pixel, each picture's pixel lies between the other's neighbours.
            if (pictureAreas.containsPoint ({ x, y })
                && (withinNeighbourhood (e, a, x, y, tolerance) || withinNeighbourhood (a, e, x, y, tolerance)))
                continue;
            mismatch.add (x, y, want, got);
        }
    }
    return mismatch;
}

// Where the pictures of this frame land, in device pixels, a little grown.
juce::RectangleList<int> pictureAreas (const PageView& view, int width, int height, float displayScale)
{
    juce::RectangleList<int> areas;
    if (view.pictures == nullptr)
        return areas;
    const auto toDevice = pageTransform ((float) width, (float) height).scaled (displayScale);
    const int stage = layout::stageFor (view.smoothedDrive);
    const auto add = [&] (juce::Rectangle<float> r)
    { areas.add (r.transformedBy (toDevice).getSmallestIntegerContainer().expanded (2)); };
    add (pictureBounds (stage).getIntersection (layout::mascotPanel));
    add (pictureBalloonBounds (view));
    if (stage >= 4)
        add (layout::rumbleBounds.expanded (2.0f, 0.0f));
    return areas;
}

// Copies of layers with see-through edges (the standing vector figure's still parts and the vector
// balloon over the moving aura, the clip warnings' lettering) are blended in one piece: an edge pixel blended once
// rounds a level or two from its parts blended one after the other.
constexpr int compositedLevels = 2;

// Where such copies land this frame, in device pixels, a little grown.
juce::RectangleList<int> compositedAreas (const BrasswickAudioProcessorEditor& editor,
                                          const juce::AffineTransform& toDevice)
{
    juce::RectangleList<int> areas;
    auto view = editor.currentPageView();
    view.designToDevice = toDevice;
    if (view.stillFigure != nullptr)
        if (const auto* copies = view.stillFigure->find (view))
            for (const auto* copy : { &copies->behindRibbon, &copies->frontOfRibbon })
                areas.add (copy->image.image.getBounds().translated (copy->position.x, copy->position.y).expanded (1));
    if (view.burstBalloon != nullptr)
        if (const auto* copy = view.burstBalloon->find (view))
            areas.add (copy->image.image.getBounds().translated (copy->position.x, copy->position.y).expanded (1));
    for (const auto meter : { layout::inputMeterBounds, layout::outputMeterBounds })
    {
        const auto lettering = clipWarningLettering (view, meter);
        if (editor.getLetteringCache().find (lettering, toDevice) != nullptr)
            areas.add (letteringExtent (lettering).transformedBy (toDevice).getSmallestIntegerContainer().expanded (1));
    }
    return areas;
}

struct Replay
{
    float displayScale;
    bool pictures;
};

class FrameReplay : public ::testing::TestWithParam<Replay>
{
};

TEST_P (FrameReplay, PartialRepaintsShowTheSamePicturesAsFullRepaints)
{
    const auto replay = GetParam();
    BrasswickAudioProcessor processor;
    processor.setUiLanguagePreference (0);
    setDrive (processor, 0.0f);
    BrasswickAudioProcessorEditor editor (processor,
                                          replay.pictures ? sharedPictureSet() : std::make_shared<const PictureSet>());
    editor.stopTimer(); // ticked by hand

    const auto deviceSize = [&]
    {
        return juce::Point<int> (juce::roundToInt ((float) editor.getWidth() * replay.displayScale),
                                 juce::roundToInt ((float) editor.getHeight() * replay.displayScale));
    };
    // As a window repaints: the requested area rounded out to device pixels clips the context, then
    // the display's scale is applied.
    const auto paintInto = [&] (juce::Image& image, const juce::RectangleList<int>* area)
    {
        juce::Graphics g (image);
        if (area != nullptr)
        {
            juce::RectangleList<int> device;
            for (const auto& r : *area)
                device.add ((r.toFloat() * replay.displayScale).getSmallestIntegerContainer());
            g.reduceClipRegion (device);
        }
        g.addTransform (juce::AffineTransform::scale (replay.displayScale));
        editor.paint (g);
    };
    const auto paintStraight = [&]
    {
        auto image = blankFrame (deviceSize().x, deviceSize().y);
        auto view = editor.currentPageView();
        view.devicePictures = nullptr;
        view.panelCache = nullptr;
        view.letteringCache = nullptr;
        view.dialCache = nullptr;
        view.stillFigure = nullptr;
        view.burstBalloon = nullptr;
        PageCacheImage cache = editor.getPageCache();
        cache.framed = {};
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (replay.displayScale));
        const DialReadings dials {
            readDial (dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::input))),
            readDial (dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (ids::output)))
        };
        paintScaledPage (g, (float) editor.getWidth(), (float) editor.getHeight(), view, cache, dials);
        return image;
    };

    // The window's pixels, painted once whole as a window opens.
    auto window = blankFrame (deviceSize().x, deviceSize().y);
    paintInto (window, nullptr);

    const auto events = recording();
    int partialFrames = 0, stillFrames = 0, cachedLetteringFrames = 0, copiedFigureFrames = 0, speedLinePanelFrames = 0,
        copiedBalloonFrames = 0, panelAroundPictureFrames = 0, meterColumnFrames = 0;
    for (size_t frame = 0; frame < events.size(); ++frame)
    {
        SCOPED_TRACE ("frame " + juce::String ((int) frame) + ", drive "
                      + juce::String (editor.getAnimationState().smoothedDrive, 4));
        const auto before = editor.getBounds();
        events[frame](processor, editor);
        if (editor.getBounds() != before)
            window = blankFrame (deviceSize().x, deviceSize().y); // a resized window starts blank
        editor.timerCallback();

        const auto toDevice =
            pageTransform ((float) editor.getWidth(), (float) editor.getHeight()).scaled (replay.displayScale);
        cachedLetteringFrames +=
            editor.getLetteringCache().find (balloonLettering (editor.currentPageView()), toDevice) != nullptr ? 1 : 0;

        const auto& area = editor.getRequestedRepaint();
        stillFrames += area.isEmpty() ? 1 : 0;
        partialFrames += ! area.isEmpty() && ! area.containsRectangle (editor.getLocalBounds()) ? 1 : 0;
        paintInto (window, &area);

        auto whole = blankFrame (deviceSize().x, deviceSize().y);
        paintInto (whole, nullptr);
        const auto partial = compare (whole, window, {}, 0, clipLevels);
        ASSERT_EQ (partial.count, 0) << "partial repaint differs from the whole page at " << partial.first.toString()
                                     << ": " << partial.firstColours;

        auto placed = editor.currentPageView();
        placed.designToDevice = toDevice;
        // Repaints that leave part of a layer's reach alone: the panel around the stage picture's
        // opaque blocks, a meter's columns without its frame.
        const auto toComponent = pageTransform ((float) editor.getWidth(), (float) editor.getHeight());
        const auto reaches = [&area, &toComponent] (juce::Rectangle<float> design)
        { return area.intersectsRectangle (design.transformedBy (toComponent).getSmallestIntegerContainer()); };
        const auto cover = stagePictureCover (placed);
        if (! cover.empty() && reaches (layout::mascotPanel.withSize (20.0f, 20.0f))
            && ! area.containsRectangle (cover.front()
                                             .toFloat()
                                             .transformedBy (juce::AffineTransform::scale (1.0f / replay.displayScale))
                                             .getSmallestIntegerContainer()))
            ++panelAroundPictureFrames;
        for (const auto& meter : { layout::inputMeterBounds, layout::outputMeterBounds })
            if (reaches (meterColumnsExtent (meter)) && ! reaches (meter.withHeight (2.0f).translated (0.0f, -1.0f)))
                ++meterColumnFrames;
        copiedFigureFrames += placed.stillFigure != nullptr && placed.stillFigure->find (placed) != nullptr ? 1 : 0;
        copiedBalloonFrames += placed.burstBalloon != nullptr && placed.burstBalloon->find (placed) != nullptr ? 1 : 0;
        speedLinePanelFrames +=
            cachedPanelLayersOf (placed) == CachedPanelLayers::speedLines && placed.panelCache != nullptr
                    && placed.panelCache->find (placed.smoothedDrive,
                                                speedLineSeed (placed.smoothedDrive, placed.frameCounter), toDevice)
                           != nullptr
                ? 1
                : 0;
        const auto straight = compare (
            paintStraight(), whole,
            pictureAreas (editor.currentPageView(), editor.getWidth(), editor.getHeight(), replay.displayScale),
            pictureTolerance, 0, compositedAreas (editor, toDevice), compositedLevels);
        ASSERT_EQ (straight.count, 0) << "the whole page differs from the straightforward repaint at "
                                      << straight.first.toString() << ": " << straight.firstColours;
    }
    // The run moved in parts and, with the pictures (the vector figure breathes), held still long
    // enough for frames that paint nothing.
    EXPECT_GT (partialFrames, 50);
    // The drive held long enough for the lettering to come from its cache, and the vector figure stood.
    EXPECT_GT (cachedLetteringFrames, 100);
    if (! replay.pictures)
    {
        EXPECT_GT (copiedFigureFrames, 50);
        EXPECT_GT (speedLinePanelFrames, 50); // the figure moved over its cached speed lines
        EXPECT_GT (copiedBalloonFrames, 100); // and under the balloon's copied shapes
    }
    if (replay.pictures)
    {
        EXPECT_GT (stillFrames, 10);
        EXPECT_GT (panelAroundPictureFrames, 10);
    }
    EXPECT_GT (meterColumnFrames, 50);
    RecordProperty ("panelAroundPictureFrames", panelAroundPictureFrames);
    RecordProperty ("meterColumnFrames", meterColumnFrames);
}

INSTANTIATE_TEST_SUITE_P (ScalesAndForms, FrameReplay,
                          ::testing::Values (Replay { 1.0f, true }, Replay { 1.5f, true }, Replay { 1.0f, false },
                                             Replay { 1.5f, false }),
                          [] (const ::testing::TestParamInfo<Replay>& replay)
                          {
                              return juce::String (replay.param.displayScale * 10.0f, 0).toStdString() + "tenths"
                                     + (replay.param.pictures ? "Pictures" : "Vector");
                          });
} // namespace
