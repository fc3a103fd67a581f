#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace brasswick;
using namespace brasswick::enginetest;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;

struct Counts
{
    std::uint64_t input, output;
};

Counts countsOf (const DriveEngine& e) { return { e.inputClipCounter.load(), e.outputClipCounter.load() }; }

// One block of a constant-amplitude sine (a whole number of cycles per block).
juce::AudioBuffer<float> sineBlock (float amplitude)
{
    juce::AudioBuffer<float> b (2, block);
    for (int i = 0; i < block; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, amplitude * (float) std::sin (2.0 * 3.14159265358979323846 * i / 48.0));
    return b;
}

// A full-scale sine with +24 dB input gain is an input clip in every block, whatever the drive;
// the output event follows the limiter (not bypassed) or the dry peak (bypassed). With the drive
// up, the shaper itself holds such a signal under the ceiling (about 0.65 after makeup), so the
// limiter has nothing to do and no output event is due.
struct ClipCase
{
    const char* name;
    float amplitude;
    EngineParameters parameters;
    bool bypassed;
    bool inputClips, outputClips;
};

class EngineClips : public ::testing::TestWithParam<ClipCase>
{
};

TEST_P (EngineClips, CountersAdvanceOncePerBlockWithAnEvent)
{
    const auto c = GetParam();
    auto engine = makeEngine ({ rate, 512, 2, c.parameters });
    // Warm up past the latency, so the output really carries the signal.
    for (int k = 0; k < 4; ++k)
    {
        auto b = sineBlock (c.amplitude);
        engine->processBlockInternal (b, c.bypassed, c.parameters, 2, 2);
    }
    const auto before = countsOf (*engine);
    constexpr int blocks = 10;
    for (int k = 0; k < blocks; ++k)
    {
        auto b = sineBlock (c.amplitude);
        engine->processBlockInternal (b, c.bypassed, c.parameters, 2, 2);
    }
    const auto after = countsOf (*engine);
    EXPECT_EQ (after.input - before.input, c.inputClips ? (std::uint64_t) blocks : 0u) << c.name;
    EXPECT_EQ (after.output - before.output, c.outputClips ? (std::uint64_t) blocks : 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Events, EngineClips,
    ::testing::Values (
        ClipCase { "full scale +24 dB, drive 0", 1.0f, { 0.0f, gainOf (24.0f), 1.0f }, false, true, true },
        ClipCase { "full scale +24 dB, drive 50", 1.0f, { 0.5f, gainOf (24.0f), 1.0f }, false, true, false },
        ClipCase { "full scale +24 dB, drive 100", 1.0f, { 1.0f, gainOf (24.0f), 1.0f }, false, true, false },
        ClipCase { "drive 100, +12 dB out", 1.0f, { 1.0f, gainOf (24.0f), gainOf (12.0f) }, false, true, true },
        ClipCase { "quiet", 0.25f, { 0.5f, 1.0f, 1.0f }, false, false, false },
        // Bypassed: the limiter works hard underneath but is not heard; only the dry peak counts.
        ClipCase { "bypassed, dry 0.9, limiter busy", 0.9f, { 1.0f, gainOf (24.0f), 1.0f }, true, true, false },
        ClipCase { "bypassed, dry at full scale", 1.0f, { 0.0f, gainOf (-24.0f), 1.0f }, true, false, true }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

// Levels rise at once to a block's peak and fall with a 300 ms time constant applied per block.
TEST (EngineMeters, PeakThenReleaseWithThreeHundredMilliseconds)
{
    auto engine = makeEngine ({ rate, 512, 2, {} });
    auto loud = sineBlock (0.5f);
    engine->processBlockInternal (loud, false, {}, 2, 2);
    EXPECT_FLOAT_EQ (engine->inputLevelLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ (engine->inputLevelRight.load(), 0.5f);

    const float release = std::exp (-(float) block / (float) (rate * 0.3));
    float expected = 0.5f;
    for (int k = 0; k < 30; ++k)
    {
        juce::AudioBuffer<float> silence (2, block);
        silence.clear();
        engine->processBlockInternal (silence, false, {}, 2, 2);
        expected *= release;
    }
    EXPECT_NEAR (engine->inputLevelLeft.load(), expected, 1e-6f);
    EXPECT_GT (engine->outputLevelLeft.load(), 0.0f); // the delayed sine came out in the second block

    // A reset clears the levels but never the counters.
    auto hot = sineBlock (1.0f);
    engine->processBlockInternal (hot, false, { 0.0f, gainOf (24.0f), 1.0f }, 2, 2);
    const auto counted = countsOf (*engine);
    ASSERT_GT (counted.input, 0u);
    engine->reset ({});
    EXPECT_EQ (engine->inputLevelLeft.load(), 0.0f);
    EXPECT_EQ (engine->outputLevelRight.load(), 0.0f);
    EXPECT_EQ (countsOf (*engine).input, counted.input);
    EXPECT_EQ (countsOf (*engine).output, counted.output);
}
} // namespace
