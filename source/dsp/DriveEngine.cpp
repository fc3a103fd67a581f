#include "dsp/DriveEngine.h"

#include "dsp/DriveEngineShaper.h"
#include "dsp/DriveEngineShaperRun.h"

#include "dsp/GainLaw.h"
#include "dsp/HostRateSteps.h"
#include "dsp/ParameterRanges.h"
#include "dsp/Sanitize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brasswick
{
namespace
{
// Linear level, about -0.009 dBFS, compared with >= so that a peak just under full scale already
// counts as a clip.
constexpr float clipLevel = 0.999f;
constexpr float reductionEventDb = 0.05f;

// The gains the clamped parameter range can produce.
const float minimumGain = gainFromDecibels (ranges::gainDecibels.start);
const float maximumGain = gainFromDecibels (ranges::gainDecibels.end);

int factorForStages (int stages) noexcept { return 1 << stages; }

// One sample into a delay line of `latency` samples at `pos`: returns the one it pushes out (the
// sample itself when there is no delay).
inline float throughDelay (float* line, int pos, int latency, float in) noexcept
{
    if (latency <= 0)
        return in;
    const float out = line[pos];
    line[pos] = in;
    return out;
}

// Bitwise identity: a value computed from the same bits may be reused as it is.
bool identical (float a, float b) noexcept
{
    // Unlike ==, this treats 0.0f and -0.0f as different and a NaN as equal to a NaN with the same
    // bits. A needless mismatch costs only a recomputation or a shorter run, while a match
    // guarantees the same result.
    std::uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

// The fields the shaper reads (the engage amount and makeup gain are applied at the host rate).
bool sameShape (const DriveVoicing& a, const DriveVoicing& b) noexcept
{
    // Leaving out activeAmount lets a run continue while the engage ramp moves. If the shaper
    // comes to read another field, it must be compared here too, or shapeOversampled would apply
    // the first record's value to the whole run.
    return identical (a.preGain, b.preGain) && identical (a.foldAmount, b.foldAmount)
           && identical (a.evenAmount, b.evenAmount) && identical (a.shapeMix, b.shapeMix);
}
} // namespace

DriveEngine::DriveEngine() = default;

double DriveEngine::clampSampleRate (double sampleRate) noexcept
{
    // Exactly 1000 Hz is also rejected. NaN and infinity need the explicit test, since NaN would
    // fail the comparison and pass through.
    if (! std::isfinite (sampleRate) || sampleRate <= 1000.0)
        return 44100.0;
    return std::min (sampleRate, 768000.0);
}

int DriveEngine::oversamplingStagesFor (double clampedRate) noexcept
{
    // At 44.1 kHz the rate doubles four times to 705.6 kHz, giving 16x; at 96 kHz three doublings
    // reach 768 kHz, giving 8x; 768 kHz itself needs none. Below 43.75 kHz the stage cap ends the
    // loop first: 32 kHz stops at 512 kHz.
    int stages = 0;
    for (double rate = clampedRate; rate < minimumInternalRate && stages < maximumOversamplingStages; rate *= 2.0)
        ++stages;
    return stages;
}

EngineParameters DriveEngine::sanitizeParameters (const EngineParameters& p) noexcept
{
    // Multiplicative smoothing cannot start from or reach 0, and NaN would stick in a ramp.
    const auto gain = [] (float g) { return std::isfinite (g) ? juce::jlimit (minimumGain, maximumGain, g) : 1.0f; };
    EngineParameters s;
    // A non-finite drive becomes 0, which selects the drive-off path, just as a non-finite gain
    // becomes unity.
    s.driveFraction = std::isfinite (p.driveFraction) ? juce::jlimit (0.0f, 1.0f, p.driveFraction) : 0.0f;
    s.inputGain = gain (p.inputGain);
    s.outputGain = gain (p.outputGain);
    return s;
}

void DriveEngine::setMaximumSimdWidth (SimdWidth width) noexcept
{
    maxSimdWidth = width;
    // The oversampler has no sixteen-wide kernel: eight is its widest.
    const SimdWidth atMostEight = static_cast<int> (width) > 8 ? SimdWidth::eight : width;
    guardLowPass.setMaximumSimdWidth (width);
    limiter.setMaximumSimdWidth (width);
    if (oversampler != nullptr)
        oversampler->setMaximumSimdWidth (atMostEight);
}

void DriveEngine::prepare (double sampleRate, int maximumExpectedSamplesPerBlock, int numOutputChannels)
{
    currentSampleRate = clampSampleRate (sampleRate);
    releaseBlockLength = -1; // the meters' release depends on the rate
    maxBlockSize = juce::jlimit (1, 32768, maximumExpectedSamplesPerBlock);

    const int stages = oversamplingStagesFor (currentSampleRate);
    oversamplingFactor = factorForStages (stages);
    numProcessChannels = juce::jlimit (1, 2, numOutputChannels);

    oversampler.reset(); // the old filters go before the new ones are allocated
    oversampler = std::make_unique<HalfBandOversampler> (numProcessChannels, stages);
    oversampler->initProcessing (maxBlockSize);
    setMaximumSimdWidth (maxSimdWidth); // the new oversampler gets the same cap
    oversamplerLatency = std::max (0, (int) std::lroundf (oversampler->getLatencyInSamples()));

    guardLowPass.prepare (numProcessChannels);
    processedPathLatency = oversamplerLatency + LinearPhaseLowPass::delaySamples;

    limiter.prepare (currentSampleRate, numProcessChannels);
    totalLatency = limiter.lookaheadSamples + processedPathLatency;

    allocateWorkBuffers();

    core.buildMakeupTable();
    cachedVoicingDrive = -1.0f; // the table may have changed under the cached record

    driveSmoother.reset (currentSampleRate, 0.02);
    inputGainSmoother.reset (currentSampleRate, 0.02);
    outputGainSmoother.reset (currentSampleRate, 0.02);
    activeSmoother.reset (currentSampleRate, 0.01);
    bypassCrossfade.reset (currentSampleRate, 0.006);

    core.setOversampledRate ((double) oversamplingFactor * currentSampleRate);

    lastBlockBypassed = false;
    crossfadePrimed = false;
}

void DriveEngine::allocateWorkBuffers()
{
    // Every channel of every buffer is a buffer of its own in the arena, so that none of those
    // walked together sits at the same place modulo a page as another.
    juce::AudioBuffer<float>* buffers[] = { &chunkBuffer, &dryBlock, &alignedBlock, &dryDelayLine, &alignDelayLine };
    const int lengths[] = { maxBlockSize, maxBlockSize, maxBlockSize, std::max (1, totalLatency), std::max (1, processedPathLatency) };
    int handles[5][2];
    arena.clear (0); // slots 0-11; the oversampler takes 12-15, the limiter 16-22, the guard low-pass 23-24
    for (int b = 0; b < 5; ++b)
        for (int ch = 0; ch < 2; ++ch)
            handles[b][ch] = arena.plan<float> ((size_t) lengths[b]);
    const int voicingHandle = arena.plan<DriveVoicing> ((size_t) maxBlockSize);
    const int shaperHandle = arena.plan<shaperrun::Scratch> (1);
    arena.allocate();
    shaperScratch = new (arena.get<shaperrun::Scratch> (shaperHandle)) shaperrun::Scratch;

    for (int b = 0; b < 5; ++b)
    {
        float* channels[2] = { arena.get<float> (handles[b][0]), arena.get<float> (handles[b][1]) };
        buffers[b]->setDataToReferTo (channels, 2, lengths[b]);
    }
    auto* records = arena.get<DriveVoicing> (voicingHandle);
    for (int i = 0; i < maxBlockSize; ++i)
        new (records + i) DriveVoicing {};
    voicingBuffer = { records, (size_t) maxBlockSize };
}

void DriveEngine::reset (const EngineParameters& parameters) noexcept
{
    snapSmoothersToParameters (parameters);
    clearDspState();
}

void DriveEngine::snapSmoothersToParameters (const EngineParameters& parameters) noexcept
{
    const auto p = sanitizeParameters (parameters);
    driveSmoother.setCurrentAndTargetValue (p.driveFraction);
    inputGainSmoother.setCurrentAndTargetValue (p.inputGain);
    outputGainSmoother.setCurrentAndTargetValue (p.outputGain);
    // Engage follows the drive at once here, so processing after a reset starts fully on one path
    // instead of fading in.
    activeSmoother.setCurrentAndTargetValue (p.driveFraction > 0.0f ? 1.0f : 0.0f);
}

void DriveEngine::clearDspState() noexcept
{
    if (oversampler != nullptr)
        oversampler->reset();

    dryDelayLine.clear();
    alignDelayLine.clear();
    dryBlock.clear();
    alignedBlock.clear();
    dryDelayPos = 0;
    alignDelayPos = 0;

    core.clear();
    guardLowPass.reset();
    limiter.reset();

    // Bypass state outlives a reset, so the fade rests on the side last heard; prepare sets it
    // back to not bypassed. The clip counters are left alone and keep counting across resets.
    bypassCrossfade.setCurrentAndTargetValue (lastBlockBypassed ? 0.0f : 1.0f);
    crossfadePrimed = false;

    for (auto& state : levelMeterState)
        state = 0.0f;
    inputLevelLeft.store (0.0f, std::memory_order_relaxed);
    inputLevelRight.store (0.0f, std::memory_order_relaxed);
    outputLevelLeft.store (0.0f, std::memory_order_relaxed);
    outputLevelRight.store (0.0f, std::memory_order_relaxed);
}

bool DriveEngine::isReadyFor (int numChannels) const noexcept
{
    // An engine prepared for two channels is not ready for a one-channel block: n becomes 1 and 1
    // >= 2 fails. processBlockInternal then only runs the samples through sanitizeSample, with no
    // delay, gain or metering.
    return numChannels >= numProcessChannels && oversampler != nullptr && maxBlockSize > 0;
}

void DriveEngine::processBlockInternal (juce::AudioBuffer<float>& buffer,
                                        bool bypassed,
                                        const EngineParameters& parameters,
                                        int totalNumInputChannels,
                                        int totalNumOutputChannels) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();
    for (int ch = std::min (bufferChannels, totalNumInputChannels); ch < std::min (bufferChannels, totalNumOutputChannels); ++ch)
        buffer.clear (ch, 0, numSamples);

    if (numSamples <= 0)
        return;
    const int n = std::min ({ bufferChannels, numProcessChannels, totalNumOutputChannels });
    if (n <= 0)
        return;

    if (! isReadyFor (n))
    {
        for (int ch = 0; ch < n; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            for (int i = 0; i < numSamples; ++i)
                data[i] = sanitizeSample (data[i]);
        }
        return;
    }

    const auto p = sanitizeParameters (parameters);
    driveSmoother.setTargetValue (p.driveFraction);
    inputGainSmoother.setTargetValue (p.inputGain);
    outputGainSmoother.setTargetValue (p.outputGain);

    // The first block after a reset starts where it stands, without a fade.
    if (! crossfadePrimed)
        bypassCrossfade.setCurrentAndTargetValue (bypassed || lastBlockBypassed ? 0.0f : 1.0f);
    bypassCrossfade.setTargetValue (bypassed ? 0.0f : 1.0f);

    BlockPeaks peaks;
    limiter.blockMaxReductionDb = 0.0f;
    limiter.safetyClampCount = 0;

    // Each chunk is copied into our own buffer, worked on there and copied back: where the host's
    // buffers lie then touches nothing but the two copies.
    for (int start = 0; start < numSamples;)
    {
        const int length = std::min (maxBlockSize, numSamples - start);
        for (int ch = 0; ch < n; ++ch)
            std::copy_n (buffer.getReadPointer (ch, start), length, chunkBuffer.getWritePointer (ch));
        processChunk (chunkBuffer, 0, length, n, peaks);
        for (int ch = 0; ch < n; ++ch)
            std::copy_n (chunkBuffer.getReadPointer (ch), length, buffer.getWritePointer (ch, start));
        start += length;
    }

    publishBlock (peaks, numSamples, n, bypassed);

    lastBlockBypassed = bypassed;
    crossfadePrimed = true;
}

void DriveEngine::publishBlock (const BlockPeaks& blockPeaks, int blockLength, int numChannels, bool bypassed) noexcept
{
    // The limiter keeps running while bypassed, but what it does then is not heard.
    const float reduction = bypassed ? 0.0f : limiter.blockMaxReductionDb;
    const int clamps = bypassed ? 0 : limiter.safetyClampCount;

    auto peaks = blockPeaks;
    if (reduction > reductionEventDb || clamps > 0 || peaks.outputLeft >= clipLevel || peaks.outputRight >= clipLevel)
        outputClipCounter.fetch_add (1, std::memory_order_relaxed);
    if (peaks.inputLeft >= clipLevel || peaks.inputRight >= clipLevel)
        inputClipCounter.fetch_add (1, std::memory_order_relaxed);

    if (numChannels == 1)
    {
        peaks.inputRight = peaks.inputLeft;
        peaks.outputRight = peaks.outputLeft;
    }

    // 300 ms release, applied once per block.
    if (blockLength != releaseBlockLength) // hosts mostly repeat one length: exp only on a change
    {
        releaseFactor = std::exp (-(float) blockLength / (float) std::max (currentSampleRate * 0.3, 1.0));
        releaseBlockLength = blockLength;
    }
    const float release = releaseFactor;
    const float blockValues[4] = { peaks.inputLeft, peaks.inputRight, peaks.outputLeft, peaks.outputRight };
    for (int k = 0; k < 4; ++k)
    {
        auto& state = levelMeterState[k];
        state = blockValues[k] >= state ? blockValues[k] : (state - blockValues[k]) * release + blockValues[k];
    }

    inputLevelLeft.store (levelMeterState[0], std::memory_order_relaxed);
    inputLevelRight.store (levelMeterState[1], std::memory_order_relaxed);
    outputLevelLeft.store (levelMeterState[2], std::memory_order_relaxed);
    outputLevelRight.store (levelMeterState[3], std::memory_order_relaxed);
}

void DriveEngine::processChunk (juce::AudioBuffer<float>& buffer, int start, int length, int numChannels, BlockPeaks& peaks) noexcept
{
    length = std::min (length, maxBlockSize);
    numChannels = std::min ({ numChannels, numProcessChannels, buffer.getNumChannels() });
    if (length <= 0 || numChannels <= 0 || oversampler == nullptr || start < 0 || start + length > buffer.getNumSamples())
        return;

    // Must come first: the later steps overwrite the buffer, and the raw and gained input survive
    // only in the delayed copies made here.
    prepareHostRateSamples (buffer, start, length, numChannels, peaks);

    float* processed[2] = { buffer.getWritePointer (0, start), numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr };
    oversampler->processSamplesUp (processed, numChannels, length);
    shapeOversampled (length, numChannels);
    oversampler->processSamplesDown (processed, numChannels, length);
    guardLowPass.process (processed, numChannels, length);

    finishHostRateSamples (buffer, start, length, numChannels, peaks);
}

void DriveEngine::prepareHostRateSamples (juce::AudioBuffer<float>& buffer, int start, int length, int numChannels, BlockPeaks& peaks) noexcept
{
    float* samples[2] = { buffer.getWritePointer (0, start), numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr };
    float* dryLine[2] = { dryDelayLine.getWritePointer (0), dryDelayLine.getWritePointer (1) };
    float* alignLine[2] = { alignDelayLine.getWritePointer (0), alignDelayLine.getWritePointer (1) };
    float* dryOut[2] = { dryBlock.getWritePointer (0), dryBlock.getWritePointer (1) };
    float* alignedOut[2] = { alignedBlock.getWritePointer (0), alignedBlock.getWritePointer (1) };
    float* inputPeak[2] = { &peaks.inputLeft, &peaks.inputRight };

    // With the drive, input and engage ramps at rest, every sample of the chunk gets the same
    // values the per-sample path below would give it: the targets, and one voicing record.
    const float restingDrive = driveSmoother.getTargetValue();
    const float restingEngage = restingDrive > 0.0f ? 1.0f : 0.0f;
    voicingHeld = ! driveSmoother.isSmoothing() && ! inputGainSmoother.isSmoothing() && ! activeSmoother.isSmoothing()
                  && identical (restingEngage, activeSmoother.getTargetValue());
    if (voicingHeld)
    {
        if (! identical (restingDrive, cachedVoicingDrive))
        {
            cachedVoicing = computeVoicing (restingDrive);
            cachedVoicing.makeupGain = core.lookupMakeupGain (cachedVoicing.drive);
            cachedVoicingDrive = restingDrive;
        }
        auto voicing = cachedVoicing;
        voicing.activeAmount = activeSmoother.getTargetValue();
        voicingBuffer[0] = voicing; // the one record every sample of the chunk reads

        const float inGain = inputGainSmoother.getTargetValue();
        int dryPos = dryDelayPos, alignPos = alignDelayPos;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            *inputPeak[ch] = hostrate::gainInput (samples[ch], dryOut[ch], alignedOut[ch], length, inGain, *inputPeak[ch],
                                                  maxSimdWidth);
            dryPos = hostrate::throughDelayLine (dryOut[ch], length, dryLine[ch], totalLatency, dryDelayPos, maxSimdWidth);
            alignPos = hostrate::throughDelayLine (alignedOut[ch], length, alignLine[ch], processedPathLatency, alignDelayPos,
                                                  maxSimdWidth);
        }
        dryDelayPos = dryPos;
        alignDelayPos = alignPos;
        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const float drive = driveSmoother.getNextValue();
        const float inGain = inputGainSmoother.getNextValue();

        // The engage ramp waits until the drive ramp has really reached 0.
        const float engage = (drive > 0.0f || driveSmoother.getTargetValue() > 0.0f) ? 1.0f : 0.0f;
        if (! identical (engage, activeSmoother.getTargetValue()))
            activeSmoother.setTargetValue (engage);

        if (! identical (drive, cachedVoicingDrive))
        {
            cachedVoicing = computeVoicing (drive);
            cachedVoicing.makeupGain = core.lookupMakeupGain (cachedVoicing.drive);
            cachedVoicingDrive = drive;
        }
        auto& voicing = voicingBuffer[(size_t) i];
        voicing = cachedVoicing;
        voicing.activeAmount = activeSmoother.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = sanitizeSample (samples[ch][i]);
            const float g = sanitizeSample (inGain * x);
            dryOut[ch][i] = throughDelay (dryLine[ch], dryDelayPos, totalLatency, x);
            alignedOut[ch][i] = throughDelay (alignLine[ch], alignDelayPos, processedPathLatency, g);
            samples[ch][i] = g;
            *inputPeak[ch] = std::max (*inputPeak[ch], std::fabs (g));
        }

        if (totalLatency > 0 && ++dryDelayPos >= totalLatency)
            dryDelayPos = 0;
        if (processedPathLatency > 0 && ++alignDelayPos >= processedPathLatency)
            alignDelayPos = 0;
    }
}

