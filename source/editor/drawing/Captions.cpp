/*
 * Chooses the balloon's words from the drive, the language and the time. captionFor takes one of
 * the rotating exclamations at full power and otherwise the first table row whose limit lies above
 * the drive. burstBalloonLines passes the lines of a full-power caption through and otherwise
 * builds its own from the drive. Both treat a non-finite drive as 0.
 */
#include "editor/drawing/Captions.h"

#include <cmath>

namespace brasswick
{

// Rows must stay in rising order of driveBelow, because captionFor stops at the first match. The
// limit of 2.0 lets the last row catch drives from 0.84 up to full power.
const std::array<CaptionRow, 7>& captionRows()
{
    // clang-format off
    static const std::array<CaptionRow, 7> rows { {
        { 0.06f, "\xe2\x80\xa6", "...", false },
        { 0.20f, "\xe3\x82\xad\xe3\x82\xbf\xe2\x80\xa6\xef\xbc\x9f", "Yes...?", false },
        { 0.36f, "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe2\x80\xa6", "Yes, yes...", false },
        { 0.52f, "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf", "Yes yes yes", false },
        { 0.68f, "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\n\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81",
          "YES YES YES!", true },
        { 0.84f, "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\n"
                 "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81\xef\xbc\x81",
          "YEEESSS!!!", true },
        { 2.0f, "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\n"
                "\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xe3\x82\xad\xe3\x82\xbf\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81",
          "YEEEEAAAHHH!!!!", true },
    } };
    // clang-format on
    return rows;
}

const std::array<FullPowerCaption, 4>& fullPowerCaptions()
{
    // clang-format off
    static const std::array<FullPowerCaption, 4> captions { {
        { "\xe3\x83\x95\xe3\x83\xab\xe3\x83\x91\xe3\x83\xaf\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x81", "FULL POWER!!" },
        { "\xe6\x9c\x80\xe7\xb5\x82\xe5\xbd\xa2\xe6\x85\x8b\xef\xbc\x81\xef\xbc\x81", "FINAL FORM!!" },
        { "\xe8\x84\xb3\xe6\xb1\x81\xe3\x83\x96\xe3\x82\xb7\xe3\x83\xa3\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81",
          "MIND BLOWN!!!" },
        { "\xe9\x99\x90\xe7\x95\x8c\xe7\xaa\x81\xe7\xa0\xb4\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81", "LIMIT BREAK!!!" },
    } };
    // clang-format on
    return captions;
}

Caption captionFor (float x, bool english, double t)
{
    if (! std::isfinite (x))
        x = 0.0f;

    Caption caption;
    if (x >= fullPowerDrive)
    {
        // Taking the remainder before the cast keeps a large time within int range. At t = 3.0 the
        // quotient is about 2.14, so index 2 is shown; an infinite t gives NaN here and falls back
        // to index 0.
        const double turns = std::fmod (std::fmax (t, 0.0) / fullPowerCaptionSeconds, 4.0);
        const int index = juce::jlimit (0, 3, static_cast<int> (std::floor (std::isfinite (turns) ? turns : 0.0)));
        const auto& text = fullPowerCaptions()[static_cast<size_t> (index)];
        caption.lines.add (juce::String::fromUTF8 (english ? text.english : text.japanese));
        caption.shout = true;
        caption.fullPower = true;
        return caption;
    }

    for (const auto& row : captionRows())
    {
        // The limit is exclusive: a drive of exactly 0.20 skips the second row and gets the third.
        if (row.driveBelow > x)
        {
            caption.shout = row.shout;
            if (english)
                caption.lines.add (juce::String::fromUTF8 (row.english));
            else
                caption.lines = juce::StringArray::fromLines (juce::String::fromUTF8 (row.japanese));
            return caption;
        }
    }
    return caption;
}

juce::StringArray burstBalloonLines (float x, const Caption& caption)
{
    if (caption.fullPower)
        return caption.lines;
    if (! std::isfinite (x))
        x = 0.0f;
    x = juce::jlimit (0.0f, 1.0f, x);

    const auto kita = juce::String::fromUTF8 ("\xe3\x82\xad\xe3\x82\xbf");
    // A drive of 0.5 gives 4 copies in two lines of 2; a drive of 1 gives 8, split 3, 3 and 2.
    const int copies = static_cast<int> (std::floor (7.0f * x)) + 1;
    const int perLine = copies >= 5 ? 3 : 2;

    juce::StringArray lines;
    for (int done = 0; done < copies; done += perLine)
        lines.add (juce::String::repeatedString (kita, juce::jmin (perLine, copies - done)));

    if (x < 0.1f)
    {
        lines.getReference (lines.size() - 1) += juce::String::fromUTF8 ("\xe2\x80\xa6");
    }
    else
    {
        // Between 0.1 and 0.2 this is 0 and no line is added; 0.5 gives 2 marks, and at 1 the
        // limit turns 5 into 4.
        const int bangs = juce::jlimit (0, 4, static_cast<int> (std::floor (5.0f * x)));
        if (bangs > 0)
            lines.add (juce::String::repeatedString (juce::String::fromUTF8 ("\xef\xbc\x81"), bangs));
    }
    return lines;
}

} // namespace brasswick
