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
// Painting runs on one thread at a time per editor; tests paint on several.
thread_local const PartCopies* installed = nullptr;
} // namespace

ScopedPartCopies::ScopedPartCopies (const PartCopies& copies) : previous (installed)
{
    installed = &copies;
}

ScopedPartCopies::~ScopedPartCopies()
{
    installed = previous;
}

void drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw)
{
    if (installed != nullptr && installed->drawCopy (g, view, part))
        return;
    if (const auto piece = partPiece (view, part); piece.image.isValid())
        drawPiece (g, view.designToDevice, piece);
    else
        draw();
}

Piece partPiece (const PageView& view, CopiedPart part)
{
    const auto& toDevice = view.designToDevice;
    switch (part)
    {
        case CopiedPart::figureBehindRibbon:
        case CopiedPart::figureFrontOfRibbon:
        {
            if (! figureStandsStill (view))
                return {};
            const auto layer = part == CopiedPart::figureBehindRibbon ? StillFigureLayer::behindRibbon
                                                                      : StillFigureLayer::frontOfRibbon;
            // Clipped to the panel as drawMascot clips the figure.
            const auto panel = layout::mascotPanel.toNearestInt();
            return paintPiece (toDevice, pieceAreaOf (panel.toFloat(), toDevice),
                               [&] (juce::Graphics& g)
                               {
                                   g.reduceClipRegion (panel);
                                   drawStillFigureLayer (g, view, layer);
                               });
        }
        case CopiedPart::burstShapes:
        {
            const float x = std::isfinite (view.smoothedDrive) ? juce::jlimit (0.0f, 1.0f, view.smoothedDrive) : 0.0f;
            return paintPiece (toDevice, pieceAreaOf (burstShapesExtent (x), toDevice),
                               [x] (juce::Graphics& g) { drawBurstShapes (g, x); });
        }
    }
    return {};
}

void drawPicture (juce::Graphics& g, const PageView& view, const juce::Image& picture, juce::Rectangle<float> dest,
                  float opacity)
{
    if (installed == nullptr || ! installed->drawPictureCopy (g, view, picture, dest, opacity))
        drawPicture (g, picture, dest, opacity);
}

std::optional<juce::Rectangle<int>> devicePlacement (const PageView& view, const juce::Image& picture,
                                                     juce::Rectangle<float> dest)
{
    return installed != nullptr ? installed->picturePlacement (view, picture, dest) : std::nullopt;
}

std::vector<juce::Rectangle<int>> deviceCover (const PageView& view, const juce::Image& picture,
                                               juce::Rectangle<float> dest)
{
    return installed != nullptr ? installed->pictureCover (view, picture, dest) : std::vector<juce::Rectangle<int>> {};
}

void drawLettering (juce::Graphics& g, const PageView& view, const Lettering& lettering)
{
    if (installed != nullptr && installed->drawLetteringCopy (g, view, lettering))
        return;
    if (const auto piece = letteringPiece (lettering, view.designToDevice); piece.image.isValid())
        drawPiece (g, view.designToDevice, piece);
    else
        drawLettering (g, lettering);
}

Lettering rememberedLettering (const PageView& view, Lettering (*make) (const PageView&),
                               bool (*mayDiffer) (const PageView&, const PageView&))
{
    if (installed != nullptr)
        if (const auto* remembered = installed->rememberedLettering (view, make, mayDiffer))
            return *remembered;
    return make (view);
}

juce::Font fittedFont (const juce::StringArray& lines, const juce::Font& font, float available,
                       juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float))
{
    if (installed != nullptr)
        if (auto fitted = installed->fittedFont (lines, font, available, fit))
            return *fitted;
    return fit (lines, font, available);
}

void drawComicLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                    const ComicTextStyle& style)
{
    if (installed != nullptr)
        if (const auto* glyphs = installed->laidOutLine (text, font, centre, style))
        {
            paintComicGlyphs (g, *glyphs, style);
            return;
        }
    drawComicText (g, text, font, centre, style);
}

void drawBeneath (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw)
{
    juce::Graphics::ScopedSaveState state (g);
    if (installed != nullptr)
        installed->excludeCover (g, view, part);
    draw();
}
} // namespace brasswick
