#include "Foundation/TextUtil.h"
#include "Foundation/NumberUtil.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The fast length of a literal below reads the bytes of its block beyond
// the literal's end, which can never fault but which AddressSanitizer and
// ThreadSanitizer rightly report (the bytes may belong to a freed block): a
// build with either takes the plain loop instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VL_LITERAL_BLOCK_READS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VL_LITERAL_BLOCK_READS 0
#endif
#endif
#if !defined(VL_LITERAL_BLOCK_READS) && defined(__SSE2__)
#define VL_LITERAL_BLOCK_READS 1
#endif
#if !defined(VL_LITERAL_BLOCK_READS)
#define VL_LITERAL_BLOCK_READS 0
#endif

const wxString vlxEmptyString;
const wxString wxPathSeparator(wxFILE_SEP_PATH);

int wxFind(const wxString& text, const wxString& pattern, int start)
{
    if (start < 0)
        start = 0;
    if ((size_t)start > text.length())
        return -1;
    size_t pos = text.find(pattern, (size_t)start);
    return pos == wxString::npos ? -1 : (int)pos;
}

// The in-place readers below look at the wide characters a wxString holds.
static_assert(wxUSE_UNICODE_WCHAR, "wxString holds wide characters");

namespace {

#if VL_LITERAL_BLOCK_READS
// The movemasks of the 16 bytes at block: those that are zero, and those
// with the high bit set.
inline void literalBlockMasks(const __m128i bytes, unsigned& zeros, unsigned& high)
{
    zeros = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    high = unsigned(_mm_movemask_epi8(bytes));
}

// asciiLength for a literal that the 16 bytes read at its start do not
// hold whole: the rest is read in aligned blocks, which never reach into
// another page (as the C library's strlen reads).
[[gnu::noinline]] size_t asciiLengthByBlocks(const char* literal)
{
    const unsigned skip = unsigned(reinterpret_cast<uintptr_t>(literal) & 15);
    const char* block = literal - skip;
    unsigned zeros, high;
    literalBlockMasks(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zeros, high);
    zeros >>= skip;
    high >>= skip;
    size_t before = 0; // the literal's bytes in the blocks already read
    size_t inBlock = 16 - skip;
    while (zeros == 0) {
        if (high != 0)
            return wxString::npos;
        before += inBlock;
        inBlock = 16;
        block += 16;
        literalBlockMasks(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zeros, high);
    }
    const unsigned end = unsigned(__builtin_ctz(zeros));
    return (high & ((1u << end) - 1)) != 0 ? wxString::npos : before + end;
}
#endif

// The length of an ASCII literal, or npos when it holds another byte. Every
// literal search asks this first, a few million times an import, for
// literals of a few characters: the 16 bytes from the literal's start are
// looked at at once when they lie in one page (the bytes after its end are
// readable then, and are masked off).
[[gnu::always_inline]] inline size_t asciiLength(const char* literal)
{
#if VL_LITERAL_BLOCK_READS
    const uintptr_t address = reinterpret_cast<uintptr_t>(literal);
    if ((address & 4095) <= 4096 - 16) {
        unsigned zeros, high;
        literalBlockMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(literal)), zeros, high);
        if (zeros != 0) {
            const unsigned end = unsigned(__builtin_ctz(zeros));
            return (high & ((1u << end) - 1)) != 0 ? wxString::npos : end;
        }
    }
    return asciiLengthByBlocks(literal);
#else
    size_t n = 0;
    for (; literal[n]; ++n)
        if (static_cast<unsigned char>(literal[n]) > 127)
            return wxString::npos;
    return n;
#endif
}

template <class PatternChar>
bool sameAt(const wxStringCharType* at, const PatternChar* literal, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (at[i] != static_cast<wxStringCharType>(literal[i]))
            return false;
    return true;
}

// First position at or after from where the literal of length n (ASCII, or
// characters of a text) occurs in the length characters at data.
//
// The texts are mostly single lines and the literals short, starting with a
// blank or a mark that occurs all over a line: the candidates are the
// positions holding the literal's first two characters, four positions
// compared at once, so that few are looked at one by one and nothing is set
// up per call.
template <class PatternChar>
size_t findAsciiIn(const wxStringCharType* data, size_t length, const PatternChar* literal, size_t n, size_t from)
{
    if (from > length || n > length - from)
        return wxString::npos;
    if (n == 0)
        return from;
    const wxStringCharType first = static_cast<wxStringCharType>(literal[0]);
    const size_t last = length - n; // the last position the literal fits at
    size_t i = from;
#if defined(__SSE2__)
    static_assert(sizeof(wxStringCharType) == 4, "four characters to a vector");
    const __m128i firsts = _mm_set1_epi32(int(first));
#endif
    if (n == 1) {
#if defined(__SSE2__)
        for (; i + 3 <= last; i += 4) {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const unsigned found = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(at, firsts))));
            if (found != 0)
                return i + unsigned(__builtin_ctz(found));
        }
