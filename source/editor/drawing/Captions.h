#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace brasswick
{

// One row of the balloon's caption table: used while the drive is below driveBelow. Texts are UTF-8;
// a Japanese caption may hold a second line after '\n', English never does.
struct CaptionRow
{
    float driveBelow;
    const char* japanese;
    const char* english;
    bool shout;
};

struct FullPowerCaption
{
    const char* japanese;
    const char* english;
};

const std::array<CaptionRow, 7>& captionRows();
const std::array<FullPowerCaption, 4>& fullPowerCaptions();

// The full-power exclamations take turns every this many seconds.
constexpr double fullPowerCaptionSeconds = 1.4;
// From this drive on the balloon shouts the full-power exclamations.
constexpr float fullPowerDrive = 0.995f;

struct Caption
{
    juce::StringArray lines;
    bool shout = false;
    bool fullPower = false;
};

// The caption the balloon shouts at drive x; at full power the four exclamations take turns every
// 1.4 s of t (negative t counts as 0). A drive that is not a number shows the first row.
Caption captionFor (float x, bool english, double t);

// The lines of the vector burst balloon, Japanese in both languages except at full power: one "キタ"
// more for every seventh of the drive, then "…" at the bottom of the range or a line of "！".
juce::StringArray burstBalloonLines (float x, const Caption& caption);

} // namespace brasswick
