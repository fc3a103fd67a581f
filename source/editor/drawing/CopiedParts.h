#pragma once

#include "editor/drawing/Lettering.h"
#include "editor/drawing/OnePiece.h"
#include "editor/drawing/PageLayers.h"
#include "editor/drawing/PageView.h"
#include "editor/drawing/Reads.h"

#include <functional>
#include <optional>
#include <vector>

namespace brasswick
{
// Parts of a layer whose pixels the frame may keep a device-pixel copy of. A layer names such a part
// where it draws it and hands it to the painter it was given; whether a copy stands in is the
// painter's decision.
enum class CopiedPart
{
    figureBehindRibbon, // the standing vector figure's still parts behind its ribbon
    figureFrontOfRibbon,
    burstShapes, // the vector balloon's burst, tail and star
    stagePicture,
    balloonPicture,
    rumblePicture,
    balloonLettering,
    inputClipWarning, // the clip warnings' lettering
    outputClipWarning
};

// The kind of store a frame may keep a part's copy in.
enum class PartStore
{
    stillFigure,    // painted once per stage at its place on the device pixels
    burstBalloon,   // painted once per held drive
    devicePictures, // the picture resampled to the whole device pixels it covers
    lettering       // painted once per size and fraction of a pixel
};

// What a part is drawn from besides the view: a picture and where it goes, or a block of lettering.
struct PartInput
{
    const juce::Image* picture = nullptr;
    juce::Rectangle<float> dest;
    float opacity = 1.0f;
    const Lettering* lettering = nullptr;
};

// A part as the frame sees it, declared beside its drawing: its layer, what its pixels depend on
// (equal reads, equal pixels), what it may touch (design units), how it is drawn plainly, and where
// a frame may keep its copy. A part drawn in one piece (see OnePiece.h) is blended as that piece,
// which is what a copy keeps; shape by shape only while it has none.
struct PartDeclaration
{
    CopiedPart part;
    PageLayer layer;
    const char* name;
    Reads (*reads) (const PageView&, const PartInput&);
    juce::Rectangle<float> (*extent) (const PageView&, const PartInput&);
    void (*draw) (juce::Graphics&, const PageView&, const PartInput&);
    PartStore cachedBy;
    // Null: never in one piece (the pictures, copied onto whole pixels instead). An invalid piece:
    // none this frame (the figure's parts while it does not stand still).
    Piece (*piece) (const PageView&, const PartInput&) = nullptr;
};

// Every copyable part, one line each.
using PartTable = std::vector<PartDeclaration>;
const PartTable& copiedParts();

// The line of one part in a table.
const PartDeclaration& declarationOf (const PartTable& table, CopiedPart part);

// What a lettering's pixels depend on, placed by designToDevice, exactly: its texts, font, styles,
// the lines' places and the page's placement.
Reads letteringReads (const Lettering& lettering, const juce::AffineTransform& designToDevice);

// What draws the layers' parts. This one draws every part plainly from its declaration; a frame
// passes one that draws the copies it keeps.
class PartPainter
{
public:
    virtual ~PartPainter() = default;

    // Draws the part.
    virtual void drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const PartInput& input = {}) const;

    // The whole device pixels a copy of the part lands on, or nothing (drawn in place).
    virtual std::optional<juce::Rectangle<int>> placement (const PageView&, CopiedPart, const PartInput&) const
    {
        return std::nullopt;
    }
    // The device pixels the part's drawing paints over entirely at full opacity, in a few large blocks.
    virtual std::vector<juce::Rectangle<int>> cover (const PageView&, CopiedPart, const PartInput&) const { return {}; }
    // Leaves out of the clip the device pixels that the part's drawing will paint over entirely.
    virtual void excludeCover (juce::Graphics&, const PageView&, CopiedPart) const {}

    // make (view), or what was worked out for an earlier view that mayDiffer says this one cannot
    // differ from.
    virtual Lettering remembered (const PageView& view, Lettering (*make) (const PageView&, const PartPainter&),
                                  bool (*mayDiffer) (const PageView&, const PageView&)) const;
    // fit (lines, font, available), or what was worked out before.
    virtual juce::Font fitted (const juce::StringArray& lines, const juce::Font& font, float available,
                               juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float)) const;
    // One line as drawComicText draws it, from glyphs laid out before when there are.
    virtual void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Point<float> centre, const ComicTextStyle& style) const;

protected:
    // The plain drawing of a part, from a table's line: its piece, or its shapes while it has none.
    static void drawPlainly (juce::Graphics& g, const PageView& view, const PartDeclaration& declaration,
                             const PartInput& input);
};

// Every part drawn plainly.
const PartPainter& plainParts();

// A picture drawn into dest as the part it is.
void drawPicturePart (juce::Graphics& g, const PageView& view, const PartPainter& parts, CopiedPart part,
                      const juce::Image& picture, juce::Rectangle<float> dest, float opacity = 1.0f);

// A block of lettering drawn as the part it is.
void drawLetteringPart (juce::Graphics& g, const PageView& view, const PartPainter& parts, CopiedPart part,
                        const Lettering& lettering);

// What lies beneath the part, left out where the part's drawing will paint over it entirely.
void drawBeneath (juce::Graphics& g, const PageView& view, const PartPainter& parts, CopiedPart part,
                  const std::function<void()>& draw);
} // namespace brasswick
