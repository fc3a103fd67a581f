#pragma once

#include <juce_graphics/juce_graphics.h>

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
        numbers.push_back (v);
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
    Reads& add (const juce::String& text)
    {
        texts.add (text);
        return *this;
    }

    Reads& add (const Reads& other)
    {
        numbers.insert (numbers.end(), other.numbers.begin(), other.numbers.end());
        texts.addArray (other.texts);
        return *this;
    }

    bool operator== (const Reads& other) const { return numbers == other.numbers && texts == other.texts; }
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
        numbers.push_back (static_cast<std::int64_t> (bits));
        return *this;
    }

    std::vector<std::int64_t> numbers;
    juce::StringArray texts;
};
} // namespace brasswick
