// The whole processBlock in the three cases a host's deadline cares about, at every block size a
// host uses and at the rates that give 16x and 8x oversampling, each against JUCE's oversampler
// alone (up and down, the same filters) measured in the same process at the same block size:
//   typical  drive 25, white noise at -12 dBFS peak
//   full     drive 100, the same noise
//   hot      drive 100, the same noise with the input gain at +12 dB (the ceiling works on every block)
// Figures are thread CPU time per stereo frame. At the end a table with, per rate and block size,
// each case's ratio to JUCE's oversampler, the hot case against the typical one, and each block
// size against blocks of 512; then one "case:" line per figure for benchmarks/case-processes.sh,
// which runs this in several fresh processes and summarises them. BM_Placement moves the host's
// buffers, the heap and the stack under the typical case, to show whether placement matters, and
// prints the spread of its figures.
//
//   brasswick_case_bench --benchmark_filter='BM_Case|BM_JuceOversampler' --benchmark_repetitions=3 \
//       --benchmark_enable_random_interleaving=true
//   brasswick_case_bench --benchmark_filter=BM_Placement --benchmark_repetitions=3
// --lanes=8 or --lanes=4 (before the benchmark's own flags) caps every stage of the plug-in at
// that many lanes, as on a processor without AVX-512 (8: AVX) or without AVX (4: SSE2); the
// default is the processor's widest. The output is the same at every width. --heap=N,
// --heap-holes=SEED and --host-offset=F move the heap, the plug-in's buffers against one another
// and the host's buffers for the whole process
// (benchmarks/placement-processes.sh sweeps them, and the stack, over fresh processes).

#include "../support/ProcessingBench.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <alloca.h>
#include <cstdint>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
using brasswick::bench::nextBlock;

constexpr int rates[] = { 44100, 48000, 96000 };
constexpr int blockSizes[] = { 32, 64, 128, 512 };
constexpr int materialSeconds = 2;
brasswick::SimdWidth laneCap = brasswick::SimdWidth::sixteen;
// --host-offset=F puts BM_Case's host channels F floats past a page start, the right channel right
// after the left as in one juce::AudioBuffer; below 0 they are a juce::AudioBuffer's own.
int hostOffset = -1;

struct Case
{
    const char* name;
    float drive;
    float inputDb;
};
constexpr Case cases[] = { { "typical", 25.0f, 0.0f }, { "full", 100.0f, 0.0f }, { "hot", 100.0f, 12.0f } };

// White noise with its peak at -12 dBFS, both channels independent, looped.
juce::AudioBuffer<float> makeNoise (double rate)
{
    const int length = (int) rate * materialSeconds;
    juce::AudioBuffer<float> b (2, length);
    std::mt19937 rng (12);
    std::uniform_real_distribution<float> dist (-0.2511886f, 0.2511886f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, dist (rng));
    return b;
}

