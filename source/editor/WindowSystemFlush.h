#pragma once

namespace brasswick
{
// Sends what the plug-in has asked of the window system so far. X11 keeps requests (a window's new
// size, the pixels of a paint) in the connection's buffer until something flushes it, which in a
// host's loop can be a turn or two later; elsewhere this does nothing.
void flushWindowSystem();
} // namespace brasswick
