// One named shared-memory segment with the named semaphore that guards it,
// shared by two processes. The creating process makes both (owner-only) and
// removes what an earlier run left under the same name; the opening process
// finds them by name and refuses any that are not its user's own.
//
// The segment's System V key is the 32-bit DJB hash of the name's UTF-8 bytes,
// each byte taken as a signed 8-bit value (so bytes above 0x7F count as
// negative); the semaphore is "/" + name.
//
// lock() waits for the semaphore at most the lock time-out (1 s unless set):
// a process killed while it held the lock must not hang the other one.
#pragma once

#include <wx/string.h>

#include <semaphore.h>

#include <cstddef>
#include <cstdint>

namespace Vlx {

class SharedMemory
{
public:
    // Results of create and open.
    enum
    {
        success = 0,
        semaphoreFailed = -1, // create: not made; open: missing or foreign
        segmentFailed = -2,   // not made or attached; open: no segment of that key
        creatorGone = -3,     // open: the segment exists but nobody is attached
        segmentRefused = -4,  // open: not the user's own, open to others, or of another size
        foreignName = -5,     // create: a segment or semaphore of the name is another user's
    };

    SharedMemory();
    // Detaches and closes; removes nothing.
    ~SharedMemory();

    int create(const wxString& name, int size);
    int open(const wxString& name, int size);
    // Detaches the segment and closes the semaphore.
    void close();
    // Creator only: marks the segment for removal and unlinks the semaphore
    // (an opener still attached keeps its mapping until it detaches).
    void remove();
    // Removes whatever segment and semaphore exist under the name (stale
    // channels, tests). Only the user's own can be removed.
    static void remove(const wxString& name);

    // Takes the lock and returns the segment's first byte; null when the
    // segment is not attached or the lock was not granted within the time-out.
    void* lock();
    // Releases the lock; the semaphore never counts above one.
    void unlock();

    // Opener: true while another process (the creator) is attached too.
    bool creatorAlive();

    void setLockTimeout(int ms) { m_lockTimeoutMs = ms; }
    int getLockTimeout() const { return m_lockTimeoutMs; }
    const wxString& getName() const { return m_name; }
    bool isCreator() const { return m_creator; }
    bool isAttached() const { return m_address != nullptr; }

    // The System V key of a name.
    static int32_t key(const wxString& name);
    static int32_t key(const char* bytes, size_t length);

private:
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    wxString m_name;
    bool m_creator = false;
    sem_t* m_semaphore;
    int m_segment = -1;
    void* m_address = nullptr;
    int m_lockTimeoutMs = 1000;
};

} // namespace Vlx
