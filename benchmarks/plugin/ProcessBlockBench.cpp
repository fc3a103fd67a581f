// Cost of the whole processBlock on stereo, music-like material, next to the cost of the
// oversampler alone (its up- and down-sampling at the same settings): the floor that the
// filter choice sets. Figures per stereo frame at the host rate, plus the real-time factor
// (seconds of audio per CPU second).
//
//   brasswick_plugin_bench --benchmark_counters_tabular=true
//   brasswick_plugin_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//                          --benchmark_report_aggregates_only=true     (medians, repetitions interleaved)

#include "dsp/DriveEngine.h"
#include "plugin/PluginProcessor.h"
#include "../support/ProcessingBench.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
using brasswick::bench::blockSize;
using brasswick::bench::makeMaterial;
using brasswick::bench::nextBlock;
using brasswick::bench::reportPerFrame;

void setParameter (BrasswickAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Args: rate in Hz, drive in percent.
void BM_ProcessBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    BrasswickAudioProcessor processor;
    setParameter (processor, "drive", (float) state.range (1));
    processor.prepareToPlay (rate, blockSize);

    const auto material = makeMaterial (rate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        nextBlock (material, buffer, position);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state, rate);
    state.SetLabel ("oversampling " + std::to_string (processor.engine.oversamplingFactor) + "x");
}

void BM_OversamplerFloor (benchmark::State& state) { brasswick::bench::oversamplerFloor (state); }

BENCHMARK (BM_ProcessBlock)
    ->ArgNames ({ "rate", "drive" })
    ->Args ({ 44100, 25 })->Args ({ 44100, 100 })
    ->Args ({ 48000, 25 })->Args ({ 48000, 100 })
    ->Args ({ 96000, 25 })->Args ({ 96000, 100 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_OversamplerFloor)->ArgNames ({ "rate" })->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the processor's parameters need the message manager
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
