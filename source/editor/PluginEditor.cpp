#include "editor/PluginEditor.h"

#include "editor/ControlGestures.h"
#include "editor/ControlHitTest.h"
#include "editor/DesignSpace.h"
#include "editor/HostMenu.h"
#include "editor/LanguageChoice.h"
#include "editor/PageWindow.h"
#include "editor/PaintNow.h"
#include "editor/drawing/LetteringCache.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/PaddedRgbImage.h"
#include "editor/drawing/PageBackground.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"
#include "editor/drawing/PictureCache.h"
#include "editor/drawing/SpeechBalloon.h"
#include "editor/drawing/SpeedLines.h"
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

using namespace brasswick;

BrasswickAudioProcessorEditor::BrasswickAudioProcessorEditor (BrasswickAudioProcessor& p)
    : BrasswickAudioProcessorEditor (p, sharedPictureSet())
{
}

BrasswickAudioProcessorEditor::BrasswickAudioProcessorEditor (BrasswickAudioProcessor& p,
                                                              std::shared_ptr<const PictureSet> pictureSet)
    : juce::AudioProcessorEditor (p), processorRef (p)
{
    driveParam = dynamic_cast<juce::AudioParameterFloat*> (processorRef.apvts.getParameter (ids::drive));
    inputParam = dynamic_cast<juce::AudioParameterFloat*> (processorRef.apvts.getParameter (ids::input));
    outputParam = dynamic_cast<juce::AudioParameterFloat*> (processorRef.apvts.getParameter (ids::output));

    // The page opens at the current drive instead of animating up from 0.
    animation.smoothedDrive = driveFractionOf (driveParam);

    systemPrefersEnglish = systemLanguagePrefersEnglish (juce::SystemStats::getUserLanguage());
    animation.showEnglish = pageShowsEnglish (processorRef.getUiLanguagePreference(), systemPrefersEnglish);

    // A clip from before the editor opened does not light the indicators.
    animation.lastClipCounts = { processorRef.inputClipCounter.load(), processorRef.outputClipCounter.load() };

    loadPictures (std::move (pictureSet));
    dials = { readDial (inputParam), readDial (outputParam) };

    PageAccessibility::Actions actions;
    actions.endDrag = [this] { endDrag(); };
    actions.chooseLanguage = [this] (bool english) { chooseLanguage (english); };
    actions.pageShowsEnglish = [this] { return animation.showEnglish; };
    access = std::make_unique<PageAccessibility> (*this, driveParam, inputParam, outputParam, std::move (actions),
                                                  accessReadings());

    setUpPageWindow (*this);
    startTimerHz (timerHz);
}

BrasswickAudioProcessorEditor::~BrasswickAudioProcessorEditor()
{
    stopTimer();
    endDrag(); // the host never sees a gesture begun without its end
}

void BrasswickAudioProcessorEditor::loadPictures (std::shared_ptr<const PictureSet> pictureSet)
{
    pictures = std::move (pictureSet);
    framePictures = pictures;
    framePictureScale = 0.0f;
}

//==============================================================================
juce::Point<float> BrasswickAudioProcessorEditor::toDesignSpace (juce::Point<float> componentPoint) const noexcept
{
    return brasswick::toDesignSpace (componentPoint, (float) getWidth(), (float) getHeight());
}

juce::Point<float> BrasswickAudioProcessorEditor::designPointOf (const juce::MouseEvent& e) const noexcept
{
    return toDesignSpace (e.getEventRelativeTo (const_cast<BrasswickAudioProcessorEditor*> (this)).position);
}

void BrasswickAudioProcessorEditor::resized()
{
    if (! pageCache.image.isValid() && getWidth() >= 1 && getHeight() >= 1)
        rebuildPageCache();
    takeSettledSize (settledAfterResize (windowSizes, windowSize(), getPeer() != nullptr));

    // The host's loop is shared: a window painted late keeps it busy after the host moved on (JUCE's
    // X11 embedding then runs callbacks on a window it has deleted). So the new size is painted
    // here, in the host's call, from the caches there are; they follow the size on a later tick.
    if (paintsStandIn (windowSizes, windowSize()))
    {
        // Drawn here, so that any later paint before the size holds only scales it.
        prepareStandIn();
        repaint();
        paintNow (*this);
    }
    else
    {
        standInFrame = {}; // the next new size shows the page as it is then
    }
    windowSizes.resizedAtMs = clock();
    // Over the controls where the window shows them, stand-in or not.
    if (access != nullptr)
        access->placeOver ((float) getWidth(), (float) getHeight());
}

