// The Full Tilt parser's seat, street and summary readers: the events of
// whole small hands, the repair of hands without seat lines, and bad hands
// that are refused while the next hand still parses.
#include "TestSupport.h"

#include "Foundation/TextUtil.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "ParserEvents.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"


namespace {

// Feeds short hand texts to FullTiltHandHistory and compares the events it fires, in order, with
// literal strings. Most tests go through eventsOf, which attaches a hand model and a recorder to a
// new parser; the action phrases are instead given straight to parseAction. The two bad-input
// tests use the memory feeder and a processing loop, and also count the hands the model reports as
// complete. This header opens nearly all the hands, so 100 is the number in the error texts, and
// 0.25 and 0.50 are the blinds when no line states them.
const char* const kHeader = "Full Tilt Poker Game #100: Table Alpha (6 max) - $0.25/$0.50 - No Limit Hold'em - "
                            "10:00:00 ET - 2013/01/15\n";

// The events of a text read with a hand model listening, as in an import
// (the model answers every error by resetting the parser).
std::vector<std::string> eventsOf(const wxString& text, std::initializer_list<const char*> kinds,
                                  bool withModel = true)
{
    FullTiltHandHistory parser;
    HandHistoryDatabase db;
    // Without the model nothing resets the parser after an error, so the events show the parser's
    // own behaviour.
    if (withModel)
        db.listenTo(parser, false);
    // The recorder has to be attached before the text is fed, since events fired earlier would be
    // missed. It refers to the parser and is therefore declared after it.
    ParserEvents events(parser);
    feedText(parser, text);
    // Only the kinds asked for are returned. A test that must prove the absence of errors has to
    // name "Error" in its list, otherwise an error goes unnoticed.
    return events.take(kinds);
}

typedef std::vector<std::string> Events;

} // namespace

TEST(FullTiltSeats, SeatPostAndAnteLines)
{
    // Runs without the model, so these are the bare events of the seat and post readers. The lines
    // cover a thousands separator, a player who sits out, a second big blind, an all-in ante and a
    // returned ante.
    Events got = eventsOf(wxString(kHeader) +
                              "Seat 3: Bob ($1,000)\n"
                              "Seat 5: Ann ($50), is sitting out\n"
                              "Seat 6: Cid ($20)\n"
                              "Bob posts the small blind of $0.25\n"
                              "Ann posts the big blind of $0.50\n"
                              "Cid posts the big blind of $0.50\n"
                              "Bob antes $0.10, and is all in\n"
                              "Ante of $1 returned to Bob\n"
                              "The button is in seat #6\n",
                          {"Player", "Small", "Big", "Dead", "Ante", "Button", "ActionBegin", "Error"}, false);
    // Ann takes the big blind, so Cid's later post of the same size is reported as dead money. A
    // returned ante is an ante with a negative amount. The button line closes the seat part, which
    // is why ActionBegin follows it.
    EXPECT_EQ(got, (Events{"Player(3|Bob|1000)", "Player(5|Ann|50)", "Player(6|Cid|20)", "Small(Bob|0.25)",
                           "Big(Ann|0.5)", "Dead(Cid|0.5)", "Ante(Bob|0.1)", "Ante(Bob|-1)", "Button(6)",
                           "ActionBegin"}));
}

