#include "editor/access/KeyCommands.h"

#include <array>
#include <cmath>

namespace brasswick
{
namespace
{
bool isDial (KeyboardFocus focused) noexcept
{
    return focused == KeyboardFocus::drive || focused == KeyboardFocus::input || focused == KeyboardFocus::output;
}

KeyCommand dialCommandFor (int code, bool shift) noexcept
{
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return shift ? KeyCommand::fineStepUp : KeyCommand::stepUp;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return shift ? KeyCommand::fineStepDown : KeyCommand::stepDown;
    if (shift)
        return KeyCommand::none;
    if (code == juce::KeyPress::pageUpKey)
        return KeyCommand::pageUp;
    if (code == juce::KeyPress::pageDownKey)
        return KeyCommand::pageDown;
    if (code == juce::KeyPress::homeKey)
        return KeyCommand::toStart;
    if (code == juce::KeyPress::endKey)
        return KeyCommand::toEnd;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return KeyCommand::reset;
    return KeyCommand::none;
}
} // namespace

KeyCommand keyCommandFor (KeyboardFocus focused, const juce::KeyPress& key) noexcept
{
    if (focused == KeyboardFocus::none)
        return KeyCommand::none;
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isCommandDown() || mods.isAltDown())
        return KeyCommand::none;
    const int code = key.getKeyCode();
    const bool shift = mods.isShiftDown();
    if (code == juce::KeyPress::tabKey)
        return shift ? KeyCommand::focusPrevious : KeyCommand::focusNext;
    if (isDial (focused))
        return dialCommandFor (code, shift);
    if (! shift && (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey))
        return KeyCommand::toggle;
    return KeyCommand::none;
}

std::optional<float> valueAfter (KeyCommand command, float current, float defaultValue) noexcept
{
    const float from = std::isfinite (current) ? juce::jlimit (0.0f, 1.0f, current) : 0.0f;
    float to = from;
    switch (command)
    {
        case KeyCommand::stepUp: to = from + keyStep; break;
        case KeyCommand::stepDown: to = from - keyStep; break;
        case KeyCommand::fineStepUp: to = from + fineKeyStep; break;
        case KeyCommand::fineStepDown: to = from - fineKeyStep; break;
        case KeyCommand::pageUp: to = from + pageKeyStep; break;
        case KeyCommand::pageDown: to = from - pageKeyStep; break;
        case KeyCommand::toStart: to = 0.0f; break;
        case KeyCommand::toEnd: to = 1.0f; break;
        case KeyCommand::reset: to = std::isfinite (defaultValue) ? defaultValue : from; break;
        case KeyCommand::none:
        case KeyCommand::toggle:
        case KeyCommand::focusNext:
        case KeyCommand::focusPrevious: return std::nullopt;
    }
    return juce::jlimit (0.0f, 1.0f, to);
}

KeyboardFocus focusAfter (KeyboardFocus focused, bool forward) noexcept
{
    static constexpr std::array<KeyboardFocus, 4> order { KeyboardFocus::drive, KeyboardFocus::input,
                                                          KeyboardFocus::output, KeyboardFocus::lettering };
    size_t at = 0;
    while (at < order.size() && order[at] != focused)
        ++at;
    if (at == order.size())
        return forward ? order.front() : order.back();
    return order[(at + (forward ? 1 : order.size() - 1)) % order.size()];
}
} // namespace brasswick
