#include "editor/drawing/CopiedParts.h"

#include "editor/assets/Pictures.h"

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
    if (installed == nullptr || ! installed->drawCopy (g, view, part))
        draw();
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
    if (installed == nullptr || ! installed->drawLetteringCopy (g, view, lettering))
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
