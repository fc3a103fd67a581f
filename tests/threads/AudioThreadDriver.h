#pragma once

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace brasswick::test
{
// A host's audio thread: from start() to stop() it calls processBlock and processBlockBypassed
// back to back on blocks of random sizes 1..maxBlock (seeded), in runs of a few blocks per call,
// with bursts of NaN and infinities in the input now and then. Before some blocks it delivers
// automation of the three parameters on this thread, as VST3 hosts do with the changes they pass
// into a process call. The allocation and lock counters are armed around each processing call
// (not around the automation: JUCE's parameter listeners take a lock of their own); every output
// sample is checked to be finite and within the limit. Figures are published for the message
// thread to read at any time.
class AudioThreadDriver
{
public:
    // prepareToPlay must have been called with maxBlock; input peaks stay at 0.9.
    AudioThreadDriver (BrasswickAudioProcessor& processor, int maxBlock, std::uint32_t seed, float sampleLimit);
    ~AudioThreadDriver();

    void start();
    void stop();

    // While held, no automation is delivered: a host saving or loading its project. Returns once
    // a block that may have been delivering automation when the hold began is over (or after
    // half a second, if no block comes).
    void holdAutomation() noexcept;

    struct Figures
    {
        std::atomic<long> blocks { 0 }, bypassedBlocks { 0 }, samples { 0 };
        std::atomic<long> bursts { 0 }, poisonedSamples { 0 };
        std::atomic<long> sizeOneBlocks { 0 }, fullBlocks { 0 }, oddBlocks { 0 };
        std::atomic<long> badSamples { 0 }; // not finite, or over the limit
        std::atomic<float> largestMagnitude { 0.0f };
        std::atomic<float> firstBadSample { 0.0f };
        std::atomic<long> allocations { 0 }, locks { 0 };
        std::atomic<long> automationPoints { 0 }; // delivered on this thread
    };
    const Figures& figures() const noexcept { return counts; }

private:
    void run() noexcept;
    int nextBlockSize() noexcept;
    void fillInput (int numSamples) noexcept;
    void poison (int numSamples) noexcept;
    void checkOutput (int numSamples, long& bad, float& largest) noexcept;
    void automate() noexcept;

    BrasswickAudioProcessor& processor;
    const int maxBlock;
    const float limit;
    std::uint64_t state; // the thread's own generator: juce::Random is not shared across threads
    juce::AudioBuffer<float> storage;
    juce::MidiBuffer midi;
    juce::RangedAudioParameter* automated[3] = {};
    double phase = 0.0;
    std::atomic<bool> keepRunning { false };
    std::atomic<bool> automationHeld { false };
    std::thread thread;
    Figures counts;

    std::uint32_t nextRandom() noexcept;
    float nextUnit() noexcept { return static_cast<float> (nextRandom() >> 8) / 16777216.0f; }
};
} // namespace brasswick::test
