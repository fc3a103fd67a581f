#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

namespace host
{
// A VST3 module binary opened directly with the platform loader, below JUCE's hosting layer, so the
// raw factory and the plug-in's own interfaces can be queried. Runs the module's entry and exit
// functions as a host does.
class RawModule
{
public:
    explicit RawModule (const juce::File& bundle);
    ~RawModule();

    // Null when the binary did not load or has no factory. Owned by the module.
    Steinberg::IPluginFactory* getFactory() const noexcept { return factory; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RawModule)
};
} // namespace host
