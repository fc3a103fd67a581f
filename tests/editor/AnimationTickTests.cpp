// One timer tick as a step over the animation record: glide, meters, peak holds, clip flashes,
// blinks, clocks, language follow-up and the lost-release check.

#include <editor/AnimationState.h>
#include <editor/drawing/ComicPrimitives.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;

// Keeps the state between ticks, and the inputs as last set: a value put into `in` once is seen
// again by each later tick.
struct Ticker
{
    AnimationState state;
    TickInputs in;

    TickResult tick() { return advanceAnimation (state, in); }
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
};

TEST (AnimationTick, DriveGlidesAThirdOfTheGapAndAFewPercentMore)
{
    Ticker t;
    t.in.driveFraction = 1.0f;
    // Each tick closes 35 % of the gap left to 1: 0.35, then 0.35 + 0.35 x 0.65 = 0.5775, then
    // 0.5775 + 0.35 x 0.4225 = 0.725375.
    const float expected[] = { 0.35f, 0.5775f, 0.725375f };
    for (float e : expected)
    {
        t.tick();
        EXPECT_NEAR (t.state.smoothedDrive, e, 1e-5f);
    }
    t.ticks (8);
    // The gap after n ticks is 0.65 to the power n: 0.0088 after 11, but still 0.0135 after 10.
    EXPECT_GT (t.state.smoothedDrive, 0.99f); // after 11 ticks
}

