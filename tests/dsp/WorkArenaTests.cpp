#include "dsp/DriveEngine.h"
#include "dsp/DriveEngineShaper.h"
#include "dsp/DriveEngineShaperRun.h"
#include "dsp/WorkArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace brasswick
{
namespace
{
std::uintptr_t address (const void* p) { return reinterpret_cast<std::uintptr_t> (p); }

// Distance between two addresses modulo a page, the shorter way round.
std::uintptr_t pageDistance (std::uintptr_t a, std::uintptr_t b)
{
    const std::uintptr_t d = (a - b) % WorkArena::pageBytes;
    return std::min (d, WorkArena::pageBytes - d);
}

// Buffer sizes as the engine plans them (rings, delay lines, blocks of 32 to 32768 frames, a page
// exactly, one float), twenty of them so the layout's second round of slots is used too.
TEST (WorkArena, BuffersAreAlignedApartModuloAPageAndDisjoint)
{
    const std::size_t floats[] = { 278, 139, 18, 19, 77, 1024, 1024, 32768, 32768, 1, 113, 1, 4096, 512, 512, 2, 19, 1000, 64, 3 };
    WorkArena arena;
    std::vector<int> handles;
    for (std::size_t n : floats)
        handles.push_back (arena.plan<float> (n));
    const int doubles = arena.plan<double> (32);
    arena.allocate();

    ASSERT_NE (arena.get<double> (doubles), nullptr);
    EXPECT_EQ (address (arena.get<double> (doubles)) % WorkArena::lineBytes, 0u);
    for (size_t i = 0; i < handles.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "buffer " << i);
        const auto a = address (arena.get<float> (handles[i]));
        EXPECT_EQ (a % WorkArena::lineBytes, 0u);
        EXPECT_EQ (a % WorkArena::pageBytes, WorkArena::slotOffset (i)); // the same in every process
        if (i + 1 < handles.size())
            EXPECT_LE (a + floats[i] * sizeof (float), address (arena.get<float> (handles[i + 1])));
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE (pageDistance (a, address (arena.get<float> (handles[j]))), i < 16 ? 256u : 128u) << "and " << j;
    }

    // Zeroed, and every byte of every buffer writable (the sanitized tree checks the bounds).
    for (size_t i = 0; i < handles.size(); ++i)
    {
        float* p = arena.get<float> (handles[i]);
        EXPECT_EQ (*std::max_element (p, p + floats[i]), 0.0f);
        std::fill (p, p + floats[i], 1.0f);
    }
}

// The engine, the oversampler, the limiter and the guard low-pass keep to slots of their own:
// 0-11, 12-15, 16-22, 23-24.
TEST (WorkArena, ArenasStartingAtTheirOwnSlotsDoNotMeet)
{
    const int firstSlots[] = { 0, 12, 16, 23 };
    const int counts[] = { 12, 4, 7, 2 };
    WorkArena arenas[4];
    std::vector<std::uintptr_t> starts;
    for (int a = 0; a < 4; ++a)
    {
        arenas[a].clear (firstSlots[a]);
        std::vector<int> handles;
        for (int k = 0; k < counts[a]; ++k)
            handles.push_back (arenas[a].plan<float> (1000 + 37 * (size_t) k));
        arenas[a].allocate();
        for (int h : handles)
            starts.push_back (address (arenas[a].get<float> (h)));
    }
    for (size_t i = 0; i < starts.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE (pageDistance (starts[i], starts[j]), 128u) << "buffers " << j << " and " << i;
}

// The engine's own block buffers and the oversampled channels.
std::vector<const void*> engineBlockBuffers (const DriveEngine& engine)
{
    return { engine.chunkBuffer.getReadPointer (0),    engine.chunkBuffer.getReadPointer (1),
             engine.dryBlock.getReadPointer (0),       engine.dryBlock.getReadPointer (1),
             engine.alignedBlock.getReadPointer (0),   engine.alignedBlock.getReadPointer (1),
             engine.dryDelayLine.getReadPointer (0),   engine.dryDelayLine.getReadPointer (1),
             engine.alignDelayLine.getReadPointer (0), engine.alignDelayLine.getReadPointer (1),
             engine.voicingBuffer.data(),              engine.oversampler->getOversampledChannel (0),
             engine.oversampler->getOversampledChannel (1) };
}

// Every buffer the block path walks: the block buffers, the shaper's working arrays and the
// low-pass history.
std::vector<const void*> engineWalkedBuffers (const DriveEngine& engine)
{
    const auto& scratch = *engine.shaperScratch;
    auto buffers = engineBlockBuffers (engine);
    buffers.insert (buffers.end(), { scratch.u[0], scratch.u[1], scratch.e[0], scratch.e[1], scratch.even, scratch.v,
                                     scratch.s, scratch.integral, scratch.tail, scratch.square, scratch.between,
                                     engine.guardLowPass.workChannel (0), engine.guardLowPass.workChannel (1) });
    return buffers;
}

// The engine's buffers that are walked together, wherever the heap put them: each on a line of its
// own and at its own place in the page.
TEST (WorkArena, EngineBuffersSitApartInThePage)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const int block : { 32, 512, 4096 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << block);
            DriveEngine engine;
            engine.prepare (rate, block, 2);
            const auto buffers = engineBlockBuffers (engine);
            for (size_t i = 0; i < buffers.size(); ++i)
            {
                ASSERT_NE (buffers[i], nullptr);
                EXPECT_EQ (address (buffers[i]) % WorkArena::lineBytes, 0u) << "buffer " << i;
                for (size_t j = 0; j < i; ++j)
                    EXPECT_GE (pageDistance (address (buffers[i]), address (buffers[j])), 128u) << "buffers " << j << " and " << i;
            }
        }
}

