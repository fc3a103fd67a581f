#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/frame/BurstBalloonCache.h"
#include "editor/frame/DevicePictures.h"
#include "editor/frame/LetteringCache.h"
#include "editor/frame/StillFigureCache.h"

namespace brasswick
{
// What the frame hands the layers to draw their parts: for each part, the store its table's line
// names, which draws its copy when it holds one for the part's declared reads; otherwise the part is
// drawn plainly from the same line. The lettering's layout is worked out once.
class FramePartCopies final : public PartPainter
{
public:
    FramePartCopies (const PartTable& parts, const DevicePictures& pictures, const StillFigureCache& figure,
                     const BurstBalloonCache& balloon, const LetteringCache& letters)
        : table (&parts), devicePictures (pictures), stillFigure (figure), burstBalloon (balloon), lettering (letters)
    {
    }

    void drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const PartInput& input) const override;
    std::optional<juce::Rectangle<int>> placement (const PageView& view, CopiedPart part,
                                                   const PartInput& input) const override;
    std::vector<juce::Rectangle<int>> cover (const PageView& view, CopiedPart part,
                                             const PartInput& input) const override;
    void excludeCover (juce::Graphics& g, const PageView& view, CopiedPart part) const override;

    Lettering remembered (const PageView& view, Lettering (*make) (const PageView&, const PartPainter&),
                          bool (*mayDiffer) (const PageView&, const PageView&)) const override;
    juce::Font fitted (const juce::StringArray& lines, const juce::Font& font, float available,
                       juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float)) const override
    {
        return lettering.fitted (lines, font, available, fit);
    }
    void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                   const ComicTextStyle& style) const override
    {
        paintComicGlyphs (g, lettering.laidOut (text, font, centre, style), style);
    }

    // The table the parts are looked up in.
    const PartTable& parts() const noexcept { return *table; }
    void useParts (const PartTable& parts) noexcept { table = &parts; }

private:
    const PartTable* table;
    const DevicePictures& devicePictures;
    const StillFigureCache& stillFigure;
    const BurstBalloonCache& burstBalloon;
    const LetteringCache& lettering;
};
} // namespace brasswick
