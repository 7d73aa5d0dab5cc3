// The Betfair parser on hand texts written for each rule: both game-line
// forms to game, limit and buy-in; posts and actions; the hold modes
// replaying their lines in order; both summary forms, finish lines and
// transcripts; and bad input, after which the next hand still parses.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Foundation/TextUtil.h"
#include "Sites/Betfair/BetfairHandHistory.h"

#include <algorithm>

namespace {

using Events = std::vector<std::string>;

// Feeds the text to a new parser and returns the recorded events that start with one of the
// prefixes, in the order they came. Each call starts without state from an earlier one. An event
// whose prefix is not listed goes unnoticed, so a test that expects no error has to list "Error".
Events eventsOf(const wxString& text, std::initializer_list<const char*> prefixes)
{
    BetfairHandHistory parser;
    // The recorder is attached before the text is fed, so that it sees the events of the first
    // lines too.
    ParserEvents events(parser);
    feedText(parser, text);
    return events.take(prefixes);
}

// Stops just before the hand number; each user adds the number and the closing stars.
const wxString kHeader = "***** Betfair Poker Hand History for Game ";

// A bracket cash hand of two players after the given game line.
wxString bracketHand(const wxString& number, const wxString& gameLine = "NL $0.05/$0.10 Texas Hold'em - Sunday, "
                                                                        "October 18, 20:00:00 GMT 2009",
                     const wxString& table = "Table Oslo (Real Money)")
{
    // A complete hand, blank line included, so it can also follow a broken one to show that
    // parsing goes on. It has no pot or rake line, which is why its end is reported as
    // HandEnd(0|0) throughout.
    return kHeader + number + " *****\n" + gameLine + "\n" + table +
           "\n"
           "Seat 1 is the button\n"
           "Seat 1: Ann ( $5 )\n"
           "Seat 2: Bob ( $5 )\n"
           "Ann posts small blind [$0.05]\n"
           "Bob posts big blind [$0.10]\n"
           "** Dealing down cards **\n"
           "Ann folds\n"
           "** Hand Conclusion **\n"
           "Bob wins $0.15 from main pot\n"
           "\n";
}

// The head of a bracket cash hand up to its seats.
wxString seatsOf(const wxString& number, const wxString& seats)
{
    // The caller supplies everything from the seats on, including the line that ends the hand. The
    // button is at seat 1 unless a later button line moves it.
    return kHeader + number +
           " *****\n"
           "NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n"
           "Table Oslo (Real Money)\n"
           "Seat 1 is the button\n" +
           seats;
}

} // namespace

TEST(BetfairHandHistory, RecognisesItsHeaderInAnyCaseAndNothingElse)
{
    BetfairHandHistory parser;
    // The flag reports the result as well: it stays true for the known header and is cleared by
    // the refusal. The text decides, not the file name, since "any.name" is accepted and
    // "Betfair.txt" is refused.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("any.name", "\n***** BETFAIR POKER HAND HISTORY for Game 1 *****", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("Betfair.txt", "***** Hand History for Game 1 *****", flag));
    EXPECT_FALSE(flag);
}

TEST(BetfairHandHistory, GameLinesGiveGameLimitAndTable)
{
    struct
    {
        const char* gameLine;
        const char* tableLine;
        // With NL or PL in front, the limit is named by the big blind alone: $0.05/$0.10 becomes
        // "$0.10 NL". With the amounts first, both stay, as in "$0.05/$0.10 NL". Amounts are
        // rewritten on the way: $1.00/$2.00 becomes $1/$2 and $.50 becomes $0.50. A "6-max" moves
        // from the table name into the limit as "(6 max)", and a last number in the name gains a
        // "#", as in "Jackpot #4".
        const char* info;
    } cases[] = {
        // Bracket cash lines: the first word or the second is the stakes.
        {"NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$0.10 NL||0)"},
        {"$0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$0.05/$0.10||0)"},
        {"$0.05/$0.10 NL Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$0.05/$0.10 NL||0)"},
        {"$1.00/$2.00 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$1/$2||0)"},
        {"NL $.25/$.50 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$0.50 NL||0)"},
        // One amount, the buy-in: its hundredth ($5 reads as $4).
        {"NL $5 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$0.04||0)"},
        {"NL $10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$0.10||0)"},
        // Omaha, and the table size from the name; nine seats carry no mark.
        {"PL $0.05/$0.10 Omaha Hi-Lo - Sunday, October 18, 20:00:00 GMT 2009", "Table Death 1 6-max (Real Money)",
         "HandInfo(Omaha|Cash|Death 1|$0.10 PL Hi/Lo (6 max)||0)"},
        {"PL $0.05/$0.10 Omaha - Sunday, October 18, 20:00:00 GMT 2009", "Table Death 9-max (Real Money)",
         "HandInfo(Omaha|Cash|Death|$0.10 PL Hi||0)"},
        {"NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009", "Table Jackpot 4 (Real Money)",
         "HandInfo(Holdem|Cash|Jackpot #4|$0.10 NL||0)"},
        // Game-table form.
        {"0.5/1 Texas Hold'em Game Table (NL) - Tue Jul 05 18:56:25 EDT 2005",
         "Table Oslo (Real Money) -- Seat 1 is the button", "HandInfo(Holdem|Cash|Oslo|$1 NL||0)"},
        {"2/4 Texas Hold'em Game Table (Limit) - Tue Jul 05 18:56:25 EDT 2005", "Table Oslo (Real Money)",
         "HandInfo(Holdem|Cash|Oslo|$2/$4||0)"},
    };
    // Errors and warnings are asked for too, so the two expected entries also show that neither
    // was raised.
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(bracketHand("5", c.gameLine, c.tableLine), {"HandInfo", "Error", "Warning", "HandEnd"}),
                  (Events{c.info, "HandEnd(0|0)"}))
            << c.gameLine;
}

