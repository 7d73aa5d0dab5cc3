// Full Tilt tournament summary files: the two header layouts, buy-ins, the
// table type of a titled summary, place lines, multiple entries and the
// settling of seat prizes and knockout bounties.
#include "TestSupport.h"
#include "TourneyTypeEvent.h"

#include "ParserEvents.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"

namespace {

// Expected and recorded sequences share this type, so EXPECT_EQ compares them whole: a missing,
// extra or reordered event fails a case just as a wrong value does.
typedef std::vector<std::string> Events;

// Runs one text through a fresh parser, so table cases share no state. Only events starting with
// one of the kinds come back. A kind left out of the list can't fail a test, so list "Error" or
// "Warning" wherever their absence matters.
Events summaryEvents(const wxString& text, std::initializer_list<const char*> kinds)
{
    FullTiltHandHistory parser;
    // The recorder has to be connected before the first line is fed, or the events of the header
    // line are lost. Being declared after the parser, it is also destroyed before it.
    ParserEvents events(parser);
    feedText(parser, text);
    return events.take(kinds);
}

} // namespace

// Each case is a single header line. A Matrix number gets one more digit: "Match 3" turns
// 244669447 into 2446694473, and without a match the digit is 0. Parentheses around words, as in
// "(Turbo)", are passed over in the search for the number. A malformed number, one too large for
// 64 bits, a missing one or an unsupported game gives one message and no TnyBegin.
TEST(FullTiltSummaryFile, Headers)
{
    struct
    {
        const char* line;
        Events expected;
    } cases[] = {
        {"Full Tilt Poker.fr Tournament Summary Sit & Go (Turbo) (1234567), No Limit Hold'em",
         {"TnyBegin(1234567)", vltest::tourneyTypeEvent("No Limit")}},
        {"Full Tilt Poker Tournament Summary $26 Super Turbo Matrix (244669447), Match 3 Hold'em No Limit",
         {"TnyBegin(2446694473)", vltest::tourneyTypeEvent("No Limit")}},
        {"Full Tilt Poker Tournament Summary $26 Matrix (244669447) Omaha Pot Limit",
         {"TnyBegin(2446694470)", vltest::tourneyTypeEvent("Pot Limit", "Omaha")}},
        {"Full Tilt Poker Tournament Summary $20 Heads-Up Sit & Go (266648538) Hold'em  (Super Turbo, Heads Up)",
         {"TnyBegin(266648538)", "TnyType(0|Holdem)"}},
        {"Full Tilt Poker Tournament Summary $20 Sit & Go (266648539) Omaha Hi/Lo", {"TnyBegin(266648539)", "TnyType(0|Omaha)"}},
        {"Full Tilt Poker Tournament #12x4, No Limit Hold'em", {"Error(Invalid tournament number: 12x4)"}},
        {"Full Tilt Poker Tournament Summary Big (92233720368547758070) Hold'em No Limit",
         {"Error(Invalid tournament number: 92233720368547758070)"}},
        {"Full Tilt Poker Tournament #123456, No Limit Hold'em", {"TnyBegin(123456)", vltest::tourneyTypeEvent("No Limit")}},
        {"Full Tilt Poker Tournament Summary Razz (1234) Razz Limit",
         {"Warning(Only Holdem and Omaha tournaments are supported)"}},
        {"Full Tilt Poker Tournament Summary (1234) 5 Card Omaha Pot Limit", {"Warning(5 Card Omaha is not supported)"}},
        {"Full Tilt Poker Tournament Summary Sit & Go (Turbo) Hold'em No Limit",
         {"Error(Tournament number not found in summary)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(summaryEvents(c.line, {"TnyBegin", "TnyType", "Warning", "Error"}), c.expected) << c.line;
}

// The table count is entries divided by seats: 18 entries at 9 seats give 2 tables, 6 heads-up
// entries give 3. The large fields of 3602 and 1741 expect 0 tables. A Matrix buy-in is expected
// at a fifth of the written one, $50 + $5 becoming 10|1. Amounts in the title alone make no
// buy-in, as the "Tier One $11+$1" case shows, and without an entries line no TnyTable is
// expected.
TEST(FullTiltSummaryFile, TitledBuyinAndTableType)
{
    struct
    {
        const char* title;
        // The lines that follow the header, each ended by "\n". None of the cases has place lines
        // or a closing empty line, so the expected events have to come from the header and detail
        // lines alone.
        const char* lines;
        Events expected;
    } cases[] = {
        {"$10 + $1 Sit & Go (1)", "Buy-In: $10 + $1\n18 Entries\n",
         {"TnyBuyin(10|1)", "TnyCount(18)", "TnyTable(2|9|N|S)"}},
        {"$5 Heads Up Sit & Go (1)", "Buy-In: $5\n6 Entries\n", {"TnyBuyin(5|0)", "TnyCount(6)", "TnyTable(3|2|N|S)"}},
        {"$50 + $5 Matrix (1)", "Buy-In: $50 + $5\n6 Entries\n",
         {"TnyBuyin(10|1)", "TnyCount(6)", "TnyTable(1|6|N|SM)"}},
        {"Freeroll (1)", "Buy-In: 100 FTP\n", {"TnyBuyin(0|0)"}},
        // Tournament dollars count as dollars; play chips are play money.
        {"$150 Freeroll - T$ (1)", "Buy-In: 0 T$ + 0 T$\n", {"TnyBuyin(0|0)"}},
        {"T$ Sit & Go (1)", "Buy-In: 10 T$ + 1 T$\n", {"TnyBuyin(10|1)"}},
        {"250 Play Money Sit & Go (1)", "Buy-In: 250 Play Chips + 0 Play Chips\n", {"TnyBuyin(250|0)"}},
        {"$1 Rush Rebuy (1)", "Buy-In: $1 + $0.10\nRebuy: $1\nBuy-In Chips: 300\n3602 Entries\n",
         {"TnyBuyin(1|0.1)", "TnyCount(3602)", "TnyTable(0|9|S|Rr)"}},
        {"$14 Knockout Super Turbo (1)", "Buy-In: $14 + $1\nKnockout Bounty: $5\n1741 Entries\n",
         {"TnyBuyin(14|1)", "TnyCount(1741)", "TnyTable(0|9|S|B)"}},
        {"Tier One $11+$1 (Turbo) (1)", "Top 2 finishers receive entry to Tournament 9\n9 Entries\n",
         {"TnyCount(9)", "TnyTable(1|9|T|Ss)"}},
        {"Step 2 Sit & Go (1)", "9 Entries\n", {"TnyCount(9)", "TnyTable(1|9|N|ST)"}},
    };
    for (const auto& c : cases) {
        // The title must bring its own number in parentheses, here always "(1)", because a titled
        // header without one is answered with an error. That error isn't among the requested kinds
        // and would only show up as missing events.
        wxString text = wxString("Full Tilt Poker Tournament Summary ") + c.title + " Hold'em No Limit\n" + c.lines;
        EXPECT_EQ(summaryEvents(text, {"TnyBuyin", "TnyCount", "TnyTable"}), c.expected) << c.title;
    }
}

// This layout writes the buy-in with a slash, and its 9 players are expected at a 10-seat table,
// where 9 entries in a titled summary give 9 seats. The start time is converted from Eastern time
// to UTC, five hours in January: 16:34 becomes 21:34. The empty line at the end of the text closes
// the summary and brings TnyEnd.
TEST(FullTiltSummaryFile, NumberedLayout)
{
    Events got = summaryEvents("Full Tilt Poker Tournament #123, No Limit Hold'em\n"
                               "BuyIn: $10/$1\n"
                               "9 players\n"
                               "Total Prize Pool: $90\n"
                               "Tournament started - 2010/01/05 - 16:34:00 ET\n"
                               "   1: Hero ($45)\n"
                               "   2: Villain ($27)\n"
                               "\n",
                               {"TnyBuyin", "TnyTable", "TnyWhen", "TnyPlace", "TnyEnd"});
    EXPECT_EQ(got, (Events{"TnyBuyin(10|1)", "TnyTable(1|10|N|S)", "TnyWhen(2010-01-05 21:34:00)",
                           "TnyPlace(Hero ($45)|1|0|0)", "TnyPlace(Villain ($27)|2|0|0)", "TnyEnd"}));
}

// Places can't be reported as they are read, because a later line may add to an earlier player:
// Ann's 45 and 5 become one finish in place 1 with 50. Her second entry costs the full buy-in, 10
// + 1 = 11. The Step 4 ticket carries no amount in the text and is expected at 75. The unloaded
// player gives no event, and Dan, still playing, gets place 0.
TEST(FullTiltSummaryFile, PlacesPrizesAndEntries)
{
    // The line "Ann finished in 1st place" ends the summary without an empty line. Eve comes after
    // it to prove that later place lines are ignored.
    Events got = summaryEvents("Full Tilt Poker Tournament Summary $10 + $1 Sit & Go (77) Hold'em No Limit\n"
                               "Buy-In: $10 + $1\n"
                               "9 Entries\n"
                               "Total Prize Pool: $90\n"
                               "\n"
                               "1: Ann, $45\n"
                               "2: Bob, Step 4 Ticket\n"
                               "3: Cid, $75 Satellite Token\n"
                               "4: Ann, $5\n"
                               "5: [Player not loaded]\n"
                               "Still Playing - Dan\n"
                               "Ann finished in 1st place\n"
                               "6: Eve\n",
                               {"TnyTable", "TnyPlace", "TnyRebuys", "TnyEnd"});
    // Ann entered twice: one finish, the second entry booked as a rebuy and
    // the table type reported again with the multi-entry tag.
    EXPECT_EQ(got, (Events{"TnyTable(1|9|N|S)", "TnyTable(1|9|N|Sm)", "TnyPlace(Ann|1|50|0)", "TnyRebuys(Ann|1|11)",
                           "TnyPlace(Bob|2|75|1)", "TnyPlace(Cid|3|75|1)", "TnyPlace(Dan|0|0|0)", "TnyEnd"}));
}

// Seats are worth what the cash prizes leave of the pool: 1000 - 400 = 600, shared by the two seat
// winners, makes 300 each. The 999 finishers named in the text don't enter the division. Bob's
// three bounties of $2 come on top, giving 306, although their line stands before his place is
// known. The last field is 1 for a seat and 0 for cash or no prize.
TEST(FullTiltSummaryFile, SeatPrizesAndKnockoutBounty)
{
    Events got = summaryEvents("Full Tilt Poker Tournament Summary Satellite (5) Hold'em No Limit\n"
                               "Buy-In: $10 + $1\n"
                               "Knockout Bounty: $2\n"
                               "Bob received 3 Knockout Bounty Awards\n"
                               "Top 999 finishers receive entry to Tournament 9\n"
                               "Total Prize Pool: $1,000\n"
                               "\n"
                               "1: Ann, Satellite entry\n"
                               "1: Bob, Satellite entry\n"
                               "3: Cid, $400\n"
                               "4: Dan\n"
                               "\n",
                               {"TnyPlace", "TnyEnd"});
    EXPECT_EQ(got, (Events{"TnyPlace(Ann|1|300|1)", "TnyPlace(Bob|1|306|1)", "TnyPlace(Cid|3|400|0)",
                           "TnyPlace(Dan|4|0|0)", "TnyEnd"}));
}

// A new header has to close the open summary first, so TnyEnd comes before TnyBegin(2). Ann's
// place must not turn up again in the second summary, which the same parser reads.
TEST(FullTiltSummaryFile, NextSummaryWithoutAnEmptyLine)
{
    Events got = summaryEvents("Full Tilt Poker Tournament Summary $5 Sit & Go (1) Hold'em No Limit\n\n"
                               "1: Ann, $9\n"
                               "Full Tilt Poker Tournament Summary $5 Sit & Go (2) Hold'em No Limit\n\n"
                               "1: Bob, $9\n\n",
                               {"TnyBegin", "TnyPlace", "TnyEnd"});
    EXPECT_EQ(got, (Events{"TnyBegin(1)", "TnyPlace(Ann|1|9|0)", "TnyEnd", "TnyBegin(2)", "TnyPlace(Bob|1|9|0)",
                           "TnyEnd"}));
}

// Empty lines before the first place must not close the summary; otherwise the start time and both
// places would be lost. April is daylight saving time, so Eastern time is four hours behind UTC:
// 14:35:42 becomes 18:35:42.
TEST(FullTiltSummaryFile, EmptyLineBeforeTheStartTime)
{
    // "Tournament finished:" must not be taken for the closing "Hero finished in 2nd place" line,
    // which ends this summary and adds no second place for Hero.
    Events got = summaryEvents("Full Tilt Poker Tournament Summary $20 Heads-Up Sit & Go (266648538) Hold'em\n"
                               "Buy-In: $19.60 + $0.40\n"
                               "2 Entries\n"
                               "Total Prize Pool: $39.20\n"
                               "\n"
                               "Tournament started: 2014/04/27 14:35:42 ET\n"
                               "Tournament finished: 2014/04/27 14:37:41 ET\n"
                               "\n"
                               "1: Player0, $39.20\n"
                               "2: Hero\n"
                               "Hero finished in 2nd place\n",
                               {"TnyWhen", "TnyPlace", "TnyEnd"});
    EXPECT_EQ(got, (Events{"TnyWhen(2014-04-27 18:35:42)", "TnyPlace(Player0|1|39.2|0)", "TnyPlace(Hero|2|0|0)",
                           "TnyEnd"}));
}
