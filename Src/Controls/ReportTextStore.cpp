#include "Controls/ReportTextStore.h"

#include "Foundation/BulkMemory.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cstring>

// Layout of a stored text: its byte length as a little-endian base-128
// number (1 to 5 bytes), then the bytes. A reference is the block number
// shifted by BlockBits plus the offset inside the block. Block 0 starts
// with one unused byte so that no text has reference 0.

ReportTextStore::ReportTextStore()
{
    clear();
}

void ReportTextStore::BlockRelease::operator()(char* bytes) const noexcept
{
    bulk::release(bytes, size);
}

ReportTextStore::Block ReportTextStore::newBlock(size_t size)
{
    Block block;
    block.bytes = std::unique_ptr<char[], BlockRelease>(static_cast<char*>(bulk::allocate(size)), BlockRelease(size));
    block.size = size;
    return block;
}

void ReportTextStore::clear()
{
    // Blocks of the usual size are kept for the next texts (a list is
    // usually filled again right after it was cleared); larger ones go.
    std::vector<Block> kept;
    for (Block& b : m_blocks)
        if (b.size == BlockSize)
            kept.push_back(std::move(b));
    for (Block& b : m_spare)
        kept.push_back(std::move(b));
    m_blocks.clear();
    m_spare.clear();
    if (kept.empty())
        kept.push_back(newBlock(FirstBlockSize));
    m_blocks.push_back(std::move(kept.front()));
    for (size_t i = kept.size(); i-- > 1;)
        m_spare.push_back(std::move(kept[i]));
    m_used = 1;
    m_waste = 0;
}

void ReportTextStore::release()
{
    m_blocks.clear();
    m_spare.clear();
    clear();
}

size_t ReportTextStore::capacityBytes() const
{
    size_t total = 0;
    for (const Block& b : m_blocks)
        total += b.size;
    for (const Block& b : m_spare)
        total += b.size;
    return total;
}

char* ReportTextStore::reserve(size_t n, uint32_t& ref)
{
    if (m_used + n > m_blocks.back().size) {
        if (m_blocks.size() >= (size_t(1) << (32 - BlockBits))) {
            if (!m_fullLogged) {
                m_fullLogged = true;
                logMessage("ReportCtrl (Error)", "Cell texts exceed the grid's store; further texts are left empty.");
            }
            return nullptr;
        }
        if (n <= BlockSize && !m_spare.empty()) {
            m_blocks.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
        } else {
            m_blocks.push_back(newBlock(std::max(n, std::min(BlockSize, m_blocks.back().size * 2))));
        }
        m_used = 0;
    }
    ref = static_cast<uint32_t>(((m_blocks.size() - 1) << BlockBits) | m_used);
    char* at = m_blocks.back().bytes.get() + m_used;
    m_used += n;
    return at;
}

namespace {

int lengthBytes(size_t n)
{
    int k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

char* writeLength(char* at, size_t n)
{
    while (n >= 0x80) {
        *at++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *at++ = static_cast<char>(n);
    return at;
}

// Characters that are not Unicode scalar values are stored as U+FFFD.
inline uint32_t scalar(uint32_t c)
{
    return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0xFFFD : c;
}

inline int utf8Length(uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the characters as UTF-8 and returns the end of what was written.
char* encodeUtf8(const wxStringCharType* chars, size_t count, char* at)
{
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = scalar(static_cast<uint32_t>(chars[i]));
        if (c < 0x80) {
            *at++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return at;
}

// Texts shorter than this are converted in one pass: even at four bytes a
// character their length fits one byte.
constexpr size_t OnePassChars = 32;

} // namespace

uint32_t ReportTextStore::add(const wxString& text)
{
    if (text.empty())
        return Empty;
    const wxStringCharType* chars = text.wx_str();
    const size_t count = text.length();
    uint32_t ref = Empty;
    if (count < OnePassChars) {
        // Room for the longest form; what it does not take is given back
        // (the text is the last one of its block).
        const size_t room = 1 + 4 * count;
        char* at = reserve(room, ref);
        if (!at)
            return Empty;
        const char* end = encodeUtf8(chars, count, at + 1);
        at[0] = static_cast<char>(end - at - 1);
        m_used -= room - static_cast<size_t>(end - at);
        return ref;
    }
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += utf8Length(scalar(static_cast<uint32_t>(chars[i])));
    char* at = reserve(lengthBytes(bytes) + bytes, ref);
    if (!at)
        return Empty;
    encodeUtf8(chars, count, writeLength(at, bytes));
    return ref;
}

uint32_t ReportTextStore::addUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return Empty;
    uint32_t ref = Empty;
    char* at = reserve(lengthBytes(utf8.size()) + utf8.size(), ref);
    if (!at)
        return Empty;
    at = writeLength(at, utf8.size());
    std::memcpy(at, utf8.data(), utf8.size());
    return ref;
}

std::string_view ReportTextStore::view(uint32_t ref) const
{
    if (ref == Empty || ref == None)
        return std::string_view();
    const char* at = m_blocks[ref >> BlockBits].bytes.get() + (ref & (BlockSize - 1));
    size_t n = 0;
    int shift = 0;
    for (;;) {
        unsigned char b = static_cast<unsigned char>(*at++);
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    return std::string_view(at, n);
}

wxString ReportTextStore::get(uint32_t ref) const
{
    std::string_view v = view(ref);
    if (v.empty())
        return wxString();
    return wxString::FromUTF8Unchecked(v.data(), v.size());
}

void ReportTextStore::release(uint32_t ref)
{
    if (ref == Empty || ref == None)
        return;
    size_t n = view(ref).size();
    m_waste += n + lengthBytes(n);
}
