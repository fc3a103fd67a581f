#include "editor/drawing/ChangedArea.h"

#include "editor/DesignSpace.h"
#include "editor/drawing/BurstBalloonCache.h"
#include "editor/drawing/LanguageSwitch.h"
#include "editor/drawing/LetteringCache.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/Mascot.h"
#include "editor/drawing/MascotPanel.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"

namespace brasswick
{
namespace
{
using Area = juce::RectangleList<float>;

Area areaIf (bool changed, juce::Rectangle<float> r)
{
    return changed ? Area (r) : Area();
}

Area areaOf (const std::optional<juce::Rectangle<float>>& r)
{
    return r ? Area (*r) : Area();
}

bool held (const FrameContent& frame, int control)
{
    return frame.view.activeControl == control;
}

Area balloonChange (const FrameContent& a, const FrameContent& b)
{
    if (! balloonChanged (a.view, b.view) && a.balloonLetteringCopied == b.balloonLetteringCopied
        && a.balloonShapesCopied == b.balloonShapesCopied)
        return {};
    // Where it was and where it is: exactly, when the frame knows where the picture and its copied
    // lettering land.
    Area area (a.balloonDrawn ? *a.balloonDrawn : balloonExtent (a.view));
    area.add (b.balloonDrawn ? *b.balloonDrawn : balloonExtent (b.view));
    return area;
}

// What each layer reaches, and what of it a change moves, from the functions declared beside its drawing.
juce::Rectangle<float> panelReach (const FrameContent&)
{
    return mascotPanelExtent();
}
Area panelChange (const FrameContent& a, const FrameContent& b)
{
    return mascotPanelChange (a.view, b.view, b.stagePictureCover);
}
juce::Rectangle<float> rumbleReach (const FrameContent&)
{
    return rumbleExtent();
}
Area rumbleChange (const FrameContent& a, const FrameContent& b)
{
    return areaIf (rumblePictureMoved (a.view, b.view, a.rumblePlacement, b.rumblePlacement), rumbleExtent());
}
juce::Rectangle<float> inputDialReach (const FrameContent&)
{
    return dialExtent (layout::inputDialCentre);
}
Area inputDialChange (const FrameContent& a, const FrameContent& b)
{
    return areaIf (dialChanged (a.dials.input, b.dials.input, held (a, 3), held (b, 3)),
                   dialExtent (layout::inputDialCentre));
}
juce::Rectangle<float> outputDialReach (const FrameContent&)
{
    return dialExtent (layout::outputDialCentre);
}
Area outputDialChange (const FrameContent& a, const FrameContent& b)
{
    return areaIf (dialChanged (a.dials.output, b.dials.output, held (a, 4), held (b, 4)),
                   dialExtent (layout::outputDialCentre));
}
juce::Rectangle<float> inputMeterReach (const FrameContent&)
{
    return meterExtent (layout::inputMeterBounds);
}
Area inputMeterChange (const FrameContent& a, const FrameContent& b)
{
    return areaOf (meterChange (a.view, b.view, layout::inputMeterBounds, 0, 0));
}
juce::Rectangle<float> outputMeterReach (const FrameContent&)
{
    return meterExtent (layout::outputMeterBounds);
}
Area outputMeterChange (const FrameContent& a, const FrameContent& b)
{
    return areaOf (meterChange (a.view, b.view, layout::outputMeterBounds, 2, 1));
}
juce::Rectangle<float> balloonReach (const FrameContent& f)
{
    return balloonExtent (f.view);
}
juce::Rectangle<float> switchReach (const FrameContent&)
{
    return languageSwitchExtent();
}
Area noChange (const FrameContent&, const FrameContent&)
{
    return {};
}

// clang-format off
const std::vector<LayerDeclaration> declarations {
    { PageLayer::mascotPanel,    "MascotPanel",    panelReach,       panelChange },
    { PageLayer::rumble,         "Rumble",         rumbleReach,      rumbleChange },
    { PageLayer::inputDial,      "InputDial",      inputDialReach,   inputDialChange },
    { PageLayer::outputDial,     "OutputDial",     outputDialReach,  outputDialChange },
    { PageLayer::inputMeter,     "InputMeter",     inputMeterReach,  inputMeterChange },
    { PageLayer::outputMeter,    "OutputMeter",    outputMeterReach, outputMeterChange },
    { PageLayer::balloon,        "Balloon",        balloonReach,     balloonChange },
    // The switch changes with the language alone: a whole-page change.
    { PageLayer::languageSwitch, "LanguageSwitch", switchReach,      noChange },
};
// clang-format on

bool wholePageChanged (const FrameContent& before, const FrameContent& after)
{
    // A page placed on other device pixels (a resize, a change of display scale) moves every layer.
    const auto& a = before.view;
    const auto& b = after.view;
    return a.showEnglish != b.showEnglish || a.pictures != b.pictures || a.fonts != b.fonts
           || a.designToDevice != b.designToDevice || ! juce::exactlyEqual (before.pageScale, after.pageScale);
}
} // namespace

FrameContent placedContent (PageView view, const DialReadings& dials)
{
    FrameContent frame;
    frame.dials = dials;
    if (! view.designToDevice.isSingularity())
    {
        frame.balloonDrawn = balloonDrawnExtent (view);
        if (view.letteringCache != nullptr)
            frame.balloonLetteringCopied =
                view.letteringCache
                    ->deviceArea (view.letteringCache->remembered (view, balloonLettering, balloonLetteringMayDiffer),
                                  view.designToDevice)
                    .has_value();
        frame.balloonShapesCopied = view.burstBalloon != nullptr && view.burstBalloon->find (view) != nullptr;
        frame.stagePictureCover = stagePictureCover (view);
        frame.rumblePlacement = rumblePicturePlacement (view);
    }
    view.devicePictures = nullptr;
    view.panelCache = nullptr;
    view.letteringCache = nullptr;
    view.dialCache = nullptr;
    view.stillFigure = nullptr;
    view.burstBalloon = nullptr;
    frame.view = view;
    return frame;
}

const std::vector<LayerDeclaration>& pageLayers()
{
    return declarations;
}

const LayerDeclaration& declarationOf (PageLayer layer)
{
    for (const auto& d : declarations)
        if (d.layer == layer)
            return d;
    jassertfalse; // every layer but the whole page is declared
    return declarations.front();
}

std::vector<ChangedPart> changedPageParts (const FrameContent& before, const FrameContent& after)
{
    if (wholePageChanged (before, after))
        return { { PageLayer::wholePage, { 0.0f, 0.0f, layout::pageWidth, layout::pageHeight } } };
    std::vector<ChangedPart> parts;
    for (const auto& layer : declarations)
        for (const auto& r : layer.changed (before, after))
            parts.push_back ({ layer.layer, r });
    return parts;
}

juce::RectangleList<float> changedPageArea (const FrameContent& before, const FrameContent& after)
{
    juce::RectangleList<float> area;
    for (const auto& part : changedPageParts (before, after))
        area.add (part.area);
    return area;
}

juce::RectangleList<int> repaintAreaOf (const std::vector<ChangedPart>& parts, float width, float height)
{
    // Whole component pixels around each changed part, one more for antialiased edges.
    const auto toComponent = pageTransform (width, height);
    const juce::Rectangle<int> window (0, 0, juce::roundToInt (width), juce::roundToInt (height));
    juce::RectangleList<int> area;
    for (const auto& part : parts)
    {
        // A new page: the margins too.
        if (part.layer == PageLayer::wholePage)
            area.add (window);
        else
            area.add (part.area.transformedBy (toComponent)
                          .getSmallestIntegerContainer()
                          .expanded (1)
                          .getIntersection (window));
    }
    return area;
}
} // namespace brasswick