TEST(FullTiltSeats, BlindsAreImpliedFromTheButtonWhenNoneIsPosted)
{
    // The search starts at the seat after the button and wraps round. With the button at 9 it
    // meets seat 2 first, so Bob is small and Ann big; with the button at 2 it meets seat 5 first
    // and the two swap. A lone player gets both blinds. Button -7 gives the same result as button
    // 2, nine seats further on, so a number outside the table neither fails nor keeps the search
    // running.
    struct
    {
        const char* seats;
        const char* button;
        Events expected;
    } cases[] = {
        {"Seat 2: Bob ($5)\nSeat 5: Ann ($5)\n", "The button is in seat #9\n", {"Small(Bob|0.25)", "Big(Ann|0.5)"}},
        {"Seat 2: Bob ($5)\nSeat 5: Ann ($5)\n", "The button is in seat #2\n", {"Small(Ann|0.25)", "Big(Bob|0.5)"}},
        {"Seat 4: Bob ($5)\n", "The button is in seat #4\n", {"Small(Bob|0.25)", "Big(Bob|0.5)"}},
        // Seat lines without names: nobody to post, and the search ends.
        {"Seat 2:  ($5)\nSeat 5:  ($5)\n", "The button is in seat #2\n", {}},
        {"Seat 2: Bob ($5)\nSeat 5: Ann ($5)\n", "The button is in seat #-7\n", {"Small(Ann|0.25)", "Big(Bob|0.5)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventsOf(wxString(kHeader) + c.seats + c.button, {"Small", "Big"}), c.expected) << c.seats << c.button;
}

TEST(FullTiltStreets, ActionPhrases)
{
    FullTiltHandHistory parser;
    // The seats have to be read first because parseAction accepts only seated names: Zed, who has
    // no seat, is turned down although his line is a well-formed raise.
    feedText(parser, wxString(kHeader) + "Seat 1: Bob ($50)\nSeat 2: Bob Jr ($50)\n");
    // The action field is the expected return value; the fields after it count only when it is
    // true. Being capped is reported as all in, just like the plain all-in phrase, and a check or
    // fold has the amount 0.
    struct
    {
        const char* text;
        bool action;
        const char* player;
        HandHistory::e_action kind;
        double amount;
        bool allIn;
    } cases[] = {
        {"Bob raises to $5, and is all in", true, "Bob", HandHistory::raise, 5, true},
        {"Bob calls $2, and is capped", true, "Bob", HandHistory::call, 2, true},
        {"Bob checks", true, "Bob", HandHistory::check, 0, false},
        {"Bob bets $1,250", true, "Bob", HandHistory::bet, 1250, false},
        {"Bob folds", true, "Bob", HandHistory::fold, 0, false},
        {"Bob Jr folds", true, "Bob Jr", HandHistory::fold, 0, false}, // the longest seated name wins
        {"Bob mucks", false, "", HandHistory::unknown, 0, false},
        {"Bob has 15 seconds left to act", false, "", HandHistory::unknown, 0, false},
        {"Zed raises to $5", false, "", HandHistory::unknown, 0, false},
    };
    for (const auto& c : cases) {
        wxString player;
        HandHistory::e_action kind = HandHistory::unknown;
        // Starts at a value no case expects, so that a check or fold which leaves the amount
        // untouched fails instead of passing as 0.
        double amount = -1;
        bool allIn = false;
        // Stops the test here on a mismatch, because the output values mean nothing when the line
        // was not taken as an action.
        ASSERT_EQ(parser.parseAction(c.text, player, kind, amount, allIn), c.action) << c.text;
        if (!c.action)
            continue;
        EXPECT_EQ(player, c.player) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_NEAR(amount, c.amount, 1e-6) << c.text;
        EXPECT_EQ(allIn, c.allIn) << c.text;
    }
}

TEST(FullTiltStreets, WholeHandEvents)
{
    // One complete hand with each street, a chat line and a showdown. The chat line "Bob: nice
    // hand" begins with a seated name but must not become an action, and "Error" is among the
    // kinds so that a line wrongly refused shows up.
    Events got = eventsOf(wxString(kHeader) +
                              "Seat 1: Bob ($10)\n"
                              "Seat 2: Ann ($10)\n"
                              "Bob posts the small blind of $0.25\n"
                              "Ann posts the big blind of $0.50\n"
                              "The button is in seat #1\n"
                              "*** HOLE CARDS ***\n"
                              "Dealt to Bob [Ah Kd]\n"
                              "Bob: nice hand\n"
                              "Bob raises to $1.50\n"
                              "Ann calls $1\n"
                              "*** FLOP *** [2c 3d 4h] (Total Pot: $3, 2 Players)\n"
                              "Ann checks\n"
                              "Bob bets $2\n"
                              "Ann calls $2\n"
                              "*** TURN *** [2c 3d 4h] [5s] (Total Pot: $7, 2 Players)\n"
                              "Ann checks\n"
                              "Bob checks\n"
                              "*** RIVER *** [2c 3d 4h 5s] [9c] (Total Pot: $7, 2 Players)\n"
                              "Ann bets $6.50, and is all in\n"
                              "Bob calls $6.50\n"
                              "*** SHOW DOWN ***\n"
                              "Ann shows [Jd Jc] a pair of Jacks\n"
                              "Bob shows [Ah Kd] a straight, Five high\n"
                              "Bob wins the pot ($19.50) with a straight, Five high\n"
                              "*** SUMMARY ***\n"
                              "Total pot $20 | Rake $0.50\n"
                              "Board: [2c 3d 4h 5s 9c]\n"
                              "Seat 1: Bob (button) (small blind) showed [Ah Kd] and won ($19.50) with a straight\n"
                              "Seat 2: Ann (big blind) showed [Jd Jc] and lost with a pair of Jacks\n"
                              "\n",
                          {"Dealt", "Preflop", "Flop", "Turn", "River", "Show", "Winner", "ActionEnd", "HandEnd",
                           "Error"});
    // An action event holds the name, the kind, the amount and the all-in flag. Going by the text,
    // the kinds here are 2 check, 3 call, 4 bet and 5 raise. Amounts stay as written: the raise is
    // the total of 1.5, Ann's call only the 1 she adds. Turn and River hold just the new card.
    // Cards are shown twice, at the showdown and again from the summary in seat order, but the win
    // is reported once. The pot of 20 is the 19.5 won plus the rake of 0.5.
    EXPECT_EQ(got, (Events{"Dealt(Bob|Ah Kd)",
                           "Preflop(Bob|5|1.5|0)",
                           "Preflop(Ann|3|1|0)",
                           "Flop(2c 3d 4h)",
                           "FlopAct(Ann|2|0|0)",
                           "FlopAct(Bob|4|2|0)",
                           "FlopAct(Ann|3|2|0)",
                           "Turn(5s)",
                           "TurnAct(Ann|2|0|0)",
                           "TurnAct(Bob|2|0|0)",
                           "River(9c)",
                           "RiverAct(Ann|4|6.5|1)",
                           "RiverAct(Bob|3|6.5|0)",
                           "ActionEnd",
                           "Show(Ann|Jd Jc|0)",
                           "Show(Bob|Ah Kd|0)",
                           "Winner(Bob|19.5)",
                           "Show(Bob|Ah Kd|0)",
                           "Show(Ann|Jd Jc|0)",
                           "HandEnd(20|0.5)"}));
}

TEST(FullTiltStreets, BadBoardLinesAreRefused)
{
    // An empty expected text means that no error may occur. The flop needs three cards, the turn
    // one new card, and the river its own bracket after the board. The line "FLOP 2" has too few
    // cards as well, yet it is passed over without an error because it is not read as a flop line.
    struct
    {
        const char* line;
        const char* expected;
    } cases[] = {
        {"*** FLOP *** [2c 3d]", "Error(Invalid flop line encountered: *** FLOP *** [2c 3d] (Hand #100))"},
        {"*** FLOP 2 *** [2c 3d]", ""},
        {"*** TURN *** [2c 3d 4h] [5s 6s]", "Error(Invalid turn line encountered: *** TURN *** [2c 3d 4h] [5s 6s] (Hand #100))"},
        {"*** RIVER *** [2c 3d 4h 5s]", "Error(Invalid river line encountered: *** RIVER *** [2c 3d 4h 5s] (Hand #100))"},
    };
    for (const auto& c : cases) {
        Events got = eventsOf(wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                                                  "The button is in seat #1\n*** HOLE CARDS ***\n" + c.line + "\n",
                              {"Error"});
        // Looks at the first character of the text, so an empty string becomes an empty list and
        // not a list with one empty event.
        EXPECT_EQ(got, c.expected[0] ? Events{c.expected} : Events{}) << c.line;
    }
}

TEST(FullTiltSummary, SidePotsAreWonOnce)
{
    // Bob wins 4 and 3 on the river, and his summary line says he won 10 in all. Only the rest, 10
    // - 4 - 3 = 3, may be reported from that line. Reporting the full 10 would give him 17.
    Events got = eventsOf(wxString(kHeader) +
                              "Seat 1: Bob ($10)\nSeat 2: Ann ($4)\nSeat 3: Cid ($10)\n"
                              "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                              "The button is in seat #3\n*** HOLE CARDS ***\n"
                              "*** RIVER *** [2c 3d 4h 5s] [9c]\n"
                              "Bob wins side pot #1 ($4)\n"
                              "Bob wins the side pot ($3)\n"
                              "*** SUMMARY ***\n"
                              "Total pot $17 | Rake $0\n"
                              "Seat 1: Bob  wins the side pot ($3)\n"
                              "Seat 1: Bob showed [Ah Kd] and won ($10)\n"
                              "Seat 2: Ann showed [Jd Jc] and lost\n",
                          {"Winner", "Show", "HandEnd"});
    // The side pots of the river are won first; the seat line that repeats
    // one of them wins nothing more, and "won" counts them in its total.
    EXPECT_EQ(got, (Events{"Winner(Bob|4)", "Winner(Bob|3)", "Winner(Bob|3)", "Show(Bob|Ah Kd|0)",
                           "Show(Ann|Jd Jc|0)", "HandEnd(17|0)"}));
}

TEST(FullTiltSummary, PotWonBeforeTheSummaryIsNotReportedAgain)
{
    // Bob raises to 2 and gets 1.50 back, so 0.50 from each player makes the pot of 1. The pot
    // line before the summary already reports that win, and "collected ($1)" in the summary states
    // the same money again.
    Events got = eventsOf(wxString(kHeader) +
                              "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                              "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                              "The button is in seat #1\n*** HOLE CARDS ***\n"
                              "Bob raises to $2\nAnn folds\n"
                              "Uncalled bet of $1.50 returned to Bob\n"
                              "Bob mucks\n"
                              "Bob wins the pot ($1)\n"
                              "*** SUMMARY ***\n"
                              "Total pot $1 | Rake $0\n"
                              "Seat 1: Bob (small blind) collected ($1), mucked\n"
                              "Seat 2: Ann (big blind) folded before the Flop\n",
                          {"Winner", "Uncalled", "ActionEnd", "HandEnd"});
    // ActionEnd comes after the returned bet, so the uncalled amount still belongs to the betting.
    // A second Winner here would double Bob's win.
    EXPECT_EQ(got, (Events{"Uncalled(Bob|1.5)", "ActionEnd", "Winner(Bob|1)", "HandEnd(1|0)"}));
}

TEST(FullTiltRepair, HandWithoutSeatLinesIsRebuiltFromItsSummary)
{
    // The names and seats appear only in the last two lines, so the hand cannot be reported until
    // its summary has been read.
    Events got = eventsOf(wxString(kHeader) +
                              "Bob posts the small blind of $0.25\n"
                              "Ann posts the big blind of $0.50\n"
                              "The button is in seat #1\n"
                              "*** HOLE CARDS ***\n"
                              "Bob folds\n"
                              "Ann wins the pot ($0.50)\n"
                              "*** SUMMARY ***\n"
                              "Total pot $0.50 | Rake $0\n"
                              "Seat 1: Bob (button) (small blind) folded before the Flop\n"
                              "Seat 2: Ann (big blind) collected ($0.50), mucked\n"
                              "\n",
                          {"Player", "Small", "Big", "Button", "Preflop", "Winner", "HandEnd", "Error"});
    // The players come first although their seats stand at the end of the text, because blinds and
    // actions need seated names. Their stacks are 0, as the summary does not tell them. After
    // that, the events follow the order of the hand's own lines.
    EXPECT_EQ(got, (Events{"Player(1|Bob|0)", "Player(2|Ann|0)", "Small(Bob|0.25)", "Big(Ann|0.5)", "Button(1)",
                           "Preflop(Bob|1|0|0)", "Winner(Ann|0.5)", "HandEnd(0.5|0)"}));
}

TEST(FullTiltRepair, ActionLineBeforeSeatsRebuildsBlindsAndButton)
{
    // Here the posts and the button line are missing too. Who posted and who had the button comes
    // from the words in brackets in the summary, and the amounts 0.25 and 0.50 come from the
    // header. They add up to the pot of 0.75.
    Events got = eventsOf(wxString(kHeader) +
                              "*** HOLE CARDS ***\n"
                              "Bob folds\n"
                              "*** SUMMARY ***\n"
                              "Total pot $0.75 | Rake $0\n"
                              "Seat 1: Bob (button) (small blind) folded before the Flop\n"
                              "Seat 2: Ann (big blind) collected ($0.75), mucked\n"
                              "\n",
                          {"Player", "Small", "Big", "Button", "Action", "Preflop", "Winner", "HandEnd", "Error"});
    // Heads-up, the button posts the small blind: its summary line names both.
    EXPECT_EQ(got, (Events{"Player(1|Bob|0)", "Player(2|Ann|0)", "Big(Ann|0.5)", "Small(Bob|0.25)", "Button(1)",
                           "ActionBegin", "Preflop(Bob|1|0|0)", "ActionEnd", "Winner(Ann|0.75)", "HandEnd(0.75|0)"}));
}

TEST(FullTiltRepair, RepairThatCannotFinishEndsAtTheNextHand)
{
    // The first hand has neither seat lines nor a summary: it is refused,
    // and the hands after it are read as usual.
    wxString next = wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                                        "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                                        "The button is in seat #1\n*** HOLE CARDS ***\nBob folds\n"
                                        "*** SUMMARY ***\nTotal pot $0.50 | Rake $0\n"
                                        "Seat 1: Bob (small blind) folded before the Flop\n"
                                        "Seat 2: Ann (big blind) collected ($0.50), mucked\n\n";
    // Three ways in which the repair ends: the next header arrives, empty lines arrive, or a
    // summary is reached that names no seats. The last has a message of its own.
    struct
    {
        const char* between;
        const char* error;
    } cases[] = {
        {"Bob posts the small blind of $0.25\nBob folds\n",
         "Error(Unable to fix incomplete hand history. Not enough information available. (Hand #100))"},
        {"Bob posts the small blind of $0.25\nBob folds\n\n\n",
         "Error(Unable to fix incomplete hand history. Not enough information available. (Hand #100))"},
        {"Bob posts the small blind of $0.25\n*** SUMMARY ***\nTotal pot $1\n",
         "Error(Invalid hand history encountered (Hand #100))"},
    };
    // The good hand is fed twice. The first shows that the parser picks up again at the next
    // header, the second that nothing of the failed repair is left behind.
    for (const auto& c : cases) {
        Events got = eventsOf(wxString(kHeader) + c.between + next + next, {"HandBegin", "HandEnd", "Error"});
        // HandBegin of the bad hand comes before its error, because the header is reported before
        // the repair is tried. In January 10:00 ET is 15:00 UTC, hence the times. The hands share
        // the number 100, and the repeats are still read.
        EXPECT_EQ(got, (Events{"HandBegin(100|2013-01-15 15:00:00|0)", c.error, "HandBegin(100|2013-01-15 15:00:00|0)",
                               "HandEnd(0.5|0)", "HandBegin(100|2013-01-15 15:00:00|0)", "HandEnd(0.5|0)"}))
            << c.between;
    }
}

TEST(FullTiltBadInput, BadHandIsRefusedAndTheNextOneParses)
{
    // Put after each bad text, this hand has to come through complete. It has the seats, blinds,
    // button, action and summary total that the bad hands lack in one place or another.
    wxString good = wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                                        "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                                        "The button is in seat #1\n*** HOLE CARDS ***\nBob folds\n"
                                        "Ann wins the pot ($0.50)\n"
                                        "*** SUMMARY ***\nTotal pot $0.50 | Rake $0\n"
                                        "Seat 1: Bob (small blind) folded before the Flop\n"
                                        "Seat 2: Ann (big blind) collected ($0.50), mucked\n\n";
    // The error field is the single message expected, or null when the bad text must pass without
    // one. Some bad texts end without an empty line, so it is the header of the good hand that
    // ends them.
    struct
    {
        const char* name;
        wxString bad;
        const char* error;
    } cases[] = {
        {"empty line inside a hand", wxString(kHeader) + "Seat 1: Bob ($10)\n\nBob folds\n",
         "Error(Encountered unexpected end of hand history. (Hand #100))"},
        {"next header without an empty line", wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n",
         "Error(Encountered unexpected end of hand history. (Hand #100))"},
        {"action among the seats", wxString(kHeader) + "Seat 1: Bob ($10)\nBob folds\n\n",
         "Error(Invalid action line encountered. (Hand #100))"},
        // A seat the table does not have: the player's money would vanish.
        {"seat zero", wxString(kHeader) + "Seat 0: Bob ($10)\nSeat 2: Ann ($10)\n\n",
         "Error(Invalid seat number: Seat 0: Bob ($10) (Hand #100))"},
        {"seat ten", wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 10: Ann ($10)\n\n",
         "Error(Invalid seat number: Seat 10: Ann ($10) (Hand #100))"},
        {"seat ninety-nine", wxString(kHeader) + "Seat 99: Bob ($10)\nSeat 2: Ann ($10)\n\n",
         "Error(Invalid seat number: Seat 99: Bob ($10) (Hand #100))"},
        // Cut before the summary's total: pot and rake are not known.
        {"cut after the winner", wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                                                     "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                                                     "The button is in seat #1\n*** HOLE CARDS ***\nBob folds\n"
                                                     "Ann wins the pot ($0.50)\n\n",
         "Error(Encountered unexpected end of hand history. (Hand #100))"},
        {"stack beyond the money columns", wxString(kHeader) + "Seat 1: Bob ($1e30)\nSeat 2: Ann ($10)\n\n",
         "Error(Amount out of range: 1e+30 (Hand #100))"},
        {"date that does not read", wxReplace(kHeader, "2013/01/15", "2013/0x/15") + "Seat 1: Bob ($10)\n\n",
         "Error(Invalid date: 2013/0x/15 10:00:00 ET (Hand #100))"},
        {"garbage between hands", "garbage line\n\n\x01\x02 more\n", nullptr},
        {"cancelled hand", wxString(kHeader) + "Seat 1: Bob ($10)\nHand #100 has been canceled\n\n",
         "Warning(Hand #100 has been canceled)"},
    };
    for (const auto& c : cases) {
        // Parser, model and recorder are new for each case, so a failure in one cannot change the
        // count or the messages of the next.
        FullTiltHandHistory parser;
        HandHistoryDatabase db;
        db.listenTo(parser, false);
        ParserEvents events(parser);
        int complete = 0;
        HandHistoryFeederMemory feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(c.bad + good, true, err));
        // The model is asked after each step, because one text can hold several hands and the last
        // state alone would not show how many were finished. The count is right only if a finished
        // hand is reported for a single step.
        while (feeder.canProcessNow() && !feeder.isComplete()) {
            feeder.process(parser);
            if (db.isHandComplete())
                ++complete;
        }
        Events errors = events.take({"Error", "Warning"});
        // Errors and warnings are taken together, so a cancelled hand must give its warning and
        // nothing else, and a bad hand must give its one error without others following from it.
        EXPECT_EQ(errors, c.error ? Events{c.error} : Events{}) << c.name;
        // Exactly one: the good hand has to be stored, and the bad one must not be, even where it
        // was cut off after the winner.
        EXPECT_EQ(complete, 1) << c.name;
    }
}

TEST(FullTiltBadInput, FilesThatAreNotWholeHands)
{
    // Text as it arrives from a file: the feeder ends it with empty lines.
    wxString hand = wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                                        "Bob posts the small blind of $0.25\nAnn posts the big blind of $0.50\n"
                                        "The button is in seat #1\n*** HOLE CARDS ***\nBob folds\n"
                                        "Ann wins the pot ($0.50)\n"
                                        "*** SUMMARY ***\nTotal pot $0.50 | Rake $0\n"
                                        "Seat 1: Bob (small blind) folded before the Flop\n"
                                        "Seat 2: Ann (big blind) collected ($0.50), mucked\n";
    // Each case gives the number of complete hands next to the errors. Text without a known
    // header, such as another site's hand, gives neither. Hands on either side of a damaged one
    // still count: the good hand comes before it in the cut-off case and after it in the case
    // without a summary.
    struct
    {
        const char* name;
        wxString text;
        int complete;
        Events errors;
    } cases[] = {
        {"empty", "", 0, {}},
        {"another site", "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02) - 2013/01/15 10:00:00 ET\n"
                         "Seat 1: Bob ($1 in chips)\n", 0, {}},
        {"cut off after a good hand", hand + "\n" + kHeader + "Seat 1: Bob ($10)\nBob posts the sm", 1,
         {"Error(Encountered unexpected end of hand history. (Hand #100))"}},
        {"summary missing", wxString(kHeader) + "Seat 1: Bob ($10)\nSeat 2: Ann ($10)\n"
                                                "The button is in seat #1\n*** HOLE CARDS ***\nBob folds\n\n" + hand,
         1, {"Error(Encountered unexpected end of hand history. (Hand #100))"}},
    };
    for (const auto& c : cases) {
        FullTiltHandHistory parser;
        HandHistoryDatabase db;
        db.listenTo(parser, false);
        ParserEvents events(parser);
        HandHistoryFeederMemory feeder;
        wxString err;
        // The added line ends provide the empty lines that close a hand. They let the text cut off
        // in the middle of a word be reported as an unexpected end, and even the empty text has to
        // load successfully.
        ASSERT_TRUE(feeder.loadFile(c.text + "\n\n", true, err));
        int complete = 0;
        while (feeder.canProcessNow() && !feeder.isComplete()) {
            feeder.process(parser);
            if (db.isHandComplete())
                ++complete;
        }
        EXPECT_EQ(complete, c.complete) << c.name;
        // Only errors are compared here, so a warning would not fail a case.
        EXPECT_EQ(events.take({"Error"}), c.errors) << c.name;
    }
}
