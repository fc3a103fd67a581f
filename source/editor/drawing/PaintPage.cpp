#include "editor/drawing/PaintPage.h"

#include "editor/DesignSpace.h"
#include "editor/drawing/GainDial.h"
#include "editor/drawing/LanguageSwitch.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"

namespace brasswick
{
namespace
{
void drawPageCache (juce::Graphics& g, const PageCacheImage& cache)
{
    if (! cache.image.isValid())
    {
        g.fillAll (palette::paper);
        return;
    }
    if (juce::exactlyEqual (cache.pixelsPerUnit, 1.0f))
        g.drawImageAt (cache.image, 0, 0);
    else
        g.drawImageTransformed (cache.image, juce::AffineTransform::scale (1.0f / cache.pixelsPerUnit));
}

void drawMascotPanelLayers (juce::Graphics& g, const PageView& view)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (layout::mascotPanel.toNearestInt());
    const int stage = layout::stageFor (view.smoothedDrive);
    drawSpeedLines (g, view);
    if (stage == 4)
    {
        drawRumble (g, view); // behind the mascot
        drawMascot (g, view);
    }
    else
    {
        drawMascot (g, view);
        if (stage == 5)
            drawRumble (g, view);
    }
}
} // namespace

void paintPage (juce::Graphics& g, const PageView& view, const PageCacheImage& pageCache,
                const juce::AudioParameterFloat* inputParam, const juce::AudioParameterFloat* outputParam)
{
    drawPageCache (g, pageCache);
    drawMascotPanelLayers (g, view);

    drawGainDial (g, view, layout::inputDialCentre, inputParam, view.activeControl == 3);
    drawGainDial (g, view, layout::outputDialCentre, outputParam, view.activeControl == 4);

    drawLevelMeter (g, view, layout::inputMeterBounds, view.meterLevels[0], view.meterLevels[1], view.meterPeaks[0],
                    view.meterPeaks[1], view.clipFlags[0]);
    drawLevelMeter (g, view, layout::outputMeterBounds, view.meterLevels[2], view.meterLevels[3], view.meterPeaks[2],
                    view.meterPeaks[3], view.clipFlags[1]);

    drawSpeechBalloon (g, view);
    drawLanguageSwitch (g, view);
}

void paintScaledPage (juce::Graphics& g, float width, float height, const PageView& view,
                      const PageCacheImage& pageCache, const juce::AudioParameterFloat* inputParam,
                      const juce::AudioParameterFloat* outputParam)
{
    g.fillAll (palette::paper);
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (pageTransform (width, height));
    paintPage (g, view, pageCache, inputParam, outputParam);
}

juce::Image renderPage (int width, int height, const PageView& view, const PageCacheImage& pageCache,
                        const juce::AudioParameterFloat* inputParam, const juce::AudioParameterFloat* outputParam)
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    paintScaledPage (g, (float) width, (float) height, view, pageCache, inputParam, outputParam);
    return image;
}
} // namespace brasswick
