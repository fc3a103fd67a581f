// Writes <build>/test-output/contact-sheet.png: the six stages as they land on the page with their
// balloon and caption, the ten prepared pictures, and every caption lettered in its balloon. It is
// there to be looked at; the test only checks that a readable sheet was written.

#include "FontTestTexts.h"

#include <editor/drawing/EmbeddedFonts.h>
#include <editor/drawing/Pictures.h>

#include <gtest/gtest.h>

namespace
{
namespace texts = brasswick::testtexts;
using brasswick::EmbeddedFonts;

const juce::Colour paper { 0xfff7f2e7 }, ink { 0xff1a1a1a }, yellow { 0xfff2b705 }, red { 0xffd7263d };
const juce::Rectangle<float> roundBalloonRect { 288.0f, 140.0f, 262.0f, 158.0f };
const juce::Rectangle<float> spikyBalloonRect { 270.0f, 124.0f, 282.0f, 170.0f };
const juce::Rectangle<float> mascotPanel { 14.0f, 98.0f, 546.0f, 508.0f };
const juce::Rectangle<float> rumbleRect { 400.0f, 300.0f, 138.0f, 292.0f };

int stageOf (float x) { return juce::jlimit (0, 5, (int) std::floor (6.0f * juce::jlimit (0.0f, 1.0f, x))); }

struct Caption
{
    juce::StringArray lines;
    bool shout = false, fullPower = false;
};

Caption captionAt (float x, bool english)
{
    for (const auto& row : texts::captionRows())
        if (row.driveBelow > x)
            return { english ? juce::StringArray (row.english) : texts::linesOf (row.japanese), row.shout, false };
    return {};
}

float widestLine (const juce::StringArray& lines, const juce::Font& font)
{
    float w = 0.0f;
    for (const auto& line : lines)
        w = juce::jmax (w, juce::GlyphArrangement::getStringWidth (font, line));
    return w;
}

// The caption block as the balloon layer sets it (size, squeeze and line positions), without the
// per-letter jitter of the finished page.
void letterCaption (juce::Graphics& g, const EmbeddedFonts& fonts, juce::Rectangle<float> r, const Caption& c, float x)
{
    const int n = c.lines.size();
    const float height = c.fullPower ? 50.0f : (n > 1 ? 36.0f : 26.0f + 22.0f * x);
    const float available = c.fullPower ? r.getWidth() + 20.0f : r.getWidth() - 24.0f;
    auto font = fonts.displayFont (height);
    auto w = widestLine (c.lines, font);
    if (w > available && w > 1.0f)
    {
        font = font.withHorizontalScale (juce::jmax (available / w, 0.8f));
        w = widestLine (c.lines, font);
        if (w > available)
            font = font.withHeight (juce::jmax (height * available / w, 8.0f));
    }
    const float pitch = font.getHeight() * 1.02f;
    for (int i = 0; i < n; ++i)
    {
        const float cy = r.getY() + (c.shout ? 70.0f : 64.0f) - pitch * (float) (n - 1) / 2.0f + pitch * (float) i;
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (font, c.lines[i], r.getCentreX() - 400.0f, 0.0f, 800.0f, juce::Justification::centred);
        juce::Path outline;
        glyphs.createPath (outline);
        const auto box = outline.getBounds();
        outline.applyTransform (juce::AffineTransform::translation (0.0f, cy - box.getCentreY()));
        if (c.fullPower)
        {
            g.setColour (yellow);
            g.strokePath (outline, juce::PathStrokeType (5.0f * 2.0f, juce::PathStrokeType::curved));
        }
        if (c.shout)
        {
            g.setColour (ink);
            g.strokePath (outline, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved));
        }
        g.setColour (c.shout ? red : ink);
        g.fillPath (outline);
    }
    g.setColour ((c.fullPower ? red : ink).withAlpha (0.78f));
    g.setFont (fonts.labelFont (11.5f));
    const int percent = juce::jlimit (0, 100, juce::roundToInt (x * 100.0f));
    g.drawText ("DRIVE " + juce::String (percent) + "%",
                juce::Rectangle<float> (r.getX() + 62.0f, r.getY() + (c.shout ? 112.0f : 108.0f), r.getWidth() - 124.0f, 18.0f),
                juce::Justification::centred, true);
}

