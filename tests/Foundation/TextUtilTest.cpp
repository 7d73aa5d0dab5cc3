#include "TestSupport.h"
#include "ArrayText.h"

#include "Foundation/TextUtil.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <clocale>
#include <iterator>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

TEST(TextUtil, FindForwardAndReverse)
{
    EXPECT_EQ(wxFind("abcabc", "bc", 2), 4);
    EXPECT_EQ(wxFind("abcabc", "bc", -5), 1);
    EXPECT_EQ(wxFind("abc", "", 1), 1);
    EXPECT_EQ(wxFind("abc", "", 3), 3);
    EXPECT_EQ(wxFind("abc", "", 4), -1);
    EXPECT_EQ(wxFind("abc", "x", 0), -1);
    EXPECT_EQ(wxFindIgnoreCase("xxABcab", "abC", 0), 2);
    EXPECT_EQ(wxFindIgnoreCase("xxABcab", "abC", 3), -1);

    EXPECT_EQ(wxFindReverse("abcabc", "bc", -1), 4);
    EXPECT_EQ(wxFindReverse("abcabc", "bc", 4), 1);
    EXPECT_EQ(wxFindReverse("abcabc", "bc", 100), 4);
    EXPECT_EQ(wxFindReverse("abcabc", "bc", 2), -1);
    EXPECT_EQ(wxFindReverse("", "bc", -1), -1);
    EXPECT_EQ(wxFindReverse("abc", "", -1), -1);
    EXPECT_EQ(wxFindReverseIgnoreCase("aBCabc", "Bc", 4), 1);
}

// The search ignoring case must find what the search of both texts lowered
// finds, at every start, also beyond ASCII: short texts searched in place,
// and long ones (a hand text) through the lowered copy it keeps of the last
// one, which must not answer for another text of the same length nor
// outlive a change of locale.
TEST(TextUtil, IgnoreCaseSearchAgreesWithTheSearchOfLoweredTexts)
{
    struct Case { wxString text; const wchar_t* pattern; };
    const wxString filler(L'x', 600);
    const Case cases[] = {
        {L"PokerStars Hand #123: Hold'em No Limit", L"pokerstars hand #"},
        {L"xxABcab", L"abC"},
        {L"aAa", L"AA"},
        {L"abc", L""},
        {L"ab", L"abc"},
        {L"Caf\u00c9 CAF\u00e9 caf\u00c9", L"caf\u00e9"},
        {L"\u03a3\u03b9\u03c3 \u03c3\u0399\u03a3", L"\u03c3\u03b9"},
        {L"", L"x"},
        {filler + L"Caf\u00c9 PokerStars HAND #1", L"caf\u00e9 pokerstars hand #"},
        {filler + L"Caf\u00c9 PokerStars GAME #1", L"pokerstars hand #"},
        {filler + L"Caf\u00c9 PokerStars HAND #1", L"pokerstars hand #"},
        {L"XX" + filler, L"xXx"},
        // Upper-case ASCII lowered sixteen at a time, up to a character past
        // ASCII that is not on a sixteen-character boundary, and after it.
        {wxString(L'A', 530) + L"\u00c9Bc" + wxString(L'Q', 20), L"aa\u00e9bCq"},
    };
    const std::string saved = setlocale(LC_ALL, nullptr);
    // Each text under the "C" locale, again under another and back: the
    // next text is searched first under the locale the last one ended with.
    for (const Case& c : cases) {
        for (const char* locale : {"C", "C.UTF-8", "C"}) {
            if (!setlocale(LC_ALL, locale))
                continue;
            const wxString pattern(c.pattern);
            // An ASCII pattern given as a literal is lowered in place.
            const bool ascii = std::all_of(pattern.begin(), pattern.end(), [](wxUniChar ch) { return ch < 128; });
            const std::string literal = pattern.utf8_string();
            for (int start = -1; start <= (int)c.text.length() + 1; ++start) {
                const int expected = wxFind(c.text.Lower(), pattern.Lower(), start);
                EXPECT_EQ(wxFindIgnoreCase(c.text, pattern, start), expected)
                    << locale << ": " << c.text.Right(30) << " / " << pattern << " from " << start;
                if (ascii) {
                    EXPECT_EQ(wxFindIgnoreCase(c.text, literal.c_str(), start), expected)
                        << locale << ": " << c.text.Right(30) << " / literal " << literal << " from " << start;
                }
            }
        }
    }
    setlocale(LC_ALL, saved.c_str());
}

