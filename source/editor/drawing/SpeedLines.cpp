/*
 * Fills thin ink wedges that run from the edges of the mascot panel towards a fixed focus.
 * drawSpeedLines gets the number of wedges and the seed from the two helpers, then derives each
 * wedge from hashes of its index and that seed. No random state is kept, so the same count and
 * seed repeat the same layout.
 */
#include "editor/drawing/SpeedLines.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{

int speedLineCount (float x) noexcept
{
    // Rejecting NaN here lets drawSpeedLines pass the raw drive: a count of 1 or more proves it
    // finite.
    if (! std::isfinite (x) || x <= 0.7f)
        return 0;
    // Truncates: x = 0.805 gives 12.6 and so 12 lines.
    return static_cast<int> ((juce::jmin (x, 1.0f) - 0.7f) * 120.0f);
}

// Above 0.85, frames 0 to 2 use seed 21, frames 3 to 5 use 22, and frame 6 returns to 21.
int speedLineSeed (float x, std::uint32_t frameCounter) noexcept
{
    // Above 85 % the pattern jumps between two layouts every three frames.
    return x > 0.85f && (frameCounter / 3u) % 2u == 1u ? 22 : 21;
}

void drawSpeedLines (juce::Graphics& g, const PageView& view)
{
    const float x = view.smoothedDrive;
    const int count = speedLineCount (x);
    if (count < 1)
        return;

    const auto panel = layout::mascotPanel;
    const juce::Point<float> focus { 245.0f, 340.0f };
    const float seed = static_cast<float> (speedLineSeed (x, view.frameCounter));

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (panel.toNearestInt());

    // Each wedge is filled on its own: where two overlap the ink doubles up, as drawn by hand.
    g.setColour (palette::ink.withAlpha (0.85f));
    for (int i = 0; i < count; ++i)
    {
        const float base = static_cast<float> (i) * 78.233f;
        // Slot 0 places the edge point, 1 sets where the tip stops and 2 the width; a new property
        // needs a slot of its own.
        const auto h = [&] (int k) { return hash01 (base + (seed + static_cast<float> (k)) * 12.9898f); };

        juce::Point<float> edge;
        switch (i % 4)
        {
            case 0: edge = { panel.getX() + panel.getWidth() * h (0), panel.getY() }; break;
            case 1: edge = { panel.getX() + panel.getWidth() * h (0), panel.getBottom() }; break;
            case 2: edge = { panel.getX(), panel.getY() + panel.getHeight() * h (0) }; break;
            default: edge = { panel.getRight(), panel.getY() + panel.getHeight() * h (0) }; break;
        }

        const float distance = edge.getDistanceFrom (focus);
        // Keeps the division below away from zero.
        if (distance < 1.0f)
            continue;
        const auto u = (focus - edge) / distance;
        // This is half the base, laid off on both sides at right angles to u.
        const float w = 2.0f + 3.0f * h (2);
        const float stop = 170.0f + 60.0f * h (1);
        const auto tip = focus - u * stop;
        juce::Path wedge;
        wedge.addTriangle (edge.x - w * u.y, edge.y + w * u.x, edge.x + w * u.y, edge.y - w * u.x, tip.x, tip.y);
        g.fillPath (wedge);
    }
}

} // namespace brasswick
