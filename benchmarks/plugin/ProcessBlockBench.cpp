// Cost of the whole processBlock on stereo, music-like material, next to the cost of JUCE's
// oversampler alone with the same filters (its up- and down-sampling at the same settings), the
// reference the plug-in is measured against, and of the plug-in's own oversampler alone. Figures
// per stereo frame at the host rate, plus the real-time factor (seconds of audio per CPU second);
// at the end a table per rate with the ratios to JUCE's oversampler (medians when repeated).
//
//   brasswick_plugin_bench --benchmark_counters_tabular=true
//   brasswick_plugin_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//                          --benchmark_report_aggregates_only=true     (medians, repetitions interleaved)

#include "dsp/DriveEngine.h"
#include "plugin/PluginProcessor.h"
#include "../support/ProcessingBench.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
void BM_OwnOversampler (benchmark::State& state) { brasswick::bench::ownOversampler (state); }

BENCHMARK (BM_ProcessBlock)
    ->ArgNames ({ "rate", "drive" })
    ->Args ({ 44100, 25 })->Args ({ 44100, 100 })
    ->Args ({ 48000, 25 })->Args ({ 48000, 100 })
    ->Args ({ 96000, 25 })->Args ({ 96000, 100 })
    ->Unit (benchmark::kMicrosecond);

// The three reads by ID a block starts with, back to back: what each block pays before any audio.
void BM_ParameterRead (benchmark::State& state)
{
    BrasswickAudioProcessor processor;
    brasswick::RememberedGains remembered;
    for (auto _ : state)
        benchmark::DoNotOptimize (brasswick::readParameters (processor.apvts, remembered));
}
BENCHMARK (BM_ParameterRead);

BENCHMARK (BM_OversamplerFloor)->ArgNames ({ "rate" })->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OwnOversampler)->ArgNames ({ "rate" })->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);

// The console output, then a table of ns per stereo frame and ratios to JUCE's oversampler.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("per_frame");
            if (counter == run.counters.end() || run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && ! median)
                continue;
            auto& entry = figures[run.run_name.function_name + "/" + run.run_name.args];
            if (median)
                entry.median = counter->second.value * 1e9;
            else
                entry.samples.push_back (counter->second.value * 1e9);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nns per stereo frame (medians), ratios to JUCE's oversampler alone\n");
        std::printf ("%-7s %-6s %10s %10s %14s %9s %11s\n", "rate", "drive", "JUCE os", "own os", "processBlock",
                     "own/JUCE", "block/JUCE");
        for (int rate : { 44100, 48000, 96000 })
        {
            const double juceOs = value ("BM_OversamplerFloor/rate:" + std::to_string (rate));
            const double ownOs = value ("BM_OwnOversampler/rate:" + std::to_string (rate));
            for (int drive : { 25, 100 })
            {
                const double whole = value ("BM_ProcessBlock/rate:" + std::to_string (rate) + "/drive:" + std::to_string (drive));
                if (! (juceOs > 0.0))
                    continue;
                std::printf ("%-7d %-6d %10.1f %10.1f %14.1f %9.2f %11.2f\n", rate, drive, juceOs, ownOs, whole,
                             ownOs / juceOs, whole / juceOs);
            }
        }
    }

private:
    struct Entry
    {
        double median = -1.0;
        std::vector<double> samples;
    };

    double value (const std::string& key)
    {
        const auto found = figures.find (key);
        if (found == figures.end())
            return 0.0;
        auto& e = found->second;
        if (e.median >= 0.0)
            return e.median;
        if (e.samples.empty())
            return 0.0;
        auto sorted = e.samples;
        std::sort (sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

    std::map<std::string, Entry> figures;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the processor's parameters need the message manager
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
