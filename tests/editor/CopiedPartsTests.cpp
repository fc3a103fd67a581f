#include "LayerTestSupport.h"
#include <editor/PixelProbes.h>

#include <editor/drawing/CopiedParts.h>
#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/SpeechBalloon.h>

#include <gtest/gtest.h>

using namespace brasswick;
using namespace brasswick::layertest;
using brasswick::testing::differingPixels;

namespace
{
// Inside the mascot panel, which the figure is clipped to, away from what the figure draws.
const auto marker = juce::Rectangle<int> (4, 4) + layout::mascotPanel.toNearestInt().getPosition() + juce::Point (6, 6);
const auto markerColour = juce::Colours::magenta;

// Stands in for one part with a marker; every other part it draws plainly.
class StandIn final : public PartPainter
{
public:
    StandIn (std::optional<CopiedPart> part, juce::Rectangle<int> cover = {}) : served (part), covered (cover) {}

    void drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const PartInput& input) const override
    {
        if (part != served)
            return PartPainter::drawPart (g, view, part, input);
        g.setColour (markerColour);
        g.fillRect (marker);
    }
    void excludeCover (juce::Graphics& g, const PageView&, CopiedPart part) const override
    {
        if (part == served && ! covered.isEmpty())
            g.excludeClipRegion (covered);
    }

private:
    std::optional<CopiedPart> served;
    juce::Rectangle<int> covered;
};

struct Case
{
    const char* name;
    CopiedPart part;
    void (*draw) (juce::Graphics&, const PageView&, const PartPainter&);
};

const Case cases[] {
    { "figure behind its ribbon", CopiedPart::figureBehindRibbon, drawMascot },
    { "figure in front of its ribbon", CopiedPart::figureFrontOfRibbon, drawMascot },
    { "burst balloon's shapes", CopiedPart::burstShapes, drawSpeechBalloon },
};

juce::Image render (const Case& c, const PageView& view, const PartPainter& parts)
{
    return renderDesign ([&] (juce::Graphics& g) { c.draw (g, view, parts); });
}
} // namespace

// A layer hands its parts to the painter it is given: the plain one draws them from the parts table,
// exactly as the layer drew them itself; another draws what it likes in place of the named part.
TEST (CopiedParts, APainterStandsInForTheNamedPart)
{
    const auto view = viewAt (0.8f, noPictures()); // the standing vector figure, the burst balloon
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto plain = render (c, view, plainParts());
        ASSERT_FALSE (sameColour (plain.getPixelAt (marker.getX(), marker.getY()), markerColour));
        const StandIn none (std::nullopt);
        EXPECT_EQ (differingPixels (render (c, view, none), plain), 0) << "no stand-in: drawn plainly";
        const StandIn copy (c.part);
        const auto copied = render (c, view, copy);
        EXPECT_TRUE (sameColour (copied.getPixelAt (marker.getX(), marker.getY()), markerColour));
        EXPECT_GT (differingPixels (copied, plain), marker.getWidth() * marker.getHeight())
            << "the part itself is not drawn";
    }
}

// What lies beneath the figure's still parts (the auras) is left out where their copy covers it.
TEST (CopiedParts, TheAurasAreLeftOutUnderTheStillPartsCover)
{
    const auto view = viewAt (0.8f, noPictures());
    const Case& figure = cases[0];
    const auto panel = juce::Rectangle<int> (0, 0, 860, 620);
    const StandIn uncovered (figure.part), covering (figure.part, panel);
    const auto withAuras = render (figure, view, uncovered);
    const auto withoutAuras = render (figure, view, covering);
    EXPECT_GT (differingPixels (withAuras, withoutAuras), 1000);
    // The cover is left out for the auras alone: the ribbon, drops and fist drawn after them still show.
    EXPECT_GT (differingPixels (withoutAuras, renderDesign ([] (juce::Graphics&) {})), 1000);
}
