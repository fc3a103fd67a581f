#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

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
        useSoftwareRenderer();
    }

    // Every native window of this host in the software renderer, as the editor paints: under wine 8
    // JUCE's Direct2D windows (this frame, and the inner window JUCE's VST3 hosting embeds the plug-in
    // view in) fail to make their swap chain and try again on every vertical blank, which keeps
    // wine's Direct3D command thread spinning at more than a core. That would be counted as the
    // editor's cost.
    static void useSoftwareRenderer()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* peer = desktop.getComponent (i)->getPeer())
            {
                const int software = peer->getAvailableRenderingEngines().indexOf ("Software Renderer");
                if (software >= 0 && software != peer->getCurrentRenderingEngine())
                    peer->setCurrentRenderingEngine (software);
            }
    }
    void closeButtonPressed() override {}

    // Call before deleting the window. JUCE's X embedding answers the plug-in window's size changes
    // with callbacks posted to the message queue that hold a plain pointer to the embedding: the
    // window is hidden and those callbacks run while it still exists. A fixed wait was not enough
    // under load: a callback posted at its end ran in the next opening, after the embedding was
    // deleted (SIGSEGV). So after the wait, messages posted behind everything pending are awaited.
    void hideAndSettle (int milliseconds = 40)
    {
        setVisible (false);
        auto& messages = *juce::MessageManager::getInstance();
        messages.runDispatchLoopUntil (milliseconds);
        for (int round = 0; round < 2; ++round)
        {
            auto delivered = std::make_shared<std::atomic<bool>> (false);
            juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
            for (int waited = 0; ! delivered->load() && waited < 2000; waited += 5)
                messages.runDispatchLoopUntil (5);
        }
    }
};
} // namespace host
