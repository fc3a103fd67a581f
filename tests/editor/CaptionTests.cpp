/*
 * Checks the words the editor shows for a drive value and how they are fitted to a width. The
 * caption is chosen from drive, language and time; the burst balloon then builds its lines from
 * the drive and that caption, so time reaches it through the caption alone. The percentage readout
 * and the font fitting are tested apart from this. The tests share the text constants below and no
 * changing state, so they can run in any order.
 */
#include "LayerTestSupport.h"

#include <editor/drawing/ComicPrimitives.h>
#include <editor/drawing/SpeechBalloon.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

// The conversion has to be explicit: juce::String's plain const char* constructor expects ASCII,
// and these texts are UTF-8 bytes.
juce::StringArray utf8Lines (std::initializer_list<const char*> lines)
{
    juce::StringArray result;
    for (auto* line : lines)
        result.add (juce::String::fromUTF8 (line));
    return result;
}

// The texts as the user reads them.
const char* const ellipsis = "\xe2\x80\xa6";
const char* const kitaQuestion = "\xe3\x82\xad\xe3\x82\xbf\xe2\x80\xa6\xef\xbc\x9f";             // キタ…？
const char* const kitaKitaDots = "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe2\x80\xa6"; // キタキタ…
const char* const kita2 = "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf";                    // キタキタ
// In these names the number after kita counts the copies of the word, and the one after Bang the
// exclamation marks; a bare Bang is one.
const char* const kita3 = "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf";
const char* const kita2Bang = "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81";
const char* const kita2Bang2 = "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81\xef\xbc\x81";
const char* const kita3Bang3 =
    "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81";
const char* const fullPower = "\xe3\x83\x95\xe3\x83\xab\xe3\x83\x91\xe3\x83\xaf\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x81";
const char* const finalForm = "\xe6\x9c\x80\xe7\xb5\x82\xe5\xbd\xa2\xe6\x85\x8b\xef\xbc\x81\xef\xbc\x81";
const char* const mindBlown =
    "\xe8\x84\xb3\xe6\xb1\x81\xe3\x83\x96\xe3\x82\xb7\xe3\x83\xa3\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81";
const char* const limitBreak = "\xe9\x99\x90\xe7\x95\x8c\xe7\xaa\x81\xe7\xa0\xb4\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81";
} // namespace

