#include "editor/drawing/CopiedParts.h"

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

void drawBeneath (juce::Graphics& g, const PageView& view, CopiedPart part, const std::function<void()>& draw)
{
    juce::Graphics::ScopedSaveState state (g);
    if (installed != nullptr)
        installed->excludeCover (g, view, part);
    draw();
}
} // namespace brasswick
