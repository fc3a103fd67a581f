#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasswick
{
// The page's window: opaque, 860 x 620, resizable down to 516 x 372 at the page's aspect ratio.
// Header-only, so the empty editor that measures JUCE's own window cost opens exactly this window.
inline void setUpPageWindow (juce::AudioProcessorEditor& editor)
{
    editor.setOpaque (true);
    editor.setResizable (true, false);
    editor.setResizeLimits (516, 372, 860, 620);
    if (auto* sizeRules = editor.getConstrainer())
        sizeRules->setFixedAspectRatio (860.0 / 620.0);
    editor.setSize (860, 620);
}

// The page paints with JUCE's software renderer on every platform, whatever the peer opened with.
inline void useSoftwareRenderer (juce::Component& component)
{
    if (auto* peer = component.getPeer())
    {
        const int software = peer->getAvailableRenderingEngines().indexOf ("Software Renderer");
        if (software >= 0 && software != peer->getCurrentRenderingEngine())
            peer->setCurrentRenderingEngine (software);
    }
}
} // namespace brasswick