void BrasswickAudioProcessorEditor::takeSettledSize (juce::Point<int> size)
{
    if (size == windowSizes.settled)
        return;
    windowSizes.settled = size;
    standInFrame = {};
    wholeFrameDue = true;
    panelCache.clear();
    letteringCache.clear();
    letteringPrepared.reset();
    dialCache.clear();
    stillFigure.clear();
    burstBalloon.clear();
}

void BrasswickAudioProcessorEditor::parentHierarchyChanged()
{
    useSoftwareRenderer (*this);
}

std::unique_ptr<juce::AccessibilityHandler> BrasswickAudioProcessorEditor::createAccessibilityHandler()
{
    return PageAccessibility::createPageHandler (*this);
}

PageAccessibility::Readings BrasswickAudioProcessorEditor::accessReadings() const noexcept
{
    PageAccessibility::Readings r;
    r.showEnglish = animation.showEnglish;
    r.levels = { processorRef.inputLevelLeft.load(), processorRef.inputLevelRight.load(),
                 processorRef.outputLevelLeft.load(), processorRef.outputLevelRight.load() };
    r.clipping = animation.clipFlags;
    return r;
}

void BrasswickAudioProcessorEditor::rebuildPageCache()
{
    const auto& logo = pictures != nullptr ? pictures->logoPicture : juce::Image();
    // Every editor of the process shares the page of a language, so reopening costs nothing here.
    pageCache = { sharedPageCache (animation.showEnglish, logo, wantedPageCacheScale), wantedPageCacheScale, {} };
    ++pageCacheBuilds;
    wholeFrameDue = true;
    // Both were painted over the framed page that is gone, and so was a stand-in.
    panelCache.clear();
    dialCache.clear();
    standInFrame = {};
}

void BrasswickAudioProcessorEditor::prepareCachesForScale()
{
    // Both caches are swapped here, in the timer, never inside paint().
    if (! juce::exactlyEqual (wantedFramePictureScale, framePictureScale) && pictures != nullptr)
    {
        framePictures = picturesForScale (pictures, wantedFramePictureScale);
        framePictureScale = wantedFramePictureScale;
        devicePictures.clear();
        panelCache.clear();
        wholeFrameDue = true;
    }
    if (pageCache.image.isValid() && ! juce::exactlyEqual (wantedPageCacheScale, pageCache.pixelsPerUnit))
        rebuildPageCache();
}

