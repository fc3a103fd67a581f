#pragma once

namespace brasswick::shaperrun
{
// One channel's share of a run: the two anti-aliased stages, with their state carried in and
// out. Plain data, so the per-instruction-set kernels need nothing else in common.
struct ChannelRun
{
    const float* in = nullptr; // numFrames samples
    int numFrames = 0;         // 1 .. maxShapeFrames
    float preGain = 1.0f, foldAmount = 0.0f;
    float prevInput = 0.0f, prevShaped = 0.0f; // state before the run, updated after it
    float* u = nullptr;                        // sanitized input; room for outputRoom
    float* e = nullptr;                        // shaped, level-restored; room for outputRoom
};

// Frames of one ChannelRun: long enough that a run of sixteen-lane vectors is not mostly set-up.
constexpr int maxShapeFrames = 256;

// Frames of one stretch of the even term's sums. Where a stretch starts changes how the blockers
// round (EvenTermKernel.h), so they start every 64 frames from the start of a shapeFrameRun call,
// whatever else changes.
constexpr int maxFrames = 64;

// Room a ChannelRun's u and e, and the even term of a ChannelRun's frames, need: the kernels
// write whole vectors, padding included.
constexpr int outputRoom = maxShapeFrames + 16;

// A run's working arrays. The engine keeps one in its arena (WorkArena.h), at the same place in a
// page in every process, rather than on the stack, whose place in a page differs between processes.
struct Scratch
{
    alignas (64) float u[2][outputRoom];
    alignas (64) float e[2][outputRoom];
    alignas (64) float even[outputRoom];
};

// The even term's share of a run (EvenTermKernel.h): the shaped channels in, the two DC
// blockers' state carried in and out, the even term out.
struct EvenTermRun
{
    const float* left = nullptr;  // numFrames shaped samples
    const float* right = nullptr; // the second channel, or null for mono
    int numFrames = 0;            // 1 .. maxShapeFrames, in stretches of maxFrames
    float evenAmount = 0.0f;
    double r0 = 0.0, r1 = 0.0;                     // pole coefficients of the two blockers
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0; // their previous input and output
    float* even = nullptr;                         // numFrames; room for outputRoom
};

constexpr int evenTermBlock = 8; // samples the blockers' recursion advances at once

// The eight-wide instantiation (DriveEngineShaperAvx.cpp): only called where the processor has
// AVX (CpuFeatures.h).
void shapeChannelEightWide (ChannelRun& run) noexcept;
void blendEightWide (const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept;
void evenTermEightWide (EvenTermRun& run) noexcept;

// The sixteen-wide instantiation (DriveEngineShaperAvx512.cpp): only called where the processor
// has AVX-512F (CpuFeatures.h).
void shapeChannelSixteenWide (ChannelRun& run) noexcept;
void blendSixteenWide (const float* u, const float* e, const float* even, float mix, float* out, int numFrames) noexcept;
} // namespace brasswick::shaperrun
