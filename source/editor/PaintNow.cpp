// First, so that JUCE's header brings in its X11 declarations in this file alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PaintNow.h"

namespace brasswick
{
void paintNow (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;

#if JUCE_LINUX || JUCE_BSD
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    if (display != nullptr)
    {
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync (display, False);
        }
        // The confirmation of the last paint is in the queue now, if it was still on its way.
        windows->processPendingPaintsForWindow ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
    }
#endif

    peer->performAnyPendingRepaintsNow();

#if JUCE_LINUX || JUCE_BSD
    if (display != nullptr)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xFlush (display);
    }
#endif
}
} // namespace brasswick
