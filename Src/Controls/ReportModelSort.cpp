// Sorting and export of the grid's model.
#include "Controls/ReportModel.h"

#include "Controls/DisplayMarkup.h"

#include <algorithm>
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

int partsFor(size_t n)
{
    if (n < 100000)
        return 1;
    unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 4u));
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

// Sorts the n entries at a, with b (room for n more) as the other half of
// the merges: each part sorts its piece, then the pieces are merged pairwise,
// each merge split over the parts by the place where its output divides.
// Less must be a strict total order. Returns a or b, where the result lies.
template <class T, class Less>
T* mergeSort(T* a, T* b, size_t n, int parts, Less less)
{
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(n, parts, p, begin, end);
        std::sort(a + begin, a + end, less);
    });
    const size_t chunk = (n + parts - 1) / parts;
    T* from = a;
    T* to = b;
    for (size_t width = chunk; width < n; width *= 2) {
        const size_t pairs = (n + 2 * width - 1) / (2 * width);
        const size_t pieces = std::max<size_t>(1, parts / pairs);
        runParts(static_cast<int>(pairs * pieces), [&](int task) {
            const size_t pair = task / pieces, piece = task % pieces;
            const size_t begin = std::min(n, 2 * width * pair);
            const size_t middle = std::min(n, begin + width);
            const size_t end = std::min(n, middle + width);
            const T* left = from + begin;
            const T* right = from + middle;
            const size_t leftCount = middle - begin, rightCount = end - middle;
            // How many of the first k outputs come from the left run.
            auto split = [&](size_t k) {
                size_t lo = k > rightCount ? k - rightCount : 0, hi = std::min(k, leftCount);
                while (lo < hi) {
                    const size_t i = lo + (hi - lo) / 2;
                    if (!less(right[k - i - 1], left[i]))
                        lo = i + 1;
                    else
                        hi = i;
                }
                return lo;
            };
            const size_t total = end - begin;
            const size_t first = total * piece / pieces, last = total * (piece + 1) / pieces;
            const size_t l0 = split(first), l1 = split(last);
            std::merge(left + l0, left + l1, right + (first - l0), right + (last - l1), to + begin + first, less);
        });
        std::swap(from, to);
    }
    return from;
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

    // Room for count objects of T; what the block held is not kept.
    template <class T>
    T* reserve(size_t count)
    {
        const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
        if (bytes > m_bytes) {
            // Grown, not taken anew: the pages already touched stay.
            m_data = bulk::reallocate(m_data, m_bytes, bytes);
            m_bytes = bytes;
        }
        return static_cast<T*>(m_data);
    }
    template <class T>
    T* as() const
    {
        return static_cast<T*>(m_data);
    }
    size_t bytes() const { return m_bytes; }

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

// One sort key. Numbers are kept by slot (where a row's cells lie) for the
// keys after the first; texts are compared straight from the cells.
struct ReportSortKey
{
    int col = -1; // -1: a column without cells, where every row is alike
    bool ascending = true;
    bool numeric = true;
    SortBlock bits; // ordered bits of each slot's number
};