TEST(BetfairHandHistory, DatesReadAsTheyStandWithoutSummerTime)
{
    // ET is taken as five hours behind GMT even in July: 20:00 becomes 01:00 on the next day. With
    // summer time it would be 00:00.
    EXPECT_EQ(eventsOf(bracketHand("5", "NL $0.05/$0.10 Texas Hold'em - Sunday, July 18, 20:00:00 ET 2009"),
                       {"HandBegin"}),
              (Events{"HandBegin(5|2009-07-19 01:00:00|0)"}));
    EXPECT_EQ(eventsOf(bracketHand("5", "0.5/1 Texas Hold'em Game Table (NL) - Tue Jul 05 18:56:25 GMT 2005"),
                       {"HandBegin"}),
              (Events{"HandBegin(5|2005-07-05 18:56:25|0)"}));
}

TEST(BetfairHandHistory, BracketTournamentBuyinsAndStakes)
{
    // The tournament number is what follows the "#" on the tournament line. That line and the
    // table line together make up the table name, "Tournament NLH#4242 (1 )", whose odd blanks are
    // part of the expected text.
    const auto hand = [](const wxString& gameLine) {
        return kHeader + "9 *****\n" + gameLine +
               "\n"
               "Tournament NLH#4242\n"
               "Table  1 (Real Money)\n"
               "Seat 1 is the button\n"
               "Seat 1: Ann ( 1500 )\n"
               "Seat 2: Bob ( 1500 )\n"
               "Ann posts small blind [10]\n"
               "Bob posts big blind [20]\n"
               "** Dealing down cards **\n"
               "Ann folds\n"
               "Bob wins 30 from main pot\n"
               "\n";
    };
    struct
    {
        const char* gameLine;
        // The buy-in and fee come back as written, whichever way they were worked out: $5 and
        // $0.50 total 5.50, below 10, while $20 and $2 total 22. The level after the dash in
        // "Blinds(10/20-1)" is dropped, and NL is added to the blinds only where the line names
        // it.
        const char* info;
    } cases[] = {
        // Totals under 10 by the price table or the named buy-in; others
        // by their leading digit.
        {"NL Texas Hold'em - $5 Buy-in + $0.50 Fee - Blinds(10/20-1) - Sunday, Oct, October 18, 20:00:00 GMT 2009",
         "HandInfo(Holdem|Tournament|Tournament NLH#4242 (1 )|$5+$0.50|10/20 NL|4242|0)"},
        {"NL Texas Hold'em - $20 Buy-in + $2 Fee - Blinds(10/20-1) - Sunday, Oct, October 18, 20:00:00 GMT 2009",
         "HandInfo(Holdem|Tournament|Tournament NLH#4242 (1 )|$20+$2|10/20 NL|4242|0)"},
        {"NL Texas Hold'em - $100 Buy-in + $9 Fee - Blinds(10/20-1) - Sunday, Oct, October 18, 20:00:00 GMT 2009",
         "HandInfo(Holdem|Tournament|Tournament NLH#4242 (1 )|$100+$9|10/20 NL|4242|0)"},
        {"NL Texas Hold'em - $5 Buy-in + $1 Fee - Blinds(10/20-1) - Sunday, Oct, October 18, 20:00:00 GMT 2009",
         "HandInfo(Holdem|Tournament|Tournament NLH#4242 (1 )|$5+$1|10/20 NL|4242|0)"},
        // "Stakes(" names the big blind: 15 gives blinds of 10 and 15.
        {"Texas Hold'em - $5 Buy-in + $1 Fee - Stakes(15/30) - Sunday, Oct, October 18, 20:00:00 GMT 2009",
         "HandInfo(Holdem|Tournament|Tournament NLH#4242 (1 )|$5+$1|15/30|4242|0)"},
    };
    // The date has an extra "Oct," between the weekday and the month; the HandBegin entry shows
    // that it still reads correctly.
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(hand(c.gameLine), {"HandBegin", "HandInfo", "Error", "Warning", "HandEnd"}),
                  (Events{"HandBegin(9|2009-10-18 20:00:00|0)", c.info, "HandEnd(0|0)"}))
            << c.gameLine;
}

