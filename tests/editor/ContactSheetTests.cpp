// Renders the real editor at the middle of each stage and at full power, in both languages, with all
// pictures and with none (the vector forms), at the largest and the smallest window size, into
// <build>/test-output/contact/, and gathers them with the prepared pictures and every caption in its
// balloon into <build>/test-output/contact-sheet.png. The images are there to be looked at; the
// checks make sure each one is the page at the right size and that the two forms really differ.

#include "LayerTestSupport.h"

#include <editor/PluginEditor.h>
#include <editor/drawing/Captions.h>
#include <editor/frame/PictureCache.h>
#include <editor/drawing/SpeechBalloon.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

struct Shot
{
    float drive; // 0..1
    bool english;
    bool pictures;
    int width, height;

    juce::String fileName() const
    {
        const int stage = juce::jmin (5, static_cast<int> (std::floor (drive * 6.0f)));
        return "stage" + juce::String (stage) + (drive >= 1.0f ? "-full" : "-mid") + (english ? "-en" : "-jp")
               + (pictures ? "-pictures-" : "-vector-") + juce::String (width) + "x" + juce::String (height) + ".png";
    }
};

// The six stage middles and full power.
const float drives[] = { 1.0f / 12.0f, 3.0f / 12.0f, 5.0f / 12.0f, 7.0f / 12.0f, 9.0f / 12.0f, 11.0f / 12.0f, 1.0f };

// The editor as a host opens it, drawn by its own paint().
juce::Image snapshotOfEditor (const Shot& shot)
{
    BrasswickAudioProcessor processor;
    auto* drive = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter ("drive"));
    drive->setValueNotifyingHost (drive->convertTo0to1 (shot.drive * 100.0f));
    processor.setUiLanguagePreference (shot.english ? 1 : 0);

    const auto pictures = shot.pictures ? sharedPictureSet() : std::make_shared<const PictureSet>();
    BrasswickAudioProcessorEditor editor (processor, pictures);
    editor.stopTimer();
    editor.setSize (shot.width, shot.height);
    // The first paint tells the editor its scale; one tick prepares the pictures for it.
    editor.createComponentSnapshot (editor.getLocalBounds());
    editor.timerCallback();
    return editor.createComponentSnapshot (editor.getLocalBounds());
}

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

juce::File outputDir()
{
    const juce::File dir (BRASSWICK_TEST_OUTPUT_DIR);
    dir.createDirectory();
    return dir;
}

