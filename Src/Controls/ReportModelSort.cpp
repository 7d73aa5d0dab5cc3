// Sorting and export of the grid's model.
#include "Controls/ReportModel.h"

#include "Controls/DisplayMarkup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <thread>

namespace {

// ---- Threads ---------------------------------------------------------------

// Runs fn(part) for part 0 .. parts-1, part 0 on the caller, and waits.
// Parts whose thread cannot be started run on the caller too.
template <class F>
void runParts(int parts, F fn)
{
    std::vector<std::thread> helpers;
    int started = 1;
    try {
        helpers.reserve(parts > 1 ? parts - 1 : 0);
        for (; started < parts; ++started)
            helpers.emplace_back([&fn, p = started] { fn(p); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    for (int p = started; p < parts; ++p)
        fn(p);
    fn(0);
    for (std::thread& t : helpers)
        t.join();
}

// The most threads a sort runs on.
constexpr int MaxParts = 4;

int partsFor(size_t n)
{
    if (n < 100000)
        return 1;
    unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, static_cast<unsigned>(MaxParts)));
}

// The part-th of parts nearly equal pieces of [0, n).
void pieceOf(size_t n, int parts, int part, size_t& begin, size_t& end)
{
    const size_t chunk = (n + parts - 1) / parts;
    begin = std::min(n, chunk * part);
    end = std::min(n, begin + chunk);
}

// ---- Lower case -----------------------------------------------------------

// Case mapping follows Unicode whatever the process locale is.
locale_t unicodeCtype()
{
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

uint32_t lowerChar(uint32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    locale_t l = unicodeCtype();
    return static_cast<uint32_t>(l ? towlower_l(static_cast<wint_t>(c), l) : towlower(static_cast<wint_t>(c)));
}

// The lower case of UTF-8 text, byte by byte: each code point is lowered and
// encoded again. Text keys compare these bytes, read straight from the
// cells' texts, so that a sort keeps no lowered copy of a column.
class LowerBytes
{
public:
    explicit LowerBytes(std::string_view text)
        : m_p(reinterpret_cast<const unsigned char*>(text.data())), m_end(m_p + text.size())
    {
    }

    // The next byte, or -1 after the last.
    int next()
    {
        if (m_at < m_count)
            return m_bytes[m_at++];
        if (m_p == m_end)
            return -1;
        const uint32_t c = *m_p++;
        if (c < 0x80)
            return static_cast<int>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        lowerCodePoint(c);
        return m_bytes[m_at++];
    }

private:
    // Reads the rest of the code point led by the byte and keeps its lower
    // case's encoding.
    void lowerCodePoint(uint32_t c)
    {
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : 0x1F;
        for (int i = 0; i < extra && m_p < m_end; ++i, ++m_p)
            c = (c << 6) | (*m_p & 0x3F);
        c = lowerChar(c);
        m_at = 0;
        if (c < 0x80) {
            m_bytes[0] = static_cast<unsigned char>(c);
            m_count = 1;
        } else if (c < 0x800) {
            m_bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            m_bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            m_count = 2;
        } else if (c < 0x10000) {
            m_bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            m_bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            m_bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            m_count = 3;
        } else {
            m_bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            m_bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            m_bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            m_bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            m_count = 4;
        }
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    unsigned char m_bytes[4] = {};
    int m_at = 0;
    int m_count = 0;
};

// Orders two texts by their lower case's bytes; a text that is the
// beginning of the other comes first.
int compareLower(std::string_view a, std::string_view b)
{
    LowerBytes x(a), y(b);
    for (;;) {
        const int p = x.next(), q = y.next();
        if (p != q)
            return p < q ? -1 : 1;
        if (p < 0)
            return 0;
    }
}

// ---- Numbers --------------------------------------------------------------

// A decimal of up to 15 digits with at most one point, read exactly as
// from_chars reads it: its digits as a whole number and the power of ten
// that divides them are both exact in a double, so one division rounds the
// value correctly. False for any other text.
bool readShortDecimal(const char* p, const char* end, double& value)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            fraction += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    const double v = static_cast<double>(digits) / powers[fraction];
    value = negative ? -v : v;
    return true;
}

// The bits of a number as an unsigned number of the same order.
uint64_t orderedBits(double value)
{
    if (value == 0)
        value = 0; // one zero
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
}

// ---- Sort entries ------------------------------------------------------------

// What the sort moves: the row's old place and its first key in a form
// whose order is the key's order, so that most comparisons read nothing
// beyond the two entries.
#pragma pack(push, 4)
struct NumberEntry
{
    uint64_t key; // the number's ordered bits
    uint32_t index;
};
#pragma pack(pop)
static_assert(sizeof(NumberEntry) == 12);

struct TextEntry
{
    uint64_t key;    // bytes 0-7 of the lower-case text
    uint64_t key2;   // bytes 8-15
    uint32_t index;
    uint32_t length; // of the lower-case text, EntryTextBytes + 1 when longer
};

// Texts up to this length lie whole in their entries.
constexpr uint32_t EntryTextBytes = 16;

void setTextKey(TextEntry& e, std::string_view text)
{
    LowerBytes lower(text);
    uint64_t part[2] = {0, 0};
    uint32_t length = 0;
    for (int b; length <= EntryTextBytes && (b = lower.next()) >= 0; ++length)
        if (length < EntryTextBytes)
            part[length / 8] |= static_cast<uint64_t>(b) << (56 - 8 * (length % 8));
    e.key = part[0];
    e.key2 = part[1];
    e.length = length;
}

// Sorts the n entries at a in place by the bytes of their keys, most
// significant first: each level deals the entries into 256 buckets, swapping
// each into place, and goes on in each bucket with the next byte. Small
// buckets, and entries whose key bytes are all alike, are sorted by less,
// whose order must begin with the order of the bytes. byteOf(entry, depth)
// is byte depth of the key, from 0 to depths - 1.
template <class T, class Byte, class Less>
void radixSort(T* a, size_t n, int depth, int depths, Byte byteOf, Less less)
{
    for (;;) {
        if (n < 64 || depth == depths) {
            std::sort(a, a + n, less);
            return;
        }
        size_t count[256] = {};
        for (size_t i = 0; i < n; ++i)
            ++count[byteOf(a[i], depth)];
        if (count[byteOf(a[0], depth)] == n) {
            ++depth; // one bucket: nothing to deal
            continue;
        }
        size_t next[256], stop[256];
        size_t at = 0;
        for (unsigned b = 0; b < 256; ++b) {
            next[b] = at;
            at += count[b];
            stop[b] = at;
        }
        for (unsigned b = 0; b < 256; ++b) {
            while (next[b] < stop[b]) {
                T moving = a[next[b]];
                unsigned to = byteOf(moving, depth);
                while (to != b) {
                    std::swap(moving, a[next[to]++]);
                    to = byteOf(moving, depth);
                }
                a[next[b]++] = moving;
            }
        }
        size_t begin = 0;
        for (unsigned b = 0; b < 256; ++b) {
            if (count[b] > 1)
                radixSort(a + begin, count[b], depth + 1, depths, byteOf, less);
            begin += count[b];
        }
        return;
    }
}

// Sorts the n entries at a on the given number of threads and writes their
// indexes, in sorted order, to out (by radixSort with depths and byteOf,
// then less). The entries are split by value into one
// range per thread around splitters taken from a sample: each thread first
// parts its own piece of the entries into the ranges, in place, then sorts
// the pieces of one range and merges them into out. Nothing is moved between
// pieces and no second array of entries is needed. Less must be a strict
// total order (then no two entries are alike, and the ranges come out about
// equal).
template <class T, class Byte, class Less>
void sortToIndexes(T* a, size_t n, int parts, int depths, Byte byteOf, Less less, uint32_t* out)
{
    parts = std::min(parts, MaxParts);
    if (parts <= 1 || n < size_t(64) * parts) {
        radixSort(a, n, 0, depths, byteOf, less);
        for (size_t i = 0; i < n; ++i)
            out[i] = a[i].index;
        return;
    }
    const size_t ranges = static_cast<size_t>(parts);
    std::vector<T> sample;
    const size_t samples = 64 * ranges;
    uint64_t state = 0x9E3779B97F4A7C15ull; // spread picks: data may repeat with any period
    for (size_t i = 0; i < samples; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        sample.push_back(a[(state >> 33) % n]);
    }
    std::sort(sample.begin(), sample.end(), less);
    std::vector<T> splitters;
    for (size_t r = 1; r < ranges; ++r)
        splitters.push_back(sample[samples * r / ranges]);
    auto rangeOf = [&](const T& x) {
        return static_cast<size_t>(std::upper_bound(splitters.begin(), splitters.end(), x, less) - splitters.begin());
    };
    // bounds[p * (ranges + 1) + r]: where range r starts in piece p.
    std::vector<size_t> bounds(ranges * (ranges + 1));
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(n, parts, p, begin, end);
        std::array<size_t, MaxParts> next{}, stop{};
        for (size_t i = begin; i < end; ++i)
            ++next[rangeOf(a[i])];
        size_t* bound = &bounds[p * (ranges + 1)];
        size_t at = begin;
        for (size_t r = 0; r < ranges; ++r) {
            bound[r] = at;
            at += next[r];
            next[r] = bound[r];
            stop[r] = at;
        }
        bound[ranges] = end;
        // Each entry is moved once into its range; the one it displaces
        // goes on to its own range.
        for (size_t r = 0; r < ranges; ++r) {
            while (next[r] < stop[r]) {
                T moving = a[next[r]];
                size_t to = rangeOf(moving);
                while (to != r) {
                    std::swap(moving, a[next[to]++]);
                    to = rangeOf(moving);
                }
                a[next[r]++] = moving;
            }
        }
    });
    std::vector<size_t> start(ranges + 1, 0);
    for (size_t r = 0; r < ranges; ++r) {
        start[r + 1] = start[r];
        for (size_t p = 0; p < ranges; ++p)
            start[r + 1] += bounds[p * (ranges + 1) + r + 1] - bounds[p * (ranges + 1) + r];
    }
    runParts(parts, [&](int r) {
        struct Run
        {
            const T* at;
            const T* end;
        };
        std::array<Run, MaxParts> runs;
        size_t live = 0;
        for (size_t p = 0; p < ranges; ++p) {
            T* first = a + bounds[p * (ranges + 1) + r];
            T* last = a + bounds[p * (ranges + 1) + r + 1];
            radixSort(first, static_cast<size_t>(last - first), 0, depths, byteOf, less);
            if (first != last)
                runs[live++] = Run{first, last};
        }
        uint32_t* to = out + start[r];
        while (live > 0) {
            size_t best = 0;
            for (size_t k = 1; k < live; ++k)
                if (less(*runs[k].at, *runs[best].at))
                    best = k;
            *to++ = runs[best].at->index;
            if (++runs[best].at == runs[best].end)
                runs[best] = runs[--live];
        }
    });
}

// Scratch memory of the sort, kept between sorts and grown in place: a
// large grid is sorted again and again, and on some machines fresh memory
// costs more than the sort itself.
class SortBlock
{
public:
    SortBlock() = default;
    SortBlock(SortBlock&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
    {
    }
    SortBlock& operator=(SortBlock&&) = delete;
    ~SortBlock() { bulk::release(m_data, m_bytes); }

    // Room for count objects of T; what the block held is not kept. The
    // pages of a grown block are mapped in on the given number of threads.
    template <class T>
    T* reserve(size_t count, int parts = 1)
    {
        const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
        if (bytes > m_bytes) {
            // Grown, not taken anew: the pages already touched stay.
            m_data = bulk::reallocate(m_data, m_bytes, bytes, parts <= 1);
            m_bytes = bytes;
            if (parts > 1 && bytes >= bulk::LargeFrom) {
                const size_t page = size_t(2) << 20, pages = (bytes + page - 1) / page;
                char* data = static_cast<char*>(m_data);
                runParts(parts, [&](int p) {
                    size_t begin, end;
                    pieceOf(pages, parts, p, begin, end);
                    if (begin < end)
                        bulk::populate(data + begin * page, std::min(bytes, end * page) - begin * page);
                });
            }
        }
        return static_cast<T*>(m_data);
    }
    template <class T>
    T* as() const
    {
        return static_cast<T*>(m_data);
    }
private:
    void* m_data = nullptr;
    size_t m_bytes = 0;
};

} // namespace

wxString reportLowerCase(const wxString& text)
{
    wxString lower;
    lower.reserve(text.length());
    for (wxUniChar c : text)
        lower += wxUniChar(lowerChar(c.GetValue()));
    return lower;
}

// The sort's block, kept between sorts: it holds the entries, then the old
// places of the rows in their new order, and the rows gathered in that order.
struct ReportModel::SortScratch
{
    SortBlock block;
};

ReportModel::ReportModel() = default;

void ReportModel::releaseSortBuffers()
{
    m_scratch.reset();
}
ReportModel::~ReportModel() = default;
ReportModel::ReportModel(ReportModel&&) noexcept = default;
ReportModel& ReportModel::operator=(ReportModel&&) noexcept = default;

bool ReportModel::isNumericSortText(std::string_view utf8)
{
    if (utf8.size() == 1 && utf8[0] == ' ')
        return true;
    bool first = true;
    for (char ch : utf8) {
        if (ch == '.')
            continue;
        if (first && (ch == '+' || ch == '-')) {
            first = false;
            continue;
        }
        first = false;
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

double ReportModel::sortValue(std::string_view utf8)
{
    // The program's number reading (a whole text in the C form, nudged by
    // 1e-10 away from zero), 0 for a text that is not a number.
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || *begin == '+')
        return 0;
    double d = 0;
    if (!readShortDecimal(begin, end, d)) {
        std::from_chars_result r = std::from_chars(begin, end, d);
        if (r.ec != std::errc() || r.ptr != end)
            return 0;
    }
    return d >= 0 ? d + 1e-10 : d - 1e-10;
}

void ReportModel::setSortKey(int col, bool ascending, bool add)
{
    if (!add) {
        m_sortColumns.assign(1, col);
        m_sortDirections.assign(1, ascending);
        return;
    }
    int at = sortKeyIndex(col);
    if (at >= 0) {
        m_sortDirections[at] = ascending;
    } else {
        m_sortColumns.push_back(col);
        m_sortDirections.push_back(ascending);
    }
}

int ReportModel::sortKeyIndex(int col) const
{
    for (size_t i = 0; i < m_sortColumns.size(); ++i)
        if (m_sortColumns[i] == col)
            return static_cast<int>(i);
    return -1;
}

void ReportModel::sortRows(const std::atomic<bool>* stop)
{
    const size_t n = m_rows.size();
    if (n < 2 || m_sortColumns.empty())
        return;
    const int parts = partsFor(n);
    if (!m_scratch)
        m_scratch = std::make_unique<SortScratch>();

    // Each row's entry is written through the slot index, so it is checked
    // to name every row (and rebuilt when it does not) before it is
    // trusted; the sorts below keep it up to date.
    slotIndex(0);
    std::atomic<bool> indexed{true};
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(n, parts, p, begin, end);
        for (size_t r = begin; r < end; ++r) {
            const uint32_t slot = m_rows[r].slot;
            if (slot >= m_slotIndex.size() || m_slotIndex[slot] != static_cast<int>(r)) {
                indexed = false;
                return;
            }
        }
    });
    if (!indexed) {
        m_slotIndexDirty = true;
        slotIndex(0);
    }
    // One stable sort per key, the last key first: rows equal in a key keep
    // the order the later keys gave them. Every comparison then reads only
    // the two entries (or, for long texts, the two cells).
    for (size_t k = m_sortColumns.size(); k-- > 0;) {
        const int col = m_sortColumns[k];
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        // A column without cells sorts every row alike: nothing moves.
        if (validColumn(col) && static_cast<size_t>(col) < m_slotWidth)
            sortByColumn(col, m_sortDirections[k], parts, stop);
    }
}

