#include "editor/AnimationState.h"

#include "editor/LanguageChoice.h"
#include "editor/drawing/ComicPrimitives.h"

#include <cmath>

namespace brasswick
{
float meterPosition (float level) noexcept
{
    // Zero, negative and NaN levels fail the comparison and never reach log10. A level of 0.5 is
    // about -6 dB and lands near (48 - 6) / 48 = 0.87.
    const float dB = level > 0.0f ? std::fmax (20.0f * std::log10 (level), -60.0f) : -60.0f;
    const float n = (dB + 48.0f) / 48.0f;
    return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

TickResult advanceAnimation (AnimationState& s, const TickInputs& in) noexcept
{
    TickResult result;
    const float dt = 1000.0f / static_cast<float> (in.timerHz > 0 ? in.timerHz : 30);

    result.endDrag = in.activeControl != 0 && ! in.anyMouseButtonDown;

    s.frameCounter += 1;
    s.animationTime += static_cast<double> (dt) / 1000.0;
    if (s.frameCounter >= frameCounterWrap)
        s.frameCounter = 0;

    const float driveBefore = s.smoothedDrive;
    s.smoothedDrive += (in.driveFraction - s.smoothedDrive) * 0.35f;
    s.driveHeld = juce::exactlyEqual (s.smoothedDrive, driveBefore);

    const bool english = pageShowsEnglish (in.uiLanguagePreference, in.systemPrefersEnglish);
    if (english != s.showEnglish)
    {
        s.showEnglish = english;
        result.rebuildPageCache = true;
    }

    for (size_t i = 0; i < 4; ++i)
    {
        const float n = meterPosition (in.levels[i]);
        if (n > s.meterLevels[i])
            s.meterLevels[i] = n;
        else
            s.meterLevels[i] += (n - s.meterLevels[i]) * 0.25f;
    }

    // The hold is not re-armed while a peak sinks.
    for (size_t i = 0; i < 4; ++i)
    {
        const float level = s.meterLevels[i];
        if (level >= s.meterPeaks[i])
        {
            s.meterPeaks[i] = level;
            s.meterHoldMs[i] = 1500.0f;
        }
        else
        {
            s.meterHoldMs[i] -= dt;
            if (s.meterHoldMs[i] <= 0.0f)
                s.meterPeaks[i] += (level - s.meterPeaks[i]) * 0.2f;
        }
    }

    for (size_t i = 0; i < 2; ++i)
    {
        const auto count = in.clipCounts[i];
        if (count != s.lastClipCounts[i])
        {
            s.clipFlags[i] = true;
            s.clipFlashMs[i] = 400.0f;
        }
        else
        {
            s.clipFlashMs[i] -= dt;
            if (s.clipFlashMs[i] <= 0.0f)
                s.clipFlags[i] = false;
        }
        s.lastClipCounts[i] = count;
    }

    s.timeToNextBlink -= dt;
    if (s.blinkTimeLeft > 0.0f)
    {
        s.blinkTimeLeft -= dt;
    }
    else if (s.timeToNextBlink <= 0.0f)
    {
        s.blinkTimeLeft = 120.0f;
        s.timeToNextBlink = 2000.0f + 3000.0f * hash01 (static_cast<float> (s.frameCounter) * 78.233f + 90.9286f);
    }

    return result;
}
} // namespace brasswick
