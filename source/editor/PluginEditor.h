#pragma once

#include "editor/AnimationState.h"
#include "editor/WindowSettling.h"
#include "editor/access/PageAccessibility.h"
#include "editor/assets/Pictures.h"
#include "editor/frame/ChangedArea.h"
#include "editor/frame/RetainedFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class BrasswickAudioProcessor;

// The plug-in's window: a comic-book page of 860 x 620 design units drawn by paint() and scaled
// into the window. A thin shell: decisions live in the pure pieces under source/editor/, drawing in
// source/editor/drawing/.
class BrasswickAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit BrasswickAudioProcessorEditor (BrasswickAudioProcessor&);
    // With a given picture set (a null set, or one with null images, draws the vector forms).
    BrasswickAudioProcessorEditor (BrasswickAudioProcessor&, std::shared_ptr<const brasswick::PictureSet> pictureSet);
    ~BrasswickAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // One animation tick (the 30 Hz timer calls it).
    void timerCallback() override;

    // A component point mapped onto the page.
    juce::Point<float> toDesignSpace (juce::Point<float> componentPoint) const noexcept;

    // What the page shows, for tests and tools.
    const brasswick::AnimationState& getAnimationState() const noexcept { return animation; }
    int getActiveControl() const noexcept { return activeControl; }
    const brasswick::PageCacheImage& getPageCache() const noexcept { return frame.getPageCache(); }
    int getPageCacheBuildCount() const noexcept { return frame.getPageCacheBuildCount(); }
    // The state the page shows, with the pictures, fonts and caches its layers draw it with.
    brasswick::PageView currentPageView() const noexcept;
    // The component area the last tick asked to repaint (the whole editor, parts of it, or nothing).
    const juce::RectangleList<int>& getRequestedRepaint() const noexcept { return frame.getRequestedRepaint(); }
    // The changed parts of the page behind it, by layer.
    const std::vector<brasswick::ChangedPart>& getChangedParts() const noexcept { return frame.getChangedParts(); }
    const brasswick::LetteringCache& getLetteringCache() const noexcept { return frame.getLetteringCache(); }
    const brasswick::RetainedFrame& getRetainedFrame() const noexcept { return frame; }
    brasswick::RetainedFrame& getRetainedFrame() noexcept { return frame; }
    // The size the page's caches are built for; until a tick finds a new window size held, the page
    // painted at this size is scaled into the window.
    juce::Point<int> getSettledSize() const noexcept { return windowSizes.settled; }
    // Milliseconds on any steady scale, read when a resize ends and on each tick (tests set their own).
    void setClock (std::function<double()> milliseconds) { clock = std::move (milliseconds); }
    // The page's elements for screen readers and the keyboard.
    brasswick::PageAccessibility& getAccessibility() noexcept { return *access; }

private:
    void endDrag();
    void languageSwitchClicked (juce::Point<float> p);
    void chooseLanguage (bool english);
    brasswick::PageAccessibility::Readings accessReadings() const noexcept;
    void askHostForMenu (const juce::MouseEvent& e);
    juce::Image stagePictureOnScreen() const noexcept;
    int hitTestPage (juce::Point<float> p) const noexcept;
    int hitTestControls (juce::Point<float> p) const noexcept;
    juce::AudioParameterFloat* parameterFor (int code) const noexcept;
    juce::Point<float> designPointOf (const juce::MouseEvent& e) const noexcept;
    brasswick::PageView stateView() const noexcept;
    void rebuildPage();
    juce::Point<int> windowSize() const noexcept { return { getWidth(), getHeight() }; }
    void takeSettledSize (juce::Point<int> size);
    void prepareStandIn();
    void paintStandIn (juce::Graphics& g);

    BrasswickAudioProcessor& processorRef;
    juce::AudioParameterFloat* driveParam = nullptr;
    juce::AudioParameterFloat* inputParam = nullptr;
    juce::AudioParameterFloat* outputParam = nullptr;
    // Shared and immutable, at full resolution: the hit test reads the stage pictures' alpha.
    std::shared_ptr<const brasswick::PictureSet> pictures;

    brasswick::AnimationState
        animation; // animationTime, frameCounter, smoothedDrive, showEnglish, meters, clips, blinks
    int timerHz = 30;
    int activeControl = 0;
    float dragStartValue = 0.0f;
    float dragStartX = 0.0f, dragStartY = 0.0f;
    bool systemPrefersEnglish = false;
    brasswick::DialReadings dials; // read by the tick, shown by paint()

    brasswick::RetainedFrame frame; // every cache of the page, and what the last frame showed
    brasswick::WindowSizes windowSizes;
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    juce::Image standInFrame; // the page at the settled size, scaled into a window of a new size

    std::unique_ptr<brasswick::PageAccessibility> access; // children of the editor: released first
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrasswickAudioProcessorEditor)
};
