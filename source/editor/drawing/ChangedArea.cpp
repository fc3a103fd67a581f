#include "editor/drawing/ChangedArea.h"

#include "editor/drawing/Captions.h"
#include "editor/drawing/DevicePictures.h"
#include "editor/drawing/FocusMark.h"
#include "editor/drawing/LetteringCache.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"

#include <cmath>

namespace brasswick
{
namespace
{
const juce::Rectangle<float> wholePage { 0.0f, 0.0f, layout::pageWidth, layout::pageHeight };

float driveOf (const PageView& view) noexcept
{
    const float x = view.smoothedDrive;
    return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
}

bool same (float a, float b) noexcept
{
    return juce::exactlyEqual (a, b) || (std::isnan (a) && std::isnan (b));
}

bool hasPicture (const PageView& view, const juce::Image PictureSet::*single) noexcept
{
    return view.pictures != nullptr && (view.pictures->*single).isValid();
}

bool hasStagePicture (const PageView& view, int stage) noexcept
{
    return view.pictures != nullptr && view.pictures->stagePictures[(size_t) stage].isValid();
}

bool speedLinesMoved (const PageView& a, const PageView& b, float x)
{
    return speedLineCount (x) > 0 && speedLineSeed (x, a.frameCounter) != speedLineSeed (x, b.frameCounter);
}

// Whether the mascot or the rumble differs in the panel, at one drive.
bool figureOrRumbleMoved (const PageView& a, const PageView& b, int stage, float x, bool timeMoved)
{
    // The figure breathes, flutters and throws drops with the time, shakes its fist with the frames.
    if (! hasStagePicture (a, stage)
        && (timeMoved || a.frameCounter != b.frameCounter || mascotBlinks (a) != mascotBlinks (b)))
        return true;
    // The lettered rumble ripples with the time.
    return stage >= 4 && ! hasPicture (a, &PictureSet::rumblePicture) && timeMoved
           && rumbleLetteringFor (x).doCount > 0;
}

// Whether the balloon animates with the time at drive x: the picture pulses at stage 5, the burst
// throbs from 0.9, and the full-power exclamations take turns.
bool balloonAnimates (const PageView& view, float x, int stage)
{
    return balloonPictureFor (view, stage) != nullptr ? stage == 5 : x >= 0.9f;
}

// Whether the shaking rumble picture lands on other device pixels: it is copied onto whole pixels, so
// most frames it does not.
bool rumbleMoved (const PageView& a, const PageView& b)
{
    if (a.designToDevice != b.designToDevice)
        return true;
    const auto& picture = b.pictures->rumblePicture;
    const auto before = devicePlacement (a, picture, rumblePictureBounds (a));
    const auto after = devicePlacement (b, picture, rumblePictureBounds (b));
    return ! before || ! after || *before != *after;
}

// What of a meter differs: nothing, only its columns (levels and peak marks up to the top), or the
// whole meter with its clip warning.
enum class MeterChange
{
    none,
    columns,
    whole
};

MeterChange meterChange (const PageView& a, const PageView& b, size_t left, size_t clip)
{
    if (a.clipFlags[clip] != b.clipFlags[clip])
        return MeterChange::whole;
    bool moved = false;
    for (auto i : { left, left + 1 })
    {
        if (litSegments (a.meterLevels[i]) != litSegments (b.meterLevels[i]))
            moved = true;
        const bool shown = peakMarkShown (a.meterPeaks[i]);
        if (shown != peakMarkShown (b.meterPeaks[i]) || (shown && ! same (a.meterPeaks[i], b.meterPeaks[i])))
            moved = true;
    }
    if (! moved)
        return MeterChange::none;
    // A peak above 1 draws its mark above the columns.
    for (auto i : { left, left + 1 })
        if (! (a.meterPeaks[i] <= 1.0f && b.meterPeaks[i] <= 1.0f)
            && (peakMarkShown (a.meterPeaks[i]) || peakMarkShown (b.meterPeaks[i])))
            return MeterChange::whole;
    return MeterChange::columns;
}

void addMeterChange (juce::RectangleList<float>& area, MeterChange change, juce::Rectangle<float> meter)
{
    if (change == MeterChange::whole)
        area.add (meterExtent (meter));
    else if (change == MeterChange::columns)
        area.add (meterColumnsExtent (meter));
}

bool dialMoved (const std::optional<DialReading>& a, const std::optional<DialReading>& b)
{
    if (a.has_value() != b.has_value())
        return true;
    return a.has_value() && (! same (a->normalised, b->normalised) || ! same (a->decibels, b->decibels));
}
} // namespace

juce::Rectangle<float> mascotPanelExtent()
{
    // The layers are clipped to the panel; a unit more for the clip's edge on a scaled page.
    return layout::mascotPanel.expanded (1.0f);
}

juce::Rectangle<float> rumbleExtent()
{
    // The picture shakes by up to 1.5 units each way.
    return layout::rumbleBounds.expanded (3.0f, 1.0f);
}

juce::Rectangle<float> dialExtent (juce::Point<float> centre)
{
    // Held face and its ticks, the outline's wobble and stroke; the plate hangs below.
    const float reach = heldDialRadius + 4.0f + 2.0f + 3.0f;
    const float plateBottom = heldDialRadius + 8.0f + 22.0f + 3.0f;
    return { centre.x - reach, centre.y - reach, 2.0f * reach, reach + plateBottom };
}

juce::Rectangle<float> meterExtent (juce::Rectangle<float> meter)
{
    // The warning frame stands 4 units out; the clip lettering sits 16 units above the top.
    const juce::Rectangle<float> lettering (meter.getCentreX() - 48.0f, meter.getY() - 44.0f, 96.0f, 44.0f);
    return meter.expanded (8.0f).getUnion (lettering);
}

juce::Rectangle<float> balloonExtent (const PageView& view)
{
    const float x = driveOf (view);
    const int stage = layout::stageFor (x);
    if (balloonPictureFor (view, stage) != nullptr)
    {
        // Full-power lettering is wider than the balloon on purpose, and beats.
        const auto r = layout::balloonBoundsForStage (stage).expanded (3.0f);
        return r.withSizeKeepingCentre (r.getWidth() * 1.03f, r.getHeight() * 1.03f).expanded (36.0f, 24.0f);
    }
    // The burst at full size with its outer ring, the tail down to the mascot's mouth, the lettering.
    return { 236.0f, 80.0f, 356.0f, 322.0f };
}

std::optional<juce::Rectangle<float>> balloonDrawnExtent (const PageView& view)
{
    const int stage = layout::stageFor (driveOf (view));
    if (balloonPictureFor (view, stage) == nullptr || view.letteringCache == nullptr
        || view.designToDevice.isSingularity())
        return std::nullopt;
    const auto lettering = view.letteringCache->deviceArea (
        view.letteringCache->remembered (view, balloonLettering, balloonLetteringMayDiffer), view.designToDevice);
    if (! lettering)
        return std::nullopt;
    // The picture is copied onto whole device pixels, up to half a pixel from its rectangle; the
    // readout lies inside it.
    return pictureBalloonBounds (view)
        .getUnion (lettering->toFloat().transformedBy (view.designToDevice.inverted()))
        .expanded (2.0f);
}

juce::Rectangle<float> languageSwitchExtent()
{
    return layout::languageSwitchBounds.expanded (4.0f);
}

juce::RectangleList<float> changedPageArea (const FrameContent& before, const FrameContent& after)
{
    const auto& a = before.view;
    const auto& b = after.view;
    juce::RectangleList<float> area;

    if (a.showEnglish != b.showEnglish || a.pictures != b.pictures || a.fonts != b.fonts)
    {
        area.add (wholePage);
        return area;
    }

    const bool driveMoved = ! same (a.smoothedDrive, b.smoothedDrive);
    const bool timeMoved = ! juce::exactlyEqual (a.animationTime, b.animationTime);
    const float x = driveOf (b);
    const int stage = layout::stageFor (x);

    const bool rumblePictureMoved =
        stage == 5 && timeMoved && hasPicture (b, &PictureSet::rumblePicture) && rumbleMoved (a, b);
    if (driveMoved || figureOrRumbleMoved (a, b, stage, x, timeMoved))
        area.add (mascotPanelExtent());
    else if (speedLinesMoved (a, b, x))
    {
        // The lines behind the stage picture never show where its copy paints over everything: the
        // picture stands still, so those pixels stay as they are.
        juce::RectangleList<float> panel (mascotPanelExtent());
        if (a.designToDevice == b.designToDevice)
            for (const auto& covered : stagePictureCover (b))
                panel.subtract (covered.toFloat().transformedBy (b.designToDevice.inverted()));
        area.add (panel);
        if (rumblePictureMoved)
            area.add (rumbleExtent());
    }
    else if (rumblePictureMoved)
        area.add (rumbleExtent());

    const auto held = [] (const PageView& v, int control) { return v.activeControl == control; };
    const auto dragging = [] (const PageView& v) { return v.activeControl == 1 || v.activeControl == 2; };
    if (driveMoved || held (a, 1) != held (b, 1) || dragging (a) != dragging (b)
        || (timeMoved && balloonAnimates (b, x, stage)))
    {
        area.add (before.balloonDrawn ? *before.balloonDrawn : balloonExtent (a));
        area.add (after.balloonDrawn ? *after.balloonDrawn : balloonExtent (b));
    }

    if (held (a, 3) != held (b, 3) || dialMoved (before.dials.input, after.dials.input))
        area.add (dialExtent (layout::inputDialCentre));
    if (held (a, 4) != held (b, 4) || dialMoved (before.dials.output, after.dials.output))
        area.add (dialExtent (layout::outputDialCentre));

    addMeterChange (area, meterChange (a, b, 0, 0), layout::inputMeterBounds);
    addMeterChange (area, meterChange (a, b, 2, 1), layout::outputMeterBounds);

    // The mark stands over everything: where it leaves, the layers beneath show again.
    if (a.keyboardFocus != b.keyboardFocus)
    {
        area.add (focusMarkExtent (a.keyboardFocus));
        area.add (focusMarkExtent (b.keyboardFocus));
    }

    return area;
}
} // namespace brasswick
