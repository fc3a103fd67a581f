#include "WindowWatch.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace resizehost
{
WindowWatch::WindowWatch (unsigned long w) : window (w)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr || window == 0)
        return;

    int damageEventBase = 0, damageErrorBase = 0;
    if (! XDamageQueryExtension (display, &damageEventBase, &damageErrorBase))
    {
        XCloseDisplay (display);
        return;
    }
    XSelectInput (display, window, StructureNotifyMask);
    const auto damage = XDamageCreate (display, window, XDamageReportNonEmpty);
    XSync (display, False);
    watching = true;
    thread = std::thread ([this, display, damage, damageEventBase] { run (display, damage, damageEventBase); });
}

WindowWatch::~WindowWatch()
{
    stop = true;
    if (thread.joinable())
        thread.join();
}

void WindowWatch::run (void* d, unsigned long damage, int damageEventBase)
{
    auto* display = static_cast<Display*> (d);
    pollfd fd { ConnectionNumber (display), POLLIN, 0 };
    bool destroyed = false;
    while (! stop)
    {
        while (XPending (display) > 0)
        {
            XEvent e;
            XNextEvent (display, &e);
            const double now = juce::Time::getMillisecondCounterHiRes();
            std::lock_guard<std::mutex> guard (lock);
            if (e.type == ConfigureNotify && e.xconfigure.window == window)
                events.push_back ({ WindowEvent::Kind::configured, now, e.xconfigure.width, e.xconfigure.height });
            else if (e.type == DestroyNotify && e.xdestroywindow.window == window)
                destroyed = true;
            else if (e.type == damageEventBase + XDamageNotify)
            {
                const auto& n = reinterpret_cast<const XDamageNotifyEvent&> (e);
                events.push_back ({ WindowEvent::Kind::painted, now, n.geometry.width, n.geometry.height });
                // Emptied at once, so that the next drawing reports again.
                if (! destroyed)
                    XDamageSubtract (display, damage, None, None);
            }
        }
        poll (&fd, 1, 1);
    }
    if (! destroyed)
        XDamageDestroy (display, damage);
    XCloseDisplay (display);
}

std::vector<WindowEvent> WindowWatch::eventsSince (double sinceMs) const
{
    std::lock_guard<std::mutex> guard (lock);
    std::vector<WindowEvent> result;
    for (const auto& e : events)
        if (e.ms >= sinceMs)
            result.push_back (e);
    return result;
}

unsigned long WindowWatch::findEmbeddedWindow (unsigned long topLevel)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 0;

    const auto childrenOf = [display] (Window parent)
    {
        std::vector<Window> result;
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0 && children != nullptr)
        {
            result.assign (children, children + count);
            XFree (children);
        }
        return result;
    };

    unsigned long found = 0;
    for (auto embedding : childrenOf (topLevel))
    {
        const auto inner = childrenOf (embedding);
        if (! inner.empty())
        {
            found = inner.front();
            break;
        }
    }
    XCloseDisplay (display);
    return found;
}
} // namespace resizehost
