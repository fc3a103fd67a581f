#include "dsp/DriveVoicing.h"

#include <cmath>

namespace brasswick
{
namespace
{
float smoothstep (float t) noexcept
{
    if (! (t >= 0.0f)) // also maps NaN to 0
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    return (3.0f - 2.0f * t) * (t * t);
}
} // namespace

DriveVoicing computeVoicing (float d) noexcept
{
    if (! (d >= 0.0f)) // negative or NaN
        d = 0.0f;
    if (d > 1.0f)
        d = 1.0f;

    DriveVoicing v;
    v.drive = d;

    const float preGainDb = std::pow (d, 1.6f) * 20.0f;
    v.preGain = preGainDb > -100.0f ? std::pow (10.0f, preGainDb * 0.05f) : 0.0f;

    // The fold only comes in over the top 28 % of the range.
    const float foldSpan = 1.0f - 0.72f;
    v.foldAmount = smoothstep ((d - 0.72f) / foldSpan);
    v.shapeMix = smoothstep (d / 0.2f);
    v.evenAmount = d * 0.8f * d * (1.0f - d) * (1.0f - d);
    v.activeAmount = 0.0f;
    v.makeupGain = 1.0f;
    return v;
}
} // namespace brasswick