#endif
        for (; i <= last; ++i)
            if (data[i] == first)
                return i;
        return wxString::npos;
    }
    const wxStringCharType second = static_cast<wxStringCharType>(literal[1]);
#if defined(__SSE2__)
    const __m128i seconds = _mm_set1_epi32(int(second));
    // Positions i..i+3 with their next characters: i + 4 < length, as
    // i + 3 <= last and n >= 2.
    if (last - i >= 3) {
        // The candidates among the four positions from j, those before i
        // being already looked at.
        const auto candidatesAt = [&](size_t j) {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j + 1));
            return unsigned(_mm_movemask_ps(
                _mm_castsi128_ps(_mm_and_si128(_mm_cmpeq_epi32(at, firsts), _mm_cmpeq_epi32(next, seconds)))));
        };
        const auto confirmed = [&](size_t j, unsigned candidates) {
            for (; candidates != 0; candidates &= candidates - 1) {
                const size_t k = j + unsigned(__builtin_ctz(candidates));
                if (sameAt(data + k + 2, literal + 2, n - 2))
                    return k;
            }
            return wxString::npos;
        };
        // Positions j..j+3 with their next characters: j + 4 < length, as
        // j + 3 <= last and n >= 2. Eight positions a round, the two halves
        // looked at apart only when one holds a candidate.
        for (; i + 7 <= last; i += 8) {
            const unsigned low = candidatesAt(i), high = candidatesAt(i + 4);
            if ((low | high) == 0)
                continue;
            if (const size_t k = confirmed(i, low | (high << 4)); k != wxString::npos)
                return k;
        }
        if (i + 3 <= last) {
            if (const size_t k = confirmed(i, candidatesAt(i)); k != wxString::npos)
                return k;
            i += 4;
        }
        // The last one to three positions: the four that end at last, less
        // those already looked at.
        if (i <= last) {
            const size_t j = last - 3;
            return confirmed(j, candidatesAt(j) & (~0u << (i - j)));
        }
        return wxString::npos;
    }
#endif
    for (; i <= last; ++i)
        if (data[i] == first && data[i + 1] == second && sameAt(data + i + 2, literal + 2, n - 2))
            return i;
    return wxString::npos;
}

size_t findAscii(const wxString& text, const char* literal, size_t n, size_t from)
{
    return findAsciiIn(text.wx_str(), text.length(), literal, n, from);
}

// A literal that is not ASCII is searched for as a wxString reads it. Out of
// line, so that the in-place searches need no room for a text.
template <class Search>
[[gnu::cold, gnu::noinline]] auto withLiteralAsText(const char* literal, Search search)
{
    return search(wxString(literal));
}

// Where a reverse search ends: -1 (or past the text) is the text's end.
int reverseSearchEnd(int end, int length)
{
    if (end == -1 || end > length)
        return length;
    return end < 0 ? 0 : end;
}

} // namespace

int wxFind(const wxString& text, const char* pattern, int start)
{
    const size_t n = asciiLength(pattern);
    if (n == wxString::npos)
        return withLiteralAsText(pattern, [&](const wxString& p) { return wxFind(text, p, start); });
    if (start < 0)
        start = 0;
    if ((size_t)start > text.length())
        return -1;
    const size_t pos = findAscii(text, pattern, n, (size_t)start);
    return pos == wxString::npos ? -1 : (int)pos;
}

int wxFindReverse(const wxString& text, const char* pattern, int end)
{
    const size_t n = asciiLength(pattern);
    if (n == wxString::npos)
        return wxFindReverse(text, wxString(pattern), end);
    if (text.empty() || n == 0)
        return -1;
    end = reverseSearchEnd(end, (int)text.length());
    const wxStringCharType* data = text.wx_str();
    for (int i = end - (int)n; i >= 0; --i)
        if (sameAt(data + i, pattern, n))
            return i;
    return -1;
}

bool vlxContains(const wxString& text, const char* pattern)
{
    const size_t n = asciiLength(pattern);
    if (n == wxString::npos)
        return withLiteralAsText(pattern, [&](const wxString& p) { return text.Contains(p); });
    return findAscii(text, pattern, n, 0) != wxString::npos;
}

bool vlxStartsWith(const wxString& text, const char* prefix)
{
    const size_t n = asciiLength(prefix);
    if (n == wxString::npos)
        return withLiteralAsText(prefix, [&](const wxString& p) { return text.StartsWith(p); });
    return n <= text.length() && sameAt(text.wx_str(), prefix, n);
}

bool vlxEndsWith(const wxString& text, const char* suffix)
{
    const size_t n = asciiLength(suffix);
    if (n == wxString::npos)
        return withLiteralAsText(suffix, [&](const wxString& p) { return text.EndsWith(p); });
    return n <= text.length() && sameAt(text.wx_str() + text.length() - n, suffix, n);
}

bool vlxEquals(const wxString& text, const char* literal)
{
    const size_t n = asciiLength(literal);
    if (n == wxString::npos)
        return withLiteralAsText(literal, [&](const wxString& p) { return text == p; });
    return n == text.length() && sameAt(text.wx_str(), literal, n);
}

