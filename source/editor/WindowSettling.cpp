#include "editor/WindowSettling.h"

namespace brasswick
{
namespace
{
bool hasArea (juce::Point<int> size) noexcept
{
    return size.x >= 1 && size.y >= 1;
}
} // namespace

juce::Point<int> settledAfterResize (const WindowSizes& sizes, juce::Point<int> now, bool onScreen) noexcept
{
    // Nothing to stand in with before the first size, nor for a size with nothing to show.
    if (! onScreen || ! hasArea (sizes.settled) || ! hasArea (now))
        return now;
    return sizes.settled;
}

juce::Point<int> settledAfterTick (const WindowSizes& sizes, juce::Point<int> now, double nowMs) noexcept
{
    return nowMs - sizes.resizedAtMs >= sizeHoldMs ? now : sizes.settled;
}

bool paintsStandIn (const WindowSizes& sizes, juce::Point<int> now) noexcept
{
    return now != sizes.settled && hasArea (sizes.settled) && hasArea (now);
}

juce::Rectangle<float> standInArea (juce::Point<int> settled, juce::Point<int> now) noexcept
{
    if (! hasArea (settled) || ! hasArea (now))
        return {};
    const float s = juce::jmin ((float) now.x / (float) settled.x, (float) now.y / (float) settled.y);
    const float w = (float) settled.x * s, h = (float) settled.y * s;
    return { ((float) now.x - w) * 0.5f, ((float) now.y - h) * 0.5f, w, h };
}
} // namespace brasswick