void drawBalloon (juce::Graphics& g, const brasswick::PictureSet& pictures, const EmbeddedFonts& fonts,
                  juce::Point<float> origin, const Caption& c, float x)
{
    const bool spiky = stageOf (x) >= 4;
    const auto r = (spiky ? spikyBalloonRect : roundBalloonRect).withPosition (origin);
    brasswick::drawPicture (g, pictures.balloonPictures[spiky ? 1 : 0], r);
    letterCaption (g, fonts, r, c, x);
}

// One stage as the page shows it, in design units.
void drawPageMock (juce::Graphics& g, const brasswick::PictureSet& pictures, const EmbeddedFonts& fonts, float x)
{
    const int stage = stageOf (x);
    g.fillAll (paper);
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (mascotPanel.toNearestInt());
        if (stage == 4)
            brasswick::drawPicture (g, pictures.rumblePicture, rumbleRect, 0.4f);
        brasswick::drawPicture (g, pictures.stagePictures[(size_t) stage], brasswick::pictureBounds (stage));
        if (stage == 5)
            brasswick::drawPicture (g, pictures.rumblePicture, rumbleRect.translated (1.5f, 0.0f), 0.8f);
    }
    g.setColour (ink);
    g.drawRect (mascotPanel, 3.5f);
    g.drawRect (juce::Rectangle<float> (572.0f, 98.0f, 274.0f, 246.0f), 3.5f);
    g.drawRect (juce::Rectangle<float> (572.0f, 356.0f, 274.0f, 250.0f), 3.5f);
    g.drawRect (juce::Rectangle<float> (14.0f, 14.0f, 832.0f, 72.0f), 3.5f);
    g.setFont (fonts.displayFont (48.0f).withHorizontalScale (1.12f));
    g.drawText ("BRASSWICK", juce::Rectangle<float> (14.0f, 14.0f, 812.0f, 72.0f), juce::Justification::centred);
    g.setFont (fonts.labelFont (10.5f));
    g.drawText ("- SHONEN DRIVE UNIT -", juce::Rectangle<float> (28.0f, 20.0f, 756.0f, 60.0f), juce::Justification::bottomRight, true);
    if (pictures.logoPicture.isValid())
        g.drawImageWithin (pictures.logoPicture, 800, 22, 38, 38, juce::RectanglePlacement::centred);
    const auto bounds = (stage >= 4 ? spikyBalloonRect : roundBalloonRect);
    auto caption = captionAt (x, false);
    if (x >= 0.995f)
        caption = { juce::StringArray (juce::String::fromUTF8 (texts::fullPowerCaptions()[0].japanese)), true, true };
    drawBalloon (g, pictures, fonts, bounds.getPosition(), caption, x);
}

