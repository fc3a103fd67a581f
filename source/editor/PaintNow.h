#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brasswick
{
// Paints what the component's window has waiting, now, and hands it to the window system. On X11
// JUCE paints a window again only once the server has confirmed its last shared-memory paint, and
// keeps requests (a new size, a paint's pixels) in the connection's buffer until something flushes
// it, which in a host's loop can be a turn or two later: both are settled here, at the cost of one
// round trip to the server.
void paintNow (juce::Component& component);
} // namespace brasswick
