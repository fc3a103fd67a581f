#include <editor/drawing/CopiedParts.h>
#include <editor/frame/DevicePictures.h>

#include <gtest/gtest.h>

using namespace brasswick;

namespace
{
juce::Image solidPicture (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

// The stage picture's line, but reading only which picture it is: copies of all sizes alike.
PartDeclaration withoutTheSize()
{
    auto line = declarationOf (copiedParts(), CopiedPart::stagePicture);
    line.reads = [] (const PageView&, const PartInput& input)
    { return Reads().add (static_cast<const void*> (input.picture->getPixelData().get())); };
    return line;
}
} // namespace

// The copies are found by the reads their part's line declares, and by nothing else: a line that
// leaves the size out gets one size's copy at another.
TEST (DevicePictures, CopiesAreFoundByTheDeclaredReads)
{
    const auto picture = solidPicture (40, 30, juce::Colours::orange);
    const auto other = solidPicture (40, 30, juce::Colours::orange); // equal pixels, another picture
    const auto& declared = declarationOf (copiedParts(), CopiedPart::stagePicture);
    const auto sizeless = withoutTheSize();
    PageView view; // one device pixel a unit

    struct Case
    {
        const char* name;
        const PartDeclaration& line;
        juce::Rectangle<float> prepared, found;
        const juce::Image& foundPicture;
        int wantWidth; // 0: no copy
        bool wantPlan;
    };
    const juce::Rectangle<float> twice { 10.0f, 10.0f, 80.0f, 60.0f }, wider { 10.0f, 10.0f, 82.0f, 60.0f };
    const juce::Rectangle<float> itsOwnSize { 10.5f, 10.0f, 40.6f, 30.0f };
    const Case cases[] = {
        { "the size prepared", declared, twice, twice, picture, 80, true },
        { "another size", declared, twice, wider, picture, 0, false },
        { "another picture at the size", declared, twice, twice, other, 0, false },
        { "a line without the size, another size", sizeless, twice, wider, picture, 80, true },
        { "the picture's own size, not prepared", declared, twice, itsOwnSize, picture, 40, false },
        { "the picture's own size, prepared", declared, itsOwnSize, itsOwnSize, picture, 40, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DevicePictures copies;
        copies.prepare (view, c.line, { &picture, c.prepared }, picture);
        const auto found = copies.find (view, c.line, { &c.foundPicture, c.found });
        EXPECT_EQ (found.image.isValid() ? found.image.getWidth() : 0, c.wantWidth);
        EXPECT_EQ (found.plan != nullptr, c.wantPlan);
        EXPECT_EQ (copies.placement (view, c.line, { &c.foundPicture, c.found }).has_value(), c.wantWidth > 0);
    }
}
