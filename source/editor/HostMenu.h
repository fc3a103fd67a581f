#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
// Asks the host for its context menu of the parameter (automation, MIDI learn...) and shows it at
// position, in the editor's pixels. Returns false, having done nothing, without a host context, a
// parameter or a menu the host offers.
bool showHostMenu (const juce::AudioProcessorEditorHostContext* context, const juce::AudioProcessorParameter* parameter,
                   juce::Point<int> position);
} // namespace brasswick
