#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageView.h"

#include <optional>

namespace brasswick
{

// The rumble lettering: fades in at stage 4, shakes at stage 5. Draws nothing below stage 4 and
// nothing outside the mascot panel.
void drawRumble (juce::Graphics& g, const PageView& view, const PartPainter& parts);

// Where the rumble picture is drawn (design units): shaking at stage 5 by up to rumbleShake units
// each way.
juce::Rectangle<float> rumblePictureBounds (const PageView& view);
inline constexpr float rumbleShake = 1.5f;

// Everything the rumble picture may touch, shaking (design units).
juce::Rectangle<float> rumbleExtent();

// Where the rumble picture's copy lands on whole device pixels this frame; nothing when it is
// stretched into place or not shown.
std::optional<juce::Rectangle<int>> rumblePicturePlacement (const PageView& view, const PartPainter& parts);

// What the shaking rumble picture in front of the mascot (stage 5) reads as a layer of its own: the
// whole device pixels its copy lands on (given), or the time while it is stretched into place. The
// copy is placed on whole pixels, so most frames it does not move. Below stage 5 it reads nothing:
// the mascot panel repaints it.
Reads rumbleReads (const PageView& view, const std::optional<juce::Rectangle<int>>& placement);

// The rumble picture's opacity at drive x: about 0.17 where stage 4 begins, 0.8 from x = 0.763 on.
float rumbleOpacity (float x) noexcept;

// The lettering drawn when the rumble picture is missing: a column of "ゴ" and a row of "ド" (UTF-8).
inline const char* const rumbleColumnLetter = "\xe3\x82\xb4";
inline const char* const rumbleRowLetter = "\xe3\x83\x89";

struct RumbleLettering
{
    int goCount = 0;
    float goAlpha = 0.0f;
    int doCount = 0;
    float doAlpha = 0.0f;
};

RumbleLettering rumbleLetteringFor (float x) noexcept;

} // namespace brasswick
