#pragma once

#include <cstdint>
#include <vector>

namespace brasswick
{
// Output limiter at the host rate: keeps the 8x-interpolated (true) peak at or below -0.4 dBFS.
// A lookahead delay gives a sliding-minimum hold and two box filters time to bring the gain
// down before a peak leaves the delay line; a last safety stage clamps whatever is still over.
class TruePeakLimiter
{
public:
    static constexpr int numPhases = 7;      // interpolated positions 1/8 .. 7/8
    static constexpr int numTaps = 64;       // window of each fractional-delay filter
    static constexpr int tapCentre = 31;     // tap k weights the sample k - 31 after the centre
    static constexpr int releaseTableSize = 291; // 35.0, 35.5, ... 180.0 ms

    TruePeakLimiter() = default;

    // Allocates and sizes everything for a rate and 1 or 2 channels, then reset().
    void prepare (double sampleRate, int numChannels);

    // Clears the delay line, the peak history and the envelope.
    void reset() noexcept;

    // Returns gain, minimum window and box filters to unity.
    void resetEnvelope() noexcept;

    // One frame in place: returns the frame that entered lookaheadSamples frames earlier, times
    // the current gain. Unprepared, a null frame or no channels: the frame is left as it is.
    void processFrame (float* frame, int numChannels) noexcept;

    // Largest absolute sample or 1/8-step interpolated value around a ring position.
    float detectTruePeak (int position, int numChannels) const noexcept;

    // Computes interpolationTaps once per object.
    void buildInterpolationTaps() noexcept;

    bool isPrepared() const noexcept;

    int lookaheadSamples = 0;
    float blockMaxReductionDb = 0.0f; // largest reduction since the owner last zeroed it
    int safetyClampCount = 0;         // safety-stage corrections since the owner last zeroed it

    // Sizes derived from the rate; read-only for callers.
    int ringSize = 0;
    int holdSamples = 1;
    int minWindowLength = 2;
    int smoothLength1 = 1;
    int smoothLength2 = 2;
    float ceiling = 0.9549926f;

    float releaseTable[releaseTableSize] = {};
    float interpolationTaps[numPhases][numTaps] = {};

private:
    float channelPeak (const float* window) const noexcept;
    float channelPairPeak (const float* window0, const float* window1) const noexcept;
    int wrap (int position) const noexcept;

    double sampleRate = 48000.0;
    int channelCount = 0;

    int writePosition = 0;
    std::int64_t sampleCounter = 0;
    std::int64_t resumCounter = 0;

    float envelope = 1.0f;
    float smoothedReduction = 0.0f;
    float reductionCoefficient = 0.0f;
    int releaseIndex = -1;
    float releaseCoefficient = 0.0f;

    int minimumHead = 0;
    int minimumCount = 0;
    int boxPosition1 = 0;
    int boxPosition2 = 0;
    double boxSum1 = 0.0;
    double boxSum2 = 0.0;

    bool tapsReady = false;

    // Taps transposed to [tap][phase], the phase row padded to 8 so one tap step is a fixed-size
    // vector operation; each phase's sum still runs over the taps in order.
    static constexpr int paddedPhases = 8;
    alignas (16) float tapsByPosition[numTaps][paddedPhases] = {};

    // Each channel's ring is stored twice in a row (2 x ringSize), so the detector's 64-sample
    // window is always one contiguous span.
    std::vector<float> delayBuffer;
    std::vector<float> peakHistory;
    std::vector<float> minimumValues;
    std::vector<std::int64_t> minimumTimes;
    std::vector<float> boxHistory1;
    std::vector<float> boxHistory2;
};
} // namespace brasswick
