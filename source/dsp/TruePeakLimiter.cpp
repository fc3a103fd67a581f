#include "dsp/TruePeakLimiter.h"

#include "dsp/SimdLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/TruePeakDetectorKernel.h"

namespace brasswick
{
namespace
{
constexpr std::int64_t resumInterval = 262144;
constexpr float maxNeededReductionDb = 6.0f;
constexpr int runCap = 1 << 30;
constexpr int quietCheckHoldOff = 3; // blocks detected without the quiet check after a loud one

// x where finite, else 0, as a select the compiler can vectorise.
inline float finiteOrZero (float x) noexcept
{
    return std::fabs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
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

    arena.clear (16); // slots 16-22, beside the engine's and the oversampler's (DriveEngine.cpp)
    const size_t ringFloats = 2u * static_cast<size_t> (ringSize);
    int ringHandles[2] = { -1, -1 };
    for (int ch = 0; ch < channelCount; ++ch)
        ringHandles[ch] = arena.plan<float> (ringFloats);
    const int peakHandle = arena.plan<float> (static_cast<size_t> (ringSize));
    const int box1Handle = arena.plan<float> (static_cast<size_t> (smoothLength1));
    const int box2Handle = arena.plan<float> (static_cast<size_t> (smoothLength2));
    const int minimumHandle = arena.plan<float> (static_cast<size_t> (SlidingMinimum::storageFor (minWindowLength)));
    const int scratchHandle = arena.plan<Scratch> (1);
    arena.allocate();
    for (int ch = 0; ch < 2; ++ch)
        rings[ch] = ch < channelCount ? arena.span<float> (ringHandles[ch], ringFloats) : ArenaSpan<float> {};
    peakHistory = arena.span<float> (peakHandle, static_cast<size_t> (ringSize));
    boxHistory1 = arena.span<float> (box1Handle, static_cast<size_t> (smoothLength1));
    boxHistory2 = arena.span<float> (box2Handle, static_cast<size_t> (smoothLength2));
    minimum.prepare (minWindowLength, arena.get<float> (minimumHandle));
    scratch = new (arena.get<Scratch> (scratchHandle)) Scratch();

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
           && rings[0].size() == 2u * static_cast<size_t> (ringSize)
           && (channelCount < 2 || rings[1].size() == 2u * static_cast<size_t> (ringSize))
           && peakHistory.size() == static_cast<size_t> (ringSize) && scratch != nullptr
           && minimum.isPrepared()
           && boxHistory1.size() == static_cast<size_t> (smoothLength1)
           && boxHistory2.size() == static_cast<size_t> (smoothLength2);
}

void TruePeakLimiter::reset() noexcept
{
    for (const auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (peakHistory.begin(), peakHistory.end(), 0.0f);
    resetEnvelope();
    writePosition = 0;
    sampleCounter = 0;
    smoothedReduction = 0.0f;
    releaseIndex = -1;
    releaseCoefficient = 0.0f;
    blockMaxReductionDb = 0.0f;
    safetyClampCount = 0;
    statisticsGain = 1.0f;
    quietChecksHeldOff = 0;
}

void TruePeakLimiter::resetEnvelope() noexcept
{
    std::fill (boxHistory1.begin(), boxHistory1.end(), 1.0f);
    std::fill (boxHistory2.begin(), boxHistory2.end(), 1.0f);
    minimum.reset();
    boxPosition1 = 0;
    boxPosition2 = 0;
    resumCounter = 0;
    envelope = 1.0f;
    boxSum1 = static_cast<double> (smoothLength1);
    boxSum2 = static_cast<double> (smoothLength2);
    unityMinimumRun = runCap;
    unityAverageRun = runCap;
}

void TruePeakLimiter::buildInterpolationTaps() noexcept
{
    if (tapsReady)
        return;

    // Weighted least-squares fit of each fractional delay f over 0 .. flatBand of the rate, the
    // band from topBand on weighing topWeight: with tap k at offset t_k = k - 31, minimise the
    // weighted integral of |sum h_k e^(j w t_k) - e^(j w f)|^2, which gives R h = r with
    // R_mn = band (m - n) and r_m = band (f - t_m), band (d) the weighted integral of cos (w d).
    // R is symmetric positive definite; Cholesky in double. Phases 5/8 .. 7/8 mirror 3/8 .. 1/8
    // exactly.
    constexpr double pi = 3.14159265358979323846;
    const auto sinc = [] (double x) { return std::fabs (x) < 1e-12 ? 1.0 : std::sin (pi * x) / (pi * x); };
    const auto band = [&sinc] (double d) {
        return topWeight * flatBand * sinc (2.0 * flatBand * d)
               - (topWeight - 1.0) * topBand * sinc (2.0 * topBand * d);
    };

    std::vector<double> chol ((size_t) numTaps * numTaps, 0.0);
    for (int m = 0; m < numTaps; ++m)
        for (int n = 0; n <= m; ++n)
        {
            double sum = band (m - n);
            for (int k = 0; k < n; ++k)
                sum -= chol[(size_t) (m * numTaps + k)] * chol[(size_t) (n * numTaps + k)];
            chol[(size_t) (m * numTaps + n)] = m == n ? std::sqrt (std::max (sum, 1e-300)) : sum / chol[(size_t) (n * numTaps + n)];
        }

    double taps[numPhases][numTaps];
    for (int p = 1; p <= 4; ++p)
    {
        const double f = p * 0.125;
        double h[numTaps];
        for (int m = 0; m < numTaps; ++m) // forward substitution
        {
            double sum = band (f - (m - tapCentre));
            for (int k = 0; k < m; ++k)
                sum -= chol[(size_t) (m * numTaps + k)] * h[k];
            h[m] = sum / chol[(size_t) (m * numTaps + m)];
        }
        for (int m = numTaps - 1; m >= 0; --m) // back substitution
        {
            double sum = h[m];
            for (int k = m + 1; k < numTaps; ++k)
                sum -= chol[(size_t) (k * numTaps + m)] * h[k];
            h[m] = sum / chol[(size_t) (m * numTaps + m)];
        }
        // Unity gain at DC, so a flat stretch of signal reads at its own level.
        double dc = 0.0;
        for (double v : h)
            dc += v;
        for (int k = 0; k < numTaps; ++k)
        {
            taps[p - 1][k] = h[k] / dc;
            if (p < 4)
                taps[7 - p][numTaps - 1 - k] = h[k] / dc;
        }
    }
    for (int k = 0; k < numTaps / 2; ++k) // the half-sample phase is symmetric
        taps[3][k] = taps[3][numTaps - 1 - k] = 0.5 * (taps[3][k] + taps[3][numTaps - 1 - k]);

    double bound = 1.0;
    for (int p = 0; p < 4; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < truepeak::foldedTaps; ++k)
        {
            const double even = 0.5 * (taps[p][k] + taps[p][numTaps - 1 - k]);
            const double odd = 0.5 * (taps[p][k] - taps[p][numTaps - 1 - k]);
            detectorTaps.symmetric[p][k] = static_cast<float> (even);
            if (p < 3)
                detectorTaps.antisymmetric[p][k] = static_cast<float> (odd);
            sum += std::fabs (static_cast<float> (even)) + (p < 3 ? std::fabs (static_cast<float> (odd)) : 0.0);
        }
        // |s_k| and |d_k| are at most twice the window's largest magnitude.
        bound = std::max (bound, 2.0 * sum);
    }
    // Headroom for the rounding of 32-term single-precision sums.
    quietBoundGain = static_cast<float> (bound * 1.001);

    for (int p = 0; p < numPhases; ++p)
        for (int k = 0; k < numTaps; ++k)
            interpolationTaps[p][k] = static_cast<float> (taps[p][k]);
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

SimdWidth TruePeakLimiter::detectorWidth() const noexcept
{
    return usableSimdWidth (maxSimdWidth);
}

int TruePeakLimiter::detectPositions (int first, int count, int numChannels, bool skipProvablyQuiet, float* peaks) const noexcept
{
    // Each channel's ring is stored twice in a row, so the windows of up to blockFrames
    // consecutive positions (plus a vector's over-read) are one contiguous span.
    const int start = wrap (first - tapCentre);
    const SimdWidth width = detectorWidth();

    // Without the quiet check, the whole run at once.
    if (! skipProvablyQuiet)
    {
        std::fill (peaks, peaks + count, 0.0f);
        detectRun (start, count, numChannels, width, peaks);
        return 0;
    }

    // Positions proved quiet (or detected) together: one vector's worth. The grouping changes no
    // result: a position read as 0 is one whose peak is under the ceiling, which asks for no gain.
    const int group = width == SimdWidth::sixteen ? 16 : 8;
    int loudGroups = 0;
    for (int j = 0; j < count; j += group)
    {
        const int n = std::min (group, count - j);
        std::fill (peaks + j, peaks + j + n, 0.0f);

        float largest = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* ring = rings[ch].data();
            const int length = n + numTaps - 1;
#if BRASSWICK_AVX512_KERNELS
            if (width == SimdWidth::sixteen)
                largest = std::max (largest, truepeak::largestMagnitudeSixteenWide (ring, start + j, length));
            else
#endif
#if BRASSWICK_AVX_KERNELS
            if (width == SimdWidth::eight)
                largest = std::max (largest, truepeak::largestMagnitudeEightWide (ring, start + j, length));
            else
#endif
#if BRASSWICK_HAVE_SSE2
            if (width == SimdWidth::four)
                largest = std::max (largest, DetectorKernel<FourLanes>::largestMagnitude (ring, start + j, length));
            else
#endif
                largest = std::max (largest, DetectorKernel<ScalarLanes>::largestMagnitude (ring, start + j, length));
        }
        if (largest * quietBoundGain <= ceiling)
            continue;
        ++loudGroups;
        detectRun (start + j, n, numChannels, width, peaks + j);
    }
    return loudGroups;
}

void TruePeakLimiter::detectRun (int start, int count, int numChannels, SimdWidth width, float* peaks) const noexcept
{
    const float* channels[2] = { rings[0].data(), numChannels > 1 ? rings[1].data() : nullptr };
    switch (width)
    {
#if BRASSWICK_AVX512_KERNELS
        case SimdWidth::sixteen: truepeak::channelPeaksSixteenWide (channels, numChannels, start, count, detectorTaps, peaks); break;
#endif
#if BRASSWICK_AVX_KERNELS
        case SimdWidth::eight: truepeak::channelPeaksEightWide (channels, numChannels, start, count, detectorTaps, peaks); break;
#endif
#if BRASSWICK_HAVE_SSE2
        case SimdWidth::four: DetectorKernel<FourLanes>::channelPeaks (channels, numChannels, start, count, detectorTaps, peaks); break;
#endif
        default: DetectorKernel<ScalarLanes>::channelPeaks (channels, numChannels, start, count, detectorTaps, peaks); break;
    }
}

float TruePeakLimiter::detectTruePeak (int position, int numChannels) const noexcept
{
    if (numChannels <= 0 || ! isPrepared())
        return 0.0f;
    float peak = 0.0f;
    detectPositions (wrap (position), 1, std::min (numChannels, channelCount), false, &peak);
    return peak;
}

void TruePeakLimiter::processFrame (float* frame, int numChannels) noexcept
{
    if (frame == nullptr || numChannels <= 0)
        return;
    float* channels[2] = { frame, numChannels > 1 ? frame + 1 : nullptr };
    processBlock (channels, std::min (numChannels, 2), 1);
}

void TruePeakLimiter::processBlock (float* const* channels, int numChannels, int numFrames) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numFrames <= 0 || ! isPrepared())
        return;