TEST (AnimationTick, MeterPositionsInDecibels)
{
    struct Case
    {
        float level, position;
    };
    // The scale is linear in decibels, from -48 dBFS at 0 to 0 dBFS at 1, so 0.5 (-6.02 dB) sits
    // at 41.98 / 48 = 0.8746. Levels above 1 stay at the top; 0.00398 lies just under -48 dB;
    // zero, negative and NaN levels read 0.
    const Case cases[] = {
        { 1.0f, 1.0f },
        { 2.0f, 1.0f },
        { 0.5f, 0.8746f },
        { 0.00398f, 0.0f },
        { 0.0f, 0.0f },
        { -1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { 0.0630957f, 0.5f } // -24 dBFS: half way
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_NEAR (meterPosition (c.level), c.position, 1e-4f);
    }
}

TEST (AnimationTick, MetersRiseAtOnceFallByAQuarterAndPeaksHold)
{
    Ticker t;
    t.in.levels = { 1.0f, 0.5f, 0.0f, 1.0f };
    t.tick();
    EXPECT_FLOAT_EQ (t.state.meterLevels[0], 1.0f);
    EXPECT_NEAR (t.state.meterLevels[1], 0.8746f, 1e-4f);
    EXPECT_FLOAT_EQ (t.state.meterLevels[2], 0.0f);
    EXPECT_FLOAT_EQ (t.state.meterPeaks[0], 1.0f);

    t.in.levels = { 0.0f, 0.0f, 0.0f, 0.0f };
    const float falls[] = { 0.75f, 0.5625f, 0.421875f };
    for (float f : falls)
    {
        t.tick();
        EXPECT_NEAR (t.state.meterLevels[0], f, 1e-6f);
    }

    // The hold runs out on the 45th tick after the drop (1500 ms at 33.33 ms per tick); until then
    // the mark stays at the top, afterwards it moves a fifth of the way down per tick.
    t.ticks (41);
    EXPECT_FLOAT_EQ (t.state.meterPeaks[0], 1.0f) << "44 ticks after the drop";
    t.tick();
    const float level = t.state.meterLevels[0];
    // The level is nearly 0 by now (0.75 to the power 45 is about 0.000002), so the mark lands
    // near 0.8 on this tick and near 0.64 on the next.
    EXPECT_NEAR (t.state.meterPeaks[0], 1.0f + (level - 1.0f) * 0.2f, 1e-6f) << "45th tick";
    const float before = t.state.meterPeaks[0];
    t.tick();
    EXPECT_NEAR (t.state.meterPeaks[0], before + (t.state.meterLevels[0] - before) * 0.2f, 1e-6f);
}

TEST (AnimationTick, ClipFlashLightsOnTheTickAndGoesOutOnTheTwelfthAfter)
{
    Ticker t;
    t.state.lastClipCounts = { 5, 9 }; // copied at construction: old clips do not light
    t.in.clipCounts = { 5, 9 };
    t.tick();
    EXPECT_FALSE (t.state.clipFlags[0]);
    EXPECT_FALSE (t.state.clipFlags[1]);

    t.in.clipCounts = { 6, 9 };
    t.tick();
    EXPECT_TRUE (t.state.clipFlags[0]);
    EXPECT_FALSE (t.state.clipFlags[1]);
    // The input count stays at 6, so nothing renews the flash: it is lit on the tick of the change
    // and the 11 after it.
    for (int i = 1; i <= 12; ++i)
    {
        t.tick();
        EXPECT_EQ (t.state.clipFlags[0], i < 12) << "tick " << i << " after the clip";
    }

    // Any change counts, even a counter that goes back (wrap).
    t.in.clipCounts = { 0, 9 };
    t.tick();
    EXPECT_TRUE (t.state.clipFlags[0]);
}

TEST (AnimationTick, FirstBlinkAfterAboutTwoAndAHalfSecondsShutsFourFrames)
{
    Ticker t;
    int firstBlink = -1;
    for (int i = 1; i <= 100 && firstBlink < 0; ++i)
    {
        t.tick();
        if (t.state.blinkTimeLeft > 0.0f)
            firstBlink = i;
    }
    // 75 steps of 33.333332 ms leave a few hundred-thousandths of a millisecond: the 76th starts it.
    EXPECT_EQ (firstBlink, 76);
    // The wait for the next blink is drawn on the tick that starts this one, from a hash seeded
    // with that tick's number, 76.
    const float expectedNext = 2000.0f + 3000.0f * hash01 (76.0f * 78.233f + 90.9286f);
    EXPECT_FLOAT_EQ (t.state.timeToNextBlink, expectedNext);
    EXPECT_GE (expectedNext, 2000.0f);
    EXPECT_LT (expectedNext, 5000.0f);

    // The tick that ended the search already counts as shut. Ten more ticks are about 333 ms, far
    // below the shortest wait of 2000 ms, so no second blink gets counted.
    int shut = 1;
    for (int i = 0; i < 10; ++i)
    {
        t.tick();
        if (t.state.blinkTimeLeft > 0.0f)
            ++shut;
    }
    EXPECT_EQ (shut, 4);
}

TEST (AnimationTick, FrameCounterWrapsAndTimeKeepsGrowing)
{
    Ticker t;
    t.state.frameCounter = 215998;
    t.state.animationTime = 7199.9;
    t.tick();
    EXPECT_EQ (t.state.frameCounter, 215999u);
    t.tick();
    EXPECT_EQ (t.state.frameCounter, 0u);
    // The step has to be the float quotient here: the exact 33.33... ms would be off by about
    // 2.5e-9 s after two ticks, more than the tolerance.
    EXPECT_NEAR (t.state.animationTime, 7199.9 + 2.0 * (1000.0f / 30.0f) / 1000.0, 1e-9);
}

TEST (AnimationTick, LanguageFollowsThePreferenceAndAsksForOneRebuild)
{
    struct Case
    {
        int preference;
        bool systemEnglish;
        bool english;
    };
    // -1 follows the system, 0 means Japanese and 1 English; the last two rows set the system to
    // the other language to show that it is ignored.
    const Case cases[] = { { -1, true, true }, { -1, false, false }, { 0, true, false }, { 1, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.preference) + (c.systemEnglish ? " en" : " ja"));
        Ticker t;
        // Starting in the wrong language forces a switch on the first tick; on the second the
        // language already matches, so no rebuild is due.
        t.state.showEnglish = ! c.english;
        t.in.uiLanguagePreference = c.preference;
        t.in.systemPrefersEnglish = c.systemEnglish;
        EXPECT_TRUE (t.tick().rebuildPageCache);
        EXPECT_EQ (t.state.showEnglish, c.english);
        EXPECT_FALSE (t.tick().rebuildPageCache);
    }
}

TEST (AnimationTick, LostReleaseEndsTheDragAndEveryTickRepaints)
{
    struct Case
    {
        int activeControl;
        bool buttonDown;
        bool endDrag;
    };
    const Case cases[] = { { 0, false, false }, { 1, true, false }, { 3, false, true }, { 2, false, true } };
    for (const auto& c : cases)
    {
        Ticker t;
        t.in.activeControl = c.activeControl;
        t.in.anyMouseButtonDown = c.buttonDown;
        const auto r = t.tick();
        EXPECT_EQ (r.endDrag, c.endDrag) << c.activeControl << " " << c.buttonDown;
    }
}
} // namespace
