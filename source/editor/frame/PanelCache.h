#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"
#include "editor/drawing/Reads.h"

#include <vector>

namespace brasswick
{
// The mascot panel of a drive that holds still, painted once over the framed page: the speed lines
// in one of their two layouts, the rumble behind the mascot and the mascot picture. A frame copies it
// and draws only what moves in front (the shaking rumble of stage 5, the balloon). Under the moving
// vector figure it holds the speed lines alone, and the frame draws the rest of the panel over them. Whole-window
// images in device pixels, painted by the same calls as a frame, so the pixels are the frame's.
class PanelCache
{
public:
    // The panel painted for these reads (cachedPanelReads), or null.
    const juce::Image* find (const Reads& reads) const noexcept;
    void store (Reads reads, juce::Image image);
    void clear() { panels.clear(); }

private:
    struct Panel
    {
        Reads key;
        juce::Image image;
    };
    std::vector<Panel> panels; // the two layouts of one drive, the most recent last
};

// Whether the panel of this view holds still while the drive does: the stage picture (not the
// breathing figure) and, from stage 4, the rumble picture (not the rippling lettering).
bool panelHoldsStill (const PageView& view);

// What the cache holds of this view's panel: everything that holds still (the pictures), only the
// speed lines under the moving vector figure, or nothing worth a copy.
enum class CachedPanelLayers
{
    none,
    speedLines,
    stillPanel
};
CachedPanelLayers cachedPanelLayersOf (const PageView& view);

// What the cached layers read, as the panel's layers declare it, on the page's place on the device
// pixels: the speed lines' reads, and the other layers' while the panel holds still.
Reads cachedPanelReads (const PageView& view);

// The panel's layers that the cache holds: the speed lines and, when the panel holds still, the
// rumble behind the mascot at stage 4 and the mascot. The rumble in front at stage 5 is left out.
void drawStillPanelLayers (juce::Graphics& g, const PageView& view, const PartPainter& parts);
} // namespace brasswick
