#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace host
{
// Opens the same bytes afresh each time it is called (the checks and the reader each read them).
using StreamOpener = std::function<std::unique_ptr<juce::InputStream>()>;

// Reads a whole WAV or AIFF input for rendering: mono or stereo, 8/16/24/32-bit, 8000 to 768000
// Hz, at most 20 minutes, never shorter than its header claims. The header's claims are checked
// before anything is allocated for them. Returns nothing and sets error (one line naming `name`)
// when the data is refused.
std::optional<juce::AudioBuffer<float>> readAudioStream (const StreamOpener& open, const juce::String& name,
                                                         double& rate, juce::String& error);

// The same for a file, with the file's own refusals first: missing, a directory, unreadable, empty.
std::optional<juce::AudioBuffer<float>> readAudioFile (const juce::File& file, double& rate, juce::String& error);
} // namespace host
