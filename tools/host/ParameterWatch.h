#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace host
{
// Runs the message loop for a while with the editor open, printing the parameter's value as the
// host shows it ("watch: Drive 45.00 %") first and each time it changes, as an automation lane
// follows a change made in the plug-in's window (by a screen reader, say). Returns the changes seen.
int watchParameter (juce::AudioProcessorParameter& parameter, int milliseconds);
} // namespace host
