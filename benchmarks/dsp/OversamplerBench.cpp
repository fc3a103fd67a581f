// The engine's own oversampler alone, up and down, in its variants: what each step of the
// vectorisation gives, next to JUCE's (engineOversamplerFloor, EngineBench.cpp). Per stereo frame
// at the host rate.
//
//   brasswick_dsp_bench --benchmark_filter=Oversampler --benchmark_repetitions=9 \
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "../support/ProcessingBench.h"

namespace
{
using namespace brasswick;
using namespace brasswick::bench;

// Args: rate in Hz, lanes (1: plain code, 4: SSE2).
void ownOversamplerVariant (benchmark::State& state)
{
    ownOversampler (state, state.range (1) == 1 ? SimdWidth::one : SimdWidth::four);
}

BENCHMARK (ownOversamplerVariant)
    ->ArgNames ({ "rate", "lanes" })
    ->Args ({ 48000, 1 })->Args ({ 48000, 4 })
    ->Args ({ 96000, 1 })->Args ({ 96000, 4 })
    ->Unit (benchmark::kMicrosecond);

// What each call's start and finish cost: the same at four lanes in host blocks of 32 to 512.
// Args: rate in Hz, block size.
void ownOversamplerBlocks (benchmark::State& state)
{
    ownOversampler (state, SimdWidth::four, (int) state.range (1));
}

BENCHMARK (ownOversamplerBlocks)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 48000, 96000 }, { 32, 64, 128, 512 } })
    ->Unit (benchmark::kMicrosecond);
} // namespace
