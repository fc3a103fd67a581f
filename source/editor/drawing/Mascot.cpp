#include "editor/drawing/Mascot.h"

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"
#include "editor/drawing/CopiedParts.h"

#include <array>
#include <cmath>

namespace brasswick
{

namespace
{
// NaN and infinities become 0 and the rest is clamped, so stageFor gets a finite value in 0 to 1.
// That matters because the stage is used as an index into stagePictures.
float driveOf (const PageView& view)
{
    const float x = view.smoothedDrive;
    return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
}

// The figure's own frame: its centre, the stage and the animation time.
struct Figure
{
    float cx, cy;
    int stage;
    float t;

    juce::Point<float> at (float dx, float dy) const { return { cx + dx, cy + dy }; }

    // Angles in degrees, clockwise from straight up, as on the dials.
    juce::Point<float> polar (float degrees, float r) const
    {
        // y grows downwards, hence the minus before the cosine: 0 degrees gives (cx, cy - r) and
        // 90 degrees gives (cx + r, cy).
        const float a = juce::degreesToRadians (degrees);
        return { cx + r * std::sin (a), cy - r * std::cos (a) };
    }
};

// The outline goes on last so that its inner half lies over the fill. Filling treats an open path
// as closed, while its stroke leaves the gap open, which drawBody uses.
void fillAndStroke (juce::Graphics& g, const juce::Path& path, juce::Colour fill, float width)
{
    g.setColour (fill);
    g.fillPath (path);
    strokeOutline (g, path, width, palette::ink);
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// Builds a star from alternating outer and inner points, 2 * spikes in all: 9 spikes give 18
// points, 20 degrees apart. It is centred 38 units below the figure's centre. time is passed apart
// from the figure's own so that two auras can pulse at different speeds.
void drawAura (juce::Graphics& g, const Figure& f, float radius, juce::Colour colour, float alpha, int spikes,
               float time)
{
    juce::Path aura;
    const float n = static_cast<float> (spikes);
    for (int i = 0; i < 2 * spikes; ++i)
    {
        const float fi = static_cast<float> (i);
        const float angle = fi * juce::MathConstants<float>::pi / n;
        // Outer points swing by 12 percent, inner ones stay put: radius 114 gives 100.32 to 127.68
        // against 88.92, so a spike never sinks below its valleys. Adding fi to the phase keeps
        // the spikes from pulsing all together.
        const float r = i % 2 == 0 ? radius * (1.0f + 0.12f * std::sin (6.0f * time + fi)) : radius * 0.78f;
        const juce::Point<float> p (f.cx + std::cos (angle) * r, f.cy + 38.0f + std::sin (angle) * r);
        if (i == 0)
            aura.startNewSubPath (p);
        else
            aura.lineTo (p);
    }
    aura.closeSubPath();
    fillAndStroke (g, aura, colour.withAlpha (alpha), 2.0f);
}

void drawBody (juce::Graphics& g, const Figure& f)
{
    juce::Path body;
    body.startNewSubPath (f.at (-80.75f, 90.25f));
    body.lineTo (f.at (-109.25f, 199.5f));
    body.lineTo (f.at (109.25f, 199.5f));
    body.lineTo (f.at (80.75f, 90.25f));
    fillAndStroke (g, body, palette::paper, 4.0f); // open at the top: the head covers the neck

    juce::Path collar;
    collar.startNewSubPath (f.at (-28.5f, 90.25f));
    collar.lineTo (f.at (0.0f, 118.75f));
    collar.lineTo (f.at (28.5f, 90.25f));
    strokeOutline (g, collar, 3.0f, palette::ink);

    g.setColour (palette::ink);
    g.drawLine ({ f.at (0.0f, 118.75f), f.at (0.0f, 199.5f) }, 2.5f);
}

// Has to follow drawBody, whose open top edge it partly covers. The half width of 95 is also the
// radius at which the hair starts and ends, so the two must be resized together.
void drawHead (juce::Graphics& g, const Figure& f)
{
    juce::Path ellipse;
    ellipse.addEllipse (f.cx - 95.0f, f.cy - 99.75f, 190.0f, 199.5f);
    fillAndStroke (g, roughenPath (ellipse, 1.2f, 3.0f), palette::paper, 5.0f);
}

// One closed shape: the spikes from left to right, then back along the hairline over the forehead.
// Angles are those of polar, so negative ones lie on the left.
void drawHair (juce::Graphics& g, const Figure& f)
{
    constexpr std::array<float, 7> tips { -75.0f, -50.0f, -28.0f, -5.0f, 18.0f, 42.0f, 68.0f };

    juce::Path hair;
    hair.startNewSubPath (f.polar (-95.0f, 95.0f));
    for (size_t k = 0; k < tips.size(); ++k)
    {
        // The valley lies midway between neighbouring tips, for example -62.5 between -75 and -50.
        // The first tip has no left neighbour and gets a fixed angle.
        const float valley = k == 0 ? -85.0f : (tips[k - 1] + tips[k]) * 0.5f;
        const float factor = std::abs (tips[k]) <= 20.0f ? 1.6f : 1.45f; // the two central spikes stand tallest
        // The base length is 152 for the tips at -5 and 18 and 137.75 for the others. The noise
        // argument depends on k alone, not on time, so the spikes do not flicker from frame to
        // frame.
        const float length = 95.0f * factor + 4.75f * signedNoise (static_cast<float> (k) * 78.233f + 64.949f);
        hair.lineTo (f.polar (valley, 96.9f));
        hair.lineTo (f.polar (tips[k], length));
    }
    hair.lineTo (f.polar (80.0f, 96.9f));
    hair.lineTo (f.polar (95.0f, 95.0f));
    // These three points run from right to left along the forehead. The middle one, 42.75 above
    // the centre, ends up behind the band.
    hair.lineTo (f.polar (60.0f, 58.9f));
    hair.lineTo (f.polar (0.0f, 42.75f));
    hair.lineTo (f.polar (-60.0f, 58.9f));
    hair.closeSubPath();
    g.setColour (palette::ink);
    g.fillPath (hair);

    juce::Path highlight;
    highlight.startNewSubPath (f.polar (-30.0f, 104.5f));
    highlight.lineTo (f.polar (-20.0f, 90.25f));
    highlight.lineTo (f.polar (-10.0f, 109.25f));
    highlight.lineTo (f.polar (0.0f, 93.1f));
    strokeOutline (g, highlight, 3.0f, palette::white);
}

// Drawn after the hair to hide the hairline. A quadratic curve gets half way to its control point,
// so in the middle the band spans 54.15 to 27.55 units above the centre.
void drawBand (juce::Graphics& g, const Figure& f)
{
    juce::Path band;
    band.startNewSubPath (f.at (-90.25f, -49.4f));
    band.quadraticTo (f.at (0.0f, -58.9f), f.at (90.25f, -49.4f));
    band.lineTo (f.at (90.25f, -32.3f));
    band.quadraticTo (f.at (0.0f, -22.8f), f.at (-90.25f, -32.3f));
    band.closeSubPath();
    fillAndStroke (g, band, palette::red, 2.5f);
}

// Shared by the ribbon and the knot, which are painted in different passes and must still meet.
juce::Point<float> knotOf (const Figure& f)
{
    return f.at (93.1f, -38.0f);
}

// Only the far edge flutters, by up to 14.25 units from stage 3 on; the edge at the knot stays
// fixed. This movement is why the ribbon is kept out of the still layers.
void drawRibbon (juce::Graphics& g, const Figure& f)
{
    const auto knot = knotOf (f);
    const float flutter = f.stage >= 3 ? 14.25f * std::sin (8.0f * f.t) : 0.0f;
    juce::Path ribbon;
    ribbon.startNewSubPath (knot);
    ribbon.lineTo (knot.x + 66.5f, knot.y - 4.75f + flutter);
    ribbon.lineTo (knot.x + 74.1f, knot.y + 14.25f + flutter);
    ribbon.lineTo (knot.x, knot.y + 11.4f);
    ribbon.closeSubPath();
    fillAndStroke (g, ribbon, palette::red, 2.5f);
}

void drawKnot (juce::Graphics& g, const Figure& f)
{
    juce::Path knotShape;
    knotShape.addEllipse (juce::Rectangle<float> (17.1f, 17.1f).withCentre (knotOf (f)));
    fillAndStroke (g, knotShape, palette::red, 2.5f);
}

void drawBrow (juce::Graphics& g, const Figure& f, float side)
{
    const float bx = f.cx + 36.1f * side, by = f.cy - 39.9f;
    const float tilt = f.stage == 3 ? 0.06f : (f.stage == 2 ? -0.02f : 0.0f);
    juce::Path brow;
    brow.startNewSubPath (bx - 16.15f * side, by + 95.0f * tilt);
    brow.quadraticTo (bx, by - 4.75f, bx + 16.15f * side, by);
    strokeOutline (g, brow, 6.0f, palette::ink);
}

void drawAngerMark (juce::Graphics& g, const Figure& f)
{
    const auto a = f.at (47.5f, -52.25f);
    g.setColour (palette::red);
    g.drawLine (a.x - 13.3f, a.y, a.x + 13.3f, a.y, 3.0f);
    g.drawLine (a.x, a.y - 13.3f, a.x, a.y + 13.3f, 3.0f);
    // 9.31 is 0.7 of 13.3, so the diagonals come out about as long as the upright strokes.
    g.drawLine (a.x - 9.31f, a.y - 9.31f, a.x + 9.31f, a.y + 9.31f, 3.0f);
    g.drawLine (a.x - 9.31f, a.y + 9.31f, a.x + 9.31f, a.y - 9.31f, 3.0f);
}

void drawEye (juce::Graphics& g, const Figure& f, float side, bool blink)
{
    const float ex = f.cx + 34.2f * side, ey = f.cy - 7.6f;

    // Both cases draw a closed lid as a straight line. The curve below it belongs to sleep, so a
    // blink at stage 0 leaves it out.
    if (blink || f.stage == 0)
    {
        g.setColour (palette::ink);
        g.drawLine (ex - 15.2f, ey - 1.9f, ex + 15.2f, ey - 1.9f, 3.0f);
        if (! blink)
        {
            juce::Path lid;
            lid.startNewSubPath (ex - 12.35f, ey + 1.9f);
            lid.quadraticTo (ex, ey + 11.4f, ex + 12.35f, ey + 1.9f);
            strokeOutline (g, lid, 2.5f, palette::ink);
        }
        return;
    }

    juce::Path white;
    switch (f.stage)
    {
        case 1:
            white.addEllipse (ex - 14.25f, ey - 16.15f, 28.5f, 32.3f);
            fillAndStroke (g, white, palette::white, 3.0f);
            fillCircle (g, { ex, ey }, 19.0f, palette::ink);
            g.setColour (palette::white);
            // The highlight is not multiplied by side, so both eyes catch the light from the same
            // direction.
            g.fillEllipse (ex - 8.55f, ey - 8.55f, 6.65f, 6.65f);
            break;

        case 2:
        {
            // The inner corner, on the side of the nose. The outline starts and ends here, and
            // mirroring through side makes both eyes rise outwards.
            const float h = ex - 16.15f * side;
            white.startNewSubPath (h, ey + 2.85f);
            white.quadraticTo (ex, ey - 9.5f, ex + 16.15f * side, ey - 5.7f);
            white.quadraticTo (ex, ey + 11.4f, h, ey + 2.85f);
            white.closeSubPath();
            fillAndStroke (g, white, palette::white, 3.0f);
            g.setColour (palette::ink);
            g.fillEllipse (ex - 5.7f, ey - 4.75f, 11.4f, 11.4f);
            g.setColour (palette::white);
            g.fillEllipse (ex - 5.225f, ey - 4.275f, 4.275f, 4.275f);
            g.fillEllipse (ex + 0.95f, ey, 2.85f, 2.85f);
            break;
        }

        case 3:
            // A flat upper edge makes the glare; the lower tip leans 1.9 units outwards.
            white.addTriangle (ex - 15.2f, ey - 3.8f, ex + 15.2f, ey - 3.8f, ex + 1.9f * side, ey + 11.4f);
            fillAndStroke (g, white, palette::white, 3.0f);
            g.setColour (palette::ink);
            g.fillEllipse (ex - 4.75f, ey - 1.9f, 9.5f, 9.5f);
            break;

        // Reached by stage 4: a tall white with a pupil only 5.7 wide makes the stare.
        default:
            white.addEllipse (ex - 12.35f, ey - 20.9f, 24.7f, 41.8f);
            fillAndStroke (g, white, palette::white, 3.5f);
            fillCircle (g, { ex, ey }, 5.7f, palette::ink);
            break;
    }
}

void drawNoseAndMouth (juce::Graphics& g, const Figure& f)
{
    juce::Path nose;
    nose.startNewSubPath (f.at (2.85f, 8.55f));
    nose.lineTo (f.at (7.6f, 13.3f));
    nose.lineTo (f.at (1.9f, 16.15f));
    strokeOutline (g, nose, 2.5f, palette::ink);

    // The mouth's reference height; the shapes below open downwards from about here as the stage
    // rises.
    const float cx = f.cx, my = f.cy + 45.6f;
    juce::Path mouth;
    switch (f.stage)
    {
        case 0:
            mouth.startNewSubPath (cx - 11.4f, my);
            mouth.quadraticTo (cx - 5.7f, my - 4.75f, cx, my);
            mouth.quadraticTo (cx + 5.7f, my + 4.75f, cx + 11.4f, my);
            strokeOutline (g, mouth, 3.0f, palette::ink);
            break;

        case 1:
            mouth.startNewSubPath (cx - 16.15f, my - 1.9f);
            mouth.quadraticTo (cx, my + 13.3f, cx + 16.15f, my - 1.9f);
            strokeOutline (g, mouth, 3.0f, palette::ink);
            break;

        case 2:
            mouth.startNewSubPath (cx - 25.65f, my - 3.8f);
            mouth.lineTo (cx + 25.65f, my - 3.8f);
            // The control point is 26.6 below my, but the curve turns half way there, at 11.4
            // below.
            mouth.quadraticTo (cx, my + 26.6f, cx - 25.65f, my - 3.8f);
            mouth.closeSubPath();
            fillAndStroke (g, mouth, palette::white, 3.0f);
            g.setColour (palette::ink);
            g.drawLine (cx - 22.8f, my - 1.9f, cx + 22.8f, my - 1.9f, 2.0f);
            break;

        case 3:
            mouth.addRoundedRectangle (cx - 30.4f, my - 5.7f, 60.8f, 47.5f, 11.4f);
            fillAndStroke (g, mouth, palette::red, 3.5f);
            g.setColour (palette::white);
            g.fillRect (juce::Rectangle<float> (cx - 28.5f, my - 4.75f, 57.0f, 9.5f));
            break;

        default:
            mouth.addRoundedRectangle (cx - 42.75f, my - 11.4f, 85.5f, 68.4f, 14.25f);
            // Filled with ink, so tongue and teeth have to be painted afterwards to show.
            fillAndStroke (g, mouth, palette::ink, 4.0f);
            g.setColour (palette::red);
            g.fillEllipse (cx - 13.3f, my + 15.2f, 26.6f, 20.9f);
            g.setColour (palette::white);
            g.fillRect (juce::Rectangle<float> (cx - 39.9f, my - 9.5f, 79.8f, 7.6f));
            g.fillRect (juce::Rectangle<float> (cx - 32.3f, my + 41.8f, 64.6f, 6.65f));
            break;
    }
}

// Three slanted strokes on each cheek, 6.65 apart. All lean the same way, since the 5.7 offset is
// not mirrored.
void drawCheekMarks (juce::Graphics& g, const Figure& f)
{
    g.setColour (f.stage == 2 ? palette::ink.withAlpha (0.7f) : palette::red.withAlpha (0.75f));
    for (float side : { -1.0f, 1.0f })
        for (float j : { -1.0f, 0.0f, 1.0f })
        {
            const float x = f.cx + 55.1f * side + 6.65f * j;
            g.drawLine (x, f.cy + 18.05f, x + 5.7f, f.cy + 35.15f, 2.5f);
        }
}

void drawSleep (juce::Graphics& g, const Figure& f, const PageView& view)
{
    // The sine is first mapped to 0 to 1, so the bubble's radius breathes between 13.68 and 16.72.
    const float b = 15.2f * (0.9f + 0.2f * (0.5f + 0.5f * std::sin (2.0f * f.t)));
    juce::Path bubble;
    bubble.addEllipse (juce::Rectangle<float> (2.0f * b, 2.0f * b).withCentre (f.at (5.7f, 22.8f)));
    g.setColour (palette::white);
    g.fillPath (bubble);
    strokeOutline (g, bubble, 2.0f, palette::ink);

    ComicTextStyle style;
    style.rotationJitterDegrees = 8.0f;
    style.scaleJitter = 0.1f;
    style.liftJitter = 1.0f;
    style.seed = 601;
    style.fill = palette::ink;
    drawComicText (g, sleepLettering, displayFontOf (view, 16.0f), f.at (90.25f, -90.25f), style);
}

// size is half the drop's height. The sides bulge to half their control offset, so size 9.5 gives
// a drop 19 high and 7.6 wide.
void drawSweatDrop (juce::Graphics& g, juce::Point<float> centre, float size)
{
    const float X = centre.x, Y = centre.y, z = size;
    juce::Path drop;
    drop.startNewSubPath (X, Y - z);
    drop.quadraticTo (X + 0.8f * z, Y + 0.3f * z, X, Y + z);
    drop.quadraticTo (X - 0.8f * z, Y + 0.3f * z, X, Y - z);
    drop.closeSubPath();
    fillAndStroke (g, drop, palette::white, 2.0f);
}

void drawFlyingDrops (juce::Graphics& g, const Figure& f)
{
    for (int i = 0; i < 3; ++i)
    {
        // The drops run the same cycle with starts shifted by 0, 0.1 and 0.2, as whole turns fall
        // away in fmod. fmod keeps the sign of its first argument, so a negative time is lifted
        // back into 0 to 1 below.
        float phase = std::fmod (2.0f * f.t + 2.1f * static_cast<float> (i), 1.0f);
        if (phase < 0.0f)
            phase += 1.0f;
        const float d = 114.0f * phase;
        // Screen orientation here: -40 degrees is up and to the right.
        const float a = juce::degreesToRadians (40.0f * static_cast<float> (i) - 40.0f);
        // Sideways and vertical starts differ, so the drops leave from an ellipse. The first
        // begins about 65.5 right of and 55.6 above the centre, flies outwards as d grows to 114,
        // then jumps back.
        const float X = f.cx + std::cos (a) * (d + 85.5f), Y = f.cy - 19.0f + std::sin (a) * (d + 57.0f);

        juce::Path drop;
        // The same outline as drawSweatDrop with size 8.55: 6.84 is 0.8 of it and 2.565 is 0.3.
        // Change both shapes together.
        drop.startNewSubPath (X, Y - 8.55f);
        drop.quadraticTo (X + 6.84f, Y + 2.565f, X, Y + 8.55f);
        drop.quadraticTo (X - 6.84f, Y + 2.565f, X, Y - 8.55f);
        drop.closeSubPath();
        fillAndStroke (g, drop, palette::white, 2.0f);
    }
}

void drawRaisedFist (juce::Graphics& g, const Figure& f, std::uint32_t frameCounter)
{
    // The shake follows the frame counter rather than the animation time, so it changes with each
    // counted frame. At stage 3 the fist holds still.
    const float shake =
        f.stage >= 4 ? 3.0f * signedNoise (static_cast<float> (frameCounter) * 78.233f + 116.9082f) : 0.0f;
    const auto fist = f.at (142.5f + shake, -57.0f);

    juce::Path arm;
    arm.startNewSubPath (f.at (80.75f, 95.0f));
    arm.quadraticTo (f.at (123.5f, 9.5f), fist);
    strokeOutline (g, arm, 22.8f, palette::ink);
    // The narrower stroke over the ink one leaves a rim of 2.5 on each side. The fist is drawn
    // afterwards and hides the arm's end.
    strokeOutline (g, arm, 17.8f, palette::paper);

    juce::Path knuckles;
    knuckles.addEllipse (juce::Rectangle<float> (41.8f, 41.8f).withCentre (fist));
    fillAndStroke (g, knuckles, palette::paper, 4.0f);
    g.setColour (palette::ink);
    for (int k = 0; k < 3; ++k)
    {
        const float kx = fist.x - 11.4f + 11.4f * static_cast<float> (k);
        g.drawLine (kx, fist.y - 4.75f, kx, fist.y + 9.5f, 2.0f);
    }
}

// The still layers as drawFigure paints them: body, head, hair and band behind the ribbon; the knot,
// brows or anger mark, eyes, nose, mouth and cheek marks in front of it.
void drawStillLayer (juce::Graphics& g, const PageView& view, const Figure& f, StillFigureLayer layer)
{
    if (layer == StillFigureLayer::behindRibbon)
    {
        drawBody (g, f);
        drawHead (g, f);
        drawHair (g, f);
        drawBand (g, f);
        return;
    }
    drawKnot (g, f);
    // Stage 4 has no brows; the anger mark takes their place.
    if (f.stage <= 3)
    {
        drawBrow (g, f, -1.0f);
        drawBrow (g, f, 1.0f);
    }
    else
    {
        drawAngerMark (g, f);
    }

    // Read from the view, so this layer depends on the blink timer as well as on the stage.
    const bool blink = mascotBlinks (view);
    drawEye (g, f, -1.0f, blink);
    drawEye (g, f, 1.0f, blink);
    drawNoseAndMouth (g, f);

    if (f.stage >= 2)
        drawCheekMarks (g, f);
}

void drawFigure (juce::Graphics& g, const PageView& view, const PartPainter& parts, int stage)
{
    const auto centre = mascotCentre (view);
    const Figure f { centre.x, centre.y, stage, static_cast<float> (view.animationTime) };
    // The translucent auras need not be blended where the still parts' copy covers them.
    drawBeneath (g, view, parts, CopiedPart::figureBehindRibbon,
                 [&]
                 {
                     switch (stage)
                     {
                         case 2: drawAura (g, f, 114.0f, palette::yellow, 0.35f, 9, f.t); break;
                         case 3: drawAura (g, f, 142.5f, palette::yellow, 0.5f, 10, f.t); break;
                         case 4:
                             drawAura (g, f, 166.25f, palette::red, 0.35f, 12, 1.3f * f.t);
                             drawAura (g, f, 142.5f, palette::yellow, 0.55f, 11, f.t);
                             break;
                         default: break;
                     }
                 });

    parts.drawPart (g, view, CopiedPart::figureBehindRibbon);
    drawRibbon (g, f);
    parts.drawPart (g, view, CopiedPart::figureFrontOfRibbon);

    if (stage == 0)
        drawSleep (g, f, view);
    if (stage == 1)
        drawSweatDrop (g, f.at (74.1f, -42.75f), 9.5f);
    if (stage >= 3)
    {
        drawFlyingDrops (g, f);
        drawRaisedFist (g, f, view.frameCounter);
    }
}
} // namespace

// Builds the figure just as drawFigure does, so a copy painted through here matches a direct
// drawing of the same view. It never looks at view.stillFigure, so making a copy does not depend
// on having one.
void drawStillFigureLayer (juce::Graphics& g, const PageView& view, StillFigureLayer layer)
{
    const auto centre = mascotCentre (view);
    const Figure f { centre.x, centre.y, layout::stageFor (driveOf (view)), static_cast<float> (view.animationTime) };
    drawStillLayer (g, view, f, layer);
}

Reads stillFigureLayerReads (const PageView& view, StillFigureLayer layer)
{
    const auto centre = mascotCentre (view);
    Reads reads;
    reads.add (layout::stageFor (driveOf (view))).add (centre.x).add (centre.y);
    if (layer == StillFigureLayer::frontOfRibbon)
        reads.add (mascotBlinks (view));
    return reads;
}

bool figureStandsStill (const PageView& view)
{
    // Tests the raw value because infinity would pass x >= 0.7, while driveOf turns it into 0,
    // where the figure bobs. The 0.7 has to match the limit in mascotCentre.
    const float x = view.smoothedDrive;
    const int stage = layout::stageFor (driveOf (view));
    return std::isfinite (x) && x >= 0.7f
           && (view.pictures == nullptr || ! view.pictures->stagePictures[static_cast<size_t> (stage)].isValid());
}

juce::Point<float> mascotCentre (const PageView& view)
{
    const float x = driveOf (view);
    const float t = static_cast<float> (view.animationTime);
    // Below 0.7 the centre moves 3 units either way and repeats after 2 units of time: at time 0.5
    // it is at y 343, which is lower on the page. From 0.7 on it rests at 340.
    const float bob = x < 0.7f ? 3.0f * std::sin (t * juce::MathConstants<float>::pi) : 0.0f;
    return { 245.0f, 340.0f + bob };
}

// At stage 2 and above the eyes stay open even while the blink timer runs.
bool mascotBlinks (const PageView& view)
{
    return view.blinkTimeLeft > 0.0f && layout::stageFor (driveOf (view)) <= 1;
}

std::vector<juce::Rectangle<int>> stagePictureCover (const PageView& view, const PartPainter& parts)
{
    const int stage = layout::stageFor (driveOf (view));
    if (view.pictures == nullptr || ! view.pictures->stagePictures[static_cast<size_t> (stage)].isValid())
        return {};
    // The picture is clipped to the panel: only whole device pixels inside it count.
    const auto inside = layout::mascotPanel.transformedBy (view.designToDevice).getLargestIntegerWithin();
    std::vector<juce::Rectangle<int>> cover;
    for (const auto& r :
         parts.cover (view, CopiedPart::stagePicture,
                      { &view.pictures->stagePictures[static_cast<size_t> (stage)], pictureBounds (stage) }))
        if (const auto clipped = r.getIntersection (inside); ! clipped.isEmpty())
            cover.push_back (clipped);
    return cover;
}

void drawMascot (juce::Graphics& g, const PageView& view, const PartPainter& parts)
{
    const int stage = layout::stageFor (driveOf (view));

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::mascotPanel.toNearestInt());

    if (view.pictures != nullptr && view.pictures->stagePictures[static_cast<size_t> (stage)].isValid())
    {
        drawPicturePart (g, view, parts, CopiedPart::stagePicture,
                         view.pictures->stagePictures[static_cast<size_t> (stage)], pictureBounds (stage));
        return;
    }

    drawFigure (g, view, parts, stage);
}

} // namespace brasswick
