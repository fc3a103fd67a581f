#include "editor/ControlHitTest.h"

#include "editor/drawing/PageLayout.h"
#include "editor/assets/Pictures.h"

#include <cmath>

namespace brasswick
{
namespace
{
// Left and top edges inside, right and bottom outside.
bool inside (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return r.getX() <= p.x && p.x < r.getRight() && r.getY() <= p.y && p.y < r.getBottom();
}

bool withinDial (juce::Point<float> p, juce::Point<float> centre) noexcept
{
    return std::hypot (p.x - centre.x, p.y - centre.y) <= dialHitRadius;
}
} // namespace

juce::Rectangle<float> balloonHitArea (int stage) noexcept
{
    return layout::balloonBoundsForStage (stage).expanded (8.0f);
}

int hitTestControls (juce::Point<float> p, float driveFraction) noexcept
{
    // Order settles overlaps: the balloon's grown rectangle wins over a dial circle it touches.
    if (inside (balloonHitArea (layout::stageFor (driveFraction)), p))
        return control::balloon;
    if (withinDial (p, layout::inputDialCentre))
        return control::inputDial;
    if (withinDial (p, layout::outputDialCentre))
        return control::outputDial;
    return control::none;
}

int hitTestPage (juce::Point<float> p, float driveFraction, float smoothedDrive,
                 const juce::Image& stagePictureOnScreen) noexcept
{
    if (const int c = hitTestControls (p, driveFraction); c != control::none)
        return c;
    if (! inside (layout::mascotPanel, p))
        return control::none;

    if (! stagePictureOnScreen.isValid())
        return (120.0f <= p.x && p.x < 390.0f && 190.0f <= p.y && p.y < 606.0f) ? control::mascot : control::none;

    // Must be the stage of the picture passed in, or the alpha test reads the wrong spot.
    const auto r = pictureBounds (layout::stageFor (smoothedDrive));
    if (! inside (r, p))
        return control::none;

    const int w = stagePictureOnScreen.getWidth(), h = stagePictureOnScreen.getHeight();
    // The point's fraction of the drawn bounds picks the source pixel: 0.25 across 400 pixels
    // gives 100. Rounding could lift the fraction to 1, so the clamp holds the index at w - 1.
    const int px =
        juce::jlimit (0, w - 1, static_cast<int> (std::floor ((float) w * ((p.x - r.getX()) / r.getWidth()))));
    const int py =
        juce::jlimit (0, h - 1, static_cast<int> (std::floor (((p.y - r.getY()) / r.getHeight()) * (float) h)));
    return stagePictureOnScreen.getPixelAt (px, py).getAlpha() >= 16 ? control::mascot : control::none;
}

int hostMenuControl (juce::Point<float> p, float driveFraction, float smoothedDrive,
                     const juce::Image& stagePictureOnScreen) noexcept
{
    if (isOnLanguageSwitch (p))
        return control::none;
    return hitTestPage (p, driveFraction, smoothedDrive, stagePictureOnScreen);
}

juce::Rectangle<float> languageSwitchClickArea() noexcept
{
    return layout::languageSwitchBounds.expanded (8.0f, 6.0f);
}

bool isOnLanguageSwitch (juce::Point<float> p) noexcept
{
    return inside (languageSwitchClickArea(), p);
}

bool switchClickChoosesEnglish (juce::Point<float> p) noexcept
{
    // Ignores y, so it needs isOnLanguageSwitch checked first; the centre line itself counts as
    // English.
    return p.x >= layout::languageSwitchBounds.getCentreX();
}
} // namespace brasswick
