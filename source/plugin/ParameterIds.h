#pragma once

namespace brasswick::ids
{
// These strings identify automation lanes and saved projects: never change them.
inline constexpr const char* drive = "drive";
inline constexpr const char* input = "input";
inline constexpr const char* output = "output";
inline constexpr const char* stateType = "PARAMS";
inline constexpr const char* uiEnglish = "uiEnglish";
} // namespace brasswick::ids
