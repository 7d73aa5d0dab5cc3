// Reading a process's memory region by region, on this test process itself.
#include "TestSupport.h"

#include "Foundation/ProcessMemory.h"

#include <unistd.h>

#include <cstring>
#include <vector>

TEST(ProcessMemory, FindsATextHeldByTheProcess)
{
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
        if (!r.readable || r.executable || r.size > (64u << 20))
            continue;
        buffer.resize(r.size);
        if (!memory->read(r.address, r.size, buffer.data()))
            continue;
        found = std::search(buffer.begin(), buffer.end(), held.begin(), held.end()) != buffer.end();
    }
    EXPECT_TRUE(found) << regions << " regions walked";
    EXPECT_TRUE(memory->detach());

    EXPECT_FALSE(memory->attach(999999999)) << "no such process";
}