namespace {

// "A" to "Z" lowered to "a" to "z", every other character kept.
constexpr uint32_t plainLower(uint32_t c)
{
    return c - 'A' < 26u ? c + ('a' - 'A') : c;
}

// Lowers the characters from the first on, sixteen at a time, while they are
// ASCII; how many it lowered. Written so that the compiler makes the loops
// parallel (the texts do not overlap).
size_t lowerPlainAscii(const wxStringCharType* __restrict from, wxStringCharType* __restrict to, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        uint32_t high = 0;
        for (size_t k = 0; k < 16; ++k)
            high |= (uint32_t)from[i + k];
        if (high >= 128)
            break;
        for (size_t k = 0; k < 16; ++k)
            to[i + k] = (wxStringCharType)plainLower((uint32_t)from[i + k]);
    }
    return i;
}

// The lowering the case-free search uses, per thread: what wxTolower gives
// for the characters below 128 under the C library's current locale, made
// again only when the locale changes (filling it took longer than many
// searches), and the last long text searched with its lowered copy. The site
// readers search the same hand text for a few dozen headers in a row (each
// site asked in turn), and a search of the lowered copy runs at the speed of
// wxFind.
struct CaseFreeSearch
{
    bool made = false;
    std::string locale;
    wxStringCharType ascii[128];
    // The table lowers "A" to "Z" to "a" to "z" and keeps every other
    // character below 128 (not so in a Turkish locale, which lowers "I" to
    // U+0131).
    bool plainAscii = false;
    std::wstring text, lowered;

    // Texts shorter than this are searched in place: lines, names.
    static const size_t kShortest = 512;
    // Nor is a copy kept of a text longer than this (whole files).
    static const size_t kLongest = 1 << 18;

    wxStringCharType lower(wxStringCharType c) const
    {
        return (unsigned long)c < 128 ? ascii[c] : (wxStringCharType)wxTolower(c);
    }

    static CaseFreeSearch& current()
    {
        thread_local CaseFreeSearch search;
        const char* now = std::setlocale(LC_CTYPE, nullptr);
        const char* name = now ? now : "";
        if (!search.made || search.locale != name) {
            search.plainAscii = true;
            for (int c = 0; c < 128; ++c) {
                search.ascii[c] = (wxStringCharType)wxTolower((wxStringCharType)c);
                search.plainAscii = search.plainAscii && (uint32_t)search.ascii[c] == plainLower((uint32_t)c);
            }
            search.locale = name;
            search.made = true;
            search.text.clear();
            search.lowered.clear();
        }
        return search;
    }

    // The lowered copy of a text of kShortest to kLongest characters; null
    // for another length.
    const std::wstring* loweredCopy(const wxString& of)
    {
        const size_t n = of.length();
        if (n < kShortest || n > kLongest)
            return nullptr;
        const wxStringCharType* t = of.wx_str();
        if (text.size() != n || text.compare(0, n, t, n) != 0) {
            text.assign(t, n);
            lowered.resize(n);
            size_t i = 0;
            // Sixteen characters at a time while they are ASCII and the
            // locale lowers ASCII plainly (a loop the compiler makes
            // parallel): a look-through lowers a new head at every line.
            if (plainAscii)
                i = lowerPlainAscii(t, &lowered[0], n);
            for (; i < n; ++i)
                lowered[i] = lower(t[i]);
        }
        return &lowered;
    }
};

static_assert(sizeof(wxStringCharType) == sizeof(wchar_t), "wxString holds wchar_t");

} // namespace

