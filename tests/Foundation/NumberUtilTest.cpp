/*
 * Checks number formatting and the readers that turn typed text and money amounts into numbers,
 * mostly by tables of input and expected result. The double readers move a parsed value 1e-10 away
 * from zero, and the expected values include that. The last test ties the two readers together: an
 * amount with a currency mark must give the same bits as wxGetAsDouble gives for its bare digits.
 */
#include "TestSupport.h"

#include "Foundation/NumberUtil.h"

#include <cstring>


// Rounding comes before grouping, so 999.999 gains a digit and a separator and becomes "1,000.00".
// A tiny negative such as -0.0004 loses its sign, while -0.001 still shows as "-0.00". At most
// three separators are set, counted from the right, which leaves "1234" together at the front of
// the longest number.
TEST(NumberUtil, FormatNumber)
{
    struct Case { double x; int decimals; bool separators; const char* expected; };
    const Case cases[] = {
        {0.0004, 2, false, "0.00"},
        {-0.0004, 2, false, "0.00"},
        {-0.001, 2, false, "-0.00"},
        {1234.567, 0, true, "1,235"},
        {999.999, 2, true, "1,000.00"},
        {123456, 2, false, "123456.00"},
        {123456, 2, true, "123,456.00"},
        {-1234567.891, 2, true, "-1,234,567.89"},
        {1234567890123.4, 1, true, "1234,567,890,123.4"},
        {999, 0, true, "999"},
        {1000, 0, true, "1,000"},
        {-12, 3, true, "-12.000"},
        {0, 0, false, "0"},
        {2.5, -1, false, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(wxFormatNumber(c.x, c.decimals, c.separators), c.expected);
    }
}

// The minus sign goes before the symbol, and the symbol is used as given: the space in "-EUR 5"
// comes from "EUR " itself.
TEST(NumberUtil, FormatMoney)
{
    struct Case { double x; int decimals; const char* symbol; const char* expected; };
    const Case cases[] = {
        {-1234567.891, 2, "$", "-$1,234,567.89"},
        {1234.5, 2, "$", "$1,234.50"},
        {-0.0004, 2, "$", "$0.00"},
        {-5, 0, "EUR ", "-EUR 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxFormatMoney(c.x, c.decimals, true, c.symbol), c.expected);
}

// Separators are dropped and decimals cut off towards zero, so 12.9 gives 12 and -12.9 gives -12.
// A leading blank is accepted, but a trailing one makes the text invalid and yields the default,
// as do values too large for an int, "nan" and "inf".
TEST(NumberUtil, GetAsInt)
{
    struct Case { const char* text; int base; int def; int expected; };
    const Case cases[] = {
        {"1,234", 10, -1, 1234},
        {"12.9", 10, 0, 12},
        {"-12.9", 10, 0, -12},
        {"ff", 16, 0, 255},
        {"abc", 10, 7, 7},
        {"", 10, 7, 7},
        {" 42", 10, 0, 42},
        {"42 ", 10, 0, 0},
        {"+7", 10, 0, 7},
        {"1,234,567.8", 10, 0, 1234567},
        {"99999999999", 10, 5, 5},
        {"nan", 10, 5, 5},
        {"inf", 10, 5, 5},
        {"1e3", 10, 0, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxGetAsInt(c.text, c.base, c.def), c.expected) << c.text;
}

// Zero is moved up to 1e-10, so it differs from a failed read, which returns the default unmoved.
// EXPECT_DOUBLE_EQ still sees the shift: doubles near 1234.5 lie about 2.3e-13 apart, and it
// forgives only four such steps.
TEST(NumberUtil, GetAsDoubleNudgesAwayFromZero)
{
    struct Case { const char* text; double def; double expected; };
    const Case cases[] = {
        {"1,234.5", 0, 1234.5 + 1e-10},
        {"x", 3, 3},
        {"", 3, 3},
        {"0", 3, 1e-10},
        {"-2.5", 0, -2.5 - 1e-10},
        {"1e400", 4, 4},
        {"nan", 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(wxGetAsDouble(c.text, c.def), c.expected) << c.text;
}

// No exchange rate is applied: "EUR 10" gives 10. Marks before the number are dropped, and so is "
// USD" after it, but "USD 12" gives 0. The apostrophe counts as a thousands separator, like the
// comma.
TEST(NumberUtil, ConvertCurrencyToDollars)
{
    struct Case { wxString text; double expected; };
    const Case cases[] = {
        {"$1,234.50 USD", 1234.5 + 1e-10},
        {"EUR 10", 10 + 1e-10},
        {"C$3", 3 + 1e-10},
        {"12", 12 + 1e-10},
        {"USD 12", 0},
        {wxString::FromUTF8("\xE2\x82\xAC") + "5.25", 5.25 + 1e-10},
        {wxString::FromUTF8("\xC2\xA3") + "1'000", 1000 + 1e-10},
        {"kr 100", 100 + 1e-10},
        {"GBP2", 2 + 1e-10},
        {"P7", 7 + 1e-10},
        {"", 0},
        {"$", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(convertCurrencyToDollars(c.text), c.expected) << c.text;
    EXPECT_EQ(convertCurrencyToDollars("USD 12"), 0.0);
}

// Plain amounts are read digit by digit; the value must be the very double
// that the number reader gives for the same digits, for every form.
TEST(NumberUtil, PlainAmountsReadAsTheNumberReaderReadsThem)
{
    // Comparing the bytes is stricter than EXPECT_DOUBLE_EQ: a difference in the last bit fails,
    // and so would 0.0 against -0.0.
    auto same = [](const wxString& amount, const wxString& number) {
        const double expected = wxGetAsDouble(number, 0);
        const double got = convertCurrencyToDollars(amount);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << amount << " " << got << " " << expected;
    };
    // A fixed start value gives the same sequence on every run, so a failing amount turns up
    // again. It must not be zero, because shifts and exclusive ors would then yield zero for ever.
    unsigned long long state = 88172645463325252ULL;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // The first 10000 rounds step evenly through small amounts, 0.00, 0.07, 0.14 up to 699.93.
        // The rest are random, below 1000000000000.00.
        const unsigned long long cents = i < 10000 ? (unsigned long long)i * 7 : next() % 100000000000000ULL;
        const wxString number = wxString::Format("%llu.%02llu", cents / 100, cents % 100);
        same(number, number);
        for (const wxString& mark : {wxString("$"), wxString(L"\u20ac"), wxString(L"\u00a3")}) {
            same(mark + number, number);
            same(mark + number + " USD", number);
        }
        // Any number of decimals, the point anywhere.
        const wxString digits = wxString::Format("%llu", next() % 1000000000000000ULL);
        // The added 1 lets the point fall behind the last digit too: for "123" the positions 0 to
        // 3 give ".123", "1.23", "12.3" and "123.".
        const size_t point = next() % (digits.length() + 1);
        const wxString real = digits.Left(point) + "." + digits.Mid(point);
        same("$" + real, real);
    }
    // Each pair is an amount and the bare number it must equal. Fifteen nines lie below 2^53 =
    // 9007199254740992 and are held exactly, whereas sixteen nines lie above it, where a double no
    // longer holds every whole number.
    const char* const forms[][2] = {
        {"$1,234,567.89", "1234567.89"}, {"$ 5", "5"}, {"5.", "5"}, {".5", "0.5"}, {"1'000.5", "1000.5"},
        {"$0.01 USD", "0.01"}, {"000123.4500", "123.45"}, {"999999999999999", "999999999999999"},
        // Not plain: read the other way, with the same results as before.
        {"9999999999999999", "9999999999999999"}, {"$-5", "-5"}, {"-5", "-5"}, {"1e3", "1000"},
        {"0.00000000000000001", "0.00000000000000001"},
    };
    for (const auto& form : forms)
        same(form[0], form[1]);
    const wchar_t* const marked[][2] = {
        {L"\u20ac1,234.5", L"1234.5"}, {L" \u00a3 7", L"7"}, {L"\u20ac-5", L"-5"}, {L"\u00a31e3", L"1000"},
        {L"\u20ac5 USD", L"5"},
    };
    for (const auto& form : marked)
        same(form[0], form[1]);
    // Two marks, a mark alone, a sign before the mark, a mark at the end, two points and
    // separators without digits are all refused. The result is exactly 0.0, without the shift that
    // a real zero gets.
    EXPECT_EQ(convertCurrencyToDollars(L"\u20ac\u20ac5"), 0.0);
    EXPECT_EQ(convertCurrencyToDollars(L"\u00a3"), 0.0);
    EXPECT_EQ(convertCurrencyToDollars("-$5"), 0.0);
    EXPECT_EQ(convertCurrencyToDollars("$5$"), 0.0);
    EXPECT_EQ(convertCurrencyToDollars("$1.2.3"), 0.0);
    EXPECT_EQ(convertCurrencyToDollars(" , "), 0.0);
}