void ReportModel::sortByColumn(int col, bool ascending, int parts, const std::atomic<bool>* stop)
{
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const size_t n = m_rows.size();
    SortScratch& scratch = *m_scratch;
    // Keys are read slot by slot, in the order the cells and their texts lie
    // in memory: reading them in display order after an earlier sort jumps
    // all over a large grid's memory. Each entry goes to its row's place.
    const int* rowOfSlot = m_slotIndex.data();
    const size_t slots = m_slotIndex.size();

    // Numbers when every slot's text is one (unused slots hold empty texts,
    // which are numbers); false at the first text that is no number.
    bool numeric = true;
    {
        NumberEntry* entries = reinterpret_cast<NumberEntry*>(scratch.block.reserve<char>(blockBytes<NumberEntry>(n), parts));
        const uint64_t flip = ascending ? 0 : ~uint64_t(0);
        std::atomic<bool> allNumbers{true};
        runParts(parts, [&](int p) {
            size_t begin, end;
            pieceOf(slots, parts, p, begin, end);
            for (size_t slot = begin; slot < end; ++slot) {
                if ((slot & 1023) == 0 && !allNumbers.load(std::memory_order_relaxed))
                    return;
                const std::string_view v = sortView(cells(static_cast<uint32_t>(slot))[col]);
                if (!isNumericSortText(v)) {
                    allNumbers = false;
                    return;
                }
                const int r = rowOfSlot[slot];
                if (r >= 0)
                    entries[r] = NumberEntry{orderedBits(sortValue(v)) ^ flip, static_cast<uint32_t>(r)};
            }
        });
        numeric = allNumbers.load();
        if (numeric) {
            if (stopped())
                return;
            uint32_t* from = reinterpret_cast<uint32_t*>(scratch.block.as<char>() + placesOffset<NumberEntry>(n));
            sortToIndexes(
                entries, n, parts, 8,
                [](const NumberEntry& e, int depth) { return static_cast<unsigned>(e.key >> (56 - 8 * depth)) & 0xFF; },
                [](const NumberEntry& a, const NumberEntry& b) {
                    return a.key < b.key || (a.key == b.key && a.index < b.index);
                },
                from);
            if (!stopped())
                placeRows(from, parts);
            return;
        }
    }
    if (stopped())
        return;
    TextEntry* entries = reinterpret_cast<TextEntry*>(scratch.block.reserve<char>(blockBytes<TextEntry>(n), parts));
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(slots, parts, p, begin, end);
        for (size_t slot = begin; slot < end; ++slot) {
            const int r = rowOfSlot[slot];
            if (r < 0)
                continue;
            TextEntry e;
            setTextKey(e, sortView(cells(static_cast<uint32_t>(slot))[col]));
            e.index = static_cast<uint32_t>(r);
            if (!ascending) {
                e.key = ~e.key;
                e.key2 = ~e.key2;
            }
            entries[r] = e;
        }
    });
    if (stopped())
        return;
    // Texts longer than the entries hold are compared whole from the cells.
    auto longLess = [this, col, ascending](uint32_t a, uint32_t b) {
        int c = compareLower(sortView(cells(m_rows[a].slot)[col]), sortView(cells(m_rows[b].slot)[col]));
        if (!ascending)
            c = -c;
        return c != 0 ? c < 0 : a < b;
    };
    uint32_t* from = reinterpret_cast<uint32_t*>(scratch.block.as<char>() + placesOffset<TextEntry>(n));
    sortToIndexes(
        entries, n, parts, 16,
        [](const TextEntry& e, int depth) {
            return static_cast<unsigned>(depth < 8 ? e.key >> (56 - 8 * depth) : e.key2 >> (120 - 8 * depth)) & 0xFF;
        },
        [&longLess, ascending](const TextEntry& a, const TextEntry& b) {
            if (a.key != b.key)
                return a.key < b.key;
            if (a.key2 != b.key2)
                return a.key2 < b.key2;
            if (a.length > EntryTextBytes || b.length > EntryTextBytes)
                return longLess(a.index, b.index);
            // Both texts are whole in the entries and agree as far as the
            // shorter goes: the shorter comes first; equal texts keep their
            // order.
            if (a.length != b.length)
                return ascending ? a.length < b.length : a.length > b.length;
            return a.index < b.index;
        },
        from);
    if (!stopped())
        placeRows(from, parts);
}