namespace {

// The pattern lowered as the search lowers it: on the stack up to 64
// characters (the patterns are short literals).
class LoweredPattern
{
public:
    LoweredPattern(const CaseFreeSearch& search, const wxString& pattern) : m_length(pattern.length())
    {
        const wxStringCharType* p = pattern.wx_str();
        for (size_t k = 0; k < m_length; ++k)
            room()[k] = search.lower(p[k]);
    }
    // An ASCII literal of n characters.
    LoweredPattern(const CaseFreeSearch& search, const char* ascii, size_t n) : m_length(n)
    {
        for (size_t k = 0; k < n; ++k)
            room()[k] = search.lower((wxStringCharType)(unsigned char)ascii[k]);
    }
    LoweredPattern(const LoweredPattern&) = delete;
    LoweredPattern& operator=(const LoweredPattern&) = delete;
    LoweredPattern(LoweredPattern&& other) noexcept : m_length(other.m_length), m_large(std::move(other.m_large))
    {
        if (m_length <= 64)
            std::copy(other.m_small, other.m_small + m_length, m_small);
        m_chars = m_length > 64 ? m_large.data() : m_small;
    }
    const wxStringCharType* chars() const { return m_chars; }
    size_t length() const { return m_length; }

private:
    wxStringCharType* room()
    {
        if (m_length > 64 && m_large.empty()) {
            m_large.resize(m_length);
            m_chars = m_large.data();
        }
        return m_chars;
    }
    size_t m_length;
    wxStringCharType m_small[64];
    std::vector<wxStringCharType> m_large;
    wxStringCharType* m_chars = m_small;
};

// Where the lowered pattern next occurs in the text from start on, as the
// search of both texts lowered finds it; npos for nowhere. lowered is the
// text's lowered copy, or null for a text searched in place.
size_t findLowered(const CaseFreeSearch& search, const wxString& text, const std::wstring* lowered,
                   const LoweredPattern& wanted, size_t start)
{
    const size_t n = text.length(), m = wanted.length();
    if (m == 0)
        return start <= n ? start : std::wstring::npos;
    if (lowered) {
        const size_t at = findAsciiIn(lowered->data(), lowered->size(), wanted.chars(), m, start);
        return at == wxString::npos ? std::wstring::npos : at;
    }
    const wxStringCharType* t = text.wx_str();
    const wxStringCharType* w = wanted.chars();
    for (size_t i = start; i + m <= n; ++i) {
        if (search.lower(t[i]) != w[0])
            continue;
        size_t k = 1;
        while (k < m && search.lower(t[i + k]) == w[k])
            ++k;
        if (k == m)
            return i;
    }
    return std::wstring::npos;
}

// Whether the text holds the lowered pattern at the position.
bool holdsLowered(const CaseFreeSearch& search, const wxString& text, const std::wstring* lowered,
                  const LoweredPattern& wanted, size_t at)
{
    const size_t n = text.length(), m = wanted.length();
    if (at > n || m > n - at)
        return false;
    if (lowered)
        return lowered->compare(at, m, wanted.chars(), m) == 0;
    const wxStringCharType* t = text.wx_str() + at;
    for (size_t k = 0; k < m; ++k)
        if (search.lower(t[k]) != wanted.chars()[k])
            return false;
    return true;
}

} // namespace

namespace {

// wxFindIgnoreCase for a pattern of m characters, lowered by lower (given
// the search's lowering).
template <class Lower>
int findIgnoringCase(const wxString& text, size_t m, int start, const Lower& lower)
{
    // The same as wxFind on both texts lowered (wxString::Lower lowers each
    // character with wxTolower).
    if (start < 0)
        start = 0;
    const size_t n = text.length();
    if ((size_t)start > n)
        return -1;
    if (m == 0)
        return start;
    if (m > n - (size_t)start)
        return -1;
    CaseFreeSearch& search = CaseFreeSearch::current();
    const LoweredPattern wanted = lower(search);
    const size_t at = findLowered(search, text, search.loweredCopy(text), wanted, (size_t)start);
    return at == std::wstring::npos ? -1 : (int)at;
}

} // namespace

int wxFindIgnoreCase(const wxString& text, const wxString& pattern, int start)
{
    return findIgnoringCase(text, pattern.length(), start,
                            [&](const CaseFreeSearch& search) { return LoweredPattern(search, pattern); });
}

int wxFindIgnoreCase(const wxString& text, const char* pattern, int start)
{
    const size_t m = asciiLength(pattern);
    if (m == wxString::npos)
        return withLiteralAsText(pattern, [&](const wxString& p) { return wxFindIgnoreCase(text, p, start); });
    return findIgnoringCase(text, m, start,
                            [&](const CaseFreeSearch& search) { return LoweredPattern(search, pattern, m); });
}

int vlxFindFollowedIgnoreCase(const wxString& text, const wxString& beginning, const std::vector<wxString>& rests,
                              size_t* which)
{
    const size_t n = text.length(), m = beginning.length();
    if (m > n)
        return -1;
    CaseFreeSearch& search = CaseFreeSearch::current();
    const LoweredPattern wanted(search, beginning);
    std::vector<LoweredPattern> follows;
    follows.reserve(rests.size());
    for (const wxString& rest : rests)
        follows.emplace_back(search, rest);
    const std::wstring* lowered = search.loweredCopy(text);
    for (size_t at = findLowered(search, text, lowered, wanted, 0); at != std::wstring::npos && at + m <= n;
         at = findLowered(search, text, lowered, wanted, at + 1))
        for (size_t k = 0; k < follows.size(); ++k)
            if (holdsLowered(search, text, lowered, follows[k], at + m)) {
                if (which)
                    *which = k;
                return (int)at;
            }
    return -1;
}

wxString vlxLowerAsWx(const wxString& text)
{
    // wxString::Lower lowers each character with wxTolower, a call into the
    // C library for each; the characters below 128 come from the table of
    // the case-free search, the others from wxTolower as there. Lowered a
    // stretch at a time on the stack onto a text made to the length.
    const CaseFreeSearch& search = CaseFreeSearch::current();
    const wxStringCharType* t = text.wx_str();
    const size_t n = text.length();
    wxString lowered;
    lowered.reserve(n);
    wxStringCharType stretch[256];
    for (size_t done = 0; done < n;) {
        const size_t count = std::min(n - done, sizeof stretch / sizeof stretch[0]);
        for (size_t i = 0; i < count; ++i)
            stretch[i] = search.lower(t[done + i]);
        lowered.append(stretch, count);
        done += count;
    }
    return lowered;
}