TEST (Captions, CaptionForFollowsTheTableAtItsLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float x;
        double t;
        juce::StringArray japanese;
        const char* english;
        bool shout, fullPower;
    };
    // A row begins exactly at its limit: 0.0599 still gives the dots, 0.06 the next caption. From
    // 0.995 on, four captions take turns, 1.4 s each: 4.3 s falls in the fourth, 5.6 s starts
    // again at the first, 7.0 s is the second. A negative time gives the first caption. Below full
    // power the time has no effect. Drives outside 0 to 1 act like the nearer end, but NaN and
    // both infinities act like 0, so even +inf does not reach full power.
    const Case cases[] = {
        { 0.0f, 0.0, utf8Lines ({ ellipsis }), "...", false, false },
        { 0.0599f, 0.0, utf8Lines ({ ellipsis }), "...", false, false },
        { 0.06f, 0.0, utf8Lines ({ kitaQuestion }), "Yes...?", false, false },
        { 0.2f, 0.0, utf8Lines ({ kitaKitaDots }), "Yes, yes...", false, false },
        { 0.36f, 0.0, utf8Lines ({ kita3 }), "Yes yes yes", false, false },
        { 0.5199f, 0.0, utf8Lines ({ kita3 }), "Yes yes yes", false, false },
        { 0.52f, 0.0, utf8Lines ({ kita2, kita2Bang }), "YES YES YES!", true, false },
        { 0.6667f, 0.0, utf8Lines ({ kita2, kita2Bang }), "YES YES YES!", true, false },
        { 0.68f, 0.0, utf8Lines ({ kita3, kita2Bang2 }), "YEEESSS!!!", true, false },
        { 0.84f, 3.0, utf8Lines ({ kita3, kita3Bang3 }), "YEEEEAAAHHH!!!!", true, false },
        { 0.9949f, 3.0, utf8Lines ({ kita3, kita3Bang3 }), "YEEEEAAAHHH!!!!", true, false },
        { 0.995f, 0.0, utf8Lines ({ fullPower }), "FULL POWER!!", true, true },
        { 0.995f, 1.39, utf8Lines ({ fullPower }), "FULL POWER!!", true, true },
        { 0.995f, 1.4, utf8Lines ({ finalForm }), "FINAL FORM!!", true, true },
        { 1.0f, 2.8, utf8Lines ({ mindBlown }), "MIND BLOWN!!!", true, true },
        { 1.0f, 4.3, utf8Lines ({ limitBreak }), "LIMIT BREAK!!!", true, true },
        { 1.0f, 5.6, utf8Lines ({ fullPower }), "FULL POWER!!", true, true },
        { 1.0f, 7.0, utf8Lines ({ finalForm }), "FINAL FORM!!", true, true },
        { 1.0f, -2.0, utf8Lines ({ fullPower }), "FULL POWER!!", true, true },
        { 2.5f, 1.5, utf8Lines ({ finalForm }), "FINAL FORM!!", true, true },
        { -0.3f, 0.0, utf8Lines ({ ellipsis }), "...", false, false },
        { nan, 1.5, utf8Lines ({ ellipsis }), "...", false, false },
        { inf, 1.5, utf8Lines ({ ellipsis }), "...", false, false },
        { -inf, 1.5, utf8Lines ({ ellipsis }), "...", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("x " + juce::String (c.x, 5) + ", t " + juce::String (c.t));
        const auto japanese = captionFor (c.x, false, c.t);
        EXPECT_EQ (japanese.lines, c.japanese);
        EXPECT_EQ (japanese.shout, c.shout);
        EXPECT_EQ (japanese.fullPower, c.fullPower);

        const auto english = captionFor (c.x, true, c.t);
        // English captions are a single line even where the Japanese one is split in two.
        EXPECT_EQ (english.lines, juce::StringArray (c.english));
        EXPECT_EQ (english.shout, c.shout);
        EXPECT_EQ (english.fullPower, c.fullPower);
    }
}

