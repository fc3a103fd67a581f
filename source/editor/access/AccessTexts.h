#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
// What a screen reader says for the page's elements. The element names stay English in both
// languages, as the host's parameter list names them; the caption is read as the page letters it.

// The parameter's value as the host shows it: its text and its unit ("45.00 %", "-7.50 dB").
juce::String parameterValueText (const juce::AudioParameterFloat& parameter);
juce::String parameterValueText (const juce::AudioParameterFloat& parameter, float normalised);

// The language switch's name for the lettering it shows: "Lettering: English" or "Lettering: Japanese".
juce::String letteringTitle (bool english);

// The balloon's caption at drive x (0..1) and its readout: "YEEEEAAAHHH!!!! drive 92 %". At full
// power the first exclamation stands for the four the page takes turns with, so the text changes
// only when the drive does.
juce::String captionText (float x, bool english);

// A published level (linear, 1 = 0 dBFS) in dBFS with one decimal, as the meter's scale reads it:
// "below -60 dBFS" under its floor and for silence or a level that is not a number.
juce::String levelText (float level);

// One meter: "left -12.0 dBFS, right -6.0 dBFS", and ", clipping" while its warning is lit.
juce::String meterText (float left, float right, bool clipping);
} // namespace brasswick
