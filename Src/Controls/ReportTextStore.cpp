#include "Controls/ReportTextStore.h"

#include "Foundation/BulkMemory.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <cstring>

// Layout of a record: a little-endian base-128 number (1 to 10 bytes) that
// holds the display text's byte length shifted left by two, with bit 0 set
// when a sort text follows and bit 1 when a tool tip follows; the display
// text's bytes; then the sort text and the tool tip, each as its byte length
// in base 128 and its bytes. A reference is the block number shifted by
// BlockBits plus the offset inside the block. Block 0 starts with one unused
// byte so that no record has reference 0.

namespace {

constexpr uint64_t HasSort = 1;
constexpr uint64_t HasToolTip = 2;

char* writeLength(char* at, uint64_t n)
{
    while (n >= 0x80) {
        *at++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *at++ = static_cast<char>(n);
    return at;
}

uint64_t readLength(const char*& at)
{
    uint64_t n = 0;
    int shift = 0;
    for (;;) {
        unsigned char b = static_cast<unsigned char>(*at++);
        n |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return n;
        shift += 7;
    }
}

std::string_view readText(const char*& at)
{
    size_t n = static_cast<size_t>(readLength(at));
    std::string_view text(at, n);
    at += n;
    return text;
}

// Characters that are not Unicode scalar values are stored as U+FFFD.
inline uint32_t scalar(uint32_t c)
{
    return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0xFFFD : c;
}

inline size_t utf8Length(uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

size_t utf8Size(const wxString& text)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t count = text.length();
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += utf8Length(scalar(static_cast<uint32_t>(chars[i])));
    return bytes;
}

// Writes the text as UTF-8 and returns the end of what was written.
char* encodeUtf8(const wxString& text, char* at)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t count = text.length();
    size_t i = 0;
    // Four characters at a time while they are ASCII (most cell texts are).
    for (; i + 4 <= count; i += 4) {
        const uint32_t a = static_cast<uint32_t>(chars[i]), b = static_cast<uint32_t>(chars[i + 1]),
                       c = static_cast<uint32_t>(chars[i + 2]), d = static_cast<uint32_t>(chars[i + 3]);
        if ((a | b | c | d) >= 0x80)
            break;
        at[0] = static_cast<char>(a);
        at[1] = static_cast<char>(b);
        at[2] = static_cast<char>(c);
        at[3] = static_cast<char>(d);
        at += 4;
    }
    for (; i < count; ++i) {
        const uint32_t c = static_cast<uint32_t>(chars[i]);
        if (c < 0x80)
            *at++ = static_cast<char>(c);
        else
            at = vlxPutUTF8(scalar(c), at);
    }
    return at;
}

// The size of the record that starts at the bytes.
size_t recordSize(const char* record)
{
    const char* at = record;
    const uint64_t header = readLength(at);
    at += header >> 2;
    if (header & HasSort)
        readText(at);
    if (header & HasToolTip)
        readText(at);
    return static_cast<size_t>(at - record);
}

} // namespace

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
    // A reference holds offsets below BlockSize: a block made larger for one
    // long record takes nothing after it.
    if (m_used + n > m_blocks.back().size || m_used >= BlockSize) {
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

uint32_t ReportTextStore::add(const wxString& text)
{
    return addCell(text, wxString(), wxString());
}

namespace {

// Texts shorter than this are written in one pass: even at four bytes a
// character their byte count fits one byte of length, or two with the flags.
constexpr size_t OnePassChars = 32;

// A text to be written into a record: short ones are converted in one pass
// into room for their longest form, the size of longer ones is counted
// first so that they take only the room they need.
struct Pending
{
    Pending(const wxString& t) : text(t), bytes(t.length() < OnePassChars ? 0 : utf8Size(t)) {}
    size_t room() const { return text.empty() ? 0 : bytes ? 10 + bytes : 2 + 4 * text.length(); }
    // Writes the text with its byte count in front (shifted left past the
    // flags); the end of what was written.
    char* write(char* at, uint64_t flags, int flagBits) const
    {
        if (bytes)
            return encodeUtf8(text, writeLength(at, (static_cast<uint64_t>(bytes) << flagBits) | flags));
        // The count is written after the text, which moves one byte on in
        // the rare case that the count takes two bytes.
        char* end = encodeUtf8(text, at + 1);
        const size_t written = static_cast<size_t>(end - at - 1);
        const uint64_t header = (static_cast<uint64_t>(written) << flagBits) | flags;
        if (header < 0x80) {
            *at = static_cast<char>(header);
            return end;
        }
        std::memmove(at + 2, at + 1, written);
        writeLength(at, header);
        return end + 1;
    }
    const wxString& text;
    size_t bytes; // 0: a short text
};

} // namespace

uint32_t ReportTextStore::addCell(const wxString& display, const wxString& sort, const wxString& toolTip)
{
    if (display.empty() && sort.empty() && toolTip.empty())
        return Empty;
    const Pending texts[3] = {display, sort, toolTip};
    // Room for the longest form; what the record does not take is given
    // back (it is the last one of its block).
    const size_t room = std::max<size_t>(texts[0].room(), 2) + texts[1].room() + texts[2].room();
    uint32_t ref = Empty;
    char* start = reserve(room, ref);
    if (!start)
        return Empty;
    const uint64_t flags = (sort.empty() ? 0 : HasSort) | (toolTip.empty() ? 0 : HasToolTip);
    char* end = texts[0].write(start, flags, 2);
    if (!sort.empty())
        end = texts[1].write(end, 0, 0);
    if (!toolTip.empty())
        end = texts[2].write(end, 0, 0);
    m_used -= room - static_cast<size_t>(end - start);
    return ref;
}

uint32_t ReportTextStore::copy(const ReportTextStore& from, uint32_t ref)
{
    if (ref == Empty || ref == None)
        return Empty;
    const char* record = from.at(ref);
    const size_t size = recordSize(record);
    uint32_t copied = Empty;
    // The record stays where it is while this store takes a new block.
    char* to = reserve(size, copied);
    if (!to)
        return Empty;
    std::memcpy(to, record, size);
    return copied;
}

std::string_view ReportTextStore::view(uint32_t ref) const
{
    if (ref == Empty || ref == None)
        return std::string_view();
    const char* p = at(ref);
    const uint64_t header = readLength(p);
    return std::string_view(p, static_cast<size_t>(header >> 2));
}

std::string_view ReportTextStore::sortView(uint32_t ref) const
{
    if (ref == Empty || ref == None)
        return std::string_view();
    const char* p = at(ref);
    const uint64_t header = readLength(p);
    const size_t displayBytes = static_cast<size_t>(header >> 2);
    if (!(header & HasSort))
        return std::string_view(p, displayBytes);
    p += displayBytes;
    return readText(p);
}

std::string_view ReportTextStore::toolTipView(uint32_t ref) const
{
    if (ref == Empty || ref == None)
        return std::string_view();
    const char* p = at(ref);
    const uint64_t header = readLength(p);
    if (!(header & HasToolTip))
        return std::string_view();
    p += header >> 2;
    if (header & HasSort)
        readText(p);
    return readText(p);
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
    m_waste += recordSize(at(ref));
}
