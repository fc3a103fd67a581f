#include "editor/drawing/CopiedParts.h"

#include "editor/assets/Pictures.h"
#include "editor/drawing/BurstShapes.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"

#include <cmath>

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
// Only the standing figure's parts hold still long enough to be one piece.
Piece figurePiece (const PageView& view, StillFigureLayer layer)
{
    if (! figureStandsStill (view))
        return {};
    // Clipped to the panel as drawMascot clips the figure.
    const auto panel = layout::mascotPanel.toNearestInt();
    return paintPiece (view.designToDevice, pieceAreaOf (panel.toFloat(), view.designToDevice),
                       [&] (juce::Graphics& g)
                       {
                           g.reduceClipRegion (panel);
                           drawStillFigureLayer (g, view, layer);
                       });
}
Piece behindRibbonPiece (const PageView& view, const PartInput&)
{
    return figurePiece (view, StillFigureLayer::behindRibbon);
}
Piece frontOfRibbonPiece (const PageView& view, const PartInput&)
{
    return figurePiece (view, StillFigureLayer::frontOfRibbon);
}

// The burst's shapes follow the drive alone; whether they are one piece, whether it holds.
Reads burstReads (const PageView& view, const PartInput&)
{
    return Reads().add (driveOf (view)).add (view.driveHeld).add (view.designToDevice);
}
juce::Rectangle<float> burstExtent (const PageView& view, const PartInput&)
{
    return burstShapesExtent (driveOf (view));
}
void drawBurst (juce::Graphics& g, const PageView& view, const PartInput&)
{
    drawBurstShapes (g, driveOf (view));
}
Piece burstPiece (const PageView& view, const PartInput&)
{
    if (! view.driveHeld)
        return {};
    const float x = driveOf (view);
    return paintPiece (view.designToDevice, pieceAreaOf (burstShapesExtent (x), view.designToDevice),
                       [x] (juce::Graphics& g) { drawBurstShapes (g, x); });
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
Piece letteringPartPiece (const PageView& view, const PartInput& input)
{
    return input.lettering != nullptr ? letteringPiece (*input.lettering, view.designToDevice) : Piece();
}

// clang-format off
const PartTable parts {
    { CopiedPart::figureBehindRibbon,  PageLayer::mascotPanel, "FigureBehindRibbon",  behindRibbonReads,  figureExtent,        drawBehindRibbon,     PartStore::stillFigure,    behindRibbonPiece },
    { CopiedPart::figureFrontOfRibbon, PageLayer::mascotPanel, "FigureFrontOfRibbon", frontOfRibbonReads, figureExtent,        drawFrontOfRibbon,    PartStore::stillFigure,    frontOfRibbonPiece },
    { CopiedPart::burstShapes,         PageLayer::balloon,     "BurstShapes",         burstReads,         burstExtent,         drawBurst,            PartStore::burstBalloon,   burstPiece },
    { CopiedPart::stagePicture,        PageLayer::mascotPanel, "StagePicture",        pictureReads,       pictureExtent,       drawPictureStretched, PartStore::devicePictures },
    { CopiedPart::balloonPicture,      PageLayer::balloon,     "BalloonPicture",      pictureReads,       pictureExtent,       drawPictureStretched, PartStore::devicePictures },
    { CopiedPart::rumblePicture,       PageLayer::rumble,      "RumblePicture",       pictureReads,       pictureExtent,       drawPictureStretched, PartStore::devicePictures },
    { CopiedPart::balloonLettering,    PageLayer::balloon,     "BalloonLettering",    letteringPartReads, letteringPartExtent, drawLetteringGlyphs,  PartStore::lettering,      letteringPartPiece },
    { CopiedPart::inputClipWarning,    PageLayer::inputMeter,  "InputClipWarning",    letteringPartReads, letteringPartExtent, drawLetteringGlyphs,  PartStore::lettering,      letteringPartPiece },
    { CopiedPart::outputClipWarning,   PageLayer::outputMeter, "OutputClipWarning",   letteringPartReads, letteringPartExtent, drawLetteringGlyphs,  PartStore::lettering,      letteringPartPiece },
};
// clang-format on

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
    // Bit for bit: glyphs a hair apart, or at another whole pixel, are other path coordinates, and
    // the renderer may round their edges a level apart.
    Reads reads;
    reads.add (lettering.font.getTypefaceName()).add (lettering.font.getTypefaceStyle()).add (d);
    reads.add (lettering.font.getHeight()).add (lettering.font.getHorizontalScale());
    for (const auto& line : lettering.lines)
    {
        const auto& s = line.style;
        reads.add (line.text).add (line.centre.x).add (line.centre.y);
        reads.add (s.rotationJitterDegrees).add (s.scaleJitter).add (s.liftJitter).add (s.seed);
        reads.add (s.fill.getARGB()).add (s.outline.getARGB()).add (s.outlineWidth);
        reads.add (s.halo.getARGB()).add (s.haloWidth);
    }
    return reads;
}

void PartPainter::drawPlainly (juce::Graphics& g, const PageView& view, const PartDeclaration& declaration,
                               const PartInput& input)
{
    if (declaration.piece != nullptr)
        if (const auto piece = declaration.piece (view, input); piece.image.isValid())
        {
            drawPiece (g, view.designToDevice, piece);
            return;
        }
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
