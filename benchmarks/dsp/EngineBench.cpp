// The engine's whole block path (DriveEngine::processBlockInternal) on stereo, music-like
// material, next to the oversampler alone at the same settings: what processBlock costs without
// the plug-in shell, for quick comparisons that need only the DSP library. Per stereo frame.
//
//   brasswick_dsp_bench --benchmark_filter='Engine|Floor' --benchmark_repetitions=9 \
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "../support/ProcessingBench.h"

namespace
{
using namespace brasswick;
using namespace brasswick::bench;

// Args: rate in Hz, drive in percent.
void engineProcessBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const EngineParameters parameters { (float) state.range (1) * 0.01f, 1.0f, 1.0f };
    DriveEngine engine;
    engine.prepare (rate, blockSize, 2);
    engine.reset (parameters);

    const auto material = makeMaterial (rate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;
    for (auto _ : state)
    {
        nextBlock (material, buffer, position);
        engine.processBlockInternal (buffer, false, parameters, 2, 2);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state, rate);
    state.SetLabel ("oversampling " + std::to_string (engine.oversamplingFactor) + "x");
}
BENCHMARK (engineProcessBlock)
    ->ArgNames ({ "rate", "drive" })
    ->Args ({ 44100, 25 })->Args ({ 44100, 100 })
    ->Args ({ 48000, 25 })->Args ({ 48000, 100 })
    ->Args ({ 96000, 25 })->Args ({ 96000, 100 })
    ->Unit (benchmark::kMicrosecond);

void engineOversamplerFloor (benchmark::State& state) { oversamplerFloor (state); }
BENCHMARK (engineOversamplerFloor)->ArgNames ({ "rate" })->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
} // namespace
