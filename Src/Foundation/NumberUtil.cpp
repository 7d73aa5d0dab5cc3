#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <string>
#include <cmath>

wxString wxFormatNumber(double x, int decimals, bool separators)
{
    std::string text;
    vlxAppendNumber(text, x, decimals, separators);
    return wxString::FromAscii(text.data(), text.size());
}

wxString vlxCountText(long long count, const wxString& singular, const wxString& plural)
{
    return wxFormatNumber(double(count), 0, true) + " " + (count == 1 ? singular : plural);
}

void vlxAppendNumber(std::string& into, double x, int decimals, bool separators)
{
    if (x > -0.001 && x < 0.001)
        x = 0;
    if (decimals < 0)
        decimals = 0;
    // Fixed notation with exact (printf) rounding and always "." as the
    // decimal point, written into one buffer: every report cell passes here.
    char stack[512];
    std::string large;
    char* digits = stack;
    size_t room = sizeof stack - 8; // space for the separators and the sign
    std::to_chars_result written = std::to_chars(digits, digits + room, x, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
        large.resize(size_t(decimals) + 400);
        digits = &large[0];
        room = large.size() - 8;
        written = std::to_chars(digits, digits + room, x, std::chars_format::fixed, decimals);
    }
    const char* text = digits;
    int length = int(written.ptr - digits);
    const bool negative = x < 0;
    if (negative && length > 0 && text[0] == '-')
        ++text, --length;
    char out[sizeof stack];
    std::string outLarge;
    char* o = out;
    if (size_t(length) + 8 > sizeof out) {
        outLarge.resize(size_t(length) + 8);
        o = &outLarge[0];
    }
    int n = 0;
    if (negative)
        o[n++] = '-';
    // Up to three thousands separators, counted from the decimal point.
    const int f = decimals <= 0 ? 0 : decimals + 1;
    int commas[3];
    int count = 0;
    if (separators)
        for (int group = 9; group >= 3; group -= 3)
            if (f + group < length + count) {
                commas[count] = length - f - group;
                ++count;
            }
    for (int i = 0; i < length; ++i) {
        for (int c = 0; c < count; ++c)
            if (commas[c] == i)
                o[n++] = ',';
        o[n++] = text[i];
    }
    into.append(o, size_t(n));
}

long long vlxCents(double amount)
{
    return std::llround(amount * 100.0);
}

wxString wxFormatMoney(double x, int decimals, bool separators, const wxString& symbol)
{
    wxString text = wxFormatNumber(x, decimals, separators);
    if (text.StartsWith("-"))
        return "-" + symbol + text.Mid(1);
    return symbol + text;
}

bool vlxIsSignedDigits(const wxString& text)
{
    size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        i = 1;
    for (; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool vlxIsBigintDigits(const wxString& text)
{
    if (text.empty())
        return false;
    unsigned long long value = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        const unsigned digit = (unsigned)(text[i].GetValue() - '0');
        if (value > (9223372036854775807ULL - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// Whole-text real reading with "." as the decimal point. Overflow and the
// non-numbers "inf" and "nan" are not numbers here.
static bool readDouble(const wxString& text, double& value)
{
    double v;
    if (!text.ToCDouble(&v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

int wxGetAsInt(const wxString& text, int base, int defaultValue)
{
    if (text.empty())
        return defaultValue;
    long l;
    // A long that does not fit an int is not read (it would wrap).
    if (text.ToLong(&l, base) && l >= INT_MIN && l <= INT_MAX)
        return (int)l;
    double d;
    if (readDouble(text, d) && d > (double)INT_MIN - 1 && d < (double)INT_MAX + 1)
        return (int)d;
    if (text.find(',') != wxString::npos)
        return wxGetAsInt(wxReplace(text, ",", ""), base, defaultValue);
    return defaultValue;
}

double wxGetAsDouble(const wxString& text, double defaultValue)
{
    if (text.empty())
        return defaultValue;
    double d;
    if (readDouble(text, d))
        return d >= 0 ? d + 1e-10 : d - 1e-10;
    if (text.find(',') != wxString::npos)
        return wxGetAsDouble(wxReplace(text, ",", ""), defaultValue);
    return defaultValue;
}

// The in-place readers below look at the wide characters a wxString holds.
static_assert(wxUSE_UNICODE_WCHAR, "wxString holds wide characters");

namespace {

// The common amounts, "12.50" and the same after "$", "\u20ac" or "\u00a3"
// (with blanks, "," and "'" anywhere and " USD" at the end), read in place:
// the other way reads a text led by one of these marks as the number after
// it, as they are the first marks it tries and no text with the mark is a
// number. The digits make an integer
// that one division by a power of ten scales. Both are exact below 2^53, so
// the quotient is the correctly rounded value of the decimal text, the double
// the C library's reader gives. Any other form: false.
bool readPlainAmount(const wxStringCharType* p, size_t n, double& value)
{
    static const double scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (n >= 4 && p[n - 4] == ' ' && p[n - 3] == 'U' && p[n - 2] == 'S' && p[n - 1] == 'D')
        n -= 4;
    auto separator = [](wxStringCharType c) { return c == ' ' || c == ',' || c == '\''; };
    size_t i = 0;
    while (i < n && separator(p[i]))
        ++i;
    if (i < n && (p[i] == '$' || p[i] == 0x20AC || p[i] == 0xA3))
        ++i;
    unsigned long long digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const wxStringCharType c = p[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (unsigned)(c - '0');
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else if (!separator(c)) {
            return false;
        }
    }
    if (count == 0)
        return false;
    value = (double)digits / scale[decimals] + 1e-10;
    return true;
}

// Every other form: the marks, signs and exponents.
double convertCurrencyText(wxString amount)
{
    static const wxString euro = vlxSafeFromUTF8("\xE2\x82\xAC", 3, wxString(wxUniChar(0x80)));
    static const wxString pound = vlxSafeFromUTF8("\xC2\xA3", 2, wxString(wxUniChar(0xA3)));
    // Built once: amounts are read for every line of every hand.
    static const wxString usd(wxS(" USD"));
    static const wxString marks[] = {wxS("$"),  euro,      pound,      wxS("kr"),  wxS("TL"),
                                     wxS("C$"), wxS("SP"), wxS("EUR"), wxS("GBP"), wxS("P")};

    if (amount.EndsWith(usd))
        amount.RemoveLast(4);
    // Blanks and thousands separators go.
    if (amount.find_first_of(wxS(" ,'")) != wxString::npos) {
        wxString kept;
        kept.reserve(amount.length());
        for (wxUniChar c : amount)
            if (c != ' ' && c != ',' && c != '\'')
                kept += c;
        amount = kept;
    }

    const double plain = wxGetAsDouble(amount, DBL_MIN);
    if (plain != DBL_MIN)
        return plain;

    for (const wxString& mark : marks)
        if (amount.StartsWith(mark))
            return wxGetAsDouble(amount.Mid(mark.length()), 0);
    return 0;
}

} // namespace

double convertCurrencyToDollars(const wxString& amount)
{
    double value;
    return readPlainAmount(amount.wx_str(), amount.length(), value) ? value : convertCurrencyText(amount);
}

double convertCurrencyToDollars(const wxString& text, size_t from, size_t count)
{
    const size_t length = text.length();
    if (from > length)
        from = length;
    count = std::min(count, length - from);
    double value;
    if (readPlainAmount(text.wx_str() + from, count, value))
        return value;
    return convertCurrencyText(text.substr(from, count));
}
