#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/HalfBandRun.h"
#include "dsp/WorkArena.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace juce::dsp
{
template <typename SampleType>
class Oversampling;
}

namespace brasswick
{
// 2x to 16x oversampling by cascaded polyphase IIR half-band stages, with an integer latency:
// the filters, stage by stage, of juce::dsp::Oversampling<float> built with
// filterHalfBandPolyphaseIIR, maximum quality and integer latency (the same all-pass coefficients
// from JUCE's filter design, the same Thiran fractional delay, the same latency), computed with
// both channels and both polyphase branches in one vector and all stages advancing together.
// Its output is JUCE's, bit for bit (the oversampler test asserts it).
//
// The kernel has each stage's section count compiled in. Should the filter design ever give other
// counts, the oversampler runs JUCE's own instead, so no section is ever left out.
//
// Construction and initProcessing allocate; the processing calls never do.
class HalfBandOversampler
{
public:
    // numChannels 1 or 2; stages 0..4 (factor 2^stages).
    HalfBandOversampler (int numChannels, int stages);
    ~HalfBandOversampler();

    // Room for blocks of up to maxSamples host-rate samples; then reset().
    void initProcessing (int maxSamples);
    void reset() noexcept;

    // Host-rate samples of latency through up and down, a whole number when there are stages.
    float getLatencyInSamples() const noexcept { return latency; }
    std::size_t getOversamplingFactor() const noexcept { return (std::size_t) 1 << state.stages; }
    // Whether the filter design gave the section counts the kernel is compiled for (it always
    // should); otherwise JUCE's oversampler does the work.
    bool usesOwnKernel() const noexcept { return juceOversampler == nullptr; }
    // Before initProcessing: JUCE's oversampler whatever the design gave (the same output).
    void useJuceOversampler();

    // numSamples (at most the prepared maximum) host-rate samples of numChannels channels up into
    // the oversampled buffer, numSamples << stages samples per channel.
    void processSamplesUp (const float* const* input, int numChannels, int numSamples) noexcept;
    float* getOversampledChannel (int channel) noexcept;

    // The oversampled buffer back down into numSamples host-rate samples per channel.
    void processSamplesDown (float* const* output, int numChannels, int numSamples) noexcept;

    // One stage's all-pass coefficients into c, only when the counts are exactly the compiled
    // ones (sections for the direct branch, one fewer for the delayed one when delayedShorter);
    // false, and c untouched, otherwise: a section left out would change the filter.
    static bool fillCascade (const float* direct, int numDirect, const float* delayed, int numDelayed, int sections,
                             bool delayedShorter, halfband::Cascade& c) noexcept;

    // Widest lane count the filters may use (results are identical at every width).
    void setMaximumSimdWidth (SimdWidth width) noexcept { maxSimdWidth = width; }

private:
    int channelCount = 1;
    int maxBlock = 0;
    float latency = 0.0f;
    SimdWidth maxSimdWidth = SimdWidth::eight;
    halfband::State state;
    WorkArena arena;                 // the four buffers below, each at its own place in a page
    ArenaSpan<float> oversampled[2]; // maxBlock << stages per channel
    ArenaSpan<float> silence;        // the second channel's input when mono
    ArenaSpan<float> discard;        // the second channel's output when mono

    // Only when the design's section counts are not the compiled ones.
    std::unique_ptr<juce::dsp::Oversampling<float>> juceOversampler;
    float* juceUp[2] = {}; // its oversampled channels after the last processSamplesUp
    void juceUpSamples (const float* const* input, int numSamples) noexcept;
    void juceDownSamples (float* const* output, int numSamples) noexcept;
};
} // namespace brasswick
