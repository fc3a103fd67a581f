#include "editor/frame/PanelCache.h"

#include "editor/drawing/Mascot.h"
#include "editor/drawing/MascotPanel.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeedLines.h"

#include <cmath>

namespace brasswick
{
const juce::Image* PanelCache::find (const Reads& reads) const noexcept
{
    for (const auto& panel : panels)
        if (panel.key == reads)
            return &panel.image;
    return nullptr;
}

void PanelCache::store (Reads reads, juce::Image image)
{
    if (find (reads) == nullptr)
        panels.push_back ({ std::move (reads), std::move (image) });
    if (panels.size() > 2)
        panels.erase (panels.begin());
}

bool panelHoldsStill (const PageView& view)
{
    if (view.pictures == nullptr || ! std::isfinite (view.smoothedDrive))
        return false;
    const int stage = layout::stageFor (view.smoothedDrive);
    return view.pictures->stagePictures[(size_t) stage].isValid()
           && (stage < 4 || view.pictures->rumblePicture.isValid());
}

CachedPanelLayers cachedPanelLayersOf (const PageView& view)
{
    if (panelHoldsStill (view))
        return CachedPanelLayers::stillPanel;
    // Up to 36 translucent wedges over the panel: worth a copy.
    if (std::isfinite (view.smoothedDrive) && speedLineCount (juce::jlimit (0.0f, 1.0f, view.smoothedDrive)) > 0)
        return CachedPanelLayers::speedLines;
    return CachedPanelLayers::none;
}

Reads cachedPanelReads (const PageView& view)
{
    auto reads = speedLinesReads (view);
    if (cachedPanelLayersOf (view) == CachedPanelLayers::stillPanel)
        reads.add (panelFigureReads (view));
    return reads.add (view.designToDevice);
}

void drawStillPanelLayers (juce::Graphics& g, const PageView& view, const PartPainter& parts)
{
    const auto layers = cachedPanelLayersOf (view);
    if (layers == CachedPanelLayers::none)
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::mascotPanel.toNearestInt());
    drawSpeedLines (g, view);
    if (layers == CachedPanelLayers::speedLines)
        return;
    if (layout::stageFor (view.smoothedDrive) == 4)
        drawRumble (g, view, parts); // behind the mascot
    drawMascot (g, view, parts);
}
} // namespace brasswick
