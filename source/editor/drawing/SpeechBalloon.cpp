#include "editor/drawing/SpeechBalloon.h"

#include "editor/drawing/BurstShapes.h"
#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

using layout::burstCentre;

// The phase is taken in steps of a tenth of a degree. The timer's time step is single precision, so
// the ticks drift from the frames' exact period by a hair: without the steps no beat would ever letter
// exactly like one before it, and the lettering cache would paint new copies for as long as the window
// stays open.
float sineOfCycles (double t, double cyclesPerSecond)
{
    // Only the fraction of the current cycle counts. With t = 0.0333 and 5 cycles a second it is
    // 0.1665, or 599.4 steps, which rounds to 599 and gives the sine of 59.9 degrees.
    const double cycles = t * cyclesPerSecond;
    const double stepped = std::round ((cycles - std::floor (cycles)) * 3600.0) / 3600.0;
    return static_cast<float> (std::sin (stepped * juce::MathConstants<double>::twoPi));
}

float driveOf (const PageView& view)
{
    const float x = view.smoothedDrive;
    return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
}

ComicTextStyle captionStyle (const Caption& caption, int line)
{
    ComicTextStyle style;
    style.scaleJitter = 0.08f;
    // Lines get seeds 907, 920, 933 and so on, the same in every frame, so the jitter differs
    // between lines without flickering over time.
    style.seed = 907 + 13 * line;
    if (caption.fullPower)
    {
        style.rotationJitterDegrees = 7.0f;
        style.liftJitter = 2.4f;
        style.halo = palette::yellow;
        style.haloWidth = 5.0f;
    }
    else if (caption.shout)
    {
        style.rotationJitterDegrees = 5.0f;
        style.liftJitter = 1.6f;
    }
    else
    {
        style.rotationJitterDegrees = 2.0f;
        style.liftJitter = 0.8f;
    }
    // Colour hangs on shout alone, while the jitter and halo above look at fullPower first: a
    // fullPower caption is red only if shout is set too.
    if (caption.shout)
    {
        style.fill = palette::red;
        style.outline = palette::ink;
        style.outlineWidth = 2.2f;
    }
    else
    {
        style.fill = palette::ink;
    }
    return style;
}

Lettering pictureBalloonLettering (const PageView& view, const PartPainter& parts, juce::Rectangle<float> r, float x,
                                   int stage, const Caption& caption)
{
    const double t = view.animationTime;
    const int n = caption.lines.size();

    float height, available, beat;
    if (caption.fullPower)
    {
        height = 50.0f;
        available = r.getWidth() + 20.0f;
        beat = 1.0f + 0.07f * sineOfCycles (t, 7.0);
    }
    else
    {
        height = n > 1 ? 36.0f : 26.0f + 22.0f * x;
        available = r.getWidth() - 24.0f;
        beat = stage == 5 ? 1.0f + 0.03f * sineOfCycles (t, 5.0) : 1.0f;
    }

    Lettering lettering;
    const auto font = displayFontOf (view, height);
    lettering.font = parts.fitted (caption.lines, font, available, fitCaptionFont);
    lettering.font = lettering.font.withHeight (lettering.font.getHeight() * beat);

    const float pitch = lettering.font.getHeight() * 1.02f;
    const float top = r.getY() + (caption.shout ? 70.0f : 64.0f) - pitch * static_cast<float> (n - 1) / 2.0f;
    for (int i = 0; i < n; ++i)
        lettering.lines.push_back (
            { caption.lines[i], { r.getCentreX(), top + pitch * static_cast<float> (i) }, captionStyle (caption, i) });
    return lettering;
}

// The balloon's lettering, worked out once while it cannot change when the frame remembers it.
Lettering letteringOf (const PageView& view, const PartPainter& parts)
{
    return parts.remembered (view, balloonLettering, balloonLetteringMayDiffer);
}

void drawPictureBalloon (juce::Graphics& g, const PageView& view, const PartPainter& parts, const juce::Image& picture,
                         float x)
{
    const auto r = pictureBalloonBounds (view);
    drawPicturePart (g, view, parts, CopiedPart::balloonPicture, picture, r);

    const auto caption = captionFor (x, view.showEnglish, view.animationTime);
    drawLetteringPart (g, view, parts, CopiedPart::balloonLettering, letteringOf (view, parts));

    const bool dragging = view.activeControl == 1 || view.activeControl == 2;
    g.setColour ((dragging || caption.fullPower ? palette::red : palette::ink).withAlpha (0.78f));
    g.setFont (labelFontOf (view, 11.5f));
    g.drawText (driveReadout (x),
                juce::Rectangle<float> (r.getX() + 62.0f, r.getY() + (caption.shout ? 112.0f : 108.0f),
                                        r.getWidth() - 124.0f, 18.0f),
                juce::Justification::centred, true);
}

