/*
 * Runs a complete processor on one buffer at a time and compares the output samples with values
 * worked out by hand. A test sets parameters as a host would, prepares the processor, then passes
 * in a buffer long enough to hold the latency plus a tail, so one call is enough to see the
 * delayed impulse. Normal and bypassed processing are held to the same delay, and further tests
 * cover gain, drive, an unprepared processor and a mono layout. Each processor is local to its
 * test, so nothing carries over between them.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void setParameter (BrasswickAudioProcessor& p, const char* id, float value)
{
    // value is in the parameter's own units (percent or dB), while the host-facing setter takes 0
    // to 1, hence the conversion.
    auto* param = p.apvts.getParameter (id);
    // ASSERT leaves only this helper; the calling test carries on, marked as failed.
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

juce::AudioBuffer<float> impulseBuffer (int channels, int length, int at, float height)
{
    juce::AudioBuffer<float> b (channels, length);
    // A sized AudioBuffer starts with undefined contents, and firstNonZero needs true silence
    // around the impulse.
    b.clear();
    for (int ch = 0; ch < channels; ++ch)
        b.setSample (ch, at, height);
    return b;
}

// Compares with exact zero, so even the faintest sample ahead of the impulse counts as its
// arrival. A silent channel gives -1.
int firstNonZero (const juce::AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > 0.0f)
            return i;
    return -1;
}

// What the host is told is what the host gets: at every rate the reported latency is the
// limiter lookahead plus the oversampler latency, and an impulse through processBlock (drive
// off) and processBlockBypassed arrives exactly that late.
class ProcessBlockLatency : public ::testing::TestWithParam<double>
{
};

TEST_P (ProcessBlockLatency, ReportedLatencyIsTheHeardLatency)
{
    const double rate = GetParam();
    for (bool bypassed : { false, true })
    {
        BrasswickAudioProcessor processor;
        setParameter (processor, "drive", 0.0f);
        processor.prepareToPlay (rate, 512);

        // Read after prepareToPlay because the lookahead follows the rate: 1.5 ms at 44100 Hz is
        // 66.15, rounded up to 67 samples.
        const int latency = processor.getLatencySamples();
        EXPECT_EQ (latency, processor.engine.totalLatency);
        // Limiter lookahead, oversampler, and the 40-sample linear-phase low-pass after it.
        EXPECT_EQ (latency, std::max (33, (int) std::ceil (0.0015 * processor.engine.currentSampleRate))
                                + processor.engine.oversamplerLatency + 40);

        // Longer than the 512 samples prepared for, so this call also covers an oversized block.
        auto buffer = impulseBuffer (2, latency + 600, 100, 0.5f);
        juce::MidiBuffer midi;
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        EXPECT_EQ (firstNonZero (buffer, 0), 100 + latency) << (bypassed ? "bypassed" : "drive off");
        // Exact equality, with no tolerance: the impulse has to come through at unchanged height.
        EXPECT_EQ (buffer.getSample (1, 100 + latency), 0.5f);
        EXPECT_EQ (processor.getLatencySamples(), latency) << "latency must not move while playing";
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, ProcessBlockLatency,
                          ::testing::Values (22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 768000.0));

// The three parameters reach the engine: with drive off the output is the input scaled by both
// gains, delayed.
TEST (ProcessBlock, ParametersDriveTheEngine)
{
    BrasswickAudioProcessor processor;
    setParameter (processor, "drive", 0.0f);
    setParameter (processor, "input", 6.0f);
    setParameter (processor, "output", -12.0f);
    processor.prepareToPlay (48000.0, 256);
    const int latency = processor.getLatencySamples();

    auto buffer = impulseBuffer (2, latency + 300, 10, 0.25f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // The gains add up in dB: +6 - 12 = -6 dB, so 0.25 becomes about 0.125.
    const float expected = 0.25f * std::pow (10.0f, -6.0f / 20.0f);
    EXPECT_NEAR (buffer.getSample (0, 10 + latency), expected, 1e-6f);

    // Drive on changes the sound (and, being at 100 %, the level by several dB).
    setParameter (processor, "drive", 100.0f);
    processor.reset();
    juce::AudioBuffer<float> sine (2, 9600);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, i, 0.1f * std::sin (2.0f * 3.14159265f * (float) i / 48.0f));
    // Taken before processing, which overwrites the buffer. Only the second half is measured,
    // leaving out the latency and the onset.
    const float inputRms = sine.getRMSLevel (0, 4800, 4800);
    processor.processBlock (sine, midi);
    // The gains alone would leave about half the input level, so drive must add at least another
    // 50 %.
    EXPECT_GT (sine.getRMSLevel (0, 4800, 4800), inputRms * 1.5f * std::pow (10.0f, -6.0f / 20.0f));
    // The sine peaks at 0.1, or about 0.1995 after the +6 dB input gain, so 0.19 needs a level
    // taken behind that gain.
    EXPECT_GT (processor.inputLevelLeft.load(), 0.19f);
    EXPECT_GT (processor.outputLevelRight.load(), 0.0f);
}

TEST (ProcessBlock, BeforePrepareOnlySanitizes)
{
    BrasswickAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 4);
    const float in[] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), 5000.0f, -0.25f };
    const float expected[] = { 0.5f, 0.0f, 1024.0f, -0.25f };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            buffer.setSample (ch, i, in[i]);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), expected[i]);
    // Cutting 5000 down to 1024 is not counted as an output clip.
    EXPECT_EQ (processor.outputClipCounter.load(), 0u);
}

TEST (ProcessBlock, MonoLayoutProcessesOneChannel)
{
    BrasswickAudioProcessor processor;
    BrasswickAudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout has to be in place before prepareToPlay, and without it the one-channel buffer
    // below would not fit.
    ASSERT_TRUE (processor.setBusesLayout (mono));
    setParameter (processor, "drive", 0.0f);
    processor.prepareToPlay (44100.0, 128);
    EXPECT_EQ (processor.engine.numProcessChannels, 1);

    const int latency = processor.getLatencySamples();
    auto buffer = impulseBuffer (1, latency + 200, 5, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (firstNonZero (buffer, 0), 5 + latency);
    // With one channel the right meter repeats the left.
    EXPECT_EQ (processor.inputLevelRight.load(), processor.inputLevelLeft.load());
}
} // namespace
