#pragma once

#include <juce_graphics/juce_graphics.h>

// What a screenshot of the editor's window shows, read from a few regions of the page. The page is
// found letterboxed in the shot exactly as the editor places it.
namespace host
{
// The page as pixels: design point -> screenshot pixel.
struct PageMapping
{
    float scale, offsetX, offsetY;

    explicit PageMapping (const juce::Image& shot);
    juce::Colour at (const juce::Image& shot, float x, float y) const;
    juce::Rectangle<int> pixelsOf (juce::Rectangle<float> designArea) const;
};

// The largest difference of the three colour channels.
int distance (juce::Colour a, juce::Colour b);

// The failures, empty when the shot shows the page (paper corners, the title frame, white dial faces,
// not mostly black).
juce::StringArray checkPage (const juce::Image& shot);

// How far two screenshots of the page are apart: the mean channel difference and the share of
// pixels more than 64 apart. Font rasterisers differ a little; a missing layer or a blank window
// differs a lot.
juce::String comparePages (const juce::Image& a, const juce::Image& b, bool& same);

// Share (0..1) of the mascot panel in the flame aura's yellow: about 12 % at stage 5, under 1.5 %
// at the stages below (the cap's band, the stage-4 flames in the eyes).
float flameShare (const juce::Image& shot);

// Share (0..1) of the two level meters' insides that shows lit segments or peak marks.
float litMeterShare (const juce::Image& shot);

// Share (0..1) of the two level meters' insides that differs between two shots of the same size.
float meterChange (const juce::Image& a, const juce::Image& b);
} // namespace host
