#pragma once

#include <juce_core/juce_core.h>

namespace host
{
struct ProgramListEntry
{
    juce::int32 id = 0;
    juce::String name;
    juce::int32 programCount = 0;
    juce::StringArray programNames; // as read one by one through getProgramName
};

struct UnitInfoEntry
{
    bool controllerCreated = false;
    bool hasUnitInfo = false;
    juce::int32 unitCount = 0;
    juce::String rootUnitName;
    juce::int32 rootProgramListId = -1;
    std::vector<ProgramListEntry> programLists;
};

// Creates the plug-in's component and edit controller from the raw factory, connects them as a
// host does and reads the units and program lists through the controller's IUnitInfo.
UnitInfoEntry readUnitInfo (const juce::File& bundle);
} // namespace host
