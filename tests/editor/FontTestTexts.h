#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Every text the page letters, as the user sees it. The glyph tests and the contact sheet share it.
namespace brasswick::testtexts
{

struct CaptionRow
{
    float driveBelow;   // the row is used while the drive is below this
    const char* japanese; // lines separated by '\n'
    const char* english;
    bool shout;
};

inline const std::vector<CaptionRow>& captionRows()
{
    static const std::vector<CaptionRow> rows {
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
    };
    return rows;
}

struct FullPowerCaption
{
    const char* japanese;
    const char* english;
};

inline const std::vector<FullPowerCaption>& fullPowerCaptions()
{
    static const std::vector<FullPowerCaption> captions {
        { "\xe3\x83\x95\xe3\x83\xab\xe3\x83\x91\xe3\x83\xaf\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x81", "FULL POWER!!" },
        { "\xe6\x9c\x80\xe7\xb5\x82\xe5\xbd\xa2\xe6\x85\x8b\xef\xbc\x81\xef\xbc\x81", "FINAL FORM!!" },
        { "\xe8\x84\xb3\xe6\xb1\x81\xe3\x83\x96\xe3\x82\xb7\xe3\x83\xa3\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81",
          "MIND BLOWN!!!" },
        { "\xe9\x99\x90\xe7\x95\x8c\xe7\xaa\x81\xe7\xa0\xb4\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81", "LIMIT BREAK!!!" },
    };
    return captions;
}

// Lettering in the display face outside the caption table: titles, panel labels, the clip
// warning, the sleeping mascot and the rumble sound effects.
inline juce::StringArray otherDisplayTexts()
{
    return { "BRASSWICK",
             juce::String::fromUTF8 ("\xe3\x83\x96\xe3\x83\xa9\xe3\x82\xb9\xe3\x82\xa6\xe3\x82\xa3\xe3\x83\x83\xe3\x82\xaf"),
             "IN", "OUT",
             juce::String::fromUTF8 ("\xe5\x85\xa5\xe5\x8a\x9b"),
             juce::String::fromUTF8 ("\xe5\x87\xba\xe5\x8a\x9b"),
             juce::String::fromUTF8 ("\xe9\x99\x90\xe7\x95\x8c!"),
             "zzz",
             juce::String::fromUTF8 ("\xe3\x82\xb4"),
             juce::String::fromUTF8 ("\xe3\x83\x89"),
             juce::String::fromUTF8 ("\xe3\x82\xad\xe3\x82\xbf\xe2\x80\xa6\xef\xbc\x81") };
}

// Small texts in the label face.
inline juce::StringArray labelTexts()
{
    return { "- SHONEN DRIVE UNIT -", "BRASSWICK   - shonen drive unit -", "IN", "OUT", "JP", "EN",
             "DRIVE 0%", "DRIVE 100%", "-24.0 dB", "0.0 dB", "24.0 dB", "-3.5 dB" };
}

inline juce::StringArray linesOf (const char* utf8)
{
    return juce::StringArray::fromLines (juce::String::fromUTF8 (utf8));
}

} // namespace brasswick::testtexts
