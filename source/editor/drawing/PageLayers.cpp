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

Area areaIf (bool changed, juce::Rectangle<float> r)
{
    return changed ? Area (r) : Area();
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
    return meterChange (a.view, b.view, layout::inputMeterBounds, 0, 0);
}
juce::Rectangle<float> outputMeterReach (const FrameContent&)
{
    return meterExtent (layout::outputMeterBounds);
}
Area outputMeterChange (const FrameContent& a, const FrameContent& b)
{
    return meterChange (a.view, b.view, layout::outputMeterBounds, 2, 1);
}
juce::Rectangle<float> balloonReach (const FrameContent& f)
{
    return balloonExtent (f.view);
}
juce::Rectangle<float> switchReach (const FrameContent&)
{
    return languageSwitchExtent();
}
juce::Rectangle<float> focusMarkReach (const FrameContent& f)
{
    return focusMarkExtent (f.view.keyboardFocus);
}
// Where the mark leaves, the layers beneath show again.
Area focusMarkChange (const FrameContent& a, const FrameContent& b)
{
    if (a.view.keyboardFocus == b.view.keyboardFocus)
        return {};
    Area area (focusMarkExtent (a.view.keyboardFocus));
    area.add (focusMarkExtent (b.view.keyboardFocus));
    return area;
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
    { PageLayer::focusMark,      "FocusMark",      focusMarkReach,   focusMarkChange },
};
// clang-format on

} // namespace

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

} // namespace brasswick
