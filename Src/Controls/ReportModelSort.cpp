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
template <class F>
void runParts(int parts, F fn)
{
    std::vector<std::thread> helpers;
    for (int p = 1; p < parts; ++p)
        helpers.emplace_back([&fn, p] { fn(p); });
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

using Arena = std::basic_string<char, std::char_traits<char>, BulkAllocator<char>>;

// Appends the lower case of valid UTF-8 text.
void appendLower(Arena& out, std::string_view text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        uint32_t c = *p;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            ++p;
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : 0x1F;
        ++p;
        for (int i = 0; i < extra && p < end; ++i, ++p)
            c = (c << 6) | (*p & 0x3F);
        c = lowerChar(c);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// The first eight bytes of a key as one number, so that most comparisons
// need no memory compare.
uint64_t prefixOf(const char* p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < n ? static_cast<unsigned char>(p[i]) : 0);
    return v;
}

} // namespace

wxString reportLowerCase(const wxString& text)
{
    wxString lower;
    lower.reserve(text.length());
    for (wxUniChar c : text)
        lower += wxUniChar(lowerChar(c.GetValue()));
    return lower;
}

// One sort key of every row, by the row's slot (where its cells lie).
struct ReportSortKey
{
    bool ascending = true;
    bool numeric = true;
    BulkVector<double> values;
    BulkVector<uint64_t> prefix;  // bytes 0-7 of the lower-case text
    BulkVector<uint64_t> prefix2; // bytes 8-15
    BulkVector<const char*> text;
    BulkVector<uint32_t> length;
    std::vector<Arena> arenas; // one per part

    int compare(uint32_t a, uint32_t b) const
    {
        int c;
        if (numeric) {
            c = values[a] < values[b] ? -1 : values[b] < values[a] ? 1 : 0;
        } else if (prefix[a] != prefix[b]) {
            c = prefix[a] < prefix[b] ? -1 : 1;
        } else {
            uint32_t la = length[a], lb = length[b];
            int m = std::memcmp(text[a], text[b], std::min(la, lb));
            c = m != 0 ? (m < 0 ? -1 : 1) : la < lb ? -1 : la > lb ? 1 : 0;
        }
        return ascending ? c : -c;
    }
};

// Buffers of the sort, kept between sorts: a large grid is sorted again and
// again, and fresh memory costs more than the sort itself on some machines.
struct SortEntry
{
    uint64_t key;
    uint64_t key2;
    uint32_t index;
    uint32_t length; // of the text key, 0 for a number
};

// Texts up to this length lie whole in their sort entries.
constexpr uint32_t EntryTextBytes = 16;

// The bits of a number as an unsigned number of the same order.
uint64_t orderedBits(double value)
{
    if (value == 0)
        value = 0; // one zero
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
}

struct ReportModel::SortScratch
{
    std::vector<ReportSortKey> keys;
    BulkVector<SortEntry> entries;
    BulkVector<SortEntry> merged;
    BulkVector<Row> rows; // the rows in their new order, then swapped in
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
    std::from_chars_result r = std::from_chars(begin, end, d);
    if (r.ec != std::errc() || r.ptr != end)
        return 0;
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
    const size_t chunk = (n + parts - 1) / parts;
    auto range = [&](int p, size_t& begin, size_t& end) {
        begin = std::min(n, chunk * p);
        end = std::min(n, begin + chunk);
    };

    if (!m_scratch)
        m_scratch = std::make_unique<SortScratch>();
    SortScratch& scratch = *m_scratch;
    // Keys are read and kept slot by slot, in the order the cells and their
    // texts lie in memory: reading them in display order after an earlier
    // sort jumps all over a large grid's memory. Rows reach them through
    // their slots.
    const size_t slots = m_slotWidth ? m_cells.size() / m_slotWidth : m_rows.size() + m_freeSlots.size();
    const size_t slotChunk = (slots + parts - 1) / parts;
    auto slotRange = [&](int p, size_t& begin, size_t& end) {
        begin = std::min(slots, slotChunk * p);
        end = std::min(slots, begin + slotChunk);
    };
    std::vector<ReportSortKey>& keys = scratch.keys;
    keys.resize(m_sortColumns.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        ReportSortKey& key = keys[k];
        key.numeric = true;
        const int col = m_sortColumns[k];
        key.ascending = m_sortDirections[k];
        key.values.resize(slots);
        if (!validColumn(col) || static_cast<size_t>(col) >= m_slotWidth) {
            std::fill(key.values.begin(), key.values.end(), 0.0);
            continue;
        }
        // Numbers when every row's text is one (unused slots hold empty
        // texts, which are numbers); the values are read on the way.
        std::atomic<bool> allNumeric{true};
        runParts(parts, [&](int p) {
            size_t begin, end;
            slotRange(p, begin, end);
            for (size_t slot = begin; slot < end && allNumeric.load(std::memory_order_relaxed); ++slot) {
                std::string_view v = sortView(cells(static_cast<uint32_t>(slot))[col]);
                if (!isNumericSortText(v)) {
                    allNumeric = false;
                    break;
                }
                key.values[slot] = sortValue(v);
            }
        });
        if (allNumeric)
            continue;
        key.numeric = false;
        key.prefix.resize(slots);
        key.prefix2.resize(slots);
        key.text.resize(slots);
        key.length.resize(slots);
        key.arenas.resize(parts);
        runParts(parts, [&](int p) {
            size_t begin, end;
            slotRange(p, begin, end);
            Arena& arena = key.arenas[p];
            arena.clear();
            // The offsets wait in the prefix slots until the arena stops
            // moving.
            for (size_t slot = begin; slot < end; ++slot) {
                key.prefix[slot] = arena.size();
                appendLower(arena, sortView(cells(static_cast<uint32_t>(slot))[col]));
                key.length[slot] = static_cast<uint32_t>(arena.size() - key.prefix[slot]);
            }
            for (size_t slot = begin; slot < end; ++slot) {
                const char* text = arena.data() + key.prefix[slot];
                const uint32_t length = key.length[slot];
                key.text[slot] = text;
                key.prefix[slot] = prefixOf(text, length);
                key.prefix2[slot] = length > 8 ? prefixOf(text + 8, length - 8) : 0;
            }
        });
    }

