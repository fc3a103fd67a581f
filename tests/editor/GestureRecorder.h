#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brasswick::test
{
// Records what the host would hear from each parameter: gesture begins and ends and value changes.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        int parameter;
        char kind; // 'b' begin, 'e' end, 'v' value
        float value;
    };
    std::vector<Event> events;
    std::vector<juce::AudioProcessorParameter*> watched;

    explicit GestureRecorder (juce::AudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
        {
            parameter->addListener (this);
            watched.push_back (parameter);
        }
    }
    ~GestureRecorder() override
    {
        for (auto* parameter : watched)
            parameter->removeListener (this);
    }

    bool paused = false; // while the test itself sets values, as host automation would

    // Only the message thread's changes are the editor's: a host's automation delivered on the
    // audio thread is not recorded (and never touches events from that thread).
    void parameterValueChanged (int index, float v) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread() && ! paused)
            events.push_back ({ index, 'v', v });
    }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ index, starting ? 'b' : 'e', 0.0f });
    }

    int count (char kind, int parameter = -1) const
    {
        int n = 0;
        for (const auto& e : events)
            n += (e.kind == kind && (parameter < 0 || e.parameter == parameter)) ? 1 : 0;
        return n;
    }

    // What breaks the host's rules, in order: a gesture begun while open, an end without a begin,
    // a value outside a gesture and, when the recording is complete, a gesture left open.
    std::vector<std::string> pairingProblems (bool complete = true) const
    {
        std::vector<std::string> problems;
        std::map<int, bool> open;
        for (const auto& e : events)
        {
            const auto where =
                " (event " + std::to_string (&e - events.data()) + ", parameter " + std::to_string (e.parameter) + ")";
            if (e.kind == 'b')
            {
                if (open[e.parameter])
                    problems.push_back ("begin while open" + where);
                open[e.parameter] = true;
            }
            else if (e.kind == 'e')
            {
                if (! open[e.parameter])
                    problems.push_back ("end without begin" + where);
                open[e.parameter] = false;
            }
            else if (! open[e.parameter])
            {
                problems.push_back ("value outside a gesture" + where);
            }
        }
        if (complete)
            for (const auto& [parameter, isOpen] : open)
                if (isOpen)
                    problems.push_back ("gesture left open, parameter " + std::to_string (parameter));
        return problems;
    }

    // Every gesture begun is ended exactly once, never nested, and values move only inside one.
    void expectStrictlyPaired() const
    {
        for (const auto& problem : pairingProblems())
            ADD_FAILURE() << problem;
    }
};

inline juce::AudioParameterFloat& floatParameter (juce::AudioProcessorValueTreeState& state, const char* id)
{
    return *dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (id));
}

// Sets a parameter's plain value as host automation would: `recorder` (if any) does not record it.
inline void setPlainUnrecorded (juce::AudioProcessorValueTreeState& state, GestureRecorder* recorder, const char* id,
                                float value)
{
    auto& p = floatParameter (state, id);
    if (recorder != nullptr)
        recorder->paused = true;
    p.setValueNotifyingHost (p.convertTo0to1 (value));
    if (recorder != nullptr)
        recorder->paused = false;
}
} // namespace brasswick::test
