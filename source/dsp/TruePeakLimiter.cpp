#include "dsp/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__) || defined(_M_X64) || defined(_M_AMD64)
 #include <xmmintrin.h>
 #define BRASSWICK_LIMITER_SSE 1
#endif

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
    // Positions are at most one ring away from the range on the per-frame path: no division there.
    if (position < 0)
        position += ringSize;
    if (position >= 0 && position < ringSize)
        return position;
    const int m = position % ringSize;
    return m < 0 ? m + ringSize : m;
}

namespace
{
// Largest of the three samples around the centre and the seven interpolated values.
inline float largestMagnitude (const float* w, const float* sums) noexcept
{
    float peak = std::max (std::fabs (w[TruePeakLimiter::tapCentre - 1]),
                           std::max (std::fabs (w[TruePeakLimiter::tapCentre]), std::fabs (w[TruePeakLimiter::tapCentre + 1])));
    for (int p = 0; p < TruePeakLimiter::numPhases; ++p)
    {
        const float a = std::fabs (sums[p]);
        if (std::isfinite (a) && a > peak) // a non-finite sum counts as 0
            peak = a;
    }
    return peak;
}
} // namespace

// Every phase sums its 64 products in tap order, exactly as a plain loop would; the speed comes
// from running the seven phases (and both channels) side by side, one tap step at a time, so
// the additions of different sums overlap instead of the order within a sum changing.
float TruePeakLimiter::channelPeak (const float* w) const noexcept
{
    alignas (16) float sums[paddedPhases];
#if BRASSWICK_LIMITER_SSE
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
    for (int k = 0; k < numTaps; ++k)
    {
        const __m128 x = _mm_set1_ps (w[k]);
        lo = _mm_add_ps (lo, _mm_mul_ps (_mm_load_ps (tapsByPosition[k]), x));
        hi = _mm_add_ps (hi, _mm_mul_ps (_mm_load_ps (tapsByPosition[k] + 4), x));
    }
    _mm_store_ps (sums, lo);
    _mm_store_ps (sums + 4, hi);
#else
    for (auto& sum : sums)
        sum = 0.0f;
    for (int k = 0; k < numTaps; ++k)
        for (int p = 0; p < paddedPhases; ++p)
            sums[p] += tapsByPosition[k][p] * w[k];
#endif
    return largestMagnitude (w, sums);
}

float TruePeakLimiter::channelPairPeak (const float* w0, const float* w1) const noexcept
{
#if BRASSWICK_LIMITER_SSE
    __m128 lo0 = _mm_setzero_ps(), hi0 = _mm_setzero_ps();
    __m128 lo1 = _mm_setzero_ps(), hi1 = _mm_setzero_ps();
    for (int k = 0; k < numTaps; ++k)
    {
        const __m128 tapsLo = _mm_load_ps (tapsByPosition[k]);
        const __m128 tapsHi = _mm_load_ps (tapsByPosition[k] + 4);
        const __m128 x0 = _mm_set1_ps (w0[k]);
        const __m128 x1 = _mm_set1_ps (w1[k]);
        lo0 = _mm_add_ps (lo0, _mm_mul_ps (tapsLo, x0));
        hi0 = _mm_add_ps (hi0, _mm_mul_ps (tapsHi, x0));
        lo1 = _mm_add_ps (lo1, _mm_mul_ps (tapsLo, x1));
        hi1 = _mm_add_ps (hi1, _mm_mul_ps (tapsHi, x1));
    }
    alignas (16) float sums0[paddedPhases];
    alignas (16) float sums1[paddedPhases];
    _mm_store_ps (sums0, lo0);
    _mm_store_ps (sums0 + 4, hi0);
    _mm_store_ps (sums1, lo1);
    _mm_store_ps (sums1 + 4, hi1);
    return std::max (largestMagnitude (w0, sums0), largestMagnitude (w1, sums1));
#else
    return std::max (channelPeak (w0), channelPeak (w1));
#endif
}

float TruePeakLimiter::detectTruePeak (int position, int numChannels) const noexcept
{
    if (numChannels <= 0 || ! isPrepared())
        return 0.0f;

    const int n = std::min (numChannels, channelCount);
    const size_t stride = 2u * static_cast<size_t> (ringSize);
    const size_t start = static_cast<size_t> (wrap (position - tapCentre));

    // The ring only ever holds finite samples (processFrame writes non-finite input as 0).
    const float* window0 = delayBuffer.data() + start;
    if (n == 2)
        return channelPairPeak (window0, window0 + stride);
    return channelPeak (window0);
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
    // head < capacity and count <= capacity, so one conditional subtraction wraps an index.
    auto dequeIndex = [capacity] (int i) noexcept { return i >= capacity ? i - capacity : i; };
    while (minimumCount > 0)
    {
        const int back = dequeIndex (minimumHead + minimumCount - 1);
        if (minimumValues[static_cast<size_t> (back)] < envelope)
            break;
        --minimumCount;
    }
    {
        const int slot = dequeIndex (minimumHead + minimumCount);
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
