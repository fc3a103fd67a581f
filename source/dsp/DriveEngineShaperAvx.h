#pragma once

namespace brasswick::shaperavx
{
// The run shaper's two anti-aliased stages for one channel, eight frames at a time, compiled
// for AVX in a file of its own and chosen at run time. Same arithmetic, same rounding as the
// four-wide version (no fused multiply-add).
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

bool isAvailable() noexcept;
void shapeChannel (ChannelRun& run) noexcept;
} // namespace brasswick::shaperavx