Lettering burstLettering (const PageView& view, float x)
{
    const double t = view.animationTime;
    const float e = 78.0f + 40.0f * x;
    const auto caption = captionFor (x, view.showEnglish, t);
    const auto lines = burstBalloonLines (x, caption);
    const int n = lines.size();
    Lettering lettering;
    if (n == 0)
        return lettering;

    float size = 18.0f + 30.0f * x;
    if (x >= 0.9f)
        size *= 1.0f + 0.04f * sineOfCycles (t, 6.0);
    if (caption.fullPower)
    {
        const float width = widestLineWidth ({ lines[0] }, displayFontOf (view, size));
        if (width > 1.9f * e && width > 1.0f)
            size *= 1.9f * e / width;
    }

    lettering.font = displayFontOf (view, size);
    ComicTextStyle style;
    // Rotation and lift grow with the drive, 3 degrees and 1 unit at x = 0.5, while the scale
    // jitter stays constant. Red with an outline starts at 0.7, the halo at 0.9.
    style.rotationJitterDegrees = 6.0f * x;
    style.scaleJitter = 0.12f;
    style.liftJitter = 2.0f * x;
    style.fill = x >= 0.7f ? palette::red : palette::ink;
    if (x >= 0.7f)
    {
        style.outline = palette::ink;
        style.outlineWidth = 2.5f;
    }
    if (x >= 0.9f)
    {
        style.halo = palette::yellow;
        style.haloWidth = 5.0f;
    }

    // Spreads the lines evenly about burstCentre: three lines at size 40 have a pitch of 39.2, so
    // the middle one lies on the centre.
    const float pitch = 0.98f * size;
    for (int i = 0; i < n; ++i)
    {
        style.seed = 900 + i;
        lettering.lines.push_back ({ lines[i],
                                     { burstCentre.x, burstCentre.y - pitch * static_cast<float> (n - 1) / 2.0f
                                                          + pitch * static_cast<float> (i) },
                                     style });
    }
    return lettering;
}

void drawBurstBalloon (juce::Graphics& g, const PageView& view, const PartPainter& parts)
{
    parts.drawPart (g, view, CopiedPart::burstShapes);

    drawLetteringPart (g, view, parts, CopiedPart::balloonLettering, letteringOf (view, parts));
}

} // namespace

juce::Rectangle<float> pictureBalloonBounds (const PageView& view)
{
    const float x = driveOf (view);
    const int stage = layout::stageFor (x);
    const auto r = layout::balloonBoundsForStage (stage);
    // Returning here means a held balloon does not pulse, even at stage 5. It gains 3 units on
    // each side, so 6 in width and height.
    if (view.activeControl == 1)
        return r.expanded (3.0f);

    float pulse = 1.0f;
    // At full power a balloon 200 wide swings between 194 and 206. The sine is the one that beats
    // the ordinary stage 5 caption, so balloon and text swell together.
    if (stage == 5)
        pulse = 1.0f + sineOfCycles (view.animationTime, 5.0) * (x >= fullPowerDrive ? 0.03f : 0.012f);
    return r.withSizeKeepingCentre (r.getWidth() * pulse, r.getHeight() * pulse);
}

juce::Rectangle<float> balloonExtent (const PageView& view)
{
    const float x = driveOf (view);
    const int stage = layout::stageFor (x);
    if (balloonPictureFor (view, stage) != nullptr)
    {
        // Full-power lettering is wider than the balloon on purpose, and beats.
        const auto r = layout::balloonBoundsForStage (stage).expanded (3.0f);
        return r.withSizeKeepingCentre (r.getWidth() * 1.03f, r.getHeight() * 1.03f).expanded (36.0f, 24.0f);
    }
    // The burst at full size with its outer ring, the tail down to the mascot's mouth, the lettering.
    return { 236.0f, 80.0f, 356.0f, 322.0f };
}

