// The page background of each language against a reference picture. The references are only
// rewritten when BRASSWICK_UPDATE_GOLDEN is set (then the test reports that it wrote them and fails,
// so a run that regenerates can never pass by accident).

#include "PixelProbes.h"

#include <editor/drawing/PageBackground.h>
#include <editor/frame/PictureCache.h>

#include <gtest/gtest.h>

namespace
{
juce::File goldenFile (bool english)
{
    return juce::File (BRASSWICK_GOLDEN_DIR).getChildFile (english ? "page-en.png" : "page-ja.png");
}

TEST (PageGolden, BackgroundMatchesItsReferenceInEachLanguage)
{
    const brasswick::EmbeddedFonts fonts;
    const auto pictures = brasswick::sharedPictureSet();
    for (bool english : { true, false })
    {
        SCOPED_TRACE (english ? "English" : "Japanese");
        const auto page = brasswick::buildPageCache (english, pictures->logoPicture, &fonts);
        const auto file = goldenFile (english);

        if (juce::SystemStats::getEnvironmentVariable ("BRASSWICK_UPDATE_GOLDEN", {}).isNotEmpty())
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            ASSERT_TRUE (out.openedOk() && png.writeImageToStream (page, out));
            ADD_FAILURE() << "wrote " << file.getFullPathName() << "; run again without BRASSWICK_UPDATE_GOLDEN";
            continue;
        }

        const auto reference = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reference.isValid()) << file.getFullPathName();
        ASSERT_EQ (reference.getBounds(), page.getBounds());

        // Glyph edges may move by a shade between font rasteriser versions; a missing or moved
        // element changes thousands of pixels by far more.
        const auto apart = brasswick::testing::imageDistance (page, reference, 48);
        EXPECT_LT (apart.mean, 1.0);
        EXPECT_LT (apart.farShare, 0.002) << apart.far << " pixels differ by more than 48";
    }
}
} // namespace
