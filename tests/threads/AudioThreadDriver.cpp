/*
 * Runs a processor on its own thread as a host would: start() launches run(), which repeats until
 * stop() clears keepRunning and joins. Each pass picks the call and the block size, fills storage,
 * sometimes poisons it or delivers automation, has the processor work on it in place with the
 * counters armed, then checks the result. One seeded generator feeds these choices, so adding or
 * reordering a draw changes what a seed replays. The generator, storage and phase have no lock and
 * belong to the running thread; counts and the two flags are atomic.
 */
#include "threads/AudioThreadDriver.h"

#include "support/AllocationCounter.h"
#include "threads/LockCounter.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace brasswick::test
{
// The added 1 turns seed 0 into state 1: from a zero state, xorshift would yield zeros for ever.
AudioThreadDriver::AudioThreadDriver (BrasswickAudioProcessor& p, int maxBlockToUse, std::uint32_t seed,
                                      float sampleLimit)
    : processor (p), maxBlock (maxBlockToUse), limit (sampleLimit), state (seed * 0x9e3779b97f4a7c15ull + 1u),
      storage (2, maxBlockToUse)
{
    midi.ensureSize (64);
    const char* ids[] = { "drive", "input", "output" };
    for (int i = 0; i < 3; ++i)
        automated[i] = processor.apvts.getParameter (ids[i]);
}

AudioThreadDriver::~AudioThreadDriver()
{
    stop();
}

// Call stop() before starting again: assigning to a thread that is still joinable ends the
// process.
void AudioThreadDriver::start()
{
    keepRunning = true;
    thread = std::thread ([this] { run(); });
}

void AudioThreadDriver::stop()
{
    keepRunning = false;
    // With no start(), or after an earlier stop(), there is nothing to join, so the destructor can
    // repeat the call.
    if (thread.joinable())
        thread.join();
}

std::uint32_t AudioThreadDriver::nextRandom() noexcept
{
    // xorshift64*: small, allocation-free, replayable from the seed.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<std::uint32_t> ((state * 0x2545f4914f6cdd1dull) >> 32);
}

int AudioThreadDriver::nextBlockSize() noexcept
{
    // The edges often, the rest spread evenly (half of them odd).
    const auto dice = nextRandom() % 8u;
    if (dice == 0)
        return 1;
    if (dice == 1)
        return maxBlock;
    // With maxBlock 512 the remainder is 0..511 and the size 1..512; maxBlock must be at least 1.
    return 1 + static_cast<int> (nextRandom() % static_cast<std::uint32_t> (maxBlock));
}

void AudioThreadDriver::fillInput (int numSamples) noexcept
{
    // A tone with noise, peaks at 0.9: the bypassed path passes it as it is, so it stays under the
    // ceiling, while the input gain still drives the processed path far over it.
    for (int i = 0; i < numSamples; ++i)
    {
        phase += 0.031;
        for (int ch = 0; ch < 2; ++ch)
            storage.setSample (ch, i,
                               0.6f * static_cast<float> (std::sin (phase + ch)) + 0.3f * (2.0f * nextUnit() - 1.0f));
    }
}

void AudioThreadDriver::poison (int numSamples) noexcept
{
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    const int start = static_cast<int> (nextRandom() % static_cast<std::uint32_t> (numSamples));
    // Keeps the burst inside the block: with 8 samples and start 5, the length is 1..3 and the end
    // at most 8.
    const int length = 1 + static_cast<int> (nextRandom() % static_cast<std::uint32_t> (numSamples - start));
    const bool bothChannels = (nextRandom() & 1u) != 0;
    const int firstChannel = static_cast<int> (nextRandom() & 1u);
    for (int ch = 0; ch < 2; ++ch)
    {
        if (! bothChannels && ch != firstChannel)
            continue;
        for (int i = start; i < start + length; ++i)
            storage.setSample (ch, i, values[nextRandom() % 3u]);
        counts.poisonedSamples += length;
    }
    ++counts.bursts;
}

void AudioThreadDriver::checkOutput (int numSamples, long& bad, float& largest) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = storage.getSample (ch, i);
            // NaN needs the finite test, as it compares false with any limit.
            if (! std::isfinite (x) || std::abs (x) > limit)
            {
                if (bad++ == 0)
                    counts.firstBadSample = x;
                continue;
            }
            largest = std::max (largest, std::abs (x));
        }
}

void AudioThreadDriver::holdAutomation() noexcept
{
    automationHeld = true;
    // The flag is set before this read. With 10 blocks counted, block 11 may already have passed
    // the check in automate(); block 12 starts under the hold, so a count of 12 means block 11 is
    // over.
    const long target = counts.blocks.load() + 2;
    for (int waited = 0; counts.blocks.load() < target && waited < 500; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void AudioThreadDriver::automate() noexcept
{
    if (automationHeld.load())
        return;
    // One to three points, now and then a range end.
    const int points = 1 + static_cast<int> (nextRandom() % 3u);
    for (int k = 0; k < points; ++k)
    {
        auto* parameter = automated[nextRandom() % 3u];
        if (parameter == nullptr)
            continue;
        const auto dice = nextRandom() % 10u;
        parameter->setValueNotifyingHost (dice == 0 ? 0.0f : (dice == 1 ? 1.0f : nextUnit()));
        ++counts.automationPoints;
    }
}

void AudioThreadDriver::run() noexcept
{
    float* channels[2] = { storage.getWritePointer (0), storage.getWritePointer (1) };
    int runLeft = 0;
    bool bypassed = false;
    long bad = 0;
    float largest = 0.0f;

    while (keepRunning.load (std::memory_order_relaxed))
    {
        // The test sees the value before the decrement: a draw of 2 gives this block and two more,
        // so each draw covers 1 to 6 blocks.
        if (runLeft-- <= 0)
        {
            // A few blocks per call, then the other call: both crossfades are crossed often.
            bypassed = (nextRandom() % 3u) == 0;
            runLeft = static_cast<int> (nextRandom() % 6u);
        }
        const int numSamples = nextBlockSize();
        fillInput (numSamples);
        if (nextRandom() % 12u == 0)
            poison (numSamples);
        if (nextRandom() % 4u == 0)
            automate();

        // The host hands over its own channel pointers: a buffer that refers to them.
        juce::AudioBuffer<float> block (channels, 2, numSamples);
        long allocations = 0, locks = 0;
        {
            ArmedAllocationCounter allocationCounter;
            ArmedLockCounter lockCounter;
            if (bypassed)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            allocations = allocationCounter.count();
            locks = lockCounter.count();
        }

        checkOutput (numSamples, bad, largest);
        counts.allocations += allocations;
        counts.locks += locks;
        // bad and largest run on across blocks, so they are stored here, not added.
        counts.badSamples = bad;
        counts.largestMagnitude = largest;
        counts.samples += numSamples;
        counts.bypassedBlocks += bypassed ? 1 : 0;
        counts.sizeOneBlocks += numSamples == 1 ? 1 : 0;
        counts.fullBlocks += numSamples == maxBlock ? 1 : 0;
        counts.oddBlocks += (numSamples & 1) != 0 ? 1 : 0;
        // Counted last, so a thread that sees the new number also sees this block's figures.
        ++counts.blocks;
    }
}
} // namespace brasswick::test
