// Players by search key: those of one tournament, for the summary import's
// "listed already?" question, and the id caches' index. A large tournament
// lists tens of thousands: the keys' characters share one buffer and the
// table holds positions, so that filling and dropping the set costs a few
// allocations instead of one per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PlayerKeySet
{
public:
    // Adds the key; false when the set held it already.
    bool insert(std::wstring_view key);
    // The key's position, the key added at the end when the set did not
    // hold it (added tells which): one hash and one probe for both.
    int findOrInsert(std::wstring_view key, bool& added);
    // The key's position: how many keys were added before it; -1 when the
    // set does not hold it.
    int find(std::wstring_view key) const;
    // Room for this many keys in all, without growing the table.
    void reserve(size_t keys);
    void clear();
    size_t size() const { return m_keys.size(); }

private:
    struct Key
    {
        size_t offset;
        size_t length;
        size_t hash;
    };
    std::wstring_view keyAt(const Key& k) const { return std::wstring_view(m_chars).substr(k.offset, k.length); }
    void rebuild(size_t slots);

    std::wstring m_chars;
    std::vector<Key> m_keys;
    // Positions in m_keys, -1 where free, each with the low half of its
    // key's hash: a probe reads the key only when that half matches. Never
    // more than half full.
    struct Slot
    {
        int32_t position;
        uint32_t hash;
    };
    std::vector<Slot> m_slots;
};
