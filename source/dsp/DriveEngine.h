#pragma once

#include "dsp/DriveVoicing.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/LinearPhaseLowPass.h"
#include "dsp/SaturationCore.h"
#include "dsp/TruePeakLimiter.h"
#include "dsp/WorkArena.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace brasswick
{
namespace shaperrun
{
struct Scratch;
}

// The editor reads what the audio thread publishes without either side ever waiting.
static_assert (std::atomic<float>::is_always_lock_free, "published levels must be lock-free");
static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "clip counters must be lock-free");

// The three controls as the engine takes them: drive fraction 0..1 and linear gains. Values out
// of range (or not finite) are clamped again on entry, so a careless caller cannot reach the
// smoothers with a zero or NaN gain.
struct EngineParameters
{
    float driveFraction = 0.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
};

// The whole signal path of one plug-in instance: smoothing, oversampled saturation, loudness
// compensation, engage and bypass crossfades, the output limiter, meters and clip events.
// Three paths (processed, drive off, bypassed) leave with the same latency, totalLatency, so
// every crossfade mixes time-aligned signals. The processed path carries a linear-phase low-pass
// after down-sampling; the other two match its whole-sample delay with plain delays, so the
// drive-off path stays an exact delay of the gained input.
//
// prepare / reset / releaseResources allocate or clear and must not overlap a block; the block
// calls never allocate, lock or wait.
class DriveEngine
{
public:
    static constexpr double minimumInternalRate = 700000.0;
    static constexpr int maximumOversamplingStages = 4;

    DriveEngine();

    // Rate and block clamps, oversampler, latency, buffers, table, ramps, filter coefficients.
    // Ends with the bypass bookkeeping cleared; call reset() afterwards, as a prepare always does.
    void prepare (double sampleRate, int maximumExpectedSamplesPerBlock, int numOutputChannels);

    // snapSmoothersToParameters, then clearDspState.
    void reset (const EngineParameters& parameters) noexcept;

    // Clears history only: everything stays allocated until the next prepare.
    void releaseResources() noexcept { clearDspState(); }

    void snapSmoothersToParameters (const EngineParameters& parameters) noexcept;
    void clearDspState() noexcept;

    // Widest lanes any stage may use (the processor's widest by default), so a benchmark can
    // measure a machine without AVX-512 or AVX. Every width gives the same bits. Not during a block.
    void setMaximumSimdWidth (SimdWidth width) noexcept;

    // One host block. Channels from totalNumInputChannels up to totalNumOutputChannels are cleared
    // first (they carry no input).
    void processBlockInternal (juce::AudioBuffer<float>& buffer,
                               bool bypassed,
                               const EngineParameters& parameters,
                               int totalNumInputChannels,
                               int totalNumOutputChannels) noexcept;

    struct BlockPeaks
    {
        float inputLeft = 0.0f, inputRight = 0.0f, outputLeft = 0.0f, outputRight = 0.0f;
    };

    // At most maxBlockSize samples of the first numChannels channels, starting at start.
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int length, int numChannels, BlockPeaks& peaks) noexcept;

    // Oversampling stages for a (clamped) rate: the internal rate reaches 700 kHz, at most 16x.
    static int oversamplingStagesFor (double clampedRate) noexcept;
    static double clampSampleRate (double sampleRate) noexcept;
    static EngineParameters sanitizeParameters (const EngineParameters& parameters) noexcept;

    //== configuration (after prepare)
    double currentSampleRate = 44100.0;
    int maxBlockSize = 0;
    int oversamplingFactor = 8;
    int numProcessChannels = 2;
    std::unique_ptr<HalfBandOversampler> oversampler; // JUCE's half-band IIR filters, vectorised
    int oversamplerLatency = 0;
    int processedPathLatency = 0; // oversampler latency plus the guard low-pass delay
    int totalLatency = 0;

    //== work buffers, all two channels wide, each channel a buffer of its own in one arena made by
    // prepare (WorkArena.h: page-aligned, every buffer at its own place in the page)
    ArenaSpan<DriveVoicing> voicingBuffer;
    juce::AudioBuffer<float> chunkBuffer; // the chunk being processed: the host's samples copied in and out
    juce::AudioBuffer<float> dryDelayLine;
    juce::AudioBuffer<float> alignDelayLine;
    juce::AudioBuffer<float> dryBlock;
    juce::AudioBuffer<float> alignedBlock;
    int dryDelayPos = 0;
    int alignDelayPos = 0;

    //== processing stages
    SaturationCore core; // shaper state, DC blockers and makeupTable
    LinearPhaseLowPass guardLowPass; // processed path only, before the gains and the limiter
    TruePeakLimiter limiter;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> inputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> activeSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassCrossfade;

    SimdWidth maxSimdWidth = SimdWidth::sixteen;
    WorkArena arena; // the memory the work buffers above refer to
    shaperrun::Scratch* shaperScratch = nullptr; // the shaper's working arrays, in the arena

    bool lastBlockBypassed = false;
    bool crossfadePrimed = false;

    //== values for the editor: written once per block by the audio thread, read anywhere
    float levelMeterState[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // input L, input R, output L, output R
    int releaseBlockLength = -1; // the block length releaseFactor was computed for
    float releaseFactor = 1.0f;
    std::atomic<float> inputLevelLeft { 0.0f };
    std::atomic<float> inputLevelRight { 0.0f };
    std::atomic<float> outputLevelLeft { 0.0f };
    std::atomic<float> outputLevelRight { 0.0f };
    std::atomic<std::uint64_t> inputClipCounter { 0 };
    std::atomic<std::uint64_t> outputClipCounter { 0 };

private:
    void allocateWorkBuffers();
    bool isReadyFor (int numChannels) const noexcept;
    // One chunk: input read by the first step, worked on in work, written to output by the last
    // (any of them may be the same channels).
    void runChunk (const float* const* input, float* const* work, float* const* output, int length, int numChannels,
                   BlockPeaks& peaks) noexcept;
    void prepareHostRateSamples (const float* const* input, float* const* samples, int length, int numChannels,
                                 BlockPeaks& peaks) noexcept;
    void shapeOversampled (int length, int numChannels) noexcept;
    void finishHostRateSamples (float* const* samples, float* const* output, int length, int numChannels,
                                BlockPeaks& peaks) noexcept;
    void publishBlock (const BlockPeaks& peaks, int blockLength, int numChannels, bool bypassed) noexcept;

    // The voicing costs two powf; while the drive holds still it is the same record every sample.
    DriveVoicing cachedVoicing;
    float cachedVoicingDrive = -1.0f;
    // The chunk being processed has one voicing record throughout (the ramps were at rest), kept in
    // voicingBuffer[0] alone.
    bool voicingHeld = false;

    JUCE_DECLARE_NON_COPYABLE (DriveEngine)
};
} // namespace brasswick
