#include "ParameterWatch.h"

#include <cstdio>

namespace host
{
namespace
{
juce::String shown (juce::AudioProcessorParameter& parameter)
{
    const auto unit = parameter.getLabel();
    return parameter.getName (64) + " " + parameter.getCurrentValueAsText() + (unit.isEmpty() ? "" : " " + unit);
}

void print (const juce::String& line)
{
    std::printf ("watch: %s\n", line.toRawUTF8());
    std::fflush (stdout);
}
} // namespace

int watchParameter (juce::AudioProcessorParameter& parameter, int milliseconds)
{
    auto last = shown (parameter);
    print (last);
    int changes = 0;
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        if (const auto now = shown (parameter); now != last)
        {
            print (now);
            last = now;
            ++changes;
        }
    }
    return changes;
}
} // namespace host
