#pragma once

// The frame's copies of the layers' parts with only the given device pictures in them (every other
// cache empty), installed while it lives: layers drawn or measured then see what a frame would show.

#include <editor/frame/FramePartCopies.h>

namespace brasswick::testing
{
class InstalledPictures
{
public:
    explicit InstalledPictures (const DevicePictures& pictures) : copies (pictures, figure, balloon, lettering) {}

private:
    const StillFigureCache figure;
    const BurstBalloonCache balloon;
    const LetteringCache lettering;
    const FramePartCopies copies;
    const ScopedPartCopies installed { copies };
};
} // namespace brasswick::testing
