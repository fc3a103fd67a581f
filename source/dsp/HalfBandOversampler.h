#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/HalfBandRun.h"

#include <cstddef>
#include <vector>

namespace brasswick
{
// 2x to 16x oversampling by cascaded polyphase IIR half-band stages, with an integer latency:
// the filters, stage by stage, of juce::dsp::Oversampling<float> built with
// filterHalfBandPolyphaseIIR, maximum quality and integer latency (the same all-pass coefficients
// from JUCE's filter design, the same Thiran fractional delay, the same latency), computed with
// both channels and both polyphase branches in one vector and all stages advancing together.
// Its output matches JUCE's to float rounding (the oversampler test measures it).
//
// Construction and initProcessing allocate; the processing calls never do.
class HalfBandOversampler
{
public:
    // numChannels 1 or 2; stages 0..4 (factor 2^stages).
    HalfBandOversampler (int numChannels, int stages);

    // Room for blocks of up to maxSamples host-rate samples; then reset().
    void initProcessing (int maxSamples);
    void reset() noexcept;

    // Host-rate samples of latency through up and down, a whole number when there are stages.
    float getLatencyInSamples() const noexcept { return latency; }
    std::size_t getOversamplingFactor() const noexcept { return (std::size_t) 1 << state.stages; }
    int getNumStages() const noexcept { return state.stages; }
    // Whether the filter design gave the section counts the fastest kernel is compiled for (it
    // always should; otherwise a kernel reading them at run time takes over).
    bool usesCompiledSections() const noexcept { return knownSections && compiledSectionsAllowed; }
    // false: always the kernel that reads the section counts at run time (results are identical).
    void allowCompiledSections (bool allowed) noexcept { compiledSectionsAllowed = allowed; }

    // numSamples (at most the prepared maximum) host-rate samples of numChannels channels up into
    // the oversampled buffer, numSamples << stages samples per channel.
    void processSamplesUp (const float* const* input, int numChannels, int numSamples) noexcept;
    float* getOversampledChannel (int channel) noexcept;

    // The oversampled buffer back down into numSamples host-rate samples per channel.
    void processSamplesDown (float* const* output, int numChannels, int numSamples) noexcept;

    // Widest lane count the filters may use (results are identical at every width).
    void setMaximumSimdWidth (SimdWidth width) noexcept { maxSimdWidth = width; }

private:
    int channelCount = 1;
    int maxBlock = 0;
    float latency = 0.0f;
    bool knownSections = false; // the design's section counts are the ones compiled in
    bool compiledSectionsAllowed = true;
    SimdWidth maxSimdWidth = SimdWidth::eight;
    halfband::State state;
    std::vector<float> oversampled; // two channels, maxBlock << stages each
    std::vector<float> silence;     // the second channel's input when mono
    std::vector<float> discard;     // the second channel's output when mono
};
} // namespace brasswick
