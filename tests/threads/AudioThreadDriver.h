#pragma once

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace brasswick::test
{
// A host's audio thread: from start() to stop() it calls processBlock and processBlockBypassed
// back to back on blocks of random sizes 1..maxBlock (seeded), in runs of a few blocks per call,
// with bursts of NaN and infinities in the input now and then. The allocation and lock counters
// are armed around each call; every output sample is checked to be finite and within the limit.
// Figures are published for the message thread to read at any time.
class AudioThreadDriver
{
public:
    // prepareToPlay must have been called with maxBlock; input peaks stay at 0.9.
    AudioThreadDriver (BrasswickAudioProcessor& processor, int maxBlock, std::uint32_t seed, float sampleLimit);
    ~AudioThreadDriver();

    void start();
    void stop();

    struct Figures
    {
        std::atomic<long> blocks { 0 }, bypassedBlocks { 0 }, samples { 0 };
        std::atomic<long> bursts { 0 }, poisonedSamples { 0 };
        std::atomic<long> sizeOneBlocks { 0 }, fullBlocks { 0 }, oddBlocks { 0 };
        std::atomic<long> badSamples { 0 }; // not finite, or over the limit
        std::atomic<float> largestMagnitude { 0.0f };
        std::atomic<float> firstBadSample { 0.0f };
        std::atomic<long> allocations { 0 }, locks { 0 };
    };
    const Figures& figures() const noexcept { return counts; }

private:
    void run() noexcept;
    int nextBlockSize() noexcept;
    void fillInput (int numSamples) noexcept;
    void poison (int numSamples) noexcept;
    void checkOutput (int numSamples, long& bad, float& largest) noexcept;

    BrasswickAudioProcessor& processor;
    const int maxBlock;
    const float limit;
    std::uint64_t state; // the thread's own generator: juce::Random is not shared across threads
    juce::AudioBuffer<float> storage;
    juce::MidiBuffer midi;
    double phase = 0.0;
    std::atomic<bool> keepRunning { false };
    std::thread thread;
    Figures counts;

    std::uint32_t nextRandom() noexcept;
    float nextUnit() noexcept { return static_cast<float> (nextRandom() >> 8) / 16777216.0f; }
};
} // namespace brasswick::test
