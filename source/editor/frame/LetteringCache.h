#pragma once

#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/Lettering.h"
#include "editor/drawing/PageView.h"
#include "editor/frame/CopyPlan.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brasswick
{
// Lettering painted once into device-pixel images (its piece, as the lettering part paints it), so a
// frame copies it instead of stroking and filling every glyph again. The beat and the pulse repeat a
// few sizes and places exactly (the timer steps the time by whole frames), so each is painted once.
// Prepared by the editor's timer, only read while painting; the most recently used are kept within a
// memory budget. Each is kept for the reads the lettering part declares (letteringReads).
class LetteringCache
{
public:
    struct Painted
    {
        PlannedCopy image;
        juce::Point<int> anchor; // the pixel of image in which the first line's centre lies
    };

    // The copy of exactly this lettering on a page placed exactly so, or null.
    const Painted* find (const Lettering& lettering, const juce::AffineTransform& designToDevice) const;
    // The same, for the reads of the lettering already worked out.
    const Painted* find (const Reads& reads) const;

    // The device pixels the cached copy covers when drawn for this lettering, or nothing when the
    // cache has none.
    std::optional<juce::Rectangle<int>> deviceArea (const Lettering& lettering,
                                                    const juce::AffineTransform& designToDevice) const;

    // Makes sure find has an answer, painting the lettering when it has none; true when it did (a
    // frame before drew it glyph by glyph, and the copy's edges may round a level apart).
    bool prepare (const Lettering& lettering, const juce::AffineTransform& designToDevice);

    // The lettering make gives for this view, kept for as long as mayDiffer says that a later view's
    // cannot differ: a caption's layout (its fitted font) is worked out once, not in every tick and paint.
    // make lays it out with parts' fitted fonts.
    const Lettering& remembered (const PageView& view, Lettering (*make) (const PageView&, const PartPainter&),
                                 bool (*mayDiffer) (const PageView&, const PageView&),
                                 const PartPainter& parts) const;

    // fit (lines, font, available), worked out once for each caption, font and width: laying the
    // lines out to measure them costs as much as copying the lettering.
    juce::Font fitted (const juce::StringArray& lines, const juce::Font& font, float available,
                       juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float)) const;

    // The glyphs of one line as comicGlyphPaths lays them out, worked out once for as long as the
    // line is among the last few asked for: a frame letters the same lines as the frame before (the
    // rumble's column), and laying a line out costs more than filling it.
    const std::vector<juce::Path>& laidOut (const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                                            const ComicTextStyle& style) const;

    void clear() { entries.clear(); }
    size_t size() const noexcept { return entries.size(); }
    size_t bytes() const noexcept;
    // How many letterings prepare has painted so far.
    std::uint64_t paintedCount() const noexcept { return painted; }

    static constexpr size_t maxEntries = 128;
    static constexpr size_t maxBytes = size_t { 32 } << 20;

private:
    struct Entry
    {
        Reads key;
        Painted painted;
        std::uint64_t lastUse = 0;
    };

    const Entry* lookup (const Reads& key) const;

    std::vector<Entry> entries;
    std::uint64_t uses = 0, painted = 0;

    mutable std::optional<PageView> rememberedView;
    mutable Lettering rememberedLettering;

    struct Fit
    {
        juce::StringArray lines;
        juce::Font font;
        float available;
        juce::Font fitted;
    };
    mutable std::vector<Fit> fits; // the few most recent, newest last

    struct Line
    {
        juce::String text;
        juce::Font font;
        juce::Point<float> centre;
        ComicTextStyle style; // only its jitters and seed count
        std::vector<juce::Path> glyphs;
    };
    mutable std::vector<Line> laidOutLines; // the most recent, newest last
};

// The cached copy of the lettering drawn onto its device pixels; false when the cache has none.
bool drawLetteringCopy (juce::Graphics& g, const LetteringCache& cache, const Reads& reads,
                        const juce::AffineTransform& designToDevice, const Lettering& lettering);
} // namespace brasswick