// The sort block's layout for n rows: the entries from its start, then the
// rows' old places in their new order. The rows are gathered from the start
// of the block over the entries (and the places they no longer need).
template <class Entry>
size_t ReportModel::blockBytes(size_t n)
{
    return std::max(placesOffset<Entry>(n) + n * sizeof(uint32_t), n * sizeof(Row));
}

template <class Entry>
size_t ReportModel::placesOffset(size_t n)
{
    static_assert(sizeof(Entry) >= 12 && sizeof(Entry) % 4 == 0, "the gather needs entries of 12 bytes or more");
    return n * sizeof(Entry);
}

// Row i takes the row that was at from[i]; the rows are gathered at the
// start of the sort block, then copied back.
void ReportModel::placeRows(const uint32_t* from, int parts)
{
    const size_t n = m_rows.size();
    Row* moved = m_scratch->block.as<Row>();
    // Active marks name indexes: they follow their rows. The old places of
    // the active rows are marked in a bitmap, and the moves of those rows
    // looked up after one walk over the result.
    if (m_activeRow >= 0 || !m_activeRows.empty()) {
        std::vector<uint64_t> marked((n + 63) / 64);
        auto mark = [&](int r) {
            if (validRow(r))
                marked[static_cast<size_t>(r) >> 6] |= uint64_t(1) << (r & 63);
        };
        mark(m_activeRow);
        for (int r : m_activeRows)
            mark(r);
        std::vector<std::pair<uint32_t, int>> moves; // old place, new place
        for (size_t i = 0; i < n; ++i)
            if (marked[from[i] >> 6] >> (from[i] & 63) & 1)
                moves.emplace_back(from[i], static_cast<int>(i));
        std::sort(moves.begin(), moves.end());
        auto place = [&](int& r) {
            if (validRow(r))
                r = std::lower_bound(moves.begin(), moves.end(), std::make_pair(static_cast<uint32_t>(r), 0))->second;
        };
        for (int& r : m_activeRows)
            place(r);
        place(m_activeRow);
    }
    // Row i is written over the places from (4i + 4 - offset/4) on, offset
    // being where the places begin: with entries of 12 bytes or more those
    // are places up to i, read already when the rows before i are gathered.
    // The rows are gathered in rounds, each on the parts, each over places
    // that earlier rounds have read; the last few rows in order. The slot
    // index is brought up to date on the way.
    const size_t offsetWords = static_cast<size_t>(reinterpret_cast<const char*>(from) -
                                                   reinterpret_cast<const char*>(moved)) /
                               sizeof(uint32_t);
    auto gather = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const Row row = m_rows[from[i]];
            moved[i] = row;
            m_slotIndex[row.slot] = static_cast<int>(i);
        }
    };
    size_t done = 0;
    while (done < n) {
        const size_t safe = std::min(n, (done + offsetWords) / 4);
        if (safe - done < 4096) {
            gather(done, n);
            break;
        }
        runParts(parts, [&](int p) {
            size_t begin, end;
            pieceOf(safe - done, parts, p, begin, end);
            gather(done + begin, done + end);
        });
        done = safe;
    }
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(n, parts, p, begin, end);
        std::copy(moved + begin, moved + end, m_rows.begin() + begin);
    });
    m_rankDirty = true;
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

