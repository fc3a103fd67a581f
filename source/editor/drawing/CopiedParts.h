#pragma once

#include "editor/drawing/PageView.h"

#include <functional>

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

// What the frame keeps for the parts, installed by it for the length of one paint.
class PartCopies
{
public:
    virtual ~PartCopies() = default;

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

// The part, from the frame's copy if it has one, else by draw.
void drawPart (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw);

// What lies beneath the part, left out where the part's copy will paint over it entirely.
void drawBeneath (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw);
} // namespace brasswick
