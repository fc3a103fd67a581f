#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brasswick
{

// Seeded stand-in for a random generator: fract(sin(v) * 43758.547) in single precision, so the same
// frame always draws the same wobble.
float hash01 (float v) noexcept;

// 2 * hash01(v) - 1, in [-1, 1).
float signedNoise (float v) noexcept;

// The stroke every outline on the page uses: curved joints, rounded caps.
juce::PathStrokeType pageStroke (float width) noexcept;

// The hand-drawn outline: the source flattened coarsely, each point pushed along its normal by a
// seeded wobble of amplitude a. Every sub-path comes out closed; sub-paths under 3 points are dropped.
juce::Path roughenPath (const juce::Path& source, float amplitude, float phase);

void strokeOutline (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour);

struct ComicTextStyle
{
    float rotationJitterDegrees = 0.0f;
    float scaleJitter = 0.0f;
    float liftJitter = 0.0f;
    int seed = 0;
    juce::Colour fill;
    juce::Colour outline;
    float outlineWidth = 0.0f;
    juce::Colour halo;
    float haloWidth = 0.0f;
};

// One line of lettering centred on a point, each glyph tilted, scaled and lifted by its own seeded
// jitter, painted halo, outline, fill.
void drawComicText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                    juce::Point<float> centre, const ComicTextStyle& style);

// The jagged balloon: 2n vertices, spikes at the even ones (vertex 0 straight up), squashed to 0.8 of
// its height.
juce::Path burstPath (juce::Point<float> centre, float radius, int spikes, float seed);

// Width of the widest line laid out as drawComicText lays it out; 0 for no lines.
float widestLineWidth (const juce::StringArray& lines, const juce::Font& font);

} // namespace brasswick