    // Equal keys keep the rows' order: the old place decides last. The keys
    // from the given one on are compared.
    auto lessFrom = [this, &keys](size_t first, uint32_t a, uint32_t b) {
        const uint32_t slotA = m_rows[a].slot, slotB = m_rows[b].slot;
        for (size_t k = first; k < keys.size(); ++k) {
            int c = keys[k].compare(slotA, slotB);
            if (c != 0)
                return c < 0;
        }
        return a < b;
    };
    // The entries sorted carry the first key in a form whose order is the
    // key's order (a number's bits; a text's first sixteen bytes and its
    // length), so most comparisons read nothing beyond the two entries:
    // texts of up to sixteen bytes are compared whole there.
    BulkVector<SortEntry>& entries = scratch.entries;
    entries.resize(n);
    const ReportSortKey& firstKey = keys.front();
    runParts(parts, [&](int p) {
        size_t begin, end;
        range(p, begin, end);
        for (size_t r = begin; r < end; ++r) {
            const uint32_t slot = m_rows[r].slot;
            SortEntry e{0, 0, static_cast<uint32_t>(r), 0};
            if (firstKey.numeric) {
                e.key = orderedBits(firstKey.values[slot]);
            } else {
                e.key = firstKey.prefix[slot];
                e.key2 = firstKey.prefix2[slot];
                e.length = firstKey.length[slot];
            }
            if (!firstKey.ascending) {
                e.key = ~e.key;
                e.key2 = ~e.key2;
            }
            entries[r] = e;
        }
    });
    const bool ascending = firstKey.ascending;
    auto entryLess = [&lessFrom, ascending](const SortEntry& a, const SortEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.key2 != b.key2)
            return a.key2 < b.key2;
        if (a.length > EntryTextBytes || b.length > EntryTextBytes)
            return lessFrom(0, a.index, b.index);
        // Both texts are whole in the entries and agree as far as the shorter
        // goes: the shorter comes first. Equal texts leave it to the next keys.
        if (a.length != b.length)
            return ascending ? a.length < b.length : a.length > b.length;
        return lessFrom(1, a.index, b.index);
    };
    runParts(parts, [&](int p) {
        size_t begin, end;
        range(p, begin, end);
        std::sort(entries.begin() + begin, entries.begin() + end, entryLess);
    });
    // Merge the sorted parts pairwise, the pairs of a round side by side.
    BulkVector<SortEntry>& merged = scratch.merged;
    merged.resize(n);
    for (size_t width = chunk; width < n; width *= 2) {
        size_t pairs = (n + 2 * width - 1) / (2 * width);
        runParts(static_cast<int>(pairs), [&](int p) {
            size_t begin = std::min(n, 2 * width * p);
            size_t middle = std::min(n, begin + width);
            size_t end = std::min(n, middle + width);
            std::merge(entries.begin() + begin, entries.begin() + middle, entries.begin() + middle,
                       entries.begin() + end, merged.begin() + begin, entryLess);
        });
        entries.swap(merged);
    }
    // Active marks name indexes: map them to the rows' new places.
    if (!m_activeRows.empty() || m_activeRow >= 0) {
        std::vector<int> place(n);
        for (size_t i = 0; i < n; ++i)
            place[entries[i].index] = static_cast<int>(i);
        for (int& r : m_activeRows)
            if (validRow(r))
                r = place[r];
        if (validRow(m_activeRow))
            m_activeRow = place[m_activeRow];
    }
    // Row i takes the row that was at entries[i].index: gathered into the
    // spare array, which then becomes the rows.
    BulkVector<Row>& moved = scratch.rows;
    moved.resize(n);
    runParts(parts, [&](int p) {
        size_t begin, end;
        range(p, begin, end);
        for (size_t i = begin; i < end; ++i)
            moved[i] = m_rows[entries[i].index];
    });
    m_rows.swap(moved);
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