TEST(BetfairHandHistory, StakesLinesSetTheMadeUpBlinds)
{
    // No posts: "Stakes(15/30)" gives blinds of 7.5 and 15, "Blinds(20/40)"
    // of 20 and 40; the blinds go to the seats after the button.
    const auto hand = [](const wxString& stakes) {
        // The game line says $0.05/$0.10, but the stakes line comes later and replaces those
        // amounts for the blinds.
        return seatsOf("6", "Seat 1: Ann ( $50 )\nSeat 2: Bob ( $50 )\nSeat 3: Cid ( $50 )\n" + stakes +
                                "\n** Dealing down cards **\nAnn folds\nBob folds\nCid wins $0.15\n\n");
    };
    // After "Stakes(" the first number is the big blind and the small blind is half of it, so the
    // 30 is not used for either. After "Blinds(" the two numbers are the blinds themselves.
    EXPECT_EQ(eventsOf(hand("Stakes(15/30)"), {"Small", "Big", "Error"}), (Events{"Small(Bob|7.5)", "Big(Cid|15)"}));
    EXPECT_EQ(eventsOf(hand("Blinds(20/40)"), {"Small", "Big", "Error"}), (Events{"Small(Bob|20)", "Big(Cid|40)"}));
}

TEST(BetfairHandHistory, SeatsPostsAndActions)
{
    // Ann's usual place is taken by a player whose name contains brackets, and Cid posts both
    // blinds after others have posted them. The line "Bob goes all-in" has no amount and gives no
    // event of its own; it marks the raise that follows.
    const wxString text = seatsOf("7", "Seat 3: Mr (X) ( $1.50 )\n"
                                       "Seat 4: Bob ( $5 )\n"
                                       "Seat 5: Cid ( $5 )\n"
                                       "Mr (X) posts small blind [$0.05]\n"
                                       "Bob posts big blind [$0.10]\n"
                                       "Cid posts small blind [$0.05]\n"
                                       "Cid posts big blind [$0.10]\n"
                                       "Cid posts ante [$0.01]\n"
                                       "** Dealing down cards **\n"
                                       "Dealt to Cid [ Ah, Kd ]\n"
                                       "Cid calls [$0.30]\n"
                                       "Mr (X) calls [$0.25]\n"
                                       "Bob goes all-in\n"
                                       "Bob raises to [$4.90]\n"
                                       "Cid folds\n"
                                       "Mr (X) folds\n"
                                       "Returning uncalled bet [$4.60] to Bob\n"
                                       "Bob wins $0.75 from main pot\n"
                                       "\n");
    // In an action event the second field is the kind: 1 fold, 2 check, 3 call, 4 bet, 5 raise.
    // The third is the amount as written and the last is 1 for an all-in. Cid's 0.30 is above the
    // big blind of 0.10 and so counts as a raise, while Mr (X) adds 0.25 to his 0.05 and just
    // calls. Bob's 4.90 against 0.30 leaves the 4.60 returned to him.
    EXPECT_EQ(eventsOf(text, {"Player", "Small", "Big", "Dead", "Ante", "Dealt", "Preflop", "Uncalled", "Error"}),
              (Events{// The name keeps its brackets: only the last " (" ends it.
                      "Player(3|Mr (X)|1.5)", "Player(4|Bob|5)", "Player(5|Cid|5)", "Small(Mr (X)|0.05)",
                      "Big(Bob|0.1)",
                      // Later posts of either blind are dead money.
                      "Dead(Cid|0.05)", "Dead(Cid|0.1)", "Ante(Cid|0.01)", "Dealt(Cid|Ah Kd)",
                      // A call above the big blind opening the street is a raise.
                      "Preflop(Cid|5|0.3|0)", "Preflop(Mr (X)|3|0.25|0)", "Preflop(Bob|5|4.9|1)",
                      "Preflop(Cid|1|0|0)", "Preflop(Mr (X)|1|0|0)", "Uncalled(Bob|4.6)"}));
}

TEST(BetfairHandHistory, StreetsAndBetsAfterACallAreRaises)
{
    // The turn has no actions, so the river follows it directly. Bob's river bet must be a bet
    // again, not a raise over the flop's betting.
    const wxString text = seatsOf("8", "Seat 1: Ann ( $5 )\n"
                                       "Seat 2: Bob ( $5 )\n"
                                       "Ann posts small blind [$0.05]\n"
                                       "Bob posts big blind [$0.10]\n"
                                       "** Dealing down cards **\n"
                                       "Ann calls [$0.05]\n"
                                       "Bob checks\n"
                                       "** Dealing Flop ** [ 4d, 5d, 6d ]\n"
                                       "Ann checks\n"
                                       "Bob bets [$0.10]\n"
                                       "Ann bets [$0.30]\n"
                                       "** Dealing Turn ** [ 3s ]\n"
                                       "** Dealing River ** [ 4c ]\n"
                                       "Bob bets [$1]\n"
                                       "Ann folds\n"
                                       "Bob wins $0.80 from main pot\n"
                                       "\n");
    // The prefixes match the start of an event, so "Flop" also brings in the "FlopAct" entries.
    // Ann's "bets" after Bob's bet on the same street comes out as 5, a raise. Turn and river
    // report just the new card.
    EXPECT_EQ(eventsOf(text, {"Flop", "Turn", "River", "Error"}),
              (Events{"Flop(4d 5d 6d)", "FlopAct(Ann|2|0|0)", "FlopAct(Bob|4|0.1|0)", "FlopAct(Ann|5|0.3|0)",
                      "Turn(3s)", "River(4c)", "RiverAct(Bob|4|1|0)", "RiverAct(Ann|1|0|0)"}));
    // A flop of two cards drops the hand; the next one parses.
    EXPECT_EQ(eventsOf(wxReplace(text, "[ 4d, 5d, 6d ]", "[ 4d, 5d ]") + bracketHand("9"), {"Error", "HandEnd"}),
              (Events{"Error(Invalid flop line encountered: ** Dealing Flop ** [ 4d, 5d ] (Hand #8))", "HandEnd(0|0)"}));
}

