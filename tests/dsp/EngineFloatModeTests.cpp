// The block runs with denormals flushed whatever floating-point mode the host's thread is in, and
// leaves the host's mode as it found it: the same bits, and the same speed, in every host.

#include "dsp/DriveEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE__) || defined(_M_X64)
 #include <xmmintrin.h>

namespace brasswick
{
namespace
{
constexpr unsigned flushBits = 0x8040; // flush-to-zero and denormals-are-zero

// Samples below the smallest normal float, which a mode that keeps denormals carries through
// arithmetic (the limiter below shows it) and a flushing mode reads and writes as 0.
void fillDenormals (juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, (i % 2 == 0 ? 1.0f : -1.0f) * 1.0e-39f * (float) (1 + i % 7));
}

// Samples whose bits are not a zero, counted from the bits: a comparison under denormals-are-zero
// would read a denormal as 0 itself.
int nonZeroSamples (const juce::AudioBuffer<float>& b)
{
    int count = 0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float x = b.getSample (ch, i);
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof bits);
            count += (bits & 0x7fffffffu) != 0 ? 1 : 0;
        }
    return count;
}

TEST (EngineFloatMode, DenormalsAreFlushedWhateverTheHostThreadsModeAndItsModeIsKept)
{
    DriveEngine engine;
    engine.prepare (48000.0, 256, 2);
    engine.reset ({ 0.0f, 1.0f, 1.0f });

    const unsigned callerMode = _mm_getcsr();
    for (const unsigned hostMode : { callerMode & ~flushBits, callerMode | flushBits })
    {
        SCOPED_TRACE (testing::Message() << "host thread's MXCSR " << std::hex << hostMode);
        _mm_setcsr (hostMode);
        juce::AudioBuffer<float> buffer (2, 256);
        int nonZero = 0;
        for (int block = 0; block < 4; ++block) // past the latency, so the tiny input reaches the output
        {
            fillDenormals (buffer);
            engine.processBlockInternal (buffer, false, { 0.0f, 1.0f, 1.0f }, 2, 2);
            nonZero += nonZeroSamples (buffer);
        }
        const unsigned after = _mm_getcsr();
        _mm_setcsr (callerMode);
        EXPECT_EQ (nonZero, 0);
        EXPECT_EQ (after, hostMode);
    }

    // Negative control: the same tiny samples through the engine's limiter alone, outside the block
    // and in a mode that keeps denormals, do come out, so the check above can see them.
    _mm_setcsr (callerMode & ~flushBits);
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 2);
    juce::AudioBuffer<float> buffer (2, 256);
    int nonZero = 0;
    for (int block = 0; block < 2; ++block)
    {
        fillDenormals (buffer);
        float* channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
        limiter.processBlock (channels, 2, 256);
        nonZero += nonZeroSamples (buffer);
    }
    _mm_setcsr (callerMode);
    EXPECT_GT (nonZero, 256);
}
} // namespace
} // namespace brasswick
#endif
