#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

// Counting allocator for this test executable. malloc and friends are interposed (operator new,
// juce::HeapBlock and std containers all end up here) and forward to glibc's own entry points.
// Only the thread that armed the counter is counted, and only while armed, so the other tests in
// this executable see a plain allocator.
// Under AddressSanitizer the allocator belongs to the sanitizer: no counting then.
#if defined(__SANITIZE_ADDRESS__)
 #define BRASSWICK_COUNT_ALLOCATIONS 0
#else
 #define BRASSWICK_COUNT_ALLOCATIONS 1
#endif

#if BRASSWICK_COUNT_ALLOCATIONS
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

#endif

namespace
{
thread_local bool countingArmed = false;
thread_local long allocationCount = 0;

inline void noteAllocation() noexcept
{
    if (countingArmed)
        ++allocationCount;
}

struct ArmedAllocationCounter
{
    ArmedAllocationCounter() { allocationCount = 0; countingArmed = true; }
    ~ArmedAllocationCounter() { countingArmed = false; }
    long count() const { return allocationCount; }
};
} // namespace

#if BRASSWICK_COUNT_ALLOCATIONS
extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t n, size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
#endif

namespace
{
void setParameter (BrasswickAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void fill (juce::AudioBuffer<float>& b, float amplitude, int& phase)
{
    for (int i = 0; i < b.getNumSamples(); ++i, ++phase)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            b.setSample (ch, i, amplitude * std::sin (0.05f * (float) phase + (float) ch));
}

TEST (ProcessBlockAllocation, CounterSeesAllocations)
{
    if (! BRASSWICK_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    // Guards the test below against a counter that cannot count.
    ArmedAllocationCounter counter;
    auto* p = new int (3);
    std::vector<float> v (100);
    juce::HeapBlock<float> h (64);
    delete p;
    EXPECT_GE (counter.count(), 3);
}

TEST (ProcessBlockAllocation, ProcessBlockNeverAllocates)
{
    if (! BRASSWICK_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    BrasswickAudioProcessor processor;
    constexpr int maxBlock = 256;
    processor.prepareToPlay (48000.0, maxBlock);

    // Every buffer the host could hand over exists before counting starts.
    juce::AudioBuffer<float> one (2, 1), full (2, maxBlock), oversized (2, 2 * maxBlock + 1), odd (2, 77);
    juce::MidiBuffer midi;
    int phase = 0;

    struct Step
    {
        juce::AudioBuffer<float>* buffer;
        float drive, input, output;
        bool bypassed, poison;
    };
    const Step steps[] = {
        { &full, 0.0f, 0.0f, 0.0f, false, false },   { &full, 100.0f, 24.0f, 0.0f, false, false },
        { &oversized, 100.0f, 24.0f, 0.0f, false, false }, { &one, 50.0f, -24.0f, 6.0f, false, false },
        { &odd, 0.0f, 0.0f, -24.0f, false, false },  { &full, 75.0f, 12.0f, 0.0f, true, false },
        { &oversized, 75.0f, 12.0f, 0.0f, true, false }, { &full, 25.0f, 0.0f, 0.0f, false, true },
        { &odd, 0.0f, 0.0f, 0.0f, false, false },
    };

    long counted = 0;
    for (const auto& s : steps)
    {
        setParameter (processor, "drive", s.drive);
        setParameter (processor, "input", s.input);
        setParameter (processor, "output", s.output);
        for (int k = 0; k < 3; ++k)
        {
            fill (*s.buffer, 0.9f, phase);
            if (s.poison)
                s.buffer->setSample (0, 0, std::numeric_limits<float>::quiet_NaN());

            ArmedAllocationCounter counter;
            if (s.bypassed)
                processor.processBlockBypassed (*s.buffer, midi);
            else
                processor.processBlock (*s.buffer, midi);
            counted += counter.count();
        }
    }
    EXPECT_EQ (counted, 0) << "heap allocations inside processBlock";
    EXPECT_GT (processor.inputClipCounter.load(), 0u); // the loud steps really were processed
}
} // namespace