TEST(BetfairHandHistory, SeatsOutsideTheTableRefuseTheHand)
{
    // Ten players fill the table, and the eleventh line reuses seat 3. Its number is in range, so
    // the refusal comes from the number of players and not from the seat check.
    const wxString eleven = "Seat 1: A1 ( $1 )\nSeat 2: A2 ( $1 )\nSeat 3: A3 ( $1 )\nSeat 4: A4 ( $1 )\n"
                            "Seat 5: A5 ( $1 )\nSeat 6: A6 ( $1 )\nSeat 7: A7 ( $1 )\nSeat 8: A8 ( $1 )\n"
                            "Seat 9: A9 ( $1 )\nSeat 10: B0 ( $1 )\nSeat 3: Eve ( $1 )\n";
    struct
    {
        wxString seats;
        const char* error;
    } cases[] = {
        {"Seat 11: Eve ( $1 )\n", "Error(Invalid seat number: Seat 11: Eve ( $1 ) (Hand #5))"},
        {"Seat 0: Eve ( $1 )\n", "Error(Invalid seat number: Seat 0: Eve ( $1 ) (Hand #5))"},
        {eleven, "Error(Too many players in hand. (Hand #5))"},
    };
    // The refused hand must give no HandEnd; the single one expected belongs to hand 6.
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(seatsOf("5", c.seats) + "\n" + bracketHand("6"), {"Error", "HandEnd"}),
                  (Events{c.error, "HandEnd(0|0)"}))
            << c.error;
}

TEST(BetfairHandHistory, BlindWaitRebuildsAZeroStakesGameLineFromThePosts)
{
    // With "0/0" in the game line the limit isn't known until the blinds are posted. The hand
    // therefore can't be announced when that line is read, and the lines up to the posts have to
    // be kept.
    const auto hand = [](const wxString& posts) {
        return kHeader + "8 *****\n"
                         "0/0 Texas Hold'em Game Table (Limit) - Tue Jul 05 18:56:25 GMT 2005\n"
                         "Table Oslo (Real Money) -- Seat 1 is the button\n"
                         "Seat 1: Ann ($500)\n"
                         "Seat 2: Bob ($500)\n" +
               posts +
               "** Dealing down cards **\n"
               "Ann folds\n";
    };
    struct
    {
        const char* posts;
        // HandBegin and HandInfo come before Small and Big, although the limit was taken from
        // those posts: the completed game line is handled first and the kept lines after it. A
        // dead small blind leaves $0 in the limit but is still reported as a post. In the all-in
        // case the limit says $1.50, half of 3, while Ann's post stays at 0.50.
        Events events;
    } cases[] = {
        {"Ann posts small blind ($0.50)\nBob posts big blind ($1)\n",
         {"HandBegin(8|2005-07-05 18:56:25|0)", "HandInfo(Holdem|Cash|Oslo|$0.50/$1||0)", "Small(Ann|0.5)",
          "Big(Bob|1)", "Preflop(Ann|1|0|0)"}},
        // A post called dead sets no stakes.
        {"Ann posts small blind ($0.50) dead \nBob posts big blind ($1)\n",
         {"HandBegin(8|2005-07-05 18:56:25|0)", "HandInfo(Holdem|Cash|Oslo|$0/$1||0)", "Small(Ann|0.5)", "Big(Bob|1)",
          "Preflop(Ann|1|0|0)"}},
        // An all-in before the big blind's amount: the small blind is half
        // the big one.
        {"Ann posts small blind ($0.50)\nAnn is all-In\nBob posts big blind ($3)\n",
         {"HandBegin(8|2005-07-05 18:56:25|0)", "HandInfo(Holdem|Cash|Oslo|$1.50/$3||0)", "Small(Ann|0.5)",
          "Big(Bob|3)", "Preflop(Ann|1|0|0)"}},
        // No post at all: the line would wait for posts for ever. The hand
        // never began; the error names it by its header.
        {"", {"Error(Invalid limit/blind information in hand (Hand #8))"}},
    };
    // Each text stops after the fold without a blank line, and the first three expect no error: a
    // hand still open when the text ends is not reported by itself.
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(hand(c.posts), {"HandBegin", "HandInfo", "Small", "Big", "Dead", "Preflop", "Error"}),
                  c.events)
            << c.posts;
    // After the refused hand the next one parses.
    EXPECT_EQ(eventsOf(hand("") + "\n" + bracketHand("9"), {"Error", "HandEnd"}),
              (Events{"Error(Invalid limit/blind information in hand (Hand #8))", "HandEnd(0|0)"}));
}

