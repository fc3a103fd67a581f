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
    // The stages' working arrays (Scratch): pre-gained input, stage 1's output and the integrals,
    // room for stageRoom each, and the padded copy of a last partial vector, room for 16.
    float* v = nullptr;
    float* s = nullptr;
    float* integral = nullptr;
    float* tail = nullptr;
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

// Room each of a ChannelRun's working arrays needs at the widest kernel: the value before the
// run, the run, padding and one more vector.
constexpr int stageRoom = maxShapeFrames + 2 * 16 + 8;

// Room the even term's double-precision arrays need: the run and its padding to whole blocks.
constexpr int evenRoom = maxShapeFrames + 4;

// A run's working arrays, the kernels' own included. The engine keeps one in its arena
// (WorkArena.h), at the same place in a page in every process, rather than on the stack, whose
// place in a page differs between processes: arrays walked beside the oversampled channels at the
// same stride would meet them at a different distance modulo 4096 in each process.
struct Scratch
{
    alignas (64) float u[2][outputRoom];
    alignas (64) float e[2][outputRoom];
    alignas (64) float even[outputRoom];
    alignas (64) float v[stageRoom];
    alignas (64) float s[stageRoom];
    alignas (64) float integral[stageRoom];
    alignas (64) float tail[16];
    alignas (64) double square[evenRoom];
    alignas (64) double between[evenRoom];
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
    double* square = nullptr;                      // working arrays (Scratch); room for evenRoom each
    double* between = nullptr;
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