// Several texts that begin the same way, looked for in one search: the
// first place of any of them and which one, as the search for each whole
// text finds them; in short texts (searched in place) and long ones.
TEST(TextUtil, FollowedSearchFindsTheFirstOfTheWholeTexts)
{
    const wxString filler(L'x', 600);
    const std::vector<wxString> rests = {L"Hand", L"Game", L"Tournament #", L""};
    const struct
    {
        wxString text;
        std::vector<wxString> rests;
    } cases[] = {
        {L"mail: the audit at PokerStars: request 1", rests},
        {L"POKERSTARS GAME #1 and pokerstars hand #2", rests},
        {L"PokerStars Home Game #1, PokerStars Hand #2", {L"Hand", L"Home Game"}},
        {L"PokerStars Tournament 1", {L"Tournament #"}},
        {L"PokerStars ", {L"Hand"}},
        {L"pokerstarspokerstars hand", {L"hand"}},
        {filler + L"Caf\u00c9 PokerStars ZOOM Hand", {L"Hand", L"Zoom"}},
        {filler + L"PokerStars Zoo", {L"Zoom"}},
        {filler + L"PokerStars", {L""}},
        {L"", {L"Hand"}},
    };
    const wxString beginning = L"PokerStars ";
    for (const auto& c : cases) {
        int first = -1;
        size_t firstWhich = 0;
        for (size_t k = 0; k < c.rests.size(); ++k) {
            const int at = wxFindIgnoreCase(c.text, beginning + c.rests[k]);
            if (at >= 0 && (first < 0 || at < first)) {
                first = at;
                firstWhich = k;
            }
        }
        size_t which = 99;
        EXPECT_EQ(vlxFindFollowedIgnoreCase(c.text, beginning, c.rests, &which), first) << c.text.Right(40);
        if (first >= 0) {
            EXPECT_EQ(which, firstWhich) << c.text.Right(40);
        }
    }
}

