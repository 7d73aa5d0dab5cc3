/*
 * Finds keys through an open-addressed hash table with linear probing. A slot holds a position in
 * m_keys, whose entry marks a stretch of the shared m_chars, so positions follow the order of
 * adding and stay the same when the table grows. Lookups and inserts walk the same path, which
 * ends at a match or the first free slot.
 */
#include "Import/PlayerKeySet.h"

#include <algorithm>
#include <functional>

void PlayerKeySet::rebuild(size_t slots)
{
    // The slot count must be a power of two, or the mask would miss slots. The stored hashes place
    // the keys again without reading their characters.
    m_slots.assign(slots, Slot{-1, 0});
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        size_t s = m_keys[i].hash & mask;
        while (m_slots[s].position >= 0)
            s = (s + 1) & mask;
        m_slots[s] = Slot{(int32_t)i, (uint32_t)m_keys[i].hash};
    }
}

void PlayerKeySet::reserve(size_t keys)
{
    if (keys * 2 <= m_slots.size())
        return;
    size_t slots = 64;
    while (slots < keys * 2)
        slots *= 2;
    m_keys.reserve(keys);
    rebuild(slots);
}

bool PlayerKeySet::insert(std::wstring_view key)
{
    bool added = false;
    findOrInsert(key, added);
    return added;
}

int PlayerKeySet::findOrInsert(std::wstring_view key, bool& added)
{
    // Grows before the probe, since growing moves the slots. With 32 keys in 64 slots, 33 * 2 = 66
    // exceeds 64 and the table doubles to 128.
    if ((m_keys.size() + 1) * 2 > m_slots.size())
        reserve(std::max<size_t>(m_keys.size() * 2, 32));
    const size_t hash = std::hash<std::wstring_view>()(key);
    const size_t mask = m_slots.size() - 1;
    size_t s = hash & mask;
    for (; m_slots[s].position >= 0; s = (s + 1) & mask) {
        if (m_slots[s].hash != (uint32_t)hash)
            continue;
        const Key& k = m_keys[(size_t)m_slots[s].position];
        if (k.hash == hash && keyAt(k) == key) {
            added = false;
            return m_slots[s].position;
        }
    }
    added = true;
    m_slots[s] = Slot{(int32_t)m_keys.size(), (uint32_t)hash};
    m_keys.push_back(Key{m_chars.size(), key.size(), hash});
    m_chars.append(key);
    return (int)m_keys.size() - 1;
}

int PlayerKeySet::find(std::wstring_view key) const
{
    // Without slots the mask would wrap to all ones and the probe would read outside the table.
    if (m_slots.empty())
        return -1;
    const size_t hash = std::hash<std::wstring_view>()(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t s = hash & mask; m_slots[s].position >= 0; s = (s + 1) & mask) {
        if (m_slots[s].hash != (uint32_t)hash)
            continue;
        const Key& k = m_keys[(size_t)m_slots[s].position];
        if (k.hash == hash && keyAt(k) == key)
            return m_slots[s].position;
    }
    return -1;
}

void PlayerKeySet::clear()
{
    m_chars.clear();
    m_keys.clear();
    m_slots.clear();
}
