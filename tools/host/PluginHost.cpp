/*
 * Finds the plug-ins in a bundle, instantiates the first, and edits the state that a host saves
 * for it. loadPlugin uses one format object for both the scan and the instantiation. The state
 * functions work on two nested layers: the host's XML document holds the component chunk as base64
 * text, and that chunk begins with the plug-in's own XML in binary form. To change a setting, a
 * caller unwraps both layers, edits the XML and wraps them again in reverse order.
 */
#include "PluginHost.h"

namespace host
{
// A .lv2 bundle is hosted as LV2 where this host is built with LV2 support; anything else as VST3.
static std::unique_ptr<juce::AudioPluginFormat> formatFor (const juce::File& bundle)
{
   #if JUCE_PLUGINHOST_LV2
    if (bundle.hasFileExtension ("lv2"))
        return std::make_unique<juce::LV2PluginFormat>();
   #endif
    juce::ignoreUnused (bundle);
    return std::make_unique<juce::VST3PluginFormat>();
}

// The format that scanned a bundle also instantiates it: an LV2 bundle outside the standard folders
// is known only to the format object that loaded it.
static std::vector<juce::PluginDescription> scanBundle (juce::AudioPluginFormat& format, const juce::File& bundle)
{
    // This array deletes its descriptions on return, so the result receives copies.
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    std::vector<juce::PluginDescription> result;
    for (auto* d : found)
        result.push_back (*d);
    return result;
}

std::vector<juce::PluginDescription> scanBundle (const juce::File& bundle)
{
    return scanBundle (*formatFor (bundle), bundle);
}

LoadedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize, juce::String& errorMessage)
{
    LoadedPlugin loaded;
    if (! bundle.exists())
    {
        errorMessage = "no such bundle: " + bundle.getFullPathName();
        return loaded;
    }

    auto format = formatFor (bundle);
    auto descriptions = scanBundle (*format, bundle);
    if (descriptions.empty())
    {
        errorMessage = "no plug-in found in " + bundle.getFullPathName();
        return loaded;
    }

    loaded.description = descriptions.front();
    // On failure the instance is null although the description is already filled in, so callers
    // have to test the instance.
    loaded.instance = format->createInstanceFromDescription (loaded.description, sampleRate, blockSize, errorMessage);
    return loaded;
}

static constexpr int binaryXmlMagic = 0x21324356;

juce::MemoryBlock extractComponentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    // State that is not JUCE's binary XML, or that has no IComponent element, yields an empty
    // chunk.
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

juce::MemoryBlock replaceComponentChunk (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock result;
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        if (auto* component = head->getChildByName ("IComponent"))
        {
            // The old text has to go first: a new text element is added beside existing ones, and
            // extractComponentChunk would read them joined together. Other elements of the host's
            // document are kept.
            component->deleteAllTextElements();
            component->addTextElement (chunk.toBase64Encoding());
        }
        juce::AudioProcessor::copyXmlToBinary (*head, result);
    }
    return result;
}

std::unique_ptr<juce::XmlElement> xmlFromComponentChunk (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock withXmlInComponentChunk (const juce::MemoryBlock& chunk, const juce::XmlElement& xml)
{
    // Keep whatever the VST3 wrapper appended after the plug-in's own blob.
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (xml, result);
    // The size is tested first because the two header fields read here take 8 bytes. A shorter
    // chunk, or one with a different first word, adds nothing to the new XML.
    if (chunk.getSize() >= 8 && (int) chunk.getBitRange (0, 32) == binaryXmlMagic)
    {
        const auto ownSize = 8 + (size_t) (juce::uint32) chunk.getBitRange (32, 32);
        if (ownSize < chunk.getSize())
            result.append (static_cast<const char*> (chunk.getData()) + ownSize, chunk.getSize() - ownSize);
    }
    return result;
}
} // namespace host
