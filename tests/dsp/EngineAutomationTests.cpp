#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace brasswick;
using namespace brasswick::enginetest;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

// A parameter jump mid-stream must not click: no sample-to-sample step in the transition is
// larger than the steps the signal makes anyway once it has settled at the new setting (the
// largest level). The jump lands at a peak of the sine, where an unsmoothed gain would step
// hardest: by 0.3 to 0.9 of full scale, against settled steps near 0.05. The allowance of 25 %
// covers the limiter's own gain moving while it catches a 48 dB rise. The limiter holds the
// ceiling throughout.
struct JumpCase
{
    const char* name;
    EngineParameters before, after;
};

class EngineAutomation : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P (EngineAutomation, JumpIsSmoothAndStaysUnderTheCeiling)
{
    const auto c = GetParam();
    const double frequency = 375.0; // 128 samples per cycle: block starts fall on the same phase
    const auto input = makeSine (96000, rate, frequency, 0.5f, 3.14159265358979323846 / 2.0);
    const int jumpAt = 300 * block; // a multiple of the cycle: the jump meets a positive peak

    auto engine = makeEngine ({ rate, 512, 2, c.before });
    const int latency = engine->totalLatency;
    const auto out = render (*engine, input, block,
                             [&] (int start) { return BlockControl { start < jumpAt ? c.before : c.after }; });

    const auto maxStep = [&] (int from, int to) {
        float m = 0.0f;
        for (int i = from + 1; i < to; ++i)
            m = std::max (m, std::fabs (out.left[(size_t) i] - out.left[(size_t) (i - 1)]));
        return m;
    };

    const int transitionFrom = jumpAt + latency - 256;
    const int transitionTo = jumpAt + latency + (int) (0.05 * rate);
    const float settled = maxStep (input.size() - 24000, input.size());
    const float transition = maxStep (transitionFrom, transitionTo);
    std::printf ("[ automation ] %s: largest step %.4f in the transition, %.4f settled\n", c.name, (double) transition, (double) settled);
    EXPECT_LE (transition, settled * 1.25f) << c.name;

    const float ceiling = engine->limiter.ceiling;
    EXPECT_LE (peak (out.left, 0, out.size()), ceiling * 1.0001f) << c.name;
    EXPECT_LE (peak (out.right, 0, out.size()), ceiling * 1.0001f) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Jumps, EngineAutomation,
    ::testing::Values (JumpCase { "drive 0 to 100", { 0.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f } },
                       JumpCase { "drive 0 to 100, hot", { 0.0f, gainOf (12.0f), 1.0f }, { 1.0f, gainOf (12.0f), 1.0f } },
                       JumpCase { "input -24 to +24 dB", { 0.3f, gainOf (-24.0f), 1.0f }, { 0.3f, gainOf (24.0f), 1.0f } },
                       JumpCase { "output -24 to +24 dB", { 0.3f, 1.0f, gainOf (-24.0f) }, { 0.3f, 1.0f, gainOf (24.0f) } },
                       JumpCase { "input +48 dB, drive off", { 0.0f, gainOf (-24.0f), 1.0f }, { 0.0f, gainOf (24.0f), 1.0f } }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });
} // namespace
