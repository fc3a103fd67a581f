#include "editor/drawing/CopiedParts.h"

#include "editor/assets/Pictures.h"
#include "editor/drawing/BurstShapes.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"

#include <cmath>
#include <limits>

namespace brasswick
{
namespace
{
float driveOf (const PageView& view)
{
    return std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
}

// The still figure: what drawStillFigureLayer reads, at its place on the device pixels.
Reads behindRibbonReads (const PageView& view, const PartInput&)
{
    return stillFigureLayerReads (view, StillFigureLayer::behindRibbon).add (view.designToDevice);
}
Reads frontOfRibbonReads (const PageView& view, const PartInput&)
{
    return stillFigureLayerReads (view, StillFigureLayer::frontOfRibbon).add (view.designToDevice);
}
juce::Rectangle<float> figureExtent (const PageView&, const PartInput&)
{
    return layout::mascotPanel;
}
void drawBehindRibbon (juce::Graphics& g, const PageView& view, const PartInput&)
{
    drawStillFigureLayer (g, view, StillFigureLayer::behindRibbon);
}
void drawFrontOfRibbon (juce::Graphics& g, const PageView& view, const PartInput&)
{
    drawStillFigureLayer (g, view, StillFigureLayer::frontOfRibbon);
}

// The burst's shapes follow the drive alone.
Reads burstReads (const PageView& view, const PartInput&)
{
    return Reads().add (driveOf (view)).add (view.designToDevice);
}
juce::Rectangle<float> burstExtent (const PageView& view, const PartInput&)
{
    return burstShapesExtent (driveOf (view));
}
void drawBurst (juce::Graphics& g, const PageView& view, const PartInput&)
{
    drawBurstShapes (g, driveOf (view));
}

// A picture's copy is the picture resampled to the whole device pixels dest covers; where inside
// half a pixel it lands is not part of it (it is copied onto whole pixels). Its opacity is applied
// as it is copied.
Reads pictureReads (const PageView& view, const PartInput& input)
{
    const auto device = input.dest.transformedBy (view.designToDevice);
    const auto* pixels = input.picture != nullptr ? input.picture->getPixelData().get() : nullptr;
    return Reads()
        .add (static_cast<const void*> (pixels))
        .add (juce::roundToInt (device.getWidth()))
        .add (juce::roundToInt (device.getHeight()));
}
juce::Rectangle<float> pictureExtent (const PageView&, const PartInput& input)
{
    return input.dest;
}
void drawPictureStretched (juce::Graphics& g, const PageView&, const PartInput& input)
{
    if (input.picture != nullptr)
        drawPicture (g, *input.picture, input.dest, input.opacity);
}

Reads letteringPartReads (const PageView& view, const PartInput& input)
{
    return input.lettering != nullptr ? letteringReads (*input.lettering, view.designToDevice) : Reads();
}
juce::Rectangle<float> letteringPartExtent (const PageView&, const PartInput& input)
{
    return input.lettering != nullptr ? letteringExtent (*input.lettering) : juce::Rectangle<float>();
}
void drawLetteringGlyphs (juce::Graphics& g, const PageView&, const PartInput& input)
{
    if (input.lettering != nullptr)
        drawLettering (g, *input.lettering);
}

// clang-format off
const PartTable parts {
    { CopiedPart::figureBehindRibbon,  PageLayer::mascotPanel, "FigureBehindRibbon",  behindRibbonReads,  figureExtent,        drawBehindRibbon,     PartStore::stillFigure },
    { CopiedPart::figureFrontOfRibbon, PageLayer::mascotPanel, "FigureFrontOfRibbon", frontOfRibbonReads, figureExtent,        drawFrontOfRibbon,    PartStore::stillFigure },
    { CopiedPart::burstShapes,         PageLayer::balloon,     "BurstShapes",         burstReads,         burstExtent,         drawBurst,            PartStore::burstBalloon },
    { CopiedPart::stagePicture,        PageLayer::mascotPanel, "StagePicture",        pictureReads,       pictureExtent,       drawPictureStretched, PartStore::devicePictures },
    { CopiedPart::balloonPicture,      PageLayer::balloon,     "BalloonPicture",      pictureReads,       pictureExtent,       drawPictureStretched, PartStore::devicePictures },
    { CopiedPart::rumblePicture,       PageLayer::rumble,      "RumblePicture",       pictureReads,       pictureExtent,       drawPictureStretched, PartStore::devicePictures },
    { CopiedPart::balloonLettering,    PageLayer::balloon,     "BalloonLettering",    letteringPartReads, letteringPartExtent, drawLetteringGlyphs,  PartStore::lettering },
    { CopiedPart::inputClipWarning,    PageLayer::inputMeter,  "InputClipWarning",    letteringPartReads, letteringPartExtent, drawLetteringGlyphs,  PartStore::lettering },
    { CopiedPart::outputClipWarning,   PageLayer::outputMeter, "OutputClipWarning",   letteringPartReads, letteringPartExtent, drawLetteringGlyphs,  PartStore::lettering },
};
// clang-format on

std::int64_t step (float value, float stepsPerUnit)
{
    return std::isfinite (value) ? static_cast<std::int64_t> (std::llround (static_cast<double> (value) * stepsPerUnit))
                                 : std::numeric_limits<std::int64_t>::min();
}
} // namespace

const PartTable& copiedParts()
{
    return parts;
}

const PartDeclaration& declarationOf (const PartTable& table, CopiedPart part)
{
    for (const auto& d : table)
        if (d.part == part)
            return d;
    jassertfalse; // every part has a line
    return table.front();
}

Reads letteringReads (const Lettering& lettering, const juce::AffineTransform& d)
{
    Reads reads;
    reads.add (lettering.font.getTypefaceName()).add (lettering.font.getTypefaceStyle());
    for (float m : { d.mat00, d.mat01, d.mat10, d.mat11 })
        reads.add (step (m, 1.0e5f));
    // Where inside its pixel the lettering lies: a copy is painted there, not moved.
    if (! lettering.lines.empty())
    {
        const auto anchor = lettering.lines.front().centre.transformedBy (d);
        reads.add (step (anchor.x - std::floor (anchor.x), 1000.0f));
        reads.add (step (anchor.y - std::floor (anchor.y), 1000.0f));
    }
    reads.add (step (lettering.font.getHeight(), 1000.0f));
    reads.add (step (lettering.font.getHorizontalScale(), 1.0e4f));
    const auto first = lettering.lines.empty() ? juce::Point<float>() : lettering.lines.front().centre;
    for (const auto& line : lettering.lines)
    {
        const auto& s = line.style;
        reads.add (line.text);
        for (auto n :
             { step (line.centre.x - first.x, 1000.0f), step (line.centre.y - first.y, 1000.0f),
               step (s.rotationJitterDegrees, 1000.0f), step (s.scaleJitter, 1.0e4f), step (s.liftJitter, 1000.0f),
               std::int64_t { s.seed }, std::int64_t { s.fill.getARGB() }, std::int64_t { s.outline.getARGB() },
               step (s.outlineWidth, 1000.0f), std::int64_t { s.halo.getARGB() }, step (s.haloWidth, 1000.0f) })
            reads.add (n);
    }
    return reads;
}

void PartPainter::drawPlainly (juce::Graphics& g, const PageView& view, const PartDeclaration& declaration,
                               const PartInput& input)
{
    declaration.draw (g, view, input);
}

void PartPainter::drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const PartInput& input) const
{
    drawPlainly (g, view, declarationOf (copiedParts(), part), input);
}

