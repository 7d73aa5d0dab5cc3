/*
 * Cuts, matches and converts pieces of hand-history lines for the parsers. The functions keep no
 * state between calls apart from a few constant strings, and report text that does not fit by a
 * plain value such as "", 0, -1 or false. Both seatStarting forms share one search, and
 * strippedPart and amountIn share strippedRange, so that each pair follows the same rules.
 */
#include "Sites/SiteText.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <cwctype>

namespace sitetext {

wxString afterUpTo(const wxString& text, const wxString& open, const wxString& close)
{
    const size_t at = text.find(open);
    if (at == wxString::npos)
        return wxString();
    // The search for close begins behind open, so an earlier close is not seen: "a) b (c) d" with
    // "(" and ")" gives "c".
    return vlxBefore(text.Mid(at + open.length()), close);
}

bool startsNoCase(const wxString& text, const wxString& prefix)
{
    // Also keeps the loop below inside the text, since it moves through both strings but tests
    // only for the prefix's end.
    if (text.length() < prefix.length())
        return false;
    auto folded = [](wxUniChar c) { return c >= 'A' && c <= 'Z' ? wxUniChar(c.GetValue() + 32) : c; };
    wxString::const_iterator t = text.begin();
    for (wxString::const_iterator p = prefix.begin(); p != prefix.end(); ++p, ++t)
        if (folded(*t) != folded(*p))
            return false;
    return true;
}

int seatNumber(const wxString& line, const wxString& separator)
{
    if (!line.StartsWith("Seat "))
        return 0;
    // Counts down so that with an empty separator "Seat 10" is not taken for seat 1.
    for (int seat = 10; seat >= 1; --seat)
        if (line.StartsWith(wxString::Format("Seat %d", seat) + separator))
            return seat;
    return 0;
}

namespace {

template <typename NameOf>
int longestSeatStarting(int count, NameOf nameOf, const wxString& text, const wxString& separator)
{
    // The longest name wins: "Player10 calls" begins with "Player1" too, and
    // "Bob Smith: folds" with "Bob" followed by a space.
    // Compared in place, first character first (most names differ there).
    using Traits = std::char_traits<wxStringCharType>;
    const wxStringCharType* const t = text.wx_str();
    int found = -1;
    size_t longest = 0;
    for (int i = 0; i < count; ++i) {
        const wxString& name = nameOf(i);
        const size_t length = name.length();
        // A name no longer than the best so far is skipped, so of equal names the first index
        // stays. The length test on the text keeps both comparisons below within it.
        if (length == 0 || length <= longest || text.length() < length + separator.length())
            continue;
        const wxStringCharType* const n = name.wx_str();
        if (t[0] == n[0] && Traits::compare(t, n, length) == 0 &&
            Traits::compare(t + length, separator.wx_str(), separator.length()) == 0) {
            // With an empty separator, "Player10 calls" first finds "Player1" (length 7) and then
            // "Player10" (length 8) replaces it; in the other order "Player1" is skipped.
            found = i;
            longest = length;
        }
    }
    return found;
}

} // namespace

int seatStarting(const Array<wxString>& names, const wxString& text, const wxString& separator)
{
    return longestSeatStarting(
        names.getSize(), [&names](int i) -> const wxString& { return names.access(i); }, text, separator);
}

int seatStarting(const std::vector<wxString>& names, const wxString& text, const wxString& separator)
{
    // The lambda names its return type because a deduced one would copy each name.
    return longestSeatStarting(
        (int)names.size(), [&names](int i) -> const wxString& { return names[i]; }, text, separator);
}

bool plainNumber(const wxString& text, size_t from, size_t to, int& value)
{
    // The first test comes before the subtraction, which would wrap for unsigned values. Nine
    // digits reach 999999999 at most, which fits a 32-bit int.
    if (to <= from || to - from > 9 || to > text.length())
        return false;
    int read = 0;
    for (const wxStringCharType* c = text.wx_str() + from; c != text.wx_str() + to; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        read = read * 10 + static_cast<int>(*c - '0');
    }
    // Set only on success; after false the caller's value is unchanged.
    value = read;
    return true;
}

namespace {

// The part text.Mid(from, count) gives without the blanks vlxTrimmed takes
// off (wxString::Trim's: ASCII white space) at both ends, as the range
// [from, to).
void strippedRange(const wxString& text, size_t& from, size_t count, size_t& to)
{
    const auto blank = [](wxStringCharType c) { return c < 127 && std::iswspace(static_cast<wint_t>(c)); };
    const wxStringCharType* data = text.wx_str();
    from = std::min(from, text.length());
    // The count is limited to what is left before it is added, so that npos cannot wrap around.
    to = from + std::min(count, text.length() - from);
    // The end is trimmed first; a part of blanks alone shrinks to an empty range here. For " $5 "
    // the range goes from [0, 4) to [1, 3).
    while (to > from && blank(data[to - 1]))
        --to;
    while (from < to && blank(data[from]))
        ++from;
}

} // namespace

wxString strippedPart(const wxString& text, size_t from, size_t count)
{
    size_t to = 0;
    strippedRange(text, from, count, to);
    return text.substr(from, to - from);
}

double amountIn(const wxString& text, size_t from, size_t count)
{
    size_t to = 0;
    strippedRange(text, from, count, to);
    return convertCurrencyToDollars(text, from, to - from);
}

double leadingNumber(const wxString& text)
{
    const std::string bytes = text.utf8_string();
    return std::strtod(bytes.c_str(), nullptr);
}

long leadingDigits(const wxString& text)
{
    long value = 0;
    // The limit is on the value before each digit: 99999999 still takes a ninth digit, then the
    // loop stops, so "1234567890" gives 123456789. Leading zeros do not use up the limit.
    for (size_t i = 0; i < text.length() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

double leadingDecimal(const wxString& text)
{
    size_t end = 0;
    bool point = false;
    while (end < text.length()) {
        const wxUniChar c = text[end];
        // A second point ends the number, as does a comma: "1.25.3" gives 1.25 and "1,234" gives
        // 1.
        if (c == '.' && !point)
            point = true;
        else if (c < '0' || c > '9')
            break;
        ++end;
    }
    double value = 0;
    // ToCDouble takes "." as the decimal point in every locale. It fails for an empty part or a
    // lone point, which then give 0.
    if (!text.Left(end).ToCDouble(&value))
        return 0;
    return value;
}

wxString badHandNumbers(const wxString& handNo, bool tournament, const wxString& tourneyNo)
{
    if (!vlxIsBigintDigits(handNo))
        return "Invalid hand number: " + handNo;
    if (tournament && !vlxIsBigintDigits(tourneyNo))
        return "Invalid tournament number: " + tourneyNo;
    return wxString();
}

wxString stakesLimit(wxString stakes, bool cash, const wxString& description)
{
    wxString bigBlind;
    if (cash && vlxContains(stakes, "/")) {
        wxString small = stakes.BeforeFirst('/');
        bigBlind = stakes.AfterFirst('/');
        for (const char* mark : {" SP", " PS"}) {
            if (stakes.Contains(mark)) {
                // "5/10 SP" becomes "SP5/SP10" here, and its big blind "SP10".
                small = "SP" + wxReplace(small, mark, "");
                bigBlind = "SP" + wxReplace(bigBlind, mark, "");
                stakes = small + "/" + bigBlind;
                break;
            }
        }
    }
    // Made once: the limit is worked out for every hand.
    static const wxString kCents = wxS(".00"), kDollarPoint = wxS("$."), kDollarZero = wxS("$0.");
    const wxString kind = vlxContains(description, "no limit")    ? wxS(" NL")
                          : vlxContains(description, "pot limit") ? wxS(" PL")
                                                                  : wxString();
    wxString limit = stakes;
    // A cash game at "$0.50/$1.00" with "no limit" gives "$1 NL"; without a kind the stakes stay
    // whole, and "$.50/$1.00" ends as "$0.50/$1".
    if (!kind.empty())
        limit = cash ? wxReplace(bigBlind, kCents, wxString()) + kind : stakes + kind;
    return wxReplace(wxReplace(limit, kCents, wxString()), kDollarPoint, kDollarZero);
}

} // namespace sitetext
