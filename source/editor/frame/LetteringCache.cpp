#include "editor/frame/LetteringCache.h"

#include <cmath>
#include <cstring>

#include <algorithm>

namespace brasswick
{
namespace
{
// The value itself, bit for bit (both zeros alike): a copy stands for exactly the lettering it was
// painted from. Glyphs a hair apart, or at another whole pixel, are other path coordinates, and the
// renderer may round their edges a level apart.
std::int64_t exactly (float value)
{
    if (value == 0.0f)
        value = 0.0f;
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return static_cast<std::int64_t> (bits);
}

size_t bytesOf (const juce::Image& image)
{
    return image.isValid() ? static_cast<size_t> (image.getWidth()) * static_cast<size_t> (image.getHeight())
                                 * static_cast<size_t> (image.getFormat() == juce::Image::RGB ? 3 : 4)
                           : 0;
}

size_t bytesOf (const PlannedCopy& copy)
{
    return bytesOf (copy.image) + bytesOf (copy.opaqueTwin);
}

juce::Point<float> anchorOf (const Lettering& lettering, const juce::AffineTransform& designToDevice)
{
    return lettering.lines.front().centre.transformedBy (designToDevice);
}

juce::Point<int> wholePixels (juce::Point<float> p)
{
    return { static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y)) };
}

bool drawable (const Lettering& lettering, const juce::AffineTransform& designToDevice)
{
    return ! lettering.lines.empty() && ! designToDevice.isSingularity()
           && std::isfinite (anchorOf (lettering, designToDevice).x)
           && std::isfinite (anchorOf (lettering, designToDevice).y);
}
} // namespace

LetteringCache::Key LetteringCache::keyOf (const Lettering& lettering, const juce::AffineTransform& d)
{
    Key key;
    key.texts.add (lettering.font.getTypefaceName());
    key.texts.add (lettering.font.getTypefaceStyle());
    auto& n = key.numbers;
    for (float m : { d.mat00, d.mat01, d.mat02, d.mat10, d.mat11, d.mat12 })
        n.push_back (exactly (m));
    n.push_back (exactly (lettering.font.getHeight()));
    n.push_back (exactly (lettering.font.getHorizontalScale()));
    for (const auto& line : lettering.lines)
    {
        const auto& s = line.style;
        key.texts.add (line.text);
        n.insert (n.end(), { exactly (line.centre.x), exactly (line.centre.y), exactly (s.rotationJitterDegrees),
                             exactly (s.scaleJitter), exactly (s.liftJitter), s.seed, s.fill.getARGB(),
                             s.outline.getARGB(), exactly (s.outlineWidth), s.halo.getARGB(), exactly (s.haloWidth) });
    }
    return key;
}

size_t LetteringCache::bytes() const noexcept
{
    size_t total = 0;
    for (const auto& entry : entries)
        total += bytesOf (entry.painted.image);
    return total;
}

const LetteringCache::Entry* LetteringCache::lookup (const Key& key) const
{
    for (const auto& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

const LetteringCache::Painted* LetteringCache::find (const Lettering& lettering,
                                                     const juce::AffineTransform& designToDevice) const
{
    if (! drawable (lettering, designToDevice))
        return nullptr;
    const auto* entry = lookup (keyOf (lettering, designToDevice));
    return entry != nullptr ? &entry->painted : nullptr;
}

bool LetteringCache::prepare (const Lettering& lettering, const juce::AffineTransform& designToDevice)
{
    if (! drawable (lettering, designToDevice))
        return false;
    auto key = keyOf (lettering, designToDevice);
    if (auto* entry = const_cast<Entry*> (lookup (key)))
    {
        entry->lastUse = ++uses;
        return false;
    }

    // Painted as drawLettering paints it where the frame has no copy, at its own fraction of a pixel:
    // the copy is those pixels.
    const auto anchor = anchorOf (lettering, designToDevice);
    auto piece = letteringPiece (lettering, designToDevice);
    if (! piece.image.isValid())
        return false;
    Painted copy { planCopy (piece.image), wholePixels (anchor) - piece.position };
    ++painted;

    // The least recently used go first; one lettering too big for the budget is still kept alone.
    size_t total = bytes() + bytesOf (copy.image);
    while (! entries.empty() && (entries.size() >= maxEntries || total > maxBytes))
    {
        auto oldest = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        total -= bytesOf (oldest->painted.image);
        entries.erase (oldest);
    }
    entries.push_back ({ std::move (key), std::move (copy), ++uses });
    return true;
}

const Lettering& LetteringCache::remembered (const PageView& view, Lettering (*make) (const PageView&),
                                             bool (*mayDiffer) (const PageView&, const PageView&)) const
{
    if (! rememberedView || mayDiffer (*rememberedView, view))
    {
        rememberedLettering = make (view);
        rememberedView = view;
    }
    return rememberedLettering;
}

juce::Font LetteringCache::fitted (const juce::StringArray& lines, const juce::Font& font, float available,
                                   juce::Font (*fit) (const juce::StringArray&, const juce::Font&, float)) const
{
    for (const auto& f : fits)
        if (juce::exactlyEqual (f.available, available) && f.font == font && f.lines == lines)
            return f.fitted;
    fits.push_back ({ lines, font, available, fit (lines, font, available) });
    // Four captions at full power, each at the pulse's three widths, with room to spare.
    if (fits.size() > 16)
        fits.erase (fits.begin());
    return fits.back().fitted;
}

const std::vector<juce::Path>& LetteringCache::laidOut (const juce::String& text, const juce::Font& font,
                                                        juce::Point<float> centre, const ComicTextStyle& style) const
{
    for (auto it = laidOutLines.begin(); it != laidOutLines.end(); ++it)
        if (it->centre == centre && it->style.seed == style.seed
            && juce::exactlyEqual (it->style.rotationJitterDegrees, style.rotationJitterDegrees)
            && juce::exactlyEqual (it->style.scaleJitter, style.scaleJitter)
            && juce::exactlyEqual (it->style.liftJitter, style.liftJitter) && it->text == text && it->font == font)
        {
            std::rotate (it, it + 1, laidOutLines.end()); // newest last
            return laidOutLines.back().glyphs;
        }
    // The rumble's column and row with room to spare; the rippling row's places change every frame.
    if (laidOutLines.size() >= 16)
        laidOutLines.erase (laidOutLines.begin());
    laidOutLines.push_back ({ text, font, centre, style, comicGlyphPaths (text, font, centre, style) });
    return laidOutLines.back().glyphs;
}

std::optional<juce::Rectangle<int>> LetteringCache::deviceArea (const Lettering& lettering,
                                                                const juce::AffineTransform& designToDevice) const
{
    if (const auto* entry = find (lettering, designToDevice))
        return entry->image.image.getBounds()
               + (wholePixels (anchorOf (lettering, designToDevice)) - entry->anchor);
    return std::nullopt;
}

bool drawLetteringCopy (juce::Graphics& g, const LetteringCache& cache, const juce::AffineTransform& designToDevice,
                        const Lettering& lettering)
{
    const auto* painted = cache.find (lettering, designToDevice);
    if (painted == nullptr)
        return false;
    const auto at = wholePixels (anchorOf (lettering, designToDevice)) - painted->anchor;
    drawPlannedCopyOnDevice (g, designToDevice, painted->image, at);
    return true;
}
} // namespace brasswick