void BrasswickAudioProcessorEditor::prepareFrameCaches()
{
    const float w = (float) windowSizes.settled.x, h = (float) windowSizes.settled.y;
    if (w < 1.0f || h < 1.0f)
        return;

    const auto& framed = pageCache.framed;
    if (pageCache.image.isValid()
        && (! framed.isValid() || ! juce::exactlyEqual (framedScale, displayScale)
            || framed.getWidth() != juce::roundToInt (w * displayScale)
            || framed.getHeight() != juce::roundToInt (h * displayScale)))
    {
        pageCache.framed = buildFramedPage (pageCache, w, h, displayScale);
        framedScale = displayScale;
        panelCache.clear();
        dialCache.clear();
    }

    // What the next paint() draws, placed on the window's device pixels.
    auto view = currentPageView();
    view.designToDevice = pageTransform (w, h).scaled (displayScale);
    const float x = animation.smoothedDrive;
    const bool driveHeld = juce::exactlyEqual (x, lastFrame.view.smoothedDrive);

    // A drive that held still for a tick gets its panel painted once (each speed-line layout); under
    // the moving vector figure, its speed lines.
    const int seed = speedLineSeed (x, animation.frameCounter);
    if (pageCache.framed.isValid() && cachedPanelLayersOf (view) != CachedPanelLayers::none && driveHeld
        && panelCache.find (x, seed, view.designToDevice) == nullptr)
    {
        auto panel = pageCache.framed.createCopy();
        {
            juce::Graphics g (panel);
            g.addTransform (juce::AffineTransform::scale (displayScale));
            g.addTransform (pageTransform (w, h));
            drawStillPanelLayers (g, view);
        }
        panelCache.store (x, seed, view.designToDevice, std::move (panel));
    }

    // The standing vector figure's still parts, once per stage; the vector balloon's shapes, once per
    // held drive.
    stillFigure.prepare (view);
    if (driveHeld)
        letteringMoved = burstBalloon.prepare (view) || letteringMoved;

    // Each dial over its part of the framed page, when its reading or the held dial changed.
    if (pageCache.framed.isValid())
    {
        if (dials.input)
            dialCache.prepare (view, layout::inputDialCentre, *dials.input, activeControl == 3, pageCache.framed);
        if (dials.output)
            dialCache.prepare (view, layout::outputDialCentre, *dials.output, activeControl == 4, pageCache.framed);
    }

    // The balloon grows while held and pulses at stage 5: each of its few sizes is resampled once.
    if (pictures != nullptr && framePictures != nullptr)
    {
        const auto which = (size_t) (layout::stageFor (x) >= 4 ? 1 : 0);
        const auto size = deviceSizeOf (view, pictureBalloonBounds (view));
        devicePictures.prepare (framePictures->balloonPictures[which], pictures->balloonPictures[which],
                                size.getWidth(), size.getHeight());
        // The stage picture (drawn whole while the drive moves) and the rumble in front at stage 5:
        // their tiles sorted once, so clear ones are skipped and opaque ones copied plainly.
        const auto stage = (size_t) layout::stageFor (x);
        const auto figure = deviceSizeOf (view, pictureBounds ((int) stage));
        devicePictures.prepare (framePictures->stagePictures[stage], pictures->stagePictures[stage], figure.getWidth(),
                                figure.getHeight());
        if (stage >= 4)
        {
            const auto rumble = deviceSizeOf (view, layout::rumbleBounds);
            devicePictures.prepare (framePictures->rumblePicture, pictures->rumblePicture, rumble.getWidth(),
                                    rumble.getHeight());
        }
    }

    // The lettering of a drive that held still for a tick: the beat and pulse repeat a few sizes.
    if (driveHeld && (! letteringPrepared || balloonLetteringMayDiffer (*letteringPrepared, view)))
    {
        // Drawn glyph by glyph until now: the copy's edges may round a level apart.
        letteringMoved =
            letteringCache.prepare (letteringCache.remembered (view, balloonLettering, balloonLetteringMayDiffer),
                                    view.designToDevice)
            || letteringMoved;
        letteringPrepared = view;
    }

    // The clip warnings' lettering while they are lit (the tick that lights one repaints its meter).
    for (const auto& [meter, lit] : { std::pair { layout::inputMeterBounds, animation.clipFlags[0] },
                                      std::pair { layout::outputMeterBounds, animation.clipFlags[1] } })
        if (lit)
            letteringCache.prepare (clipWarningLettering (view, meter), view.designToDevice);
}

void BrasswickAudioProcessorEditor::requestRepaint()
{
    const auto page = windowSizes.settled.toFloat();
    FrameContent frame { currentPageView(), dials, std::nullopt };
    // Placed as the frame paints it: what is copied onto whole device pixels moves when they change.
    frame.view.designToDevice = pageTransform (page.x, page.y).scaled (displayScale);
    frame.balloonDrawn = balloonDrawnExtent (frame.view);
    requestedRepaint.clear();
    if (wholeFrameDue)
    {
        requestedRepaint.add (getLocalBounds());
        repaint();
        wholeFrameDue = false;
    }
    else
    {
        // Whole component pixels around each changed part, one more for antialiased edges.
        const auto toComponent = pageTransform ((float) getWidth(), (float) getHeight());
        auto changed = changedPageArea (lastFrame, frame);
        if (letteringMoved)
            changed.add (balloonExtent (frame.view));
        for (const auto& part : changed)
            requestedRepaint.add (part.transformedBy (toComponent)
                                      .getSmallestIntegerContainer()
                                      .expanded (1)
                                      .getIntersection (getLocalBounds()));
        for (const auto& area : requestedRepaint)
            repaint (area);
    }
    lastFrame = frame;
    letteringMoved = false;
}

