#pragma once

namespace brasswick::test
{
// Plug-in code leaves X error handling to its host; without a window manager some of the window
// properties JUCE asks for do not exist, and Xlib's default handler would end the process. Like a
// host, this installs a handler that ignores errors (and counts them). Call before the first window.
void installHostXErrorHandler();
long hostXErrorCount();
} // namespace brasswick::test
