#include "Sites/XmlSiteText.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"

#include <wx/log.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xmlsite {

using sv = std::string_view;

namespace {

// Whether a byte continues a word, so that a name after it starts none. The
// ASCII bytes are told apart in place; the others as the C library tells
// them (it is asked for every name looked up).
bool wordByte(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80)
        return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
    return std::isalnum(b) != 0;
}

// Where the value of the attribute begins (after its "=\""), npos for none.
size_t valueAt(sv text, sv name)
{
    for (size_t at = text.find(name); at != sv::npos; at = text.find(name, at + 1)) {
        const size_t eq = at + name.size();
        if (eq + 1 >= text.size() || text[eq] != '=' || text[eq + 1] != '"')
            continue;
        if (at > 0 && wordByte(text[at - 1]))
            continue;
        return eq + 2;
    }
    return sv::npos;
}

// Whether a text is one or more decimal digits.
bool digitsOnly(sv text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string refusal(sv called, sv tag, sv name, sv value)
{
    return std::string(called) + " (" + std::string(name) + "=" + quoted(value) + ") in " + quoted(tag);
}

// Whether the value is one of a "|"-separated list.
bool listed(sv value, sv list)
{
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find('|', at), list.size());
        if (list.substr(at, end - at) == value)
            return true;
        at = end + 1;
    }
    return false;
}

// The name of the element whose "<" starts the text: up to the first blank,
// "/" or ">".
sv elementName(sv text)
{
    size_t end = 1;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n' &&
           text[end] != '/' && text[end] != '>')
        ++end;
    return text.substr(1, end - 1);
}

bool decimalReadsWhole(sv text)
{
    const size_t point = text.find('.');
    return digitsOnly(text.substr(0, point)) && (point == sv::npos || digitsOnly(text.substr(point + 1)));
}

bool groupedReadsWhole(sv text)
{
    const size_t point = text.find('.');
    if (point != sv::npos && !digitsOnly(text.substr(point + 1)))
        return false;
    sv whole = text.substr(0, point);
    // The first group holds one to three digits, every later one three.
    const size_t comma = whole.find(',');
    if (comma == sv::npos)
        return digitsOnly(whole);
    if (comma > 3 || !digitsOnly(whole.substr(0, comma)))
        return false;
    for (whole.remove_prefix(comma); !whole.empty(); whole.remove_prefix(4))
        if (whole.size() < 4 || whole[0] != ',' || !digitsOnly(whole.substr(1, 3)))
            return false;
    return true;
}

// Whether the text holds the attribute; value receives it as attribute
// gives it.
bool valueOf(sv text, sv name, sv& value)
{
    const size_t from = valueAt(text, name);
    if (from == sv::npos)
        return false;
    const size_t to = text.find('"', from);
    value = to == sv::npos ? sv() : text.substr(from, to - from);
    return true;
}

// The bytes of a word (eight, in memory order) equal to the byte, each
// marked by its high bit: exact up to the first such byte, which is all that
// nextOf asks of it. A word of ASCII bytes has no high bit set.
constexpr uint64_t kLowBits = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

uint64_t equalBytes(uint64_t word, char byte)
{
    const uint64_t x = word ^ (kLowBits * static_cast<unsigned char>(byte));
    return (x - kLowBits) & ~x & kHighBits;
}

// Where the first of two bytes stands at or after from; size when neither
// does. Sixteen bytes are compared at a time with SSE2, else eight where a
// word's first byte is its lowest.
size_t nextOf(const char* data, size_t size, size_t from, char a, char b)
{
#if defined(__SSE2__)
    const __m128i as = _mm_set1_epi8(a), bs = _mm_set1_epi8(b);
    for (; from + 16 <= size; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const unsigned found =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs))));
        if (found != 0)
            return from + static_cast<size_t>(std::countr_zero(found));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; from + 8 <= size; from += 8) {
            uint64_t word;
            std::memcpy(&word, data + from, 8);
            const uint64_t found = equalBytes(word, a) | equalBytes(word, b);
            if (found != 0)
                return from + static_cast<size_t>(std::countr_zero(found)) / 8;
        }
    }
    while (from < size && data[from] != a && data[from] != b)
        ++from;
    return from;
}

// The end of the start tag whose "<" begins the text (the first ">" outside
// a quoted value), found in one pass that tells each quote on the way to
// quote and then, where an "=" stands before it, to equals; text.size() when
// the tag does not end.
template <class Equals, class Quote>
size_t tagEnd(sv text, Equals equals, Quote quote)
{
    // Only quotes and ">" matter: the runs between them are passed over
    // eight bytes at a time (every tag of a hand is read so, most of them
    // twice). An "=" counts where a quote follows it, inside a value too.
    const char* const data = text.data();
    const size_t size = text.size();
    bool quoted = false;
    for (size_t i = 1; i < size; ++i) {
        i = nextOf(data, size, i, '"', '>');
        if (i == size)
            break;
        if (data[i] == '>') {
            if (!quoted)
                return i;
            continue;
        }
        quote(i);
        if (i > 1 && data[i - 1] == '=')
            equals(i - 1);
        quoted = !quoted;
    }
    return size;
}

} // namespace

