#pragma once

namespace brasswick
{
// Everything the shaper needs for one host-rate sample, derived from the drive fraction.
struct DriveVoicing
{
    float drive = 0.0f;        // drive fraction in [0, 1]
    float preGain = 1.0f;      // linear gain into the shaper, 1 .. 10
    float foldAmount = 0.0f;   // weight of the fold polynomial (high drive only)
    float evenAmount = 0.0f;   // weight of the even-harmonic term (peaks at mid drive)
    float shapeMix = 0.0f;     // clean (0) .. shaped (1)
    float activeAmount = 0.0f; // engage ramp, set by the block path
    float makeupGain = 1.0f;   // loudness compensation, set by the block path
};

// Fills the first five fields from a drive fraction (clamped to [0, 1]); activeAmount is 0,
// makeupGain 1. Two powf calls: meant for the host rate, not per oversampled sample.
DriveVoicing computeVoicing (float d) noexcept;
} // namespace brasswick