    const int n = std::min (numChannels, channelCount);
    for (int done = 0; done < numFrames; done += blockFrames)
    {
        const int count = std::min (blockFrames, numFrames - done);

        // 1. Write the frames into both copies of the ring. Up to blockFrames frames ahead fit:
        // the oldest frame still to be output or read by the detector is further back. At most
        // two contiguous runs either side of the ring's end.
        for (int ch = 0; ch < channelCount; ++ch)
        {
            float* ring = rings[ch].data();
            const float* in = ch < n ? channels[ch] + done : nullptr;
            for (int i = 0, position = writePosition; i < count;)
            {
                const int run = std::min (count - i, ringSize - position);
                float* __restrict first = ring + position;
                float* __restrict second = first + ringSize;
                for (int k = 0; k < run; ++k)
                {
                    const float x = in != nullptr ? finiteOrZero (in[i + k]) : 0.0f;
                    first[k] = x;
                    second[k] = x;
                }
                i += run;
                position = position + run == ringSize ? 0 : position + run;
            }
        }

        // 2. Detect around the positions whose 32 following frames are now in the ring.
        const int firstDetected = wrap (writePosition - 32);
        float* __restrict peaks = scratch->peaks;
        // A loud signal stays loud for a while: after a block whose windows could not all be
        // proved quiet, the next few go straight to the detector, which reads the same peaks.
        const bool checkQuiet = quietChecksHeldOff == 0;
        const int loudGroups = detectPositions (firstDetected, count, n, checkQuiet, peaks);
        quietChecksHeldOff = checkQuiet ? (loudGroups > 0 ? quietCheckHoldOff : 0) : quietChecksHeldOff - 1;
        {
            const int run = std::min (count, ringSize - firstDetected);
            std::copy (peaks, peaks + run, peakHistory.data() + firstDetected);
            std::copy (peaks + run, peaks + count, peakHistory.data());
        }

        // 3. Gains, then the output.
        const int firstRead = wrap (writePosition - lookaheadSamples);
        float* __restrict gains = scratch->gains;
        gainsFor (peaks, count, firstRead, gains);
        // Each ring is stored twice in a row, so the frames leaving now are one contiguous span.
        for (int ch = 0; ch < n; ++ch)
        {
            const float* leaving = rings[ch].data() + firstRead;
            float* out = channels[ch] + done;
            for (int i = 0; i < count; ++i)
                out[i] = finiteOrZero (gains[i] * leaving[i]);
        }
        writePosition = wrap (writePosition + count);
        sampleCounter += count;
    }
}

