#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/SlidingMinimum.h"
#include "dsp/TruePeakDetectorRun.h"
#include "dsp/WorkArena.h"

#include <cstdint>

namespace brasswick
{
// Output limiter at the host rate: keeps the 8x-interpolated (true) peak at or below -0.4 dBFS.
// A lookahead delay gives a sliding-minimum hold and two box filters time to bring the gain
// down before a peak leaves the delay line; a last safety stage clamps whatever is still over.
// The interpolators are least-squares fits to the ideal fractional delay up to 0.499 of the rate,
// so content high in the band (a saturator's upper harmonics) is not read low. The top of the band,
// from 0.495 of the rate, counts 1.5 times in the fit: the aliases of hard-clipped material crowd
// there, right under Nyquist, and on a drive-off path without any filter they are what an evenly
// weighted fit lets over the ceiling. The fit's ripple costs band-limited program about 0.05 dB of
// extra gain reduction on average.
class TruePeakLimiter
{
public:
    static constexpr int numPhases = 7;      // interpolated positions 1/8 .. 7/8
    static constexpr int numTaps = 64;       // window of each fractional-delay filter
    static constexpr int tapCentre = 31;     // tap k weights the sample k - 31 after the centre
    static constexpr int releaseTableSize = 291; // 35.0, 35.5, ... 180.0 ms
    static constexpr double flatBand = 0.499;    // interpolators fitted up to this fraction of the rate
    static constexpr double topBand = 0.495;     // from here up to flatBand the fit weighs more
    static constexpr double topWeight = 1.5;     // weight of that top band (the rest weighs 1)
    static constexpr int blockFrames = 32;       // frames written and detected together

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

    // numFrames frames of numChannels channels in place, exactly as processFrame on each frame
    // in turn would give.
    void processBlock (float* const* channels, int numChannels, int numFrames) noexcept;

    // Largest absolute sample or 1/8-step interpolated value around a ring position.
    float detectTruePeak (int position, int numChannels) const noexcept;

    // Computes interpolationTaps and their folded form once per object.
    void buildInterpolationTaps() noexcept;

    // Widest lane count the detector may use (results are identical at every width).
    void setMaximumSimdWidth (SimdWidth width) noexcept { maxSimdWidth = width; }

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
    float interpolationTaps[numPhases][numTaps] = {}; // phase p / 8 in row p - 1
    truepeak::DetectorTaps detectorTaps;              // the same filters folded around the centre

private:
    // Peaks of count consecutive positions from a ring position on (count <= blockFrames).
    // skipProvablyQuiet: positions whose window cannot exceed the ceiling whatever the phase
    // read 0 instead (only whether a peak exceeds the ceiling matters to the gain). Returns how
    // many groups of positions that check could not prove quiet.
    int detectPositions (int first, int count, int numChannels, bool skipProvablyQuiet, float* peaks) const noexcept;
    // Raises peaks[0 .. count - 1] to the peaks of the positions whose windows start at ring index
    // start on, over the channels.
    void detectRun (int start, int count, int numChannels, SimdWidth width, float* peaks) const noexcept;
    // Gains for count consecutive frames (count <= blockFrames) from their detected peaks, the
    // first of them leaving the delay line at firstRead. Stage by stage over the frames: the
    // quantities of each frame side by side, then the recurrences (release adaptation, envelope,
    // window minimum; then each box sum) as short loops that do not branch on the signal.
    // Exactly what the frame-by-frame definition gives.
    void gainsFor (const float* peaks, int count, int firstRead, float* gains) noexcept;
    // The release adaptation and the envelope over count frames, each envelope value pushed into
    // the window minimum as it comes; clamped keeps the guards that a reduction outside [0, 6] dB
    // or an envelope outside [0, 1] on entry would need.
    template <bool clamped>
    void envelopeRun (const float* neededDb, const float* target, int count, float* minima) noexcept;
    bool gainStageIdle() const noexcept;
    void advanceIdle (int count) noexcept;
    void applySafetyAndStatistics (int count, int firstRead, float* gains) noexcept;
    int wrap (int position) const noexcept;
    SimdWidth detectorWidth() const noexcept;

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

    int boxPosition1 = 0;
    int boxPosition2 = 0;
    double boxSum1 = 0.0;
    double boxSum2 = 0.0;

    bool tapsReady = false;
    int quietChecksHeldOff = 0; // blocks left to detect without the quiet check
    // A window whose largest magnitude times this is under the ceiling cannot read over it.
    float quietBoundGain = 4.0f;
    SimdWidth maxSimdWidth = SimdWidth::sixteen;

    // Frames in a row whose minimum, and whose first box average, were exactly 1: with an
    // envelope at 1, a window of 1s and exact sums the gain stage is idle and a frame needing no
    // reduction leaves it as it is.
    int unityMinimumRun = 0;
    int unityAverageRun = 0;
    float statisticsGain = 1.0f; // lowest gain behind blockMaxReductionDb

    // Per-block working arrays (peaks, gains and the gain stage's stages), in the arena with the
    // rest rather than on the stack, whose place modulo a page differs from process to process.
    struct Scratch
    {
        alignas (64) float peaks[blockFrames];
        alignas (64) float gains[blockFrames];
        alignas (64) float needed[blockFrames];
        alignas (64) float neededDb[blockFrames];
        alignas (64) float target[blockFrames];
        alignas (64) float minima[blockFrames];
        alignas (64) float averages[blockFrames];
        alignas (64) float safe[blockFrames];
        alignas (64) double sums[blockFrames];
    };

    // Everything below lives in one arena allocated by prepare, each buffer on a cache line of its
    // own and at its own place modulo a page (WorkArena.h). Each channel's ring is stored twice in
    // a row (2 x ringSize), so the detector's 64-sample window is always one contiguous span.
    WorkArena arena;
    ArenaSpan<float> rings[2];
    ArenaSpan<float> peakHistory;
    ArenaSpan<float> boxHistory1;
    ArenaSpan<float> boxHistory2;
    Scratch* scratch = nullptr;
    SlidingMinimum minimum; // over the last minWindowLength envelope values
};
} // namespace brasswick
