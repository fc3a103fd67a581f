#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{
// What a press holds: the codes the editor keeps in activeControl.
namespace control
{
inline constexpr int none = 0;
inline constexpr int balloon = 1;
inline constexpr int mascot = 2;
inline constexpr int inputDial = 3;
inline constexpr int outputDial = 4;
} // namespace control

inline constexpr float dialHitRadius = 52.0f;

// The balloon's press area for the stage the drive parameter is at: its rectangle grown by 8.
juce::Rectangle<float> balloonHitArea (int stage) noexcept;

// Balloon and dials only (0, 1, 3 or 4). driveFraction is the drive parameter's own value (0..1),
// not the smoothed one: the balloon area follows the setting at once.
int hitTestControls (juce::Point<float> p, float driveFraction) noexcept;

// Controls first, then the mascot: an opaque pixel (alpha >= 16) of the stage picture on screen,
// or, without a picture, the figure's rectangle.
int hitTestPage (juce::Point<float> p, float driveFraction, float smoothedDrive,
                 const juce::Image& stagePictureOnScreen) noexcept;

// A popup-menu click (right-click) belongs to the host: it asks for the host's menu of the
// parameter that a press at p would hold (balloon, mascot, dials). Elsewhere, the language switch
// included, there is no parameter and nothing happens.
int hostMenuControl (juce::Point<float> p, float driveFraction, float smoothedDrive,
                     const juce::Image& stagePictureOnScreen) noexcept;

// The JP/EN switch answers a wider area than it draws.
juce::Rectangle<float> languageSwitchClickArea() noexcept;
bool isOnLanguageSwitch (juce::Point<float> p) noexcept;
// True when a click at p on the switch chooses English.
bool switchClickChoosesEnglish (juce::Point<float> p) noexcept;
} // namespace brasswick
