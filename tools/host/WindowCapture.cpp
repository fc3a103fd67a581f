/*
 * Reads the on-screen pixels of a native window into a JUCE image, with the X11, Windows or
 * do-nothing version chosen at compile time. Both working versions take the native handle from the
 * component's peer, fetch the pixels in one bulk call and then copy them one by one into a
 * software image. A window without a peer or a failed fetch gives a null image. On X11 the error
 * handler should be installed before capturing, because Xlib reports a failed request through the
 * process-wide handler.
 */
#include "WindowCapture.h"

#include <atomic>
#include <cstdio>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#elif JUCE_WINDOWS
#include <windows.h>
#endif

namespace host
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Atomic because Xlib runs the handler on whichever thread is processing that display's replies.
std::atomic<int> windowSystemErrors { 0 };

// Xlib ignores the return value; what matters is that the handler returns instead of exiting.
int countError (Display*, XErrorEvent*)
{
    windowSystemErrors.fetch_add (1);
    return 0;
}
} // namespace

int keepWindowSystemErrorsNonFatal()
{
    // Each call installs the handler again, so a repeated call takes it back after other code has
    // replaced it. The count is never reset.
    XSetErrorHandler (countError);
    return windowSystemErrors.load();
}

juce::Image captureWindow (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return {};

    // A connection of our own: JUCE's is private to its windowing code.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // Window ids belong to the X server, not to a connection, so the peer's id also works on this
    // one.
    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    XWindowAttributes attributes {};
    juce::Image result;
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
    {
        // Without a compositor the window's area includes what its child windows show.
        if (XImage* shot = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                      AllPlanes, ZPixmap))
        {
            result =
                juce::Image (juce::Image::RGB, attributes.width, attributes.height, false, juce::SoftwareImageType());
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    // With masks 0xff0000, 0xff00 and 0xff, pixel 0x336699 splits into 0x33, 0x66
                    // and 0x99.
                    const auto p = XGetPixel (shot, x, y);
                    result.setPixelAt (x, y,
                                       juce::Colour ((juce::uint8) ((p & shot->red_mask) >> 16),
                                                     (juce::uint8) ((p & shot->green_mask) >> 8),
                                                     (juce::uint8) (p & shot->blue_mask)));
                }
            XDestroyImage (shot);
        }
    }
    XCloseDisplay (display);
    return result;
}
#elif JUCE_WINDOWS
int keepWindowSystemErrorsNonFatal()
{
    return 0;
}

juce::Image captureWindow (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return {};

    auto hwnd = static_cast<HWND> (peer->getNativeHandle());
    RECT client {};
    if (! GetClientRect (hwnd, &client))
    {
        std::fprintf (stderr, "capture: GetClientRect failed (%lu)\n", (unsigned long) GetLastError());
        return {};
    }
    // The client area's top-left corner, converted to screen coordinates because the copy reads
    // from the screen's context.
    POINT origin { 0, 0 };
    ClientToScreen (hwnd, &origin);
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0)
    {
        std::fprintf (stderr, "capture: empty client area %d x %d\n", w, h);
        return {};
    }

    // From the screen, so the plug-in's child window is included.
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, w, h);
    auto old = SelectObject (memory, bitmap);
    const bool copied = BitBlt (memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT) != 0;
    // GetDIBits needs the bitmap deselected, and so does DeleteObject.
    SelectObject (memory, old);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // 32-bit rows carry no padding, so with w = 100 pixel (3, 2) is at index 203.
    std::vector<juce::uint32> pixels ((size_t) (w * h));
    const int rows = GetDIBits (memory, bitmap, 0, (UINT) h, pixels.data(), &info, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    // Checked after the handles are released, so the failure path frees them too.
    if (! copied || rows <= 0)
    {
        std::fprintf (stderr, "capture: BitBlt %s, GetDIBits gave %d of %d rows (%lu)\n", copied ? "ok" : "failed",
                      rows, h, (unsigned long) GetLastError());
        return {};
    }

    juce::Image result (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto p = pixels[(size_t) (y * w + x)];
            result.setPixelAt (x, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
        }
    return result;
}
#else
int keepWindowSystemErrorsNonFatal()
{
    return 0;
}

juce::Image captureWindow (juce::Component&)
{
    return {};
}
#endif
} // namespace host
