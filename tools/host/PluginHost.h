#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace host
{
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Scans a .vst3 bundle (on Linux also a .lv2 bundle) and instantiates its first class, as a DAW would. Empty on failure, with
// the reason in errorMessage.
std::vector<juce::PluginDescription> scanBundle (const juce::File& bundle);
LoadedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize, juce::String& errorMessage);

// The host state of a VST3 instance wraps the plug-in's own component chunk; these reach into it.
juce::MemoryBlock extractComponentChunk (const juce::MemoryBlock& hostState);
juce::MemoryBlock replaceComponentChunk (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk);

// The plug-in's XML document at the start of its component chunk (JUCE's binary XML container).
std::unique_ptr<juce::XmlElement> xmlFromComponentChunk (const juce::MemoryBlock& chunk);
juce::MemoryBlock withXmlInComponentChunk (const juce::MemoryBlock& chunk, const juce::XmlElement& xml);
} // namespace host
