#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
// A host's plug-in window: a native top-level window showing the editor, which it does not own.
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::Component& editor)
        : juce::DocumentWindow ("Brasswick", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }
    void closeButtonPressed() override {}
};
} // namespace host
