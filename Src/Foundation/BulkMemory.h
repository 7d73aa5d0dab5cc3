// Memory for large buffers that are filled right after they are taken (a
// grid's cells and texts, a graph's values, sort scratch). Such buffers are
// mapped in whole 2 MiB pages and populated at once: on virtual machines a
// first touch of each 4 KiB page can cost more than the work done on it,
// and a million-row grid touches several hundred megabytes. Small requests
// go to the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace bulk {

// Requests from this size on are mapped in large pages.
constexpr size_t LargeFrom = size_t(1) << 20;

// Never null: std::bad_alloc when the system has no memory. A large block's
// pages are mapped at once unless mapPages is false.
void* allocate(size_t bytes, bool mapPages = true);
// Resizes a block taken with oldBytes to newBytes, keeping its contents up
// to the smaller size. A large block keeps its pages (they are moved, not
// copied): only the added part is new memory, mapped at once unless
// mapPages is false (then the caller may map it with populate, on several
// threads). Null takes a new block.
void* reallocate(void* block, size_t oldBytes, size_t newBytes, bool mapPages = true);
// Maps in the pages of the range that are not mapped yet (a hint).
void populate(void* block, size_t bytes) noexcept;
// Bytes must be the size the block was taken with.
void release(void* block, size_t bytes) noexcept;

// Makes the process's heap keep the memory it frees for its next requests
// instead of handing it back to the system: requests up to 32 MiB come from
// the heap, which gives memory back only when more than 512 MiB of it lies
// free at its end, and grows 64 MiB at a time. On virtual machines the first
// touch of each page costs tens of microseconds, so memory handed back and
// taken again for every fill, sort and graph costs more than the work on it.
// The threads share at most eight heaps (the main one among them), so that
// the threads of each import take over the memory of the import before
// instead of touching new memory in heaps of their own. Called first thing
// by the programs and the benchmarks, before they start threads; the memory
// held stays within what the largest grid, graph or import used.
void keepFreedMemory();

} // namespace bulk

// A standard allocator over bulk::allocate, for vectors that grow large.
template <class T>
struct BulkAllocator
{
    using value_type = T;

    BulkAllocator() noexcept = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(bulk::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { bulk::release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const BulkAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const BulkAllocator<U>&) const noexcept
    {
        return false;
    }
};

template <class T>
using BulkVector = std::vector<T, BulkAllocator<T>>;
