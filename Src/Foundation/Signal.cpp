/*
 * Shares one connection among copied handles through a plain heap counter; an empty handle has a
 * null counter.
 */
#include "Foundation/Signal.h"

Slot::Slot(SlotBase* slot) : m_slot(slot), m_count(slot ? new int(1) : nullptr)
{
}

Slot::Slot(const Slot& other) : m_slot(other.m_slot), m_count(other.m_count)
{
    if (m_count)
        ++*m_count;
}

Slot& Slot::operator=(const Slot& other)
{
    // Equal counters mean the same connection, or two empty handles: nothing changes hands.
    if (&other == this || other.m_count == m_count)
        return *this;
    disconnect();
    m_slot = other.m_slot;
    m_count = other.m_count;
    if (m_count)
        ++*m_count;
    return *this;
}

void Slot::disconnect()
{
    if (m_count && --*m_count == 0) {
        m_slot->disconnect();
        delete m_slot;
        delete m_count;
    }
    m_slot = nullptr;
    m_count = nullptr;
}
