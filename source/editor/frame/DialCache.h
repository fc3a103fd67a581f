#pragma once

#include "editor/drawing/GainDial.h"
#include "editor/drawing/PageView.h"

#include <array>
#include <optional>

namespace brasswick
{
// Each dial with its plate (its piece, as drawGainDial paints it) blended once over a copy of the
// framed page, in whole device pixels, so a frame copies it instead of drawing the face, ticks,
// pointer and plate again. Nothing else is drawn where a dial lies, so the copy holds exactly the
// frame's pixels. Prepared by the editor's timer
// whenever a reading, the held dial or the page's placement changes; only read while painting.
class DialCache
{
public:
    // The dial at centre as it shows this reading (held or not) on a page placed by designToDevice:
    // the image and its device position, or null.
    struct Painted
    {
        juce::Image image;
        juce::Point<int> position;
    };
    const Painted* find (juce::Point<float> centre, const DialReading& reading, bool active,
                         const juce::AffineTransform& designToDevice) const;

    // Paints the dial over its part of framed (the page at the window's device size) unless the
    // cache holds it already.
    void prepare (const PageView& view, juce::Point<float> centre, const DialReading& reading, bool active,
                  const juce::Image& framed);

    void clear() { dials = {}; }

private:
    struct Dial
    {
        juce::Point<float> centre;
        DialReading reading;
        bool active = false;
        juce::AffineTransform designToDevice;
        Painted painted;
    };
    std::array<std::optional<Dial>, 2> dials; // IN, OUT: one reading each
};

// The dial copied from the cache when it holds it for this view's placement; false otherwise (nothing
// drawn).
bool drawCachedDial (juce::Graphics& g, const DialCache& cache, const PageView& view, juce::Point<float> centre,
                     const std::optional<DialReading>& reading, bool active);
} // namespace brasswick
