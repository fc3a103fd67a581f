/*
 * Judges screenshots of the editor by sampling a few places whose positions are given in design
 * units. PageMapping works out the scale and margins of the letterboxed page from the shot's size,
 * and the probes go through it to find their pixels. Colours are compared by distance, with a
 * tolerance chosen for each probe. checkPage looks for fixed features of a single shot,
 * comparePages weighs two shots pixel by pixel, and the share functions return the fraction of a
 * panel or meter that passes a colour test.
 */
#include "PageProbes.h"

#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"

namespace host
{
namespace layout = brasswick::layout;
namespace palette = brasswick::palette;

PageMapping::PageMapping (const juce::Image& shot)
{
    const float w = (float) shot.getWidth(), h = (float) shot.getHeight();
    // The smaller ratio makes the whole page fit, and the space left over is split evenly. A shot
    // of the page's height but twice its width gives scale 1 and an offsetX of half a page width.
    // The lower bound keeps the scale above zero for an empty image.
    scale = juce::jmax (juce::jmin (w / layout::pageWidth, h / layout::pageHeight), 0.000001f);
    offsetX = (w - layout::pageWidth * scale) * 0.5f;
    offsetY = (h - layout::pageHeight * scale) * 0.5f;
}

juce::Colour PageMapping::at (const juce::Image& shot, float x, float y) const
{
    return shot.getPixelAt ((int) (offsetX + x * scale), (int) (offsetY + y * scale));
}

juce::Rectangle<int> PageMapping::pixelsOf (juce::Rectangle<float> designArea) const
{
    // Rounds outwards, so pixels that the area only partly covers are included.
    return (designArea * scale).translated (offsetX, offsetY).getSmallestIntegerContainer();
}

int distance (juce::Colour a, juce::Colour b)
{
    // Takes the largest channel difference, not the sum: (10, 20, 30) and (12, 50, 30) are 30
    // apart.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

juce::StringArray checkPage (const juce::Image& shot)
{
    juce::StringArray failures;
    // Returns at once, since the probes below would only add misleading failures on a missing or
    // tiny image.
    if (! shot.isValid() || shot.getWidth() < 100 || shot.getHeight() < 100)
        return { "no usable image" };

    const auto paper = palette::paper, ink = palette::ink, white = palette::white;
    const PageMapping page (shot);

    for (auto corner : { juce::Point<float> (3, 3), { 856, 3 }, { 3, 616 }, { 856, 616 } })
        if (distance (page.at (shot, corner.x, corner.y), paper) > 24)
            failures.add ("corner " + corner.toString()
                          + " is not paper: " + page.at (shot, corner.x, corner.y).toDisplayString (false));

    // The title panel's hand-drawn frame crosses its left and top edges (within 6 units of its wobble
    // and stroke).
    const auto title = layout::titlePanel;
    // Returns the smallest distance to ink over n samples, so a single dark sample is enough to
    // find a line whose exact position varies. 255 is the largest distance possible.
    auto darkestAlong = [&] (juce::Point<float> from, juce::Point<float> step, int n)
    {
        int best = 255;
        for (int i = 0; i < n; ++i)
            best = juce::jmin (
                best, distance (page.at (shot, from.x + step.x * (float) i, from.y + step.y * (float) i), ink));
        return best;
    };
    // Thirteen steps of one unit run from 6 units outside the edge to 6 units inside it.
    if (darkestAlong ({ title.getX() - 6.0f, title.getCentreY() }, { 1.0f, 0.0f }, 13) > 60)
        failures.add ("no ink frame on the title panel's left edge");
    if (darkestAlong ({ title.getCentreX(), title.getY() - 6.0f }, { 0.0f, 1.0f }, 13) > 60)
        failures.add ("no ink frame on the title panel's top edge");

    // Paper is 24 away from white in blue: a tolerance of 12 tells a dial face from bare paper.
    for (auto centre : { layout::inputDialCentre, layout::outputDialCentre })
        if (distance (page.at (shot, centre.x, centre.y), white) > 12
            || distance (page.at (shot, centre.x - 15.0f, centre.y + 12.0f), white) > 12)
            failures.add ("dial face at " + centre.toString() + " is not white");

    // Samples every fourth pixel in both directions, about one in sixteen.
    int black = 0;
    for (int y = 0; y < shot.getHeight(); y += 4)
        for (int x = 0; x < shot.getWidth(); x += 4)
            black += shot.getPixelAt (x, y).getBrightness() < 0.05f ? 1 : 0;
    // Rounds up as the loops do: a width of 101 is sampled at 0, 4 and so on to 100, which is 26
    // columns, and (101 + 3) / 4 is 26.
    const int samples = ((shot.getHeight() + 3) / 4) * ((shot.getWidth() + 3) / 4);
    if (black * 4 > samples)
        failures.add ("a quarter of the window or more is black");
    return failures;
}

juce::String comparePages (const juce::Image& a, const juce::Image& b, bool& same)
{
    // Set first, so that the early return for differing sizes also reports a mismatch.
    same = false;
    if (a.getBounds() != b.getBounds())
        return "sizes differ: " + juce::String (a.getWidth()) + "x" + juce::String (a.getHeight()) + " and "
               + juce::String (b.getWidth()) + "x" + juce::String (b.getHeight());
    double sum = 0.0;
    int far = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const int d = distance (a.getPixelAt (x, y), b.getPixelAt (x, y));
            sum += d;
            far += d > 64 ? 1 : 0;
        }
    const double pixels = (double) a.getWidth() * a.getHeight();
    const double mean = sum / pixels, farShare = far / pixels;
    // Both limits must hold. If 7 % of the pixels are 100 apart and the rest are equal, the mean
    // of 7 passes but the share of 0.07 does not. Two empty images divide zero by zero, and the
    // comparisons with NaN leave same false.
    same = mean < 10.0 && farShare < 0.06;
    return "mean difference " + juce::String (mean, 2) + ", pixels far apart " + juce::String (farShare * 100.0, 2)
           + " %";
}

namespace
{
// The share of an area's pixels that pass a test; 0 for an area outside the shot.
template <typename Test>
float shareOf (const juce::Image& shot, juce::Rectangle<int> area, Test&& test)
{
    // Clipping keeps the reads inside the image, and the share is then taken of the clipped area
    // alone.
    area = area.getIntersection (shot.getBounds());
    if (area.isEmpty())
        return 0.0f;
    int hits = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            hits += test (x, y) ? 1 : 0;
    return (float) hits / (float) (area.getWidth() * area.getHeight());
}

// Inside the frames only: the frames themselves never change.
juce::Rectangle<float> meterInside (juce::Rectangle<float> meter)
{
    // The margin is in design units and is taken off before scaling, so it grows with the window.
    return meter.reduced (5.0f);
}
} // namespace

float flameShare (const juce::Image& shot)
{
    const PageMapping page (shot);
    return shareOf (shot, page.pixelsOf (layout::mascotPanel),
                    [&] (int x, int y)
                    {
                        const auto c = shot.getPixelAt (x, y);
                        // The blue limit is what separates yellow from white and other light
                        // colours, which pass the red and green limits too.
                        return c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 90;
                    });
}

float litMeterShare (const juce::Image& shot)
{
    const PageMapping page (shot);
    // Each meter contributes at most half, whatever its size: one fully lit and one dark meter
    // give 0.5.
    float share = 0.0f;
    // Segments are ink at 82 %, yellow or red on the panel's paper; the paper itself is light.
    for (auto meter : { layout::inputMeterBounds, layout::outputMeterBounds })
        share += 0.5f
                 * shareOf (shot, page.pixelsOf (meterInside (meter)),
                            [&] (int x, int y) { return distance (shot.getPixelAt (x, y), palette::paper) > 80; });
    return share;
}

float meterChange (const juce::Image& a, const juce::Image& b)
{
    // Shots of different sizes cannot be matched pixel by pixel and count as wholly changed. Past
    // this point one mapping serves both.
    if (a.getBounds() != b.getBounds())
        return 1.0f;
    const PageMapping page (a);
    float share = 0.0f;
    for (auto meter : { layout::inputMeterBounds, layout::outputMeterBounds })
        share += 0.5f
                 * shareOf (a, page.pixelsOf (meterInside (meter)),
                            [&] (int x, int y) { return distance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 64; });
    return share;
}
} // namespace host
