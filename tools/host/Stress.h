#pragma once

#include <juce_core/juce_core.h>

namespace host
{
// brasswick-host stress --plugin BUNDLE.vst3 [options]: loads the bundle as a DAW does and runs it
// through every sample rate and a range of block sizes with dense random automation, bypass
// toggling, empty process calls, NaN and infinity bursts, state saved and restored every second
// of audio, then opens and closes the editor while audio runs and re-prepares at other rates with
// it open. Every output sample must be finite and within the limiter's ceiling, and the state must
// survive a final save and load. Prints one line per check and "N passed, N failed".
int runStress (const juce::StringArray& args);
const char* stressUsage();
} // namespace host
