#pragma once

#include <cmath>

namespace brasswick
{
// One-pole DC blocker, y = R y1 + (x - x1), kept in double so a pole close to 1 stays exact
// at oversampled rates.
class DcBlocker
{
public:
    // Also clears the history. Unusable rates fall back to 44.1 kHz; the cutoff is kept in
    // [0.1 Hz, 1 % of the rate].
    void setCutoff (double sampleRate, double cutoffHz) noexcept
    {
        if (! std::isfinite (sampleRate) || sampleRate <= 1000.0)
            sampleRate = 44100.0;
        const double maxCutoff = 0.01 * sampleRate;
        if (! (cutoffHz >= 0.1)) // below the floor, or NaN
            cutoffHz = 0.1;
        if (cutoffHz > maxCutoff)
            cutoffHz = maxCutoff;
        R = std::exp (-2.0 * 3.14159265358979323846 * cutoffHz / sampleRate);
        x1 = 0.0;
        y1 = 0.0;
    }

    void reset() noexcept
    {
        x1 = 0.0;
        y1 = 0.0;
    }

    float process (float x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0f;
        const double in = x;
        double y = R * y1 + (in - x1);
        // Flushing tiny values lets the tail reach an exact zero instead of decaying forever.
        if (! std::isfinite (y) || std::fabs (y) < 1e-24)
            y = 0.0;
        x1 = in;
        y1 = y;
        return static_cast<float> (y);
    }

    double x1 = 0.0; // previous input
    double y1 = 0.0; // previous output
    double R = 0.0;  // pole coefficient
};
} // namespace brasswick
