// Pushing a run of 1s at once must leave the window exactly as pushing them one by one: the
// minima that follow agree, whatever the run's length against the window and its phase.

#include "dsp/SlidingMinimum.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace brasswick
{
namespace
{
struct OnesCase
{
    int windowLength;
    int before; // values pushed before the run, which set the phase
    int run;    // 1s pushed as a run
};

class SlidingMinimumOnes : public ::testing::TestWithParam<OnesCase>
{
};

TEST_P (SlidingMinimumOnes, RunOfOnesEqualsOneByOne)
{
    const auto c = GetParam();
    std::vector<float> storageA (static_cast<size_t> (SlidingMinimum::storageFor (c.windowLength)));
    std::vector<float> storageB (storageA.size());
    SlidingMinimum a, b;
    a.prepare (c.windowLength, storageA.data());
    b.prepare (c.windowLength, storageB.data());

    std::mt19937 random (static_cast<unsigned> (c.windowLength * 1000 + c.before * 10 + c.run));
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    for (int i = 0; i < c.before; ++i)
    {
        const float v = value (random);
        ASSERT_EQ (a.push (v), b.push (v));
    }
    for (int i = 0; i < c.run; ++i)
        a.push (1.0f);
    b.pushOnes (c.run);
    EXPECT_EQ (a.nextMinimumIsOne(), b.nextMinimumIsOne());

    // Low values after the run show every value still in the window, 1s included.
    for (int i = 0; i < 3 * c.windowLength + 5; ++i)
    {
        const float v = i % 7 == 0 ? 1.0f : value (random);
        ASSERT_EQ (a.push (v), b.push (v)) << "push " << i << " after the run";
    }
}

INSTANTIATE_TEST_SUITE_P (Phases, SlidingMinimumOnes,
                          ::testing::Values (OnesCase { 1, 0, 3 }, OnesCase { 2, 1, 1 }, OnesCase { 5, 0, 0 },
                                             OnesCase { 5, 2, 3 }, OnesCase { 5, 2, 4 }, OnesCase { 5, 4, 12 },
                                             OnesCase { 36, 17, 35 }, OnesCase { 113, 0, 113 },
                                             OnesCase { 113, 50, 32 }, OnesCase { 113, 100, 400 }));
} // namespace
} // namespace brasswick
