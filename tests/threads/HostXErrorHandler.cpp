#include "threads/HostXErrorHandler.h"

#include <atomic>

// Xlib's macros (None, Bool, Status...) stay in this file.
#include <X11/Xlib.h>

namespace
{
std::atomic<long> errors { 0 };

int ignoreError (Display*, XErrorEvent*)
{
    ++errors;
    return 0;
}
} // namespace

namespace brasswick::test
{
void installHostXErrorHandler()
{
    XSetErrorHandler (ignoreError);
}
long hostXErrorCount()
{
    return errors.load();
}
} // namespace brasswick::test
