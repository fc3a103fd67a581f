#include "support/NonFatalWindowErrors.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace brasswick::testing
{
#if JUCE_LINUX || JUCE_BSD
NonFatalWindowErrors::NonFatalWindowErrors()
    : previous (reinterpret_cast<void*> (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })))
{
}

NonFatalWindowErrors::~NonFatalWindowErrors()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}
#else
NonFatalWindowErrors::NonFatalWindowErrors() = default;
NonFatalWindowErrors::~NonFatalWindowErrors() = default;
#endif
} // namespace brasswick::testing
