#pragma once

#include "editor/assets/EmbeddedFonts.h"
#include "editor/assets/Pictures.h"

#include <array>
#include <cstdint>

namespace brasswick
{

// The control the keyboard is in, which the focus mark frames; none while the keyboard is elsewhere.
enum class KeyboardFocus
{
    none,
    drive,
    input,
    output,
    lettering
};

// What the page's layers read for one frame: the editor's animation state, the pictures and the
// fonts. Layers draw in design space (860 x 620) and never change anything here.
struct PageView
{
    float smoothedDrive = 0.0f;     // x, 0..1
    // The drive is where the tick before left it. Only then is the vector burst drawn in one piece (and
    // so kept): painting a piece for a drive that moves on at the next tick would cost every frame.
    bool driveHeld = true;
    double animationTime = 0.0;     // seconds since the editor opened
    std::uint32_t frameCounter = 0; // ticks, wraps at 216000
    int activeControl = 0;          // 0 none, 1 balloon, 2 mascot, 3 IN dial, 4 OUT dial
    bool showEnglish = false;
    std::array<float, 4> meterLevels {}; // input L, input R, output L, output R
    std::array<float, 4> meterPeaks {};
    std::array<bool, 2> clipFlags {}; // input, output
    float blinkTimeLeft = 0.0f;       // ms; eyes shut while above 0
    KeyboardFocus keyboardFocus = KeyboardFocus::none;

    const PictureSet* pictures = nullptr; // null or null images: vector forms
    const EmbeddedFonts* fonts = nullptr; // null: the system's default fonts

    // Maps the page into device pixels (paintScaledPage sets it): where the frame's copies land.
    juce::AffineTransform designToDevice;
};

// The page's two faces; without fonts, the system's defaults that EmbeddedFonts falls back to as well.
inline juce::Font displayFontFrom (const EmbeddedFonts* fonts, float height)
{
    return fonts != nullptr
               ? fonts->displayFont (height)
               : juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold));
}

inline juce::Font labelFontFrom (const EmbeddedFonts* fonts, float height)
{
    return fonts != nullptr ? fonts->labelFont (height) : juce::Font (juce::FontOptions (height));
}

inline juce::Font displayFontOf (const PageView& view, float height)
{
    return displayFontFrom (view.fonts, height);
}
inline juce::Font labelFontOf (const PageView& view, float height)
{
    return labelFontFrom (view.fonts, height);
}

} // namespace brasswick
