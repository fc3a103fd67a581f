#include "dsp/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace brasswick
{
namespace
{
constexpr std::int64_t resumInterval = 262144;
constexpr float maxNeededReductionDb = 6.0f;

inline float finiteOr (float x, float fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

inline float clampUnit (float x) noexcept
{
    if (! std::isfinite (x))
        return 1.0f;
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

inline float reductionDecibels (float gain) noexcept
{
    const float q = 1.0f / std::max (gain, 1e-6f);
    if (! (q > 0.0f) || ! std::isfinite (q))
        return 120.0f;
    return 20.0f * std::log10 (q);
}
} // namespace

void TruePeakLimiter::prepare (double newSampleRate, int numChannels)
{
    sampleRate = (! std::isfinite (newSampleRate) || newSampleRate <= 1000.0) ? 48000.0
                                                                              : std::min (newSampleRate, 768000.0);
    channelCount = std::clamp (numChannels, 1, 2);

    lookaheadSamples = std::max (33, static_cast<int> (std::ceil (sampleRate * 0.0015)));
    ringSize = lookaheadSamples + 72;
    holdSamples = std::max (1, lookaheadSamples - 32);
    minWindowLength = holdSamples + 1;
    smoothLength1 = holdSamples / 2 + 1;
    smoothLength2 = holdSamples - smoothLength1 + 2;

    delayBuffer.assign (static_cast<size_t> (channelCount) * 2u * static_cast<size_t> (ringSize), 0.0f);
    peakHistory.assign (static_cast<size_t> (ringSize), 0.0f);
    minimumValues.assign (static_cast<size_t> (minWindowLength + 2), 1.0f);
    minimumTimes.assign (static_cast<size_t> (minWindowLength + 2), 0);
    boxHistory1.assign (static_cast<size_t> (smoothLength1), 1.0f);
    boxHistory2.assign (static_cast<size_t> (smoothLength2), 1.0f);

    ceiling = std::pow (10.0f, -0.02f);
    reductionCoefficient = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.2)));

    for (int i = 0; i < releaseTableSize; ++i)
    {
        const double seconds = std::max ((i * 0.5 + 35.0) * 0.001, 1e-5);
        releaseTable[i] = static_cast<float> (std::exp (-1.0 / (seconds * sampleRate)));
    }

    buildInterpolationTaps();
    reset();
}

bool TruePeakLimiter::isPrepared() const noexcept
{
    return ringSize >= numTaps && channelCount >= 1 && channelCount <= 2
           && smoothLength1 > 0 && smoothLength2 > 0 && minWindowLength > 0
           && delayBuffer.size() == static_cast<size_t> (channelCount) * 2u * static_cast<size_t> (ringSize)
           && peakHistory.size() == static_cast<size_t> (ringSize)
           && minimumValues.size() == static_cast<size_t> (minWindowLength + 2)
           && minimumTimes.size() == minimumValues.size()
           && boxHistory1.size() == static_cast<size_t> (smoothLength1)
           && boxHistory2.size() == static_cast<size_t> (smoothLength2);
}

void TruePeakLimiter::reset() noexcept
{
    std::fill (delayBuffer.begin(), delayBuffer.end(), 0.0f);
    std::fill (peakHistory.begin(), peakHistory.end(), 0.0f);
    resetEnvelope();
    writePosition = 0;
    sampleCounter = 0;
    smoothedReduction = 0.0f;
    releaseIndex = -1;
    releaseCoefficient = 0.0f;
    blockMaxReductionDb = 0.0f;
    safetyClampCount = 0;
}

void TruePeakLimiter::resetEnvelope() noexcept
{
    std::fill (boxHistory1.begin(), boxHistory1.end(), 1.0f);
    std::fill (boxHistory2.begin(), boxHistory2.end(), 1.0f);
    minimumHead = 0;
    minimumCount = 0;
    boxPosition1 = 0;
    boxPosition2 = 0;
    resumCounter = 0;
    envelope = 1.0f;
    boxSum1 = static_cast<double> (smoothLength1);
    boxSum2 = static_cast<double> (smoothLength2);
}