namespace
{
// lroundf for 0 <= x < 2^23: the fraction x - trunc (x) is exact there, and halves round up.
inline int roundHalfUp (float x) noexcept
{
    const int whole = static_cast<int> (x);
    return whole + (x - static_cast<float> (whole) >= 0.5f ? 1 : 0);
}

// Steps a box filter's running sum over count values: sums[i] is the sum after value i. The
// re-sum (recomputing the sum from the history) follows value resumAt, when that is in range, and
// counts from the next value on.
inline void boxSums (const float* in, int count, const ArenaSpan<float>& history, int& position, double& sum, int resumAt,
                     double* sums) noexcept
{
    const int length = static_cast<int> (history.size());
    float* h = history.data();
    double s = sum;
    int p = position;
    for (int i = 0; i < count; ++i)
    {
        s += static_cast<double> (in[i]) - static_cast<double> (h[p]);
        h[p] = in[i];
        p = p + 1 == length ? 0 : p + 1;
        sums[i] = s;
        if (i == resumAt)
        {
            s = 0.0;
            for (int k = 0; k < length; ++k)
                s += static_cast<double> (h[k]);
        }
    }
    sum = s;
    position = p;
}

// Limits to [0, 1] with selects; a non-finite value gives 1 (NaN and -inf fail the first
// comparison, +inf is over 1).
inline float selectClampUnit (float x) noexcept
{
    x = x >= -std::numeric_limits<float>::max() ? x : 1.0f;
    x = x < 0.0f ? 0.0f : x;
    return x > 1.0f ? 1.0f : x;
}

// The run of 1s that values extend (or start after their last value that is not 1).
inline int countUnityRun (const float* values, int count, int run) noexcept
{
    int last = -1; // the last value that is not 1
    for (int i = 0; i < count; ++i)
        last = values[i] != 1.0f ? i : last;
    return last < 0 ? std::min (run + count, runCap) : count - 1 - last;
}
} // namespace

