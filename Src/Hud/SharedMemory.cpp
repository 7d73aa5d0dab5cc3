/*
 * Pairs a System V segment with a POSIX semaphore, both found through one name. create() clears
 * older objects, makes the semaphore at zero, attaches a new segment and only then posts, so the
 * lock is not granted before the segment is ready. open() checks owner, size and attachments
 * before it attaches. Access to the memory belongs between lock() and unlock(). close() drops this
 * process's handles, while the member remove() destroys the shared objects and must be called
 * before close().
 */
#include "Hud/SharedMemory.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vlx {

namespace {

std::string semaphoreName(const wxString& name)
{
    return "/" + std::string(name.utf8_str());
}

// The user's own, and closed to group and others.
bool ownedPrivately(uid_t owner, mode_t mode)
{
    // Mode 0600 & 077 is 0 and passes; 0640 leaves 040 and is refused. Flag bits above the
    // permissions have no effect here.
    return owner == geteuid() && (mode & 077) == 0;
}

// glibc keeps a named semaphore as the file "sem.<name>" in /dev/shm. When
// the file cannot be examined the semaphore is taken as it is.
bool semaphoreAcceptable(const wxString& name)
{
    struct stat st;
    std::string path = "/dev/shm/sem." + std::string(name.utf8_str());
    if (::stat(path.c_str(), &st) != 0)
        return true;
    return ownedPrivately(st.st_uid, st.st_mode);
}

} // namespace

SharedMemory::SharedMemory() : m_semaphore(SEM_FAILED) {}

SharedMemory::~SharedMemory() { close(); }

int32_t SharedMemory::key(const char* bytes, size_t length)
{
    // Unsigned arithmetic wraps modulo 2^32. "a" gives 5381 * 33 + 97 = 177670, while the byte
    // 0xC3 counts as -61 and gives 177512. Both processes must hash alike to meet at one segment.
    uint32_t h = 5381;
    for (size_t i = 0; i < length; ++i)
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
    return static_cast<int32_t>(h);
}

int32_t SharedMemory::key(const wxString& name)
{
    wxScopedCharBuffer bytes = name.utf8_str();
    return key(bytes.data(), bytes.length());
}

int SharedMemory::create(const wxString& name, int size)
{
    close();
    m_name = name;
    m_creator = true;

    std::string semName = semaphoreName(name);
    sem_unlink(semName.c_str());
    m_semaphore = sem_open(semName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (m_semaphore == SEM_FAILED)
        // Still there after the unlink: another user's, which this one
        // cannot remove.
        return errno == EEXIST ? foreignName : semaphoreFailed;

    key_t k = key(name);
    // With IPC_PRIVATE shmget would create a segment rather than look one up, so a name hashing to
    // it is treated as having none. Size 0 and flags 0 ask only for an existing segment.
    int stale = k == IPC_PRIVATE ? -1 : shmget(k, 0, 0);
    if (stale >= 0)
        shmctl(stale, IPC_RMID, nullptr);
    m_segment = k == IPC_PRIVATE ? -1 : shmget(k, static_cast<size_t>(size), IPC_CREAT | IPC_EXCL | 0600);
    // Read before shmat and shmctl below can change errno.
    const bool foreign = m_segment < 0 && errno == EEXIST;
    if (m_segment >= 0) {
        void* address = shmat(m_segment, nullptr, 0);
        if (address != reinterpret_cast<void*>(-1))
            m_address = address;
        else
            shmctl(m_segment, IPC_RMID, nullptr);
    }
    if (!m_address) {
        // Nothing half-made stays behind.
        m_segment = -1;
        sem_close(m_semaphore);
        m_semaphore = SEM_FAILED;
        sem_unlink(semName.c_str());
        return foreign ? foreignName : segmentFailed;
    }
    sem_post(m_semaphore);
    return success;
}

int SharedMemory::open(const wxString& name, int size)
{
    close();
    m_name = name;
    m_creator = false;

    if (!semaphoreAcceptable(name))
        return semaphoreFailed;
    m_semaphore = sem_open(semaphoreName(name).c_str(), 0);
    if (m_semaphore == SEM_FAILED)
        return semaphoreFailed;

    key_t k = key(name);
    m_segment = k == IPC_PRIVATE ? -1 : shmget(k, 0, 0);
    if (m_segment < 0) {
        close();
        return segmentFailed;
    }
    struct shmid_ds status;
    if (shmctl(m_segment, IPC_STAT, &status) != 0) {
        close();
        return segmentFailed;
    }
    // A segment's owner can be reassigned, so its creator is compared too. The size must match
    // exactly: 4096 bytes are refused to a caller asking for 4000.
    if (!ownedPrivately(status.shm_perm.uid, status.shm_perm.mode) || status.shm_perm.cuid != geteuid() ||
        status.shm_segsz != static_cast<size_t>(size)) {
        close();
        return segmentRefused;
    }
    // Must come before shmat, which would add this process to the count.
    if (status.shm_nattch == 0) {
        close();
        return creatorGone;
    }
    void* address = shmat(m_segment, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        close();
        return segmentFailed;
    }
    m_address = address;
    return success;
}

void SharedMemory::close()
{
    if (m_address) {
        shmdt(m_address);
        m_address = nullptr;
    }
    m_segment = -1;
    if (m_semaphore != SEM_FAILED) {
        sem_close(m_semaphore);
        m_semaphore = SEM_FAILED;
    }
    // From here on the member remove() does nothing.
    m_creator = false;
}

void SharedMemory::remove()
{
    if (!m_creator)
        return;
    if (m_segment >= 0)
        shmctl(m_segment, IPC_RMID, nullptr);
    sem_unlink(semaphoreName(m_name).c_str());
}

void SharedMemory::remove(const wxString& name)
{
    key_t k = key(name);
    int segment = k == IPC_PRIVATE ? -1 : shmget(k, 0, 0);
    if (segment >= 0)
        shmctl(segment, IPC_RMID, nullptr);
    sem_unlink(semaphoreName(name).c_str());
}

void* SharedMemory::lock()
{
    if (!m_address || m_semaphore == SEM_FAILED)
        return nullptr;
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    // A negative time-out counts as 0. With 1500 ms and tv_nsec at 700000000, the sum is
    // 1200000000, so one second is carried and 200000000 stays; the wait rejects a tv_nsec of a
    // full second or more.
    long ms = m_lockTimeoutMs < 0 ? 0 : m_lockTimeoutMs;
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // A signal ends the wait with EINTR. The deadline is absolute, so trying again does not
    // lengthen the time-out.
    for (;;) {
        if (sem_clockwait(m_semaphore, CLOCK_MONOTONIC, &until) == 0)
            return m_address;
        if (errno != EINTR)
            return nullptr;
    }
}

void SharedMemory::unlock()
{
    if (m_semaphore == SEM_FAILED)
        return;
    // Whatever the count was, it ends at one: an extra unlock never lets two
    // holders in later.
    sem_trywait(m_semaphore);
    sem_post(m_semaphore);
}

bool SharedMemory::creatorAlive()
{
    if (!m_address || m_segment < 0)
        return false;
    struct shmid_ds status;
    if (shmctl(m_segment, IPC_STAT, &status) != 0)
        return false;
    // This process's own attachment counts as one, so a second one is needed.
    return status.shm_nattch >= 2;
}

} // namespace Vlx
