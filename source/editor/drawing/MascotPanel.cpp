#include "editor/drawing/MascotPanel.h"

#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeedLines.h"

#include <cmath>

namespace brasswick
{
namespace
{
float driveOf (const PageView& view) noexcept
{
    const float x = view.smoothedDrive;
    return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
}

bool same (float a, float b) noexcept
{
    return juce::exactlyEqual (a, b) || (std::isnan (a) && std::isnan (b));
}

bool hasStagePicture (const PageView& view, int stage) noexcept
{
    return view.pictures != nullptr && view.pictures->stagePictures[(size_t) stage].isValid();
}

bool speedLinesMoved (const PageView& a, const PageView& b, float x)
{
    return speedLineCount (x) > 0 && speedLineSeed (x, a.frameCounter) != speedLineSeed (x, b.frameCounter);
}

// Whether the mascot or the lettered rumble differs in the panel, at one drive.
bool figureOrRumbleMoved (const PageView& a, const PageView& b, int stage, float x, bool timeMoved)
{
    // The figure breathes, flutters and throws drops with the time, shakes its fist with the frames.
    if (! hasStagePicture (a, stage)
        && (timeMoved || a.frameCounter != b.frameCounter || mascotBlinks (a) != mascotBlinks (b)))
        return true;
    // The lettered rumble ripples with the time.
    const bool rumblePicture = a.pictures != nullptr && a.pictures->rumblePicture.isValid();
    return stage >= 4 && ! rumblePicture && timeMoved && rumbleLetteringFor (x).doCount > 0;
}
} // namespace

void drawMascotPanelLayers (juce::Graphics& g, const PageView& view, bool speedLines)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::mascotPanel.toNearestInt());
    const int stage = layout::stageFor (view.smoothedDrive);
    if (speedLines)
        drawSpeedLines (g, view);
    if (stage == 4)
    {
        drawRumble (g, view); // behind the mascot
        drawMascot (g, view);
    }
    else
    {
        drawMascot (g, view);
        if (stage == 5)
            drawRumble (g, view);
    }
}

juce::Rectangle<float> mascotPanelExtent()
{
    return layout::mascotPanel.expanded (1.0f);
}

juce::RectangleList<float> mascotPanelChange (const PageView& a, const PageView& b,
                                              const std::vector<juce::Rectangle<int>>& stagePictureCover)
{
    const bool timeMoved = ! juce::exactlyEqual (a.animationTime, b.animationTime);
    const float x = driveOf (b);
    const int stage = layout::stageFor (x);
    if (! same (a.smoothedDrive, b.smoothedDrive) || figureOrRumbleMoved (a, b, stage, x, timeMoved))
        return juce::RectangleList<float> (mascotPanelExtent());
    if (! speedLinesMoved (a, b, x))
        return {};
    // The lines behind the stage picture never show where its copy paints over everything: the
    // picture stands still, so those pixels stay as they are.
    juce::RectangleList<float> panel (mascotPanelExtent());
    if (a.designToDevice == b.designToDevice)
        for (const auto& covered : stagePictureCover)
            panel.subtract (covered.toFloat().transformedBy (b.designToDevice.inverted()));
    return panel;
}
} // namespace brasswick
