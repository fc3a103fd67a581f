#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/Lettering.h"
#include "editor/drawing/PageView.h"

#include <optional>

namespace brasswick
{
// One column of ten segments (the bottom one lit even at 0) and its peak mark above 0.02.
void drawMeterColumn (juce::Graphics& g, juce::Rectangle<float> meter, float columnX, float level, float peak);

// A stereo meter: two columns, a hand-drawn frame, and the red clip warning while clipFlag is set.
void drawLevelMeter (juce::Graphics& g, const PageView& view, juce::Rectangle<float> meter, float leftLevel,
                     float rightLevel, float leftPeak, float rightPeak, bool clipFlag,
                     const PartPainter& parts);

// Everything a meter may touch: its frame, the warning frame and the clip lettering above it
// (design units).
juce::Rectangle<float> meterExtent (juce::Rectangle<float> meter);

// Where the columns and their peak marks (peaks below 0.99) draw, all that moves while the levels do,
// inside the frame.
juce::RectangleList<float> meterColumnsExtent (juce::Rectangle<float> meter);

// What a meter's columns read: how many segments each level lights, and each peak mark while shown.
// first is the index of its left level and peak.
Reads meterColumnReads (const PageView& view, size_t first);

// The part of a meter whose pixels differ between two frames (design units): nothing, its columns,
// or the whole meter with its clip warning. first is the index of its left level and peak, clip that
// of its clip flag.
juce::RectangleList<float> meterChange (const PageView& before, const PageView& after, juce::Rectangle<float> meter,
                                        size_t first, size_t clip);

// The clip warning's lettering above a meter.
Lettering clipWarningLettering (const PageView& view, juce::Rectangle<float> meter);

// How many of a column's ten segments a level lights (the bottom one always), and whether its peak
// mark shows.
int litSegments (float level) noexcept;
inline bool peakMarkShown (float peak) noexcept
{
    return peak > 0.02f;
}

// Column geometry shared with the tests' pixel probes.
inline constexpr float meterInset = 5.0f;
inline constexpr float meterColumnGap = 3.0f;
float meterColumnWidth (juce::Rectangle<float> meter) noexcept;
float meterSegmentPitch (juce::Rectangle<float> meter) noexcept;
} // namespace brasswick
