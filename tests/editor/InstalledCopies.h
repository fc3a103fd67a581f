#pragma once

// The frame's painter of the layers' parts with only the given device pictures in it (every other
// store empty): layers drawn or measured with it see what a frame would show.

#include <editor/frame/FramePartCopies.h>

namespace brasswick::testing
{
class InstalledPictures
{
public:
    explicit InstalledPictures (const DevicePictures& pictures)
        : copies (copiedParts(), pictures, figure, balloon, lettering)
    {
    }

    const PartPainter& parts() const noexcept { return copies; }

private:
    const StillFigureCache figure;
    const BurstBalloonCache balloon;
    const LetteringCache lettering;
    const FramePartCopies copies;
};
} // namespace brasswick::testing