void reportPerFrame (benchmark::State& state, int block)
{
    const double frames = (double) state.iterations() * block;
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void setParameter (BrasswickAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Args: rate, block size, case index.
void BM_Case (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    const auto& c = cases[state.range (2)];
    BrasswickAudioProcessor processor;
    processor.engine.setMaximumSimdWidth (laneCap);
    setParameter (processor, "drive", c.drive);
    setParameter (processor, "input", c.inputDb);
    processor.prepareToPlay (rate, block);

    const auto material = makeNoise (rate);
    std::vector<float> hostStorage (hostOffset < 0 ? 0 : (size_t) (hostOffset + 2 * block + 1024));
    juce::AudioBuffer<float> buffer (2, hostOffset < 0 ? block : 0);
    if (hostOffset >= 0)
    {
        const auto base = reinterpret_cast<std::uintptr_t> (hostStorage.data());
        float* left = hostStorage.data() + ((4096 - base % 4096) % 4096) / sizeof (float) + hostOffset;
        float* channels[2] = { left, left + block };
        buffer.setDataToReferTo (channels, 2, block);
    }
    juce::MidiBuffer midi;
    int position = 0;
    // Past the smoothers' ramps and the limiter's release, as in a running session.
    for (int warm = 0; warm < (int) rate / block; ++warm)
    {
        nextBlock (material, buffer, block, position);
        processor.processBlock (buffer, midi);
    }
    for (auto _ : state)
    {
        nextBlock (material, buffer, block, position);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state, block);
    state.SetLabel (c.name);
}

// JUCE's oversampler with the engine's filters, up and down only. Args: rate, block size.
void BM_JuceOversampler (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    brasswick::bench::runJuceOversampler (state, rate, block, makeNoise (rate));
    reportPerFrame (state, block);
}

// Where the host's buffers and our own land, for the typical case at 44.1 kHz in blocks of 512.
// Args: offset of the host's left channel from a page start in floats, distance from left to
// right channel in floats, bytes allocated (and kept) before the processor, moving its buffers,
// bytes the stack is moved by under every processBlock call (the kernels' locals move with it).
void runPlacement (benchmark::State& state);

void BM_Placement (benchmark::State& state)
{
    // alloca moves the stack pointer of everything called from here.
    auto* moved = static_cast<volatile char*> (alloca ((size_t) state.range (3) + 1));
    moved[0] = 0;
    runPlacement (state);
}

__attribute__ ((noinline)) void runPlacement (benchmark::State& state)
{
    const int block = 512;
    const int offset = (int) state.range (0);
    const int gap = (int) state.range (1);
    std::vector<char> shift ((size_t) state.range (2) + 1);
    benchmark::DoNotOptimize (shift.data());

    auto processor = std::make_unique<BrasswickAudioProcessor>();
    processor->engine.setMaximumSimdWidth (laneCap);
    setParameter (*processor, "drive", 25.0f);
    processor->prepareToPlay (44100.0, block);

    const auto material = makeNoise (44100.0);
    std::vector<float> host ((size_t) (offset + gap + block + 1024 + 4096));
    const auto base = reinterpret_cast<std::uintptr_t> (host.data());
    float* page = host.data() + ((4096 - base % 4096) % 4096) / sizeof (float);
    float* channels[2] = { page + offset, page + offset + gap };
    juce::AudioBuffer<float> buffer (channels, 2, block);
    juce::MidiBuffer midi;
    int position = 0;
    for (int warm = 0; warm < 44100 / block; ++warm)
    {
        nextBlock (material, buffer, block, position);
        processor->processBlock (buffer, midi);
    }
    for (auto _ : state)
    {
        nextBlock (material, buffer, block, position);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state, block);
}
BENCHMARK (BM_Placement)
    ->ArgNames ({ "offset", "gap", "heap", "stack" })
    ->Args ({ 0, 1024, 0, 0 })->Args ({ 1, 1024, 0, 0 })->Args ({ 3, 1024, 0, 0 })->Args ({ 8, 1024, 0, 0 })
    ->Args ({ 0, 1040, 0, 0 })->Args ({ 0, 2048, 0, 0 })->Args ({ 0, 4096, 0, 0 })->Args ({ 4, 4100, 0, 0 })
    ->Args ({ 0, 1024, 16, 0 })->Args ({ 0, 1024, 48, 0 })->Args ({ 0, 1024, 1000, 0 })->Args ({ 0, 1024, 2040, 0 })
    ->Args ({ 0, 1024, 4000, 0 })->Args ({ 0, 1024, 70000, 0 })->Args ({ 0, 1024, 200000, 0 })
    ->Args ({ 0, 1024, 0, 256 })->Args ({ 0, 1024, 0, 512 })->Args ({ 0, 1024, 0, 1024 })->Args ({ 0, 1024, 0, 1536 })
    ->Args ({ 0, 1024, 0, 2048 })->Args ({ 0, 1024, 0, 2560 })->Args ({ 0, 1024, 0, 3072 })->Args ({ 0, 1024, 0, 3584 })
    // The stack of a fresh process starts anywhere in a page in steps of 16 bytes.
    ->Args ({ 0, 1024, 0, 16 })->Args ({ 0, 1024, 0, 48 })->Args ({ 0, 1024, 0, 80 })->Args ({ 0, 1024, 0, 144 })
    ->Args ({ 0, 1024, 0, 1040 })->Args ({ 0, 1024, 0, 2064 })->Args ({ 0, 1024, 0, 3088 })->Args ({ 0, 1024, 0, 4080 })
    ->Unit (benchmark::kMicrosecond);

void registerAll()
{
    for (int rate : rates)
        for (int block : blockSizes)
        {
            benchmark::RegisterBenchmark ("BM_JuceOversampler", BM_JuceOversampler)
                ->ArgNames ({ "rate", "block" })
                ->Args ({ rate, block })
                ->Unit (benchmark::kMicrosecond);
            for (int c = 0; c < (int) std::size (cases); ++c)
                benchmark::RegisterBenchmark ("BM_Case", BM_Case)
                    ->ArgNames ({ "rate", "block", "case" })
                    ->Args ({ rate, block, c })
                    ->Unit (benchmark::kMicrosecond);
        }
}

// The console output, then the table of ratios (medians when repeated) and the "case:" lines.
class CaseReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("per_frame");
            if (counter == run.counters.end() || run.error_occurred || run.run_type == Run::RT_Aggregate)
                continue;
            samples[run.run_name.function_name + "/" + run.run_name.args].push_back (counter->second.value * 1e9);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nns per stereo frame (medians of the repetitions); ratios to JUCE's oversampler alone at the "
                     "same block size\n");
        std::printf ("%-6s %-6s %9s | %9s %9s %9s | %7s %7s %7s | %8s | %s\n", "rate", "block", "JUCE os", "typical",
                     "full", "hot", "typ/os", "full/os", "hot/os", "hot/typ", "per frame / blocks of 512 (typ full hot)");
        for (int rate : rates)
            for (int block : blockSizes)
            {
                const double os = median (floorKey (rate, block));
                double ns[3], at512[3];
                for (int c = 0; c < 3; ++c)
                {
                    ns[c] = median (caseKey (rate, block, c));
                    at512[c] = median (caseKey (rate, 512, c));
                }
                std::printf ("%-6d %-6d %9.1f | %9.1f %9.1f %9.1f | %7.3f %7.3f %7.3f | %8.3f | %.3f %.3f %.3f\n", rate,
                             block, os, ns[0], ns[1], ns[2], ns[0] / os, ns[1] / os, ns[2] / os, ns[2] / ns[0],
                             ns[0] / at512[0], ns[1] / at512[1], ns[2] / at512[2]);
            }
        printPlacementSpread();
        for (int rate : rates)
            for (int block : blockSizes)
            {
                std::printf ("case: %d %d os %.3f\n", rate, block, median (floorKey (rate, block)));
                for (int c = 0; c < 3; ++c)
                    std::printf ("case: %d %d %s %.3f\n", rate, block, cases[c].name, median (caseKey (rate, block, c)));
            }
    }

