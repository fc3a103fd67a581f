#pragma once

#include "editor/drawing/OnePiece.h"
#include "editor/drawing/PageView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace brasswick
{
// What a dial shows of its gain parameter.
struct DialReading
{
    float normalised = 0.5f; // position 0..1 on the range
    float decibels = 0.0f;   // value limited to the range
};

// Nothing to show without a parameter.
std::optional<DialReading> readDial (const juce::AudioParameterFloat* parameter) noexcept;

// Pointer angle in radians, clockwise from straight up: -135 degrees at 0, +135 degrees at 1.
float dialPointerAngle (float normalised) noexcept;

// The plate text: one decimal, " dB", no plus sign; values under 0.05 in magnitude read 0.0 dB.
juce::String dialValueText (float decibels);

// Face radius while idle and while held; the ticks reach this far beyond the face, the plate hangs
// this far below it.
inline constexpr float dialRadius = 42.0f;
inline constexpr float heldDialRadius = 44.52f;
inline constexpr float dialTickReach = 4.0f;
inline constexpr float dialPlateGap = 8.0f;
inline constexpr float dialPlateHeight = 22.0f;

// Everything the dial at centre may touch, held or not: face, ticks and plate with their wobble
// and strokes (design units).
juce::Rectangle<float> dialExtent (juce::Point<float> centre);

// Whether a dial's pixels differ between two frames: its reading, or whether it is held.
bool dialChanged (const std::optional<DialReading>& before, const std::optional<DialReading>& after, bool heldBefore,
                  bool heldAfter);

// The IN or OUT dial with its value plate, in one piece (dialPiece); draws nothing without a reading.
void drawGainDial (juce::Graphics& g, const PageView& view, juce::Point<float> centre,
                   std::optional<DialReading> reading, bool active);

// The dial painted in one piece over dialExtent on the page that view.designToDevice places (see
// OnePiece.h): what drawGainDial blends, and what the frame's copy of the dial holds over the page.
// Invalid without a reading.
Piece dialPiece (const PageView& view, juce::Point<float> centre, std::optional<DialReading> reading, bool active);

void drawGainDial (juce::Graphics& g, const PageView& view, juce::Point<float> centre,
                   const juce::AudioParameterFloat* parameter, bool active);
} // namespace brasswick
