#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/WorkArena.h"

namespace brasswick
{
// Linear-phase FIR low-pass at 0.45 of the rate (Kaiser-windowed sinc, 81 taps, beta 7): flat
// within 0.003 dB to 0.42 of the rate, -6 dB at 0.45, below -69 dB from 0.48. It sits on the processed path
// just after down-sampling and takes out what the oversampler's filters leave of the shaper's
// harmonics between 20 kHz and Nyquist, where no short interpolator measures true peaks
// reliably. Its delay is a whole number of samples, so the other paths are matched with plain
// delays.
class LinearPhaseLowPass
{
public:
    static constexpr int delaySamples = 40;
    static constexpr int numTaps = 2 * delaySamples + 1;
    static constexpr double cutoff = 0.45; // fraction of the rate, half amplitude

    // Computes the taps (once) and sizes the history for 1 or 2 channels; then reset().
    void prepare (int numChannels);
    void reset() noexcept;

    // numSamples samples of numChannels channels in place, each delayed by delaySamples.
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Widest lane count the filter may use (results are identical at every width).
    void setMaximumSimdWidth (SimdWidth width) noexcept { maxSimdWidth = width; }

    // Taps centre-first: taps[0] weights the sample delaySamples back, taps[k] the pair k either side.
    float taps[delaySamples + 1] = {};

    // A channel's history and new inputs, where the filter reads them; null before prepare().
    const float* workChannel (int channel) const noexcept
    {
        return channel >= 0 && channel < channelCount ? work[channel] : nullptr;
    }

private:
    static constexpr int piece = 256;
    static constexpr int history = 2 * delaySamples;

    int channelCount = 0;
    bool tapsReady = false;
    SimdWidth maxSimdWidth = SimdWidth::sixteen;
    // Per channel: the last `history` inputs, then up to `piece` new ones, each channel in a slot of
    // its own in the arena (23 and 24, past the engine's, the oversampler's and the limiter's), so
    // that its distance modulo a page from the engine's chunk it filters is the same in every process.
    WorkArena arena;
    float* work[2] = { nullptr, nullptr };
};
} // namespace brasswick
