#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// A host's resize is answered in the same message-loop turn and cheaply. The page's caches belong to
// one window size, the settled one; a window on screen at another size paints the page at the
// settled size, scaled into it (the stand-in), until the new size has held for a while. The tick
// that finds it held takes it, and the caches are rebuilt for it. A window off screen has no host
// loop to give back and takes every size at once.
struct WindowSizes
{
    juce::Point<int> settled; // what the caches are built for; 0 x 0 before the first size
    double resizedAtMs = 0.0; // when the last resize call ended
};

// How long a new size holds before the caches follow it: two ticks of the 30 Hz timer, measured,
// because JUCE's timer catches up after a late tick and may run two ticks back to back.
inline constexpr double sizeHoldMs = 2000.0 / 30.0;

// The settled size once the window is resized to `now`.
juce::Point<int> settledAfterResize (const WindowSizes& sizes, juce::Point<int> now, bool onScreen) noexcept;

// The settled size after a tick at `nowMs` that finds the window at `now`.
juce::Point<int> settledAfterTick (const WindowSizes& sizes, juce::Point<int> now, double nowMs) noexcept;

// Whether a window at `now` shows the stand-in.
bool paintsStandIn (const WindowSizes& sizes, juce::Point<int> now) noexcept;

// Where the stand-in (the page painted at `settled`) lands in a window of `now`: scaled uniformly
// and centred, as the page itself is placed.
juce::Rectangle<float> standInArea (juce::Point<int> settled, juce::Point<int> now) noexcept;
} // namespace brasswick