void TruePeakLimiter::buildInterpolationTaps() noexcept
{
    if (tapsReady)
        return;

    constexpr float pi = 3.14159265f;
    for (int p = 1; p <= numPhases; ++p)
    {
        const float fraction = static_cast<float> (p) * 0.125f;
        float* taps = interpolationTaps[p - 1];
        float sum = 0.0f;
        for (int k = 0; k < numTaps; ++k)
        {
            const float x = fraction - static_cast<float> (k - tapCentre);
            const float sinc = std::fabs (x) < 1e-6f ? 1.0f : std::sin (pi * x) / (pi * x);
            const float r = std::fabs (x) / 32.0f;
            const float window = r >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos (pi * r);
            taps[k] = window * sinc;
            sum += taps[k];
        }
        // Unity gain at DC, so a flat stretch of signal reads at its own level.
        if (std::fabs (sum) > 1e-7f)
            for (int k = 0; k < numTaps; ++k)
                taps[k] /= sum;
    }

    for (int k = 0; k < numTaps; ++k)
    {
        for (int p = 0; p < numPhases; ++p)
            tapsByPosition[k][p] = interpolationTaps[p][k];
        for (int p = numPhases; p < paddedPhases; ++p)
            tapsByPosition[k][p] = 0.0f;
    }
    tapsReady = true;
}

int TruePeakLimiter::wrap (int position) const noexcept
{
    const int m = position % ringSize;
    return m < 0 ? m + ringSize : m;
}

float TruePeakLimiter::channelPeak (const float* w) const noexcept
{
    float peak = std::max (std::fabs (w[tapCentre - 1]), std::max (std::fabs (w[tapCentre]), std::fabs (w[tapCentre + 1])));

    // Every phase accumulates over the taps in order; the eight phases of one tap step form one
    // fixed-size operation the compiler can vectorise without reordering any sum.
    float acc[paddedPhases] = {};
    for (int k = 0; k < numTaps; ++k)
    {
        const float x = w[k];
        for (int p = 0; p < paddedPhases; ++p)
            acc[p] += tapsByPosition[k][p] * x;
    }

    for (int p = 0; p < numPhases; ++p)
    {
        const float a = std::fabs (acc[p]);
        if (std::isfinite (a) && a > peak)
            peak = a;
    }
    return peak;
}

float TruePeakLimiter::detectTruePeak (int position, int numChannels) const noexcept
{
    if (numChannels <= 0 || ! isPrepared())
        return 0.0f;

    const int n = std::min (numChannels, channelCount);
    const size_t stride = 2u * static_cast<size_t> (ringSize);
    const size_t start = static_cast<size_t> (wrap (position - tapCentre));

    // The ring only ever holds finite samples (processFrame writes non-finite input as 0).
    float peak = 0.0f;
    for (int ch = 0; ch < n; ++ch)
        peak = std::max (peak, channelPeak (delayBuffer.data() + static_cast<size_t> (ch) * stride + start));
    return peak;
}

