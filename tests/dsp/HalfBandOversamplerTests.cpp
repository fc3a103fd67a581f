// The vectorised half-band oversampler against juce::dsp::Oversampling<float> built as the engine
// used to build it (polyphase IIR half-band stages, maximum quality, integer latency): the same
// latency, and the same output, up-then-down and up-shape-down, on a table of signals, every
// factor, mono and stereo, block sizes from 1 to 4096.
#include "dsp/HalfBandOversampler.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace brasswick
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int signalLength = 6000;

using Channels = std::vector<std::vector<float>>; // two channels
using Generator = std::function<Channels (int length)>;

Channels whiteNoise (int length)
{
    std::mt19937 rng (77);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    Channels c (2, std::vector<float> ((size_t) length));
    for (auto& ch : c)
        for (auto& v : ch)
            v = dist (rng);
    return c;
}

// Exponential sweep from 20 Hz of the host rate's 48 kHz to just under Nyquist.
Channels sweep (int length)
{
    Channels c (2, std::vector<float> ((size_t) length));
    const double f0 = 20.0 / 48000.0, f1 = 0.49, k = std::log (f1 / f0);
    for (int i = 0; i < length; ++i)
    {
        const double phase = 2.0 * pi * f0 * length / k * (std::exp (k * i / length) - 1.0);
        c[0][(size_t) i] = (float) std::sin (phase);
        c[1][(size_t) i] = (float) std::cos (phase);
    }
    return c;
}

// Full-scale steps between -1, 0 and +1 at irregular intervals.
Channels steps (int length)
{
    Channels c (2, std::vector<float> ((size_t) length));
    const float levels[] = { 1.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f };
    for (int i = 0; i < length; ++i)
    {
        c[0][(size_t) i] = levels[(i / 97) % 6];
        c[1][(size_t) i] = levels[(i / 61 + 2) % 6];
    }
    return c;
}

// Loud noise, then digital silence: the filters ring down to exact zeros.
Channels silenceAfterLoud (int length)
{
    auto c = whiteNoise (length);
    for (auto& ch : c)
        for (int i = length / 5; i < length; ++i)
            ch[(size_t) i] = 0.0f;
    return c;
}

// What the engine's input gain can hand over: squares hard-clipped at +24 dB, edges at many
// sub-sample offsets, jumping between the rails, and single samples at the 1024 clamp.
Channels torture (int length)
{
    Channels c (2, std::vector<float> ((size_t) length));
    for (int i = 0; i < length; ++i)
    {
        const double f = 0.013 + 0.2 * (i / 500) / (double) (length / 500 + 1);
        c[0][(size_t) i] = (float) std::clamp (64.0 * std::sin (2.0 * pi * f * i), -15.85, 15.85);
        c[1][(size_t) i] = (float) std::clamp (64.0 * std::sin (2.0 * pi * f * 1.37 * i + 1.0), -15.85, 15.85);
        if (i % 733 == 0)
            c[0][(size_t) i] = (i / 733) % 2 == 0 ? 1024.0f : -1024.0f;
    }
    return c;
}

struct SignalCase
{
    const char* name;
    Generator make;
};

const SignalCase signals[] = { { "white noise", whiteNoise },
                               { "sweep", sweep },
                               { "full-scale steps", steps },
                               { "silence after loud", silenceAfterLoud },
                               { "torture", torture } };

// The host rates that give each factor: 768 kHz 1x, 384 kHz 2x, 192 kHz 4x, 96 kHz 8x, 44.1 and
// 48 kHz 16x (the stage count is all that the filters depend on).
const int stageCounts[] = { 0, 1, 2, 3, 4 };

// A stateless soft clip applied between up and down, the same for both oversamplers.
void shape (float* data, int count)
{
    for (int i = 0; i < count; ++i)
        data[i] = data[i] / (1.0f + std::fabs (data[i]));
}

struct Rendered
{
    Channels up, down;
};

Rendered renderJuce (const Channels& in, int numChannels, int stages, int block, bool shaped)
{
    juce::dsp::Oversampling<float> os ((size_t) numChannels, (size_t) stages,
                                       juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    os.initProcessing ((size_t) block);
    const int length = (int) in[0].size();
    Rendered r { Channels ((size_t) numChannels),
                 Channels ((size_t) numChannels, std::vector<float> ((size_t) length)) };
    juce::AudioBuffer<float> buffer (numChannels, block);
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, in[(size_t) ch].data() + start, n);
        auto view = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n);
        auto up = os.processSamplesUp (view);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* u = up.getChannelPointer ((size_t) ch);
            r.up[(size_t) ch].insert (r.up[(size_t) ch].end(), u, u + up.getNumSamples());
            if (shaped)
                shape (u, (int) up.getNumSamples());
        }
        os.processSamplesDown (view);
        for (int ch = 0; ch < numChannels; ++ch)
            std::memcpy (r.down[(size_t) ch].data() + start, buffer.getReadPointer (ch), sizeof (float) * (size_t) n);
    }
    return r;
}