void label (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    g.setColour (palette::ink);
    g.setFont (embeddedFonts().labelFont (14.0f));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

TEST (ContactSheet, RendersTheEditorAtEveryStageInBothLanguagesAndForms)
{
    const auto dir = outputDir().getChildFile ("contact");
    ASSERT_TRUE (dir.createDirectory());

    // Full-size frames gathered on one sheet: a row per language and form, a column per drive.
    constexpr float cellScale = 0.4f;
    const int cellW = juce::roundToInt (860 * cellScale), cellH = juce::roundToInt (620 * cellScale);
    juce::Image sheet (juce::Image::RGB, 20 + 7 * (cellW + 10), 40 + 4 * (cellH + 30), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    label (g, { 20, 8, 1400, 24 }, "The editor at each stage's middle and at full power (860 x 620, shown at 0.4)");

    int row = 0;
    for (const bool pictures : { true, false })
        for (const bool english : { false, true })
        {
            std::vector<juce::Image> frames;
            for (const auto size : { juce::Point<int> (860, 620), juce::Point<int> (516, 372) })
                for (float x : drives)
                {
                    const Shot shot { x, english, pictures, size.x, size.y };
                    SCOPED_TRACE (shot.fileName());
                    const auto image = snapshotOfEditor (shot);
                    ASSERT_EQ (image.getWidth(), size.x);
                    ASSERT_EQ (image.getHeight(), size.y);
                    // The page: paper in the corner, the title panel's ink frame at its design place.
                    const float s = static_cast<float> (size.x) / 860.0f;
                    EXPECT_TRUE (sameColour (image.getPixelAt (2, 2), palette::paper, 8));
                    EXPECT_GT (countPixels (image,
                                            juce::Rectangle<float> (10.0f, 40.0f, 10.0f, 10.0f)
                                                .transformedBy (juce::AffineTransform::scale (s))
                                                .toNearestInt(),
                                            isDark),
                               0);
                    writePng (image, dir.getChildFile (shot.fileName()));
                    if (size.x == 860)
                        frames.push_back (image);
                }

            const auto title = juce::String (english ? "English" : "Japanese")
                               + (pictures ? ", pictures" : ", vector forms (no pictures)");
            label (g, { 20, 40 + row * (cellH + 30), 800, 24 }, title);
            for (size_t i = 0; i < frames.size(); ++i)
                g.drawImage (frames[i], 20 + static_cast<int> (i) * (cellW + 10), 64 + row * (cellH + 30), cellW, cellH,
                             0, 0, 860, 620);
            ++row;
        }

    // The picture and vector forms differ at every stage (a set without pictures was really used).
    for (float x : drives)
    {
        SCOPED_TRACE (x);
        EXPECT_FALSE (identical (snapshotOfEditor ({ x, false, true, 516, 372 }),
                                 snapshotOfEditor ({ x, false, false, 516, 372 })));
    }

    writePng (sheet, outputDir().getChildFile ("contact-stages.png"));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (outputDir().getChildFile ("contact-stages.png")).isValid());
    std::cout << "contact frames: " << dir.getFullPathName() << std::endl;
}

TEST (ContactSheet, EveryCaptionInItsBalloonInBothForms)
{
    // Each caption row at the middle of its range, then the four full-power captions, lettered by the
    // balloon layer itself; the picture form above, the vector form below.
    struct Entry
    {
        float x;
        double t;
    };
    std::vector<Entry> entries;
    float lower = 0.0f;
    for (const auto& row : captionRows())
    {
        entries.push_back ({ row.driveBelow > 1.0f ? 0.92f : (lower + row.driveBelow) / 2.0f, 0.0 });
        lower = row.driveBelow;
    }
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ 1.0f, fullPowerCaptionSeconds * i + 0.1 });

    // The balloon's region of the page in both forms.
    const juce::Rectangle<int> region { 236, 60, 370, 340 };
    const int columns = static_cast<int> (entries.size());
    juce::Image sheet (juce::Image::RGB, 20 + columns * (region.getWidth() + 6), 40 + 4 * (region.getHeight() + 30),
                       true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    label (g, { 20, 8, 1400, 24 },
           "Every caption in its balloon at page size: pictures (JP, EN), then vector forms (JP, EN)");

    int rowIndex = 0;
    for (const bool pictures : { true, false })
        for (const bool english : { false, true })
        {
            for (int i = 0; i < columns; ++i)
            {
                auto view = viewAt (entries[(size_t) i].x, pictures ? allPictures() : noPictures());
                view.showEnglish = english;
                view.animationTime = entries[(size_t) i].t;
                const auto page = renderDesign ([&] (juce::Graphics& pg) { drawSpeechBalloon (pg, view, plainParts()); });
                const auto area =
                    juce::Rectangle<int> (20 + i * (region.getWidth() + 6), 40 + rowIndex * (region.getHeight() + 30),
                                          region.getWidth(), region.getHeight());
                g.drawImage (page.getClippedImage (region), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                             0, 0, region.getWidth(), region.getHeight());
                label (g, { area.getX(), area.getBottom() + 2, area.getWidth(), 20 },
                       "x = " + juce::String (entries[(size_t) i].x, 3)
                           + ", t = " + juce::String (entries[(size_t) i].t, 1));
                // Nothing of the balloon leaves its region.
                EXPECT_EQ (countChanged (page, page.getBounds().withTrimmedTop (region.getBottom()), palette::paper),
                           0);
            }
            ++rowIndex;
        }

    writePng (sheet, outputDir().getChildFile ("contact-captions.png"));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (outputDir().getChildFile ("contact-captions.png")).isValid());
}

TEST (ContactSheet, PreparedPicturesWithTheirSizes)
{
    const auto& pictures = allPictures();
    std::vector<std::pair<juce::String, juce::Image>> all;
    for (size_t i = 0; i < 6; ++i)
        all.emplace_back ("stage " + juce::String (static_cast<int> (i)), pictures.stagePictures[i]);
    all.emplace_back ("round balloon", pictures.balloonPictures[0]);
    all.emplace_back ("spiky balloon", pictures.balloonPictures[1]);
    all.emplace_back ("rumble", pictures.rumblePicture);
    all.emplace_back ("logo", pictures.logoPicture);

    constexpr int cellW = 200, cellH = 230;
    juce::Image sheet (juce::Image::RGB, 20 + static_cast<int> (all.size()) * cellW, 40 + cellH + 30, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    label (g, { 20, 8, 1200, 24 }, "Prepared pictures (checkerboard = transparent)");
    for (size_t i = 0; i < all.size(); ++i)
    {
        const juce::Rectangle<int> cell (20 + static_cast<int> (i) * cellW, 40, cellW - 8, cellH - 24);
        g.setColour (juce::Colour (0xffdddddd));
        g.fillCheckerBoard (cell.toFloat(), 10.0f, 10.0f, juce::Colour (0xffdddddd), juce::Colours::white);
        const auto& image = all[i].second;
        ASSERT_TRUE (image.isValid()) << all[i].first;
        g.drawImageWithin (image, cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(),
                           juce::RectanglePlacement::centred);
        label (g, { cell.getX(), cell.getBottom() + 2, cell.getWidth(), 20 },
               all[i].first + " " + juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()));
    }
    writePng (sheet, outputDir().getChildFile ("contact-pictures.png"));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (outputDir().getChildFile ("contact-pictures.png")).isValid());
}
