/*
 * Builds test signals, prepares engines and plays a signal through one in host-sized blocks, then
 * measures the result. A test makes its engine with makeEngine, which prepares before it resets,
 * and passes it to render with one callback for block sizes and one for parameters and bypass.
 * render leaves its input untouched, but the engine keeps its state between calls, so comparisons
 * of two renders start from separate engines.
 */
#pragma once

#include "dsp/DriveEngine.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace brasswick::enginetest
{
// A signal as two channel vectors, long enough for a whole render.
struct Signal
{
    std::vector<float> left, right;
    // Only the left length counts, so right must be at least as long.
    int size() const { return (int) left.size(); }
};

inline Signal makeSine (int numSamples, double rate, double frequency, float amplitude, double phase = 0.0)
{
    Signal s;
    s.left.resize ((size_t) numSamples);
    s.right.resize ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = (float) (amplitude * std::sin (2.0 * 3.14159265358979323846 * frequency * i / rate + phase));
        s.left[(size_t) i] = v;
        s.right[(size_t) i] = v;
    }
    return s;
}

// Deterministic, music-like enough: a few partials with slow amplitude motion, different per channel.
inline Signal makeProgram (int numSamples, double rate, float amplitude)
{
    Signal s;
    s.left.resize ((size_t) numSamples);
    s.right.resize ((size_t) numSamples);
    const double twoPi = 2.0 * 3.14159265358979323846;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        // Swings between 0.2 and 1.0. The divisors below are the sums of the partials' weights (1
        // + 0.5 + 0.25 and 1 + 0.4 + 0.2), so no sample exceeds the amplitude.
        const double env = 0.6 + 0.4 * std::sin (twoPi * 1.7 * t);
        const double l = std::sin (twoPi * 110.0 * t) + 0.5 * std::sin (twoPi * 330.7 * t) + 0.25 * std::sin (twoPi * 1234.5 * t);
        const double r = std::sin (twoPi * 146.8 * t + 0.3) + 0.4 * std::sin (twoPi * 587.3 * t) + 0.2 * std::sin (twoPi * 2345.6 * t);
        s.left[(size_t) i] = (float) (amplitude * env * l / 1.75);
        s.right[(size_t) i] = (float) (amplitude * env * r / 1.6);
    }
    return s;
}

struct EngineSetup
{
    double rate = 48000.0;
    int maxBlock = 512;
    int channels = 2;
    EngineParameters initial {};
};

inline std::unique_ptr<DriveEngine> makeEngine (const EngineSetup& setup)
{
    auto engine = std::make_unique<DriveEngine>();
    engine->prepare (setup.rate, setup.maxBlock, setup.channels);
    engine->reset (setup.initial);
    return engine;
}

// What the block loop hands the engine for the block starting at a given sample.
struct BlockControl
{
    EngineParameters parameters {};
    bool bypassed = false;
};

using ControlFunction = std::function<BlockControl (int blockStart)>;
using BlockSizeFunction = std::function<int (int blockIndex)>;

inline ControlFunction constantControl (EngineParameters p, bool bypassed = false)
{
    return [p, bypassed] (int) { return BlockControl { p, bypassed }; };
}

// Runs the signal through the engine in host blocks; returns the output.
inline Signal render (DriveEngine& engine, const Signal& input, const BlockSizeFunction& blockSize,
                      const ControlFunction& control)
{
    Signal out = input;
    // Taken from the engine, which must therefore be prepared before rendering.
    const int channels = engine.numProcessChannels;
    juce::AudioBuffer<float> buffer (channels, 1);
    int blockIndex = 0;
    for (int start = 0; start < input.size(); ++blockIndex)
    {
        // At least 1, so the loop always advances, and at most what is left: 20000 samples in
        // blocks of 256 end with one of 32. Sizes above the prepared maximum go through uncut,
        // which lets tests hand over oversized blocks.
        const int length = std::min (std::max (1, blockSize (blockIndex)), input.size() - start);
        buffer.setSize (channels, length, false, false, true);
        for (int i = 0; i < length; ++i)
        {
            buffer.setSample (0, i, input.left[(size_t) (start + i)]);
            if (channels > 1)
                buffer.setSample (1, i, input.right[(size_t) (start + i)]);
        }
        // Asked once per block, so parameters and bypass can change only at block starts.
        const auto c = control (start);
        engine.processBlockInternal (buffer, c.bypassed, c.parameters, channels, channels);
        for (int i = 0; i < length; ++i)
        {
            out.left[(size_t) (start + i)] = buffer.getSample (0, i);
            // A mono engine's output is copied to both sides; the right input was not used.
            out.right[(size_t) (start + i)] = buffer.getSample (channels > 1 ? 1 : 0, i);
        }
        start += length;
    }
    return out;
}

inline Signal render (DriveEngine& engine, const Signal& input, int blockSize, const ControlFunction& control)
{
    return render (engine, input, [blockSize] (int) { return blockSize; }, control);
}

// Covers from up to but not including to; an empty range gives 0.
inline double rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / std::max (1, to - from));
}

inline float peak (const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    // A NaN compares false and leaves p as it was, so finiteness needs its own check.
    for (int i = from; i < to; ++i)
        p = std::max (p, std::fabs (x[(size_t) i]));
    return p;
}

// Decibels to linear amplitude: 6 gives about 1.995, -3 about 0.708.
inline float gainOf (float dB) { return std::pow (10.0f, dB * 0.05f); }
} // namespace brasswick::enginetest
