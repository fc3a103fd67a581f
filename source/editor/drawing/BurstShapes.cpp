#include "editor/drawing/BurstShapes.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{
namespace
{
using layout::burstCentre;

float radiusAt (float x)
{
    return 78.0f + 40.0f * x;
}

int spikesAt (float x)
{
    return static_cast<int> (std::lround (8.0f * x)) + 14;
}
} // namespace

juce::Path burstTailPath (float x)
{
    const float f = burstCentre.y + 0.7f * radiusAt (x);
    const float gy = (f + 385.6f) / 2.0f;
    juce::Path tail;
    tail.startNewSubPath (398.0f, f);
    tail.lineTo (346.5f, gy);
    tail.lineTo (245.0f, 385.6f);
    tail.lineTo (356.5f, gy + 8.0f);
    tail.lineTo (426.0f, f);
    tail.closeSubPath();
    return tail;
}

void drawBurstShapes (juce::Graphics& g, float x)
{
    const float e = radiusAt (x);
    const int spikes = spikesAt (x);

    if (x > 0.9f)
    {
        g.setColour (palette::ink);
        g.fillPath (burstPath (burstCentre, 1.25f * e, spikes, 7.0f));
    }

    const auto tail = burstTailPath (x);
    g.setColour (palette::white);
    g.fillPath (tail);
    strokeOutline (g, tail, 4.0f, palette::ink);

    const auto balloon = burstPath (burstCentre, e, spikes, 7.0f);
    g.setColour (palette::white);
    g.fillPath (balloon);
    strokeOutline (g, balloon, 4.0f, palette::ink);
}

juce::Rectangle<float> burstShapesExtent (float x)
{
    const float e = radiusAt (x);
    auto extent = burstPath (burstCentre, x > 0.9f ? 1.25f * e : e, spikesAt (x), 7.0f).getBounds();
    // Half the outline's width and its round joins, and a unit for antialiasing.
    return extent.getUnion (burstTailPath (x).getBounds()).expanded (4.0f);
}

} // namespace brasswick
