#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/SimdLanes.h"
#include "dsp/HalfBandKernel.h"

namespace brasswick
{
namespace
{
using Structure = juce::dsp::FilterDesign<float>::IIRPolyphaseAllpassStructure;

// The transition widths and stop-band levels of JUCE's oversampler at maximum quality: the first
// stage twice as steep, every later stage 10 dB less deep.
Structure design (int stage, bool up)
{
    const float width = (up ? 0.10f : 0.12f) * (stage == 0 ? 0.5f : 1.0f);
    const float stopband = (up ? -90.0f : -75.0f) + 10.0f * (float) stage;
    return juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (width, stopband);
}

// Group delay at DC of the two branches summed, in samples at the stage's higher rate, worked
// out as JUCE's oversampler does (the whole transfer function in single precision), so the
// latency comes out the same to the last bit.
float groupDelay (const Structure& structure)
{
    using Poly = juce::dsp::Polynomial<float>;
    const auto branch = [] (const auto& path, Poly& numerator, Poly& denominator)
    {
        for (auto* section : path)
        {
            // Raw coefficients come with a0 divided out and not stored, so the denominators below
            // put the leading 1 back: a first-order section holds b0, b1, a1 and a second-order
            // one b0, b1, b2, a1, a2.
            const auto* c = section->getRawCoefficients();
            if (section->getFilterOrder() == 1)
            {
                numerator = numerator.getProductWith (Poly ({ c[0], c[1] }));
                denominator = denominator.getProductWith (Poly ({ 1.0f, c[2] }));
            }
            else
            {
                numerator = numerator.getProductWith (Poly ({ c[0], c[1], c[2] }));
                denominator = denominator.getProductWith (Poly ({ 1.0f, c[3], c[4] }));
            }
        }
    };
    Poly n1 ({ 1.0f }), d1 ({ 1.0f }), n2 ({ 1.0f }), d2 ({ 1.0f });
    branch (structure.directPath, n1, d1);
    branch (structure.delayedPath, n2, d2);
    // n1/d1 + n2/d2 over a common denominator. No factor of one half is applied, since a positive
    // constant leaves the phase unchanged.
    auto numerator = n1.getProductWith (d2).getSumWith (n2.getProductWith (d1));
    auto denominator = d1.getProductWith (d2);

    juce::dsp::IIR::Coefficients<float> transfer;
    transfer.coefficients.clear();
    const float inversion = 1.0f / denominator[0];
    for (int i = 0; i <= numerator.getOrder(); ++i)
        transfer.coefficients.add (numerator[i] * inversion);
    for (int i = 1; i <= denominator.getOrder(); ++i)
        transfer.coefficients.add (denominator[i] * inversion);

    // Delay is minus phase over angular frequency, so DC itself would divide by zero; a frequency
    // just above it stands in. The rate of 1 makes the result come out in samples.
    constexpr double frequency = 0.0001;
    return static_cast<float> (-transfer.getPhaseForFrequency (frequency, 1.0)
                               / (frequency * juce::MathConstants<double>::twoPi));
}

// What the filter design gives at maximum quality: 7, 5, 4, 4 all-pass coefficients up (the
// direct branch one more when odd) and 6, 4, 3, 3 down. The kernel has these counts compiled in.
struct MaximumQualitySections
{
    static constexpr int up[halfband::maxStages] = { 4, 3, 2, 2 };
    static constexpr bool upPadded[halfband::maxStages] = { true, true, false, false };
    static constexpr int down[halfband::maxStages] = { 3, 2, 2, 2 };
    static constexpr bool downPadded[halfband::maxStages] = { false, false, true, true };
};

constexpr bool sectionsFit (const int (&counts)[halfband::maxStages])
{
    for (int c : counts)
        if (c < 1 || c > halfband::Cascade::maxSections)
            return false;
    return true;
}
static_assert (sectionsFit (MaximumQualitySections::up) && sectionsFit (MaximumQualitySections::down),
               "every compiled section count must fit a cascade");

// The design's all-pass coefficients: the direct path's, then the delayed path's after its pure
// delay.
bool cascadeOf (const Structure& structure, int sections, bool delayedShorter, halfband::Cascade& c)
{
    float direct[8], delayed[8];
    const int numDirect = structure.directPath.size();
    const int numDelayed = structure.delayedPath.size() - 1;
    if (numDirect > 8 || numDelayed > 8 || numDelayed < 0)
        return false;
    for (int k = 0; k < numDirect; ++k)
        direct[k] = structure.directPath.getObjectPointer (k)->coefficients[0];
    for (int k = 0; k < numDelayed; ++k)
        delayed[k] = structure.delayedPath.getObjectPointer (k + 1)->coefficients[0];
    return HalfBandOversampler::fillCascade (direct, numDirect, delayed, numDelayed, sections, delayedShorter, c);
}

template <bool up, typename L>
void runKernel (halfband::State& st, const float* l, const float* r, int n, float* outL, float* outR) noexcept
{
    if constexpr (up)
        HalfBandKernel<L, MaximumQualitySections>::up (st, l, r, n, outL, outR);
    else
        HalfBandKernel<L, MaximumQualitySections>::down (st, l, r, n, outL, outR);
}

bool fourLanes (SimdWidth maxWidth) noexcept
{
#if BRASSWICK_HAVE_SSE2
    return static_cast<int> (usableSimdWidth (maxWidth)) >= 4;
#else
    juce::ignoreUnused (maxWidth);
    return false;
#endif
}
// Both directions: a plain copy without stages, else the widest kernel the caller allows.
template <bool up>
void runStages (halfband::State& st, SimdWidth maxWidth, const float* l, const float* r, int n,
                float* outL, float* outR) noexcept
{
    if (st.stages == 0)
    {
        std::memcpy (outL, l, sizeof (float) * (size_t) n);
        std::memcpy (outR, r, sizeof (float) * (size_t) n);
        return;
    }
    if (fourLanes (maxWidth))
    {
#if BRASSWICK_HAVE_SSE2
        runKernel<up, FourLanes> (st, l, r, n, outL, outR);
#endif
    }
    else
    {
        runKernel<up, FourFloats> (st, l, r, n, outL, outR);
    }
}
} // namespace

HalfBandOversampler::HalfBandOversampler (int numChannels, int stages)
{
    channelCount = std::clamp (numChannels, 1, 2);
    state.stages = std::clamp (stages, 0, halfband::maxStages);

    float uncompensated = 0.0f;
    bool designFits = true;
    for (int s = 0; s < state.stages; ++s)
    {
        const auto upStructure = design (s, true);
        const auto downStructure = design (s, false);
        designFits = cascadeOf (upStructure, MaximumQualitySections::up[s], MaximumQualitySections::upPadded[s], state.up[s])
                     && cascadeOf (downStructure, MaximumQualitySections::down[s], MaximumQualitySections::downPadded[s],
                                   state.down[s])
                     && designFits;
        float stageLatency = groupDelay (upStructure);
        stageLatency += groupDelay (downStructure);
        uncompensated += stageLatency / static_cast<float> (2 << s);
    }


    // The Thiran delay that completes a whole number of samples, kept between 0.618 and 1.618
    // samples where its phase is well behaved.
    float fraction = 1.0f - (uncompensated - std::floor (uncompensated));
    if (juce::approximatelyEqual (fraction, 1.0f))
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;
    state.thiran = fraction > 0.0f;
    state.thiranAlpha = (1.0f - fraction) / (1.0f + fraction);
    latency = uncompensated + fraction;

    if (! designFits)
        useJuceOversampler();
}

HalfBandOversampler::~HalfBandOversampler() = default;

bool HalfBandOversampler::fillCascade (const float* direct, int numDirect, const float* delayed, int numDelayed,
                                       int sections, bool delayedShorter, halfband::Cascade& c) noexcept
{
    if (sections < 1 || sections > halfband::Cascade::maxSections || numDirect != sections
        || numDelayed != sections - (delayedShorter ? 1 : 0))
        return false;
    c.sections = sections;
    c.delayedShorter = delayedShorter;
    for (int k = 0; k < sections; ++k)
    {
        const float a = direct[k];
        const float b = k < numDelayed ? delayed[k] : 0.0f;
        const float lanes[4] = { a, a, b, b };
        std::memcpy (c.alpha[k], lanes, sizeof lanes);
    }
    return true;
}

void HalfBandOversampler::useJuceOversampler()
{
    if (juceOversampler != nullptr)
        return;
    juceOversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) channelCount, (size_t) state.stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    latency = juceOversampler->getLatencyInSamples();
}

