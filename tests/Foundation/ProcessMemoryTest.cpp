// Reading a process's memory region by region, on this test process itself.
#include "TestSupport.h"

#include "Foundation/ProcessMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

TEST(ProcessMemory, FindsATextHeldByTheProcess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a scan of every region of a process under AddressSanitizer (its shadow memory) outlasts the "
                    "test's limit";
#endif
    std::string marker = "PokerStars Hand #4242: held in memory " + std::to_string(getpid());
    std::vector<char> held(marker.begin(), marker.end());

    std::unique_ptr<ProcessMemory> memory = ProcessMemory::create();
    ASSERT_TRUE(memory->attach(getpid()));
    ProcessMemory::region r;
    uint64_t address = 0;
    int regions = 0;
    bool found = false;
    std::vector<unsigned char> buffer;
    while (!found && memory->nextRegion(address, r)) {
        ++regions;
        address = r.address + r.size;
        if (!r.readable || r.executable)
            continue;
        // Large regions (a heap that other tests of this process grew) are
        // read in overlapping steps, so a marker across a step is still seen.
        const uint64_t step = 16u << 20;
        for (uint64_t at = 0; !found && at < r.size; at += step) {
            const uint64_t n = std::min<uint64_t>(r.size - at, step + held.size());
            buffer.resize(n);
            if (!memory->read(r.address + at, n, buffer.data()))
                break;
            found = std::search(buffer.begin(), buffer.end(), held.begin(), held.end()) != buffer.end();
        }
    }
    EXPECT_TRUE(found) << regions << " regions walked";
    EXPECT_TRUE(memory->detach());

    EXPECT_FALSE(memory->attach(999999999)) << "no such process";
}