bool TruePeakLimiter::gainStageIdle() const noexcept
{
    return envelope == 1.0f && minimum.nextMinimumIsOne() && unityMinimumRun >= smoothLength1
           && unityAverageRun >= smoothLength2 && boxSum1 == static_cast<double> (smoothLength1)
           && boxSum2 == static_cast<double> (smoothLength2);
}

void TruePeakLimiter::advanceIdle (int count) noexcept
{
    // What the full stage does with a frame needing no reduction while idle: the envelope stays 1,
    // the window takes a 1, both sums stay exact and the boxes hold 1s. The release coefficient is
    // looked up again before it is next used.
    if (smoothedReduction != 0.0f) // 0 stays 0
        for (int i = 0; i < count; ++i)
        {
            smoothedReduction += (0.0f - smoothedReduction) * (1.0f - reductionCoefficient);
            if (! std::isfinite (smoothedReduction))
                smoothedReduction = 0.0f;
        }
    for (int i = 0; i < count; ++i)
        minimum.push (1.0f);
    boxPosition1 = (boxPosition1 + count) % smoothLength1;
    boxPosition2 = (boxPosition2 + count) % smoothLength2;
    unityMinimumRun = std::min (unityMinimumRun + count, runCap);
    unityAverageRun = std::min (unityAverageRun + count, runCap);
    resumCounter = (resumCounter + count) % resumInterval; // the re-sum of boxes full of 1s gives the sums they have
}

