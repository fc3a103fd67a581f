#pragma once

#include "dsp/CpuFeatures.h"

#include <vector>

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

private:
    static constexpr int piece = 256;
    static constexpr int history = 2 * delaySamples;

    int channelCount = 0;
    bool tapsReady = false;
    SimdWidth maxSimdWidth = SimdWidth::sixteen;
    std::vector<float> work; // per channel: the last `history` inputs, then up to `piece` new ones
};
} // namespace brasswick
