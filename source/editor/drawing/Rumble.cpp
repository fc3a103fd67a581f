#include "editor/drawing/Rumble.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{

float rumbleOpacity (float x) noexcept
{
    // At x = 0.7 this gives 0.06 * 6.5 = 0.39; at or below 0.64 the product is not positive and
    // clamps to 0.
    return juce::jlimit (0.0f, 0.8f, (x - 0.64f) * 6.5f);
}

RumbleLettering rumbleLetteringFor (float x) noexcept
{
    RumbleLettering lettering;
    if (x > 0.6f)
    {
        // At x = 0.9 the alpha is 0.75 * 0.75 = 0.5625 with five letters; the full 0.75 is reached
        // only at x = 1.
        lettering.goAlpha = 0.75f * juce::jlimit (0.0f, 1.0f, (x - 0.6f) * 2.5f);
        lettering.goCount = x > 0.95f ? 6 : (x > 0.8f ? 5 : 4);
    }
    if (x > 0.75f)
    {
        lettering.doAlpha = 0.5f * juce::jlimit (0.0f, 1.0f, (x - 0.75f) * 4.0f);
        lettering.doCount = 6;
    }
    return lettering;
}

namespace
{
void drawLettering (juce::Graphics& g, const PageView& view, const PartPainter& parts, float x)
{
    const auto lettering = rumbleLetteringFor (x);
    const float t = static_cast<float> (view.animationTime);

    ComicTextStyle column;
    column.rotationJitterDegrees = 8.0f;
    column.scaleJitter = 0.12f;
    column.liftJitter = 2.0f;
    column.fill = palette::ink.withAlpha (lettering.goAlpha);
    const auto goText = juce::String::fromUTF8 (rumbleColumnLetter);
    const auto goFont = displayFontOf (view, 46.0f);
    for (int i = 0; i < lettering.goCount; ++i)
    {
        column.seed = 400 + i;
        parts.drawLine (g, goText, goFont,
                        { 520.0f + (i % 2 == 0 ? -6.0f : 6.0f), 150.0f + 52.0f * static_cast<float> (i) }, column);
    }

    ComicTextStyle row;
    row.rotationJitterDegrees = 6.0f;
    row.scaleJitter = 0.1f;
    row.liftJitter = 1.5f;
    row.fill = palette::ink.withAlpha (lettering.doAlpha);
    const auto doText = juce::String::fromUTF8 (rumbleRowLetter);
    const auto doFont = displayFontOf (view, 34.0f);
    for (int i = 0; i < lettering.doCount; ++i)
    {
        row.seed = 500 + i;
        // The row ripples from left to right.
        const float ripple =
            2.0f * std::sin (t * juce::MathConstants<float>::twoPi * 8.0f - 0.6f * static_cast<float> (i));
        parts.drawLine (g, doText, doFont, { 60.0f + 70.0f * static_cast<float> (i), 585.0f + ripple }, row);
    }
}
} // namespace

juce::Rectangle<float> rumblePictureBounds (const PageView& view)
{
    const float x = std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
    // Seconds taken as radians: a slow shudder, not a buzz.
    const float shake =
        layout::stageFor (x) == 5 ? rumbleShake * std::sin (5.0f * static_cast<float> (view.animationTime)) : 0.0f;
    return layout::rumbleBounds.translated (shake, 0.0f);
}

juce::Rectangle<float> rumbleExtent()
{
    // The shake each way, and as much again for the resampled edge.
    return layout::rumbleBounds.expanded (2.0f * rumbleShake, 1.0f);
}

std::optional<juce::Rectangle<int>> rumblePicturePlacement (const PageView& view, const PartPainter& parts)
{
    if (view.pictures == nullptr || ! view.pictures->rumblePicture.isValid())
        return std::nullopt;
    return parts.placement (view, CopiedPart::rumblePicture,
                            { &view.pictures->rumblePicture, rumblePictureBounds (view) });
}

Reads rumbleReads (const PageView& view, const std::optional<juce::Rectangle<int>>& placement)
{
    const float x = std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
    Reads reads;
    if (layout::stageFor (x) != 5 || view.pictures == nullptr || ! view.pictures->rumblePicture.isValid())
        return reads;
    reads.add (true).add (view.designToDevice).add (placement);
    // Stretched into place, it moves with every shake.
    if (! placement)
        reads.add (view.animationTime);
    return reads;
}

void drawRumble (juce::Graphics& g, const PageView& view, const PartPainter& parts)
{
    const float x = std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
    const int stage = layout::stageFor (x);
    if (stage < 4)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::mascotPanel.toNearestInt());

    if (view.pictures != nullptr && view.pictures->rumblePicture.isValid())
    {
        drawPicturePart (g, view, parts, CopiedPart::rumblePicture, view.pictures->rumblePicture,
                         rumblePictureBounds (view), rumbleOpacity (x));
        return;
    }

    drawLettering (g, view, parts, x);
}

} // namespace brasswick
