#pragma once

// Shared by the two processing benchmarks (the engine alone, the whole processor): the material
// they loop through, per-frame figures, and the floor they are measured against, the oversampler
// alone at the engine's settings.
#include "dsp/DriveEngine.h"
#include "dsp/HalfBandOversampler.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <string>

namespace brasswick::bench
{
constexpr int blockSize = 512;
constexpr int sourceSeconds = 4;

// A plucked bass line and a chord pad with slow movement: enough spectral and level change that
// the shaper's branches and the limiter are exercised as in use.
inline juce::AudioBuffer<float> makeMaterial (double rate)
{
    const int length = (int) (rate * sourceSeconds);
    juce::AudioBuffer<float> b (2, length);
    const double twoPi = 2.0 * 3.14159265358979323846;
    const double bass[] = { 55.0, 55.0, 65.41, 73.42, 49.0, 49.0, 58.27, 73.42 };
    const double chord[] = { 220.0, 261.63, 329.63, 392.0 };
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const int step = (int) (t * 4.0) % 8;
        const double sinceNote = std::fmod (t, 0.25);
        const double pluck = std::exp (-sinceNote * 9.0);
        double l = 0.55 * pluck * (std::sin (twoPi * bass[step] * t) + 0.3 * std::sin (twoPi * 2.0 * bass[step] * t));
        double r = l;
        const double pad = 0.12 * (0.7 + 0.3 * std::sin (twoPi * 0.5 * t));
        for (int k = 0; k < 4; ++k)
        {
            l += pad * std::sin (twoPi * chord[k] * 1.003 * t + k);
            r += pad * std::sin (twoPi * chord[k] * 0.997 * t + 2 * k);
        }
        b.setSample (0, i, (float) l);
        b.setSample (1, i, (float) r);
    }
    return b;
}

// Copies the next `block` frames of the looping material into buffer (outside any timing-relevant work).
inline void nextBlock (const juce::AudioBuffer<float>& material, juce::AudioBuffer<float>& buffer, int block,
                       int& position)
{
    if (position + block > material.getNumSamples())
        position = 0;
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, material, ch, position, block);
    position += block;
}

inline void nextBlock (const juce::AudioBuffer<float>& material, juce::AudioBuffer<float>& buffer, int& position)
{
    nextBlock (material, buffer, blockSize, position);
}

// Figures per stereo frame at the host rate, plus the real-time factor (seconds of audio per CPU
// second).
inline void reportPerFrame (benchmark::State& state, double rate, int block = blockSize)
{
    const double frames = (double) state.iterations() * block;
    state.counters["per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

// JUCE's oversampler with the filters the engine's own uses, up and down only, through `material`
// in blocks of `block`: returns its stages.
inline int runJuceOversampler (benchmark::State& state, double rate, int block,
                               const juce::AudioBuffer<float>& material)
{
    const int stages = DriveEngine::oversamplingStagesFor (rate);
    juce::dsp::Oversampling<float> oversampler (2, (size_t) stages,
                                                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler.initProcessing ((size_t) block);

    juce::AudioBuffer<float> buffer (2, block);
    int position = 0;
    for (auto _ : state)
    {
        nextBlock (material, buffer, block, position);
        juce::dsp::AudioBlock<float> view (buffer);
        auto up = oversampler.processSamplesUp (view);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (view);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    return stages;
}

// That oversampler at the engine's block size: the reference the engine is measured against.
// Arg: rate in Hz.
inline void oversamplerFloor (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int stages = runJuceOversampler (state, rate, blockSize, makeMaterial (rate));
    reportPerFrame (state, rate);
    state.SetLabel ("oversampling " + std::to_string (1 << stages) + "x");
}

// The engine's own oversampler (the same filters, vectorised), up and down only, at most at the
// given lane width. Arg: rate in Hz.
inline void ownOversampler (benchmark::State& state, SimdWidth width = SimdWidth::eight, int block = blockSize)
{
    const double rate = (double) state.range (0);
    const int stages = DriveEngine::oversamplingStagesFor (rate);
    HalfBandOversampler oversampler (2, stages);
    oversampler.setMaximumSimdWidth (width);
    oversampler.initProcessing (block);

    const auto material = makeMaterial (rate);
    juce::AudioBuffer<float> buffer (2, block);
    int position = 0;
    for (auto _ : state)
    {
        nextBlock (material, buffer, block, position);
        float* channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
        oversampler.processSamplesUp (channels, 2, block);
        benchmark::DoNotOptimize (oversampler.getOversampledChannel (0));
        oversampler.processSamplesDown (channels, 2, block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state, rate, block);
    state.SetLabel ("oversampling " + std::to_string (1 << stages) + "x");
}
} // namespace brasswick::bench