TEST (Captions, BurstBalloonLinesGrowWithTheDrive)
{
    const auto bangs = [] (int n) { return juce::String::repeatedString (juce::String::fromUTF8 ("\xef\xbc\x81"), n); };
    const auto kita = juce::String::fromUTF8 ("\xe3\x82\xad\xe3\x82\xbf");
    struct Case
    {
        float x;
        juce::StringArray lines;
    };
    // The marks number floor (5 x): 0.58 gives 2, 0.99 gives 4. The copies of the word agree with
    // 1 + floor (7 x): 4 at 0.5, 5 at 0.58, 7 at 0.99. Four copies split two and two; five and
    // seven fill lines of three, with the rest on a shorter line.
    const Case cases[] = {
        { 0.0f, { kita + juce::String::fromUTF8 (ellipsis) } },
        { 0.0999f, { kita + juce::String::fromUTF8 (ellipsis) } },
        { 0.1f, { kita } }, // floor (5 x) is still 0: no "！" line yet
        { 0.2f, { kita + kita, bangs (1) } },
        { 0.5f, { kita + kita, kita + kita, bangs (2) } },
        { 0.58f, { kita + kita + kita, kita + kita, bangs (2) } }, // five copies: lines of three
        { 0.99f, { kita + kita + kita, kita + kita + kita, kita, bangs (4) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // Japanese in both languages below full power.
        EXPECT_EQ (burstBalloonLines (c.x, captionFor (c.x, false, 0.0)), c.lines);
        EXPECT_EQ (burstBalloonLines (c.x, captionFor (c.x, true, 0.0)), c.lines);
    }

    // At full power the balloon shouts the caption of the chosen language.
    EXPECT_EQ (burstBalloonLines (1.0f, captionFor (1.0f, true, 1.5)), juce::StringArray ("FINAL FORM!!"));
    EXPECT_EQ (burstBalloonLines (1.0f, captionFor (1.0f, false, 0.0)), utf8Lines ({ fullPower }));
}

TEST (Captions, ReadoutRoundsHalvesAwayFromZero)
{
    struct Case
    {
        float x;
        const char* text;
    };
    // Eighths are exact in binary, so these are true halves: 0.125 is 12.5 %. Rounding halves to
    // even would give 12 and 62 for 0.125 and 0.625, but also 38 for 0.375. Drives outside 0 to 1
    // are clamped, and NaN reads 0.
    const Case cases[] = {
        { 0.0f, "DRIVE 0%" },    { 0.124f, "DRIVE 12%" },
        { 0.125f, "DRIVE 13%" }, { 0.375f, "DRIVE 38%" },
        { 0.625f, "DRIVE 63%" }, { 0.25f, "DRIVE 25%" },
        { 1.0f, "DRIVE 100%" },  { 1.2f, "DRIVE 100%" },
        { -0.2f, "DRIVE 0%" },   { std::numeric_limits<float>::quiet_NaN(), "DRIVE 0%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (driveReadout (c.x), juce::String (c.text));
    }
}

TEST (Captions, FitSqueezesToEightyPercentBeforeShrinkingAndNeverBelowEight)
{
    const auto font = embeddedFonts().displayFont (40.0f);
    const juce::StringArray lines { "YEEEEAAAHHH!!!!", "YES" };
    const float natural = widestLineWidth (lines, font);
    ASSERT_GT (natural, 100.0f);

    struct Case
    {
        float available;
        float expectedScale; // horizontal scale of the fitted font
        bool expectShrunk;   // height below 40
    };
    // At 0.6 of the natural width the squeeze stops at 0.8 and the height supplies the rest: 0.6 /
    // 0.8 = 0.75, about 30 of the 40. At 0.05 the height would have to be 2.5, so it stops at 8.
    const Case cases[] = {
        { natural + 1.0f, 1.0f, false },                                        // fits: untouched
        { natural / 1.1f, 1.0f / 1.1f, false },                                 // squeezed only
        { natural * 0.81f, 0.81f, false },      { natural * 0.6f, 0.8f, true }, // squeezed to the limit, then smaller
        { natural * 0.05f, 0.8f, true },                                        // the height stops at 8
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.available / natural);
        const auto fitted = fitCaptionFont (lines, font, c.available);
        EXPECT_NEAR (fitted.getHorizontalScale(), c.expectedScale, 0.01f);
        if (c.expectShrunk)
        {
            EXPECT_LT (fitted.getHeight(), 40.0f);
        }
        else
        {
            EXPECT_NEAR (fitted.getHeight(), 40.0f, 1.0e-3f);
        }
        EXPECT_GE (fitted.getHeight(), 8.0f);
        // At the minimum height the text may be wider than the space: 8 / 40 x 0.8 is still about
        // 0.16 of the natural width, against 0.05 available. The width is therefore checked only
        // above it.
        if (fitted.getHeight() > 8.0f)
        {
            EXPECT_LE (widestLineWidth (lines, fitted), c.available * 1.02f) << "fitted text stays within the width";
        }
    }
    EXPECT_FLOAT_EQ (fitCaptionFont (lines, font, natural * 0.05f).getHeight(), 8.0f);
    // With no lines there is nothing to fit, so the font keeps its height even for a width of 10.
    EXPECT_FLOAT_EQ (fitCaptionFont ({}, font, 10.0f).getHeight(), 40.0f);
}
