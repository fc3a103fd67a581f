#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace host
{
// A plain decimal number within [low, high]; false for anything else (text, NaN, out of range).
inline bool parseNumber (const juce::String& text, double low, double high, double& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("+-.0123456789eE"))
        return false;
    value = trimmed.getDoubleValue();
    return std::isfinite (value) && value >= low && value <= high;
}

// The program's arguments after its name, as UTF-8.
inline juce::StringArray argumentsOf (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}
} // namespace host
