// Bulk memory: vectors that grow from the heap into mapped large pages and
// back keep their contents.
#include "TestSupport.h"

#include "Foundation/BulkMemory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

TEST(BulkMemory, VectorsKeepTheirValuesAcrossTheLargeBlockThreshold)
{
    BulkVector<uint32_t> values;
    const size_t large = bulk::LargeFrom / sizeof(uint32_t) * 3 + 17; // heap, then mapped, then mapped again
    for (size_t i = 0; i < large; ++i)
        values.push_back(static_cast<uint32_t>(i * 2654435761u));
    for (size_t i = 0; i < large; i += 4099)
        ASSERT_EQ(values[i], static_cast<uint32_t>(i * 2654435761u)) << i;
    values.resize(10);
    values.shrink_to_fit(); // back on the heap
    EXPECT_EQ(values[9], static_cast<uint32_t>(9 * 2654435761u));
    BulkVector<uint32_t> copy(large, 7u);
    EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), uint64_t(0)), uint64_t(7) * large);
}

TEST(BulkMemory, ReallocatedBlocksKeepTheirContentsAndTheirNewSize)
{
    const size_t small = 1000, large = bulk::LargeFrom + 4096, larger = (size_t(9) << 20) + 5;
    // Pages left unmapped are mapped at their first touch, or by populate.
    struct Case
    {
        size_t from, to;
        bool mapPages;
    } cases[] = {{0, small, true},          {small, large, true},       {large, larger, true},
                 {larger, large, true},     {large, small, true},       {larger, larger + 3, true},
                 {0, larger, false},        {large, larger, false},     {small, large, false}};
    for (const Case& c : cases) {
        unsigned char* block = static_cast<unsigned char*>(c.from ? bulk::allocate(c.from) : nullptr);
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 131 + 7);
        block = static_cast<unsigned char*>(bulk::reallocate(block, c.from, c.to, c.mapPages));
        if (!c.mapPages)
            bulk::populate(block + c.to / 3, c.to - c.to / 3);
        size_t wrong = 0;
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            wrong += block[i] != static_cast<unsigned char>(i * 131 + 7);
        EXPECT_EQ(wrong, 0u) << c.from << " to " << c.to << ", pages mapped " << c.mapPages;
        std::memset(block, 0xA5, c.to); // all of the new size is there
        bulk::release(block, c.to);
    }
}

TEST(BulkMemory, FreedHeapMemoryStaysInTheProcessForTheNextRequest)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's: glibc's heap figures are not kept";
#endif
    bulk::keepFreedMemory();
    const size_t bytes = size_t(16) << 20;
    // Without the setting glibc maps a block this large on its own and
    // unmaps it when it is freed.
    const struct mallinfo2 before = mallinfo2();
    char* volatile block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, bytes);
    const struct mallinfo2 taken = mallinfo2();
    EXPECT_LT(static_cast<long long>(taken.hblkhd) - static_cast<long long>(before.hblkhd), static_cast<long long>(bytes)) << "the block was mapped apart from the heap";
    std::free(block);
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_GE(freed.arena, taken.arena) << "the heap gave memory back";
    EXPECT_GE(freed.fordblks, bytes) << "the freed block is not kept for the next request";
}

TEST(BulkMemory, ThreadsStartedRunAfterRunShareAFewHeaps)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's: glibc's heaps are not used";
#endif
    // In a process of its own: glibc fixes its limit on heaps once more than
    // eight exist, and the tests before this one may have made them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bulk::keepFreedMemory();
            bulk::keepFreedMemory(); // a second call changes nothing
            // Three runs of sixteen threads alive at once, as imports one
            // after another start theirs; each fills and checks its blocks.
            std::atomic<int> wrong{0};
            for (int run = 0; run < 3; ++run) {
                std::atomic<int> waiting{16};
                std::vector<std::thread> threads;
                for (int t = 0; t < 16; ++t)
                    threads.emplace_back([&wrong, &waiting, t] {
                        std::vector<char*> blocks;
                        for (size_t bytes = 100; bytes <= (size_t(1) << 20); bytes *= 4) {
                            char* block = static_cast<char*>(std::malloc(bytes));
                            std::memset(block, t + 1, bytes);
                            blocks.push_back(block);
                        }
                        --waiting;
                        while (waiting > 0)
                            std::this_thread::yield();
                        for (size_t i = 0, bytes = 100; i < blocks.size(); ++i, bytes *= 4) {
                            wrong += std::count(blocks[i], blocks[i] + bytes, char(t + 1)) != std::ptrdiff_t(bytes);
                            std::free(blocks[i]);
                        }
                    });
                for (std::thread& thread : threads)
                    thread.join();
            }
            char* report = nullptr;
            size_t reportSize = 0;
            FILE* out = open_memstream(&report, &reportSize);
            malloc_info(0, out);
            fclose(out);
            int heaps = 0;
            for (const char* at = report; (at = std::strstr(at, "<heap nr=")); ++at)
                ++heaps;
            std::free(report);
            fprintf(stderr, "heaps=%d wrong=%d\n", heaps, wrong.load());
            _exit(heaps >= 1 && heaps <= 8 && wrong == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "heaps=[1-8] wrong=0");
}