void DriveEngine::shapeOversampled (int length, int numChannels) noexcept
{
    const int channels = std::min (numChannels, numProcessChannels);
    const int upLength = length * oversamplingFactor;
    if (channels <= 0 || upLength <= 0)
        return;

    float* data[2] = { oversampler->getOversampledChannel (0), channels > 1 ? oversampler->getOversampledChannel (1) : nullptr };
    const int factor = std::max (1, oversamplingFactor);
    if (voicingHeld) // one record throughout: the run the loop below would find
    {
        shapeFrameRun (core, data, channels, upLength, voicingBuffer[0], maxSimdWidth, *shaperScratch);
        return;
    }

    // Each host-rate voicing record serves oversamplingFactor consecutive oversampled frames.
    for (int j = 0; j < upLength;)
    {
        const int record = std::min (j / factor, length - 1);
        const auto& voicing = voicingBuffer[(size_t) record];
        // While the drive holds still, neighbouring records shape alike: one longer run.
        int last = record;
        while (last + 1 < length && sameShape (voicingBuffer[(size_t) last + 1], voicing))
            ++last;
        const int runEnd = std::min (upLength, (last + 1) * factor);
        float* run[2] = { data[0] + j, channels > 1 ? data[1] + j : nullptr };
        shapeFrameRun (core, run, channels, runEnd - j, voicing, maxSimdWidth, *shaperScratch);
        j = runEnd;
    }
}

