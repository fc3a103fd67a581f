#pragma once

#include "editor/assets/EmbeddedFonts.h"
#include "editor/assets/Pictures.h"

#include <array>
#include <cstdint>

namespace brasswick
{
class BurstBalloonCache;
class DevicePictures;
class DialCache;
class LetteringCache;
class PanelCache;
class StillFigureCache;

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

    // With copies of the pictures at the device pixel sizes they cover, pictures are copied onto whole
    // device pixels instead of being resampled (null: stretched into place). designToDevice maps the
    // page into device pixels; paintScaledPage sets it.
    const DevicePictures* devicePictures = nullptr;
    juce::AffineTransform designToDevice;
    // The still mascot panel painted once (null: painted layer by layer).
    const PanelCache* panelCache = nullptr;
    // The balloon's lettering painted once per size (null: drawn glyph by glyph).
    const LetteringCache* letteringCache = nullptr;
    // The dials painted over the framed page (null: drawn every frame).
    const DialCache* dialCache = nullptr;
    // The standing vector figure's still parts painted once (null: drawn every frame).
    const StillFigureCache* stillFigure = nullptr;
    // The vector balloon's shapes painted once while the drive holds (null: drawn every frame).
    const BurstBalloonCache* burstBalloon = nullptr;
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
