#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brasswick;
using namespace brasswick::enginetest;

namespace
{
// The rule stated independently of the engine: 1.5 ms of limiter lookahead (at least 33) plus the
// oversampler's own latency, rounded, plus the 40 samples of the linear-phase low-pass that
// follows the down-sampler (81 taps).
int expectedLatency (double rate, int stages)
{
    juce::dsp::Oversampling<float> reference (2, (size_t) stages,
                                              juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    reference.initProcessing (64);
    const int lookahead = std::max (33, (int) std::ceil (rate * 0.0015));
    return lookahead + std::max (0, (int) std::lround (reference.getLatencyInSamples())) + 40;
}

struct RateCase
{
    double requested;
    double clamped;
    int factor;
};

class EngineRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (EngineRates, FactorAndLatencyFollowTheRule)
{
    const auto c = GetParam();
    DriveEngine engine;
    engine.prepare (c.requested, 512, 2);

    EXPECT_EQ (engine.currentSampleRate, c.clamped);
    EXPECT_EQ (engine.oversamplingFactor, c.factor);
    EXPECT_GE (engine.oversamplingFactor * engine.currentSampleRate, std::min (700000.0, 16.0 * engine.currentSampleRate));
    int stages = 0;
    while ((1 << stages) < c.factor)
        ++stages;
    EXPECT_EQ (engine.totalLatency, expectedLatency (c.clamped, stages));
    EXPECT_EQ (engine.totalLatency, engine.limiter.lookaheadSamples + engine.processedPathLatency);
    EXPECT_EQ (engine.processedPathLatency, engine.oversamplerLatency + LinearPhaseLowPass::delaySamples);
    EXPECT_EQ (engine.oversampler->getOversamplingFactor(), (size_t) c.factor);
}

INSTANTIATE_TEST_SUITE_P (
    HostRates, EngineRates,
    ::testing::Values (RateCase { 22050.0, 22050.0, 16 }, RateCase { 32000.0, 32000.0, 16 },
                       RateCase { 44100.0, 44100.0, 16 }, RateCase { 48000.0, 48000.0, 16 },
                       RateCase { 88200.0, 88200.0, 8 }, RateCase { 96000.0, 96000.0, 8 },
                       RateCase { 176400.0, 176400.0, 4 }, RateCase { 192000.0, 192000.0, 4 },
                       RateCase { 352800.0, 352800.0, 2 }, RateCase { 384000.0, 384000.0, 2 },
                       RateCase { 768000.0, 768000.0, 1 },
                       // Unusable rates fall back or are clamped.
                       RateCase { 0.0, 44100.0, 16 }, RateCase { -48000.0, 44100.0, 16 },
                       RateCase { 1000.0, 44100.0, 16 }, RateCase { std::nan (""), 44100.0, 16 },
                       RateCase { INFINITY, 44100.0, 16 }, RateCase { 1000000.0, 768000.0, 1 }));

TEST (EnginePrepare, BlockSizeChannelsAndInitialState)
{
    DriveEngine engine;
    engine.prepare (48000.0, 0, 1);
    engine.reset ({});
    EXPECT_EQ (engine.maxBlockSize, 1);
    EXPECT_EQ (engine.numProcessChannels, 1);
    EXPECT_EQ (engine.dryBlock.getNumChannels(), 2);
    EXPECT_EQ (engine.alignDelayLine.getNumChannels(), 2);
    EXPECT_EQ (engine.dryDelayLine.getNumSamples(), engine.totalLatency);
    EXPECT_EQ (engine.alignDelayLine.getNumSamples(), engine.processedPathLatency);

    engine.prepare (48000.0, 100000, 7);
    engine.reset ({});
    EXPECT_EQ (engine.maxBlockSize, 32768);
    EXPECT_EQ (engine.numProcessChannels, 2);
    EXPECT_EQ ((int) engine.voicingBuffer.size(), 32768);
    EXPECT_EQ (engine.dryBlock.getNumSamples(), 32768);
    EXPECT_FLOAT_EQ (engine.bypassCrossfade.getCurrentValue(), 1.0f);
    EXPECT_EQ (engine.outputLevelLeft.load(), 0.0f);
    EXPECT_NEAR (engine.core.makeupTable[256], 6.35f, 0.05f);

    // At 768 kHz there is no oversampling stage: the align delay is the low-pass's alone.
    engine.prepare (768000.0, 64, 2);
    EXPECT_EQ (engine.oversamplerLatency, 0);
    EXPECT_EQ (engine.processedPathLatency, 40);
    EXPECT_EQ (engine.totalLatency, 1152 + 40);
}

// An impulse through each path: drive off and bypassed come out exactly totalLatency samples later
// and unscaled; the processed path peaks at the same place, so crossfades mix aligned signals.
class EngineImpulse : public ::testing::TestWithParam<double>
{
protected:
    static constexpr float height = 0.25f;

    Signal impulseResponse (const EngineParameters& p, bool bypassed)
    {
        EngineSetup setup;
        setup.rate = GetParam();
        setup.maxBlock = 256;
        setup.initial = p;
        auto engine = makeEngine (setup);
        latency = engine->totalLatency;

        Signal in;
        const int length = latency + 4096;
        in.left.assign ((size_t) length, 0.0f);
        in.right.assign ((size_t) length, 0.0f);
        in.left[(size_t) impulseAt] = height;
        in.right[(size_t) impulseAt] = -height;
        return render (*engine, in, 256, constantControl (p, bypassed));
    }

    static int argPeak (const std::vector<float>& x)
    {
        int best = 0;
        for (int i = 1; i < (int) x.size(); ++i)
            if (std::fabs (x[(size_t) i]) > std::fabs (x[(size_t) best]))
                best = i;
        return best;
    }

    int latency = 0;
    const int impulseAt = 300;
};

TEST_P (EngineImpulse, DriveOffPathIsAPureDelay)
{
    const auto out = impulseResponse ({ 0.0f, 1.0f, 1.0f }, false);
    for (int i = 0; i < out.size(); ++i)
    {
        const float expected = i == impulseAt + latency ? height : 0.0f;
        ASSERT_EQ (out.left[(size_t) i], expected) << "sample " << i;
        ASSERT_EQ (out.right[(size_t) i], -expected) << "sample " << i;
    }
}

TEST_P (EngineImpulse, BypassedPathIsAPureDelay)
{
    // Gains and drive must not reach the bypassed output.
    const auto out = impulseResponse ({ 0.8f, gainOf (12.0f), gainOf (-6.0f) }, true);
    for (int i = 0; i < out.size(); ++i)
    {
        const float expected = i == impulseAt + latency ? height : 0.0f;
        ASSERT_EQ (out.left[(size_t) i], expected) << "sample " << i;
        ASSERT_EQ (out.right[(size_t) i], -expected) << "sample " << i;
    }
}

TEST_P (EngineImpulse, ProcessedPathPeaksAtTheSameLatency)
{
    const auto out = impulseResponse ({ 0.5f, 1.0f, 1.0f }, false);
    const int at = argPeak (out.left) - impulseAt;
    // The half-band IIR filters are not linear-phase: their latency is the group delay rounded to
    // a whole sample, so the peak may sit one sample either side of it.
    EXPECT_NEAR (at, latency, 1) << "rate " << GetParam();
    EXPECT_GT (std::fabs (out.left[(size_t) (impulseAt + latency)]), 0.5f * peak (out.left, 0, out.size()));
}

// Phase, not just the peak: across the band the processed path (at a drive light enough to stay
// nearly linear) and the drive-off path are in step to within a fraction of a sample. What
// remains is the anti-aliasing stages' half oversampled sample (1/32 of a host sample at 16x,
// half a sample at 768 kHz where nothing is oversampled), plus a tenth of a sample for the
// filters' phase ripple.
TEST_P (EngineImpulse, ProcessedAndDriveOffPathsAreInPhase)
{
    const double rate = GetParam();
    const EngineParameters light { 0.3f, 1.0f, 1.0f }, off { 0.0f, 1.0f, 1.0f };
    const int length = (int) (rate * 0.25);
    for (double frequency : { 100.0, 1000.0, 5000.0 })
    {
        if (frequency > rate * 0.2)
            continue;
        const auto input = makeSine (length, rate, frequency, 0.1f);
        auto processed = makeEngine ({ rate, 512, 2, light });
        auto driveOff = makeEngine ({ rate, 512, 2, off });
        const auto a = render (*processed, input, 512, constantControl (light));
        const auto b = render (*driveOff, input, 512, constantControl (off));

        // Phase of each output at the test frequency, over the second half.
        double ca = 0.0, sa = 0.0, cb = 0.0, sb = 0.0;
        for (int i = length / 2; i < length; ++i)
        {
            const double w = 2.0 * 3.14159265358979323846 * frequency * i / rate;
            ca += a.left[(size_t) i] * std::cos (w);
            sa += a.left[(size_t) i] * std::sin (w);
            cb += b.left[(size_t) i] * std::cos (w);
            sb += b.left[(size_t) i] * std::sin (w);
        }
        double phase = std::atan2 (sa, ca) - std::atan2 (sb, cb);
        phase = std::remainder (phase, 2.0 * 3.14159265358979323846);
        const double offsetSamples = std::fabs (phase) / (2.0 * 3.14159265358979323846 * frequency / rate);
        const double allowed = 0.5 / processed->oversamplingFactor + 0.1;
        EXPECT_LT (offsetSamples, allowed) << "rate " << rate << ", " << frequency << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, EngineImpulse,
                          ::testing::Values (22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 768000.0));
} // namespace
