#pragma once

#include <array>
#include <cstdint>

namespace brasswick
{
// Everything the timer advances and the page reads, with the editor's names. Plain data.
struct AnimationState
{
    double animationTime = 0.0;     // seconds, never wrapped
    std::uint32_t frameCounter = 0; // ticks, 0..215999
    float smoothedDrive = 0.0f;     // 0..1
    bool driveHeld = false;         // the last tick left smoothedDrive where it was
    bool showEnglish = false;

    std::array<float, 4> meterLevels {}; // input L, input R, output L, output R; positions 0..1
    std::array<float, 4> meterPeaks {};
    std::array<float, 4> meterHoldMs {};

    std::array<bool, 2> clipFlags {}; // input, output
    std::array<float, 2> clipFlashMs {};
    std::array<std::uint64_t, 2> lastClipCounts {};

    float timeToNextBlink = 2500.0f; // ms
    float blinkTimeLeft = 0.0f;      // ms; eyes shut while above 0
};

// What one tick reads from outside the state.
struct TickInputs
{
    int activeControl = 0;
    bool anyMouseButtonDown = false;
    float driveFraction = 0.0f; // the drive parameter, 0..1
    int uiLanguagePreference = -1;
    bool systemPrefersEnglish = true;
    std::array<float, 4> levels {}; // published linear levels, same order as meterLevels
    std::array<std::uint64_t, 2> clipCounts {};
    int timerHz = 30;
};

// What the editor must do after the tick.
struct TickResult
{
    bool endDrag = false;          // a held control lost its mouse release
    bool rebuildPageCache = false; // the language changed
};

inline constexpr std::uint32_t frameCounterWrap = 216000;

// A published linear level as a meter position: -48 dBFS and below at 0, 0 dBFS and above at 1.
float meterPosition (float level) noexcept;

// One timer tick, advancing by the nominal step 1000 / timerHz ms whatever time really passed.
TickResult advanceAnimation (AnimationState& state, const TickInputs& in) noexcept;
} // namespace brasswick