template <bool clamped>
void TruePeakLimiter::envelopeRun (const float* neededDb, const float* target, int count, float* minima) noexcept
{
    const float rise = 1.0f - reductionCoefficient;
    float reduction = smoothedReduction;
    float env = envelope;
    int index = releaseIndex;
    minimum.pushRun (
        count,
        [&] (int i) {
            // Written as selects, so the compiler keeps the loop free of branches.
            reduction += (neededDb[i] - reduction) * rise;
            if constexpr (clamped)
                reduction = std::fabs (reduction) <= std::numeric_limits<float>::max() ? reduction : 0.0f;
            float releaseMs = reduction * 24.0f + 35.0f;
            if constexpr (clamped) // std::clamp to [35, 180]
            {
                releaseMs = releaseMs < 35.0f ? 35.0f : releaseMs;
                releaseMs = 180.0f < releaseMs ? 180.0f : releaseMs;
            }
            index = roundHalfUp ((releaseMs - 35.0f) * 2.0f);
            if constexpr (clamped)
                index = std::clamp (index, 0, releaseTableSize - 1);
            const float released = (env - 1.0f) * releaseTable[index] + 1.0f;
            env = target[i] < released ? target[i] : released;
            if constexpr (clamped)
                env = selectClampUnit (env);
            return env;
        },
        minima);
    smoothedReduction = reduction;
    envelope = env;
    releaseIndex = index;
    releaseCoefficient = releaseTable[index];
}

void TruePeakLimiter::gainsFor (const float* peaks, int count, int firstRead, float* gains) noexcept
{
    // Gain each peak needs (a quiet position asks for none: ceiling / ceiling is exactly 1).
    // Without a short-circuit, so the divisions run side by side.
    float* __restrict needed = scratch->needed;
    for (int i = 0; i < count; ++i)
    {
        const float peak = peaks[i] > 1e-9f ? peaks[i] : ceiling;
        needed[i] = std::min (ceiling / peak, 1.0f);
    }
    int notNeeded = 0;
    for (int i = 0; i < count; ++i)
        notNeeded |= needed[i] != 1.0f ? 1 : 0;
    const bool noneNeeded = notNeeded == 0;

    if (noneNeeded && gainStageIdle())
    {
        advanceIdle (count);
        for (int i = 0; i < count; ++i)
            gains[i] = 1.0f;
        applySafetyAndStatistics (count, firstRead, gains);
        return;
    }

    // Reduction each frame asks for, in dB. Peaks held over several frames ask for the same.
    float* __restrict neededDb = scratch->neededDb;
    float lastNeeded = -1.0f, lastDb = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // At most half the gain is 1 / g >= 2, whose 20 log10 is over 6.02 dB whatever the last
        // bit of log10f: the clamp's 6 dB.
        if (needed[i] <= 0.5f)
        {
            neededDb[i] = maxNeededReductionDb;
            continue;
        }
        if (needed[i] < 1.0f && needed[i] != lastNeeded)
        {
            lastNeeded = needed[i];
            lastDb = std::clamp (reductionDecibels (needed[i]), 0.0f, maxNeededReductionDb);
        }
        neededDb[i] = needed[i] < 1.0f ? lastDb : 0.0f;
    }

    // The frame the drift guard re-sums after, if it falls in this block.
    const int resumAt = static_cast<int> (resumInterval - 1 - resumCounter);
    resumCounter = (resumCounter + count) % resumInterval;

    // Release adaptation and envelope (two recurrences side by side), then the window minimum.
    // Release from 35 ms when idle up to 179 ms under sustained heavy reduction; instant attack,
    // exponential release.
    float* __restrict minima = scratch->minima;
    {
        float* __restrict target = scratch->target;
        for (int i = 0; i < count; ++i)
            target[i] = selectClampUnit (needed[i]);
        // From a reduction in [0, 6] dB and an envelope in [0, 1] both stay so (each step lands
        // between its two inputs, the needed reductions are in [0, 6], the release coefficients in
        // (0, 1]), the release time in [35, 179] ms and its index in the table: the clamps change
        // nothing then and are left out of the loop, which leaves the envelope's recurrence a
        // subtract, a multiply, an add and a minimum.
        if (smoothedReduction >= 0.0f && smoothedReduction <= maxNeededReductionDb && envelope >= 0.0f && envelope <= 1.0f)
            envelopeRun<false> (neededDb, target, count, minima);
        else
            envelopeRun<true> (neededDb, target, count, minima);
    }

    // Two box filters whose combined length is the hold window, with running double sums (the
    // divisions side by side once the sums are known).
    double* __restrict sums = scratch->sums;
    float* __restrict averages = scratch->averages;
    boxSums (minima, count, boxHistory1, boxPosition1, boxSum1, resumAt, sums);
    for (int i = 0; i < count; ++i)
        averages[i] = static_cast<float> (sums[i] / smoothLength1);
    unityMinimumRun = countUnityRun (minima, count, unityMinimumRun);
    unityAverageRun = countUnityRun (averages, count, unityAverageRun);

    boxSums (averages, count, boxHistory2, boxPosition2, boxSum2, resumAt, sums);
    for (int i = 0; i < count; ++i)
        gains[i] = static_cast<float> (sums[i] / smoothLength2);
    bool finite = true;
    for (int i = 0; i < count; ++i)
    {
        finite &= std::fabs (gains[i]) <= std::numeric_limits<float>::max();
        gains[i] = selectClampUnit (gains[i]); // a non-finite average counts as 1
    }
    // The sums are of values in [0, 1], so this guard is never expected to fire; should it, the
    // envelope starts again from unity after the block.
    if (! finite)
        resetEnvelope();

    applySafetyAndStatistics (count, firstRead, gains);
}

