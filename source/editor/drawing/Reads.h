#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace brasswick
{
// What a layer or a part reads to draw its pixels, as one comparable value: two frames whose reads
// are equal draw the part the same. Numbers compare exactly (all NaNs alike, 0 and -0 alike).
class Reads
{
public:
    Reads& add (float v) { return addExactly (v); }
    Reads& add (double v) { return addExactly (v); }
    Reads& add (std::int64_t v)
    {
        if (count < inlineCapacity)
            inlineNumbers[count] = v;
        else
        {
            if (moreNumbers.empty())
                moreNumbers.reserve (4 * inlineCapacity); // a few lines of lettering at once
            moreNumbers.push_back (v);
        }
        ++count;
        return *this;
    }
    Reads& add (int v) { return add (static_cast<std::int64_t> (v)); }
    Reads& add (std::uint32_t v) { return add (static_cast<std::int64_t> (v)); }
    Reads& add (bool v) { return add (static_cast<std::int64_t> (v ? 1 : 0)); }
    // What an object is, not what it holds (the same pixel data at the same address).
    Reads& add (const void* identity)
    {
        return add (static_cast<std::int64_t> (reinterpret_cast<std::intptr_t> (identity)));
    }
    Reads& add (const juce::AffineTransform& t)
    {
        for (float m : { t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12 })
            add (m);
        return *this;
    }
    Reads& add (juce::Rectangle<int> r)
    {
        for (int v : { r.getX(), r.getY(), r.getWidth(), r.getHeight() })
            add (v);
        return *this;
    }
    Reads& add (const std::optional<juce::Rectangle<int>>& r)
    {
        add (r.has_value());
        return r ? add (*r) : *this;
    }
    // A text by its bytes, eight to a number.
    Reads& add (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8();
        const auto length = std::strlen (bytes);
        add (static_cast<std::int64_t> (length));
        for (size_t i = 0; i < length; i += 8)
        {
            std::int64_t chunk = 0;
            std::memcpy (&chunk, bytes + i, std::min<size_t> (8, length - i));
            add (chunk);
        }
        return *this;
    }

    Reads& add (const Reads& other)
    {
        for (size_t i = 0; i < other.count; ++i)
            add (i < inlineCapacity ? other.inlineNumbers[i] : other.moreNumbers[i - inlineCapacity]);
        return *this;
    }

    bool operator== (const Reads& other) const
    {
        return count == other.count
               && std::equal (inlineNumbers.begin(), inlineNumbers.begin() + std::min (count, inlineCapacity),
                              other.inlineNumbers.begin())
               && moreNumbers == other.moreNumbers;
    }
    bool operator!= (const Reads& other) const { return ! operator== (other); }

private:
    template <typename Float>
    Reads& addExactly (Float v)
    {
        if (std::isnan (v))
            v = std::numeric_limits<Float>::quiet_NaN();
        else if (juce::exactlyEqual (v, Float (0)))
            v = Float (0);
        std::conditional_t<sizeof (Float) == 4, std::uint32_t, std::int64_t> bits = 0;
        std::memcpy (&bits, &v, sizeof bits);
        return add (static_cast<std::int64_t> (bits));
    }

    // A layer's reads fit inline, so working them out allocates nothing; lettering spills over.
    static constexpr size_t inlineCapacity = 16;
    std::array<std::int64_t, inlineCapacity> inlineNumbers {};
    size_t count = 0;
    std::vector<std::int64_t> moreNumbers;
};
} // namespace brasswick
