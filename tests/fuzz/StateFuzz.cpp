// Saved state from a host project is outside input: any bytes may come back. One processor takes
// every input in turn, as a long-lived plug-in instance in a host would.
#include "plugin/PluginProcessor.h"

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
        std::fprintf (stderr, "state fuzz: %s\n", what);
        std::abort();
    }
}

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juce;
    BrasswickAudioProcessor processor;
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // lives until the process ends, as the fuzzer's own state does
    return *f;
}

// The XML text inside a saved blob, for the failure message.
juce::String xmlOf (const juce::MemoryBlock& blob)
{
    return blob.getSize() > 8
               ? juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9)
               : juce::String();
}

void checkParameters (BrasswickAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const float normalised = parameter->getValue();
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, "a parameter left 0..1");
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const float value = ranged->convertFrom0to1 (normalised);
            check (std::isfinite (value) && value >= range.start && value <= range.end, "a parameter left its range");
        }
    }
    const int preference = p.getUiLanguagePreference();
    check (preference >= -1 && preference <= 1, "language preference outside -1..1");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = fixture().processor;
    p.setStateInformation (data, (int) std::min<std::size_t> (size, 1u << 30));
    checkParameters (p);

    // Whatever was accepted saves, and what was saved loads back to exactly the same bytes.
    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    check (first.getSize() > 0, "nothing saved");
    p.setStateInformation (first.getData(), (int) first.getSize());
    checkParameters (p);
    p.getStateInformation (second);
    if (first != second)
        std::fprintf (stderr, "first save:  %s\nsecond save: %s\n", xmlOf (first).toRawUTF8(),
                      xmlOf (second).toRawUTF8());
    check (first == second, "a saved state does not reload to the same bytes");
    return 0;
}
