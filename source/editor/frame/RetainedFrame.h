#pragma once

#include "editor/assets/EmbeddedFonts.h"
#include "editor/assets/Pictures.h"
#include "editor/frame/BurstBalloonCache.h"
#include "editor/frame/ChangedArea.h"
#include "editor/frame/DevicePictures.h"
#include "editor/frame/DialCache.h"
#include "editor/frame/FramePartCopies.h"
#include "editor/frame/LetteringCache.h"
#include "editor/frame/PaintPage.h"
#include "editor/frame/PanelCache.h"
#include "editor/frame/StillFigureCache.h"

#include <memory>
#include <optional>
#include <vector>

namespace brasswick
{
// The page as the window keeps it between frames: every cache of the page (the page background, the
// framed page, the pictures at the window's pixel scale and their device copies, the cached panel,
// dials, lettering and vector shapes), the frame shown last, and the area that differs from it. The
// editor hands it plain state; the layers draw as if nothing were cached, their parts through the
// frame's painter, which draws a copy where the store the parts table names holds one for the part's
// declared reads.
//
// Nothing heavy happens outside the timer's tick: a new size only forgets what was placed for the old
// one (the editor decides when a size has settled), and the caches follow it on the next tick.
class RetainedFrame
{
public:
    explicit RetainedFrame (std::shared_ptr<const PictureSet> pictures);

    // The page background of a language (shared by every editor of the process), and the frame
    // shown before is gone.
    void buildPageCache (bool english);

    // The window took a new size: what was placed for the old one is forgotten (cheap). A window
    // that opens gets the page background of its language at once (shared, so mostly built already).
    void windowResized (bool english);

    // One tick: prepares what the next paint() draws for this state in a window of this size, and
    // returns the component area whose pixels differ from the frame asked for before (the whole
    // window for a new page).
    const juce::RectangleList<int>& tick (const PageView& state, const DialReadings& dials, float width, float height);

    // The frame: the state as the last tick prepared it, through the context's clip.
    void paint (juce::Graphics& g, const PageView& state, const DialReadings& dials, float width, float height);

    // The state with the pictures and fonts the layers draw it with.
    PageView viewOf (const PageView& state) const noexcept;

    // A tick in which nothing is prepared or asked for (the window shows a stand-in).
    void skipTick()
    {
        requested.clear();
        changedParts.clear();
    }

    // The display's pixel scale the last paint() saw.
    float getDisplayScale() const noexcept { return placement.displayScale; }

    const PageCacheImage& getPageCache() const noexcept { return pageCache; }
    int getPageCacheBuildCount() const noexcept { return pageCacheBuilds; }
    const juce::RectangleList<int>& getRequestedRepaint() const noexcept { return requested; }
    const std::vector<ChangedPart>& getChangedParts() const noexcept { return changedParts; }
    const LetteringCache& getLetteringCache() const noexcept { return letteringCache; }
    const DevicePictures& getDevicePictures() const noexcept { return devicePictures; }
    const PanelCache& getPanelCache() const noexcept { return panelCache; }
    const StillFigureCache& getStillFigureCache() const noexcept { return stillFigure; }
    const BurstBalloonCache& getBurstBalloonCache() const noexcept { return burstBalloon; }
    // What draws the layers' parts in tick() and paint().
    const PartPainter& getPartCopies() const noexcept { return partCopies; }

    // The parts table the frame keys its copies on and draws the parts from (the layers' own unless
    // told otherwise); what the frame keeps is forgotten.
    void declareParts (PartTable table);
    // The same for the layers the changed area is worked out from.
    void declareLayers (std::vector<LayerDeclaration> table);

private:
    // Where the page lands on the device pixels, as the last paint() saw the display.
    struct Placement
    {
        float displayScale = 1.0f;
        float picturesScale = 0.0f; // pixels per design unit the frame's pictures are resampled for
        float framedScale = 0.0f;   // display scale the framed page was built for
    };

    void prepareForScale (bool english);
    void prepareCaches (const PageView& view, const DialReadings& dials, float width, float height);
    FrameContent contentOf (const PageView& view, const DialReadings& dials, float width, float height) const;
    void forgetPlacedCaches();

    EmbeddedFonts fonts; // the display and label typefaces, created on first use
    // Shared and immutable: prepared once per process. The frame set is the same pictures resampled
    // for the window's current pixel scale, so a frame never resamples a large picture.
    std::shared_ptr<const PictureSet> pictures;
    std::shared_ptr<const PictureSet> framePictures;
    PageCacheImage pageCache;
    int pageCacheBuilds = 0;
    bool pageEnglish = false;
    Placement placement;

    DevicePictures devicePictures;
    PanelCache panelCache;
    LetteringCache letteringCache;
    DialCache dialCache;
    StillFigureCache stillFigure;
    BurstBalloonCache burstBalloon;
    PartTable parts = copiedParts();
    std::vector<LayerDeclaration> layers = pageLayers();
    FramePartCopies partCopies { parts, devicePictures, stillFigure, burstBalloon, letteringCache };
    std::optional<PageView> letteringPrepared; // the view whose lettering the cache got last

    float framePictureScale = 1.0f; // wanted by the last paint()

    std::optional<FrameContent> lastFrame; // none: the next frame is a new page
    FrameReads lastReads, nextReads;       // what lastFrame's layers read; room for the next frame's
    juce::RectangleList<int> requested;
    std::vector<ChangedPart> changedParts;
};
} // namespace brasswick