// The literal forms compare ASCII in place; they must give what the same
// search over a wxString of the literal gives, at every start and end.
TEST(TextUtil, LiteralSearchesAgreeWithTextSearches)
{
    struct Case { const char* text; const char* pattern; };
    const Case cases[] = {
        {"Seat 1: Player (100 in chips)", "Seat "},
        {"Seat 1: Player (100 in chips)", " in chips)"},
        {"abcabc", "bc"},
        {"abcabc", "abcabcd"},
        {"aaa", "aa"},
        {"abc", ""},
        {"", "x"},
        {"", ""},
        {"x: raises $2 to $4 and is all-in", " and is all-in"},
        {"\xC3\xA9t\xC3\xA9 [x] \xE2\x82\xAC" "5", "[x]"},
        // A literal that is not ASCII goes the wxString way.
        {"\xC3\xA9t\xC3\xA9 [x] \xE2\x82\xAC" "5", "\xE2\x82\xAC"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        const wxString pattern(c.pattern);
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        for (int at = -2; at <= (int)text.length() + 2; ++at) {
            EXPECT_EQ(wxFind(text, c.pattern, at), wxFind(text, pattern, at)) << at;
            EXPECT_EQ(wxFindIgnoreCase(text, c.pattern, at), wxFindIgnoreCase(text, pattern, at)) << at;
            EXPECT_EQ(wxFindReverse(text, c.pattern, at), wxFindReverse(text, pattern, at)) << at;
        }
        EXPECT_EQ(vlxContains(text, c.pattern), text.Contains(pattern));
        EXPECT_EQ(vlxStartsWith(text, c.pattern), text.StartsWith(pattern));
        EXPECT_EQ(vlxEndsWith(text, c.pattern), text.EndsWith(pattern));
        EXPECT_EQ(vlxEquals(text, c.pattern), text == pattern);
        EXPECT_EQ(vlxAfter(text, c.pattern), vlxAfter(text, pattern));
        EXPECT_EQ(vlxBefore(text, c.pattern), vlxBefore(text, pattern));
        EXPECT_TRUE(vlxEquals(pattern, c.pattern));
    }
}

// The literal searches read the literal sixteen bytes at a time and the text
// several characters at a time. Wherever the literal lies in memory (up to
// its last byte being the last readable one before an unreadable page), and
// wherever a match, a near match, a character that shares a literal
// character's low bits or a byte that is not ASCII falls, they must give
// what the searches of the literal as a wxString give.
TEST(TextUtil, LiteralSearchesAgreeWhereverLiteralAndMatchLie)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    char* const area = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0);
    // Bytes that are not ASCII around every copy of a literal.
    std::memset(area, 0xE9, page);

    const char* const literals[] = {
        "", "a", " ", "ab", "ba", "aab", "a b", " collected ", "abababababababab", "ab ab ab ab ab ab a",
        "ab\xC3\xA9", "\xC3\xA9" "a", "a\xC3\xA9" "bababababababab", "abababababababab\xC3\xA9",
    };
    // Short lines and longer ones from 'a', 'b' and ' ' with some 'é', and
    // characters whose low bits are an 'a' or a blank.
    std::vector<wxString> texts;
    std::mt19937 random(7);
    const wchar_t alphabet[] = {L'a', L'b', L' ', L'a', L'b', L' ', L'\u00e9', L'\u0161', L'\u0120', wchar_t(0x10061)};
    for (int length = 0; length <= 40; ++length)
        for (int variant = 0; variant < 6; ++variant) {
            wxString text;
            for (int i = 0; i < length; ++i)
                text += alphabet[random() % (variant < 3 ? 3 : std::size(alphabet))];
            texts.push_back(text);
        }
    texts.push_back(wxString(L'a', 70) + "b");
    texts.push_back(wxString::FromUTF8("Seat 3: Player \xC3\xA9 collected ($1.50) from pot"));

    for (const char* literal : literals) {
        const size_t bytes = std::strlen(literal) + 1;
        // At each offset of a 16-byte block, and ending the readable page.
        std::vector<char*> copies;
        for (size_t offset = 0; offset < 16; ++offset)
            copies.push_back(area + 64 + offset);
        copies.push_back(area + page - bytes);
        const wxString pattern(literal);
        for (char* copy : copies) {
            std::memcpy(copy, literal, bytes);
            SCOPED_TRACE(std::string(literal) + " at " + std::to_string(copy - area));
            for (const wxString& text : texts) {
                for (int start = -1; start <= int(text.length()) + 1; ++start)
                    ASSERT_EQ(wxFind(text, copy, start), wxFind(text, pattern, start)) << text << " from " << start;
                ASSERT_EQ(vlxContains(text, copy), text.Contains(pattern)) << text;
                ASSERT_EQ(vlxAfter(text, copy), vlxAfter(text, pattern)) << text;
                ASSERT_EQ(vlxBefore(text, copy), vlxBefore(text, pattern)) << text;
                ASSERT_EQ(vlxStartsWith(text, copy), text.StartsWith(pattern)) << text;
                ASSERT_EQ(vlxEndsWith(text, copy), text.EndsWith(pattern)) << text;
                ASSERT_EQ(vlxEquals(text, copy), text == pattern) << text;
                ASSERT_EQ(wxFindReverse(text, copy, -1), wxFindReverse(text, pattern, -1)) << text;
            }
            std::memset(copy, 0xE9, bytes);
        }
    }
    munmap(area, 2 * page);
}

TEST(TextUtil, PositionsAreCharacterIndexes)
{
    const wxString text = wxString::FromUTF8("\xC3\xA9t\xC3\xA9 [x]");
    EXPECT_EQ(wxFind(text, "["), 4);
    EXPECT_EQ(wxGetBetween(text, "[", "]"), "x");
}

