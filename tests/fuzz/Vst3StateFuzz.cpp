// The state a host hands the built VST3 bundle: the bytes are the component chunk of the host's saved
// state, read by JUCE's VST3 wrapper (which takes its own trailer off the end) and then by the
// plug-in. One sanitized bundle instance, loaded through JUCE's VST3 hosting as the console host
// loads it, takes every input in turn.
#include "PluginHost.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "vst3 state fuzz: %s\n", what);
        std::abort();
    }
}

struct Fixture
{
    Fixture()
    {
        juce::String error;
        plugin = host::loadPlugin (juce::File (BRASSWICK_FUZZ_BUNDLE), 48000.0, 512, error);
        if (plugin.instance == nullptr)
            std::fprintf (stderr, "vst3 state fuzz: %s\n", error.toRawUTF8());
        check (plugin.instance != nullptr, "the bundle does not load");
        plugin.instance->getStateInformation (hostState);
        check (host::extractComponentChunk (hostState).getSize() > 0, "the host state holds no component chunk");
    }

    juce::ScopedJuceInitialiser_GUI juce;
    host::LoadedPlugin plugin;
    juce::MemoryBlock hostState;
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // lives until the process ends, as the fuzzer's own state does
    return *f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& f = fixture();
    const auto state = host::replaceComponentChunk (f.hostState, juce::MemoryBlock (data, size));
    f.plugin.instance->setStateInformation (state.getData(), (int) state.getSize());

    // Whatever was loaded, every parameter the host sees stays inside 0..1.
    for (auto* parameter : f.plugin.instance->getParameters())
    {
        const float value = parameter->getValue();
        check (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a parameter left 0..1");
    }
    return 0;
}
