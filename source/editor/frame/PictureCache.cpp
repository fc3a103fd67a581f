#include "editor/frame/PictureCache.h"

#include "editor/drawing/PageBackground.h"
#include "editor/drawing/PageLayout.h"

#include <cmath>
#include <vector>

namespace brasswick
{
namespace
{
// Message thread only, like the editors that use it; released when JUCE shuts down, before the
// module's statics go.
class PictureStore : public juce::DeletedAtShutdown
{
public:
    ~PictureStore() override { clearSingletonInstance(); }

    std::shared_ptr<const PictureSet> base;

    struct Scaled
    {
        const PictureSet* source;
        float scale;
        std::shared_ptr<const PictureSet> pictures;
    };
    std::vector<Scaled> scaled; // most recent last

    struct Page
    {
        bool english;
        float scale;
        juce::Image logo; // kept, so its pixel data cannot be replaced by another's at the same address
        juce::Image page;
    };
    std::vector<Page> pages; // most recent last
    std::unique_ptr<EmbeddedFonts> fonts;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PictureStore)
};

JUCE_IMPLEMENT_SINGLETON (PictureStore)

constexpr size_t maxScaledSets = 4;
constexpr size_t maxPages = 6;

juce::Image resampled (const juce::Image& picture, juce::Rectangle<float> destination, float pixelsPerUnit)
{
    if (! picture.isValid())
        return {};

    const int w = juce::jmax (1, juce::roundToInt (destination.getWidth() * pixelsPerUnit));
    const int h = juce::jmax (1, juce::roundToInt (destination.getHeight() * pixelsPerUnit));
    if (w >= picture.getWidth() && h >= picture.getHeight())
        return picture; // never enlarge: the page would only lose detail

    juce::Image result (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (picture, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h),
                 juce::RectanglePlacement::stretchToFit);
    return result;
}

// The logo is placed centred in its 38-unit square, keeping its aspect.
juce::Rectangle<float> logoDestination (const juce::Image& logo)
{
    if (! logo.isValid())
        return {};
    return juce::RectanglePlacement (juce::RectanglePlacement::centred)
        .appliedTo (logo.getBounds().toFloat(), juce::Rectangle<float> (800.0f, 22.0f, 38.0f, 38.0f));
}
} // namespace

std::shared_ptr<const PictureSet> sharedPictureSet()
{
    auto* store = PictureStore::getInstance();
    if (store->base == nullptr)
        store->base = std::make_shared<const PictureSet> (loadPictureSet());
    return store->base;
}

void releaseSharedPictures()
{
    auto* store = PictureStore::getInstance();
    store->base.reset();
    store->scaled.clear();
    store->pages.clear();
}

juce::Image sharedPageCache (bool english, const juce::Image& logoPicture, float pixelsPerUnit)
{
    auto* store = PictureStore::getInstance();
    for (auto it = store->pages.begin(); it != store->pages.end(); ++it)
        if (it->english == english && juce::exactlyEqual (it->scale, pixelsPerUnit)
            && it->logo.getPixelData() == logoPicture.getPixelData())
        {
            auto hit = *it;
            store->pages.erase (it);
            store->pages.push_back (hit);
            return hit.page;
        }

    if (store->fonts == nullptr)
        store->fonts = std::make_unique<EmbeddedFonts>();
    auto page = buildPageCache (english, logoPicture, store->fonts.get(), pixelsPerUnit);
    store->pages.push_back ({ english, pixelsPerUnit, logoPicture, page });
    if (store->pages.size() > maxPages)
        store->pages.erase (store->pages.begin());
    return page;
}

PictureSet resamplePictureSet (const PictureSet& source, float pixelsPerUnit)
{
    PictureSet result;
    for (size_t i = 0; i < source.stagePictures.size(); ++i)
        result.stagePictures[i] = resampled (source.stagePictures[i], pictureBounds ((int) i), pixelsPerUnit);
    result.balloonPictures[0] = resampled (source.balloonPictures[0], layout::roundBalloonBounds, pixelsPerUnit);
    result.balloonPictures[1] = resampled (source.balloonPictures[1], layout::spikyBalloonBounds, pixelsPerUnit);
    result.rumblePicture = resampled (source.rumblePicture, layout::rumbleBounds, pixelsPerUnit);
    result.logoPicture = resampled (source.logoPicture, logoDestination (source.logoPicture), pixelsPerUnit);
    return result;
}

std::shared_ptr<const PictureSet> picturesForScale (const std::shared_ptr<const PictureSet>& source,
                                                    float pixelsPerUnit)
{
    if (source == nullptr)
        return {};
    if (! std::isfinite (pixelsPerUnit) || pixelsPerUnit <= 0.0f)
        return source;

    auto& scaled = PictureStore::getInstance()->scaled;
    for (auto it = scaled.begin(); it != scaled.end(); ++it)
        if (it->source == source.get() && juce::exactlyEqual (it->scale, pixelsPerUnit))
        {
            auto hit = *it;
            scaled.erase (it);
            scaled.push_back (hit);
            return hit.pictures;
        }

    auto pictures = std::make_shared<const PictureSet> (resamplePictureSet (*source, pixelsPerUnit));
    // The entry keeps its source alive, so the pointer used as key cannot be reused meanwhile.
    auto keepSourceAlive =
        std::shared_ptr<const PictureSet> (pictures.get(), [pictures, source] (const PictureSet*) {});
    scaled.push_back ({ source.get(), pixelsPerUnit, keepSourceAlive });
    if (scaled.size() > maxScaledSets)
        scaled.erase (scaled.begin());
    return keepSourceAlive;
}
} // namespace brasswick