void HalfBandOversampler::initProcessing (int maxSamples)
{
    maxBlock = std::max (1, maxSamples);
    const size_t up = (size_t) maxBlock << state.stages;
    arena.clear (12); // slots 12-15, beside the engine's 0-11 (DriveEngine.cpp)
    const int handles[] = { arena.plan<float> (up), arena.plan<float> (up), arena.plan<float> ((size_t) maxBlock),
                            arena.plan<float> ((size_t) maxBlock) };
    arena.allocate();
    oversampled[0] = arena.span<float> (handles[0], up);
    oversampled[1] = arena.span<float> (handles[1], up);
    silence = arena.span<float> (handles[2], (size_t) maxBlock);
    discard = arena.span<float> (handles[3], (size_t) maxBlock);
    if (juceOversampler != nullptr)
        juceOversampler->initProcessing ((size_t) maxBlock);
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (int s = 0; s < halfband::maxStages; ++s)
    {
        for (auto* c : { &state.up[s], &state.down[s] })
            for (auto& section : c->state)
                std::fill (std::begin (section), std::end (section), 0.0f);
        std::fill (std::begin (state.downDelayed[s]), std::end (state.downDelayed[s]), 0.0f);
    }
    std::fill (std::begin (state.thiranInput), std::end (state.thiranInput), 0.0f);
    std::fill (std::begin (state.thiranOutput), std::end (state.thiranOutput), 0.0f);
    for (const auto& channel : oversampled)
        std::fill (channel.begin(), channel.end(), 0.0f);
    if (juceOversampler != nullptr)
        juceOversampler->reset();
}

