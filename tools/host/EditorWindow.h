#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
// Whether the window system can show a window at all (an X display on Linux). Without one, JUCE's
// embedding of the plug-in window crashes instead of failing, so callers must ask first.
inline bool windowSystemAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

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

    // Call before deleting the window. JUCE's X embedding answers the plug-in window's size changes
    // with callbacks posted to the message queue that hold a plain pointer to the embedding: the
    // window is hidden and those callbacks run while it still exists.
    void hideAndSettle (int milliseconds = 40)
    {
        setVisible (false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
};
} // namespace host
