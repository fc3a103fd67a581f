// Which key does what on the page, without a window: the commands of each key on each control, the
// values they lead to, and the Tab order.

#include <editor/access/KeyCommands.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;
using juce::KeyPress;
using juce::ModifierKeys;

KeyPress key (int code, int mods = 0)
{
    return KeyPress (code, ModifierKeys (mods), 0);
}

TEST (KeyCommands, EachKeyOnEachControl)
{
    constexpr int shift = ModifierKeys::shiftModifier;
    struct Case
    {
        const char* what;
        KeyboardFocus focus;
        KeyPress key;
        KeyCommand command;
    };
    const Case cases[] = {
        { "up", KeyboardFocus::drive, key (KeyPress::upKey), KeyCommand::stepUp },
        { "right", KeyboardFocus::input, key (KeyPress::rightKey), KeyCommand::stepUp },
        { "down", KeyboardFocus::output, key (KeyPress::downKey), KeyCommand::stepDown },
        { "left", KeyboardFocus::drive, key (KeyPress::leftKey), KeyCommand::stepDown },
        { "shift up", KeyboardFocus::drive, key (KeyPress::upKey, shift), KeyCommand::fineStepUp },
        { "shift left", KeyboardFocus::input, key (KeyPress::leftKey, shift), KeyCommand::fineStepDown },
        { "page up", KeyboardFocus::drive, key (KeyPress::pageUpKey), KeyCommand::pageUp },
        { "page down", KeyboardFocus::output, key (KeyPress::pageDownKey), KeyCommand::pageDown },
        { "home", KeyboardFocus::input, key (KeyPress::homeKey), KeyCommand::toStart },
        { "end", KeyboardFocus::input, key (KeyPress::endKey), KeyCommand::toEnd },
        { "delete", KeyboardFocus::drive, key (KeyPress::deleteKey), KeyCommand::reset },
        { "backspace", KeyboardFocus::output, key (KeyPress::backspaceKey), KeyCommand::reset },
        { "tab", KeyboardFocus::drive, key (KeyPress::tabKey), KeyCommand::focusNext },
        { "shift tab", KeyboardFocus::lettering, key (KeyPress::tabKey, shift), KeyCommand::focusPrevious },
        { "space on the switch", KeyboardFocus::lettering, key (KeyPress::spaceKey), KeyCommand::toggle },
        { "enter on the switch", KeyboardFocus::lettering, key (KeyPress::returnKey), KeyCommand::toggle },
        // The host's keys: the space bar and Enter on a dial, letters, anything with Ctrl, Alt or
        // Command, the switch's arrows, and every key while the keyboard is not in the page.
        { "space on a dial", KeyboardFocus::drive, key (KeyPress::spaceKey), KeyCommand::none },
        { "enter on a dial", KeyboardFocus::input, key (KeyPress::returnKey), KeyCommand::none },
        { "a letter", KeyboardFocus::drive, key ('a'), KeyCommand::none },
        { "ctrl up", KeyboardFocus::drive, key (KeyPress::upKey, ModifierKeys::ctrlModifier), KeyCommand::none },
        { "alt down", KeyboardFocus::input, key (KeyPress::downKey, ModifierKeys::altModifier), KeyCommand::none },
        { "command delete", KeyboardFocus::output, key (KeyPress::deleteKey, ModifierKeys::commandModifier),
          KeyCommand::none },
        { "ctrl tab", KeyboardFocus::drive, key (KeyPress::tabKey, ModifierKeys::ctrlModifier), KeyCommand::none },
        { "shift home", KeyboardFocus::drive, key (KeyPress::homeKey, shift), KeyCommand::none },
        { "shift space on the switch", KeyboardFocus::lettering, key (KeyPress::spaceKey, shift), KeyCommand::none },
        { "up on the switch", KeyboardFocus::lettering, key (KeyPress::upKey), KeyCommand::none },
        { "delete on the switch", KeyboardFocus::lettering, key (KeyPress::deleteKey), KeyCommand::none },
        { "up without focus", KeyboardFocus::none, key (KeyPress::upKey), KeyCommand::none },
        { "tab without focus", KeyboardFocus::none, key (KeyPress::tabKey), KeyCommand::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (keyCommandFor (c.focus, c.key), c.command);
    }
}

TEST (KeyCommands, ValuesStepWithinTheRange)
{
    struct Case
    {
        KeyCommand command;
        float from, to;
    };
    const Case cases[] = {
        { KeyCommand::stepUp, 0.5f, 0.53f },      { KeyCommand::stepDown, 0.5f, 0.47f },
        { KeyCommand::fineStepUp, 0.5f, 0.506f }, { KeyCommand::fineStepDown, 0.5f, 0.494f },
        { KeyCommand::pageUp, 0.5f, 0.8f },       { KeyCommand::pageDown, 0.5f, 0.2f },
        { KeyCommand::toStart, 0.5f, 0.0f },      { KeyCommand::toEnd, 0.5f, 1.0f },
        { KeyCommand::reset, 0.9f, 0.25f }, // the default handed in
        { KeyCommand::stepUp, 0.99f, 1.0f },      { KeyCommand::pageDown, 0.1f, 0.0f },
        { KeyCommand::stepUp, NAN, 0.03f }, // a value that is not a number counts as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.command) + " from " + juce::String (c.from));
        const auto value = valueAfter (c.command, c.from, 0.25f);
        ASSERT_TRUE (value.has_value());
        EXPECT_NEAR (*value, c.to, 1.0e-6f);
    }
    for (auto command : { KeyCommand::none, KeyCommand::toggle, KeyCommand::focusNext, KeyCommand::focusPrevious })
        EXPECT_FALSE (valueAfter (command, 0.5f, 0.25f).has_value());
}

TEST (KeyCommands, TabGoesRoundTheFourControls)
{
    const KeyboardFocus order[] = { KeyboardFocus::drive, KeyboardFocus::input, KeyboardFocus::output,
                                    KeyboardFocus::lettering };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (focusAfter (order[i], true), order[(i + 1) % 4]);
        EXPECT_EQ (focusAfter (order[(i + 1) % 4], false), order[i]);
    }
    EXPECT_EQ (focusAfter (KeyboardFocus::none, true), KeyboardFocus::drive);
    EXPECT_EQ (focusAfter (KeyboardFocus::none, false), KeyboardFocus::lettering);
}
} // namespace
