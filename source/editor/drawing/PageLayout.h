#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace brasswick::layout
{

// The page is 860 x 620 design units; everything below is in those units.
constexpr float pageWidth = 860.0f;
constexpr float pageHeight = 620.0f;

inline const juce::Rectangle<float> titlePanel { 14.0f, 14.0f, 832.0f, 72.0f };
inline const juce::Rectangle<float> mascotPanel { 14.0f, 98.0f, 546.0f, 508.0f };
inline const juce::Rectangle<float> inputPanel { 572.0f, 98.0f, 274.0f, 246.0f };
inline const juce::Rectangle<float> outputPanel { 572.0f, 356.0f, 274.0f, 250.0f };

inline const juce::Point<float> inputDialCentre { 658.0f, 228.0f };
inline const juce::Point<float> outputDialCentre { 658.0f, 486.0f };

inline const juce::Rectangle<float> inputMeterBounds { 742.0f, 138.0f, 44.0f, 180.0f };
inline const juce::Rectangle<float> outputMeterBounds { 742.0f, 396.0f, 44.0f, 180.0f };

// The balloon is round up to stage 3 and spiky from stage 4 on.
inline const juce::Rectangle<float> roundBalloonBounds { 288.0f, 140.0f, 262.0f, 158.0f };
inline const juce::Rectangle<float> spikyBalloonBounds { 270.0f, 124.0f, 282.0f, 170.0f };
// The vector form's burst balloon is centred here, its tail at the mascot's mouth.
inline const juce::Point<float> burstCentre { 418.0f, 228.0f };

inline const juce::Rectangle<float> rumbleBounds { 400.0f, 300.0f, 138.0f, 292.0f };

inline const juce::Rectangle<float> languageSwitchBounds { 26.0f, 46.0f, 80.0f, 28.0f };

// Drive 0..1 to one of the six stages; anything not a number counts as no drive.
inline int stageFor (float x) noexcept
{
    if (! std::isfinite (x) || x < 0.0f)
        x = 0.0f;
    x = std::fmin (x, 1.0f);
    const int stage = static_cast<int> (std::floor (6.0f * x));
    return stage < 0 ? 0 : (stage > 5 ? 5 : stage);
}

inline juce::Rectangle<float> balloonBoundsForStage (int stage) noexcept
{
    return stage >= 4 ? spikyBalloonBounds : roundBalloonBounds;
}

} // namespace brasswick::layout
