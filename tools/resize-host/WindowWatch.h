#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace resizehost
{
// What the X server reported about one window, stamped when this process read it
// (juce::Time::getMillisecondCounterHiRes).
struct WindowEvent
{
    enum class Kind
    {
        configured, // the window took this size (ConfigureNotify)
        painted     // something drew into it while it had this size (DamageNotify)
    };
    Kind kind;
    double ms;
    int width, height;
};

// Watches one window from a display connection of its own, on a thread of its own, so that what
// the plug-in sends the server is seen when the server has it, not when the host's loop gets round
// to it. The host's own connection is never touched.
class WindowWatch
{
public:
    explicit WindowWatch (unsigned long window);
    ~WindowWatch();

    bool isWatching() const noexcept { return watching; }
    // Events stamped at or after `sinceMs`, in the order they came.
    std::vector<WindowEvent> eventsSince (double sinceMs) const;

    // The window another client has embedded in `topLevel` two levels down (the embedding's window,
    // then the plug-in's), or 0.
    static unsigned long findEmbeddedWindow (unsigned long topLevel);

private:
    void run (void* display, unsigned long damage, int damageEventBase);

    unsigned long window;
    bool watching = false;
    std::atomic<bool> stop { false };
    mutable std::mutex lock;
    std::vector<WindowEvent> events;
    std::thread thread;
};
} // namespace resizehost
