#pragma once

#include <cmath>

namespace brasswick
{
// Soft clipper: slope 1 at the origin, reaches +-1 with zero slope at |x| = 2.
inline float saturate (float x) noexcept
{
    const float a = std::fabs (x);
    if (a <= 0.0f)
        return x; // zero, keeping its sign
    if (a >= 2.0f)
        return std::copysign (1.0f, x);
    const float w = a * 0.5f;
    const float w2 = w * w;
    const float y = 2.0f * w - 2.0f * (w2 * w) + w2 * w2;
    return std::copysign (y, x);
}

// Antiderivative of saturate (even in x), 1.4 at |x| = 2 and linear beyond.
inline float saturateIntegral (float x) noexcept
{
    const float a = std::fabs (x);
    if (a <= 0.0f)
        return a * 0.5f * a;
    if (a >= 2.0f)
        return (a - 2.0f) + 1.4f;
    const float w = a * 0.5f;
    const float w2 = w * w;
    const float w4 = w2 * w2;
    return 2.0f * (w2 - 0.5f * w4 + 0.2f * (w4 * w));
}

// Fold polynomial 2.8 s^5 - 2.8 s^3: added to s at high drive it folds the curve back.
inline float fold (float s) noexcept
{
    const float s3 = s * s * s;
    return s3 * (s * s) * 2.8f - s3 * 2.8f;
}

// Antiderivative of fold: (2.8 / 6) s^6 - (2.8 / 4) s^4.
inline float foldIntegral (float s) noexcept
{
    const float s2 = s * s;
    const float s4 = s2 * s2;
    return 0.46666667f * (s4 * s2) - 0.7f * s4;
}
} // namespace brasswick
