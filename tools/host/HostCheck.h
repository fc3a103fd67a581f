#pragma once

#include <juce_core/juce_core.h>

namespace host
{
// Loads the bundle the way a DAW does and checks what a host sees. Returns the process exit code.
int runHostCheck (const juce::File& bundle);
} // namespace host
