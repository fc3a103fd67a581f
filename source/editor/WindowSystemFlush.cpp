// First, so that JUCE's header brings in its X11 declarations in this file alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/WindowSystemFlush.h"

namespace brasswick
{
void flushWindowSystem()
{
#if JUCE_LINUX || JUCE_BSD
    if (auto* windows = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windows->getDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xFlush (display);
        }
#endif
}
} // namespace brasswick
