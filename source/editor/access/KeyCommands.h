#pragma once

#include "editor/drawing/PageView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace brasswick
{
// What a key press does while the keyboard is in the page.
enum class KeyCommand
{
    none, // not ours: the key goes on to the host
    stepUp,
    stepDown,
    fineStepUp,
    fineStepDown,
    pageUp,
    pageDown,
    toStart,
    toEnd,
    reset,
    toggle,
    focusNext,
    focusPrevious
};

// A dial moves by the mouse wheel's step per arrow key, a fifth of it with Shift (as a drag with
// Shift is five times finer), ten steps per Page Up or Page Down.
inline constexpr float keyStep = 0.03f;
inline constexpr float fineKeyStep = keyStep / 5.0f;
inline constexpr float pageKeyStep = 10.0f * keyStep;

// The command of a key for the focused control. Keys held with Ctrl, Alt or Command are always the
// host's, and so is every key without focus in the page.
KeyCommand keyCommandFor (KeyboardFocus focused, const juce::KeyPress& key) noexcept;

// The normalised value a command takes a control to from `current` (0..1, limited); nothing for the
// commands that set no value.
std::optional<float> valueAfter (KeyCommand command, float current, float defaultValue) noexcept;

// Tab order, round and round: drive, input, output, lettering.
KeyboardFocus focusAfter (KeyboardFocus focused, bool forward) noexcept;
} // namespace brasswick