int wxFindReverse(const wxString& text, const wxString& pattern, int end)
{
    if (text.empty() || pattern.empty())
        return -1;
    end = reverseSearchEnd(end, (int)text.length());
    const int last = end - (int)pattern.length();
    if (last < 0)
        return -1;
    size_t pos = text.rfind(pattern, (size_t)last);
    return pos == wxString::npos ? -1 : (int)pos;
}

int wxFindReverseIgnoreCase(const wxString& text, const wxString& pattern, int end)
{
    return wxFindReverse(text.Lower(), pattern.Lower(), end);
}

int wxFindStringInArray(const wxString& text, const Array<wxString>& array)
{
    // The readers look up a name among a table's seats at every action:
    // most seats' names differ in length, told without a call.
    const size_t length = text.length();
    for (int i = 0; i < array.getSize(); ++i) {
        const wxString& item = array.access(i);
        if (item.length() == length && std::wmemcmp(item.wx_str(), text.wx_str(), length) == 0)
            return i;
    }
    return -1;
}

wxString vlxMid(const wxString& text, size_t from, size_t count)
{
    const size_t length = text.length();
    if (from >= length)
        return wxString();
    return wxString(text.wx_str() + from, std::min(count, length - from));
}

wxString vlxTrimmed(const wxString& text)
{
    wxString s = text;
    s.Trim(true).Trim(false);
    return s;
}

wxString vlxAfter(const wxString& text, const wxString& marker)
{
    const size_t at = text.find(marker);
    return at == wxString::npos ? wxString() : text.Mid(at + marker.length());
}

wxString vlxBefore(const wxString& text, const wxString& marker)
{
    const size_t at = text.find(marker);
    return at == wxString::npos ? text : text.Left(at);
}

wxString vlxAfter(const wxString& text, const char* marker)
{
    const size_t n = asciiLength(marker);
    if (n == wxString::npos)
        return withLiteralAsText(marker, [&](const wxString& p) { return vlxAfter(text, p); });
    const size_t at = findAscii(text, marker, n, 0);
    return at == wxString::npos ? wxString() : vlxMid(text, at + n);
}

wxString vlxBefore(const wxString& text, const char* marker)
{
    const size_t n = asciiLength(marker);
    if (n == wxString::npos)
        return withLiteralAsText(marker, [&](const wxString& p) { return vlxBefore(text, p); });
    const size_t at = findAscii(text, marker, n, 0);
    return at == wxString::npos ? text : vlxMid(text, 0, at);
}

wxString vlxLastWord(const wxString& text)
{
    const size_t at = text.find_last_of(' ');
    return at == wxString::npos ? text : text.Mid(at + 1);
}

wxString wxReplace(const wxString& text, const wxString& oldText, const wxString& newText)
{
    // Every occurrence, left to right and none overlapping, as
    // wxString::Replace replaces them, without its copy of the text and its
    // list of the places: most calls find nothing and give the text back.
    if (oldText.empty())
        return text;
    size_t at = text.find(oldText);
    if (at == wxString::npos)
        return text;
    wxString result;
    result.reserve(text.length() + (newText.length() > oldText.length() ? newText.length() - oldText.length() : 0));
    size_t from = 0;
    do {
        result.append(text, from, at - from);
        result.append(newText);
        from = at + oldText.length();
        at = text.find(oldText, from);
    } while (at != wxString::npos);
    result.append(text, from, wxString::npos);
    return result;
}

wxString wxReplaceIgnoreCase(const wxString& text, const wxString& oldText, const wxString& newText)
{
    if (oldText.empty())
        return text;
    wxString result(text);
    const wxString lowerOld = oldText.Lower();
    wxString lower = result.Lower();
    int pos = wxFind(lower, lowerOld, 0);
    while (pos != -1) {
        result = result.Left(pos) + newText + result.Mid(pos + lowerOld.length());
        lower = result.Lower();
        pos = wxFind(lower, lowerOld, pos + (int)newText.length());
    }
    return result;
}

wxString wxReplaceLongString(const wxString& text, const wxString& oldText, const wxString& newText)
{
    return wxReplace(text, oldText, newText);
}

// The text from start to end (moved by endOffset), both clamped to the text.
static wxString cutClamped(const wxString& text, int start, int end, int endOffset)
{
    const int length = (int)text.length();
    end += endOffset;
    start = std::max(0, std::min(start, length));
    end = std::max(start, std::min(end, length));
    return vlxMid(text, size_t(start), size_t(end - start));
}

// Shared tail of wxGetBetween and wxGetBetweenReverse: the open marker was
// found at openPos (or is empty).
static wxString getBetweenFrom(const wxString& text, int openPos, const wxString& open,
                               const wxString& close, int startOffset, int endOffset)
{
    const int length = (int)text.length();
    int start = (open.empty() ? 0 : openPos + (int)open.length()) + startOffset;
    int end;
    if (close.empty()) {
        end = length;
    } else {
        end = wxFind(text, close, start);
        if (end == -1)
            return wxString();
    }
    return cutClamped(text, start, end, endOffset);
}