float* HalfBandOversampler::getOversampledChannel (int channel) noexcept
{
    const auto& span = oversampled[channel > 0 ? 1 : 0];
    return span.empty() ? nullptr : span.data();
}

void HalfBandOversampler::processSamplesUp (const float* const* input, int numChannels, int numSamples) noexcept
{
    numSamples = std::min (numSamples, maxBlock);
    if (input == nullptr || numSamples <= 0 || numChannels <= 0)
        return;
    const float* left = input[0];
    const float* right = numChannels > 1 && channelCount > 1 ? input[1] : silence.data();
    float* outLeft = getOversampledChannel (0);
    float* outRight = getOversampledChannel (1);
    if (juceOversampler != nullptr)
    {
        const float* channels[2] = { left, right };
        juceUpSamples (channels, numSamples);
        return;
    }

    runStages<true> (state, maxSimdWidth, left, right, numSamples, outLeft, outRight);
}

void HalfBandOversampler::processSamplesDown (float* const* output, int numChannels, int numSamples) noexcept
{
    numSamples = std::min (numSamples, maxBlock);
    if (output == nullptr || numSamples <= 0 || numChannels <= 0)
        return;
    float* outLeft = output[0];
    float* outRight = numChannels > 1 && channelCount > 1 ? output[1] : discard.data();
    const float* left = getOversampledChannel (0);
    const float* right = getOversampledChannel (1);
    if (juceOversampler != nullptr)
    {
        float* channels[2] = { outLeft, outRight };
        juceDownSamples (channels, numSamples);
        return;
    }

    runStages<false> (state, maxSimdWidth, left, right, numSamples, outLeft, outRight);
}

// JUCE's oversampler keeps its own oversampled buffer: its result is copied into ours, where the
// caller shapes it, and back before it goes down.
void HalfBandOversampler::juceUpSamples (const float* const* input, int numSamples) noexcept
{
    const juce::dsp::AudioBlock<const float> in (input, (size_t) channelCount, (size_t) numSamples);
    auto up = juceOversampler->processSamplesUp (in);
    const size_t count = (size_t) numSamples << state.stages;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        juceUp[ch] = up.getChannelPointer ((size_t) ch);
        std::memcpy (getOversampledChannel (ch), juceUp[ch], sizeof (float) * count);
    }
}

void HalfBandOversampler::juceDownSamples (float* const* output, int numSamples) noexcept
{
    const size_t count = (size_t) numSamples << state.stages;
    for (int ch = 0; ch < channelCount; ++ch)
        if (juceUp[ch] != nullptr)
            std::memcpy (juceUp[ch], getOversampledChannel (ch), sizeof (float) * count);
    juce::dsp::AudioBlock<float> out (output, (size_t) channelCount, (size_t) numSamples);
    juceOversampler->processSamplesDown (out);
}
} // namespace brasswick
