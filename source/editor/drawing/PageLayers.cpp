#include "editor/drawing/PageLayers.h"

#include "editor/drawing/FocusMark.h"
#include "editor/drawing/LanguageSwitch.h"
#include "editor/drawing/LevelMeter.h"
#include "editor/drawing/MascotPanel.h"
#include "editor/drawing/PageLayout.h"
#include "editor/drawing/Rumble.h"
#include "editor/drawing/SpeechBalloon.h"

namespace brasswick
{
namespace
{
using Area = juce::RectangleList<float>;

bool held (const FrameContent& frame, int control)
{
    return frame.view.activeControl == control;
}

// What each layer reaches and reads, from the functions declared beside its drawing.
juce::Rectangle<float> panelReach (const FrameContent&)
{
    return mascotPanelExtent();
}
Reads panelReads (const FrameContent& f)
{
    return panelFigureReads (f.view).add (speedLinesReads (f.view));
}
Area panelChange (const FrameContent& a, const FrameContent& b)
{
    return mascotPanelChange (a.view, b.view, b.stagePictureCover);
}
juce::Rectangle<float> rumbleReach (const FrameContent&)
{
    return rumbleExtent();
}
Reads rumbleLayerReads (const FrameContent& f)
{
    return rumbleReads (f.view, f.rumblePlacement);
}
// The two dials, and the two meters, differ only in where they sit and which readings they take.
template <bool input>
juce::Rectangle<float> dialReach (const FrameContent&)
{
    return dialExtent (input ? layout::inputDialCentre : layout::outputDialCentre);
}
template <bool input>
Reads dialLayerReads (const FrameContent& f)
{
    return dialReads (input ? f.dials.input : f.dials.output, held (f, input ? 3 : 4));
}
template <bool input>
juce::Rectangle<float> meterReach (const FrameContent&)
{
    return meterExtent (input ? layout::inputMeterBounds : layout::outputMeterBounds);
}
template <bool input>
Reads meterLayerReads (const FrameContent& f)
{
    return meterColumnReads (f.view, input ? 0 : 2).add (f.view.clipFlags[input ? 0 : 1]);
}
template <bool input>
Area meterLayerChange (const FrameContent& a, const FrameContent& b)
{
    return meterChange (a.view, b.view, input ? layout::inputMeterBounds : layout::outputMeterBounds, input ? 0 : 2,
                        input ? 0 : 1);
}
juce::Rectangle<float> balloonReach (const FrameContent& f)
{
    return balloonExtent (f.view);
}
Reads balloonLayerReads (const FrameContent& f)
{
    return balloonReads (f.view);
}
// Where it was and where it is: exactly, when the frame knows where the picture and its copied
// lettering land.
Area balloonChange (const FrameContent& a, const FrameContent& b)
{
    Area area (a.balloonDrawn ? *a.balloonDrawn : balloonExtent (a.view));
    area.add (b.balloonDrawn ? *b.balloonDrawn : balloonExtent (b.view));
    return area;
}
juce::Rectangle<float> switchReach (const FrameContent&)
{
    return languageSwitchExtent();
}
// The switch changes with the language alone: a whole-page change.
Reads switchReads (const FrameContent&)
{
    return {};
}
juce::Rectangle<float> focusMarkReach (const FrameContent& f)
{
    return focusMarkExtent (f.view.keyboardFocus);
}
// Where the mark leaves, the layers beneath show again.
Reads focusMarkReads (const FrameContent& f)
{
    return Reads().add (static_cast<int> (f.view.keyboardFocus));
}

// clang-format off
const std::vector<LayerDeclaration> declarations {
    { PageLayer::mascotPanel,    "MascotPanel",    panelReach,        panelReads,             panelChange },
    { PageLayer::rumble,         "Rumble",         rumbleReach,       rumbleLayerReads },
    { PageLayer::inputDial,      "InputDial",      dialReach<true>,   dialLayerReads<true> },
    { PageLayer::outputDial,     "OutputDial",     dialReach<false>,  dialLayerReads<false> },
    { PageLayer::inputMeter,     "InputMeter",     meterReach<true>,  meterLayerReads<true>,  meterLayerChange<true> },
    { PageLayer::outputMeter,    "OutputMeter",    meterReach<false>, meterLayerReads<false>, meterLayerChange<false> },
    { PageLayer::balloon,        "Balloon",        balloonReach,      balloonLayerReads,      balloonChange },
    { PageLayer::languageSwitch, "LanguageSwitch", switchReach,       switchReads },
    { PageLayer::focusMark,      "FocusMark",      focusMarkReach,    focusMarkReads },
};
// clang-format on

} // namespace

const std::vector<LayerDeclaration>& pageLayers()
{
    return declarations;
}

Reads pageReads (const FrameContent& frame)
{
    const auto& v = frame.view;
    return Reads()
        .add (v.showEnglish)
        .add (static_cast<const void*> (v.pictures))
        .add (static_cast<const void*> (v.fonts))
        .add (v.designToDevice)
        .add (frame.pageScale);
}

juce::RectangleList<float> changedArea (const LayerDeclaration& layer, const FrameContent& before,
                                        const FrameContent& after)
{
    if (layer.reads (before) == layer.reads (after))
        return {};
    return areaOfChange (layer, before, after);
}

juce::RectangleList<float> areaOfChange (const LayerDeclaration& layer, const FrameContent& before,
                                         const FrameContent& after)
{
    if (layer.changedWithin != nullptr)
        return layer.changedWithin (before, after);
    juce::RectangleList<float> area (layer.extent (before));
    area.add (layer.extent (after));
    return area;
}

const LayerDeclaration& declarationOf (PageLayer layer)
{
    for (const auto& d : declarations)
        if (d.layer == layer)
            return d;
    jassertfalse; // every layer but the whole page is declared
    return declarations.front();
}

} // namespace brasswick