TEST(BetfairHandHistory, PlacingSeatsAnUnknownPosterAfterTheLastActor)
{
    // Zed posts without a seat line, so nothing tells where he sits until the actions show who
    // acted just before him.
    const auto hand = [](const wxString& seats, const wxString& actions) {
        return seatsOf("9", seats + "Zed posts big blind [$0.10]\n** Dealing down cards **\n" + actions);
    };
    struct
    {
        wxString seats;
        wxString actions;
        // Bob folds in seat 3 and Zed acts next, so he gets seat 4. With Bob in seat 10 the search
        // goes on at seat 1, finds Ann there and settles on 2. His stack is unknown and reported
        // as 0. His Player event still comes before his blind, so the post was held back until the
        // seat was found.
        Events events;
    } cases[] = {
        {"Seat 1: Ann ( $1 )\nSeat 3: Bob ( $1 )\n", "Bob folds\nZed checks\n",
         {"Player(1|Ann|1)", "Player(3|Bob|1)", "Player(4|Zed|0)", "Big(Zed|0.1)", "Preflop(Bob|1|0|0)",
          "Preflop(Zed|2|0|0)"}},
        // The search wraps past seat 10.
        {"Seat 1: Ann ( $1 )\nSeat 10: Bob ( $1 )\n", "Bob folds\nZed checks\n",
         {"Player(1|Ann|1)", "Player(10|Bob|1)", "Player(2|Zed|0)", "Big(Zed|0.1)", "Preflop(Bob|1|0|0)",
          "Preflop(Zed|2|0|0)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(hand(c.seats, c.actions), {"Player", "Big", "Preflop", "Error"}), c.events) << c.seats;

    // With all ten seats taken, no place is left for Zed, and the hand must be refused instead of
    // giving him a seat that is in use.
    wxString full;
    for (int seat = 1; seat <= 10; ++seat)
        full += wxString::Format("Seat %d: P%d ( $1 )\n", seat, seat);
    EXPECT_EQ(eventsOf(hand(full, "P3 folds\nZed checks\n") + "\n" + bracketHand("10"), {"Error", "HandEnd"}),
              (Events{"Error(Unable to determine seat for player: Zed (Hand #9))", "HandEnd(0|0)"}));
}

TEST(BetfairHandHistory, PreflopWrittenLastActionFirstIsReadBackInOrder)
{
    // The big blind "acts first": the block up to the flop comes back
    // reversed.
    const wxString text = seatsOf("11", "Seat 1: Ann ( $5 )\n"
                                        "Seat 2: Bob ( $5 )\n"
                                        "Seat 3: Cid ( $5 )\n"
                                        "Bob posts small blind [$0.05]\n"
                                        "Cid posts big blind [$0.10]\n"
                                        "** Dealing down cards **\n"
                                        "Cid checks\n"
                                        "Bob calls [$0.05]\n"
                                        "Ann calls [$0.10]\n"
                                        "** Dealing Flop ** [ 4d, 5d, 6d ]\n"
                                        "Bob checks\n"
                                        "Cid wins $0.30\n"
                                        "\n");
    // With the button at seat 1 the right order is Ann, Bob, Cid, but the text lists Cid, Bob,
    // Ann. The flop line closes the reversed block, so Bob's check after it stays where it stands.
    EXPECT_EQ(eventsOf(text, {"Preflop", "Flop", "HandEnd", "Error"}),
              (Events{"Preflop(Ann|3|0.1|0)", "Preflop(Bob|3|0.05|0)", "Preflop(Cid|2|0|0)", "Flop(4d 5d 6d)",
                      "FlopAct(Bob|2|0|0)", "HandEnd(0|0)"}));
}

TEST(BetfairHandHistory, HandWithoutPostsLosesAbsentSeatsAndIsReadAgainWithMadeUpBlinds)
{
    // The second button line replaces the one from seatsOf. With the button at seat 10, the
    // made-up blinds wrap round to the first occupied seats, 1 and 2. The complete hand 8 follows,
    // so every case also shows that replaying hand 7 leaves nothing behind.
    const auto hand = [](const wxString& actions) {
        return seatsOf("7", "Seat 10 is the button\n"
                            "Seat 1: Ann ( $5 )\n"
                            "Seat 2: Bob ( $0.08 )\n"
                            "Seat 5: Cid ( $5 )\n"
                            "Blinds(0.05/0.10)\n"
                            "** Dealing down cards **\n" +
                                actions + "\n" + bracketHand("8"));
    };
    struct
    {
        const char* actions;
        // The last entries of each list belong to hand 8. A made-up blind is capped by the stack:
        // Bob has $0.08, so he posts that and not 0.10. A win line counts as appearing, which is
        // what keeps his seat in the first case. In the second he is missing, and the next
        // occupied seat after Ann is Cid's.
        Events events;
    } cases[] = {
        // Every player appears: nothing emptied, read again once.
        {"Cid folds\nAnn folds\nBob wins $0.13\n",
         {"Small(Ann|0.05)", "Big(Bob|0.08)", "Preflop(Cid|1|0|0)", "Preflop(Ann|1|0|0)", "HandEnd(0|0)",
          "Small(Ann|0.05)", "Big(Bob|0.1)", "Preflop(Ann|1|0|0)", "HandEnd(0|0)"}},
        // Bob never appears: his seat goes, Cid posts the big blind.
        {"Ann folds\nCid wins $0.15\n",
         {"Small(Ann|0.05)", "Big(Cid|0.1)", "Preflop(Ann|1|0|0)", "HandEnd(0|0)", "Small(Ann|0.05)",
          "Big(Bob|0.1)", "Preflop(Ann|1|0|0)", "HandEnd(0|0)"}},
        // Nobody appears again.
        {"Connection reset\n",
         {"Error(Encountered unexpected end of hand history (Hand #7))", "Small(Ann|0.05)", "Big(Bob|0.1)",
          "Preflop(Ann|1|0|0)", "HandEnd(0|0)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(hand(c.actions), {"Small", "Big", "Preflop", "HandEnd", "Error"}), c.events) << c.actions;
}

TEST(BetfairHandHistory, ASecondHeaderInsideAHandEndsItAndIsReadAgain)
{
    // No win line and no blank line: the next header is the first sign that this hand is over.
    const wxString cut = seatsOf("3", "Seat 1: Ann ( $5 )\n"
                                      "Seat 2: Bob ( $5 )\n"
                                      "Ann posts small blind [$0.05]\n"
                                      "Bob posts big blind [$0.10]\n"
                                      "** Dealing down cards **\n"
                                      "Ann folds\n");
    // Hand 3 gets its error and no HandEnd. The header that ended it must not be used up by that,
    // or hand 4 would have no beginning.
    EXPECT_EQ(eventsOf(cut + bracketHand("4"), {"HandBegin", "Error", "HandEnd"}),
              (Events{"HandBegin(3|2009-10-18 20:00:00|0)",
                      "Error(Encountered unexpected end of hand history. (Hand #3))",
                      "HandBegin(4|2009-10-18 20:00:00|0)", "HandEnd(0|0)"}));
    // A header stuck to the end of the previous line.
    const wxString glued = "Welcome to the table" + bracketHand("5");
    // The header starts in the middle of a line here. The words before it are dropped without an
    // error and the hand is read as usual.
    EXPECT_EQ(eventsOf(glued, {"HandBegin", "Error", "HandEnd"}),
              (Events{"HandBegin(5|2009-10-18 20:00:00|0)", "HandEnd(0|0)"}));
}

TEST(BetfairHandHistory, BracketSummaryWinnersAndShowdowns)
{
    // Ends right after the flop, so each case can continue with its own showdown and win lines.
    const wxString head = seatsOf("12", "Seat 1: Ann ( $5 )\n"
                                        "Seat 2: Bob ( $5 )\n"
                                        "Ann posts small blind [$0.05]\n"
                                        "Bob posts big blind [$0.10]\n"
                                        "** Dealing down cards **\n"
                                        "Ann calls [$0.05]\n"
                                        "Bob checks\n"
                                        "** Dealing Flop ** [ 4d, 5d, 6d ]\n");
    struct
    {
        const char* lines;
        // The last field of a Show event is 1 for a hand that was not shown and 0 otherwise;
        // mucked cards that are printed count as shown. An amount may have a blank after the
        // currency sign or stand in brackets after "Lo". A card of three characters fails the
        // whole hand, so no HandEnd follows.
        Events events;
    } cases[] = {
        {"Ann shows [ Ah, Kd ] high card\nBob mucks [ 2c, 3c ]\nAnn wins $0.20 from main pot\n",
         {"Show(Ann|Ah Kd|0)", "Show(Bob|2c 3c|0)", "Winner(Ann|0.2)", "HandEnd(0|0)"}},
        {"Ann wins $ 0.10 from main pot\nBob wins Lo ($0.10) from main pot\n",
         {"Winner(Ann|0.1)", "Winner(Bob|0.1)", "HandEnd(0|0)"}},
        {"Bob doesn't show [ 2c, 3c ]\nAnn wins $0.20\n", {"Show(Bob|2c 3c|1)", "Winner(Ann|0.2)", "HandEnd(0|0)"}},
        {"Ann shows [ Ahh ]\n", {"Error(Unable to locate player cards (Hand #12))"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(head + c.lines + "\n", {"Show", "Winner", "HandEnd", "Error"}), c.events) << c.lines;
}

TEST(BetfairHandHistory, GameTableSummaryReadsPotsRakeAndEndsAtTheLastBalance)
{
    // This form ends without a blank line: the next header follows the last balance line at once.
    // Its amounts may lack the currency sign, as in the posts.
    const auto hand = [](const wxString& mainPot) {
        return kHeader + "12 *****\n"
                         "0.50/1 Texas Hold'em Game Table (NL) - Sun Jan 20 13:58:07 GMT 2013\n"
                         "Table Calarasi (Real Money) -- Seat 1 is the button\n"
                         "Seat 1: Ann ($30)\n"
                         "Seat 2: Bob ($100)\n"
                         "Ann posts small blind (0.5)\n"
                         "Bob posts big blind (1.0)\n"
                         "** Dealing down cards **\n"
                         "Ann calls (0.5)\n"
                         "Bob checks\n"
                         "** Dealing Flop ** :  [ 9h, Kh, Qc ]\n"
                         "** Summary **\n" +
               mainPot +
               "\nBoard: [ 9h Kh Qc ]\n"
               "Ann balance $29, lost $1 [ Ad 5d ] [ high card -- Ad ]\n"
               "Bob balance $100.9, bet $1, collected $1.9, net +$0.9 [ As Th ] [ a pair ]\n" +
               kHeader + "13 *****\n";
    };
    struct
    {
        const char* mainPot;
        // The first number is the whole pot, rake included; the second is the rake. With a side
        // pot that is 10 + 4 + 0.50 = 14.5. A jackpot contribution counts as rake and is added to
        // both: 1.90 + 0.10 + 0.10 = 2.1, of which 0.2 is rake.
        const char* handEnd;
    } cases[] = {
        {"Main Pot: $10.00 | Rake: $0.50 |", "HandEnd(10.5|0.5)"},
        {"Main Pot: $10.00 | Side Pot 1: $4.00 | Rake: $0.50 |", "HandEnd(14.5|0.5)"},
        {"Main Pot: $1.90 | Rake: $0.10 | Jackpot Contribution: $0.10 |", "HandEnd(2.1|0.2)"},
        // A rake that ends the line is read to its end.
        {"Main Pot: $1.90 | Rake: $0.10", "HandEnd(2|0.1)"},
    };
    // Each balance line is finished before the next, which puts Bob's win between the two Show
    // entries. His win is the 1.9 collected, not the net 0.9, and Ann, who collected nothing, gets
    // no Winner entry.
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(hand(c.mainPot), {"Winner", "Show", "HandEnd", "Error"}),
                  (Events{"Show(Ann|Ad 5d|1)", "Winner(Bob|1.9)", "Show(Bob|As Th|0)", c.handEnd}))
            << c.mainPot;
}

TEST(BetfairHandHistory, TranscriptsReportBuyinDatePlacesAndTheUsersPosition)
{
    const wxString transcript = "You requested a transcript of Tournament # 777.\n"
                                "Summary\n"
                                "Played on: Oct 18 2009 20:00:00 GMT\n"
                                "Buy-In: $10.00\n"
                                "Fee: $1.00\n"
                                "You finished in position 3\n"
                                "1st place - Ann Lee - $60.00\n"
                                "2nd place - Bob - $30\n";
    // The date stands above the buy-in in the text but is reported after it. The user's third
    // place gives no event here, because no hand follows to supply a name. A name may contain
    // blanks, as "Ann Lee" does.
    EXPECT_EQ(eventsOf(transcript + "\n", {"Tny"}),
              (Events{"TnyBegin(777)", "TnyBuyin(10|1)", "TnyWhen(2009-10-18 20:00:00)", "TnyPlace(Ann Lee|1|60|0)",
                      "TnyPlace(Bob|2|30|0)", "TnyEnd"}));
    // A date that does not read gives no time; a header right after the
    // places still ends the transcript first.
    EXPECT_EQ(eventsOf(wxReplace(transcript, "Oct 18 2009 20:00:00 GMT", "someday") + bracketHand("9"),
                       {"Tny", "HandBegin", "HandEnd"}),
              (Events{"TnyBegin(777)", "TnyBuyin(10|1)", "TnyPlace(Ann Lee|1|60|0)", "TnyPlace(Bob|2|30|0)", "TnyEnd",
                      "HandBegin(9|2009-10-18 20:00:00|0)", "HandEnd(0|0)"}));
    // The user's position waits for the next "Dealt to".
    const wxString hero = "You requested a transcript of Tournament # 778.\n"
                          "Summary\n"
                          "Buy-In: $10.00\n"
                          "You finished in position 3\n"
                          "1st place - Ann - $60.00\n"
                          "\n" +
                          seatsOf("20", "Seat 1: Ann ( $5 )\nSeat 2: Cid ( $5 )\nAnn posts small blind [$0.05]\n"
                                        "Cid posts big blind [$0.10]\n** Dealing down cards **\n"
                                        "Dealt to Cid [ 2c, 3c ]\nAnn folds\nCid wins $0.15\n\n");
    // The transcript gives the user's position but no name. "Dealt to Cid" in the following hand
    // supplies it, and the place is then reported with a prize of 0, since the transcript names
    // none for it.
    EXPECT_EQ(eventsOf(hero, {"TnyPlace"}), (Events{"TnyPlace(Ann|1|60|0)", "TnyPlace(Cid|3|0|0)"}));
}

TEST(BetfairHandHistory, FinishLinesAndTheHeadsUpEnd)
{
    // The fee is zero, so the buy-in alone is the price of entry and prizes can be counted in
    // buy-ins.
    const auto hand = [](const wxString& table, const wxString& buyin, const wxString& finish) {
        return kHeader + "30 *****\n"
                         "NL Texas Hold'em - $" +
               buyin +
               " Buy-in + $0 Fee - Blinds(10/20-1) - Sunday, Oct, October 18, 20:00:00 GMT 2009\n"
               "Tournament #55\n"
               "Table " +
               table +
               " (Real Money)\n"
               "Seat 1 is the button\n"
               "Seat 1: Ann ( 1500 )\n"
               "Seat 2: Bob ( 1500 )\n"
               "Ann posts small blind [10]\n"
               "Bob posts big blind [20]\n"
               "** Dealing down cards **\n"
               "Ann calls [10]\n"
               "Bob checks\n"
               "Bob wins 40 from main pot\n" +
               finish + "\n";
    };
    struct
    {
        const char* table;
        const char* buyin;
        const char* finish;
        // A $30 prize is three buy-ins of 10, so Bob's derived prize is five, or $50. Without a
        // prize for second place the winner is still reported, with 0. Third place says nothing
        // about who won, so no second entry follows. The place may be a word or a number, the
        // amount may follow "received" or "won", and a leading "Player" is not part of the name.
        Events places;
    } cases[] = {
        // Heads-up: the runner-up paid three buy-ins leaves five to the winner.
        {"Heads 1", "10", "Player Ann finished in second place and received $30.",
         {"TnyPlace(Ann|2|30|0)", "TnyPlace(Bob|1|50|0)"}},
        {"Heads 1", "10", "Ann finished in 2 place.", {"TnyPlace(Ann|2|0|0)", "TnyPlace(Bob|1|0|0)"}},
        {"Heads 1", "20", "Ann finished in third place and won $5.", {"TnyPlace(Ann|3|5|0)"}},
    };
    for (const auto& c : cases) {
        Events places = eventsOf(hand(c.table, c.buyin, c.finish), {"TnyPlace"});
        // Sorting leaves open which of the two places is reported first; the expected lists are in
        // sorted order, Ann before Bob.
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, c.places) << c.finish;
    }
}

TEST(BetfairHandHistory, TnyGetPlaceReadsWordsExactlyAndNumbers)
{
    EXPECT_EQ(BetfairHandHistory::tnyGetPlace("third"), 3);
    EXPECT_EQ(BetfairHandHistory::tnyGetPlace("12"), 12);
    // The comparison is case-sensitive, and 0 stands for a place that can't be read.
    EXPECT_EQ(BetfairHandHistory::tnyGetPlace("Third"), 0);
}

TEST(BetfairHandHistory, BadInputIsReportedAndTheNextHandParses)
{
    // A sound hand up to the deal, so whatever goes wrong in a case comes from the lines added to
    // it.
    const wxString open = seatsOf("40", "Seat 1: Ann ( $5 )\n"
                                        "Seat 2: Bob ( $5 )\n"
                                        "Ann posts small blind [$0.05]\n"
                                        "Bob posts big blind [$0.10]\n"
                                        "** Dealing down cards **\n");
    struct
    {
        wxString text;
        // Holds just what the bad text itself gives; the loop adds the events of the hand after
        // it. Where "Table Closed" stands decides the outcome: before any win line the hand is
        // left out with a warning, after one it ends normally. Stray text outside a hand gives
        // nothing at all, while a game line without its header is an error. Play money and unknown
        // games are warnings, because such hands are skipped and not damaged.
        Events events;
    } cases[] = {
        // A lost connection is reported, which fails the hand.
        {open + "Connection Lost due to some reason\nAnn folds\nBob wins $0.15\n\n",
         {"Error(Hand history missing due to a lost connection (Hand #40))"}},
        // Closed before any winner: left out, with a warning.
        {open + "Table Closed\nAnn folds\n\n", {"Warning(The table closed before the hand ended (Hand #40))"}},
        {open + "Ann folds\nBob wins $0.15\nTable Closed\n", {"HandEnd(0|0)"}},
        {open + "Hand cancelled\n\n", {"Warning(Encountered cancelled hand history.)"}},
        // Cut short by the file's end or a blank line.
        {open + "Ann folds\n\n", {"Error(Encountered unexpected end of hand history. (Hand #40))"}},
        {open, {"Error(Encountered unexpected end of hand history. (Hand #40))"}},
        {"garbage\n\x01\x02\nmore garbage: yes\n", {}},
        {"NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n",
         {"Error(Unexpected beginning of hand history.)"}},
        {kHeader + "41 *****\nNL $0/$0 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n\n",
         {"Error(Invalid limit/blind information in hand (Hand #41))"}},
        {kHeader + "42 *****\nNL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n"
                   "Table Oslo (Play Money)\n\n",
         {"Warning(Play money hands are not supported.)"}},
        {kHeader + "43 *****\n5 Card Stud - Sunday, October 18, 20:00:00 GMT 2009\n\n",
         {"Warning(Unrecognized game type: 5 Card Stud - Sunday, October 18, 20:00:00 GMT 2009)"}},
        {kHeader + "44 *****\nNL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 25:99:00 GMT 2009\n\n",
         {"Error(Invalid date specified in hand history (Hand #44))"}},
        // A date cut from its line is joined to the next one, once.
        {kHeader + "45 *****\nNL $0.05/$0.10 Texas Hold'em - Sunday\nTable Oslo (Real Money)\n\n",
         {"Error(Invalid line encountered: NL $0.05/$0.10 Texas Hold'em - Sunday  Table Oslo (Real Money) (Hand "
          "#45))"}},
    };
    for (const auto& c : cases) {
        // A copy, since the cases are read as const and two more events have to be added.
        Events want = c.events;
        want.push_back("HandBegin(50|2009-10-18 20:00:00|0)");
        want.push_back("HandEnd(0|0)");
        // The prefix includes the number 50, so the HandBegin of a hand that failed later is left
        // out of the comparison. HandEnd has no number, so one given wrongly for the bad hand
        // would show up as an extra entry.
        const Events got = eventsOf(c.text + "\n" + bracketHand("50"), {"Error", "Warning", "HandEnd", "HandBegin(50"});
        EXPECT_EQ(got, want) << c.text;
    }
}
