#include "LayerTestSupport.h"

#include <editor/drawing/Captions.h>
#include <editor/drawing/PageLayout.h>
#include <editor/drawing/SpeechBalloon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The balloon pictures must hold their lettering: every pixel a caption (and the readout) paints
// lies on the picture's opaque white interior, never on its outline, its spikes or outside it.
// Full-power exclamations are left out: they are meant to break out of the balloon.

namespace
{
using namespace brasswick;
using namespace brasswick::layertest;

// Three pixels per unit: the outline is about three units wide, so a letter touching it shows.
constexpr float pixelsPerUnit = 3.0f;
// Neither white nor paper: the picture's transparent surroundings never pass for its interior.
const juce::Colour background { 0xff4060c0 };

struct Render
{
    juce::Image image;
    juce::Rectangle<float> area; // design units covered by the image
};

Render render (juce::Rectangle<float> area, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (area.getWidth() * pixelsPerUnit),
                       juce::roundToInt (area.getHeight() * pixelsPerUnit), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (pixelsPerUnit));
    draw (g);
    return { image, area };
}

bool opaqueWhite (juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() >= 250 && c.getGreen() >= 250 && c.getBlue() >= 250;
}

// A pixel the lettering changed: clearly apart from the bare picture (faint anti-aliasing of less
// than 3 % does not count).
bool lettered (juce::Colour withText, juce::Colour bare)
{
    return std::abs (withText.getRed() - bare.getRed()) > 8 || std::abs (withText.getGreen() - bare.getGreen()) > 8
           || std::abs (withText.getBlue() - bare.getBlue()) > 8;
}

struct Outside
{
    int pixels = 0, lettered = 0;
    juce::Rectangle<float> bounds; // design units
};

Outside letteringOutsideInterior (const PageView& view)
{
    const int stage = layout::stageFor (view.smoothedDrive);
    const auto& picture = view.pictures->balloonPictures[stage >= 4 ? 1 : 0];
    const auto area = layout::balloonBoundsForStage (stage).expanded (30.0f);
    const auto withText = render (area, [&] (juce::Graphics& g) { drawSpeechBalloon (g, view, plainParts()); });
    const auto bare = render (area, [&] (juce::Graphics& g) { drawPicture (g, picture, pictureBalloonBounds (view)); });

    Outside result;
    const juce::Image::BitmapData a (withText.image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (bare.image, juce::Image::BitmapData::readOnly);
    for (int py = 0; py < withText.image.getHeight(); ++py)
        for (int px = 0; px < withText.image.getWidth(); ++px)
        {
            const auto under = b.getPixelColour (px, py);
            if (! lettered (a.getPixelColour (px, py), under))
                continue;
            ++result.lettered;
            if (opaqueWhite (under))
                continue;
            ++result.pixels;
            const juce::Rectangle<float> unit (area.getX() + static_cast<float> (px) / pixelsPerUnit,
                                               area.getY() + static_cast<float> (py) / pixelsPerUnit,
                                               1.0f / pixelsPerUnit, 1.0f / pixelsPerUnit);
            result.bounds = result.bounds.isEmpty() ? unit : result.bounds.getUnion (unit);
        }
    return result;
}

// Both ends of every span of drive in which the stage and the caption row stay the same: the
// lettering grows with the drive within a row, so its largest size sits at a span's top.
std::vector<float> drivesToTry()
{
    std::vector<float> edges { 0.0f, fullPowerDrive };
    for (const auto& row : captionRows())
        if (row.driveBelow < fullPowerDrive)
            edges.push_back (row.driveBelow);
    for (int stage = 1; stage < 6; ++stage)
        edges.push_back (static_cast<float> (stage) / 6.0f);
    std::sort (edges.begin(), edges.end());

    std::vector<float> drives;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
    {
        drives.push_back (edges[i]);
        // The last drive below the next edge that stageFor and the caption table still count in this span.
        drives.push_back (std::nextafter (edges[i + 1], 0.0f));
    }
    return drives;
}
} // namespace

TEST (BalloonLetteringFit, EveryCaptionStaysOnTheBalloonsWhiteInterior)
{
    ASSERT_TRUE (allPictures().balloonPictures[0].isValid());
    ASSERT_TRUE (allPictures().balloonPictures[1].isValid());

    // At stage 5 the balloon pulses and the lettering beats with it (5 Hz, in phase): at rest,
    // swollen (t = 0.05), shrunk (t = 0.15). Pressing the balloon grows it instead.
    struct Moment
    {
        const char* name;
        double t;
        int activeControl;
    };
    const Moment moments[] = {
        { "rest", 0.0, 0 }, { "swollen", 0.05, 0 }, { "shrunk", 0.15, 0 }, { "pressed", 0.05, 1 }
    };

    int checked = 0;
    for (float x : drivesToTry())
        for (bool english : { false, true })
            for (const auto& moment : moments)
            {
                if (layout::stageFor (x) < 5 && moment.t > 0.0 && moment.activeControl == 0)
                    continue; // nothing moves below stage 5
                auto view = viewAt (x);
                view.showEnglish = english;
                view.animationTime = moment.t;
                view.activeControl = moment.activeControl;
                const auto caption = captionFor (x, english, moment.t);
                ASSERT_FALSE (caption.fullPower);
                SCOPED_TRACE ("x " + juce::String (x, 6) + (english ? " EN " : " JP ") + moment.name + ": "
                              + caption.lines.joinIntoString (" / "));

                const auto outside = letteringOutsideInterior (view);
                ASSERT_GT (outside.lettered, 200) << "no lettering found";
                EXPECT_EQ (outside.pixels, 0)
                    << "lettering off the white interior within " << outside.bounds.toString();
                ++checked;
            }
    EXPECT_GT (checked, 50);
}

TEST (BalloonLetteringFit, TheCheckSeesLetteringOnTheOutline)
{
    // The same measure with the spiky picture squeezed to 80 % of its width inside its own frame:
    // the longest stage-5 English caption then crosses the outline, and the check must say so.
    auto squeezed = allPictures();
    const auto& spiky = allPictures().balloonPictures[1];
    juce::Image narrow (juce::Image::ARGB, spiky.getWidth(), spiky.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (narrow);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (spiky, spiky.getBounds().toFloat().reduced (static_cast<float> (spiky.getWidth()) * 0.1f, 0.0f));
    }
    squeezed.balloonPictures[1] = narrow;

    auto view = viewAt (0.99f, squeezed);
    view.showEnglish = true;
    const auto outside = letteringOutsideInterior (view);
    EXPECT_GT (outside.pixels, 50);
}
