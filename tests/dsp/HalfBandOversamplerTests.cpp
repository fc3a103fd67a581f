// The vectorised half-band oversampler against juce::dsp::Oversampling<float> built as the engine
// used to build it (polyphase IIR half-band stages, maximum quality, integer latency): the same
// latency, and the same output, up-then-down and up-shape-down, on a table of signals, every
// factor, mono and stereo, block sizes from 1 to 4096.
#include "dsp/HalfBandOversampler.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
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

// The kernel's variants: lane types, and section counts compiled in or read at run time.
struct Variant
{
    SimdWidth width = SimdWidth::eight;
    bool compiledSections = true;
};

Rendered renderOurs (const Channels& in, int numChannels, int stages, int block, bool shaped, Variant variant = {})
{
    HalfBandOversampler os (numChannels, stages);
    os.setMaximumSimdWidth (variant.width);
    os.allowCompiledSections (variant.compiledSections);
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
// (no fused multiply-adds on either side), so the difference is expected to be exactly 0; the
// bound allows float rounding should a compiler reorder either side.
TEST (HalfBandOversampler, MatchesJuceOnEverySignalFactorAndBlockSize)
{
    constexpr double bound = 1e-6;
    double worstOverall = 0.0;
    for (const auto& signal : signals)
    {
        const Channels input = signal.make (signalLength);
        for (int stages : stageCounts)
            for (int channels : { 1, 2 })
                for (int block : { 1, 37, 509, 4096 })
                    for (bool shaped : { false, true })
                    {
                        SCOPED_TRACE (std::string (signal.name) + ", " + std::to_string (1 << stages) + "x, "
                                      + std::to_string (channels) + " channel(s), blocks of " + std::to_string (block)
                                      + (shaped ? ", up-shape-down" : ", up-down"));
                        const auto expected = renderJuce (input, channels, stages, block, shaped);
                        const auto got = renderOurs (input, channels, stages, block, shaped);
                        const double up = largestDifference (got.up, expected.up);
                        const double down = largestDifference (got.down, expected.down);
                        EXPECT_LE (up, bound);
                        EXPECT_LE (down, bound);
                        worstOverall = std::max ({ worstOverall, up, down });
                    }
    }
    std::printf ("[ oversampler ] largest difference from JUCE's oversampler: %.3g\n", worstOverall);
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

// The plain-code lanes and the SSE2 lanes, with the section counts compiled in or read at run
// time, give the same bits; the design gives the counts the fast kernel is compiled for.
TEST (HalfBandOversampler, EveryVariantGivesTheSameBits)
{
    const Channels input = torture (signalLength);
    const Variant variants[] = { { SimdWidth::one, false }, { SimdWidth::one, true }, { SimdWidth::four, false } };
    for (int stages : stageCounts)
    {
        EXPECT_TRUE (HalfBandOversampler (2, stages).usesCompiledSections());
        for (int channels : { 1, 2 })
            for (bool shaped : { false, true })
            {
                const auto wide = renderOurs (input, channels, stages, 301, shaped);
                for (const auto& v : variants)
                {
                    SCOPED_TRACE (std::to_string (stages) + " stages, " + std::to_string (channels) + " channel(s), "
                                  + std::to_string ((int) v.width) + " lane(s), "
                                  + (v.compiledSections ? "compiled sections" : "sections at run time"));
                    const auto other = renderOurs (input, channels, stages, 301, shaped, v);
                    EXPECT_TRUE (sameBits (other.up, wide.up));
                    EXPECT_TRUE (sameBits (other.down, wide.down));
                }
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
