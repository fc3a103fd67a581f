#pragma once

#include "editor/assets/Pictures.h"

#include <memory>

namespace brasswick
{
// The prepared pictures are the same for every editor: they are prepared once per process and
// shared, immutable, by every editor that opens afterwards.
std::shared_ptr<const PictureSet> sharedPictureSet();

// Drops the shared pictures and resampled copies (editors still open keep theirs). For measuring a
// first opening; nothing in the plug-in calls it.
void releaseSharedPictures();

// Each picture resampled once (high quality) to the pixel size it covers on a page drawn at
// pixelsPerUnit, so a frame only copies it instead of resampling a large picture. Results are kept
// for the few scales last asked for; asking again for the same set and scale costs nothing.
std::shared_ptr<const PictureSet> picturesForScale (const std::shared_ptr<const PictureSet>& source,
                                                    float pixelsPerUnit);

// The page background of one language at one scale, built once per process with the compiled-in
// fonts and shared by every editor: nobody draws into it once it is built.
juce::Image sharedPageCache (bool english, const juce::Image& logoPicture, float pixelsPerUnit);

// The resampling itself, uncached.
PictureSet resamplePictureSet (const PictureSet& source, float pixelsPerUnit);
} // namespace brasswick
