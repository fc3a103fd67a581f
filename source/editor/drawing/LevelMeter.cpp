#include "editor/drawing/LevelMeter.h"

#include "editor/drawing/CopiedParts.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{
namespace
{
// The warning frame stands this far out of the meter; the clip lettering's centre this far above it.
constexpr float warningFrameOffset = 4.0f;
constexpr float clipLetteringRise = 16.0f;
// Peaks from here up draw their marks within reach of the frame's top stroke.
constexpr float topPeak = 0.99f;
} // namespace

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

juce::Rectangle<float> meterExtent (juce::Rectangle<float> meter)
{
    // The warning frame's stroke (3 wide, 1.5 out) and a unit for its edge, doubled; the clip
    // lettering, 18 units tall with its halo and tilt, around its centre.
    const juce::Rectangle<float> lettering (meter.getCentreX() - 48.0f, meter.getY() - clipLetteringRise - 28.0f, 96.0f,
                                            clipLetteringRise + 28.0f);
    return meter.expanded (2.0f * warningFrameOffset).getUnion (lettering);
}

Reads meterColumnReads (const PageView& view, size_t left)
{
    Reads reads;
    for (auto i : { left, left + 1 })
    {
        const bool shown = peakMarkShown (view.meterPeaks[i]);
        reads.add (litSegments (view.meterLevels[i])).add (shown);
        if (shown)
            reads.add (view.meterPeaks[i]);
    }
    return reads;
}

juce::RectangleList<float> meterChange (const PageView& a, const PageView& b, juce::Rectangle<float> meter, size_t left,
                                        size_t clip)
{
    if (a.clipFlags[clip] != b.clipFlags[clip])
        return juce::RectangleList<float> (meterExtent (meter));
    if (meterColumnReads (a, left) == meterColumnReads (b, left))
        return {};
    // A peak at the top draws its mark into the rows of the frame's top stroke, above the columns.
    for (auto i : { left, left + 1 })
        if (! (a.meterPeaks[i] < topPeak && b.meterPeaks[i] < topPeak)
            && (peakMarkShown (a.meterPeaks[i]) || peakMarkShown (b.meterPeaks[i])))
            return juce::RectangleList<float> (meterExtent (meter));
    return meterColumnsExtent (meter);
}

juce::RectangleList<float> meterColumnsExtent (juce::Rectangle<float> meter)
{
    // A repaint whose side cuts through an antialiased stroke rounds the cut pixels a level apart from
    // the same stroke painted uncut (JUCE's clipped edge table). So the columns are repainted inside
    // the frame (its corners move 1.5 units and its stroke is 3 wide: 3 units in at most): from the
    // top of a peak mark just below topPeak (2 units under the frame at the smallest window) down to
    // the columns' foot.
    const float top = meter.getBottom() - meterInset - (meter.getHeight() - 2.0f * meterInset) * topPeak - 1.5f;
    const float bottom = meter.getBottom() - meterInset;
    return juce::RectangleList<float> (
        juce::Rectangle<float> { meter.getX() + meterInset, top, meter.getWidth() - 2.0f * meterInset, bottom - top });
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
                     float rightLevel, float leftPeak, float rightPeak, bool clipFlag, const PartPainter& parts)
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
    warningFrame.addRectangle (meter.expanded (warningFrameOffset));
    strokeOutline (g, warningFrame, 3.0f, palette::red);

    const auto part = meter == layout::inputMeterBounds ? CopiedPart::inputClipWarning : CopiedPart::outputClipWarning;
    drawLetteringPart (g, view, parts, part, clipWarningLettering (view, meter));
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
    lettering.lines.push_back ({ juce::String::fromUTF8 ("\xe9\x99\x90\xe7\x95\x8c!"),
                                 { meter.getCentreX(), meter.getY() - clipLetteringRise },
                                 style });
    return lettering;
}
} // namespace brasswick