void TruePeakLimiter::processFrame (float* frame, int numChannels) noexcept
{
    if (frame == nullptr || numChannels <= 0 || ! isPrepared())
        return;

    const int n = std::min (numChannels, channelCount);
    const size_t stride = 2u * static_cast<size_t> (ringSize);

    // 1. Write the frame into both copies of the ring.
    for (int ch = 0; ch < channelCount; ++ch)
    {
        const float x = ch < n ? finiteOr (frame[ch], 0.0f) : 0.0f;
        float* ring = delayBuffer.data() + static_cast<size_t> (ch) * stride;
        ring[writePosition] = x;
        ring[writePosition + ringSize] = x;
    }

    // 2. Detect around the position whose 32 following frames are already in the ring.
    const int detectPosition = wrap (writePosition - 32);
    const float peak = detectTruePeak (detectPosition, n);
    peakHistory[static_cast<size_t> (detectPosition)] = peak;

    // 3. Gain this peak needs, and the reduction that steers the release time.
    float needed = 1.0f;
    float needDb = 0.0f;
    if (peak > 1e-9f)
    {
        needed = std::min (ceiling / peak, 1.0f);
        if (needed < 1.0f)
            needDb = std::clamp (reductionDecibels (needed), 0.0f, maxNeededReductionDb);
    }

    // 4. Release from 35 ms when idle up to 179 ms under sustained heavy reduction.
    smoothedReduction += (needDb - smoothedReduction) * (1.0f - reductionCoefficient);
    if (! std::isfinite (smoothedReduction))
        smoothedReduction = 0.0f;
    const float releaseMs = std::clamp (smoothedReduction * 24.0f + 35.0f, 35.0f, 180.0f);
    const int index = static_cast<int> (std::clamp (std::lround ((releaseMs - 35.0f) * 2.0f), 0L, static_cast<long> (releaseTableSize - 1)));
    if (index != releaseIndex)
    {
        releaseIndex = index;
        releaseCoefficient = releaseTable[index];
    }

    // 5. Instant attack, exponential release.
    envelope = std::min ((envelope - 1.0f) * releaseCoefficient + 1.0f, clampUnit (needed));
    envelope = clampUnit (envelope);

    // 6. Sliding minimum over the last minWindowLength envelope values.
    const int capacity = minWindowLength + 2;
    while (minimumCount > 0)
    {
        const int back = (minimumHead + minimumCount - 1) % capacity;
        if (minimumValues[static_cast<size_t> (back)] < envelope)
            break;
        --minimumCount;
    }
    {
        const int slot = (minimumHead + minimumCount) % capacity;
        minimumValues[static_cast<size_t> (slot)] = envelope;
        minimumTimes[static_cast<size_t> (slot)] = sampleCounter;
        ++minimumCount;
    }
    while (minimumCount > 0 && minimumTimes[static_cast<size_t> (minimumHead)] <= sampleCounter - minWindowLength)
    {
        minimumHead = minimumHead + 1 == capacity ? 0 : minimumHead + 1;
        --minimumCount;
    }
    const float minimum = minimumCount > 0 ? minimumValues[static_cast<size_t> (minimumHead)] : 1.0f;

    // 7. Two box filters whose combined length is the hold window.
    boxSum1 += static_cast<double> (minimum) - static_cast<double> (boxHistory1[static_cast<size_t> (boxPosition1)]);
    boxHistory1[static_cast<size_t> (boxPosition1)] = minimum;
    boxPosition1 = boxPosition1 + 1 == smoothLength1 ? 0 : boxPosition1 + 1;
    const float a1 = static_cast<float> (boxSum1 / smoothLength1);

    boxSum2 += static_cast<double> (a1) - static_cast<double> (boxHistory2[static_cast<size_t> (boxPosition2)]);
    boxHistory2[static_cast<size_t> (boxPosition2)] = a1;
    boxPosition2 = boxPosition2 + 1 == smoothLength2 ? 0 : boxPosition2 + 1;
    float a2 = static_cast<float> (boxSum2 / smoothLength2);

    if (! std::isfinite (a2))
    {
        resetEnvelope();
        a2 = 1.0f;
    }
    float gain = clampUnit (a2);

    // 8. Running sums drift by rounding; recompute them exactly now and then.
    if (++resumCounter >= resumInterval)
    {
        boxSum1 = 0.0;
        for (float h : boxHistory1)
            boxSum1 += static_cast<double> (h);
        boxSum2 = 0.0;
        for (float h : boxHistory2)
            boxSum2 += static_cast<double> (h);
        resumCounter = 0;
    }

    // 9. Safety stage: the frame leaving now must not exceed the ceiling whatever the envelope did.
    const int readPosition = wrap (writePosition - lookaheadSamples);
    const float outgoingPeak = finiteOr (peakHistory[static_cast<size_t> (readPosition)], 0.0f);
    if (outgoingPeak > 1e-9f)
    {
        const float safe = clampUnit (ceiling / outgoingPeak);
        if (gain > safe)
        {
            if (gain - safe > 1e-6f)
                ++safetyClampCount;
            gain = safe;
        }
    }

    // 10. Block statistics for the owner.
    if (gain < 0.999999f)
        blockMaxReductionDb = std::max (blockMaxReductionDb, reductionDecibels (gain));

    // 11. Output the delayed frame.
    for (int ch = 0; ch < n; ++ch)
        frame[ch] = finiteOr (gain * delayBuffer[static_cast<size_t> (ch) * stride + static_cast<size_t> (readPosition)], 0.0f);

    // 12. Advance.
    writePosition = writePosition + 1 == ringSize ? 0 : writePosition + 1;
    ++sampleCounter;
}
} // namespace brasswick
