#include "plugin/PluginProcessor.h"

#include "dsp/ParameterRanges.h"
#include "plugin/ParameterIds.h"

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
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return;

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (brasswick::ids::stateType))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    int preference = -1;
    if (tree.hasProperty (brasswick::ids::uiEnglish))
        preference = static_cast<bool> (tree.getProperty (brasswick::ids::uiEnglish)) ? 1 : 0;

    sanitiseParameterTree (tree);
    apvts.replaceState (tree);
    setUiLanguagePreference (preference);
}