private:
    // Lowest and highest median over the placements, per kind of move (the host's buffers, the
    // heap, the stack) and over all of them.
    void printPlacementSpread() const
    {
        struct Range
        {
            double low = 1e300, high = 0.0;
            void add (double v) { low = std::min (low, v), high = std::max (high, v); }
        };
        Range host, heap, stack, all;
        for (const auto& [key, values] : samples)
        {
            if (key.rfind ("BM_Placement/", 0) != 0)
                continue;
            int offset = 0, gap = 0, heapBytes = 0, stackBytes = 0;
            if (std::sscanf (key.c_str(), "BM_Placement/offset:%d/gap:%d/heap:%d/stack:%d", &offset, &gap, &heapBytes,
                             &stackBytes) != 4)
                continue;
            const double ns = median (key);
            all.add (ns);
            if (heapBytes == 0 && stackBytes == 0)
                host.add (ns);
            if (heapBytes != 0 || (offset == 0 && gap == 1024 && stackBytes == 0))
                heap.add (ns);
            if (stackBytes != 0 || (offset == 0 && gap == 1024 && heapBytes == 0))
                stack.add (ns);
        }
        if (all.high <= 0.0)
            return;
        std::printf ("\nplacement, ns per stereo frame (medians): lowest - highest, spread\n");
        const std::pair<const char*, Range> rows[] = { { "host buffers", host }, { "heap", heap }, { "stack", stack }, { "all", all } };
        for (const auto& [name, r] : rows)
            if (r.high > 0.0)
                std::printf ("placement: %-12s %7.1f - %7.1f  %5.1f%%\n", name, r.low, r.high, 100.0 * (r.high / r.low - 1.0));
    }

    static std::string floorKey (int rate, int block)
    {
        return "BM_JuceOversampler/rate:" + std::to_string (rate) + "/block:" + std::to_string (block);
    }
    static std::string caseKey (int rate, int block, int c)
    {
        return "BM_Case/rate:" + std::to_string (rate) + "/block:" + std::to_string (block) + "/case:" + std::to_string (c);
    }

    double median (const std::string& key) const
    {
        const auto found = samples.find (key);
        if (found == samples.end() || found->second.empty())
            return 0.0;
        auto sorted = found->second;
        std::sort (sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    }

    std::map<std::string, std::vector<double>> samples;
};