wxString wxGetBetween(const wxString& text, const wxString& open, const wxString& close,
                      int startOffset, int endOffset)
{
    int openPos = 0;
    if (!open.empty()) {
        openPos = wxFind(text, open, 0);
        if (openPos == -1)
            return wxString();
    }
    return getBetweenFrom(text, openPos, open, close, startOffset, endOffset);
}

wxString wxGetBetweenReverse(const wxString& text, const wxString& open, const wxString& close,
                             int startOffset, int endOffset)
{
    int openPos = 0;
    if (!open.empty()) {
        openPos = wxFindReverse(text, open, -1);
        if (openPos == -1)
            return wxString();
    }
    return getBetweenFrom(text, openPos, open, close, startOffset, endOffset);
}

Array<wxString> vlTokenizeBetween(const wxString& text, const wxString& open, const wxString& close)
{
    Array<wxString> pieces;
    wxString rest = text;
    for (;;) {
        const wxString piece = wxGetBetween(rest, open, close, 0, 0);
        if (piece.empty())
            break;
        pieces.append(piece);
        rest = wxGetBetween(rest, piece, wxString(), 0, 0);
    }
    return pieces;
}

namespace {

// The runs of the length characters at data that are no delimiter, as the
// toolkit's tokenizer in its strtok mode gives them, counted and taken in
// two quick passes of our own: the readers split every card list this way,
// and a list made to its size holds no room to spare in the hands waiting to
// be written.
template <class Delimiter>
Array<wxString> tokensOf(const wxStringCharType* data, size_t length, Delimiter delimiter)
{
    auto eachToken = [&](auto take) {
        for (size_t i = 0; i < length;) {
            while (i < length && delimiter(data[i]))
                ++i;
            const size_t start = i;
            while (i < length && !delimiter(data[i]))
                ++i;
            if (i > start)
                take(start, i - start);
        }
    };
    int count = 0;
    eachToken([&count](size_t, size_t) { ++count; });
    Array<wxString> tokens(count);
    int next = 0;
    eachToken([&](size_t start, size_t n) { tokens.access(next++) = wxString(data + start, n); });
    return tokens;
}

} // namespace

Array<wxString> vlxTokensIn(const wxString& text, size_t from, size_t count, wxUniChar delimiter)
{
    const size_t length = text.length();
    from = std::min(from, length);
    const wxStringCharType only = delimiter.GetValue();
    return tokensOf(text.wx_str() + from, std::min(count, length - from),
                    [only](wxStringCharType c) { return c == only; });
}

Array<wxString> wxTokenize(const wxString& text, const wxString& delimiters, bool keepEmpty)
{
    if (!keepEmpty) {
        const wxStringCharType* data = text.wx_str();
        const size_t length = text.length();
        // Most lists have one delimiter, compared in place rather than
        // looked up in the set for every character.
        if (delimiters.length() == 1) {
            const wxStringCharType only = delimiters.wx_str()[0];
            return tokensOf(data, length, [only](wxStringCharType c) { return c == only; });
        }
        return tokensOf(data, length, [&delimiters](wxStringCharType c) { return delimiters.find(c) != wxString::npos; });
    }
    wxStringTokenizer tokenizer(text, delimiters, wxTOKEN_RET_EMPTY);
    Array<wxString> tokens((int)tokenizer.CountTokens());
    for (int i = 0; i < tokens.getSize(); ++i)
        tokens.access(i) = tokenizer.GetNextToken();
    return tokens;
}

Array<wxString> wxTokenizeByString(const wxString& text, const wxString& separator)
{
    Array<wxString> pieces;
    if (separator.empty()) {
        if (!text.empty())
            pieces.append(text);
        return pieces;
    }
    int from = 0;
    for (;;) {
        const int pos = wxFind(text, separator, from);
        const wxString piece = text.Mid(from, pos == -1 ? wxString::npos : (size_t)(pos - from));
        if (!piece.empty())
            pieces.append(piece);
        if (pos == -1)
            break;
        from = pos + (int)separator.length();
    }
    return pieces;
}

int vlxLowestPlaceholder(const wxString& text, const wxString& prefix)
{
    int lowest = 0;
    size_t pos = text.find('{');
    while (pos != wxString::npos) {
        if (pos + 1 < text.length() && text[pos + 1] == '{') {
            pos = text.find('{', pos + 2);
            continue;
        }
        size_t close = text.find('}', pos);
        if (close == wxString::npos)
            break;
        wxString inner = text.substr(pos + 1, close - pos - 1);
        if (!prefix.empty() && inner.StartsWith(prefix))
            inner = inner.Mid(prefix.length());
        if (vlxIsSignedDigits(inner)) {
            int number = wxGetAsInt(inner, 10, 0);
            if (number > 0 && (lowest == 0 || number < lowest))
                lowest = number;
        }
        pos = text.find('{', close);
    }
    return lowest;
}