void TruePeakLimiter::applySafetyAndStatistics (int count, int firstRead, float* gains) noexcept
{
    // Safety stage: the frame leaving now must not exceed the ceiling whatever the envelope did.
    // The frames leaving now are at most two contiguous runs of the peak history; the divisions
    // run side by side within each.
    float* __restrict safe = scratch->safe;
    const int firstRun = std::min (count, ringSize - firstRead);
    for (int part = 0, done = 0; part < 2 && done < count; ++part)
    {
        const float* __restrict history = peakHistory.data() + (part == 0 ? firstRead : 0);
        const int length = part == 0 ? firstRun : count - firstRun;
        for (int i = 0; i < length; ++i)
        {
            // A non-finite peak counts as 0 (the comparisons below fail for NaN; +inf reads as 0).
            const float outgoingPeak = std::fabs (history[i]) <= std::numeric_limits<float>::max() ? history[i] : 0.0f;
            const float pk = outgoingPeak > 1e-9f ? outgoingPeak : ceiling; // ceiling / ceiling is 1: no clamp
            safe[done + i] = selectClampUnit (ceiling / pk);
        }
        done += length;
    }
    int clamps = 0;
    for (int i = 0; i < count; ++i)
    {
        const bool over = gains[i] > safe[i];
        clamps += over && gains[i] - safe[i] > 1e-6f ? 1 : 0;
        gains[i] = over ? safe[i] : gains[i];
    }
    safetyClampCount += clamps;

    // Block statistics for the owner. The decibel figure falls as the gain rises, so it is only
    // worked out for a new lowest gain (or after the owner zeroed it): of the frames' new lows in
    // turn, the last and lowest gives the largest figure, so the block's lowest gain alone is
    // looked at, found without a branch per frame.
    float lowest = 1.0f;
    for (int i = 0; i < count; ++i)
        lowest = gains[i] < lowest ? gains[i] : lowest;
    if (lowest < 0.999999f && (blockMaxReductionDb == 0.0f || lowest <= statisticsGain))
    {
        statisticsGain = lowest;
        blockMaxReductionDb = std::max (blockMaxReductionDb, reductionDecibels (lowest));
    }
}
} // namespace brasswick
