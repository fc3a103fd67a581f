#pragma once

#include "dsp/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace brasswick::plain
{
// The detector's sums written plainly: the 64-sample window folded around its centre, each folded
// sum over k in order. s[3] is the half-sample phase, which has no mirror.
struct FoldedSums
{
    float s[4] = {}, d[3] = {};
};

inline FoldedSums foldedSums (const truepeak::DetectorTaps& taps, const float* w)
{
    FoldedSums f;
    for (int k = 0; k < 32; ++k)
    {
        const float sum = w[k] + w[63 - k], difference = w[k] - w[63 - k];
        for (int p = 0; p < 4; ++p)
            f.s[p] += taps.symmetric[p][k] * sum;
        for (int p = 0; p < 3; ++p)
            f.d[p] += taps.antisymmetric[p][k] * difference;
    }
    return f;
}

// The window's three centre samples: the peak the phases are measured against.
inline float centrePeak (const float* w)
{
    return std::max (std::fabs (w[30]), std::max (std::fabs (w[31]), std::fabs (w[32])));
}
} // namespace brasswick::plain