sv attribute(sv text, sv name)
{
    sv value;
    valueOf(text, name, value);
    return value;
}

bool hasAttribute(sv text, sv name)
{
    return valueAt(text, name) != sv::npos;
}

StartTag::StartTag(sv element)
{
    // A quote ends the value of the last "=\"" before it whose end is still
    // open: every quote of the tag is met, in order.
    bool open = false;
    const size_t end = tagEnd(
        element,
        [this, &open](size_t at) {
            if (m_count < m_equals.size()) {
                m_equals[m_count] = at;
                m_ends[m_count++] = sv::npos;
                open = true;
            } else {
                m_overflow = true;
            }
        },
        [this, &open](size_t at) {
            if (open && m_equals[m_count - 1] + 1 < at) {
                m_ends[m_count - 1] = at;
                open = false;
            }
        });
    m_text = element.substr(0, end < element.size() ? end + 1 : end);
}

bool StartTag::find(sv name, sv& value) const
{
    if (m_overflow)
        return valueOf(m_text, name, value);
    const size_t n = name.size();
    if (n == 0)
        return false;
    const char* const text = m_text.data();
    for (size_t i = 0; i < m_count; ++i) {
        // A name is looked for only where an "=\"" ends it, the first such
        // place whose name starts a word, as valueAt takes it. Its last and
        // first bytes tell most names apart before the rest is compared.
        const size_t eq = m_equals[i];
        if (eq < n || text[eq - 1] != name[n - 1] || text[eq - n] != name[0] ||
            std::memcmp(text + eq - n, name.data(), n) != 0)
            continue;
        const size_t at = eq - n;
        if (at > 0 && text[at - 1] != ' ' && wordByte(text[at - 1]))
            continue;
        const size_t end = m_ends[i];
        value = end == sv::npos ? sv() : m_text.substr(eq + 2, end - eq - 2);
        return true;
    }
    return false;
}

sv StartTag::attribute(sv name) const
{
    sv value;
    find(name, value);
    return value;
}

bool number(sv text, long long least, long long most, long long& value)
{
    if (text.empty())
        return false;
    long long read = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Past most (never past the type's range): no number of this value.
        if (read > (most - digit) / 10)
            return false;
        read = read * 10 + digit;
    }
    if (read < least || read > most)
        return false;
    value = read;
    return true;
}

bool number(sv text, int least, int most, int& value)
{
    long long read = 0;
    if (!number(text, static_cast<long long>(least), static_cast<long long>(most), read))
        return false;
    value = static_cast<int>(read);
    return true;
}

bool amountReadsWhole(sv text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == '$' || static_cast<unsigned char>(text[at]) >= 0x80 ||
                                (text[at] >= 'A' && text[at] <= 'Z') || (text[at] >= 'a' && text[at] <= 'z')))
        ++at;
    const sv digits = text.substr(at);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digits.empty() || !digit(digits.front()) || !digit(digits.back()))
        return false;
    return std::all_of(digits.begin(), digits.end(), [&](char c) { return digit(c) || c == '.' || c == ','; });
}

bool valueReads(sv value, const AttributeRule& rule)
{
    if (!rule.also.empty() && listed(value, rule.also))
        return true;
    long long number = 0;
    switch (rule.form) {
    case Form::Number: return xmlsite::number(value, rule.least, rule.most, number);
    case Form::Decimal: return decimalReadsWhole(value);
    case Form::Grouped: return groupedReadsWhole(value);
    case Form::SignedGrouped:
        for (const sv sign : {sv("$"), sv("\xE2\x82\xAC"), sv("\xC2\xA3")})
            if (value.substr(0, sign.size()) == sign)
                return groupedReadsWhole(value.substr(sign.size()));
        return groupedReadsWhole(value);
    case Form::Amount: return amountReadsWhole(value);
    case Form::Listed: return false;
    }
    return false;
}

std::string unreadableValue(sv text, std::span<const AttributeRule> rules)
{
    // One pass: a glued tag anywhere is the reason, before any value.
    std::string unreadable;
    for (size_t at = text.find('<'); at != sv::npos; at = text.find('<', at + 1)) {
        const sv name = elementName(text.substr(at));
        if (name.find('=') != sv::npos)
            return "an attribute written against its element's name in " + quoted(gluedTag(text.substr(at)));
        // End tags, declarations and comments hold no attribute.
        if (!unreadable.empty() || name.empty() || name[0] == '/' || name[0] == '?' || name[0] == '!')
            continue;
        // The first character before the whole name: most names differ there.
        const auto forElement = [&name](const AttributeRule& rule) {
            return rule.element.empty() || (rule.element[0] == name[0] && rule.element == name);
        };
        // The start tag is read for an element that some rule is for, made in
        // place (an empty std::optional of it would be cleared whole first).
        auto rule = std::find_if(rules.begin(), rules.end(), forElement);
        if (rule == rules.end())
            continue;
        const StartTag tag(text.substr(at));
        for (; rule != rules.end(); ++rule) {
            if (!forElement(*rule) || (rule->applies && !rule->applies(tag)))
                continue;
            sv value;
            if (!tag.find(rule->attribute, value)) {
                if (!rule->required)
                    continue;
            } else if (valueReads(value, *rule)) {
                continue;
            }
            unreadable = refusal(rule->called, tag.text(), rule->attribute, value);
            break;
        }
    }
    return unreadable;
}

