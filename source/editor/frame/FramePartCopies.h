#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/frame/BurstBalloonCache.h"
#include "editor/frame/DevicePictures.h"
#include "editor/frame/LetteringCache.h"
#include "editor/frame/StillFigureCache.h"

namespace brasswick
{
// The frame's copies of the layers' parts: the pictures on whole device pixels, the standing figure's
// still parts, the vector balloon's
// shapes and the lettering, each used when its cache holds one for the view being painted, and the
// lettering's layout worked out once.
class FramePartCopies final : public PartCopies
{
public:
    FramePartCopies (const DevicePictures& pictures, const StillFigureCache& figure, const BurstBalloonCache& balloon,
                     const LetteringCache& letters)
        : devicePictures (pictures), stillFigure (figure), burstBalloon (balloon), lettering (letters)
    {
    }

    bool drawPictureCopy (juce::Graphics& g, const PageView& view, const juce::Image& picture,
                          juce::Rectangle<float> dest, float opacity) const override
    {
        return devicePictures.draw (g, view, picture, dest, opacity);
    }
    std::optional<juce::Rectangle<int>> picturePlacement (const PageView& view, const juce::Image& picture,
                                                          juce::Rectangle<float> dest) const override
    {
        return devicePictures.placement (view, picture, dest);
    }
    std::vector<juce::Rectangle<int>> pictureCover (const PageView& view, const juce::Image& picture,
                                                    juce::Rectangle<float> dest) const override
    {
        return devicePictures.cover (view, picture, dest);
    }

    bool drawCopy (juce::Graphics& g, const PageView& view, CopiedPart part) const override;
    void excludeCover (juce::Graphics& g, const PageView& view, CopiedPart part) const override;

    bool drawLetteringCopy (juce::Graphics& g, const PageView& view, const Lettering& drawn) const override
    {
        return brasswick::drawLetteringCopy (g, lettering, view.designToDevice, drawn);
    }
    const Lettering* rememberedLettering (const PageView& view, Lettering (*make) (const PageView&),
                                          bool (*mayDiffer) (const PageView&, const PageView&)) const override
    {
        return &lettering.remembered (view, make, mayDiffer);
    }
    std::optional<juce::Font> fittedFont (const juce::StringArray& lines, const juce::Font& font, float available,
                                          juce::Font (*fit) (const juce::StringArray&, const juce::Font&,
                                                             float)) const override
    {
        return lettering.fitted (lines, font, available, fit);
    }
    const std::vector<juce::Path>* laidOutLine (const juce::String& text, const juce::Font& font,
                                                juce::Point<float> centre, const ComicTextStyle& style) const override
    {
        return &lettering.laidOut (text, font, centre, style);
    }

private:
    const DevicePictures& devicePictures;
    const StillFigureCache& stillFigure;
    const BurstBalloonCache& burstBalloon;
    const LetteringCache& lettering;
};
} // namespace brasswick
