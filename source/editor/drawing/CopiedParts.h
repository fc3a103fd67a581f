#pragma once

#include "editor/drawing/Lettering.h"
#include "editor/drawing/OnePiece.h"
#include "editor/drawing/PageView.h"

#include <functional>
#include <optional>

namespace brasswick
{
// Parts of a layer whose pixels the frame may keep a device-pixel copy of. A layer names such a part
// where it draws it and draws it plainly; whether a copy stands in is the frame's decision.
enum class CopiedPart
{
    figureBehindRibbon, // the standing vector figure's still parts behind its ribbon
    figureFrontOfRibbon,
    burstShapes // the vector balloon's burst, tail and star
};

// What the frame keeps for the parts, installed by it for the length of one paint: copies of their
// pixels, and what their drawing works out that holds from frame to frame.
class PartCopies
{
public:
    virtual ~PartCopies() = default;

    // Draws its copy of picture, resampled to the device pixels dest covers, onto whole device pixels
    // and returns true, or returns false (then the picture is stretched into place).
    virtual bool drawPictureCopy (juce::Graphics&, const PageView&, const juce::Image&, juce::Rectangle<float>,
                                  float) const
    {
        return false;
    }
    // The whole device pixels that copy lands on, or nothing.
    virtual std::optional<juce::Rectangle<int>> picturePlacement (const PageView&, const juce::Image&,
                                                                  juce::Rectangle<float>) const
    {
        return std::nullopt;
    }
    // The device pixels that copy paints over entirely at full opacity, in a few large blocks.
    virtual std::vector<juce::Rectangle<int>> pictureCover (const PageView&, const juce::Image&,
                                                            juce::Rectangle<float>) const
    {
        return {};
    }

    // Draws a copy of the lettering for this view and returns true, or returns false.
    virtual bool drawLetteringCopy (juce::Graphics&, const PageView&, const Lettering&) const { return false; }
    // make (view), as worked out for an earlier view that mayDiffer says this one cannot differ from.
    virtual const Lettering* rememberedLettering (const PageView&, Lettering (*) (const PageView&),
                                                  bool (*) (const PageView&, const PageView&)) const
    {
        return nullptr;
    }
    // fit (lines, font, available), worked out before.
    virtual std::optional<juce::Font> fittedFont (const juce::StringArray&, const juce::Font&, float,
                                                  juce::Font (*) (const juce::StringArray&, const juce::Font&,
                                                                  float)) const
    {
        return std::nullopt;
    }
    // comicGlyphPaths (text, font, centre, style), worked out before.
    virtual const std::vector<juce::Path>* laidOutLine (const juce::String&, const juce::Font&, juce::Point<float>,
                                                        const ComicTextStyle&) const
    {
        return nullptr;
    }

    // Draws the copy of the part for this view and returns true, or returns false (then it is drawn).
    virtual bool drawCopy (juce::Graphics& g, const PageView& view, CopiedPart part) const = 0;

    // Leaves out of the clip the device pixels that the part's copy paints over entirely.
    virtual void excludeCover (juce::Graphics& g, const PageView& view, CopiedPart part) const = 0;
};

// The copies drawn in place of the parts while it lives (nests; one paint at a time per thread).
class ScopedPartCopies
{
public:
    explicit ScopedPartCopies (const PartCopies& copies);
    ~ScopedPartCopies();
    ScopedPartCopies (const ScopedPartCopies&) = delete;
    ScopedPartCopies& operator= (const ScopedPartCopies&) = delete;

private:
    const PartCopies* previous;
};

// The part, from the frame's copy if it has one, else painted in one piece (partPiece), or by draw
// while it has no piece.
void drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw);

// The part painted in one piece on the page that view.designToDevice places (see OnePiece.h): what
// drawPart blends where the frame has no copy, and what a copy keeps. Invalid while the part cannot
// be copied (the figure's parts while it does not stand still): drawPart then draws its shapes one
// after the other.
Piece partPiece (const PageView& view, CopiedPart part);

// Draws a picture into dest: the frame's copy on whole device pixels (its centre moves by at most half
// a pixel) when it has one of the right size, otherwise stretched into place.
void drawPicture (juce::Graphics& g, const PageView& view, const juce::Image& picture, juce::Rectangle<float> dest,
                  float opacity = 1.0f);

// The whole device pixels drawPicture copies picture onto, or nothing when it stretches it into place.
std::optional<juce::Rectangle<int>> devicePlacement (const PageView& view, const juce::Image& picture,
                                                     juce::Rectangle<float> dest);

// The device pixels that drawPicture (at full opacity) paints over entirely, in a few large blocks;
// none when it stretches the picture or its copy's tiles are not sorted yet.
std::vector<juce::Rectangle<int>> deviceCover (const PageView& view, const juce::Image& picture,
                                               juce::Rectangle<float> dest);

// The lettering, from the frame's copy if it has one, else painted in one piece (letteringPiece).
void drawLettering (juce::Graphics& g, const PageView& view, const Lettering& lettering);

// make (view), or what the frame remembers of it.
Lettering rememberedLettering (const PageView& view, Lettering (*make) (const PageView&),
                               bool (*mayDiffer) (const PageView&, const PageView&));

// fit (lines, font, available), or what the frame remembers of it.
juce::Font fittedFont (const juce::StringArray& lines, const juce::Font& font, float available,
                       juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float));

// One line as drawComicText draws it, from glyphs the frame laid out before when it has them.
void drawComicLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                    const ComicTextStyle& style);

// What lies beneath the part, left out where the part's copy will paint over it entirely.
void drawBeneath (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw);
} // namespace brasswick