sv gluedTag(sv text)
{
    for (size_t at = text.find('<'); at != sv::npos; at = text.find('<', at + 1)) {
        const size_t nameEnd = text.find_first_of(" \t\r\n/>", at + 1);
        const sv name = text.substr(at + 1, nameEnd == sv::npos ? sv::npos : nameEnd - at - 1);
        if (name.find('=') != sv::npos) {
            const size_t close = text.find('>', at);
            return text.substr(at, close == sv::npos ? sv::npos : close + 1 - at);
        }
    }
    return sv();
}

bool markerAt(sv text, size_t at, sv marker)
{
    if (at > text.size() || text.size() - at < marker.size())
        return false;
    size_t i = 0;
    while (i < marker.size() && text[at + i] == marker[i])
        ++i;
    return i == marker.size();
}

sv between(sv text, sv open, sv close)
{
    const size_t from = text.find(open);
    if (from == sv::npos)
        return sv();
    const size_t start = from + open.size();
    const size_t to = text.find(close, start);
    return to == sv::npos ? sv() : text.substr(start, to - start);
}

void elements(sv text, std::vector<sv>& items, sv name, sv endMarker)
{
    const std::string open = "<" + std::string(name);
    size_t at = 0;
    for (;;) {
        const size_t start = text.find(open, at);
        if (start == sv::npos)
            return;
        const size_t end = text.find(endMarker, start);
        if (end == sv::npos)
            return;
        items.push_back(text.substr(start, end - start));
        at = end;
    }
}

bool holdsMoney(sv amount)
{
    return amount.find_first_of("123456789") != sv::npos;
}

std::string quoted(sv text)
{
    const size_t kLongest = 60;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kLongest)
        out += "...";
    return out + "\"";
}

wxString decoded(sv bytes)
{
    wxString text;
    if (bytes.empty())
        return text;
    // The decoder gives at most one character per byte, and a byte of 128 or
    // more never belongs to a sequence together with an ASCII byte: each
    // run of such bytes decodes alone as it does in its place.
    wxStringBufferLength buffer(text, bytes.size());
    wxChar* out = buffer;
    size_t written = 0;
    for (size_t at = 0; at < bytes.size();) {
        // Eight ASCII bytes at a time where the word holds no other.
        if (at + 8 <= bytes.size()) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + at, 8);
            if ((word & kHighBits) == 0) {
                for (size_t i = 0; i < 8; ++i)
                    out[written + i] = static_cast<wxChar>(bytes[at + i]);
                written += 8;
                at += 8;
                continue;
            }
        }
        const unsigned char b = static_cast<unsigned char>(bytes[at]);
        if (b < 0x80) {
            out[written++] = static_cast<wxChar>(b);
            ++at;
            continue;
        }
        size_t end = at;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80)
            ++end;
        const wxString run = vlxDecodeUTF8Lenient(std::string(bytes.substr(at, end - at)), false, nullptr);
        for (const wxUniChar c : run)
            out[written++] = static_cast<wxChar>(c.GetValue());
        at = end;
    }
    buffer.SetLength(written);
    return text;
}

bool isXmlInput(const wxString& fileName, std::initializer_list<sv> marks, std::string& head, bool* utf16)
{
    return isXmlInput(fileName, std::vector<sv>(marks), head, utf16);
}

bool isXmlInput(const wxString& fileName, const std::vector<sv>& marks, std::string& head, bool* utf16)
{
    head.clear();
    wxFFile file;
    wxString reason;
    wxLogNull quiet;
    if (vlxOpenRegularFile(fileName, file, reason)) {
        head.resize(1000);
        head.resize(file.Read(&head[0], head.size()));
    }
    const bool wide = HandHistoryFeederUTF16::isUTF16le(head) || HandHistoryFeederUTF16::isUTF16be(head);
    if (wide)
        head = HandHistoryFeederUTF16::headText(head).utf8_string();
    // A zero byte is no character of the file's text: its readers drop it.
    head.erase(std::remove(head.begin(), head.end(), '\0'), head.end());
    if (!wide && head.size() > 500)
        head.resize(500);
    if (utf16)
        *utf16 = wide;
    if (fileName.Lower().EndsWith(".xml"))
        return true;
    for (sv mark : marks)
        if (head.find(mark) != std::string::npos)
            return true;
    return false;
}

Array<wxString> storedFolders(const wxString& group, const wxString& key)
{
    const wxString stored = Options::getString(group, key, "");
    if (stored == "-" || stored == "-;")
        return Array<wxString>();
    return wxTokenize(stored, ";", false);
}

void storeFolders(const wxString& group, const Array<wxString>& folders, const wxString& key)
{
    wxString value;
    for (int i = 0; i < folders.getSize(); ++i)
        value += folders.access(i) + ";";
    Options::setString(group, key, value.empty() ? wxString("-") : value);
}

} // namespace xmlsite