TEST(TextUtil, Replace)
{
    struct Case { const char* text; const char* from; const char* to; const char* exact; const char* ignoreCase; };
    const Case cases[] = {
        {"Abc aBC", "abc", "x", "Abc aBC", "x x"},
        {"aa", "a", "aa", "aaaa", "aaaa"},
        {"a.b.c", ".", "::", "a::b::c", "a::b::c"},
        {"none", "x", "y", "none", "none"},
        {"xAx", "A", "a", "xax", "xax"},
        // Left to right, none overlapping.
        {"aaa", "aa", "b", "ba", "ba"},
        // At both ends, and taken out.
        {" USD 2 USD", " USD", "", " 2", " 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wxReplace(c.text, c.from, c.to), c.exact);
        EXPECT_EQ(wxReplaceLongString(c.text, c.from, c.to), c.exact);
        EXPECT_EQ(wxReplaceIgnoreCase(c.text, c.from, c.to), c.ignoreCase);
    }
    wxString longText, doubled;
    for (int i = 0; i < 5000; ++i) {
        longText += "ab'c";
        doubled += "ab''c";
    }
    EXPECT_EQ(wxReplace(longText, "'", "''"), doubled);
    EXPECT_EQ(wxReplaceLongString(longText, "'", "''"), doubled);
}

TEST(TextUtil, GetBetween)
{
    struct Case { const char* text; const char* open; const char* close; int so; int eo; const char* expected; };
    const Case cases[] = {
        {"a[bc]d", "[", "]", 0, 0, "bc"},
        {"a[bc]d", "[", "]", 0, 1, "bc]"},
        {"a[bc]d", "[", "]", -1, 0, "[bc"},
        {"a[bc]d", "", "]", 0, 0, "a[bc"},
        {"a[bc]d", "[", "", 0, 0, "bc]d"},
        {"a[bc]d", "(", "]", 0, 0, ""},
        {"a[bc]d", "[", ")", 0, 0, ""},
        {"a[bc]d", "[", "]", 10, 0, ""},
        {"a[bc]d", "[", "]", -10, 0, "a[bc"},
        {"[a][b]", "[", "]", 0, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + wxString(" ") + c.open + c.close);
        EXPECT_EQ(wxGetBetween(c.text, c.open, c.close, c.so, c.eo), c.expected);
    }
    EXPECT_EQ(wxGetBetweenReverse("[a][b]", "[", "]"), "b");
    EXPECT_EQ(wxGetBetweenReverse("[a][b]", "(", "]"), "");
}

// The literal forms of the cutting helpers give what the wxString forms give,
// for every pair of markers and offsets, literals that are not ASCII too.
TEST(TextUtil, LiteralBetweenAndStartsWithAtAgreeWithTextForms)
{
    const char* const texts[] = {"a[bc]d", "[a][b]", "\xC3\xA9 [x] \xE2\x82\xAC" "5 (y)", ""};
    const char* const markers[] = {"", "[", "]", "(", ")", "bc", "\xE2\x82\xAC", "zz"};
    for (const char* t : texts) {
        const wxString text = wxString::FromUTF8(t);
        for (const char* open : markers)
            for (const char* close : markers)
                for (int so = -2; so <= 2; ++so)
                    for (int eo = -2; eo <= 2; ++eo)
                        EXPECT_EQ(vlxBetween(text, open, close, so, eo),
                                  wxGetBetween(text, wxString(open), wxString(close), so, eo))
                            << t << " / " << open << " / " << close << " / " << so << " / " << eo;
        for (const char* marker : markers)
            for (size_t at = 0; at <= text.length() + 1; ++at)
                EXPECT_EQ(vlxStartsWithAt(text, at, marker),
                          at <= text.length() && text.Mid(at).StartsWith(wxString(marker)))
                    << t << " / " << marker << " / " << at;
    }
}

TEST(TextUtil, Arg)
{
    struct Case { const char* templ; const char* expected; };
    const Case cases[] = {
        {"x={2} y={1} z={1}", "x={2} y=7 z=7"},
        {"no braces", "no braces7"},
        {"{0} {-1}", "{0} {-1}"},
        {"{{1}}", "{{1}}"},
        {"a {1", "a {1"},
        {"{02} {2} {3}", "{02} 7 {3}"},
        {"{+2}", "{+2}"},
        {"{x} {3}", "{x} 7"},
        {"{}", "{}"},
        {"{99999999999} {5}", "{99999999999} 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(wxArg(c.templ, "7"), c.expected);
    }
    EXPECT_EQ(wxArg(wxArg("SELECT {1} FROM {2} WHERE a={1}", "x"), "t"), "SELECT x FROM t WHERE a=x");
}

TEST(TextUtil, Utf8Conversion)
{
    EXPECT_EQ(vlxFromUTF8("\xE2\x82\xAC", 3), wxString(wxUniChar(0x20AC)));
    EXPECT_EQ(vlxFromUTF8("caf\xC3\xA9", 5), wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(vlxFromUTF8("\xC3\x28", 2), "");
    EXPECT_EQ(vlxFromUTF8("", 0), "");
    EXPECT_EQ(vlxSafeFromUTF8("\xFF\xFE", 2, "fb"), "fb");
    EXPECT_EQ(vlxSafeFromUTF8("ok", 2, "fb"), "ok");

    // A text read byte for byte holds the UTF-8 bytes as characters.
    wxString raw = wxString::From8BitData("caf\xC3\xA9");
    EXPECT_EQ(vlxSafeFromUTF8(raw), wxString::FromUTF8("caf\xC3\xA9"));
    wxString invalid = wxString::From8BitData("a\xE9z");
    EXPECT_EQ(vlxSafeFromUTF8(invalid), invalid);
    wxString wide(wxUniChar(0x20AC));
    EXPECT_EQ(vlxSafeFromUTF8(wide), wide);
}

// Bytes the test finds well-formed come back the same through a text; the
// edges of every range are judged as the standard's table judges them, and
// random bytes never pass the test without coming back the same.
TEST(TextUtil, WellFormedUtf8ComesBackTheSame)
{
    struct Case
    {
        const char* bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {"plain ASCII over eight bytes", true}, {"\xC2\x80", true}, {"\xC1\xBF", false},
        {"\xDF\xBF", true}, {"\xE0\xA0\x80", true}, {"\xE0\x9F\xBF", false},
        {"\xED\x9F\xBF", true}, {"\xED\xA0\x80", false}, {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true}, {"\xF0\x8F\xBF\xBF", false}, {"\xF4\x8F\xBF\xBF", true},
        {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false}, {"\xFF", false},
        {"\x80", false}, {"\xC3", false}, {"\xE2\x82", false}, {"\xF0\x9F\x98", false},
        {"\xE2\x28\xAC", false}, {"\xF0\x9F\x28\x80", false}, {"12345678\xE9", false},
        {"1234567\xC3\xA9z", true}, {"Pot \xE2\x82\xAC" "1 caf\xC3\xA9 \xF0\x9F\x82\xA1", true},
    };
    for (const Case& c : cases) {
        const size_t length = strlen(c.bytes);
        EXPECT_EQ(c.wellFormed, vlxIsWellFormedUTF8(c.bytes, length)) << c.bytes;
        if (c.wellFormed) {
            EXPECT_EQ(c.bytes, vlxFromUTF8(c.bytes, length).utf8_string());
        }
    }
    std::mt19937 random(118);
    const unsigned char pool[] = {'a', ' ', 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                  0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    int wellFormed = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string bytes;
        const int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k)
            bytes += char(pool[random() % sizeof pool]);
        if (!vlxIsWellFormedUTF8(bytes.data(), bytes.size()))
            continue;
        ++wellFormed;
        ASSERT_EQ(bytes, vlxFromUTF8(bytes.data(), bytes.size()).utf8_string()) << ::testing::PrintToString(bytes);
    }
    EXPECT_GT(wellFormed, 1000) << "the random texts reach the well-formed path";
}

// The own conversions give wxWidgets' answers exactly: random bytes
// (well-formed or not, with zero bytes) read as wxString::FromUTF8 reads
// them, and random texts (with surrogates and zero) written as
// utf8_string() and utf8_str() write them.
TEST(TextUtil, Utf8ConversionsGiveWxWidgetsAnswers)
{
    std::mt19937 random(136);
    const unsigned char bytePool[] = {'a', 'Z', ' ', 0, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA9, 0xBF, 0xC0, 0xC2,
                                      0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    int wellFormed = 0;
    for (int i = 0; i < 50000; ++i) {
        std::string bytes;
        // Long runs cross the eight-byte steps and the decoder's chunks.
        const int length = 1 + int(random() % (i % 10 == 0 ? 700 : 14));
        for (int k = 0; k < length; ++k)
            bytes += char(i % 3 == 0 && k % 5 ? 'x' : bytePool[random() % sizeof bytePool]);
        wellFormed += vlxIsWellFormedUTF8(bytes.data(), bytes.size());
        const wxString expected = wxString::FromUTF8(bytes.data(), bytes.size());
        const wxString got = vlxFromUTF8(bytes.data(), (unsigned long)bytes.size());
        ASSERT_EQ(expected.length(), got.length()) << ::testing::PrintToString(bytes);
        ASSERT_TRUE(expected == got) << ::testing::PrintToString(bytes);
    }
    EXPECT_GT(wellFormed, 1000) << "the random bytes reach the decoding";
    const std::string long_(3000, 'n');
    EXPECT_EQ(vlxFromUTF8(long_.data(), (unsigned long)long_.size()), wxString(long_));

    const uint32_t charPool[] = {'a', ' ', 0, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x20AC, 0xD7FF, 0xD800,
                                 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F0A1, 0x10FFFF};
    for (int i = 0; i < 20000; ++i) {
        std::wstring chars;
        const int length = int(random() % 20);
        for (int k = 0; k < length; ++k)
            chars += wchar_t(charPool[random() % (sizeof charPool / sizeof charPool[0])]);
        const wxString text(chars.data(), chars.size());
        const std::string expected = text.utf8_string();
        ASSERT_EQ(expected, vlxToUTF8(text)) << i;
        const wxScopedCharBuffer wx = text.utf8_str(), own = vlxToUTF8Buffer(text);
        ASSERT_EQ(std::string(wx.data(), wx.length()), std::string(own.data(), own.length())) << i;
        ASSERT_EQ('\0', own.data()[own.length()]);
    }
}

TEST(TextUtil, UnsignedAndCards)
{
    const char* unsignedCases[][2] = {{"-2", "4294967294"}, {"-1", "4294967295"}, {"15", "15"}, {"abc", "abc"}};
    for (auto& c : unsignedCases) {
        wxString text = c[0];
        formatAsUnsignedIntString(text);
        EXPECT_EQ(text, c[1]);
    }

    for (const char* valid : {"AhKd", "2c", "Ts9s8s"})
        EXPECT_TRUE(vlxIsValidCard(valid)) << valid;
    for (const char* invalid : {"Ah K", "ah", "", "A", "Ahx", "1c", "Ax"})
        EXPECT_FALSE(vlxIsValidCard(invalid)) << invalid;

    struct Card { const char* text; int index; };
    const Card cards[] = {{"2c", 1}, {"Ac", 13}, {"2d", 14}, {"Ts", 48}, {"As", 52}, {"Kh", 38},
                          {"10s", 0}, {"ts", 0}, {"AhKd", 0}, {"", 0}, {"Ax", 0}};
    for (const Card& c : cards)
        EXPECT_EQ(wxGetCardIndex(c.text), c.index) << c.text;
}

TEST(TextUtil, RandomStaysInRange)
{
    for (int i = 0; i < 200; ++i) {
        int r = wxRandomUpTo(6);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 6);
    }
    EXPECT_EQ(wxRandomUpTo(0), 0);
    EXPECT_TRUE(vlxEmptyString.empty());
    EXPECT_EQ(wxPathSeparator, "/");
}

namespace {

using Texts = std::vector<wxString>;

} // namespace

TEST(TextUtil, Tokenize)
{
    EXPECT_EQ(toVector(wxTokenize("a,,b,", ",", true)), (Texts{"a", "", "b"}));
    EXPECT_EQ(toVector(wxTokenize("a,,b,", ",", false)), (Texts{"a", "b"}));
    EXPECT_EQ(toVector(wxTokenize("a b;c", " ;", false)), (Texts{"a", "b", "c"}));
    EXPECT_EQ(toVector(wxTokenize("", ",", true)), Texts{});

    // Without empty tokens, the pieces are the toolkit tokenizer's own.
    const struct
    {
        const wchar_t* text;
        const wchar_t* delimiters;
    } cases[] = {
        {L"Ah Kd 2c", L" "},     {L"  Ah  Kd ", L" "}, {L",,,", L","},         {L"", L" "},
        {L"abc", L""},           {L"a b;c;;d ", L" ;"}, {L"x\u00A0y z", L"\u00A0"}, {L"\u00E9t\u00E9 \u00E0", L" "},
    };
    for (const auto& c : cases) {
        wxStringTokenizer tokenizer(c.text, c.delimiters, wxTOKEN_STRTOK);
        Texts expected;
        while (tokenizer.HasMoreTokens())
            expected.push_back(tokenizer.GetNextToken());
        EXPECT_EQ(toVector(wxTokenize(c.text, c.delimiters, false)), expected) << c.text;
        // The same piece read in place inside a longer text.
        const wxString delimiters(c.delimiters), piece(c.text);
        if (delimiters.length() == 1) {
            EXPECT_EQ(toVector(vlxTokensIn("[" + piece + "] x", 1, piece.length(), delimiters[0])), expected) << c.text;
        }
    }
    // A piece that runs to the text's end, or lies past it.
    EXPECT_EQ(toVector(vlxTokensIn("[Ah Kd", 1, wxString::npos, ' ')), (Texts{"Ah", "Kd"}));
    EXPECT_EQ(toVector(vlxTokensIn("Ah", 5, 2, ' ')), Texts{});

    EXPECT_EQ(toVector(wxTokenizeByString("a--b----c", "--")), (Texts{"a", "b", "c"}));
    EXPECT_EQ(toVector(wxTokenizeByString("--a--", "--")), (Texts{"a"}));
    EXPECT_EQ(toVector(wxTokenizeByString("abc", "--")), (Texts{"abc"}));
    EXPECT_EQ(toVector(wxTokenizeByString("", "--")), Texts{});

    EXPECT_EQ(toVector(vlTokenizeBetween("ab [ab] [cd]", "[", "]")), (Texts{"ab", "ab", "cd"}));
    EXPECT_EQ(toVector(vlTokenizeBetween("<a><b></c>", "<", ">")), (Texts{"a", "b", "/c"}));
    EXPECT_EQ(toVector(vlTokenizeBetween("[x][][y]", "[", "]")), (Texts{"x"}));
    EXPECT_EQ(toVector(vlTokenizeBetween("none", "[", "]")), Texts{});

    Array<wxString> list;
    list.append("a");
    list.append("B");
    list.append("a");
    EXPECT_EQ(wxFindStringInArray("a", list), 0);
    EXPECT_EQ(wxFindStringInArray("B", list), 1);
    EXPECT_EQ(wxFindStringInArray("b", list), -1);
    EXPECT_EQ(wxFindStringInArray("", list), -1);
    list.append("");
    EXPECT_EQ(wxFindStringInArray("", list), 3);
    EXPECT_EQ(wxFindStringInArray("ab", list), -1);
    EXPECT_EQ(wxFindStringInArray("a", Array<wxString>()), -1);
}

// vlxLowerAsWx must give what wxString::Lower gives under every locale,
// however the locale changed before: ASCII from a table made per locale,
// every other character from the C library, texts longer than the stretch
// lowered at once included.
TEST(TextUtil, LowerAsWxIsWhatLowerGives)
{
    wxString everyAscii;
    for (int c = 0; c < 128; ++c)
        everyAscii += wxUniChar(c);
    const wxString texts[] = {
        everyAscii,
        L"PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02 USD)",
        L"Zo\u00cb \u00c7a \u0130 \u03a3\u0391\u03a3 \u0416\u0423\u041a \u0401 \uff21 \u00df",
        wxString(L"\u00c9A", 1) + wxString('Q', 300) + L"\u0416" + wxString('r', 255),
        wxString(wxUniChar(0x10400)) + L"X" + wxString(wxUniChar(0x1E900)),
        L"",
    };
    const std::string saved = setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "C", "POSIX", "C.UTF-8"}) {
        if (!setlocale(LC_ALL, locale))
            continue;
        for (const wxString& text : texts)
            EXPECT_EQ(vlxLowerAsWx(text), text.Lower()) << locale << ": " << text.Left(40);
    }
    setlocale(LC_ALL, saved.c_str());
}

