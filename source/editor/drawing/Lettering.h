#pragma once

#include "editor/drawing/ComicPrimitives.h"
#include "editor/drawing/OnePiece.h"

#include <vector>

namespace brasswick
{
// A block of comic lettering as a frame draws it: lines in one font, each centred on its point with
// its own style, in design space.
struct LetteringLine
{
    juce::String text;
    juce::Point<float> centre;
    ComicTextStyle style;
};

struct Lettering
{
    juce::Font font { juce::FontOptions() };
    std::vector<LetteringLine> lines;
};

// Each glyph of one line as drawComicText places it (tilted, scaled, lifted), in design space.
std::vector<juce::Path> comicGlyphPaths (const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                                         const ComicTextStyle& style);

// The glyphs painted halo, outline, fill, one after the other.
void paintComicGlyphs (juce::Graphics& g, const std::vector<juce::Path>& glyphs, const ComicTextStyle& style);

// Every line, as drawComicText draws it.
void drawLettering (juce::Graphics& g, const Lettering& lettering);

// What the lettering can touch in design space: its glyphs grown by half the widest stroke and a unit
// for the antialiased edge; empty without glyphs.
juce::Rectangle<float> letteringExtent (const Lettering& lettering);

// The lettering painted in one piece over letteringExtent on a page placed by designToDevice (see
// OnePiece.h); invalid without glyphs.
Piece letteringPiece (const Lettering& lettering, const juce::AffineTransform& designToDevice);
} // namespace brasswick