// The ways the oversampler can run: the kernel at a lane width, or JUCE's oversampler behind the
// same calls (what it falls back on should the filter design ever give other section counts).
struct Variant
{
    SimdWidth width = SimdWidth::eight;
    bool juceOversampler = false;
};

Rendered renderOurs (const Channels& in, int numChannels, int stages, int block, bool shaped, Variant variant = {})
{
    HalfBandOversampler os (numChannels, stages);
    os.setMaximumSimdWidth (variant.width);
    if (variant.juceOversampler)
        os.useJuceOversampler();
    os.initProcessing (block);
    const int length = (int) in[0].size();
    Rendered r { Channels ((size_t) numChannels),
                 Channels ((size_t) numChannels, std::vector<float> ((size_t) length)) };
    std::vector<float> work (2 * (size_t) block);
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        float* chans[2] = { work.data(), work.data() + block };
        for (int ch = 0; ch < numChannels; ++ch)
            std::memcpy (chans[ch], in[(size_t) ch].data() + start, sizeof (float) * (size_t) n);
        os.processSamplesUp (chans, numChannels, n);
        const int upCount = n << stages;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* u = os.getOversampledChannel (ch);
            r.up[(size_t) ch].insert (r.up[(size_t) ch].end(), u, u + upCount);
            if (shaped)
                shape (u, upCount);
        }
        os.processSamplesDown (chans, numChannels, n);
        for (int ch = 0; ch < numChannels; ++ch)
            std::memcpy (r.down[(size_t) ch].data() + start, chans[ch], sizeof (float) * (size_t) n);
    }
    return r;
}

double largestDifference (const Channels& a, const Channels& b)
{
    double worst = 0.0;
    for (size_t ch = 0; ch < a.size(); ++ch)
    {
        if (a[ch].size() != b[ch].size())
            return INFINITY;
        for (size_t i = 0; i < a[ch].size(); ++i)
        {
            const double d = std::fabs ((double) a[ch][i] - (double) b[ch][i]);
            if (! (d <= worst)) // NaN counts as the worst
                worst = std::isnan (d) ? INFINITY : d;
        }
    }
    return worst;
}

bool sameBits (const Channels& a, const Channels& b)
{
    for (size_t ch = 0; ch < a.size(); ++ch)
        if (a[ch].size() != b[ch].size()
            || std::memcmp (a[ch].data(), b[ch].data(), sizeof (float) * a[ch].size()) != 0)
            return false;
    return true;
}

TEST (HalfBandOversampler, LatencyAndFactorAreJuces)
{
    for (int stages : stageCounts)
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (std::to_string (stages) + " stages, " + std::to_string (channels) + " channel(s)");
            juce::dsp::Oversampling<float> reference ((size_t) channels, (size_t) stages,
                                                      juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                                      true);
            reference.initProcessing (64);
            HalfBandOversampler ours (channels, stages);
            ours.initProcessing (64);
            EXPECT_EQ (ours.getLatencyInSamples(), reference.getLatencyInSamples());
            EXPECT_EQ (ours.getOversamplingFactor(), reference.getOversamplingFactor());
            if (stages > 0) // the Thiran delay makes it whole
                EXPECT_EQ (ours.getLatencyInSamples(), std::round (ours.getLatencyInSamples()));
        }
}

// JUCE processes one channel and one sample at a time with the same operations in the same order
// (no fused multiply-adds on either side), so the output is JUCE's bit for bit.
TEST (HalfBandOversampler, MatchesJuceBitForBitOnEverySignalFactorAndBlockSize)
{
    double worstOverall = 0.0;
    for (const auto& signal : signals)
    {
        const Channels input = signal.make (signalLength);
        for (int stages : stageCounts)
            for (int channels : { 1, 2 })
                for (int block : { 1, 2, 3, 37, 509, 4096 }) // 2 and 3: the pipeline as long as its fill
                    for (bool shaped : { false, true })
                    {
                        SCOPED_TRACE (std::string (signal.name) + ", " + std::to_string (1 << stages) + "x, "
                                      + std::to_string (channels) + " channel(s), blocks of " + std::to_string (block)
                                      + (shaped ? ", up-shape-down" : ", up-down"));
                        const auto expected = renderJuce (input, channels, stages, block, shaped);
                        const auto got = renderOurs (input, channels, stages, block, shaped);
                        EXPECT_TRUE (sameBits (got.up, expected.up));
                        EXPECT_TRUE (sameBits (got.down, expected.down));
                        worstOverall = std::max ({ worstOverall, largestDifference (got.up, expected.up),
                                                   largestDifference (got.down, expected.down) });
                    }
    }
    std::printf ("[ oversampler ] largest difference from JUCE's oversampler: %.3g\n", worstOverall);
    EXPECT_EQ (worstOverall, 0.0);
}