void DriveEngine::finishHostRateSamples (juce::AudioBuffer<float>& buffer, int start, int length, int numChannels, BlockPeaks& peaks) noexcept
{
    float* samples[2] = { buffer.getWritePointer (0, start), numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr };
    const float* dry[2] = { dryBlock.getReadPointer (0), dryBlock.getReadPointer (1) };
    const float* aligned[2] = { alignedBlock.getReadPointer (0), alignedBlock.getReadPointer (1) };
    float* outputPeak[2] = { &peaks.outputLeft, &peaks.outputRight };

    // Makeup and output gain, engage crossfade against the drive-off path.
    if (voicingHeld && ! outputGainSmoother.isSmoothing())
    {
        // At rest: the same operations with the same values for every sample, one channel at a time.
        const float outGain = outputGainSmoother.getTargetValue();
        for (int ch = 0; ch < numChannels; ++ch)
            hostrate::makeupAndEngage (samples[ch], aligned[ch], length, outGain, voicingBuffer[0].makeupGain,
                                       voicingBuffer[0].activeAmount, maxSimdWidth);
    }
    else
    {
        for (int i = 0; i < length; ++i)
        {
            const float outGain = outputGainSmoother.getNextValue();
            const auto& voicing = voicingBuffer[voicingHeld ? 0 : (size_t) i];
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const float w = sanitizeSample (samples[ch][i]);
                const float al = sanitizeSample (outGain * aligned[ch][i]);
                const float wet = sanitizeSample (w * voicing.makeupGain * outGain);
                samples[ch][i] = sanitizeSample (al + voicing.activeAmount * (wet - al));
            }
        }
    }

    limiter.processBlock (samples, numChannels, length);

    // Bypass crossfade against the raw input delayed by the same latency.
    if (! bypassCrossfade.isSmoothing())
    {
        const float mix = bypassCrossfade.getTargetValue();
        for (int ch = 0; ch < numChannels; ++ch)
            *outputPeak[ch] = hostrate::bypassMix (samples[ch], dry[ch], length, mix, *outputPeak[ch], maxSimdWidth);
        return;
    }
    for (int i = 0; i < length; ++i)
    {
        const float mix = bypassCrossfade.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float d = dry[ch][i];
            const float out = sanitizeSample (d + mix * (sanitizeSample (samples[ch][i]) - d));
            samples[ch][i] = out;
            *outputPeak[ch] = std::max (*outputPeak[ch], std::fabs (out));
        }
    }
}
} // namespace brasswick