wxString wxArg(const wxString& templ, const wxString& value)
{
    if (templ.find('{') == wxString::npos)
        return templ + value;
    int lowest = vlxLowestPlaceholder(templ);
    return wxReplace(templ, wxString::Format("{%d}", lowest > 0 ? lowest : 2000000000), value);
}

namespace {

// Walks well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. Each run of eight ASCII bytes (the bulk of any hand text) goes
// to eight(p), every other character to one(value); false at the first
// ill-formed sequence.
template <class Eight, class One>
bool walkWellFormedUTF8(const unsigned char* p, const unsigned char* const end, Eight eight, One one)
{
    while (p < end) {
        if (end - p >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, p, sizeof bytes);
            if ((bytes & 0x8080808080808080ull) == 0) {
                eight(p);
                p += 8;
                continue;
            }
        }
        const unsigned lead = *p;
        if (lead < 0x80) {
            one(lead);
            ++p;
            continue;
        }
        // The second byte's range depends on the lead, every further byte
        // is 80..BF.
        int more;
        unsigned low = 0x80, high = 0xBF, value;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else
            return false;
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        one(value);
        p += more + 1;
    }
    return true;
}

// Decodes well-formed UTF-8 onto out, a stretch of characters at a time
// (wxWidgets' converter costs some thousand instructions a name); false at
// the first ill-formed sequence.
bool decodeWellFormedUTF8(const unsigned char* p, const unsigned char* const end, wxString& out)
{
    wchar_t chunk[256];
    size_t filled = 0;
    const auto room = [&](size_t n) {
        if (filled + n > sizeof chunk / sizeof chunk[0]) {
            out.append(chunk, filled);
            filled = 0;
        }
    };
    const bool wellFormed = walkWellFormedUTF8(
        p, end,
        [&](const unsigned char* ascii) {
            room(8);
            for (int i = 0; i < 8; ++i)
                chunk[filled + i] = static_cast<wchar_t>(ascii[i]);
            filled += 8;
        },
        [&](unsigned value) {
            room(1);
            chunk[filled++] = static_cast<wchar_t>(value);
        });
    if (wellFormed)
        out.append(chunk, filled);
    return wellFormed;
}

// The UTF-8 length of one character, or 0 when it is not a Unicode scalar
// value (a surrogate, or above U+10FFFF), which wxWidgets' converter is left
// to answer for.
inline size_t utf8Width(uint32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0xD800 || (c > 0xDFFF && c < 0x10000))
        return 3;
    return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
}

// Whether the 16 characters at chars are all ASCII; then narrowBlock writes
// them as their 16 bytes.
inline bool asciiBlock(const wxStringCharType* chars)
{
#if defined(__SSE2__)
    static_assert(sizeof(wxStringCharType) == 4, "wide characters of four bytes");
    const __m128i* at = reinterpret_cast<const __m128i*>(chars);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                     _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
    const __m128i beyond = _mm_and_si128(any, _mm_set1_epi32(~0x7F));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())) == 0xFFFF;
#else
    uint32_t any = 0;
    for (size_t k = 0; k < 16; ++k)
        any |= static_cast<uint32_t>(chars[k]);
    return any < 0x80;
#endif
}

inline void narrowBlock(const wxStringCharType* chars, char* out)
{
#if defined(__SSE2__)
    const __m128i* at = reinterpret_cast<const __m128i*>(chars);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
    const __m128i high = _mm_packs_epi32(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
#else
    for (size_t k = 0; k < 16; ++k)
        out[k] = char(chars[k]);
#endif
}

// The UTF-8 length of length characters, or npos when one of them has no
// UTF-8 form (see utf8Width). Runs of ASCII (nearly every text, a summary's
// megabytes among them) are counted sixteen characters at a time.
size_t utf8LengthOf(const wchar_t* text, size_t length)
{
    size_t bytes = 0;
    for (size_t i = 0; i < length;) {
        if (i + 16 <= length && asciiBlock(text + i)) {
            bytes += 16;
            i += 16;
            continue;
        }
        const size_t width = utf8Width(static_cast<uint32_t>(text[i++]));
        if (width == 0)
            return std::string::npos;
        bytes += width;
    }
    return bytes;
}

// Writes the UTF-8 form of length characters that have one at out, ASCII
// runs narrowed sixteen at a time.
void encodeUTF8(const wchar_t* text, size_t length, char* out)
{
    for (size_t i = 0; i < length;) {
        if (i + 16 <= length && asciiBlock(text + i)) {
            narrowBlock(text + i, out);
            out += 16;
            i += 16;
            continue;
        }
        out = vlxPutUTF8(static_cast<uint32_t>(text[i++]), out);
    }
}

} // namespace