//==============================================================================
PageView BrasswickAudioProcessorEditor::currentPageView() const noexcept
{
    PageView view;
    view.smoothedDrive = animation.smoothedDrive;
    view.animationTime = animation.animationTime;
    view.frameCounter = animation.frameCounter;
    view.activeControl = activeControl;
    view.showEnglish = animation.showEnglish;
    view.meterLevels = animation.meterLevels;
    view.meterPeaks = animation.meterPeaks;
    view.clipFlags = animation.clipFlags;
    view.blinkTimeLeft = animation.blinkTimeLeft;
    view.keyboardFocus = access != nullptr ? access->keyboardFocus() : KeyboardFocus::none;
    view.pictures = framePictures.get();
    view.fonts = &fonts;
    view.devicePictures = &devicePictures;
    view.panelCache = &panelCache;
    view.letteringCache = &letteringCache;
    view.dialCache = &dialCache;
    view.stillFigure = &stillFigure;
    view.burstBalloon = &burstBalloon;
    return view;
}

void BrasswickAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The pixels per design unit of this frame decide which resampled pictures and which page cache
    // the next tick prepares.
    displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto page = windowSizes.settled.toFloat();
    const float pixelsPerUnit = displayScale * fitPage (page.x, page.y).scale;
    wantedFramePictureScale = std::round (pixelsPerUnit * 1000.0f) / 1000.0f;
    wantedPageCacheScale = pageCacheScaleFor (displayScale);

    if (paintsStandIn (windowSizes, windowSize()))
        paintStandIn (g);
    else
        paintScaledPage (g, page.x, page.y, currentPageView(), pageCache, dials);
}

void BrasswickAudioProcessorEditor::prepareStandIn()
{
    // Drawn once per new size, from whatever the caches hold for the settled one; later resizes
    // before the size holds (a host's drag) only scale it again.
    const auto page = windowSizes.settled;
    const int w = juce::roundToInt ((float) page.x * displayScale),
              h = juce::roundToInt ((float) page.y * displayScale);
    if (w < 1 || h < 1 || (standInFrame.getWidth() == w && standInFrame.getHeight() == h))
        return;
    standInFrame = makePaddedRgbImage (w, h, false);
    juce::Graphics settled (standInFrame);
    settled.addTransform (juce::AffineTransform::scale (displayScale));
    paintScaledPage (settled, (float) page.x, (float) page.y, currentPageView(), pageCache, dials);
}

void BrasswickAudioProcessorEditor::paintStandIn (juce::Graphics& g)
{
    prepareStandIn();
    g.fillAll (palette::paper);
    g.drawImage (standInFrame, standInArea (windowSizes.settled, windowSize()));
}

//==============================================================================
void BrasswickAudioProcessorEditor::timerCallback()
{
    TickInputs in;
    in.activeControl = activeControl;
    // Asking for the buttons is a round trip to the window system: only a drag needs the answer.
    in.anyMouseButtonDown =
        activeControl != 0 && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    in.driveFraction = driveFractionOf (driveParam);
    in.uiLanguagePreference = processorRef.getUiLanguagePreference();
    in.systemPrefersEnglish = systemPrefersEnglish;
    in.levels = { processorRef.inputLevelLeft.load(), processorRef.inputLevelRight.load(),
                  processorRef.outputLevelLeft.load(), processorRef.outputLevelRight.load() };
    in.clipCounts = { processorRef.inputClipCounter.load(), processorRef.outputClipCounter.load() };
    in.timerHz = timerHz;

    const auto result = advanceAnimation (animation, in);
    if (result.endDrag)
        endDrag();
    if (result.rebuildPageCache)
        rebuildPageCache();
    dials = { readDial (inputParam), readDial (outputParam) };
    // A window size that has held is taken now: its caches are built below. Until then nothing is
    // built or painted: the stand-in shows, and the host's loop stays free.
    access->update (accessReadings());
    takeSettledSize (settledAfterTick (windowSizes, windowSize(), clock()));
    if (paintsStandIn (windowSizes, windowSize()))
    {
        requestedRepaint.clear();
        return;
    }
    prepareCachesForScale();
    prepareFrameCaches();
    if (result.repaint || letteringMoved || access->keyboardFocus() != lastFrame.view.keyboardFocus)
        requestRepaint();
}