Lettering PartPainter::remembered (const PageView& view, Lettering (*make) (const PageView&, const PartPainter&),
                                   bool (*) (const PageView&, const PageView&)) const
{
    return make (view, *this);
}

juce::Font PartPainter::fitted (const juce::StringArray& lines, const juce::Font& font, float available,
                                juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float)) const
{
    return fit (lines, font, available);
}

void PartPainter::drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                            juce::Point<float> centre, const ComicTextStyle& style) const
{
    drawComicText (g, text, font, centre, style);
}

const PartPainter& plainParts()
{
    static const PartPainter plain;
    return plain;
}

void drawPicturePart (juce::Graphics& g, const PageView& view, const PartPainter& painter, CopiedPart part,
                      const juce::Image& picture, juce::Rectangle<float> dest, float opacity)
{
    painter.drawPart (g, view, part, { &picture, dest, opacity, nullptr });
}

void drawLetteringPart (juce::Graphics& g, const PageView& view, const PartPainter& painter, CopiedPart part,
                        const Lettering& lettering)
{
    PartInput input;
    input.lettering = &lettering;
    painter.drawPart (g, view, part, input);
}

void drawBeneath (juce::Graphics& g, const PageView& view, const PartPainter& painter, CopiedPart part,
                  const std::function<void()>& draw)
{
    juce::Graphics::ScopedSaveState state (g);
    painter.excludeCover (g, view, part);
    draw();
}
} // namespace brasswick
