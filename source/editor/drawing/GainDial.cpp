#include "editor/drawing/GainDial.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/Palette.h"

#include <cmath>

namespace brasswick
{
std::optional<DialReading> readDial (const juce::AudioParameterFloat* parameter) noexcept
{
    if (parameter == nullptr)
        return std::nullopt;

    const auto& range = parameter->getNormalisableRange();
    float value = parameter->get();
    // A value that is not finite is rebuilt from the normalised one. The cast is needed because
    // AudioParameterFloat makes its getValue() private.
    if (! std::isfinite (value))
        value = range.convertFrom0to1 (
            juce::jlimit (0.0f, 1.0f, static_cast<const juce::AudioProcessorParameter*> (parameter)->getValue()));
    // With a range of -24 to 24, a value of 30 reads as 24 dB at position 1.
    value = juce::jlimit (range.start, range.end, value);
    return DialReading { juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (value)), value };
}

float dialPointerAngle (float normalised) noexcept
{
    return juce::degreesToRadians (normalised * 270.0f - 135.0f);
}

juce::String dialValueText (float decibels)
{
    // Keeps a small negative value such as -0.04 from being printed with a minus sign, and shows
    // 0.0 for one that is not finite.
    if (! std::isfinite (decibels) || std::abs (decibels) < 0.05f)
        decibels = 0.0f;
    return juce::String (decibels, 1) + " dB";
}

namespace
{
juce::Point<float> onAngle (juce::Point<float> centre, float angle, float radius) noexcept
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Face, ticks, pointer and plate, one after the other.
void drawDialShapes (juce::Graphics& g, const PageView& view, juce::Point<float> centre, DialReading reading,
                     bool active)
{
    const float r = active ? heldDialRadius : dialRadius;
    const float cx = centre.x, cy = centre.y;

    juce::Path face;
    face.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    const auto roughFace = roughenPath (face, 1.0f, cx * 0.13f);
    g.setColour (palette::white);
    g.fillPath (roughFace);
    strokeOutline (g, roughFace, active ? 5.0f : 4.0f, palette::ink);

    g.setColour (palette::ink);
    for (int i = 0; i <= 10; ++i)
    {
        const float angle = juce::degreesToRadians ((float) i / 10.0f * 270.0f - 135.0f)
                            + 0.017f * signedNoise ((float) i * 78.233f + 25.9796f);
        const auto inner = onAngle (centre, angle, r - dialTickReach);
        const auto outer = onAngle (centre, angle, r + dialTickReach);
        g.drawLine ({ inner, outer }, (i == 0 || i == 5 || i == 10) ? 3.5f : 2.5f);
    }

    const float theta = dialPointerAngle (reading.normalised);
    const float c = std::cos (theta), s = std::sin (theta);
    const auto tip = onAngle (centre, theta, r - 6.0f);
    juce::Path needle;
    needle.addTriangle (cx + 3.5f * c, cy + 3.5f * s, tip.x, tip.y, cx - 3.5f * c, cy - 3.5f * s);
    g.fillPath (needle);

    const auto base = tip - juce::Point<float> (s, -c) * ((r - 6.0f) / 3.0f);
    juce::Path tipMark;
    tipMark.addTriangle (tip.x, tip.y, base.x + 2.5f * c, base.y + 2.5f * s, base.x - 2.5f * c, base.y - 2.5f * s);
    g.setColour (palette::red);
    g.fillPath (tipMark);

    g.setColour (palette::ink);
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour (palette::white);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);

    // The plate hangs below the face and moves down with it when held.
    const juce::Rectangle<float> plateBounds (cx - 46.0f, cy + r + dialPlateGap, 92.0f, dialPlateHeight);
    juce::Path plate;
    plate.addRoundedRectangle (plateBounds, 3.0f);
    const auto roughPlate = roughenPath (plate, 0.8f, cy * 0.2f);
    g.setColour (palette::white);
    g.fillPath (roughPlate);
    strokeOutline (g, roughPlate, 2.0f, palette::ink);

    g.setColour (palette::ink);
    g.setFont (labelFontOf (view, 14.0f));
    g.drawText (dialValueText (reading.decibels), plateBounds, juce::Justification::centred, true);
}
} // namespace

void drawGainDial (juce::Graphics& g, const PageView& view, juce::Point<float> centre,
                   std::optional<DialReading> reading, bool active)
{
    drawPiece (g, view.designToDevice, dialPiece (view, centre, reading, active));
}

Piece dialPiece (const PageView& view, juce::Point<float> centre, std::optional<DialReading> reading, bool active)
{
    if (! reading.has_value())
        return {};
    return paintPiece (view.designToDevice, pieceAreaOf (dialExtent (centre), view.designToDevice),
                       [&] (juce::Graphics& g) { drawDialShapes (g, view, centre, *reading, active); });
}

juce::Rectangle<float> dialExtent (juce::Point<float> centre)
{
    // The held face's ticks with the outline's wobble (2) and the widest stroke with its edge (3); the
    // plate's wobble and stroke below it.
    const float reach = heldDialRadius + dialTickReach + 2.0f + 3.0f;
    const float plateBottom = heldDialRadius + dialPlateGap + dialPlateHeight + 3.0f;
    return { centre.x - reach, centre.y - reach, 2.0f * reach, reach + plateBottom };
}

bool dialChanged (const std::optional<DialReading>& a, const std::optional<DialReading>& b, bool heldBefore,
                  bool heldAfter)
{
    if (heldBefore != heldAfter || a.has_value() != b.has_value())
        return true;
    const auto same = [] (float p, float q) { return juce::exactlyEqual (p, q) || (std::isnan (p) && std::isnan (q)); };
    return a.has_value() && (! same (a->normalised, b->normalised) || ! same (a->decibels, b->decibels));
}

void drawGainDial (juce::Graphics& g, const PageView& view, juce::Point<float> centre,
                   const juce::AudioParameterFloat* parameter, bool active)
{
    drawGainDial (g, view, centre, readDial (parameter), active);
}
} // namespace brasswick
