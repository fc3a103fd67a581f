#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace brasswick;
using namespace brasswick::enginetest;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

// Bypass is exact: once the 6 ms fade is over the output is the raw input delayed by
// totalLatency, sample for sample, with none of the gains applied.
TEST (EngineBypass, FadesToTheDelayedRawInputAndBack)
{
    const EngineParameters p { 0.6f, gainOf (9.0f), gainOf (-4.0f) };
    const auto input = makeProgram (48000, rate, 0.5f);
    const int bypassOn = 64 * block, bypassOff = 192 * block;
    const auto control = [&] (int start) { return BlockControl { p, start >= bypassOn && start < bypassOff }; };

    auto engine = makeEngine ({ rate, 512, 2, p });
    const int latency = engine->totalLatency;
    const auto out = render (*engine, input, block, control);

    auto reference = makeEngine ({ rate, 512, 2, p });
    const auto processed = render (*reference, input, block, constantControl (p));

    const int fade = (int) std::floor (0.006 * rate);
    for (int i = bypassOn + fade; i < bypassOff; ++i)
    {
        ASSERT_EQ (out.left[(size_t) i], input.left[(size_t) (i - latency)]) << "sample " << i;
        ASSERT_EQ (out.right[(size_t) i], input.right[(size_t) (i - latency)]) << "sample " << i;
    }
    // Before the switch, and again after the fade back, exactly what an engine that was never
    // bypassed produces: the whole path kept running underneath.
    for (int i = 0; i < bypassOn; ++i)
        ASSERT_EQ (out.left[(size_t) i], processed.left[(size_t) i]) << "sample " << i;
    for (int i = bypassOff + fade; i < input.size(); ++i)
        ASSERT_EQ (out.left[(size_t) i], processed.left[(size_t) i]) << "sample " << i;

    // The fade itself moves monotonically between the two aligned signals.
    int between = 0;
    for (int i = bypassOn + 1; i < bypassOn + fade; ++i)
    {
        const float a = processed.left[(size_t) i], b = input.left[(size_t) (i - latency)];
        const float lo = std::min (a, b) - 1e-6f, hi = std::max (a, b) + 1e-6f;
        ASSERT_GE (out.left[(size_t) i], lo);
        ASSERT_LE (out.left[(size_t) i], hi);
        between += (out.left[(size_t) i] != a && out.left[(size_t) i] != b) ? 1 : 0;
    }
    EXPECT_GT (between, fade / 2);
}

TEST (EngineBypass, BypassedFirstBlockAfterResetIsDryFromItsFirstSample)
{
    const EngineParameters p { 1.0f, gainOf (24.0f), 1.0f };
    const auto input = makeProgram (4096, rate, 0.7f);
    for (bool viaReset : { false, true })
    {
        auto engine = makeEngine ({ rate, 512, 2, p });
        if (viaReset)
        {
            render (*engine, input, block, constantControl (p, true)); // the last block was bypassed
            engine->reset (p);
        }
        const auto out = render (*engine, input, block, constantControl (p, true));
        const int latency = engine->totalLatency;
        for (int i = 0; i < input.size(); ++i)
        {
            const float expected = i < latency ? 0.0f : input.left[(size_t) (i - latency)];
            ASSERT_EQ (out.left[(size_t) i], expected) << "sample " << i << (viaReset ? " after reset" : "");
        }
    }
}

// Drive automated to 0: the processed signal holds through the 20 ms drive ramp, then fades to
// the drive-off path over 10 ms, after which the output equals an engine that never had drive.
TEST (EngineEngage, DriveToZeroFadesToTheDriveOffPathAfterTheDriveRamp)
{
    const EngineParameters on { 0.5f, 1.0f, 1.0f }, off { 0.0f, 1.0f, 1.0f };
    const auto input = makeSine (24000, rate, 220.0, 0.25f);
    const int switchAt = 40 * block;

    auto engine = makeEngine ({ rate, 512, 2, on });
    const int latencyBefore = engine->totalLatency;
    const auto out = render (*engine, input, block, [&] (int start) { return BlockControl { start < switchAt ? on : off }; });
    EXPECT_EQ (engine->totalLatency, latencyBefore);

    auto reference = makeEngine ({ rate, 512, 2, off });
    const auto dryPath = render (*reference, input, block, constantControl (off));

    // The limiter never acts at this level, so the drive-off path is bit-exact once the engage
    // ramp is at 0: find where the output last differs from it.
    int lastDifferent = -1;
    for (int i = 0; i < input.size(); ++i)
        if (out.left[(size_t) i] != dryPath.left[(size_t) i])
            lastDifferent = i;

    const int driveRamp = (int) std::floor (0.02 * rate), engageRamp = (int) std::floor (0.01 * rate);
    const int lookahead = engine->limiter.lookaheadSamples;
    // The drive reaches 0 on the driveRamp-th sample after the switch; that same sample starts the
    // engage ramp, whose last non-zero value comes engageRamp - 1 samples later. The limiter
    // delays what it hears by its lookahead.
    const int lastEngaged = switchAt + (driveRamp - 1) + (engageRamp - 2);
    EXPECT_LE (lastDifferent, lastEngaged + lookahead);
    // The last engage amounts (1/480, 2/480, ...) times the tiny difference between the two paths
    // at drive 0 can round away entirely, so the output may meet the drive-off path a few samples
    // before the ramp's last non-zero value.
    EXPECT_GE (lastDifferent, lastEngaged + lookahead - 4);

    // While the drive ramp runs the engage amount stays 1: right before it ends the output is
    // still well away from the drive-off path.
    const int probeFrom = switchAt + driveRamp - 200 + lookahead;
    double difference = 0.0;
    for (int i = probeFrom; i < probeFrom + 100; ++i)
        difference = std::max (difference, (double) std::fabs (out.left[(size_t) i] - dryPath.left[(size_t) i]));
    EXPECT_GT (difference, 1e-3);
}
} // namespace
