// Reading another process's memory, region by region (a poker client's).
// On Linux the regions come from /proc/<pid>/maps and are read with
// process_vm_readv; attaching fails where the system refuses the tracing
// right (another user's process, a strict ptrace scope).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class ProcessMemory
{
public:
    struct region
    {
        uint64_t address = 0;
        uint64_t size = 0;
        bool readable = false;
        bool executable = false;
    };

    virtual ~ProcessMemory() {}
    // Attaches to the process; false when it cannot be read.
    virtual bool attach(int pid) = 0;
    // The first region that ends above address; false when none is left.
    virtual bool nextRegion(uint64_t address, region& out) = 0;
    // Reads size bytes at address; false unless all were read.
    virtual bool read(uint64_t address, size_t size, unsigned char* buffer) = 0;
    // Lets go of the process; false when that failed.
    virtual bool detach() = 0;

    // The program's reader (Linux), or the one tests installed.
    static std::unique_ptr<ProcessMemory> create();
    // Tests: the factory of the readers to hand out (null restores).
    static void setFactoryForTests(std::unique_ptr<ProcessMemory> (*factory)());
};