// Buffers of the sort, kept between sorts: the entries, and a spare block
// that holds the first key by slot, then the other half of the merges, then
// the rows in their new order.
struct ReportModel::SortScratch
{
    std::vector<ReportSortKey> keys;
    SortBlock entries;
    SortBlock spare;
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

void ReportModel::sortRows()
{
    const size_t n = m_rows.size();
    if (n < 2 || m_sortColumns.empty())
        return;
    const int parts = partsFor(n);
    if (!m_scratch)
        m_scratch = std::make_unique<SortScratch>();
    SortScratch& scratch = *m_scratch;

    // Keys are read slot by slot, in the order the cells and their texts lie
    // in memory: reading them in display order after an earlier sort jumps
    // all over a large grid's memory. Rows reach them through their slots.
    const size_t slots = m_slotWidth ? m_cells.size() / m_slotWidth : m_rows.size() + m_freeSlots.size();
    auto slotPiece = [&](int p, size_t& begin, size_t& end) { pieceOf(slots, parts, p, begin, end); };
    auto rowPiece = [&](int p, size_t& begin, size_t& end) { pieceOf(n, parts, p, begin, end); };

    // Numbers when every slot's text is one (unused slots hold empty texts,
    // which are numbers): their ordered bits are written on the way, and
    // false comes back at the first text that is no number.
    auto readNumbers = [&](int col, uint64_t* bits) {
        std::atomic<bool> numeric{true};
        runParts(parts, [&](int p) {
            size_t begin, end;
            slotPiece(p, begin, end);
            for (size_t slot = begin; slot < end; ++slot) {
                if ((slot & 1023) == 0 && !numeric.load(std::memory_order_relaxed))
                    return;
                const std::string_view v = sortView(cells(static_cast<uint32_t>(slot))[col]);
                if (!isNumericSortText(v)) {
                    numeric = false;
                    return;
                }
                bits[slot] = orderedBits(sortValue(v));
            }
        });
        return numeric.load();
    };

    std::vector<ReportSortKey>& keys = scratch.keys;
    keys.resize(m_sortColumns.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        ReportSortKey& key = keys[k];
        const int col = m_sortColumns[k];
        key.ascending = m_sortDirections[k];
        key.numeric = true;
        key.col = validColumn(col) && static_cast<size_t>(col) < m_slotWidth ? col : -1;
        // The first key goes into the entries below; the others are kept by
        // slot for comparing rows whose earlier keys are equal.
        if (k > 0 && key.col >= 0)
            key.numeric = readNumbers(col, key.bits.reserve<uint64_t>(slots));
    }
    auto compareKey = [this](const ReportSortKey& key, uint32_t slotA, uint32_t slotB) {
        int c;
        if (key.col < 0) {
            c = 0;
        } else if (key.numeric) {
            const uint64_t a = key.bits.as<uint64_t>()[slotA], b = key.bits.as<uint64_t>()[slotB];
            c = a < b ? -1 : b < a ? 1 : 0;
        } else {
            c = compareLower(sortView(cells(slotA)[key.col]), sortView(cells(slotB)[key.col]));
        }
        return key.ascending ? c : -c;
    };
    // Equal keys keep the rows' order: the old place decides last. The keys
    // from the given one on are compared.
    auto lessFrom = [this, &keys, &compareKey](size_t first, uint32_t a, uint32_t b) {
        if (first >= keys.size())
            return a < b;
        const uint32_t slotA = m_rows[a].slot, slotB = m_rows[b].slot;
        for (size_t k = first; k < keys.size(); ++k) {
            const int c = compareKey(keys[k], slotA, slotB);
            if (c != 0)
                return c < 0;
        }
        return a < b;
    };

    // The first key by slot goes into the spare block, the entries are made
    // from it row by row and sorted with the spare block as the merges'
    // other half; the rows are then gathered in their new order into
    // whichever block the result left free.
    ReportSortKey& firstKey = keys.front();
    auto units = [](size_t bytes, size_t size) { return (bytes + size - 1) / size; };
    const size_t rowBytes = n * sizeof(Row);
    uint64_t* slotBits = scratch.spare.reserve<uint64_t>(std::max(slots, units(rowBytes, sizeof(uint64_t))));
    bool numeric = firstKey.col < 0;
    if (numeric)
        std::fill(slotBits, slotBits + slots, orderedBits(0));
    else
        numeric = readNumbers(firstKey.col, slotBits);
    // Longer texts of the first key are compared whole through the key.
    firstKey.numeric = numeric;
    if (numeric) {
        NumberEntry* entries = scratch.entries.reserve<NumberEntry>(n);
        const uint64_t flip = firstKey.ascending ? 0 : ~uint64_t(0);
        runParts(parts, [&](int p) {
            size_t begin, end;
            rowPiece(p, begin, end);
            for (size_t r = begin; r < end; ++r)
                entries[r] = NumberEntry{slotBits[m_rows[r].slot] ^ flip, static_cast<uint32_t>(r)};
        });
        NumberEntry* other = scratch.spare.as<NumberEntry>(); // room for the rows is room for n entries
        placeRows(mergeSort(entries, other, n, parts, [&lessFrom](const NumberEntry& a, const NumberEntry& b) {
                      if (a.key != b.key)
                          return a.key < b.key;
                      return lessFrom(1, a.index, b.index);
                  }),
                  parts);
        return;
    }
    TextEntry* staged = scratch.spare.reserve<TextEntry>(std::max({slots, n, units(rowBytes, sizeof(TextEntry))}));
    runParts(parts, [&](int p) {
        size_t begin, end;
        slotPiece(p, begin, end);
        for (size_t slot = begin; slot < end; ++slot)
            setTextKey(staged[slot], sortView(cells(static_cast<uint32_t>(slot))[firstKey.col]));
    });
    TextEntry* entries = scratch.entries.reserve<TextEntry>(n);
    const bool ascending = firstKey.ascending;
    runParts(parts, [&](int p) {
        size_t begin, end;
        rowPiece(p, begin, end);
        for (size_t r = begin; r < end; ++r) {
            TextEntry e = staged[m_rows[r].slot];
            e.index = static_cast<uint32_t>(r);
            if (!ascending) {
                e.key = ~e.key;
                e.key2 = ~e.key2;
            }
            entries[r] = e;
        }
    });
    placeRows(mergeSort(entries, staged, n, parts,
                        [&lessFrom, ascending](const TextEntry& a, const TextEntry& b) {
                            if (a.key != b.key)
                                return a.key < b.key;
                            if (a.key2 != b.key2)
                                return a.key2 < b.key2;
                            if (a.length > EntryTextBytes || b.length > EntryTextBytes)
                                return lessFrom(0, a.index, b.index);
                            // Both texts are whole in the entries and agree as
                            // far as the shorter goes: the shorter comes first.
                            // Equal texts leave it to the next keys.
                            if (a.length != b.length)
                                return ascending ? a.length < b.length : a.length > b.length;
                            return lessFrom(1, a.index, b.index);
                        }),
              parts);
}

// Row i takes the row that was at sorted[i].index. The rows are gathered
// into the sort block that does not hold the entries, then copied back.
template <class Entry>
void ReportModel::placeRows(const Entry* sorted, int parts)
{
    const size_t n = m_rows.size();
    SortScratch& scratch = *m_scratch;
    Row* moved = static_cast<const void*>(sorted) == scratch.entries.as<void>() ? scratch.spare.reserve<Row>(n)
                                                                                 : scratch.entries.reserve<Row>(n);
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(n, parts, p, begin, end);
        for (size_t i = begin; i < end; ++i)
            moved[i] = m_rows[sorted[i].index];
    });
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
        for (size_t i = 0; i < n; ++i) {
            const uint32_t old = sorted[i].index;
            if (marked[old >> 6] >> (old & 63) & 1)
                moves.emplace_back(old, static_cast<int>(i));
        }
        std::sort(moves.begin(), moves.end());
        auto place = [&](int& r) {
            if (!validRow(r))
                return;
            auto at = std::lower_bound(moves.begin(), moves.end(), std::make_pair(static_cast<uint32_t>(r), 0));
            r = at->second;
        };
        for (int& r : m_activeRows)
            place(r);
        place(m_activeRow);
    }
    runParts(parts, [&](int p) {
        size_t begin, end;
        pieceOf(n, parts, p, begin, end);
        std::copy(moved + begin, moved + end, m_rows.begin() + begin);
    });
    m_slotIndexDirty = true;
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
