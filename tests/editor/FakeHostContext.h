#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <vector>

namespace brasswick::test
{
// A host's editor context that records which parameter's menu the editor asked for and where it
// showed it. Parameters listed in `withoutMenu` get none, as hosts do for what they cannot automate.
struct FakeHostContext : juce::AudioProcessorEditorHostContext
{
    struct Request
    {
        const juce::AudioProcessorParameter* parameter;
        bool shown = false;
        juce::Point<int> position;
    };
    mutable std::vector<Request> requests;
    std::set<const juce::AudioProcessorParameter*> withoutMenu;

    struct Menu : juce::HostProvidedContextMenu
    {
        const FakeHostContext& owner;
        size_t request;
        Menu (const FakeHostContext& o, size_t r) : owner (o), request (r) {}
        juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
        void showNativeMenu (juce::Point<int> pos) const override
        {
            owner.requests[request].shown = true;
            owner.requests[request].position = pos;
        }
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (
        const juce::AudioProcessorParameter* p) const override
    {
        requests.push_back ({ p, false, {} });
        if (withoutMenu.count (p) != 0)
            return nullptr;
        return std::make_unique<Menu> (*this, requests.size() - 1);
    }
};
} // namespace brasswick::test
