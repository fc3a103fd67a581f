/*
 * Fetches a parameter's context menu from the host and shows it, stopping at the first missing
 * piece.
 */
#include "editor/HostMenu.h"

namespace brasswick
{
bool showHostMenu (const juce::AudioProcessorEditorHostContext* context, const juce::AudioProcessorParameter* parameter,
                   juce::Point<int> position)
{
    if (context == nullptr || parameter == nullptr)
        return false;
    const auto menu = context->getContextMenuForParameter (parameter);
    if (menu == nullptr)
        return false;
    // The menu object is owned here and destroyed on return.
    menu->showNativeMenu (position);
    return true;
}
} // namespace brasswick
