#include "dsp/LinearPhaseLowPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace brasswick;

namespace
{
// Blocks of these sizes in turn: single samples, vector bodies with and without tails, and blocks
// longer than the filter's internal piece of 256.
const int blockSizes[] = { 1, 7, 8, 9, 255, 256, 257, 600, 3, 64 };

struct Stereo
{
    std::vector<float> left, right;
};

Stereo noise (int length)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> level (-1.0f, 1.0f);
    Stereo s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        s.left[(size_t) i] = level (rng);
        s.right[(size_t) i] = i % 97 == 0 ? 1.0f : 0.25f * level (rng);
    }
    return s;
}

// Takes the signal by value because process() overwrites its channels in place; the caller's input
// stays intact for the next width.
Stereo filtered (Stereo s, SimdWidth width)
{
    LinearPhaseLowPass lowPass;
    lowPass.setMaximumSimdWidth (width);
    lowPass.prepare (2);
    for (int r = 0, position = 0; position < (int) s.left.size(); ++r)
    {
        // The last block is cut to what is left: 5000 samples are three rounds of 1460, then 536
        // more, then 84 of the 257 due. The 10 has to match the number of entries in blockSizes.
        const int length = std::min (blockSizes[r % 10], (int) s.left.size() - position);
        float* channels[2] = { s.left.data() + position, s.right.data() + position };
        lowPass.process (channels, 2, length);
        position += length;
    }
    return s;
}

TEST (LinearPhaseLowPass, EveryWidthGivesTheSameBits)
{
    const auto input = noise (5000);
    const auto scalar = filtered (input, SimdWidth::one);
    for (SimdWidth width : { SimdWidth::four, SimdWidth::eight, SimdWidth::sixteen })
    {
        if (! simdWidthAvailable (width))
            continue;
        SCOPED_TRACE ("width " + std::to_string ((int) width));
        const auto wide = filtered (input, width);
        EXPECT_EQ (std::memcmp (wide.left.data(), scalar.left.data(), input.left.size() * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (wide.right.data(), scalar.right.data(), input.right.size() * sizeof (float)), 0);
    }
}

// Across blocks and the filter's internal pieces, every output is the symmetric convolution of the
// input with the taps, delayed by delaySamples (worked out here in double precision).
TEST (LinearPhaseLowPass, IsTheDelayedSymmetricConvolution)
{
    const auto input = noise (3000);
    // This instance filters nothing; it is prepared only so that its taps can be read.
    LinearPhaseLowPass reference;
    reference.prepare (1);
    constexpr int d = LinearPhaseLowPass::delaySamples;
    const auto at = [&input] (int i) { return i >= 0 && i < (int) input.left.size() ? (double) input.left[(size_t) i] : 0.0; };

    for (SimdWidth width : { SimdWidth::one, SimdWidth::eight })
    {
        const auto out = filtered (input, width);
        double worst = 0.0;
        for (int n = 0; n < (int) input.left.size(); ++n)
        {
            // taps[0] is the centre and each taps[k] serves two inputs, k samples either side of
            // it. The newest input used is n - d + d = n, so no output depends on the future.
            double expected = reference.taps[0] * at (n - d);
            for (int k = 1; k <= d; ++k)
                expected += reference.taps[k] * (at (n - d - k) + at (n - d + k));
            worst = std::max (worst, std::fabs (out.left[(size_t) n] - expected));
        }
        EXPECT_LT (worst, 1e-6) << "width " << (int) width;
    }
}
} // namespace