void label (juce::Graphics& g, const EmbeddedFonts& fonts, juce::Rectangle<int> area, const juce::String& text)
{
    g.setColour (ink);
    g.setFont (fonts.labelFont (14.0f));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

TEST (ContactSheet, WritesEveryPictureAndCaptionForReview)
{
    const auto pictures = brasswick::loadPictureSet();
    const EmbeddedFonts fonts;
    ASSERT_NE (fonts.displayTypeface(), nullptr);

    constexpr int width = 1860;
    constexpr float mockScale = 0.68f;
    const int mockW = juce::roundToInt (860 * mockScale), mockH = juce::roundToInt (620 * mockScale);
    const int mocksTop = 40, mocksH = 2 * (mockH + 30);
    const int picturesTop = mocksTop + mocksH + 40, cellH = 230;
    const int captionsTop = picturesTop + cellH + 70, balloonCellW = 300, balloonCellH = 200;
    const int captionCount = (int) (texts::captionRows().size() + texts::fullPowerCaptions().size()) * 2;
    const int captionRowsOnSheet = (captionCount + 5) / 6;
    const int height = captionsTop + captionRowsOnSheet * balloonCellH + 20;

    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);

    // 1. The six stages on the page.
    label (g, fonts, { 20, 8, 1200, 26 }, "Stages on the page (design units x 0.68; panel clip applied; x = stage middle, stage 5 at 1.0)");
    for (int stage = 0; stage < 6; ++stage)
    {
        const float x = stage == 5 ? 1.0f : ((float) stage + 0.5f) / 6.0f;
        const int left = 20 + (stage % 3) * (mockW + 20);
        const int top = mocksTop + (stage / 3) * (mockH + 30);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (left, top, mockW, mockH);
        g.addTransform (juce::AffineTransform::scale (mockScale).translated ((float) left, (float) top));
        drawPageMock (g, pictures, fonts, x);
    }

    // 2. The ten prepared pictures, each fitted into a cell, with its prepared size.
    label (g, fonts, { 20, picturesTop - 30, 1200, 26 }, "Prepared pictures (checkerboard = transparent)");
    std::vector<std::pair<juce::String, juce::Image>> all;
    for (size_t i = 0; i < 6; ++i)
        all.emplace_back ("stage " + juce::String ((int) i), pictures.stagePictures[i]);
    all.emplace_back ("round balloon", pictures.balloonPictures[0]);
    all.emplace_back ("spiky balloon", pictures.balloonPictures[1]);
    all.emplace_back ("rumble", pictures.rumblePicture);
    all.emplace_back ("logo", pictures.logoPicture);
    const int cellW = (width - 40) / (int) all.size();
    for (size_t i = 0; i < all.size(); ++i)
    {
        const juce::Rectangle<int> cell (20 + (int) i * cellW, picturesTop, cellW - 8, cellH - 24);
        for (int y = cell.getY(); y < cell.getBottom(); y += 10)
            for (int x = cell.getX(); x < cell.getRight(); x += 10)
                if (((x + y) / 10) % 2 == 0)
                    g.setColour (juce::Colour (0xffdddddd)), g.fillRect (x, y, juce::jmin (10, cell.getRight() - x), juce::jmin (10, cell.getBottom() - y));
        const auto& image = all[i].second;
        if (image.isValid())
            g.drawImageWithin (image, cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(), juce::RectanglePlacement::centred);
        label (g, fonts, { cell.getX(), cell.getBottom() + 2, cell.getWidth(), 20 },
               all[i].first + (image.isValid() ? " " + juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()) : " MISSING"));
    }

    // 3. Every caption, Japanese and English, in its balloon at page size.
    label (g, fonts, { 20, captionsTop - 30, 1400, 26 }, "Every caption in its balloon (1:1 design units; rows 1-7 at their middle drive, then full power)");
    int slot = 0;
    auto place = [&] (const Caption& c, float x)
    {
        const juce::Point<float> origin ((float) (20 + (slot % 6) * balloonCellW), (float) (captionsTop + (slot / 6) * balloonCellH));
        ++slot;
        drawBalloon (g, pictures, fonts, origin, c, x);
    };
    float lower = 0.0f;
    std::vector<std::pair<Caption, float>> captions;
    for (const auto& row : texts::captionRows())
    {
        const float x = row.driveBelow > 1.0f ? 0.92f : (lower + row.driveBelow) / 2.0f;
        lower = row.driveBelow;
        place (captionAt (x, false), x);
        place (captionAt (x, true), x);
    }
    for (const auto& c : texts::fullPowerCaptions())
    {
        place ({ juce::StringArray (juce::String::fromUTF8 (c.japanese)), true, true }, 1.0f);
        place ({ juce::StringArray (c.english), true, true }, 1.0f);
    }

    const juce::File dir (BRASSWICK_TEST_OUTPUT_DIR);
    ASSERT_TRUE (dir.createDirectory());
    const auto file = dir.getChildFile ("contact-sheet.png");
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (sheet, out));
    }
    const auto reread = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (reread.isValid());
    EXPECT_EQ (reread.getWidth(), width);
    EXPECT_EQ (reread.getHeight(), height);
    std::cout << "contact sheet: " << file.getFullPathName() << std::endl;
}