TEST(TextUtil, LowerCaseFollowsUnicodeUnderTheCLocale)
{
    // Services and tests run under the "C" locale, where the C library lowers
    // ASCII letters only.
    const std::string saved = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    struct Case
    {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"Zo\xC3\xAB \xC3\x87" "a", "zo\xC3\xAB \xC3\xA7" "a"},            // Zoë Ça
        {"\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x9E", "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\xBE"},
        {"\xC5\x81\xC3\x93\xC5\xB9", "\xC5\x82\xC3\xB3\xC5\xBA"},          // ŁÓŹ: Latin Extended-A pairs
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x83"},          // ΣΑΣ
        {"\xD0\x96\xD0\xA3\xD0\x9A \xD0\x81", "\xD0\xB6\xD1\x83\xD0\xBA \xD1\x91"}, // ЖУК Ё
        {"\xC4\xB0", "i"},                                                  // İ
        {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                                   // fullwidth A
        {"\xC3\x9F 12-_ [x] \xE2\x82\xAC", "\xC3\x9F 12-_ [x] \xE2\x82\xAC"}, // ß, digits, marks: unchanged
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlxLower(wxString::FromUTF8(c.text)).utf8_string(), c.lower) << c.text;
    EXPECT_TRUE(vlxSameNoCase(wxString::FromUTF8("ZO\xC3\x8B \xC3\x87" "A"), wxString::FromUTF8("zo\xC3\xAB \xC3\xA7" "a")));
    EXPECT_FALSE(vlxSameNoCase(wxString::FromUTF8("zoe"), wxString::FromUTF8("zo\xC3\xAB")));
    EXPECT_FALSE(vlxSameNoCase("abc", "abcd"));
    setlocale(LC_ALL, saved.c_str());
}

