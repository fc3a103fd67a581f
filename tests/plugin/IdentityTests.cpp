#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

TEST (Identity, Placeholder) { BrasswickAudioProcessor p; EXPECT_EQ (p.getName(), juce::String ("Brasswick")); }