//==============================================================================
juce::AudioParameterFloat* BrasswickAudioProcessorEditor::parameterFor (int code) const noexcept
{
    return parameterForControl (code, driveParam, inputParam, outputParam);
}

int BrasswickAudioProcessorEditor::hitTestControls (juce::Point<float> p) const noexcept
{
    return brasswick::hitTestControls (p, driveFractionOf (driveParam));
}

juce::Image BrasswickAudioProcessorEditor::stagePictureOnScreen() const noexcept
{
    // Full-resolution pictures: the alpha test does not depend on the window's size.
    const auto stage = (size_t) layout::stageFor (animation.smoothedDrive);
    return pictures != nullptr ? pictures->stagePictures[stage] : juce::Image();
}

int BrasswickAudioProcessorEditor::hitTestPage (juce::Point<float> p) const noexcept
{
    return brasswick::hitTestPage (p, driveFractionOf (driveParam), animation.smoothedDrive, stagePictureOnScreen());
}

void BrasswickAudioProcessorEditor::endDrag()
{
    if (auto* parameter = parameterFor (activeControl))
        parameter->endChangeGesture();
    activeControl = control::none;
}

void BrasswickAudioProcessorEditor::languageSwitchClicked (juce::Point<float> p)
{
    chooseLanguage (switchClickChoosesEnglish (p));
}

void BrasswickAudioProcessorEditor::chooseLanguage (bool english)
{
    endDrag();
    animation.showEnglish = english;
    processorRef.setUiLanguagePreference (english ? 1 : 0);
    rebuildPageCache();
    repaint();
}

void BrasswickAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (hitTestPage (designPointOf (e)) != control::none ? juce::MouseCursor::UpDownResizeCursor
                                                                     : juce::MouseCursor::NormalCursor);
}

void BrasswickAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void BrasswickAudioProcessorEditor::askHostForMenu (const juce::MouseEvent& e)
{
    endDrag(); // like any press; this one holds nothing
    const int code = hostMenuControl (designPointOf (e), driveFractionOf (driveParam), animation.smoothedDrive,
                                      stagePictureOnScreen());
    showHostMenu (getHostContext(), parameterFor (code), e.getEventRelativeTo (this).getPosition());
}

void BrasswickAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Right-click (Ctrl-click on a Mac) is the host's: its menu for the parameter, no gesture.
    if (e.mods.isPopupMenu())
    {
        askHostForMenu (e);
        return;
    }

    const auto p = designPointOf (e);
    if (isOnLanguageSwitch (p))
    {
        languageSwitchClicked (p);
        return;
    }

    endDrag();
    activeControl = hitTestPage (p);
    auto* parameter = parameterFor (activeControl);
    if (parameter == nullptr)
        return; // the control still shows as held until the next endDrag

    dragStartValue = currentNormalisedValue (parameter);
    dragStartX = p.x;
    dragStartY = p.y;
    parameter->beginChangeGesture();
}

void BrasswickAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    auto* parameter = parameterFor (activeControl);
    if (parameter == nullptr)
        return;

    const float y = designPointOf (e).y;
    parameter->setValueNotifyingHost (dragValue (dragStartValue, dragStartY, y, activeControl, e.mods.isShiftDown()));
}

void BrasswickAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void BrasswickAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    endDrag(); // closes the gesture the second press opened
    if (e.mods.isPopupMenu())
        return; // the host's menu, not a reset
    if (auto* parameter = parameterFor (hitTestControls (designPointOf (e))))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue());
        parameter->endChangeGesture();
    }
}

void BrasswickAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    endDrag();
    auto* parameter = parameterFor (hitTestControls (designPointOf (e)));
    if (parameter == nullptr)
        return;

    const float step = wheelStep (wheel);
    if (juce::exactlyEqual (step, 0.0f))
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, currentNormalisedValue (parameter) + step));
    parameter->endChangeGesture();
}
