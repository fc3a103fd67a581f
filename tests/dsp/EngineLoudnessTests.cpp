#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace brasswick;
using namespace brasswick::enginetest;

namespace
{
// Loudness compensation as heard: a -18 dBFS, 1 kHz sine through the whole block path comes out
// 8 d^1.5 dB louder in RMS. The table is built from a static model (plain curves, no filters);
// the real path differs by the anti-aliasing stages (a droop of about 1e-5 dB at 1 kHz), the
// oversampling filters' passband ripple (under 0.01 dB) and the few harmonics above 20 kHz that
// the down-sampler removes. Measured, the difference stays below 0.001 dB. The 0.02 dB allowed
// is still less than one table entry's worth near full drive (about 0.047 dB per 1/256), so a
// lookup off by an entry, a stale voicing or a makeup gain applied twice or not at all fails.
struct LoudnessCase
{
    double rate;
    float drive;
};

class EngineLoudness : public ::testing::TestWithParam<LoudnessCase>
{
};

TEST_P (EngineLoudness, RmsRisesByTheCompensationLaw)
{
    const auto c = GetParam();
    const EngineParameters p { c.drive, 1.0f, 1.0f };
    auto engine = makeEngine ({ c.rate, 512, 2, p });
    const int length = (int) c.rate; // 1 s
    const auto input = makeSine (length, c.rate, 1000.0, 0.12589254f);
    const auto out = render (*engine, input, 512, constantControl (p));

    // Skip the latency and the settling of the even-term DC blockers (5 Hz); measure whole cycles.
    const int latency = engine->totalLatency;
    const int from = length / 2, cycles = (int) (c.rate / 1000.0 * 200.0);
    const double inRms = rms (input.left, from - latency, from - latency + cycles);
    const double outRms = rms (out.left, from, from + cycles);
    const double measuredDb = 20.0 * std::log10 (outRms / inRms);
    const double expectedDb = 8.0 * std::pow ((double) c.drive, 1.5);

    std::printf ("[ loudness ] rate %.0f drive %.2f: measured %+.4f dB, law %+.4f dB, difference %+.4f dB\n",
                 c.rate, (double) c.drive, measuredDb, expectedDb, measuredDb - expectedDb);
    RecordProperty ("measured_db", std::to_string (measuredDb));
    EXPECT_NEAR (measuredDb, expectedDb, 0.02);
    EXPECT_EQ (engine->limiter.blockMaxReductionDb, 0.0f) << "the limiter must not take part in this";
}

INSTANTIATE_TEST_SUITE_P (Drives, EngineLoudness,
                          ::testing::Values (LoudnessCase { 48000.0, 0.0f }, LoudnessCase { 48000.0, 0.25f },
                                             LoudnessCase { 48000.0, 0.5f }, LoudnessCase { 48000.0, 0.75f },
                                             LoudnessCase { 48000.0, 1.0f }, LoudnessCase { 44100.0, 1.0f },
                                             LoudnessCase { 96000.0, 0.5f }, LoudnessCase { 96000.0, 1.0f }));
} // namespace
