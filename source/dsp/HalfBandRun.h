#pragma once

namespace brasswick::halfband
{
// One 2x stage's all-pass cascade in one direction, as plain data shared by the kernels of every
// instruction set. Four lanes: { left, right } of the direct branch, then of the delayed branch.
// Section k of a lane is the first-order all-pass out = a x + s, s' = x - a out (a z^-2 all-pass
// at the higher rate). When the delayed branch has one section fewer, its lanes pass the last
// section by unchanged.
struct Cascade
{
    static constexpr int maxSections = 4;

    int sections = 0;            // per lane, direct branch
    bool delayedShorter = false; // the delayed branch stops one section earlier
    float alpha[maxSections][4] = {};
    float state[maxSections][4] = {};
};

constexpr int maxStages = 4;

// Everything the kernels carry from one call to the next.
struct State
{
    int stages = 0; // 0..maxStages
    Cascade up[maxStages];
    Cascade down[maxStages];
    float downDelayed[maxStages][4] = {}; // each down stage's last cascade output (its delayed lanes)

    // First-order Thiran all-pass after the last down stage, completing an integer latency.
    bool thiran = false;
    float thiranAlpha = 0.0f;
    float thiranInput[4] = {};  // previous input, { left, right, -, - }
    float thiranOutput[4] = {}; // previous output
};
} // namespace brasswick::halfband
