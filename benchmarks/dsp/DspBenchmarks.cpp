// Per-frame cost of the two hot paths: the saturation core runs once per oversampled frame (up to
// 16x the host rate), the limiter once per host-rate frame.
#include "dsp/DriveEngineShaper.h"
#include "dsp/DriveVoicing.h"
#include "dsp/LinearPhaseLowPass.h"
#include "dsp/SaturationCore.h"
#include "dsp/TruePeakLimiter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace brasswick;

std::vector<float> stereoNoise (size_t frames, float amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x (frames * 2);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// One iteration = one stereo oversampled frame.
void shapeFrameStereo (benchmark::State& state)
{
    const float drive = static_cast<float> (state.range (0)) * 0.01f;
    SaturationCore core;
    core.setOversampledRate (48000.0 * 16.0);
    const DriveVoicing voicing = computeVoicing (drive);
    const auto input = stereoNoise (4096, 0.8f, 1);
    std::vector<float> frames (input);
    size_t i = 0;
    for (auto _ : state)
    {
        float* frame = frames.data() + 2 * i;
        frame[0] = input[2 * i];
        frame[1] = input[2 * i + 1];
        core.shapeFrame (frame, 2, voicing);
        benchmark::DoNotOptimize (frame);
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (shapeFrameStereo)->Arg (50)->Arg (100);

// One iteration = one stereo oversampled frame, shaped in runs of 512 frames as the engine does
// (a host block of 32 frames at 16x). Args: drive in percent, kernel width in lanes.
void shapeFrameRunStereo (benchmark::State& state)
{
    const DriveVoicing voicing = computeVoicing (static_cast<float> (state.range (0)) * 0.01f);
    const auto width = static_cast<SimdWidth> (state.range (1));
    SaturationCore core;
    core.setOversampledRate (48000.0 * 16.0);
    const auto input = stereoNoise (512, 0.8f, 1);
    std::vector<float> left (512), right (512);
    for (auto _ : state)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            left[i] = input[2 * i];
            right[i] = input[2 * i + 1];
        }
        float* channels[2] = { left.data(), right.data() };
        shapeFrameRun (core, channels, 2, 512, voicing, width);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (shapeFrameRunStereo)
    ->ArgNames ({ "drive", "lanes" })
    ->Args ({ 25, 4 })->Args ({ 25, 8 })->Args ({ 25, 16 })->Args ({ 100, 8 })->Args ({ 100, 16 });

// One iteration = 512 stereo host-rate frames through the limiter's block path. Args: level in
// dB relative to full scale (idle at -20, limiting at +6), detector width in lanes.
void limiterProcessBlockStereo (benchmark::State& state)
{
    const float amplitude = std::pow (10.0f, static_cast<float> (state.range (0)) / 20.0f);
    TruePeakLimiter limiter;
    limiter.setMaximumSimdWidth (static_cast<SimdWidth> (state.range (1)));
    limiter.prepare (48000.0, 2);
    const auto input = stereoNoise (512, amplitude, 2);
    std::vector<float> left (512), right (512);
    for (auto _ : state)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            left[i] = input[2 * i] * (i < 256 ? 1.0f : 0.5f);
            right[i] = input[2 * i + 1];
        }
        float* channels[2] = { left.data(), right.data() };
        limiter.processBlock (channels, 2, 512);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (limiterProcessBlockStereo)
    ->ArgNames ({ "level", "lanes" })
    ->Args ({ -20, 4 })->Args ({ -20, 8 })->Args ({ -20, 16 })->Args ({ -6, 4 })->Args ({ -6, 8 })->Args ({ -6, 16 })
    ->Args ({ 6, 4 })->Args ({ 6, 8 })->Args ({ 6, 16 });

// One iteration = 512 stereo host-rate frames through the processed path's low-pass.
void guardLowPassStereo (benchmark::State& state)
{
    LinearPhaseLowPass lowPass;
    lowPass.prepare (2);
    const auto input = stereoNoise (512, 0.5f, 4);
    std::vector<float> left (512), right (512);
    for (auto _ : state)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            left[i] = input[2 * i];
            right[i] = input[2 * i + 1];
        }
        float* channels[2] = { left.data(), right.data() };
        lowPass.process (channels, 2, 512);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (guardLowPassStereo);

// The low-pass with the channels it filters at a given distance in bytes (arg) below its history
// modulo a page: where its loads meet the page offsets of its own recent stores, the processor
// takes them for dependent on those stores. The engine's chunk sits 1920 bytes below the history
// in every process (the arenas' slots); a plain vector's history sat at any distance.
// One iteration = 512 stereo host-rate frames.
void guardLowPassPlacement (benchmark::State& state)
{
    LinearPhaseLowPass lowPass;
    lowPass.prepare (2);
    const auto input = stereoNoise (512, 0.5f, 4);
    constexpr std::uintptr_t page = 4096;
    std::vector<char> memory (8 * page);
    const auto base = reinterpret_cast<std::uintptr_t> (memory.data());
    float* channels[2] = {};
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto history = reinterpret_cast<std::uintptr_t> (lowPass.workChannel (ch));
        const auto offset = (history - (std::uintptr_t) state.range (0)) % page;
        const auto start = base + (page - base % page) + 3 * page * (std::uintptr_t) ch + offset;
        channels[ch] = reinterpret_cast<float*> (start);
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            channels[0][i] = input[2 * i];
            channels[1][i] = input[2 * i + 1];
        }
        lowPass.process (channels, 2, 512);
        benchmark::DoNotOptimize (channels[0]);
    }
    state.SetItemsProcessed (state.iterations() * 512);
    state.counters["per_frame_ns"] = benchmark::Counter ((double) state.iterations() * 512,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (guardLowPassPlacement)->ArgName ("below")->DenseRange (0, 4032, 64);

// One iteration = one stereo host-rate frame. Arg: level in dB relative to full scale, so that
// the limiter idles (-20) or works hard (+12).
void limiterProcessFrameStereo (benchmark::State& state)
{
    const float amplitude = std::pow (10.0f, static_cast<float> (state.range (0)) / 20.0f);
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 2);
    const auto input = stereoNoise (8192, amplitude, 2);
    size_t i = 0;
    for (auto _ : state)
    {
        float frame[2] = { input[2 * i], input[2 * i + 1] };
        limiter.processFrame (frame, 2);
        benchmark::DoNotOptimize (frame);
        i = (i + 1) & 8191;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (limiterProcessFrameStereo)->Arg (-20)->Arg (12);

// The detector alone on a filled stereo ring.
void limiterDetectTruePeakStereo (benchmark::State& state)
{
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 2);
    const auto input = stereoNoise (1024, 0.5f, 3);
    for (size_t i = 0; i < 1024; ++i)
    {
        float frame[2] = { input[2 * i], input[2 * i + 1] };
        limiter.processFrame (frame, 2);
    }
    int position = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (limiter.detectTruePeak (position, 2));
        position = position + 1 == limiter.ringSize ? 0 : position + 1;
    }
}
BENCHMARK (limiterDetectTruePeakStereo);

// For comparison: a 64-tap, seven-phase detector written plainly (copy the window out of the
// ring, then each unfolded phase in turn), which the compiler cannot vectorise without reordering
// sums.
void plainDetectorStereo (benchmark::State& state)
{
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 2);
    const int ringSize = limiter.ringSize;
    const auto ring = stereoNoise (static_cast<size_t> (ringSize), 0.5f, 3);
    int position = 0;
    for (auto _ : state)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            float w[TruePeakLimiter::numTaps];
            int index = position - 31 < 0 ? position - 31 + ringSize : position - 31;
            for (int k = 0; k < TruePeakLimiter::numTaps; ++k)
            {
                w[k] = ring[2 * static_cast<size_t> (index) + static_cast<size_t> (ch)];
                index = index + 1 == ringSize ? 0 : index + 1;
            }
            peak = std::max (peak, std::max (std::fabs (w[30]), std::max (std::fabs (w[31]), std::fabs (w[32]))));
            for (int p = 0; p < TruePeakLimiter::numPhases; ++p)
            {
                float sum = 0.0f;
                for (int k = 0; k < TruePeakLimiter::numTaps; ++k)
                    sum += limiter.interpolationTaps[p][k] * w[k];
                peak = std::max (peak, std::fabs (sum));
            }
        }
        benchmark::DoNotOptimize (peak);
        position = position + 1 == ringSize ? 0 : position + 1;
    }
}
BENCHMARK (plainDetectorStereo);
} // namespace
