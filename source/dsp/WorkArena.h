#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace brasswick
{
// A buffer inside a WorkArena: pointer and length, no ownership.
template <typename T>
struct ArenaSpan
{
    T* start = nullptr;
    std::size_t count = 0;

    T* data() const noexcept { return start; }
    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    T* begin() const noexcept { return start; }
    T* end() const noexcept { return start + count; }
    T& operator[] (std::size_t i) const noexcept { return start[i]; }
};

// Working buffers and state arrays of one part of the engine in one allocation, made at prepare.
// The allocation starts on a 4096-byte page, every buffer on a 64-byte cache line, and buffer k
// starts at offset slot (k) within its page: 256-byte steps, so sixteen buffers lie at least 256
// bytes apart modulo 4096 (the next sixteen slots fall halfway between). Buffers walked
// together at the same index therefore never alias modulo 4096 (the processor cannot mistake a
// load from one for a store to another), no vector load of a buffer's start splits a line, and the
// layout is the same in every process, wherever the heap puts things.
//
//   arena.clear(); const int a = arena.plan<float> (n); const int b = arena.plan<double> (m);
//   arena.allocate(); float* x = arena.get<float> (a);
class WorkArena
{
public:
    static constexpr std::size_t lineBytes = 64;
    static constexpr std::size_t pageBytes = 4096;
    static constexpr std::size_t slotBytes = 256;

    // Forgets the plan and releases the memory. Buffer k of the new plan takes slot firstSlot + k,
    // so arenas whose buffers are walked together can keep to slots of their own.
    void clear (int firstSlot = 0)
    {
        spans.clear();
        memory.reset();
        totalBytes = 0;
        slotBase = firstSlot < 0 ? 0 : static_cast<std::size_t> (firstSlot);
    }

    // Plans a buffer of count elements (at least one); returns its handle for get().
    template <typename T>
    int plan (std::size_t count)
    {
        static_assert (alignof (T) <= lineBytes, "a buffer is aligned to a cache line");
        const std::size_t index = spans.size();
        std::size_t offset = (totalBytes + lineBytes - 1) / lineBytes * lineBytes;
        const std::size_t slot = slotOffset (slotBase + index);
        offset += (slot + pageBytes - offset % pageBytes) % pageBytes;
        spans.push_back (offset);
        totalBytes = offset + (count > 0 ? count : 1) * sizeof (T);
        return static_cast<int> (index);
    }

    // One zeroed allocation for everything planned.
    void allocate()
    {
        const std::size_t bytes = (totalBytes + pageBytes - 1) / pageBytes * pageBytes;
        memory.reset (static_cast<std::byte*> (::operator new (bytes > 0 ? bytes : pageBytes, std::align_val_t (pageBytes))));
        for (std::size_t i = 0; i < bytes; ++i)
            memory[i] = std::byte {};
    }

    template <typename T>
    T* get (int handle) const noexcept
    {
        if (memory == nullptr || handle < 0 || static_cast<std::size_t> (handle) >= spans.size())
            return nullptr;
        return reinterpret_cast<T*> (memory.get() + spans[static_cast<std::size_t> (handle)]);
    }

    template <typename T>
    ArenaSpan<T> span (int handle, std::size_t count) const noexcept
    {
        T* p = get<T> (handle);
        return { p, p != nullptr ? count : 0 };
    }

    std::size_t sizeInBytes() const noexcept { return totalBytes; }

    // Where buffer k starts within its page.
    static constexpr std::size_t slotOffset (std::size_t k) noexcept
    {
        return (k % 16) * slotBytes + ((k / 16) % 2) * (slotBytes / 2);
    }

private:
    struct PageDelete
    {
        void operator() (std::byte* p) const noexcept { ::operator delete (p, std::align_val_t (pageBytes)); }
    };

    std::vector<std::size_t> spans; // byte offset of each planned buffer
    std::size_t totalBytes = 0;
    std::size_t slotBase = 0;
    std::unique_ptr<std::byte[], PageDelete> memory;
};
} // namespace brasswick
