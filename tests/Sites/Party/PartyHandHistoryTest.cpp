// The partypoker parser on hand texts written for each rule: game lines to
// game, limit, currency and date; the hold modes replaying their lines in
// order; both summary forms; transcripts; and bad input, after which the
// next hand still parses.
#include "RenamedPlayers.h"
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Foundation/DateUtil.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Party/PartyHandHistory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Reads the text with a new parser, so nothing carries over from an earlier call, and returns the
// events whose text begins with one of the prefixes, in the order they were raised. The recorder
// must be connected before the text is fed. Events outside the prefixes go unnoticed, so a test
// that wants to rule out errors has to name "Error" itself.
std::vector<std::string> eventsOf(const wxString& text, std::initializer_list<const char*> prefixes)
{
    PartyHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, text);
    return events.take(prefixes);
}

// One bracket-form cash hand after the given game and table lines.
wxString bracketHand(const wxString& number, const wxString& gameLine, const wxString& tableLine)
{
    // The blank line at the end closes the hand, so another hand can be appended directly.
    // BracketWinnerAmounts replaces the text "Bob wins $0.03 USD", and several tests count on the
    // "HandEnd(0|0)" this body gives, so changes here reach far.
    return "***** Hand History for Game " + number + " *****\n" + gameLine + "\n" + tableLine +
           "\nSeat 1 is the button\n"
           "Seat 1: Ann ( $5 USD )\n"
           "Seat 2: Bob ( $5 USD )\n"
           "Ann posts small blind [$0.01 USD].\n"
           "Bob posts big blind [$0.02 USD].\n"
           "** Dealing down cards **\n"
           "Ann folds\n"
           "Bob does not show cards.\n"
           "Bob wins $0.03 USD\n\n";
}

// Keeps the begin times as wxDateTime values, so that the test can choose how to print them.
// Members are destroyed in reverse order: the connections in s go before the vector their slot
// writes to.
struct HandTimes
{
    void begin(wxString, wxDateTime when, int) { seen.push_back(when); }
    std::vector<wxDateTime> seen;
    SlotContainer s;
};

} // namespace

// Each row gives a game line, a table line and the full list of header events, with times in UTC:
// 18:56:25 EDT is four hours behind and becomes 22:56:25, 11:44:00 CEST is two hours ahead and
// becomes 09:44:00. A buy-in of $200 makes the limit "$2", and a tournament line without a fee
// gives "$11+$0".
TEST(PartyHandHistory, GameLinesGiveGameLimitCurrencyAndDate)
{
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    // The refused rows also fix how far the parser gets. An unknown game, a zero stake and an
    // unreadable date are refused before any HandBegin, while play money is noticed on the table
    // line, after HandBegin has been raised.
    struct
    {
        const char* gameLine;
        // Converted without FromUTF8, unlike the game line, so keep it to plain ASCII.
        const char* tableLine;
        std::vector<std::string> events;
    } cases[] = {
        // Game-table form: the stake word and the kind in parentheses; "EDT"
        // is read as it stands.
        {"0.5/1 Texas Hold'em Game Table (NL) - Tue Jul 05 18:56:25 EDT 2005",
         "Table Oslo (Real Money) -- Seat 1 is the button",
         {"HandBegin(11|2005-07-05 22:56:25|16)", "HandInfo(Holdem|Cash|Oslo|$1 NL||0)"}},
        {"2/4 Texas Hold'em Game Table (Limit) - Tue Jul 05 18:56:25 EDT 2005",
         "Table Oslo (Real Money) -- Seat 1 is the button",
         {"HandBegin(11|2005-07-05 22:56:25|16)", "HandInfo(Holdem|Cash|Oslo|$2/$4||0)"}},
        {"0.10/0.25 Omaha Hi Game Table (PL) - Mon Feb 09 12:55:26 EST 2026",
         "Table Table 7488952 (Real Money) -- Seat 1 is the button",
         {"HandBegin(11|2026-02-09 17:55:26|16)", "HandInfo(Omaha|Cash|Table 7488952|$0.25 PL Hi||0)"}},
        {"150/300 Tourney Texas Holdem Game Table (NL) (SNG Tournament #304152365) (Buyin $4.8 + $0.2) - Thu Apr 08 "
         "22:42:26 EDT 2021",
         "Table (304152365) Table #1 (Real Money) -- Seat 2 is the button",
         {"HandBegin(11|2021-04-09 02:42:26|16)",
          "HandInfo(Holdem|Tournament|(304152365) Table #1|$300 NL|304152365|0)"}},
        // Bracket form. "ET" is standard time, and July lies in summer time:
        // one hour earlier.
        {"$0.25/$0.50 USD NL Texas Hold'em - Thursday, July 10, 22:41:54 ET 2008", "Table Speed 12 (Real Money)",
         {"HandBegin(11|2008-07-11 02:41:54|16)", "HandInfo(Holdem|Cash|Speed #12|$0.50 NL||0)"}},
        {"$0.25/$0.50 USD PL Texas Hold'em - Thursday, January 10, 22:41:54 ET 2008", "Table Oslo (Real Money)",
         {"HandBegin(11|2008-01-11 03:41:54|16)", "HandInfo(Holdem|Cash|Oslo|$0.25/$0.50 PL||0)"}},
        // A stake without "/" is the table's buy-in: a hundredth is the big
        // blind, a fortieth at a "20BB Min" table; $5 tables play $0.04.
        {"$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010", "Table Bolt (Real Money)",
         {"HandBegin(11|2010-08-30 20:08:09|16)", "HandInfo(Holdem|Cash|Bolt|$0.10 NL||0)"}},
        {"$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010", "Table 20BB Min Speed #1 (Real Money)",
         {"HandBegin(11|2010-08-30 20:08:09|16)", "HandInfo(Holdem|Cash|20BB Min Speed #1|$0.25 NL||0)"}},
        {"$5 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010", "Table Bolt (6 max) (Real Money)",
         {"HandBegin(11|2010-08-30 20:08:09|16)", "HandInfo(Holdem|Cash|Bolt|$0.04 NL (6 max)||0)"}},
        {"$200 USD PL Omaha Hi-Lo - Monday, January 04, 13:33:15 EST 2016", "Table Cairo (Real Money)",
         {"HandBegin(11|2016-01-04 18:33:15|16)", "HandInfo(Omaha|Cash|Cairo|$2 PL Hi/Lo||0)"}},
        // Euros, from the game description on.
        {"\xE2\x82\xAC" "10 EUR NL Texas Hold'em - Sunday, November 21, 19:00:00 CET 2010", "Table Paris (Real Money)",
         {"HandBegin(11|2010-11-21 18:00:00|16)", ("HandInfo(Holdem|Cash|Paris|" + euro + "0.10 NL||0)").utf8_string()}},
        // A day written without " - " before it, after "Hold'em-".
        {"$0.25/$0.50 USD NL Texas Hold'em-Thursday,July 10, 22:41:54 ET 2008", "Table Oslo (Real Money)",
         {"HandBegin(11|2008-07-11 02:41:54|16)", "HandInfo(Holdem|Cash|Oslo|$0.50 NL||0)"}},
        // Tournaments: buy-in and fee, then the blinds.
        {"NL Texas Hold'em $10+1 Buy-in Trny:123 Level:1 Blinds(10/20) - Thursday, January 10, 22:41:54 ET 2008",
         "Table Turbo #5 (Real Money)",
         {"HandBegin(11|2008-01-11 03:41:54|16)", "HandInfo(Holdem|Tournament|Turbo #5|$10+$1|10/20 NL|123|0)"}},
        {"NL Texas Hold'em $11 USD Buy-in Trny: 59658935 Level: 7  Blinds(300/600) - Friday, April 01, 11:44:00 "
         "CEST 2011",
         "Table Double or Nothing #9 (Real Money)",
         {"HandBegin(11|2011-04-01 09:44:00|16)",
          "HandInfo(Holdem|Tournament|Double or Nothing #9|$11+$0|300/600 NL|59658935|0)"}},
        // Refused.
        {"$2 USD NL Double Hold'em - Monday, May 21, 16:56:05 EST 2012", "Table Snow (Real Money)",
         {"Warning(Unrecognized game type: $2 USD NL Double Hold'em - Monday, May 21, 16:56:05 EST 2012)"}},
        {"$1/$2 USD Seven Card Stud - Monday, May 21, 16:56:05 EST 2012", "Table Snow (Real Money)",
         {"Warning(Unrecognized game type: $1/$2 USD Seven Card Stud - Monday, May 21, 16:56:05 EST 2012)"}},
        {"$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010", "Table Bolt (Play Money)",
         {"HandBegin(11|2010-08-30 20:08:09|16)", "Warning(Play money hands are not supported.)"}},
        {"$0/$0 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010", "Table Bolt (Real Money)",
         {"Error(Invalid limit/blind information in hand (Hand #11))"}},
        {"$10 USD NL Texas Hold'em - Monday, Augustus 30, 16:08:09 EDT 2010", "Table Bolt (Real Money)",
         {"Error(Invalid date specified in hand history (Hand #11))"}},
    };
    for (const auto& c : cases) {
        const wxString text = bracketHand("11", wxString::FromUTF8(c.gameLine), c.tableLine);
        // With errors and warnings among the prefixes, an accepted row also fails if anything in
        // the hand's body is refused.
        EXPECT_EQ(eventsOf(text, {"HandBegin", "HandInfo", "Error", "Warning"}), c.events) << c.gameLine;
    }
}

