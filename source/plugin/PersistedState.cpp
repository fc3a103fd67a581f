#include "plugin/PluginProcessor.h"

#include "dsp/ParameterRanges.h"
#include "plugin/ParameterIds.h"
#include "plugin/StateText.h"

#include <algorithm>

namespace
{
struct ParameterBounds
{
    const char* id;
    double lowest, highest, fallback;
};

// A stored value outside its bounds is replaced by the fallback, not clamped: an out-of-range value
// means the blob is damaged, and the nearest bound would be a guess. Drive falls back to 0 (no effect).
constexpr ParameterBounds parameterBounds[] = {
    { brasswick::ids::drive, brasswick::ranges::drivePercent.start, brasswick::ranges::drivePercent.end, 0.0 },
    { brasswick::ids::input, brasswick::ranges::inputDecibels.start, brasswick::ranges::inputDecibels.end, 0.0 },
    { brasswick::ids::output, brasswick::ranges::outputDecibels.start, brasswick::ranges::outputDecibels.end, 0.0 },
};

constexpr int maxStateBytes = 1024 * 1024;

// The text of a state container (JUCE's binary XML: magic, length, UTF-8 text) up to where its string
// ends, held to what JUCE's XML parser can be given.
bool holdsValidText (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return false;
    const auto claimed = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const int length = juce::jmin (sizeInBytes - 8, claimed);
    if (length <= 0)
        return false;
    const auto* text = static_cast<const unsigned char*> (data) + 8;
    const auto* end = std::find (text, text + length, (unsigned char) 0); // where the string ends
    return brasswick::isParsableStateText ({ reinterpret_cast<const char*> (text), (size_t) (end - text) });
}

// XML may repeat an attribute and JUCE keeps every copy as a property: reads see the first copy,
// while writing the tree back out keeps the last one. Keeping only the first copies makes what is
// saved the state that was live, so a damaged blob cannot come back as something else.
void keepFirstOfEachProperty (juce::ValueTree tree)
{
    juce::NamedValueSet firsts;
    bool repeated = false;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (firsts.contains (name))
            repeated = true;
        else
            firsts.set (name, tree.getProperty (name));
    }
    if (repeated)
    {
        tree.removeAllProperties (nullptr);
        for (const auto& property : firsts)
            tree.setProperty (property.name, property.value, nullptr);
    }
    for (auto child : tree)
        keepFirstOfEachProperty (child);
}
} // namespace

void BrasswickAudioProcessor::sanitiseParameterTree (juce::ValueTree& tree) const
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);
        const auto id = child.getProperty (idProperty).toString();

        for (const auto& bounds : parameterBounds)
        {
            if (id != bounds.id)
                continue;

            double value = child.hasProperty (valueProperty)
                               ? child.getProperty (valueProperty).toString().getDoubleValue()
                               : bounds.fallback;
            if (! std::isfinite (value) || value < bounds.lowest || value > bounds.highest)
                value = bounds.fallback;
            child.setProperty (valueProperty, value, nullptr);
            break;
        }
    }
}

void BrasswickAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    if (! state.isValid())
        return;

    // A parameter that the last loaded document left out runs at its default, but its entry in the
    // tree has no value until it next changes: save the live value, not the repair fallback.
    static const juce::Identifier idProperty ("id"), valueProperty ("value");
    for (auto child : state)
        if (! child.hasProperty (valueProperty))
            if (auto* value = apvts.getRawParameterValue (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, (double) value->load(), nullptr);

    sanitiseParameterTree (state);

    const int preference = getUiLanguagePreference();
    if (preference < 0)
        state.removeProperty (brasswick::ids::uiEnglish, nullptr);
    else
        state.setProperty (brasswick::ids::uiEnglish, preference == 1, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BrasswickAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes || ! holdsValidText (data, sizeInBytes))
        return;

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (brasswick::ids::stateType))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;
    keepFirstOfEachProperty (tree);

    int preference = -1;
    if (tree.hasProperty (brasswick::ids::uiEnglish))
        preference = static_cast<bool> (tree.getProperty (brasswick::ids::uiEnglish)) ? 1 : 0;

    sanitiseParameterTree (tree);
    apvts.replaceState (tree);
    setUiLanguagePreference (preference);
}