// Bytes allocated at start and kept (--heap=N), so every later allocation lands elsewhere, as a
// host's own allocations before it loads the plug-in move it.
char* heapShift = nullptr;

// --heap-holes=SEED: a host's history in the heap. Blocks of random sizes are allocated and every
// other one freed, so the plug-in's buffers fill those holes and land at other distances from one
// another (which --heap, moving everything alike, leaves as they were).
std::vector<void*> heapHoles (unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> size (16, 48 * 1024);
    std::vector<void*> kept, freed;
    for (int i = 0; i < 64; ++i)
        (i % 2 == 0 ? kept : freed).push_back (std::malloc ((size_t) size (rng)));
    for (void* p : freed)
        std::free (p);
    return kept;
}
std::vector<void*> heapHistory;

// Takes --lanes=N, --heap=N, --heap-holes=SEED and --host-offset=F out of the arguments; false for a width the kernels
// are not written for or a negative size.
bool takeOptions (int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind ("--heap-holes=", 0) == 0)
        {
            heapHistory = heapHoles ((unsigned) std::atoi (arg.c_str() + 13));
            continue;
        }
        const bool heap = arg.rfind ("--heap=", 0) == 0;
        if (heap || arg.rfind ("--host-offset=", 0) == 0)
        {
            const int value = std::atoi (arg.c_str() + arg.find ('=') + 1);
            if (value < 0)
                return false;
            if (heap)
            {
                heapShift = static_cast<char*> (std::malloc ((size_t) value + 1));
                heapShift[0] = 0;
            }
            else
                hostOffset = value;
            continue;
        }
        if (arg.rfind ("--lanes=", 0) != 0)
        {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string value = arg.substr (8);
        if (value == "16")
            laneCap = brasswick::SimdWidth::sixteen;
        else if (value == "8")
            laneCap = brasswick::SimdWidth::eight;
        else if (value == "4")
            laneCap = brasswick::SimdWidth::four;
        else if (value == "1")
            laneCap = brasswick::SimdWidth::one;
        else
            return false;
    }
    argc = kept;
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (! takeOptions (argc, argv))
    {
        std::fprintf (stderr, "--lanes takes 16, 8, 4 or 1; --heap and --host-offset a size from 0\n");
        return 1;
    }
    std::printf ("lanes: at most %d, this processor runs %d\n", (int) laneCap,
                 (int) brasswick::usableSimdWidth (laneCap));
    // Where this process's stack and heap start within their pages, which a fresh process moves.
    const char stackMark = 0;
    auto heapMark = std::make_unique<char>();
    std::printf ("placement: stack at %d, heap at %d in their pages\n",
                 (int) (reinterpret_cast<std::uintptr_t> (&stackMark) % 4096),
                 (int) (reinterpret_cast<std::uintptr_t> (heapMark.get()) % 4096));
    juce::ScopedJuceInitialiser_GUI juce; // the processor's parameters need the message manager
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    registerAll();
    CaseReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
