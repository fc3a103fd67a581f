#pragma once

#include <cmath>

namespace brasswick
{
// Every stage of the audio path passes through this: a non-finite value would poison filter
// histories for good, and a runaway value is bounded long before it can overflow.
inline float sanitizeSample (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return x < -1024.0f ? -1024.0f : (x > 1024.0f ? 1024.0f : x);
}
} // namespace brasswick
