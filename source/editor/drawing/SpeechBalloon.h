#pragma once

#include <optional>
#include <vector>

#include "editor/drawing/Captions.h"
#include "editor/drawing/CopiedParts.h"
#include "editor/drawing/Lettering.h"
#include "editor/drawing/PageView.h"

namespace brasswick
{

// The balloon with its caption and the drive readout (picture form), or the vector burst when the
// stage's balloon picture is missing.
void drawSpeechBalloon (juce::Graphics& g, const PageView& view, const PartPainter& parts);

// The balloon picture the page shows at this stage (round up to stage 3, spiky from 4), or null when
// the view has none and the vector burst stands in for it.
const juce::Image* balloonPictureFor (const PageView& view, int stage) noexcept;

// The caption's lettering as the balloon shows it this frame (picture form or burst), in design space.
Lettering balloonLettering (const PageView& view, const PartPainter& parts);

// Whether the balloon's lettering of two frames can differ: only the time moves it, from stage 5 on.
// A drive that is not a number always differs.
bool balloonLetteringMayDiffer (const PageView& a, const PageView& b);

// Where the balloon picture lands this frame: the stage's rectangle, grown while held, pulsing at
// stage 5.
juce::Rectangle<float> pictureBalloonBounds (const PageView& view);

// The device pixels the balloon picture's copy paints over entirely this frame (a few large blocks),
// where the layers beneath it need not be painted; none for the vector form.
std::vector<juce::Rectangle<int>> balloonPictureCover (const PageView& view, const PartPainter& parts);

// Everything the balloon may touch this frame (design units): the picture's rectangle grown for the
// full-power lettering, or the burst at full size with its ring, tail and lettering.
juce::Rectangle<float> balloonExtent (const PageView& view);

// Where the balloon picture (pulsed or held) and its lettering, copied onto these device pixels, land
// this frame, a unit around; nothing for the vector form or lettering that is not copied.
std::optional<juce::Rectangle<float>> balloonDrawnExtent (const PageView& view,
                                                         std::optional<juce::Rectangle<int>> lettering);

// What the balloon's pixels depend on (beyond the language, pictures, fonts and page placement, which
// repaint the whole page): the drive, a press on the balloon or a drag of the drive, and the time
// while it animates.
Reads balloonReads (const PageView& view);

// The caption font fitted into the available width: squeezed horizontally down to 80 % first, only
// then made smaller, never below height 8.
juce::Font fitCaptionFont (const juce::StringArray& lines, const juce::Font& font, float available);

// The drive as the readout shows it: x * 100 rounded, halves away from zero, clamped to 0..100.
int drivePercent (float x);
juce::String driveReadout (float x);

} // namespace brasswick
