#pragma once

#include <juce_core/juce_core.h>

namespace host
{
// Collects named expectations and prints one line each, so a failing host check says what a
// host would have seen differently.
class Checks
{
public:
    void expect (bool ok, const juce::String& what, const juce::String& detail = {})
    {
        ++total;
        if (! ok)
            ++failed;
        std::printf ("%s  %s%s\n", ok ? "PASS" : "FAIL", what.toRawUTF8(),
                     detail.isEmpty() ? "" : ("  [" + detail + "]").toRawUTF8());
    }

    void expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
    {
        expect (actual == expected, what, "got \"" + actual + "\", expected \"" + expected + "\"");
    }

    int finish() const
    {
        std::printf ("%d passed, %d failed\n", total - failed, failed);
        return failed == 0 ? 0 : 1;
    }

private:
    int total = 0, failed = 0;
};
} // namespace host