wxString vlxFromUTF8(const char* bytes, unsigned long length)
{
    if (bytes == nullptr || length == 0)
        return wxString();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    wxString text;
    // At most one character a byte.
    text.reserve((size_t)length);
    if (decodeWellFormedUTF8(p, p + length, text))
        return text;
    // Ill-formed bytes get wxWidgets' own answer ("" or its reading).
    return wxString::FromUTF8(bytes, (size_t)length);
}

std::string vlxToUTF8(const wxString& text)
{
    const size_t bytes = utf8LengthOf(text.wc_str(), text.length());
    if (bytes == std::string::npos)
        return text.utf8_string();
    std::string out(bytes, '\0');
    encodeUTF8(text.wc_str(), text.length(), out.data());
    return out;
}

wxCharBuffer vlxToUTF8Buffer(const wxString& text)
{
    const size_t bytes = utf8LengthOf(text.wc_str(), text.length());
    if (bytes == std::string::npos)
        return text.utf8_str();
    wxCharBuffer out(bytes);
    encodeUTF8(text.wc_str(), text.length(), out.data());
    return out;
}

void vlxAppendUTF8(std::string& out, const wxString& text)
{
    // Nearly every text is ASCII: its characters are its bytes, narrowed
    // sixteen at a time.
    const size_t start = out.size();
    const wxStringCharType* const chars = text.wx_str();
    const size_t length = text.length();
    out.resize(start + length);
    char* at = &out[start];
    size_t i = 0;
    for (; i + 16 <= length && asciiBlock(chars + i); i += 16)
        narrowBlock(chars + i, at + i);
    for (; i < length; ++i) {
        const uint32_t ch = static_cast<uint32_t>(chars[i]);
        if (ch >= 0x80)
            break;
        at[i] = char(ch);
    }
    if (i == length)
        return;
    // The rest is encoded after the ASCII bytes kept, its ASCII runs still
    // sixteen at a time; a text with a character UTF-8 has no form for goes
    // the way vlxToUTF8 takes it, whole.
    const size_t bytes = utf8LengthOf(chars + i, length - i);
    if (bytes == std::string::npos) {
        out.resize(start);
        out += vlxToUTF8(text);
        return;
    }
    out.resize(start + i + bytes);
    encodeUTF8(chars + i, length - i, &out[start + i]);
}

bool vlxIsWellFormedUTF8(const char* bytes, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    return walkWellFormedUTF8(p, p + length, [](const unsigned char*) {}, [](unsigned) {});
}

wxString vlxSafeFromUTF8(const char* bytes, unsigned long length, const wxString& fallback)
{
    wxString text = vlxFromUTF8(bytes, length);
    return text.empty() ? fallback : text;
}

wxString vlxSafeFromUTF8(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        wxUniChar c = *it;
        if (c.GetValue() > 0xFF)
            return text; // not a byte-for-byte text: nothing to decode
        bytes += (char)(unsigned char)c.GetValue();
    }
    return vlxSafeFromUTF8(bytes.data(), bytes.size(), text);
}

void formatAsUnsignedIntString(wxString& text)
{
    if (!text.StartsWith("-"))
        return;
    text = wxString::Format("%u", (unsigned int)wxGetAsInt(text, 10, 0));
}

static const wxString s_ranks = "23456789TJQKA";
static const wxString s_suits = "cdhs";

bool vlxIsValidCard(const wxString& text)
{
    if (text.empty() || text.length() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.length(); i += 2)
        if (s_ranks.find(text[i]) == wxString::npos || s_suits.find(text[i + 1]) == wxString::npos)
            return false;
    return true;
}

int wxGetCardIndex(const wxString& text)
{
    if (text.length() != 2)
        return 0;
    size_t suit = s_suits.find(text[1]);
    size_t rank = s_ranks.find(text[0]);
    if (suit == wxString::npos || rank == wxString::npos)
        return 0;
    return (int)(suit * 13 + rank + 1);
}

int wxRandomUpTo(int n)
{
    if (n <= 0)
        return 0;
    return rand() % n;
}

wxString vlxBetween(const wxString& text, const char* open, const char* close, int startOffset, int endOffset)
{
    const size_t openLength = asciiLength(open);
    const size_t closeLength = asciiLength(close);
    if (openLength == wxString::npos || closeLength == wxString::npos)
        return wxGetBetween(text, wxString(open), wxString(close), startOffset, endOffset);
    const int length = (int)text.length();
    int start = startOffset;
    if (openLength > 0) {
        const size_t openPos = findAscii(text, open, openLength, 0);
        if (openPos == wxString::npos)
            return wxString();
        start += (int)(openPos + openLength);
    }
    int end = length;
    if (closeLength > 0) {
        end = wxFind(text, close, start);
        if (end == -1)
            return wxString();
    }
    return cutClamped(text, start, end, endOffset);
}

bool vlxStartsWithAt(const wxString& text, size_t at, const char* literal)
{
    const size_t n = asciiLength(literal);
    if (n == wxString::npos)
        return at <= text.length() && text.Mid(at).StartsWith(wxString(literal));
    return at <= text.length() && n <= text.length() - at && sameAt(text.wx_str() + at, literal, n);
}
