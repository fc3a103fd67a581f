#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
// The pixels of a top-level window as the screen shows them, child windows included (a hosted
// plug-in draws into a native child window the host's own components cannot paint). A null image
// when the platform gives nothing back.
juce::Image captureWindow (juce::Component& topLevel);

// X11 keeps one error handler per process, and the host's and the plug-in's copies of JUCE both set
// and restore it from their own threads; a restore can leave Xlib's default handler, which ends the
// process on the first harmless error. This installs a handler that only counts errors (a no-op
// elsewhere). Returns the number of errors counted so far.
int keepWindowSystemErrorsNonFatal();
} // namespace host
