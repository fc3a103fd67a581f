#pragma once

#include <juce_core/juce_core.h>

namespace host
{
// brasswick-host render [options]: renders a WAV file (or the built-in demo) through the VST3
// bundle offline, compensating the plug-in's latency, and prints the levels. args are the
// options after the command word. Returns the process exit code.
int runRender (const juce::StringArray& args);

// The option summary for the tool's usage text.
const char* renderUsage();
} // namespace host