// Texts are appended as UTF-8 after what the bytes hold already, or made
// UTF-8 texts and buffers of their own, whichever character comes where
// (ASCII runs are narrowed sixteen at a time): the bytes the toolkit's own
// converter gives.
TEST(TextUtil, TextsAppendedAsUtf8)
{
    const wxString ascii = "Seat 1: Ann ($10 in chips) posts the big blind";
    std::vector<wxString> texts = {wxString(), "a", ascii.Left(15), ascii.Left(16), ascii.Left(17), ascii};
    const wchar_t* others[] = {L"\u00e9", L"\u20ac", L"\U0001F0A1", L"\u00ff\u0100", L"\U0010FFFF"};
    for (const wchar_t* other : others)
        for (size_t at : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), ascii.length()})
        {
            wxString text = ascii;
            text.insert(at, other);
            texts.push_back(text);
            texts.push_back(text + text);
        }
    // A code point UTF-8 has no form for (a lone surrogate, one beyond
    // U+10FFFF) after a long ASCII start.
    for (wchar_t bad : {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000)})
    {
        wxString text = ascii + ascii;
        text.append(1, bad);
        texts.push_back(text + ascii);
    }
    for (const wxString& text : texts)
    {
        std::string row = "7\t";
        vlxAppendUTF8(row, text);
        EXPECT_EQ(row, "7\t" + text.utf8_string()) << text.length();
        EXPECT_EQ(vlxToUTF8(text), text.utf8_string()) << text.length();
        const wxScopedCharBuffer buffer = vlxToUTF8Buffer(text);
        EXPECT_EQ(std::string(buffer.data(), buffer.length()), text.utf8_string()) << text.length();
        EXPECT_EQ('\0', buffer.data()[buffer.length()]);
    }
}