std::optional<juce::Rectangle<float>> balloonDrawnExtent (const PageView& view,
                                                         std::optional<juce::Rectangle<int>> lettering)
{
    const int stage = layout::stageFor (driveOf (view));
    if (balloonPictureFor (view, stage) == nullptr || ! lettering || view.designToDevice.isSingularity())
        return std::nullopt;
    // The picture is copied onto whole device pixels, up to half a pixel from its rectangle; the
    // readout lies inside it.
    return pictureBalloonBounds (view)
        .getUnion (lettering->toFloat().transformedBy (view.designToDevice.inverted()))
        .expanded (2.0f);
}

Reads balloonReads (const PageView& view)
{
    Reads reads;
    reads.add (view.smoothedDrive)
        .add (view.activeControl == 1)
        .add (view.activeControl == 1 || view.activeControl == 2);
    // The picture pulses at stage 5, the burst throbs from 0.9, and the full-power exclamations take turns.
    const float x = driveOf (view);
    const int stage = layout::stageFor (x);
    if (balloonPictureFor (view, stage) != nullptr ? stage == 5 : x >= 0.9f)
        reads.add (view.animationTime);
    // The vector burst turns into one piece once the drive holds: its edges round apart.
    if (balloonPictureFor (view, stage) == nullptr)
        reads.add (view.driveHeld);
    return reads;
}

juce::Font fitCaptionFont (const juce::StringArray& lines, const juce::Font& font, float available)
{
    auto fitted = font;
    float width = widestLineWidth (lines, fitted);
    if (width > available && width > 1.0f)
    {
        fitted = fitted.withHorizontalScale (juce::jmax (available / width, 0.8f));
        width = widestLineWidth (lines, fitted);
        if (width > available)
            fitted = fitted.withHeight (juce::jmax (font.getHeight() * available / width, 8.0f));
    }
    return fitted;
}

// The inner clamp keeps the product small enough for lround, whose result is unspecified beyond
// the range of long; the outer one sets the final range, so 1.3 becomes 130 and then 100.
int drivePercent (float x)
{
    if (! std::isfinite (x))
        return 0;
    // Halves go away from zero: 12.5 % reads 13 %.
    return static_cast<int> (juce::jlimit (0L, 100L, std::lround (juce::jlimit (-1.0f, 2.0f, x) * 100.0f)));
}

juce::String driveReadout (float x)
{
    return "DRIVE " + juce::String (drivePercent (x)) + "%";
}

const juce::Image* balloonPictureFor (const PageView& view, int stage) noexcept
{
    if (view.pictures == nullptr)
        return nullptr;
    // The returned pointer refers into view.pictures, so it must not outlive them.
    const auto& picture = view.pictures->balloonPictures[stage >= 4 ? 1 : 0];
    return picture.isValid() ? &picture : nullptr;
}

Lettering balloonLettering (const PageView& view, const PartPainter& parts)
{
    const float x = driveOf (view);
    const int stage = layout::stageFor (x);
    if (balloonPictureFor (view, stage) != nullptr)
        return pictureBalloonLettering (view, parts, pictureBalloonBounds (view), x, stage,
                                        captionFor (x, view.showEnglish, view.animationTime));
    return burstLettering (view, x);
}

bool balloonLetteringMayDiffer (const PageView& a, const PageView& b)
{
    // Every input that balloonLettering comes to depend on has to be compared here, or the cache
    // would go on showing old lettering. Pictures are compared by pointer, so new contents at the
    // same address go unnoticed.
    if (! juce::exactlyEqual (a.smoothedDrive, b.smoothedDrive) || a.showEnglish != b.showEnglish
        || a.activeControl != b.activeControl || a.pictures != b.pictures || a.fonts != b.fonts
        || a.designToDevice != b.designToDevice)
        return true;
    // The drives are equal by now, so testing one view is enough. Time-driven changes to the
    // lettering must not start before stage 5, because below it a change of time alone counts as
    // no difference.
    return layout::stageFor (driveOf (b)) == 5 && ! juce::exactlyEqual (a.animationTime, b.animationTime);
}

std::vector<juce::Rectangle<int>> balloonPictureCover (const PageView& view, const PartPainter& parts)
{
    const auto* picture = balloonPictureFor (view, layout::stageFor (driveOf (view)));
    if (picture == nullptr)
        return {};
    return parts.cover (view, CopiedPart::balloonPicture, { picture, pictureBalloonBounds (view) });
}

void drawSpeechBalloon (juce::Graphics& g, const PageView& view, const PartPainter& parts)
{
    const float x = driveOf (view);
    if (const auto* picture = balloonPictureFor (view, layout::stageFor (x)))
        drawPictureBalloon (g, view, parts, *picture, x);
    else
        drawBurstBalloon (g, view, parts);
}

} // namespace brasswick
