// The text, action, card and calendar helpers every site parser reads its lines with.
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteDates.h"
#include "Sites/SiteText.h"

#include <gtest/gtest.h>

namespace {

// One text and what each reader makes of it, so a row shows at once where the three part. Text
// that does not begin with a number is expected as 0, not as an error.
struct NumberCase
{
    const char* text;
    double number;  // leadingNumber: a C number
    long digits;    // leadingDigits: bare digits, nine at the most
    double decimal; // leadingDecimal: digits and one point
};

} // namespace

TEST(SiteText, TheThreeLeadingNumberReadersDifferOnlyWhereTheirFormatsDo)
{
    // "3.2.1" stops at the second point: 3.2 as a number, 3 as digits. " -1.5e2 FPPs" has a blank,
    // a sign and an exponent, which only the C reading takes: -150 there and 0 from the other two.
    // Thirteen digits are cut to the first nine by leadingDigits, 123456789, which still fits a
    // 32-bit long.
    const NumberCase cases[] = {
        {"12.50 chips", 12.5, 12, 12.5},
        {"3.2.1", 3.2, 3, 3.2},
        {" -1.5e2 FPPs", -150, 0, 0},
        {"1234567890123", 1234567890123.0, 123456789, 1234567890123.0},
        {"#4", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const NumberCase& c : cases) {
        EXPECT_DOUBLE_EQ(sitetext::leadingNumber(c.text), c.number) << c.text;
        EXPECT_EQ(sitetext::leadingDigits(c.text), c.digits) << c.text;
        EXPECT_DOUBLE_EQ(sitetext::leadingDecimal(c.text), c.decimal) << c.text;
    }
    // The number is read from the text's characters, whatever the locale's
    // encoding makes of the rest of the line.
    EXPECT_DOUBLE_EQ(sitetext::leadingNumber(wxString::FromUTF8("7.25\xE2\x82\xAC")), 7.25);
}

TEST(SiteText, PrefixesWithoutCaseSeatsAndMarkers)
{
    // Case is ignored on both sides, in the text and in the prefix. A text shorter than the prefix
    // is no match, and ignoring case does not drop accents: an i with a diaeresis is not an i.
    EXPECT_TRUE(sitetext::startsNoCase("POKERSTARS Hand #1", "pokerstars hand"));
    EXPECT_TRUE(sitetext::startsNoCase("winamax poker - Go", "Winamax Poker - "));
    EXPECT_FALSE(sitetext::startsNoCase("Poker", "pokerstars"));
    EXPECT_FALSE(sitetext::startsNoCase(wxString::FromUTF8("W\xC3\xAFnamax"), "winamax"));

    // The separator has to follow the number exactly: with " :" the line "Seat 3 : ann" gives 3
    // but "Seat 3: ann" gives 0. The word "Seat" is read with its case, and 11 gives 0 like any
    // line without a seat, so 0 can never be a seat number.
    const struct
    {
        const char* line;
        const char* separator;
        int seat;
    } seats[] = {
        {"Seat 10: bob (100)", ": ", 10}, {"Seat 1: bob (100)", ": ", 1}, {"Seat 11: bob", ": ", 0},
        {"Seat 3 : ann", " :", 3},        {"Seat 3: ann", " :", 0},        {"seat 3: ann", ": ", 0},
    };
    for (const auto& s : seats)
        EXPECT_EQ(sitetext::seatNumber(s.line, s.separator), s.seat) << s.line;

    // The longest seated name followed by the separator, wherever it sits.
    Array<wxString> names;
    // The expected values below are positions in this list, counted from 0. The order is mixed on
    // purpose for the search: "Player1" stands before "Player10", and "Bob" before "Bob Smith", so
    // taking the first name that fits would go wrong.
    for (const char* name : {"Player1", "PLAYER", "Bob", "Player10", "PLAYER2", "Bob Smith"})
        names.append(name);
    // "Player10 calls 2" is 3 because "Player1" is followed there by "0", not by the blank. "Bob
    // Smith: folds" is 5 with ": " but 2 with " ", since only "Bob" has a blank right after it. No
    // match is -1, because 0 is the first name's position.
    const struct
    {
        const char* line;
        const char* separator;
        int seat;
    } starts[] = {
        {"Player10 calls 2", " ", 3}, {"Player1 calls 2", " ", 0},   {"PLAYER2 - Folds", " - ", 4},
        {"PLAYER - Folds", " - ", 1}, {"PLAYER2collected", "", 4},   {"Bob Smith: folds", ": ", 5},
        {"Bob Smith: folds", " ", 2}, {"Player100 calls", " ", -1}, {"Player1", " ", -1},
    };
    for (const auto& s : starts)
        EXPECT_EQ(sitetext::seatStarting(names, s.line, s.separator), s.seat) << s.line;

    // A missing end marker gives the rest of the text, so a name cut off by the line's end is
    // still read. A missing start marker gives nothing.
    EXPECT_EQ(sitetext::afterUpTo("Table 'Alpha 3' 6-max", "'", "' "), "Alpha 3");
    EXPECT_EQ(sitetext::afterUpTo("Table 'Alpha 3", "'", "' "), "Alpha 3");
    EXPECT_EQ(sitetext::afterUpTo("Table Alpha", "'", "' "), "");
    // Unlike afterUpTo with its end marker, before() gives nothing when the marker is missing, so
    // a caller can tell a line of another kind from a name.
    EXPECT_EQ(sitetext::before("ann sits out", " sits"), "ann");
    EXPECT_EQ(sitetext::before("ann", " sits"), "");
}

TEST(SiteText, StakesBecomeTheLimitByGameAndKind)
{
    // Cash games with no limit or pot limit keep only the second stake, "$0.50/$1.00" becoming "$1
    // NL"; fixed limit keeps both, "$1/$2". Cents that are zero go, and ".50" gains its leading 0.
    // "SP" and "PS" behind the figures both end up as "SP" in front of them. Tournament stakes
    // keep their buy-in and blinds and gain at most the suffix.
    const struct
    {
        const char* stakes;
        bool cash;
        const char* description;
        const char* limit;
    } cases[] = {
        {"$0.50/$1.00", true, "hold'em no limit", "$1 NL"},
        {"$.25/$.50", true, "omaha pot limit", "$0.50 PL"},
        {"$1.00/$2.00", true, "hold'em limit", "$1/$2"},
        {"5 SP/10 SP", true, "hold'em no limit", "SP10 NL"},
        {"5 PS/10 PS", true, "hold'em limit", "SP5/SP10"},
        {"$10.00+$1.00|100/200", false, "hold'em no limit", "$10+$1|100/200 NL"},
        {"100/200 SP", false, "hold'em limit", "100/200 SP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sitetext::stakesLimit(c.stakes, c.cash, c.description), c.limit) << c.stakes;
}

TEST(SiteActions, EachFormReadsOnlyItsOwnWords)
{
    struct Case
    {
        const char* text;
        HandHistory::e_action verb; // ofVerb; unknown where it refuses the word
        HandHistory::e_action word; // ofWord; unknown where it refuses the word
    };
    // ofVerb takes the lower-case form with an s, "raises", and ofWord the capitalised bare word,
    // "Raise". "raise" lies between the two and is refused by both, and so is "shows", which has
    // the form of a verb but is no action here.
    const Case cases[] = {
        {"folds", HandHistory::fold, HandHistory::unknown},   {"checks", HandHistory::check, HandHistory::unknown},
        {"calls", HandHistory::call, HandHistory::unknown},   {"bets", HandHistory::bet, HandHistory::unknown},
        {"raises", HandHistory::raise, HandHistory::unknown}, {"Fold", HandHistory::unknown, HandHistory::fold},
        {"Raise", HandHistory::unknown, HandHistory::raise},  {"raise", HandHistory::unknown, HandHistory::unknown},
        {"shows", HandHistory::unknown, HandHistory::unknown}, {"", HandHistory::unknown, HandHistory::unknown},
    };
    for (const Case& c : cases) {
        // A word refused leaves the action the parser had.
        HandHistory::e_action verb = HandHistory::unknown;
        HandHistory::e_action word = HandHistory::unknown;
        EXPECT_EQ(siteactions::ofVerb(c.text, verb), c.verb != HandHistory::unknown) << c.text;
        EXPECT_EQ(siteactions::ofWord(c.text, word), c.word != HandHistory::unknown) << c.text;
        EXPECT_EQ(verb, c.verb) << c.text;
        EXPECT_EQ(word, c.word) << c.text;
    }
    // The loop starts from unknown, which is also what it expects after a refusal, so it cannot
    // tell an action left alone from one reset to unknown. Starting from allin shows the
    // difference.
    HandHistory::e_action kept = HandHistory::allin;
    EXPECT_FALSE(siteactions::ofVerb("goes", kept));
    EXPECT_EQ(kept, HandHistory::allin);
}

namespace {

struct CardsCase
{
    const char* line;
    const char* anySplit; // lastBracketedCards, the cards joined by "|"
    const char* blanks;   // lastBracketedCardsAtBlanks
    const char* tens;     // lastBracketedCardsTenAsT
};

// Makes a card list comparable as one text. The bar goes in front of each card but the first, so a
// comma left on a card stays visible: "Ah," and "Kd" give "Ah,|Kd".
wxString joined(const Array<wxString>& cards)
{
    wxString out;
    for (int i = 0; i < cards.getSize(); ++i)
        out += (i ? "|" : "") + cards.access(i);
    return out;
}

} // namespace

TEST(SiteCards, TheBracketReadersDifferOnlyInTheirSplitAndTheirTens)
{
    // The last bracket on the line counts, so the board before "[10h Js]" is passed over. Without
    // a closing bracket the cards run to the line's end, and two blanks in a row make no empty
    // card. Only lastBracketedCards splits at a comma: "[Ah,Kd]" is one piece, "Ah,Kd", for the
    // other two.
    const CardsCase cases[] = {
        {"Dealt to Bob [7c 5h]", "7c|5h", "7c|5h", "7c|5h"},
        {"Board [2s 3d 4h] then [10h Js]", "10h|Js", "10h|Js", "Th|Js"},
        {"shows [Ah, Kd]", "Ah|Kd", "Ah,|Kd", "Ah,|Kd"},
        {"shows [Ah,Kd] and more", "Ah|Kd", "Ah,Kd", "Ah,Kd"},
        {"cut off [Qs  9d", "Qs|9d", "Qs|9d", "Qs|9d"},
        {"no cards here", "", "", ""},
        {"empty []", "", "", ""},
    };
    for (const CardsCase& c : cases) {
        EXPECT_EQ(joined(lastBracketedCards(c.line)), c.anySplit) << c.line;
        EXPECT_EQ(joined(lastBracketedCardsAtBlanks(c.line)), c.blanks) << c.line;
        EXPECT_EQ(joined(lastBracketedCardsTenAsT(c.line)), c.tens) << c.line;
    }
}

TEST(SiteDates, CivilDaysAndWeekdaysHoldBefore1970AndInLeapYears)
{
    // Day 0 is 1970-01-01. The calendar repeats after 400 years of 146097 days, so 2000-03-01, day
    // 11017, puts 1600-03-01 at -135080 and the leap day before it at -135081.
    EXPECT_EQ(sitedates::daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(sitedates::daysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(sitedates::daysFromCivil(1600, 2, 29), -135081);
    // Sunday is 0, so day 0, a Thursday, is 4. Day -135081 lies two days beyond 19297 whole weeks
    // back, and 4 - 2 = 2 is a Tuesday. In C++ a negative count leaves a negative remainder, which
    // has to be brought back into 0 to 6.
    EXPECT_EQ(sitedates::weekday(1969, 12, 31), 3);
    EXPECT_EQ(sitedates::weekday(1600, 2, 29), 2);
    // One whole day plus 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
    EXPECT_EQ(sitedates::clockSeconds(1970, 1, 2, 1, 2, 3), 86400 + 3723);
    // The last Sunday of February in a leap year, a year of hundreds that is
    // no leap year, and a month that starts on a Sunday.
    EXPECT_EQ(sitedates::nthSunday(2024, 2, 0), 25);
    // A third argument of 0 asks for the month's last Sunday; other values count from its start.
    // February 2100 has 28 days and its last one is a Sunday, so a leap day wrongly added would
    // not go unnoticed in the years around it.
    EXPECT_EQ(sitedates::nthSunday(2100, 2, 0), 28);
    // February 2026 begins on a Sunday, so the first is day 1 and not 8, and the fourth is 1 + 3 *
    // 7 = 22.
    EXPECT_EQ(sitedates::nthSunday(2026, 2, 1), 1);
    EXPECT_EQ(sitedates::nthSunday(2026, 2, 4), 22);
}

TEST(SiteDates, SummerTimeFollowsEachEraOfTheRules)
{
    // The days are begin month and day, then end month and day. US rows run from the second Sunday
    // of March to the first of November since 2007, from the first Sunday of April to the last of
    // October in 2006 and 1990, and from the last Sunday of April in 1986. The European rows begin
    // on the last Sunday of March; 1995 still ends in September, 2000 in October.
    const struct
    {
        int year;
        bool us;
        sitedates::SummerDays days;
    } cases[] = {
        {2024, true, {3, 10, 11, 3}},  {2007, true, {3, 11, 11, 4}},  {2006, true, {4, 2, 10, 29}},
        {1990, true, {4, 1, 10, 28}},  {1986, true, {4, 27, 10, 26}}, {2024, false, {3, 31, 10, 27}},
        {2000, false, {3, 26, 10, 29}}, {1995, false, {3, 26, 9, 24}},
    };
    for (const auto& c : cases) {
        const sitedates::SummerDays got =
            c.us ? sitedates::usSummerDays(c.year) : sitedates::europeanSummerDays(c.year);
        EXPECT_EQ(got.beginMonth, c.days.beginMonth) << c.year << (c.us ? " US" : " EU");
        EXPECT_EQ(got.beginDay, c.days.beginDay) << c.year << (c.us ? " US" : " EU");
        EXPECT_EQ(got.endMonth, c.days.endMonth) << c.year << (c.us ? " US" : " EU");
        EXPECT_EQ(got.endDay, c.days.endDay) << c.year << (c.us ? " US" : " EU");
    }
}
