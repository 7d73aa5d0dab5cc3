/*
 * Carries bytes one way between two processes through a locked shared-memory segment. The creator
 * zeroes the segment, after which write appends behind the bytes in use and read takes them all
 * and sets the size back to 0. Both go through checkedSize before they touch the data area,
 * because the size field is shared with the other process.
 */
#include "Hud/HudIpcPipe.h"

#include "Foundation/Log.h"

#include <cstring>

namespace {

const int sizeOffset = 4;

} // namespace

// The value is kept as well as passed on, because create and open each make a new SharedMemory and
// must set it again.
void HudIpcPipe::setLockTimeout(int ms)
{
    m_lockTimeoutMs = ms;
    if (m_memory)
        m_memory->setLockTimeout(ms);
}

bool HudIpcPipe::create(const wxString& name, int* createResult)
{
    close();
    m_memory.reset(new Vlx::SharedMemory);
    m_memory->setLockTimeout(m_lockTimeoutMs);
    const int result = m_memory->create(name, segmentSize);
    // The code is handed out before the first lock, so a false return with a code of 0 or more
    // means that the lock failed.
    if (createResult)
        *createResult = result;
    if (result < 0) {
        m_memory.reset();
        return false;
    }
    char* base = static_cast<char*>(m_memory->lock());
    if (!base) {
        m_memory->remove();
        m_memory.reset();
        return false;
    }
    std::memset(base, 0, segmentSize);
    m_memory->unlock();
    return true;
}

bool HudIpcPipe::open(const wxString& name, int* openResult)
{
    close();
    m_memory.reset(new Vlx::SharedMemory);
    m_memory->setLockTimeout(m_lockTimeoutMs);
    int result = m_memory->open(name, segmentSize);
    if (openResult)
        *openResult = result;
    if (result < 0) {
        m_memory.reset();
        return false;
    }
    return true;
}

// The caller must hold the lock. The range returned here is what keeps the copies in write and
// read inside the segment.
int32_t HudIpcPipe::checkedSize(char* base, const wxString& name)
{
    int32_t size;
    std::memcpy(&size, base + sizeOffset, sizeof size);
    if (size >= 0 && size <= dataSize)
        return size;
    logMessage("HudIpcPipe (Error)",
               wxString::Format("Invalid data size %d in %s; the pipe is emptied.", size, name));
    size = 0;
    std::memcpy(base + sizeOffset, &size, sizeof size);
    return 0;
}

HudIpcPipe::result_e HudIpcPipe::write(const char* bytes, size_t length)
{
    if (!m_memory)
        return notOpen;
    // Such a length could never fit, and refusing it here also keeps the sum and the int32_t cast
    // below in range.
    if (length > static_cast<size_t>(dataSize))
        return full;
    char* base = static_cast<char*>(m_memory->lock());
    if (!base)
        return m_memory->isAttached() ? timedOut : notOpen;
    int32_t size = checkedSize(base, m_memory->getName());
    result_e result = full;
    // With 131000 bytes in use, 52 more fill the data area exactly and 53 give full.
    if (static_cast<size_t>(size) + length <= static_cast<size_t>(dataSize)) {
        if (length > 0)
            std::memcpy(base + headerSize + size, bytes, length);
        size += static_cast<int32_t>(length);
        // The size is stored after the bytes, so a writer that dies during the copy leaves the old
        // size, which covers whole writes only.
        std::memcpy(base + sizeOffset, &size, sizeof size);
        result = ok;
    }
    m_memory->unlock();
    return result;
}

HudIpcPipe::result_e HudIpcPipe::read(std::string& bytes)
{
    if (!m_memory)
        return notOpen;
    char* base = static_cast<char*>(m_memory->lock());
    if (!base)
        return m_memory->isAttached() ? timedOut : notOpen;
    int32_t size = checkedSize(base, m_memory->getName());
    if (size > 0) {
        bytes.assign(base + headerSize, static_cast<size_t>(size));
        // Under the lock nobody else changes the size: a difference means a
        // peer wrote without it. What it added is lost with the reset below.
        int32_t now;
        std::memcpy(&now, base + sizeOffset, sizeof now);
        if (now != size)
            logMessage("HudIpcPipe (Error)",
                       wxString::Format("Check failed: ii->size == size (size %d, %d bytes read) in %s", now, size,
                                        m_memory->getName()));
        size = 0;
        std::memcpy(base + sizeOffset, &size, sizeof size);
    }
    m_memory->unlock();
    // An empty pipe also returns ok, so a caller that reuses its buffer must clear it before the
    // call.
    return ok;
}

void HudIpcPipe::close()
{
    if (m_memory) {
        m_memory->close();
        m_memory.reset();
    }
}

// Has no effect once close() has dropped m_memory, so the creator must call it first.
void HudIpcPipe::remove()
{
    if (m_memory)
        m_memory->remove();
}

bool HudIpcPipe::creatorAlive()
{
    return m_memory && m_memory->creatorAlive();
}
