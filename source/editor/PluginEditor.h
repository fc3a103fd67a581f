#pragma once

#include "editor/AnimationState.h"
#include "editor/WindowSettling.h"
#include "editor/access/PageAccessibility.h"
#include "editor/drawing/BurstBalloonCache.h"
#include "editor/drawing/ChangedArea.h"
#include "editor/drawing/DevicePictures.h"
#include "editor/drawing/DialCache.h"
#include "editor/drawing/EmbeddedFonts.h"
#include "editor/drawing/LetteringCache.h"
#include "editor/drawing/PaintPage.h"
#include "editor/drawing/PanelCache.h"
#include "editor/drawing/Pictures.h"
#include "editor/drawing/StillFigure.h"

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
    const brasswick::PageCacheImage& getPageCache() const noexcept { return pageCache; }
    int getPageCacheBuildCount() const noexcept { return pageCacheBuilds; }
    brasswick::PageView currentPageView() const noexcept;
    // The component area the last tick asked to repaint (the whole editor, parts of it, or nothing).
    const juce::RectangleList<int>& getRequestedRepaint() const noexcept { return requestedRepaint; }
    const brasswick::LetteringCache& getLetteringCache() const noexcept { return letteringCache; }
    // The size the page's caches are built for; until a tick finds a new window size held, the page
    // painted at this size is scaled into the window.
    juce::Point<int> getSettledSize() const noexcept { return windowSizes.settled; }
    // Milliseconds on any steady scale, read when a resize ends and on each tick (tests set their own).
    void setClock (std::function<double()> milliseconds) { clock = std::move (milliseconds); }
    // The page's elements for screen readers and the keyboard.
    brasswick::PageAccessibility& getAccessibility() noexcept { return *access; }

private:
    void loadPictures (std::shared_ptr<const brasswick::PictureSet> pictureSet);
    void rebuildPageCache();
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
    void prepareCachesForScale();
    void prepareFrameCaches();
    void requestRepaint();
    juce::Point<int> windowSize() const noexcept { return { getWidth(), getHeight() }; }
    void takeSettledSize (juce::Point<int> size);
    void prepareStandIn();
    void paintStandIn (juce::Graphics& g);

    BrasswickAudioProcessor& processorRef;
    brasswick::EmbeddedFonts fonts; // the display and label typefaces, created on first use
    juce::AudioParameterFloat* driveParam = nullptr;
    juce::AudioParameterFloat* inputParam = nullptr;
    juce::AudioParameterFloat* outputParam = nullptr;
    brasswick::PageCacheImage pageCache;

    // Shared and immutable: prepared once per process. The frame set is the same pictures resampled
    // for the window's current pixel scale, so a frame never resamples a large picture.
    std::shared_ptr<const brasswick::PictureSet> pictures;
    std::shared_ptr<const brasswick::PictureSet> framePictures;
    float framePictureScale = 0.0f;
    float wantedFramePictureScale = 1.0f;
    float wantedPageCacheScale = 1.0f;

    brasswick::AnimationState
        animation; // animationTime, frameCounter, smoothedDrive, showEnglish, meters, clips, blinks
    int timerHz = 30;
    int activeControl = 0;
    float dragStartValue = 0.0f;
    float dragStartX = 0.0f, dragStartY = 0.0f;
    bool systemPrefersEnglish = false;
    int pageCacheBuilds = 0;

    // Partial repaints: what the last requested frame showed, and whether the next must be whole.
    brasswick::DialReadings dials; // read by the tick, shown by paint()
    brasswick::FrameContent lastFrame;
    bool wholeFrameDue = true;
    juce::RectangleList<int> requestedRepaint;
    brasswick::DevicePictures devicePictures;
    brasswick::PanelCache panelCache;
    brasswick::LetteringCache letteringCache;
    brasswick::DialCache dialCache;
    brasswick::StillFigureCache stillFigure;
    brasswick::BurstBalloonCache burstBalloon;
    std::optional<brasswick::PageView> letteringPrepared; // the view whose lettering the cache got last
    bool letteringMoved = false; // a new copy replaces the balloon's glyphs or shapes drawn before
    float displayScale = 1.0f;   // of the last paint()
    brasswick::WindowSizes windowSizes;
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    juce::Image standInFrame; // the page at the settled size, scaled into a window of a new size
    float framedScale = 0.0f;

    std::unique_ptr<brasswick::PageAccessibility> access; // children of the editor: released first
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrasswickAudioProcessorEditor)
};