std::vector<std::uintptr_t> enginePageOffsets (const DriveEngine& engine)
{
    std::vector<std::uintptr_t> offsets;
    for (const void* b : engineWalkedBuffers (engine))
    {
        EXPECT_NE (b, nullptr);
        offsets.push_back (address (b) % WorkArena::pageBytes);
    }
    return offsets;
}

// A host's allocations before it prepares the plug-in move where the heap hands out memory; the
// distances between the buffers walked together modulo a page, and so their speed, must not move.
// Prepares an engine after each of several allocations of other sizes and gives, per allocation,
// the page offsets of the engine's walked buffers followed by those of `extra` heap buffers
// allocated like a plain vector right after it.
std::vector<std::vector<std::uintptr_t>> offsetsWhereverTheHeapStands (int extra)
{
    std::vector<std::vector<std::uintptr_t>> all;
    for (const std::size_t shift : { 0, 16, 48, 1000, 2040, 4000, 70000 })
    {
        const auto before = std::make_unique<char[]> (shift + 1);
        auto engine = std::make_unique<DriveEngine>();
        engine->prepare (44100.0, 512, 2);
        auto offsets = enginePageOffsets (*engine);
        std::vector<std::vector<float>> heapBuffers;
        for (int i = 0; i < extra; ++i)
            offsets.push_back (address (heapBuffers.emplace_back (2048).data()) % WorkArena::pageBytes);
        all.push_back (std::move (offsets));
    }
    return all;
}

TEST (WorkArena, EngineLayoutIsTheSameWhereverTheHeapStands)
{
    const auto all = offsetsWhereverTheHeapStands (0);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ (all[i], all[0]) << "allocation " << i;
}

// The control: a buffer the heap places as it likes does move in the page with those same
// allocations, so the test above would see an engine buffer that did.
TEST (WorkArena, NegativeControlAHeapBufferMovesWithTheHeap)
{
    const auto all = offsetsWhereverTheHeapStands (1);
    bool moved = false;
    for (size_t i = 1; i < all.size(); ++i)
        moved = moved || all[i] != all[0];
    EXPECT_TRUE (moved);
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// The kernels work in the arrays the run gives them (placed by the engine), not in arrays of their
// own on the stack: after a run, the pre-gained input of its last channel is in scratch.v and the
// even term's squares in scratch.square, at every width.
TEST (ShaperScratch, KernelsWorkInTheArraysTheyAreGiven)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const SimdWidth width : { SimdWidth::one, SimdWidth::four, SimdWidth::eight, SimdWidth::sixteen })
    {
        if (! simdWidthAvailable (width))
            continue;
        SCOPED_TRACE (testing::Message() << (int) width << " lanes");
        auto scratch = std::make_unique<shaperrun::Scratch>();
        std::fill (std::begin (scratch->v), std::end (scratch->v), nan);
        std::fill (std::begin (scratch->square), std::end (scratch->square), (double) nan);
        SaturationCore core;
        core.setOversampledRate (705600.0);
        const auto voicing = computeVoicing (0.5f); // the even term runs
        constexpr int frames = 200;
        std::vector<float> left (frames), right (frames);
        for (int i = 0; i < frames; ++i)
            left[(size_t) i] = 0.5f * std::sin (0.01f * (float) i), right[(size_t) i] = -0.25f * std::cos (0.02f * (float) i);
        float* channels[2] = { left.data(), right.data() };
        shapeFrameRun (core, channels, 2, frames, voicing, width, *scratch);

        for (int k = 0; k < frames; ++k)
        {
            ASSERT_TRUE (sameBits (scratch->v[k + 1], scratch->u[1][k] * voicing.preGain)) << "frame " << k;
            ASSERT_FALSE (std::isnan (scratch->square[k])) << "frame " << k;
        }
    }
}

TEST (WorkArena, HandlesOutsideThePlanGiveNothing)
{
    WorkArena arena;
    const int h = arena.plan<float> (8);
    EXPECT_EQ (arena.get<float> (h), nullptr); // planned, not yet allocated
    arena.allocate();
    EXPECT_NE (arena.get<float> (h), nullptr);
    EXPECT_EQ (arena.get<float> (h + 1), nullptr);
    EXPECT_EQ (arena.get<float> (-1), nullptr);
    arena.clear();
    EXPECT_EQ (arena.get<float> (h), nullptr);
}
} // namespace
} // namespace brasswick
