#pragma once

#include "editor/drawing/PageView.h"

namespace brasswick
{

struct Caption
{
    juce::StringArray lines;
    bool shout = false;
    bool fullPower = false;
};

// The caption the balloon shouts at drive x; at full power the four exclamations take turns every
// 1.4 s of t.
Caption captionFor (float x, bool english, double t);

// The balloon with its caption and the drive readout (picture form), or the vector burst when the
// stage's balloon picture is missing.
void drawSpeechBalloon (juce::Graphics& g, const PageView& view);

} // namespace brasswick
