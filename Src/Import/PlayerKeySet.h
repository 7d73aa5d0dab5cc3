// The players of one tournament by search key, for the summary import's
// "listed already?" question. A large tournament lists tens of thousands:
// the keys' characters share one buffer and the table holds positions, so
// that filling and dropping the set costs a few allocations instead of one
// per key.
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
    // Positions in m_keys, -1 where free; never more than half full.
    std::vector<int32_t> m_slots;
};
