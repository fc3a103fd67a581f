// JUCE includes <Dbghelp.h>; mingw-w64 ships it as dbghelp.h and Linux file systems are case-sensitive.
#pragma once
#include <dbghelp.h>