// The comparison above can fail: one sample one bit off, or one sample missing, is told apart.
TEST (HalfBandOversampler, SameBitsTellsOneBitApart)
{
    const auto reference = renderOurs (steps (600), 2, 2, 64, true).down;
    auto flipped = reference;
    std::uint32_t bits;
    std::memcpy (&bits, &flipped[1][300], sizeof bits);
    bits ^= 1u;
    std::memcpy (&flipped[1][300], &bits, sizeof bits);
    auto shorter = reference;
    shorter[0].pop_back();
    EXPECT_TRUE (sameBits (reference, reference));
    EXPECT_FALSE (sameBits (flipped, reference));
    EXPECT_FALSE (sameBits (shorter, reference));
    EXPECT_GT (largestDifference (flipped, reference), 0.0);
}

// After silence has rung the filters down, both rest at exact zeros.
TEST (HalfBandOversampler, SilenceAfterLoudMaterialEndsInZeros)
{
    const Channels input = silenceAfterLoud (signalLength);
    for (int stages : stageCounts)
    {
        const auto got = renderOurs (input, 2, stages, 512, true);
        for (const auto& ch : got.down)
            EXPECT_EQ (ch.back(), 0.0f) << stages << " stages";
    }
}

// The plain-code lanes, the SSE2 lanes and JUCE's oversampler behind the same calls give the same
// bits; the design gives the section counts the kernel is compiled for.
TEST (HalfBandOversampler, EveryVariantGivesTheSameBits)
{
    const Channels input = torture (signalLength);
    const Variant variants[] = { { SimdWidth::one, false }, { SimdWidth::four, false }, { SimdWidth::eight, true } };
    for (int stages : stageCounts)
    {
        EXPECT_TRUE (HalfBandOversampler (2, stages).usesOwnKernel());
        for (int channels : { 1, 2 })
            for (bool shaped : { false, true })
            {
                const auto wide = renderOurs (input, channels, stages, 301, shaped);
                for (const auto& v : variants)
                {
                    SCOPED_TRACE (std::to_string (stages) + " stages, " + std::to_string (channels) + " channel(s), "
                                  + std::to_string ((int) v.width) + " lane(s), "
                                  + (v.juceOversampler ? "JUCE's oversampler" : "own kernel"));
                    const auto other = renderOurs (input, channels, stages, 301, shaped, v);
                    EXPECT_TRUE (sameBits (other.up, wide.up));
                    EXPECT_TRUE (sameBits (other.down, wide.down));
                }
            }
    }
}

// A stage's coefficients are taken only when they are exactly as many as the kernel runs: one
// more, or one fewer on either branch, is refused and leaves the cascade as it was.
TEST (HalfBandOversampler, CascadeTakesOnlyTheCompiledSectionCounts)
{
    const float direct[5] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f };
    const float delayed[5] = { 0.15f, 0.25f, 0.35f, 0.45f, 0.55f };
    struct Row
    {
        int numDirect, numDelayed, sections;
        bool delayedShorter, taken;
    };
    const Row rows[] = {
        { 4, 3, 4, true, true },   { 3, 3, 3, false, true },  { 4, 4, 4, false, true },
        { 5, 4, 4, true, false },  { 4, 4, 4, true, false },  { 4, 2, 4, true, false },
        { 5, 5, 5, false, false }, { 3, 2, 4, true, false },  { 0, 0, 0, false, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::to_string (row.numDirect) + " direct, " + std::to_string (row.numDelayed) + " delayed, "
                      + std::to_string (row.sections) + " compiled" + (row.delayedShorter ? ", delayed shorter" : ""));
        halfband::Cascade c;
        c.sections = -1;
        const bool taken = HalfBandOversampler::fillCascade (direct, row.numDirect, delayed, row.numDelayed,
                                                             row.sections, row.delayedShorter, c);
        EXPECT_EQ (taken, row.taken);
        if (! taken)
        {
            EXPECT_EQ (c.sections, -1);
            continue;
        }
        EXPECT_EQ (c.sections, row.sections);
        for (int k = 0; k < row.sections; ++k)
        {
            EXPECT_EQ (c.alpha[k][0], direct[k]);
            EXPECT_EQ (c.alpha[k][1], direct[k]);
            EXPECT_EQ (c.alpha[k][2], k < row.numDelayed ? delayed[k] : 0.0f);
            EXPECT_EQ (c.alpha[k][3], c.alpha[k][2]);
        }
    }
}

// reset() forgets everything: a second pass after it repeats the first exactly.
TEST (HalfBandOversampler, ResetStartsAfresh)
{
    const Channels input = whiteNoise (1000);
    HalfBandOversampler os (2, 4);
    os.initProcessing (1000);
    std::vector<float> first[2], second[2];
    for (auto* out : { first, second })
    {
        for (int ch = 0; ch < 2; ++ch)
            out[ch] = input[(size_t) ch];
        float* chans[2] = { out[0].data(), out[1].data() };
        os.processSamplesUp (chans, 2, 1000);
        os.processSamplesDown (chans, 2, 1000);
        os.reset();
    }
    EXPECT_EQ (first[0], second[0]);
    EXPECT_EQ (first[1], second[1]);
    EXPECT_NE (first[0], input[0]);
}
} // namespace
} // namespace brasswick
