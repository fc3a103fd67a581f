#pragma once

namespace brasswick::ranges
{
// The one home of the three parameters' ranges: the parameter layout, the state repair, the gain
// clamps of the engine and the editor's dials all read these.
struct ParameterRange
{
    float start;
    float end;
    float defaultValue;
};

inline constexpr ParameterRange drivePercent { 0.0f, 100.0f, 25.0f };
// Input and output gain share one range (the engine clamps both with it).
inline constexpr ParameterRange gainDecibels { -24.0f, 24.0f, 0.0f };
inline constexpr ParameterRange inputDecibels = gainDecibels;
inline constexpr ParameterRange outputDecibels = gainDecibels;

// Step of the host-facing value grid.
inline constexpr float parameterInterval = 0.01f;
} // namespace brasswick::ranges
