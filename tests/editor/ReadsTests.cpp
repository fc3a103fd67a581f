#include <editor/drawing/CopiedParts.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brasswick;

// Two frames draw a part alike exactly when its reads compare equal: numbers compare by value, with
// all NaNs one value and 0 the same as -0, and nothing rounded.
TEST (Reads, CompareExactlyWithAllNaNsAlike)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Reads a, b;
        bool equal;
    };
    const Case cases[] = {
        { "the same drive", Reads().add (0.5f), Reads().add (0.5f), true },
        { "a drive one step apart", Reads().add (0.5f), Reads().add (std::nextafter (0.5f, 1.0f)), false },
        { "NaN and NaN", Reads().add (nan), Reads().add (-nan), true },
        { "NaN and 0", Reads().add (nan), Reads().add (0.0f), false },
        { "0 and -0", Reads().add (0.0f), Reads().add (-0.0f), true },
        { "a time a step apart", Reads().add (1.0), Reads().add (std::nextafter (1.0, 2.0)), false },
        { "more read on one side", Reads().add (1), Reads().add (1).add (false), false },
        { "other texts", Reads().add (juce::String ("EN")), Reads().add (juce::String ("JP")), false },
        { "a transform moved by a fraction of a pixel", Reads().add (juce::AffineTransform::translation (0.5f, 0.0f)),
          Reads().add (juce::AffineTransform::translation (0.25f, 0.0f)), false },
        { "a placement and none", Reads().add (std::optional (juce::Rectangle<int> (0, 0, 1, 1))),
          Reads().add (std::optional<juce::Rectangle<int>>()), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.a == c.b, c.equal);
        EXPECT_EQ (c.a != c.b, ! c.equal);
    }
}

// The frame looks every part up in the table by its name: a part without its line would be drawn
// as another.
TEST (CopiedParts, EveryPartHasItsOwnLine)
{
    for (auto part : { CopiedPart::figureBehindRibbon, CopiedPart::figureFrontOfRibbon, CopiedPart::burstShapes,
                       CopiedPart::stagePicture, CopiedPart::balloonPicture, CopiedPart::rumblePicture,
                       CopiedPart::balloonLettering, CopiedPart::inputClipWarning, CopiedPart::outputClipWarning })
    {
        int lines = 0;
        for (const auto& line : copiedParts())
            lines += line.part == part ? 1 : 0;
        EXPECT_EQ (lines, 1) << static_cast<int> (part);
    }
}
