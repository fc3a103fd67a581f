#include "editor/drawing/LevelMeter.h"

#include "editor/drawing/LetteringCache.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/Palette.h"

namespace brasswick
{
float meterColumnWidth (juce::Rectangle<float> meter) noexcept
{
    return (meter.getWidth() - 2.0f * meterInset - meterColumnGap) / 2.0f;
}

float meterSegmentPitch (juce::Rectangle<float> meter) noexcept
{
    return (meter.getHeight() - 2.0f * meterInset) / 10.0f;
}

int litSegments (float level) noexcept
{
    int lit = 0;
    for (int i = 0; i < 10; ++i)
        lit += (float) i / 10.0f > level ? 0 : 1;
    return lit;
}

void drawMeterColumn (juce::Graphics& g, juce::Rectangle<float> meter, float columnX, float level, float peak)
{
    const float cw = meterColumnWidth (meter);
    const float sh = meterSegmentPitch (meter);
    const float bottom = meter.getBottom() - meterInset;

    // The lit segments run up from the bottom without a gap.
    const int lit = litSegments (level);
    for (int i = 0; i < lit; ++i)
    {
        g.setColour (i >= 8 ? palette::red : (i >= 6 ? palette::yellow : palette::ink.withAlpha (0.82f)));
        g.fillRect (juce::Rectangle<float> (columnX, bottom - (float) (i + 1) * sh + 1.0f, cw, sh - 2.0f));
    }

    if (peakMarkShown (peak))
    {
        g.setColour (palette::ink);
        g.fillRect (
            juce::Rectangle<float> (columnX, bottom - (meter.getHeight() - 2.0f * meterInset) * peak - 1.5f, cw, 3.0f));
    }
}

juce::Rectangle<float> meterColumnsExtent (juce::Rectangle<float> meter)
{
    // Rows from a peak mark at 1 (its top 1.5 units above the top segment's pitch) down to the lowest
    // mark, across the meter's whole reach: a repaint whose side cut through the frame's antialiased
    // stroke would round those pixels a level apart from the same stroke painted uncut (JUCE's clipped
    // edge table), so the sides stay where only the page lies. The warning frame and its lettering
    // stay out of these rows' reach sideways.
    const float top = meter.getY() + meterInset - 1.5f;
    const float bottom = meter.getBottom() - meterInset + 1.5f;
    const auto reach = meter.expanded (8.0f);
    return { reach.getX(), top, reach.getWidth(), bottom - top };
}

namespace
{
// Whether any pixel the hand-drawn frame can touch lies in the clip: its corners move up to 1.5 units
// and its stroke is 3 wide, so it stays within 3.5 units of the rectangle's edge (a unit spare).
bool frameInClip (juce::Graphics& g, juce::Rectangle<float> meter)
{
    const auto outer = meter.expanded (3.5f);
    const float band = 7.0f;
    for (const auto& strip : { outer.withHeight (band), outer.withTop (outer.getBottom() - band),
                               outer.withWidth (band), outer.withLeft (outer.getRight() - band) })
        if (g.clipRegionIntersects (strip.getSmallestIntegerContainer()))
            return true;
    return false;
}
} // namespace

void drawLevelMeter (juce::Graphics& g, const PageView& view, juce::Rectangle<float> meter, float leftLevel,
                     float rightLevel, float leftPeak, float rightPeak, bool clipFlag)
{
    const float leftX = meter.getX() + meterInset;
    drawMeterColumn (g, meter, leftX, leftLevel, leftPeak);
    drawMeterColumn (g, meter, leftX + meterColumnWidth (meter) + meterColumnGap, rightLevel, rightPeak);

    // A frame that moving levels repaint only inside leaves the frame's pixels as they are: no stroke.
    if (frameInClip (g, meter))
    {
        juce::Path frame;
        frame.addRectangle (meter);
        strokeOutline (g, roughenPath (frame, 1.5f, meter.getX() * 0.1f), 3.0f, palette::ink);
    }

    if (! clipFlag)
        return;

    juce::Path warningFrame;
    warningFrame.addRectangle (meter.expanded (4.0f));
    strokeOutline (g, warningFrame, 3.0f, palette::red);

    drawLettering (g, view, clipWarningLettering (view, meter));
}

Lettering clipWarningLettering (const PageView& view, juce::Rectangle<float> meter)
{
    ComicTextStyle style;
    style.rotationJitterDegrees = 8.0f;
    style.scaleJitter = 0.1f;
    style.liftJitter = 1.0f;
    style.seed = 301;
    style.fill = palette::red;
    style.outline = palette::ink;
    style.outlineWidth = 2.5f;
    style.halo = palette::white;
    style.haloWidth = 5.0f;
    Lettering lettering;
    lettering.font = displayFontOf (view, 18.0f);
    lettering.lines.push_back (
        { juce::String::fromUTF8 ("\xe9\x99\x90\xe7\x95\x8c!"), { meter.getCentreX(), meter.getY() - 16.0f }, style });
    return lettering;
}
} // namespace brasswick