namespace {

void appendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (;;) {
        size_t quote = text.find('"');
        if (quote == std::string_view::npos) {
            out.append(text);
            break;
        }
        out.append(text.substr(0, quote + 1));
        out.push_back('"');
        text.remove_prefix(quote + 1);
    }
    out.push_back('"');
}

} // namespace

bool ReportModel::exportCsv(const wxString& path, wxString& error) const
{
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file) {
        error = "Cannot open " + path + " for writing: " + wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    std::string out;
    const size_t flushAt = size_t(4) << 20;
    out.reserve(flushAt + (size_t(64) << 10));
    bool ok = true;
    auto flush = [&] {
        if (ok && !out.empty() && std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
            ok = false;
            error = "Cannot write " + path + ": " + wxString::FromUTF8(std::strerror(errno));
        }
        out.clear();
    };

    bool first = true;
    for (const col_info& c : m_columns) {
        if (c.width == 0)
            continue;
        if (!first)
            out.push_back(',');
        first = false;
        appendQuoted(out, std::string_view(c.name.utf8_str()));
    }
    out.append("\r\n");

    std::string stripped;
    const size_t columns = std::min(m_columns.size(), m_slotWidth);
    for (const Row& row : m_rows) {
        const Cell* c = cells(row.slot);
        first = true;
        for (size_t col = 0; col < columns && ok; ++col) {
            if (m_columns[col].width == 0)
                continue;
            if (!first)
                out.push_back(',');
            first = false;
            std::string_view text = m_texts.view(c[col].display);
            if (!text.empty() && text[0] == '{') {
                if (text.substr(0, 5) == "{IMG:") {
                    text = sortView(c[col]);
                } else if (text.substr(0, 8) == "{IGNORE}") {
                    text.remove_prefix(8);
                } else {
                    stripped = DisplayMarkup::removeFmt(text);
                    text = stripped;
                }
            }
            appendQuoted(out, text);
        }
        out.append("\r\n");
        if (out.size() >= flushAt)
            flush();
        if (!ok)
            break;
    }
    flush();
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = "Cannot write " + path + ": " + wxString::FromUTF8(std::strerror(errno));
    }
    return ok;
}