// The number is refused only after HandBegin has gone out with an invalid date, so a listener sees
// a hand that begins and never ends. Hand 12 right behind it must read normally.
TEST(PartyHandHistory, HandNumbersWithLettersAndGameLinesWithoutHeaderAreRefused)
{
    const wxString game = "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010";
    const wxString table = "Table Bolt (Real Money)";
    EXPECT_EQ(eventsOf(bracketHand("1617936175861pdjsqtzh1do", game, table) + bracketHand("12", game, table),
                       {"Error", "HandEnd", "HandBegin"}),
              (std::vector<std::string>{"HandBegin(1617936175861pdjsqtzh1do|invalid|16)",
                                        "Error(Invalid hand number: 1617936175861pdjsqtzh1do)",
                                        "HandBegin(12|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}));
    // Two lines without a header give one error, not one for each line.
    EXPECT_EQ(eventsOf(game + "\n" + table + "\n", {"Error", "HandBegin"}),
              (std::vector<std::string>{"Error(Unexpected beginning of hand history.)"}));
}

TEST(PartyHandHistory, SummerTimeFollowsTheHandsOwnDateWhateverTheComputersZone)
{
    // The offset is added to the written time. 22:00 ET on July 10 is summer time, four hours
    // behind UTC, and gives 02:00 the next day; in January it is five hours and gives 03:00. "ET"
    // and "EDT" must agree in July. The pairs around each boundary lie a day apart: 12:00 PT gives
    // 19:00 on November 1, 2008 and 20:00 on November 2.
    struct
    {
        const char* when;
        const char* zone;
        const char* expected; // UTC after the correction
    } cases[] = {
        {"2008-07-10 22:00:00", "ET", "2008-07-11 02:00:00"},
        {"2008-07-10 22:00:00", "EDT", "2008-07-11 02:00:00"},
        {"2008-01-10 22:00:00", "ET", "2008-01-11 03:00:00"},
        // The boundaries of 2008 (second Sunday of March, first of November)
        // and of 2005 (first Sunday of April, last of October).
        // (Hours clear of the pinned zones' own changes.)
        {"2008-03-09 12:00:00", "ET", "2008-03-09 16:00:00"},
        {"2008-03-08 12:00:00", "ET", "2008-03-08 17:00:00"},
        {"2008-11-01 12:00:00", "PT", "2008-11-01 19:00:00"},
        {"2008-11-02 12:00:00", "PT", "2008-11-02 20:00:00"},
        {"2005-04-02 12:00:00", "CT", "2005-04-02 18:00:00"},
        {"2005-04-03 12:00:00", "CT", "2005-04-03 17:00:00"},
        {"2005-10-29 12:00:00", "MT", "2005-10-29 18:00:00"},
        {"2005-10-30 12:00:00", "MT", "2005-10-30 19:00:00"},
    };
    const char* saved = std::getenv("TZ");
    // A copy, because the pointer from getenv may no longer hold the old text once setenv has run.
    const std::string restore = saved ? saved : "";
    // One zone on each side of UTC. If the computer's own zone leaked into the result, the two
    // could not both give the expected time.
    for (const char* tz : {"Europe/Berlin", "America/Los_Angeles"}) {
        setenv("TZ", tz, 1);
        tzset();
        for (const auto& c : cases) {
            // Through the whole game line, as the parser reads it.
            wxDateTime when;
            // Only carries the date and time fields from the table into the game line. The zone is
            // written out as text from the case, giving for example "Thursday, July 10, 22:00:00
            // ET 2008".
            when.ParseISOCombined(c.when, ' ');
            const wxString line = "$10 USD NL Texas Hold'em - " + when.Format("%A, %B %d, %H:%M:%S ") + c.zone +
                                  when.Format(" %Y");
            PartyHandHistory parser;
            HandTimes times;
            times.s += parser.sigHandBegin.connect(&times, &HandTimes::begin);
            // The header and the game line are enough, since HandBegin is raised as soon as the
            // game line is read.
            feedText(parser, "***** Hand History for Game 1 *****\n" + line + "\n");
            ASSERT_EQ(times.seen.size(), 1u) << line;
            // The hand's clock in UTC, as the hand model stores it.
            EXPECT_EQ(times.seen[0].FormatISOCombined(' ').utf8_string(), c.expected)
                << tz << " " << c.when << " " << c.zone;
        }
    }
    // A variable that was not set before is removed again; setting it to "" would be a different
    // state.
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    // The C library takes the restored zone only when told to.
    tzset();
}

// readHeaderDate answers whether it took the text and fills the date it is given. The test holds
// it against wxParseDate in both directions: the generated dates must be taken and agree, the odd
// ones may be refused but must agree if they are taken.
TEST(PartyHandHistory, HeaderDatesReadAsTheGeneralDateReaderReadsThem)
{
    // Every date the header reader takes must be the general reader's
    // instant, under any zone of the computer; the shapes the game lines
    // give must be taken (or the general reader would do the work again).
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // Picked below with i % 8, so the number there has to change with this list.
    static const char* const zones[] = {"ET", "EDT", "CEST", "GMT", "MSKS", "EST", "BST", "PT"};
    struct Fields
    {
        int year, month, day, hour, minute, second;
    };
    std::vector<Fields> dates = {
        // Hours the pinned zones skip or repeat, month ends and the range's ends.
        {2008, 3, 30, 2, 30, 0}, {2008, 10, 26, 2, 30, 0}, {2008, 3, 9, 2, 30, 0}, {2008, 11, 2, 1, 30, 0},
        {2012, 2, 29, 0, 0, 0},  {1971, 1, 1, 0, 0, 0},    {2037, 12, 31, 23, 59, 59}};
    // Adds 67 years of 12 months, 804 dates, to the seven above. The remainders scatter the fields
    // but keep them valid: the day stays within 1 to 28 and so exists in every month. January 1971
    // gives day 1 + 1978 % 28 = 19 and the time 02:52:51.
    for (int year = 1971; year <= 2037; ++year)
        for (int month = 1; month <= 12; ++month)
            dates.push_back({year, month, 1 + (year + month * 7) % 28, (year * 7 + month * 5) % 24, (year + month) % 60,
                             (year * month) % 60});
    // Writes a date in one of three shapes by its index. The first three dates become "March
    // 30,2008 2:30:00 ET", "October 26, 2008 2:30:00 EDT" and "Mar 09 2008 02:30:00 CEST". Three
    // shapes and eight zones have no common factor, so any 24 dates in a row cover every pairing.
    const auto shapes = [](const Fields& f, const char* zone, int index) {
        const std::string month = months[f.month - 1];
        char text[80];
        if (index % 3 == 2)
            std::snprintf(text, sizeof text, "%s %02d %d %02d:%02d:%02d %s", month.substr(0, 3).c_str(), f.day,
                          f.year, f.hour, f.minute, f.second, zone);
        else
            std::snprintf(text, sizeof text, "%s %d,%s%d %d:%02d:%02d %s", month.c_str(), f.day,
                          index % 3 ? " " : "", f.year, f.hour, f.minute, f.second, zone);
        return wxString(text);
    };
    // Shapes left to the general reader; it gives the parser's verdict.
    const std::vector<wxString> others = {"Augustus 30,2010 16:08:09 EDT", "February 30,2010 16:08:09 EDT",
                                          "Sep 27,2007 22:41:54 ET",       "September 27 2007 22:41:54 ET",
                                          "September 27,2007 24:00:00 ET", "September 27,2007 22:41 ET",
                                          "September 27,2007 22:41:54 ICT", "September 27,1969 22:41:54 ET",
                                          "september 27,2007 22:41:54 ET", "September 27,2007 22:41:54 ET x",
                                          "September 27,2007 22:41:54 et", "Jul 2005 05 18:56:25 EDT"};
    // Milliseconds since 1970, readable in a failure.
    const auto instant = [](const wxDateTime& t) {
        // Invalid dates get a word of their own, so they compare equal to each other and differ
        // from every real instant.
        return t.IsValid() ? std::to_string(t.GetValue().GetValue()) : std::string("invalid");
    };
    const char* saved = std::getenv("TZ");
    const std::string restore = saved ? saved : "";
    for (const char* tz : {"UTC", "Europe/Berlin", "America/Los_Angeles"}) {
        setenv("TZ", tz, 1);
        tzset();
        for (size_t i = 0; i < dates.size(); ++i) {
            const wxString text = shapes(dates[i], zones[i % 8], int(i));
            wxDateTime fast;
            // Being refused is already a failure here: the general reader would still give the
            // right date, and the comparison alone would not show that the quick path was lost.
            ASSERT_TRUE(PartyHandHistory::readHeaderDate(text, fast)) << text;
            EXPECT_EQ(instant(fast), instant(wxParseDate(text, true))) << tz << " " << text;
            // The general reader must also have used up the whole text, or the equal instants
            // could come from reading just a part of it.
            EXPECT_TRUE(vlxDateReadsWhole(text)) << text;
        }
        for (const wxString& text : others) {
            wxDateTime fast;
            // A refusal is fine for these shapes, as the general reader then decides. Only a text
            // that is taken has to be proved right.
            if (!PartyHandHistory::readHeaderDate(text, fast))
                continue;
            const wxDateTime general = wxParseDate(text, true);
            // Taking a text that the general reader calls invalid, or reads only in part, would
            // let a bad game line through as a dated hand.
            EXPECT_TRUE(general.IsValid() && vlxDateReadsWhole(text)) << text;
            EXPECT_EQ(instant(fast), instant(general)) << tz << " " << text;
        }
    }
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(PartyHandHistory, AmountsAndCardTexts)
{
    PartyHandHistory parser;
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    // The sign moves to the front and the words EUR and USD fall away. The digits after the mark
    // decide what it means: two make it a decimal point, so "7,50" becomes "7.50", and three make
    // it a thousands mark, so "1.500" becomes "1,500" and "1,000" stays.
    const struct
    {
        wxString in, out;
    } money[] = {{"12.50 $", "$12.50"}, {"$ 5", "$5"}, {"10 EUR", "10"},   {"7,50", "7.50"}, {"1,000", "1,000"},
                 {"1.500", "1,500"},    {"2 USD", "2"}, {"$0.65 USD", "$0.65"}, {"3,25 " + euro, euro + "3.25"}};
    for (const auto& m : money)
        EXPECT_EQ(parser.fixMoney(m.in), m.out) << m.in;

    // Joins the cards with single blanks, so that one string shows their number, order and
    // spelling; no cards give "".
    const auto cards = [](const char* text) {
        const Array<wxString> c = PartyHandHistory::extractCards(text);
        std::string out;
        for (int i = 0; i < c.getSize(); ++i)
            out += (i ? " " : "") + c.access(i).utf8_string();
        return out;
    };
    EXPECT_EQ(cards("Dealt to Hero [ Ah, Kd ]"), "Ah Kd");
    EXPECT_EQ(cards("Dealt to Hero [  Js Th ]"), "Js Th");
    EXPECT_EQ(cards("Hero shows [ Js, Th ]two pairs"), "Js Th");
    // One unreadable card empties the whole result. Returning the "Ah" alone would pass for a hand
    // with one card.
    EXPECT_EQ(cards("Dealt to Hero [ Ah, 10d ]"), "");
    EXPECT_EQ(cards("no cards"), "");

    // Number words are matched in lower case only; a word that is not known gives place 0, and
    // digits are taken as they are.
    EXPECT_EQ(PartyHandHistory::tnyGetPlace("third"), 3);
    EXPECT_EQ(PartyHandHistory::tnyGetPlace("Third"), 0);
    EXPECT_EQ(PartyHandHistory::tnyGetPlace("12"), 12);
}

TEST(PartyHandHistory, SeatsPostsAndActions)
{
    // The lines vary on purpose: "seat" in lower case, a name with parentheses of its own, a name
    // that begins with another, amounts with and without brackets. The two-card flop at the end
    // has to be refused.
    const wxString text = "***** Hand History for Game 5 *****\n"
                          "$0.01/$0.02 USD Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                          "Table Bolt (Real Money)\n"
                          "Seat 1 is the button\n"
                          "Total number of players : 4/6\n"
                          "seat 1: Bob ( $1.00 USD )\n"
                          "Seat 4: Mr (X) ( $1.50 USD )\n"
                          "Seat 5: Bobby ( $2 USD )\n"
                          "Seat 6: Cy ( $2 USD )\n"
                          "Mr (X) posts small blind [$0.01 USD].\n"
                          "Bobby posts big blind [$0.02 USD].\n"
                          "Cy posts big blind + dead [$0.03 USD].\n"
                          "** Dealing down cards **\n"
                          "Dealt to Cy [ Ah, Kd ]\n"
                          "Cy calls [$0.02 USD]\n"
                          "Bob bets [$0.04 USD]\n"
                          "Bob raises 0.06 to 0.08\n"
                          "Cy is all-In  [$1.90 USD]\n"
                          "Bobby folds\n"
                          "Cy calls [$0 USD] ($0.05)\n"
                          "** Dealing Flop ** [ 2c, 3d ]\n"
                          "Bob checks\n\n";
    // HandInfo comes twice because "4/6" is read after the table line and adds "(6 max)" to the
    // limit. In the Preflop events the second field is 1 for a fold, 2 for a check, 3 for a call,
    // 5 for a raise and 6 for all-in. The all-in event carries the flag 1 and no amount, and a
    // call of "[$0 USD] ($0.05)" counts the 0.05.
    EXPECT_EQ(eventsOf(text, {"Player", "HandInfo", "Small", "Big", "Dead", "Dealt", "Preflop", "Error"}),
              (std::vector<std::string>{
                  "HandInfo(Holdem|Cash|Bolt|$0.01/$0.02||0)",
                  "HandInfo(Holdem|Cash|Bolt|$0.01/$0.02 (6 max)||0)",
                  "Player(1|Bob|1)",
                  "Player(4|Mr (X)|1.5)",
                  "Player(5|Bobby|2)",
                  "Player(6|Cy|2)",
                  "Small(Mr (X)|0.01)",
                  "Big(Bobby|0.02)",
                  "Dead(Cy|0.03)",
                  "Dealt(Cy|Ah Kd)",
                  "Preflop(Cy|3|0.02|0)",
                  // A bet after a call is a raise; a raise without brackets
                  // gives its increment.
                  "Preflop(Bob|5|0.04|0)",
                  "Preflop(Bob|5|0.06|0)",
                  "Preflop(Cy|6|0|1)",
                  // "Bobby folds" begins with "Bob" too: the longest name wins.
                  "Preflop(Bobby|1|0|0)",
                  "Preflop(Cy|3|0.05|0)",
                  "Error(Invalid flop line encountered: ** Dealing Flop ** [ 2c, 3d ] (Hand #5))",
              }));
}

TEST(PartyHandHistory, SeatsOutsideOneToTenAndAnEleventhSeatRefuseTheHand)
{
    // Fills all ten seats, so that one more valid seat line is the eleventh.
    wxString seats;
    for (int i = 1; i <= 10; ++i)
        seats += wxString::Format("Seat %d: P%d ( $1 USD )\n", i, i);
    const wxString head = "***** Hand History for Game 5 *****\n"
                          "$0.01/$0.02 USD Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                          "Table Bolt (Real Money)\n";
    // Asking for Player as well shows that Eve is refused before she is seated.
    EXPECT_EQ(eventsOf(head + "Seat 11: Eve ( $1 USD )\n", {"Error", "Player"}),
              (std::vector<std::string>{"Error(Invalid seat number: Seat 11: Eve ( $1 USD ) (Hand #5))"}));
    EXPECT_EQ(eventsOf(head + "Seat 0: Eve ( $1 USD )\n", {"Error"}),
              (std::vector<std::string>{"Error(Invalid seat number: Seat 0: Eve ( $1 USD ) (Hand #5))"}));
    // Seat 3 is a valid number that is already taken, yet the error speaks of too many players:
    // ten are seated, and that is what refuses the line.
    EXPECT_EQ(eventsOf(head + seats + "Seat 3: Eve ( $1 USD )\n", {"Error"}),
              (std::vector<std::string>{"Error(Too many players in hand. (Hand #5))"}));
}

// "0/0" names no blinds, so the limit is unknown until both posts have been read. The events show
// the held lines released afterwards: HandInfo first with "5/10" taken from the posts of 5 and 10,
// then the seats, then the posts themselves. If the players came before HandInfo, or a post before
// its player, the order would fail.
TEST(PartyHandHistory, BlindWaitRebuildsTheGameLineAndReplaysTheHeldLinesInOrder)
{
    const wxString text = "***** Hand History for Game 8 *****\n"
                          "0/0 Texas Hold'em Game Table (Limit) (TOURNAMENT #55) - Tue Jul 05 18:56:25 EDT 2005\n"
                          "Table Oslo (Real Money) -- Seat 1 is the button\n"
                          "Seat 1: Ann (500)\n"
                          "Seat 2: Bob (500)\n"
                          "Ann posts small blind (5)\n"
                          "Bob posts big blind (10)\n"
                          "** Dealing down cards **\n"
                          "Ann folds\n";
    EXPECT_EQ(eventsOf(text, {"HandBegin", "HandInfo", "Player", "Small", "Big", "ActionBegin", "Preflop"}),
              (std::vector<std::string>{"HandBegin(8|2005-07-05 22:56:25|16)", "HandInfo(Holdem|Tournament|Oslo|$0+$0|5/10|55|0)",
                                        "Player(1|Ann|500)", "Player(2|Bob|500)", "Small(Ann|5)", "Big(Bob|10)",
                                        "ActionBegin", "Preflop(Ann|1|0|0)"}));
}

TEST(PartyHandHistory, PlacingSeatsAPlayerWhoPostsWithoutASeat)
{
    // Seats 1 and 3 are taken and seat 2 is free. Zed gets seat 4 and not 2, because the search
    // starts behind Bob, who acted last.
    const wxString text = "***** Hand History for Game 9 *****\n"
                          "$0.01/$0.02 USD Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                          "Table Bolt (Real Money)\n"
                          "Seat 1 is the button\n"
                          "Seat 1: Ann ( $1 USD )\n"
                          "Seat 3: Bob ( $1 USD )\n"
                          "Ann posts small blind [$0.01 USD].\n"
                          "Bob posts big blind [$0.02 USD].\n"
                          "Zed posts big blind [$0.02 USD].\n"
                          "** Dealing down cards **\n"
                          "Ann calls [$0.01 USD]\n"
                          "Bob checks\n"
                          "Zed checks\n";
    // The Player event must come before Zed's post, since a post needs a seated player. His stack
    // is 0, as no line of the hand states it.
    EXPECT_EQ(eventsOf(text, {"Player", "Small", "Big", "ActionBegin", "Preflop", "Error"}),
              (std::vector<std::string>{"Player(1|Ann|1)", "Player(3|Bob|1)", "Small(Ann|0.01)", "Big(Bob|0.02)",
                                        // Zed sits in the first free seat after the last player who acted.
                                        "Player(4|Zed|0)", "Big(Zed|0.02)", "ActionBegin", "Preflop(Ann|3|0.01|0)",
                                        "Preflop(Bob|2|0|0)", "Preflop(Zed|2|0|0)"}));

    // A seated name inside the unseated one is ambiguous.
    const wxString ambiguous = "***** Hand History for Game 9 *****\n"
                               "$0.01/$0.02 USD Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                               "Table Bolt (Real Money)\n"
                               "Seat 1: Bob ( $1 USD )\n"
                               "Bob2 posts big blind [$0.02 USD].\n"
                               "** Dealing down cards **\n"
                               "Bob folds\n";
    // "Bob2" contains the seated name "Bob", so the parser cannot tell a new player from a known
    // one. The hand is refused at Bob's next line rather than credited to the wrong seat.
    EXPECT_EQ(eventsOf(ambiguous, {"Error"}),
              (std::vector<std::string>{"Error(Player Declaration Error - Bob2 declared player: Bob Line:Bob folds (Hand #9))"}));
}

// The button is on the empty seat 10, so counting goes round to seat 1: Ann gets the small blind
// of $0.10 and Bob the big one. Bob has only $0.15, so his made-up blind is cut from $0.20 to
// that, and the two add up to the $0.25 he wins.
TEST(PartyHandHistory, HandWithoutPostsIsPrunedAndReadAgainWithMadeUpBlinds)
{
    const wxString text = "***** Hand History for Game 7 *****\n"
                          "$0.10/$0.20 USD Texas Hold'em - Thursday, July 10, 22:41:54 ET 2008\n"
                          "Table Oslo (Real Money)\n"
                          "Seat 10 is the button\n"
                          "Seat 1: Ann ( $5 USD )\n"
                          "Seat 2: Bob ( $0.15 USD )\n"
                          "Seat 5: Cid ( $5 USD )\n"
                          "Seat 7: Dan ( $5 USD )\n"
                          "Blinds(0.10/0.20)\n"
                          "** Dealing down cards **\n"
                          "Cid folds\n"
                          "Ann folds\n"
                          "Bob does not show cards.\n"
                          "Bob wins $0.25 USD\n"
                          "\n";
    EXPECT_EQ(eventsOf(text, {"Small", "Big", "ActionBegin", "Preflop", "Winner", "HandEnd", "Error"}),
              (std::vector<std::string>{// Dan never appears: his seat goes, and the blinds follow the button.
                                        "Small(Ann|0.1)", "Big(Bob|0.15)", "ActionBegin", "Preflop(Cid|1|0|0)",
                                        "Preflop(Ann|1|0|0)", "Winner(Bob|0.25)", "HandEnd(0|0)"}));

    // The hand keeps its lines as the file holds them, each once: the line
    // that begins the held part is not kept a second time when the held
    // lines are read again.
    PartyHandHistory parser;
    // Collects the text the parser passes on with sigLine, in the order it arrives.
    struct Lines
    {
        std::vector<std::string> seen;
        void line(wxString line) { seen.push_back(line.utf8_string()); }
    } lines;
    SlotContainer slots;
    slots += parser.sigLine.connect(&lines, &Lines::line);
    feedText(parser, text);
    std::vector<std::string> fileLines;
    // This mode skips empty pieces, so blank lines count on neither side of the comparison.
    wxStringTokenizer split(text, "\n", wxTOKEN_STRTOK);
    while (split.HasMoreTokens())
        fileLines.push_back(split.GetNextToken().utf8_string());
    std::vector<std::string> kept;
    // One signal may carry several lines joined together, so each text is split again before it is
    // compared with the file's lines.
    for (const std::string& seen : lines.seen) {
        wxStringTokenizer each(wxString::FromUTF8(seen), "\n", wxTOKEN_STRTOK);
        while (each.HasMoreTokens())
            kept.push_back(each.GetNextToken().utf8_string());
    }
    // Compares order as well as content: a held line kept twice, or one lost while the hand is
    // read again, makes the lists differ.
    EXPECT_EQ(kept, fileLines);
}

TEST(PartyHandHistory, JoinModeAppendsTheNextLineToAGameLineCutBeforeItsTime)
{
    // The game line breaks off after the day; the clock and the year stand on a line of their own.
    const wxString head = "***** Hand History for Game 3 *****\n"
                          "$0.25/$0.50 USD NL Texas Hold'em - Thursday, July 10,\n";
    // "July 10," and "22:41:54 ET 2008" together give the same event as the unbroken line would.
    // The appended line is used up by this, so the table line after it is still read as the table.
    EXPECT_EQ(eventsOf(head + "22:41:54 ET 2008\nTable Oslo (Real Money)\n", {"HandBegin", "HandInfo", "Error"}),
              (std::vector<std::string>{"HandBegin(3|2008-07-11 02:41:54|16)", "HandInfo(Holdem|Cash|Oslo|$0.50 NL||0)"}));
    // Still no date: reported once, and the next hand reads normally.
    EXPECT_EQ(eventsOf(head + "Table Oslo (Real Money)\nSeat 1: Ann ( $5 USD )\n\n" +
                           bracketHand("4", "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010",
                                       "Table Bolt (Real Money)"),
                       {"HandBegin", "Error", "HandEnd"}),
              (std::vector<std::string>{"Error(Invalid date specified in hand history (Hand #3))",
                                        "HandBegin(4|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}));
    // Cut even earlier, after the weekday. The table line is appended as the next line, and the
    // error quotes the joined text, which is why both lines appear in it. The seat line that
    // follows adds no second error.
    EXPECT_EQ(eventsOf("***** Hand History for Game 3 *****\n$0.25/$0.50 USD NL Texas Hold'em - Thursday\n"
                       "Table Oslo (Real Money)\nSeat 1: Ann ( $5 USD )\n\n" +
                           bracketHand("4", "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010",
                                       "Table Bolt (Real Money)"),
                       {"HandBegin", "Error", "HandEnd"}),
              (std::vector<std::string>{"Error(Invalid line encountered: $0.25/$0.50 USD NL Texas Hold'em - Thursday  "
                                        "Table Oslo (Real Money) (Hand #3))",
                                        "HandBegin(4|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}));
}

TEST(PartyHandHistory, GameTableSummaryReadsPotsRakeAndEndsAtTheLastBalance)
{
    // The same hand with a varying pot line. Bob's balance is written twice, the second time
    // without cards, and the next hand's header follows without a blank line between them.
    const auto hand = [](const wxString& mainPot) {
        return wxString("***** Hand History For Game 12 *****\n"
                        "0.50/1 Texas Hold'em Game Table (NL)  -  Sun Jan 20 13:58:07 EST 2013\n"
                        "Table Table Calarasi (Real Money) -- Seat 1 is the button\n"
                        "Seat 1: Ann ($30)\n"
                        "Seat 2: Bob ($100)\n"
                        "Ann posts small blind (0.5)\n"
                        "Bob posts big blind (1.0)\n"
                        "** Dealing down cards **\n"
                        "Ann calls (0.5)\n"
                        "Bob checks\n"
                        "** Dealing Flop ** :  [ 9h, Kh, Qc ]\n"
                        "** Summary **\n") +
               mainPot +
               "\nBoard: [ 9h Kh Qc ]\n"
               "Ann balance $29, lost $1 [ Ad 5d ] [ high card -- Ad ]\n"
               "Bob balance $100.9, bet $1, collected $1.9, net +$0.9 [ As Th ] [ a pair ]\n"
               "Bob balance $100.9, bet $1, collected $1.9, net +$0.9\n"
               "***** Hand History For Game 13 *****\n";
    };
    // The first value of HandEnd is the pot with the rake added, the second the rake: 10 + 4 +
    // 0.50 = 14.5. A jackpot contribution counts as rake, so 1.90 + 0.10 + 0.10 = 2.1 with 0.2
    // taken. The row without bars must read like the one with them.
    struct
    {
        const char* mainPot;
        const char* handEnd;
    } cases[] = {
        {"Main Pot: $10.00 | Side Pot 1: $4.00 | Rake: $0.50 |", "HandEnd(14.5|0.5)"},
        {"Main Pot: $10.00 Side Pot 1: $4.00 Rake: $0.50", "HandEnd(14.5|0.5)"},
        {"Main Pot: $1.90 | Rake: $0.10 | Jackpot Contribution: $0.10 |", "HandEnd(2.1|0.2)"},
    };
    // Bob's repeated balance line must not credit him again, so exactly one Winner event is
    // expected. The last field of Show is 1 for Ann, who lost, and 0 for Bob, who won.
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(hand(c.mainPot), {"Winner", "Show", "HandEnd", "Error"}),
                  (std::vector<std::string>{"Show(Ann|Ad 5d|1)", "Winner(Bob|1.9)", "Show(Bob|As Th|0)", c.handEnd}))
            << c.mainPot;
}

TEST(PartyHandHistory, BracketWinnerAmounts)
{
    // The amount may stand apart from its "$", be wrapped in parentheses after "Lo", or use a
    // blank as thousands mark: "1 500 chips" is 1500. The number in "side pot #1" must not be
    // taken for part of the amount.
    struct
    {
        const char* line;
        const char* winner;
    } cases[] = {
        {"Bob wins $0.03 USD from the main pot with a pair.", "Winner(Bob|0.03)"},
        {"Bob wins $ 5 USD", "Winner(Bob|5)"},
        {"Bob wins Lo (1 500 chips)", "Winner(Bob|1500)"},
        {"Bob wins 1 500 chips from the main pot", "Winner(Bob|1500)"},
        {"Bob wins 20 chips from  side pot #1  with two pairs", "Winner(Bob|20)"},
    };
    for (const auto& c : cases) {
        wxString text = bracketHand("11", "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010",
                                    "Table Bolt (Real Money)");
        // The text must match the one in bracketHand to the letter. If it did not, nothing would
        // be replaced and the rows that expect another amount would fail.
        text.Replace("Bob wins $0.03 USD", c.line);
        EXPECT_EQ(eventsOf(text, {"Winner"}), (std::vector<std::string>{c.winner})) << c.line;
    }
}

TEST(PartyHandHistory, TranscriptsAndFinishLinesKeepWholeNames)
{
    // Bob's line is doubled on purpose and must count once. "Ann Lee" has a blank in the name, so
    // the name has to be cut at the dashes.
    const wxString transcript = "You requested a transcript of Tournament # 123.\n"
                                "Summary\n"
                                "Buy-In: $10.00\n"
                                "Fee: $1.00\n"
                                "You finished in position 3\n"
                                "1st place - Ann Lee - $50.00\n"
                                "2nd place - Bob - $30.00\n"
                                "2nd place - Bob - $30.00\n"
                                "3rd place - Hero - $20.00\n"
                                "\n";
    // The prefix "Tny" takes in the begin, buy-in, place and end events alike, so a place reported
    // too often or an end left out would show. In the next transcript the missing fee line gives a
    // fee of 0.
    EXPECT_EQ(eventsOf(transcript, {"Tny"}),
              (std::vector<std::string>{"TnyBegin(123)", "TnyBuyin(10|1)", "TnyPlace(Ann Lee|1|50|0)",
                                        "TnyPlace(Bob|2|30|0)", "TnyPlace(Hero|3|20|0)", "TnyEnd"}));

    // Places cut off by the next hand's header still end the transcript.
    EXPECT_EQ(eventsOf("You requested a transcript of Tournament # 124.\nSummary\nBuy-In: $5\n"
                       "1st place - Ann - $9\n***** Hand History For Game 4 *****\n",
                       {"Tny"}),
              (std::vector<std::string>{"TnyBegin(124)", "TnyBuyin(5|0)", "TnyPlace(Ann|1|9|0)", "TnyEnd"}));

    // A finish line between hands waits for the next hand's end, under the
    // whole name.
    const wxString hand = bracketHand("11", "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010",
                                      "Table Bolt (Real Money)");
    // The place event has to arrive before HandEnd, although the line stands in front of the
    // hand's header.
    EXPECT_EQ(eventsOf("Ann Lee finished in 3 place and won $5.00.\n" + hand, {"TnyPlace", "HandEnd"}),
              (std::vector<std::string>{"TnyPlace(Ann Lee|3|5|0)", "HandEnd(0|0)"}));
}

// Each broken text is followed by a good hand 20. Its HandBegin and HandEnd closing each list show
// that the parser has dropped whatever it still held from the broken one.
TEST(PartyHandHistory, BadInputGivesAClearErrorAndTheNextHandParses)
{
    const wxString next = bracketHand("20", "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010",
                                      "Table Bolt (Real Money)");
    // Hand 19 up to the dealing of the cards, without a blank line after it, so each case decides
    // how the hand breaks off.
    const wxString head = "***** Hand History for Game 19 *****\n"
                          "$10 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                          "Table Bolt (Real Money)\n"
                          "Seat 1: Ann ( $5 USD )\n"
                          "Seat 2: Bob ( $5 USD )\n"
                          "Ann posts small blind [$0.01 USD].\n"
                          "Bob posts big blind [$0.02 USD].\n"
                          "** Dealing down cards **\n";
    // The rows differ in how loudly they fail. A cancelled hand is a warning, not an error; plain
    // garbage is passed over without a word; another site's hand gives a single error for all its
    // lines. After a lost connection HandBegin comes a second time for hand 19 before the error.
    struct
    {
        const char* name;
        wxString text;
        std::vector<std::string> events;
    } cases[] = {
        {"truncated hand", head + "** Dealing Flop ** [ 2c, 3d, 4h ]\n",
         {"HandBegin(19|2010-08-30 20:08:09|16)", "Error(Encountered unexpected end of hand history. (Hand #19))",
          "HandBegin(20|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}},
        {"summary cut by the next header", head + "Ann folds\nBob does not show cards.\n",
         {"HandBegin(19|2010-08-30 20:08:09|16)", "Error(Encountered unexpected end of hand history. (Hand #19))",
          "HandBegin(20|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}},
        {"garbage", "\x01\x02 garbage\n%%%%\nSeat 1: x\n\n", {"HandBegin(20|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}},
        {"another site's hand",
         "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02) - 2010/08/30 16:08:09 ET\nTable 'X' 6-max\n"
         "Seat 1: A ($1 in chips)\n*** HOLE CARDS ***\n\n",
         {"Error(Unexpected beginning of hand history.)", "HandBegin(20|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}},
        {"cancelled hand", head + "Hand cancelled\n\n",
         {"HandBegin(19|2010-08-30 20:08:09|16)", "Warning(Encountered cancelled hand history.)",
          "HandBegin(20|2010-08-30 20:08:09|16)", "HandEnd(0|0)"}},
        {"lost connection", head + "Connection Lost due to some reason\n",
         {"HandBegin(19|2010-08-30 20:08:09|16)", "HandBegin(19|2010-08-30 20:08:09|16)",
          "Error(Hand history missing due to a lost connection. (Hand #19))", "HandBegin(20|2010-08-30 20:08:09|16)",
          "HandEnd(0|0)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(c.text + next, {"HandBegin", "HandEnd", "Error", "Warning"}), c.events) << c.name;
}

TEST(PartyHandHistory, RecognisesItsFilesAndEmailedTranscripts)
{
    PartyHandHistory parser;
    // Starts as true and goes through both calls, so the false after the second one shows that the
    // call writes it.
    bool out = true;
    // The header is recognised in lower case and below an empty first line.
    EXPECT_TRUE(parser.supportsHistory("x.txt", "\n***** hand history for game 1 *****\n", out));
    EXPECT_TRUE(out);
    EXPECT_FALSE(parser.supportsHistory("x.txt", "PokerStars Hand #1: Hold'em", out));
    EXPECT_FALSE(out);

    // In an e-mailed transcript the all-in notes go (the action line before
    // them said it already).
    const wxString hand = "***** Hand History for Game 5 *****\n"
                          "$0.01/$0.02 USD NL Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                          "Table Bolt (Real Money)\n"
                          "Seat 1: Ann ( $1 USD )\n"
                          "Seat 2: Bob ( $1 USD )\n"
                          "Ann posts small blind [$0.01 USD].\n"
                          "Bob posts big blind [$0.02 USD].\n"
                          "** Dealing down cards **\n"
                          "Ann raises [$1 USD]\n"
                          "Ann is all-In.\n";
    for (const bool emailed : {false, true}) {
        PartyHandHistory reader;
        ParserEvents events(reader);
        bool flag = true;
        // Called for what it leaves in the reader: seeing the sender line makes the reader drop
        // the all-in notes later. It therefore has to come before the hand is fed, and its answer
        // does not matter here.
        reader.supportsHistory("x.txt", emailed ? "From: support@partypoker.com\n" : "", flag);
        feedText(reader, hand);
        // Ann's raise is one event and her all-in note the other, so the e-mailed reading has just
        // the raise.
        EXPECT_EQ(events.take({"Preflop"}).size(), emailed ? 1u : 2u) << emailed;
    }
}

TEST(PartyHandHistory, AHandGivenBackTwice)
{
    // Without posts: the first reading makes the blinds up from the button;
    // the big blind's player acts. Read again, the small blind's seat posts
    // the big blind (the recorded player is still seated) and nobody the
    // small one. Read a third time, the all-in notes are dropped as in an
    // e-mailed transcript.
    const wxString hand = "***** Hand History for Game 31 *****\n"
                          "$0.10/$0.20 USD Texas Hold'em - Thursday, July 10, 22:41:54 ET 2008\n"
                          "Table Oslo (Real Money)\n"
                          "Seat 1 is the button\n"
                          "Seat 1: Ann ( $5 USD )\n"
                          "Seat 2: Bob ( $5 USD )\n"
                          "Seat 3: Cid ( $5 USD )\n"
                          "Blinds(0.10/0.20)\n"
                          "** Dealing down cards **\n"
                          "Ann folds\n"
                          "Cid raises [$5 USD]\n"
                          "Cid is all-In.\n"
                          "Bob folds\n"
                          "Cid does not show cards.\n"
                          "Cid wins $0.30 USD\n"
                          "\n";
    // One parser serves all the readings. What it remembers of hand 31 is what the test is about,
    // so a new parser for each round would give the first result three times.
    PartyHandHistory parser;
    ParserEvents events(parser);
    // The rows depend on their order. With the button on seat 1, the first reading gives Bob in
    // seat 2 the small blind and Cid in seat 3 the big one; from the second on Bob posts 0.2. The
    // third differs from the second only in the missing "Preflop(Cid|6|0|1)".
    const std::vector<std::string> readings[] = {
        {"Small(Bob|0.1)", "Big(Cid|0.2)", "Preflop(Ann|1|0|0)", "Preflop(Cid|5|5|0)", "Preflop(Cid|6|0|1)",
         "Preflop(Bob|1|0|0)", "HandEnd(0|0)"},
        {"Big(Bob|0.2)", "Preflop(Ann|1|0|0)", "Preflop(Cid|5|5|0)", "Preflop(Cid|6|0|1)", "Preflop(Bob|1|0|0)",
         "HandEnd(0|0)"},
        {"Big(Bob|0.2)", "Preflop(Ann|1|0|0)", "Preflop(Cid|5|5|0)", "Preflop(Bob|1|0|0)", "HandEnd(0|0)"},
    };
    for (const auto& expected : readings) {
        feedText(parser, hand);
        // Each round is compared with its own events alone, so take has to hand over what was
        // recorded and leave nothing for the next round.
        EXPECT_EQ(events.take({"Small", "Big", "Preflop", "HandEnd", "Error"}), expected);
    }
}

// Ann Lee's balance of 0 puts her out, and with six seated she gets place 6. That settles the
// tournament: the five others get place 1 each, in seat order, even those who folded. The places
// are held back until the end of the hand, behind the Winner event and just before HandEnd.
TEST(PartyHandHistory, DoubleOrNothingBustQueuesEveryPlaceUnderWholeNames)
{
    wxString text = "***** Hand History For Game 41 *****\n"
                    "20/40 Tourney Texas Holdem Game Table (NL) (STT Tournament #77) - Thu Dec 05 18:57:46 EST 2019\n"
                    "Table Double or Nothing (77) Table #1 (Real Money) -- Seat 1 is the button\n";
    // Seat i + 1 gets names[i]. The loop counts to 6 and has to follow the length of this list.
    const char* names[] = {"Ann Lee", "Bob", "Cid", "Dan", "Eve", "Fay"};
    for (int i = 0; i < 6; ++i)
        text += wxString::Format("Seat %d: %s (1000)\n", i + 1, names[i]);
    // The 2020 chips Cid collects are 1000 from each of the two all-in players and Bob's small
    // blind of 20.
    text += "Bob posts small blind (20)\n"
            "Cid posts big blind (40)\n"
            "** Dealing down cards **\n"
            "Dan folds\nEve folds\nFay folds\n"
            "Ann Lee raises 960 to 1000\n"
            "Ann Lee is all-In.\n"
            "Bob folds\n"
            "Cid calls (960)\n"
            "** Summary **\n"
            // A pot in chips has no "$": the hand model adds it up.
            "Main Pot: 2020\n"
            "Ann Lee balance 0, lost 1000 [ 2c 3d ] [ high card ]\n"
            "Bob balance 980, lost 20 (folded)\n"
            "Cid balance 2020, bet 1000, collected 2020, net +1020 [ Ah Ad ] [ a pair of aces ]\n"
            "Dan balance 1000, didn't bet (folded)\n"
            "Eve balance 1000, didn't bet (folded)\n"
            "Fay balance 1000, didn't bet (folded)\n";
    // HandEnd carries 0 for pot and rake, as the pot line in chips is not read as an amount.
    EXPECT_EQ(eventsOf(text, {"TnyPlace", "Winner", "HandEnd", "Error"}),
              (std::vector<std::string>{"Winner(Cid|2020)", "TnyPlace(Ann Lee|6|0|0)", "TnyPlace(Bob|1|0|0)",
                                        "TnyPlace(Cid|1|0|0)", "TnyPlace(Dan|1|0|0)", "TnyPlace(Eve|1|0|0)",
                                        "TnyPlace(Fay|1|0|0)", "HandEnd(0|0)"}));
}

// Reads one hand, then reads it again under pairs of names where one begins with the other, and
// expects the same events with just the names exchanged. The win of $0.08 checks with the actions:
// $0.02 from each before the flop and Al's bet of $0.04.
TEST(PartyHandHistory, ANameThatBeginsWithAnotherSeatedNameKeepsItsLines)
{
    // Al (seat 1) raises and wins; Cy (seat 5) posts, calls, checks and
    // folds.
    const std::string text = "***** Hand History for Game 77 *****\n"
                             "$0.01/$0.02 USD Texas Hold'em - Monday, August 30, 16:08:09 EDT 2010\n"
                             "Table Bolt (Real Money)\n"
                             "Seat 3 is the button\n"
                             "Total number of players : 3/6\n"
                             "Seat 1: Al ( $2 USD )\n"
                             "Seat 3: Bo ( $2 USD )\n"
                             "Seat 5: Cy ( $2 USD )\n"
                             "Cy posts small blind [$0.01 USD].\n"
                             "Al posts big blind [$0.02 USD].\n"
                             "** Dealing down cards **\n"
                             "Bo folds\n"
                             "Cy calls [$0.01 USD]\n"
                             "Al checks\n"
                             "** Dealing Flop ** [ 2c, 3d, 9h ]\n"
                             "Cy checks\n"
                             "Al bets [$0.04 USD]\n"
                             "Cy folds\n"
                             "Al does not show cards.\n"
                             "Al wins $0.08 USD\n\n";
    // The strings' array lives as long as this variable, so the list can be passed again on each
    // round below.
    const std::initializer_list<const char*> kinds = {"Player", "Small", "Big", "Preflop", "Flop", "Winner",
                                                      "Error", "Warning", "HandEnd"};
    const std::vector<std::string> original = eventsOf(wxString::FromUTF8(text), kinds);
    // The first reading is the measure for all the others. If it were empty or refused, the
    // renamed readings could agree with it and prove nothing.
    ASSERT_TRUE(std::find(original.begin(), original.end(), "Winner(Al|0.08)") != original.end())
        << testing::PrintToString(original);
    // The same renaming is applied to the text and to the expected events, so no expectation is
    // written by hand for a pair of names.
    for (const vltest::Renames& names : vltest::prefixNamePairs("Al", "Cy"))
        EXPECT_EQ(eventsOf(wxString::FromUTF8(vltest::renamed(text, names)), kinds), vltest::renamed(original, names))
            << names[0].second << " and " << names[1].second;
}

TEST(PartyHandHistory, GluedSummaryLinesCreditEachWinnerWhatHisOwnLineSays)
{
    VLTEST_REQUIRE_FIXTURES();
    // The client sometimes writes a summary line without its line end, so
    // that the next one follows it after the full stop. Real hands with more
    // than one winner, read whole and then with chosen line ends dropped:
    // every winner, the pot and the rake stay as in the whole text.
    const std::string folder = vltest::fixturesDir() + "/handhistories/cash/PartyPoker/Flop/";
    // Returns what the hand model holds after reading the text: the pot and rake of each complete
    // hand, then each player's winnings, then any refusals. Going through the model catches a win
    // credited to the wrong player as well as one that is lost.
    const auto storedOf = [](const wxString& text) {
        PartyHandHistory parser;
        HandHistoryDatabase db;
        db.listenTo(parser, false);
        ParserEvents events(parser);
        std::vector<std::string> out;
        feedText(parser, text, [&] {
            // The callback can run while a hand is still incomplete; its figures would be only
            // partly filled in then.
            if (!db.isHandComplete())
                return;
            const HandHistoryDatabase::hand_info& hand = db.accessHandInfo();
            out.push_back(wxString::Format("pot %.2f rake %.2f", hand.pot, hand.rake).utf8_string());
            for (int i = 0; i < hand.players.getSize(); ++i)
                out.push_back(wxString::Format("%s won %.2f", hand.players.access(i).name, hand.players.access(i).won)
                                  .utf8_string());
        });
        // Errors and warnings become part of the result, so a glued text that is refused cannot
        // equal the whole one.
        for (const std::string& e : events.take({"Error(", "Warning("}))
            out.push_back(e);
        return out;
    };
    struct
    {
        const char* file;
        std::vector<const char*> gluedAfter; // lines whose line end goes
    } cases[] = {
        // The main pot split between two players.
        {"NLHE-USD-0.01-0.02-201105.Unseated.player.is.only.big.blind.txt",
         {"Player4 wins $0.32 USD from the main pot with two pairs, Aces and Jacks."}},
        // All three winner lines in one.
        {"NLHE-USD-0.01-0.02-201105.Unseated.player.is.only.big.blind.txt",
         {"Unseated wins $0.64 USD from the side pot 1 with two pairs, Aces and Jacks.",
          "Player4 wins $0.32 USD from the main pot with two pairs, Aces and Jacks."}},
        // A side pot and the main pot.
        {"NLHE-USD-0.02-0.04-20100804.smallBlindIsForcedAllIn.txt",
         {"Hero wins $0.03 USD from the side pot 1 with high card, Ace."}},
        // A show line, then both winner lines, all in one.
        {"NLHE-USD-0.02-0.04-20100804.smallBlindIsForcedAllIn.txt",
         {"Hero shows [ 6s, 2c ]high card Ace.", "Hero wins $0.03 USD from the side pot 1 with high card, Ace."}},
    };
    for (const auto& c : cases) {
        // One file begins with a zero byte, which the file reader drops.
        std::string bytes = vltest::readFile(folder + c.file);
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
        // Two line ends close the last hand, since the file may stop right after its last line.
        const wxString whole = wxString::FromUTF8(bytes) + "\n\n";
        // The expected amounts come from the file itself as read whole, so none are written out
        // here.
        const std::vector<std::string> want = storedOf(whole);
        // Guards the comparison: more than three entries mean a pot line and several players, not
        // just a refusal.
        ASSERT_GT(want.size(), 3u) << c.file;
        ASSERT_EQ(want[0].rfind("pot ", 0), 0u) << c.file << testing::PrintToString(want);
        wxString glued = whole;
        // The line ends are dropped one after another from the same text. The second line is still
        // found after the first step, because its own line end is untouched until its turn.
        for (const char* line : c.gluedAfter) {
            const wxString from = wxString::FromUTF8(line) + "\n";
            // Without this check a line that is misspelt or ends differently would leave the text
            // unchanged, and the comparison would pass without testing anything.
            ASSERT_TRUE(glued.Contains(from)) << line;
            // With false only the first occurrence is replaced, so one line end goes for each
            // entry.
            glued.Replace(from, wxString::FromUTF8(line), false);
        }
        EXPECT_EQ(storedOf(glued), want) << c.file << " glued after " << c.gluedAfter.front();
    }
}
