#pragma once

#include <juce_core/juce_core.h>

namespace host
{
struct ClassEntry
{
    juce::String category, name, subCategories, vendor, version, sdkVersion;
    juce::uint32 classId[4] {};
    juce::uint32 classFlags = 0;
    int cardinality = 0;
};

struct FactoryEntry
{
    bool loaded = false;
    juce::String vendor, url, email;
    juce::int32 flags = 0;
    std::vector<ClassEntry> classes;
};

// Opens the module binary inside a .vst3 bundle and reads its factory directly, below JUCE's
// hosting layer, so the raw class IDs and factory flags can be checked.
FactoryEntry readFactory (const juce::File& bundle);
} // namespace host
