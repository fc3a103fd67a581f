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

bool hasStagePicture (const PageView& view, int stage) noexcept
{
    return view.pictures != nullptr && view.pictures->stagePictures[(size_t) stage].isValid();
}

} // namespace

Reads speedLinesReads (const PageView& view)
{
    const float x = driveOf (view);
    Reads reads;
    reads.add (view.smoothedDrive);
    if (speedLineCount (x) > 0)
        reads.add (speedLineSeed (x, view.frameCounter));
    return reads;
}

Reads panelFigureReads (const PageView& view)
{
    const float x = driveOf (view);
    const int stage = layout::stageFor (x);
    Reads reads;
    reads.add (view.smoothedDrive);
    // The figure breathes, flutters and throws drops with the time, shakes its fist with the frames.
    if (! hasStagePicture (view, stage))
        reads.add (view.animationTime).add (view.frameCounter).add (mascotBlinks (view));
    // The lettered rumble ripples with the time.
    const bool rumblePicture = view.pictures != nullptr && view.pictures->rumblePicture.isValid();
    if (stage >= 4 && ! rumblePicture && rumbleLetteringFor (x).doCount > 0)
        reads.add (view.animationTime);
    return reads;
}

void drawMascotPanelLayers (juce::Graphics& g, const PageView& view, const PartPainter& parts, bool speedLines)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::mascotPanel.toNearestInt());
    const int stage = layout::stageFor (view.smoothedDrive);
    if (speedLines)
        drawSpeedLines (g, view);
    if (stage == 4)
    {
        drawRumble (g, view, parts); // behind the mascot
        drawMascot (g, view, parts);
    }
    else
    {
        drawMascot (g, view, parts);
        if (stage == 5)
            drawRumble (g, view, parts);
    }
}

juce::Rectangle<float> mascotPanelExtent()
{
    return layout::mascotPanel.expanded (1.0f);
}

juce::RectangleList<float> mascotPanelChange (const PageView& a, const PageView& b,
                                              const std::vector<juce::Rectangle<int>>& stagePictureCover)
{
    if (panelFigureReads (a) != panelFigureReads (b))
        return juce::RectangleList<float> (mascotPanelExtent());
    if (speedLinesReads (a) == speedLinesReads (b))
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
