#pragma once

#include <editor/drawing/Captions.h>
#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageBackground.h>
#include <editor/drawing/Rumble.h>
#include <editor/drawing/SpeechBalloon.h>

#include <juce_core/juce_core.h>

// Every text the page letters, as the user sees it, gathered from the tables the page draws from.
// The glyph tests check the embedded faces cover all of it.
namespace brasswick::testtexts
{

using brasswick::captionRows;
using brasswick::fullPowerCaptions;

inline juce::StringArray linesOf (const char* utf8)
{
    return juce::StringArray::fromLines (juce::String::fromUTF8 (utf8));
}

// Lettering in the display face outside the caption table: titles and panel labels of both pages,
// the clip warning, the sleeping figure, the rumble sound effects and the vector balloon's lines.
inline juce::StringArray otherDisplayTexts()
{
    juce::StringArray texts;
    for (bool english : { false, true })
    {
        const auto page = pageTexts (english);
        texts.addArray ({ page.title, page.inputLabel, page.outputLabel });
    }
    // The meter's clip warning, the same in both languages.
    texts.add (juce::String::fromUTF8 ("\xe9\x99\x90\xe7\x95\x8c!"));
    texts.add (sleepLettering);
    texts.add (juce::String::fromUTF8 (rumbleColumnLetter));
    texts.add (juce::String::fromUTF8 (rumbleRowLetter));
    for (int step = 0; step <= 100; ++step)
    {
        const float x = static_cast<float> (step) / 100.0f;
        texts.addArray (burstBalloonLines (x, captionFor (x, false, 0.0)));
    }
    texts.removeDuplicates (false);
    texts.removeEmptyStrings();
    return texts;
}

// Small texts in the label face.
inline juce::StringArray labelTexts()
{
    juce::StringArray texts;
    for (bool english : { false, true })
    {
        const auto page = pageTexts (english);
        texts.addArray ({ page.subtitle, page.smallInputLabel, page.smallOutputLabel });
    }
    texts.addArray (
        { "JP", "EN", driveReadout (0.0f), driveReadout (1.0f), "-24.0 dB", "0.0 dB", "24.0 dB", "-3.5 dB" });
    texts.removeEmptyStrings();
    return texts;
}

} // namespace brasswick::testtexts
