#include "editor/frame/LetteringCache.h"

#include <cmath>
#include <limits>

#include <algorithm>

namespace brasswick
{
namespace
{
std::int64_t step (float value, float stepsPerUnit)
{
    return std::isfinite (value) ? static_cast<std::int64_t> (std::llround (static_cast<double> (value) * stepsPerUnit))
                                 : std::numeric_limits<std::int64_t>::min();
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
    for (float m : { d.mat00, d.mat01, d.mat10, d.mat11 })
        n.push_back (step (m, 1.0e5f));
    // Where inside its pixel the lettering lies: the copy is painted there, not moved.
    if (! lettering.lines.empty())
    {
        const auto anchor = anchorOf (lettering, d);
        n.push_back (step (anchor.x - std::floor (anchor.x), 1000.0f));
        n.push_back (step (anchor.y - std::floor (anchor.y), 1000.0f));
    }
    n.push_back (step (lettering.font.getHeight(), 1000.0f));
    n.push_back (step (lettering.font.getHorizontalScale(), 1.0e4f));
    const auto first = lettering.lines.empty() ? juce::Point<float>() : lettering.lines.front().centre;
    for (const auto& line : lettering.lines)
    {
        const auto& s = line.style;
        key.texts.add (line.text);
        n.insert (n.end(), { step (line.centre.x - first.x, 1000.0f), step (line.centre.y - first.y, 1000.0f),
                             step (s.rotationJitterDegrees, 1000.0f), step (s.scaleJitter, 1.0e4f),
                             step (s.liftJitter, 1000.0f), s.seed, s.fill.getARGB(), s.outline.getARGB(),
                             step (s.outlineWidth, 1000.0f), s.halo.getARGB(), step (s.haloWidth, 1000.0f) });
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

    // Painted at its own fraction of a pixel: the copy lands exactly where the glyphs would.
    const auto anchor = anchorOf (lettering, designToDevice);
    const auto area =
        letteringExtent (lettering).transformedBy (designToDevice).getSmallestIntegerContainer().expanded (1);
    if (area.isEmpty())
        return false;

    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (
            designToDevice.translated (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())));
        drawLettering (g, lettering);
    }
    Painted copy { planCopy (image), wholePixels (anchor) - area.getPosition() };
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

void drawLettering (juce::Graphics& g, const PageView& view, const Lettering& lettering)
{
    if (view.letteringCache != nullptr)
        if (const auto* painted = view.letteringCache->find (lettering, view.designToDevice))
        {
            const auto at = wholePixels (anchorOf (lettering, view.designToDevice)) - painted->anchor;
            drawPlannedCopyOnDevice (g, view.designToDevice, painted->image, at);
            return;
        }
    drawLettering (g, lettering);
}
} // namespace brasswick
