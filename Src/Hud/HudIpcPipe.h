// One direction of the HUD channel: a shared-memory segment of 0x20000 bytes
// whose writer appends bytes and whose reader takes everything at once.
//
// Layout: bytes 0-3 reserved, 4-7 `size` (native signed 32-bit, the bytes in
// use), 8-19 reserved, then the data area of 131052 bytes holding the bytes
// written and not yet read, oldest first. A write goes in whole or not at
// all. Every access holds the segment's lock; a lock not granted within the
// time-out fails the call with timedOut, so a peer killed inside its copy
// cannot hang this process.
#pragma once

#include "Hud/SharedMemory.h"

#include <wx/string.h>

#include <memory>
#include <string>

class HudIpcPipe
{
public:
    static constexpr int segmentSize = 0x20000;
    static constexpr int headerSize = 20;
    static constexpr int dataSize = segmentSize - headerSize;

    enum result_e
    {
        ok,
        full,     // write: the bytes do not fit; nothing written
        timedOut, // the lock was not granted within the time-out
        notOpen,  // no segment
    };

    HudIpcPipe() {}
    ~HudIpcPipe() { close(); }

    // Creator: makes the segment and semaphore and zeroes the whole segment.
    // The result code of Vlx::SharedMemory::create is in createResult.
    bool create(const wxString& name, int* createResult = nullptr);
    // Opener: true when the creator's segment was found and attached; the
    // code of Vlx::SharedMemory::open is in openResult.
    bool open(const wxString& name, int* openResult = nullptr);

    // Appends the bytes when they fit; an empty text is written trivially.
    result_e write(const char* bytes, size_t length);
    result_e write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Moves every byte in the pipe into bytes (replacing its contents) and
    // empties the pipe; bytes stays untouched when the pipe is empty. A `size`
    // outside 0..dataSize is logged and the pipe emptied, nothing delivered.
    result_e read(std::string& bytes);

    // Detaches and closes; the creator's segment stays until remove().
    void close();
    // Creator: removes the segment and the semaphore (after close, the
    // name's stale channel is gone).
    void remove();

    // Opener: true while the creator is still attached.
    bool creatorAlive();

    void setLockTimeout(int ms);
    // The segment and its lock (tests hold the lock with it).
    Vlx::SharedMemory* memory() { return m_memory.get(); }

private:
    HudIpcPipe(const HudIpcPipe&) = delete;
    HudIpcPipe& operator=(const HudIpcPipe&) = delete;

    // Checks the header's size under the lock; out of range: logged, reset.
    static int32_t checkedSize(char* base, const wxString& name);

    std::unique_ptr<Vlx::SharedMemory> m_memory;
    int m_lockTimeoutMs = 1000;
};
