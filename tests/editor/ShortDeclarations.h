#pragma once

// Declarations short of one input, handed to the frame by the replay's negative controls: what the
// frame keys on them must leave stale pixels.

#include <editor/drawing/CopiedParts.h>
#include <editor/drawing/Mascot.h>
#include <editor/drawing/PageLayers.h>

namespace brasswick::testing
{
// The standing figure's still parts as declared, but for the stage.
inline Reads figureReadsWithoutTheStage (const PageView& view, bool front)
{
    const auto centre = mascotCentre (view);
    Reads reads;
    reads.add (centre.x).add (centre.y);
    if (front)
        reads.add (mascotBlinks (view));
    return reads.add (view.designToDevice);
}

inline PartTable figureReadsWithoutTheStage()
{
    auto table = copiedParts();
    for (auto& line : table)
        if (line.part == CopiedPart::figureBehindRibbon)
            line.reads = [] (const PageView& v, const PartInput&) { return figureReadsWithoutTheStage (v, false); };
        else if (line.part == CopiedPart::figureFrontOfRibbon)
            line.reads = [] (const PageView& v, const PartInput&) { return figureReadsWithoutTheStage (v, true); };
    return table;
}

// The layers as declared, but for the balloon's time: its pulse at stage 5.
inline std::vector<LayerDeclaration> balloonReadsWithoutTheTime()
{
    auto layers = pageLayers();
    for (auto& layer : layers)
        if (layer.layer == PageLayer::balloon)
            layer.reads = [] (const FrameContent& frame)
            {
                auto still = frame;
                still.view.animationTime = 0.0;
                return declarationOf (PageLayer::balloon).reads (still);
            };
    return layers;
}
} // namespace brasswick::testing
