#include "plugin/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The counting allocator is tests/support/AllocationCounter.cpp; under a sanitizer the allocator
// belongs to the sanitizer and nothing is counted.
using brasswick::test::ArmedAllocationCounter;

namespace
{
void* volatile heapSink = nullptr;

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
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    // Guards the test below against a counter that cannot count.
    ArmedAllocationCounter counter;
    auto* p = new int (3);
    std::vector<float> v (100);
    juce::HeapBlock<float> h (64);
    // Each kept where the optimiser cannot see, so that no allocation is dropped as unused.
    heapSink = p;
    heapSink = v.data();
    heapSink = h.get();
    delete p;
    EXPECT_GE (counter.count(), 3);
}

TEST (ProcessBlockAllocation, ProcessBlockNeverAllocates)
{
    if (! BRASSWICK_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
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
