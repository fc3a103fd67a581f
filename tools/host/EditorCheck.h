#pragma once

#include <juce_core/juce_core.h>

namespace host
{
// brasswick-host editor [options]: opens the plug-in's editor in a real window while audio runs,
// sets the drive, lets it animate, saves a screenshot, tries two window sizes, closes and reopens.
int runEditorCheck (const juce::StringArray& args);
const char* editorUsage();

// brasswick-host pagecheck SHOT.png [OTHER.png]: checks a screenshot shows the page (paper corners,
// the title panel's frame, white dial centres); with a second screenshot, also that both agree.
int runPageCheck (const juce::StringArray& args);
} // namespace host
