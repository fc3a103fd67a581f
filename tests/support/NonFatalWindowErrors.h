#pragma once

namespace brasswick::testing
{
// While it lives, X errors do not end the process. Without a window manager (Xvfb) JUCE asks for
// atoms that do not exist, and only a JUCE application installs a handler that keeps such errors
// from reaching Xlib's default one, which exits. Does nothing elsewhere.
class NonFatalWindowErrors
{
public:
    NonFatalWindowErrors();
    ~NonFatalWindowErrors();
    NonFatalWindowErrors (const NonFatalWindowErrors&) = delete;
    NonFatalWindowErrors& operator= (const NonFatalWindowErrors&) = delete;

private:
    void* previous = nullptr;
};
} // namespace brasswick::testing
