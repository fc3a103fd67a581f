#pragma once

namespace brasswick::shaperrun
{
// One channel's share of a run: the two anti-aliased stages, with their state carried in and
// out. Plain data, so the per-instruction-set kernels need nothing else in common.
struct ChannelRun
{
    const float* in = nullptr; // numFrames samples
    int numFrames = 0;         // 1 .. maxFrames
    float preGain = 1.0f, foldAmount = 0.0f;
    float prevInput = 0.0f, prevShaped = 0.0f; // state before the run, updated after it
    float* u = nullptr;                        // sanitized input, numFrames
    float* e = nullptr;                        // shaped, level-restored, numFrames
};

constexpr int maxFrames = 64;

// The eight-wide instantiation (DriveEngineShaperAvx.cpp): only called where the processor has
// AVX (CpuFeatures.h).
void shapeChannelEightWide (ChannelRun& run) noexcept;
void blendEightWide (const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept;
} // namespace brasswick::shaperrun
