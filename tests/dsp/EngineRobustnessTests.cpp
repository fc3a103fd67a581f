#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brasswick;
using namespace brasswick::enginetest;

namespace
{
constexpr double rate = 48000.0;
constexpr int maxBlock = 256;

// The audio must not depend on how the host cuts it into blocks: chunks, smoothing, delay
// lines, the oversampler and the limiter all run on seamlessly. (The oversampler's vector code
// rounds differently for short blocks, hence a tolerance far below any dropped or repeated sample.)
TEST (EngineBlocks, OutputDoesNotDependOnHostBlockSizes)
{
    const EngineParameters start { 0.0f, 1.0f, 1.0f }, play { 0.9f, gainOf (6.0f), gainOf (-3.0f) };
    const auto input = makeProgram (20000, rate, 0.6f);

    auto reference = makeEngine ({ rate, maxBlock, 2, start });
    const auto expected = render (*reference, input, maxBlock, constantControl (play));

    const std::pair<const char*, BlockSizeFunction> cases[] = {
        { "1", [] (int) { return 1; } },
        { "2 x max + 1", [] (int) { return 2 * maxBlock + 1; } },
        { "varying", [] (int k) { return 1 + (k * 97) % (3 * maxBlock); } },
        { "whole signal", [] (int) { return 20000; } },
    };
    for (const auto& [name, sizes] : cases)
    {
        auto engine = makeEngine ({ rate, maxBlock, 2, start });
        const auto out = render (*engine, input, sizes, constantControl (play));
        for (int i = 0; i < input.size(); ++i)
        {
            ASSERT_NEAR (out.left[(size_t) i], expected.left[(size_t) i], 1e-6f) << name << ", sample " << i;
            ASSERT_NEAR (out.right[(size_t) i], expected.right[(size_t) i], 1e-6f) << name << ", sample " << i;
        }
    }
}

TEST (EngineBlocks, OneOversizedBlockMetersTheWholeBlock)
{
    auto engine = makeEngine ({ rate, maxBlock, 2, {} });
    juce::AudioBuffer<float> buffer (2, 2 * maxBlock + 1);
    buffer.clear();
    buffer.setSample (0, 2 * maxBlock, 0.5f);  // only in the third chunk
    buffer.setSample (1, 2 * maxBlock, -0.25f);
    engine->processBlockInternal (buffer, false, {}, 2, 2);
    EXPECT_FLOAT_EQ (engine->inputLevelLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ (engine->inputLevelRight.load(), 0.25f);
}

// Not prepared, or fewer channels than prepared: samples are sanitized and nothing else moves.
TEST (EngineReadiness, UnreadyBlocksAreOnlySanitized)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float in[] = { 0.25f, nan, -inf, 3000.0f, -0.5f, 1.5f };
    const float expected[] = { 0.25f, 0.0f, 0.0f, 1024.0f, -0.5f, 1.5f };

    DriveEngine unprepared;
    DriveEngine stereo;
    stereo.prepare (rate, maxBlock, 2);
    stereo.reset ({ 1.0f, gainOf (24.0f), 1.0f });

    struct Case
    {
        const char* name;
        DriveEngine& engine;
        int channels;
    };
    for (const Case& c : { Case { "before prepare", unprepared, 2 }, Case { "mono buffer after stereo prepare", stereo, 1 } })
    {
        juce::AudioBuffer<float> buffer (c.channels, 6);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 6; ++i)
                buffer.setSample (ch, i, in[i]);
        c.engine.processBlockInternal (buffer, false, { 1.0f, gainOf (24.0f), 1.0f }, c.channels, c.channels);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ (buffer.getSample (ch, i), expected[i]) << c.name;
        EXPECT_EQ (c.engine.inputClipCounter.load(), 0u) << c.name;
        EXPECT_EQ (c.engine.outputClipCounter.load(), 0u) << c.name;
        EXPECT_EQ (c.engine.inputLevelLeft.load(), 0.0f) << c.name;
        EXPECT_FALSE (c.engine.crossfadePrimed) << c.name;
    }
}

TEST (EngineReadiness, ChannelsWithoutInputAreCleared)
{
    auto engine = makeEngine ({ rate, maxBlock, 2, {} });
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.1f);
        buffer.setSample (1, i, 123.0f); // garbage in an output-only channel
    }
    engine->processBlockInternal (buffer, true, {}, 1, 2);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
}

// NaN and infinities are processed as zeros: the output equals that of an engine fed zeros in
// their place, so no state was poisoned and the engine recovers at once.
TEST (EngineRobustness, NonFiniteInputActsAsSilence)
{
    const EngineParameters p { 0.8f, gainOf (6.0f), 1.0f };
    auto poisoned = makeProgram (12000, rate, 0.5f);
    auto zeroed = poisoned;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int i = 3000; i < 3300; ++i)
    {
        poisoned.left[(size_t) i] = bad[i % 3];
        poisoned.right[(size_t) i] = bad[(i + 1) % 3];
        zeroed.left[(size_t) i] = zeroed.right[(size_t) i] = 0.0f;
    }

    auto a = makeEngine ({ rate, maxBlock, 2, p });
    auto b = makeEngine ({ rate, maxBlock, 2, p });
    const auto out = render (*a, poisoned, 100, constantControl (p));
    const auto expected = render (*b, zeroed, 100, constantControl (p));
    for (int i = 0; i < out.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[(size_t) i]) && std::isfinite (out.right[(size_t) i])) << i;
        ASSERT_EQ (out.left[(size_t) i], expected.left[(size_t) i]) << i;
        ASSERT_EQ (out.right[(size_t) i], expected.right[(size_t) i]) << i;
    }
    EXPECT_GT (rms (out.left, 8000, 12000), 0.05);
    EXPECT_TRUE (std::isfinite (a->inputLevelLeft.load()) && std::isfinite (a->outputLevelRight.load()));
}

// Mono runs the same path as a stereo signal with equal channels (the even term comes from the
// single channel, the mid of equal channels), and the right meters mirror the left ones.
TEST (EngineRobustness, MonoMatchesEqualStereoChannels)
{
    const EngineParameters p { 0.5f, gainOf (3.0f), 1.0f };
    const auto input = makeSine (9600, rate, 440.0, 0.4f);

    auto mono = makeEngine ({ rate, maxBlock, 1, p });
    auto stereo = makeEngine ({ rate, maxBlock, 2, p });
    EXPECT_EQ (mono->numProcessChannels, 1);
    EXPECT_EQ (mono->totalLatency, stereo->totalLatency);
    const auto monoOut = render (*mono, input, 128, constantControl (p));
    const auto stereoOut = render (*stereo, input, 128, constantControl (p));
    for (int i = 0; i < input.size(); ++i)
        ASSERT_EQ (monoOut.left[(size_t) i], stereoOut.left[(size_t) i]) << i;

    EXPECT_GT (mono->inputLevelLeft.load(), 0.0f);
    EXPECT_EQ (mono->inputLevelRight.load(), mono->inputLevelLeft.load());
    EXPECT_EQ (mono->outputLevelRight.load(), mono->outputLevelLeft.load());
}
} // namespace
