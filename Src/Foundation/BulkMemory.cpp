#include "Foundation/BulkMemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace bulk {

namespace {

constexpr size_t PageSize = size_t(2) << 20;

size_t mappedSize(size_t bytes)
{
    return (bytes + PageSize - 1) & ~(PageSize - 1);
}

// A mapping of size bytes (a multiple of PageSize) that starts on a large
// page, with the given protection.
void* mapAligned(size_t size, int protection)
{
    // One large page more than asked, so that the block can start on a large
    // page; the unused head and tail go back at once.
    void* mapped = mmap(nullptr, size + PageSize, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + PageSize - 1) & ~uintptr_t(PageSize - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (aligned + size < start + size + PageSize)
        munmap(reinterpret_cast<void*>(aligned + size), start + size + PageSize - (aligned + size));
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void populate(void* block, size_t bytes) noexcept
{
    // Whole pages only: the hint is refused for an address inside a page.
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) & ~uintptr_t(4095);
    const uintptr_t end = reinterpret_cast<uintptr_t>(block) + bytes;
    if (bytes)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

namespace {

// Both are hints: where the kernel refuses them the pages are mapped at
// their first touch as usual.
void prepare(void* block, size_t size, bool mapPages)
{
    madvise(block, size, MADV_HUGEPAGE);
    if (mapPages)
        populate(block, size);
}

} // namespace

void* allocate(size_t bytes, bool mapPages)
{
    if (bytes < LargeFrom)
        return ::operator new(bytes == 0 ? 1 : bytes);
    const size_t size = mappedSize(bytes);
    if (size < bytes)
        throw std::bad_alloc();
    void* block = mapAligned(size, PROT_READ | PROT_WRITE);
    prepare(block, size, mapPages);
    return block;
}

void* reallocate(void* block, size_t oldBytes, size_t newBytes, bool mapPages)
{
    if (!block)
        return allocate(newBytes, mapPages);
    if (oldBytes < LargeFrom || newBytes < LargeFrom) {
        void* fresh = allocate(newBytes, mapPages);
        std::memcpy(fresh, block, std::min(oldBytes, newBytes));
        release(block, oldBytes);
        return fresh;
    }
    const size_t oldSize = mappedSize(oldBytes);
    const size_t size = mappedSize(newBytes);
    if (size < newBytes)
        throw std::bad_alloc();
    if (size == oldSize)
        return block;
    if (size < oldSize) {
        munmap(static_cast<char*>(block) + size, oldSize - size);
        return block;
    }
    // The old pages move with the block (the kernel moves their page table
    // entries): only the added tail is new memory.
    void* grown = mremap(block, oldSize, size, 0);
    if (grown == MAP_FAILED) {
        void* target = mapAligned(size, PROT_NONE);
        grown = mremap(block, oldSize, size, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (grown == MAP_FAILED) {
            munmap(target, size);
            throw std::bad_alloc();
        }
    }
    prepare(static_cast<char*>(grown) + oldSize, size - oldSize, mapPages);
    return grown;
}

void keepFreedMemory()
{
    // 32 MiB is the largest mapping threshold glibc takes on 64-bit systems.
    // Setting it also stops glibc from moving the thresholds by itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    // glibc gives each thread that allocates a heap of its own, up to eight
    // per processor, and with the thresholds above a heap keeps all that was
    // freed in it. The import starts its threads anew for every run, and they
    // land on heaps other threads used less: each run touched fresh pages, and
    // in the end every heap held the most any of its threads ever used. With
    // eight heaps the next run's threads take over the memory of the run
    // before. The manual import runs twelve threads at once, so a few of them
    // share a heap and at times wait for its lock, a few hundredths of a
    // second a pass even with busy loops on its processors; fewer heaps made
    // its threads wait for one another. glibc fixes its limit once more than
    // eight heaps exist, so this comes before the threads do.
    mallopt(M_ARENA_MAX, 8);
}

void release(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < LargeFrom) {
        ::operator delete(block);
        return;
    }
    munmap(block, mappedSize(bytes));
}

} // namespace bulk
