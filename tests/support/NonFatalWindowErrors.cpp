// First, so that JUCE's header brings in its X11 declarations in this file alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/NonFatalWindowErrors.h"

namespace brasswick::testing
{
#if JUCE_LINUX || JUCE_BSD
NonFatalWindowErrors::NonFatalWindowErrors()
{
    if (auto* x = juce::X11Symbols::getInstance(); x->xSetErrorHandler != nullptr)
        previous = reinterpret_cast<void*> (x->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; }));
}

NonFatalWindowErrors::~NonFatalWindowErrors()
{
    if (auto* x = juce::X11Symbols::getInstance(); x->xSetErrorHandler != nullptr)
        x->xSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}
#else
NonFatalWindowErrors::NonFatalWindowErrors() = default;
NonFatalWindowErrors::~NonFatalWindowErrors() = default;
#endif
} // namespace brasswick::testing
