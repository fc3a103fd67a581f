#include "editor/PluginEditor.h"

#include "editor/ControlGestures.h"
#include "editor/ControlHitTest.h"
#include "editor/DesignSpace.h"
#include "editor/HostMenu.h"
#include "editor/LanguageChoice.h"
#include "editor/PageWindow.h"
#include "editor/PaintNow.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Palette.h"
#include "editor/frame/PaddedRgbImage.h"
#include "editor/frame/PictureCache.h"
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"

using namespace brasswick;

BrasswickAudioProcessorEditor::BrasswickAudioProcessorEditor (BrasswickAudioProcessor& p)
    : BrasswickAudioProcessorEditor (p, sharedPictureSet())
{
}

BrasswickAudioProcessorEditor::BrasswickAudioProcessorEditor (BrasswickAudioProcessor& p,
                                                              std::shared_ptr<const PictureSet> pictureSet)
    : juce::AudioProcessorEditor (p), processorRef (p), pictures (std::move (pictureSet)), frame (pictures)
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
    // Cheap: the frame forgets what it placed for the old size and rebuilds on the next tick.
    if (size.x >= 1 && size.y >= 1)
        frame.windowResized (animation.showEnglish);
}

void BrasswickAudioProcessorEditor::rebuildPage()
{
    frame.buildPageCache (animation.showEnglish);
    standInFrame = {}; // painted over the page that is gone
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

//==============================================================================
PageView BrasswickAudioProcessorEditor::stateView() const noexcept
{
    PageView view;
    view.smoothedDrive = animation.smoothedDrive;
    view.driveHeld = animation.driveHeld;
    view.animationTime = animation.animationTime;
    view.frameCounter = animation.frameCounter;
    view.activeControl = activeControl;
    view.showEnglish = animation.showEnglish;
    view.meterLevels = animation.meterLevels;
    view.meterPeaks = animation.meterPeaks;
    view.clipFlags = animation.clipFlags;
    view.blinkTimeLeft = animation.blinkTimeLeft;
    view.keyboardFocus = access != nullptr ? access->keyboardFocus() : KeyboardFocus::none;
    return view;
}

PageView BrasswickAudioProcessorEditor::currentPageView() const noexcept
{
    return frame.viewOf (stateView());
}

void BrasswickAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (paintsStandIn (windowSizes, windowSize()))
        paintStandIn (g);
    else
        frame.paint (g, stateView(), dials, (float) windowSizes.settled.x, (float) windowSizes.settled.y);
}

void BrasswickAudioProcessorEditor::prepareStandIn()
{
    // Drawn once per new size, from whatever the caches hold for the settled one; later resizes
    // before the size holds (a host's drag) only scale it again.
    const auto page = windowSizes.settled;
    const float displayScale = frame.getDisplayScale();
    const int w = juce::roundToInt ((float) page.x * displayScale),
              h = juce::roundToInt ((float) page.y * displayScale);
    if (w < 1 || h < 1 || (standInFrame.getWidth() == w && standInFrame.getHeight() == h))
        return;
    standInFrame = makePaddedRgbImage (w, h, false);
    juce::Graphics settled (standInFrame);
    settled.addTransform (juce::AffineTransform::scale (displayScale));
    frame.paint (settled, stateView(), dials, (float) page.x, (float) page.y);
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
        rebuildPage();
    dials = { readDial (inputParam), readDial (outputParam) };
    access->update (accessReadings());
    // A window size that has held is taken now: its caches are built below. Until then nothing is
    // built or painted: the stand-in shows, and the host's loop stays free.
    takeSettledSize (settledAfterTick (windowSizes, windowSize(), clock()));
    if (paintsStandIn (windowSizes, windowSize()))
    {
        frame.skipTick();
        return;
    }
    const auto& changed = frame.tick (stateView(), dials, (float) windowSizes.settled.x, (float) windowSizes.settled.y);
    if (changed.containsRectangle (getLocalBounds()))
        repaint();
    else
        for (const auto& area : changed)
            repaint (area);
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
    rebuildPage(); // the click's repaint comes before the next tick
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
