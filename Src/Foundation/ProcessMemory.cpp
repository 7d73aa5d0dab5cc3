/*
 * Lists another process's memory regions once, at attach, and then copies bytes out of it on
 * request. The process is not stopped meanwhile, so its memory can change between reads, and
 * regions it maps later appear only after another attach.
 */
#include "Foundation/ProcessMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/types.h>
#include <sys/uio.h>

namespace {

class LinuxProcessMemory : public ProcessMemory
{
public:
    bool attach(int pid) override
    {
        m_pid = pid;
        m_regions.clear();
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/maps", pid);
        FILE* maps = std::fopen(path, "r");
        if (!maps)
            return false;
        char line[512];
        while (std::fgets(line, sizeof line, maps)) {
            unsigned long long start = 0, end = 0;
            char perms[5] = {0};
            // A line beginning "00400000-0040b000 r-xp" gives address 0x400000 and size 0xb000,
            // readable and executable.
            if (std::sscanf(line, "%llx-%llx %4s", &start, &end, perms) != 3 || end <= start)
                continue;
            region r;
            r.address = start;
            r.size = end - start;
            r.readable = perms[0] == 'r';
            r.executable = perms[2] == 'x';
            m_regions.push_back(r);
        }
        std::fclose(maps);
        // The maps of a process can be listed without the right to read its
        // memory: one byte of a readable region tells.
        for (const region& r : m_regions) {
            if (!r.readable || r.executable)
                continue;
            unsigned char byte;
            if (read(r.address, 1, &byte))
                return true;
            // These two errors mean no right or no such process, so further regions would fail
            // too. After other errors the next region is tried.
            if (errno == EPERM || errno == ESRCH)
                return false;
        }
        return !m_regions.empty();
    }

    bool nextRegion(uint64_t address, region& out) override
    {
        for (const region& r : m_regions) {
            // A region at 0x1000 of size 0x2000 is returned for 0x2fff but not for 0x3000, so
            // passing the end of one region moves on to the next.
            if (r.address + r.size > address) {
                out = r;
                return true;
            }
        }
        return false;
    }

    bool read(uint64_t address, size_t size, unsigned char* buffer) override
    {
        struct iovec local = {buffer, size};
        struct iovec remote = {reinterpret_cast<void*>(address), size};
        ssize_t n = process_vm_readv(m_pid, &local, 1, &remote, 1, 0);
        // The call may copy only part of the range; that counts as failure, though the buffer may
        // already be partly overwritten.
        return n >= 0 && static_cast<size_t>(n) == size;
    }

    bool detach() override
    {
        m_regions.clear();
        m_pid = -1;
        return true;
    }

private:
    int m_pid = -1;
    std::vector<region> m_regions;
};

std::atomic<std::unique_ptr<ProcessMemory> (*)()> g_factory{nullptr};

} // namespace

std::unique_ptr<ProcessMemory> ProcessMemory::create()
{
    // Loaded once, so the pointer tested is the one called.
    if (auto factory = g_factory.load())
        return factory();
    return std::unique_ptr<ProcessMemory>(new LinuxProcessMemory);
}

void ProcessMemory::setFactoryForTests(std::unique_ptr<ProcessMemory> (*factory)())
{
    g_factory = factory;
}
