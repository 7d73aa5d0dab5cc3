/*
 * Feeds a hand history model a scripted stream of parser events and checks the hand it builds:
 * pot, rake, stacks, positions, per-round flags, errors, kept raw text and XML. A Table joins a
 * parser that reads no text to a model listening to it, so a test calls the parser's event methods
 * directly, normally in the order hand begin, seats, button, antes and blinds, action begin,
 * streets, action end, winners, hand end. The model holds one hand at a time, and the next hand
 * begin starts it afresh. Some results are read in mid-hand, others after isHandComplete(), which
 * answers true once for a finished hand. The larger tests run tables of cases, with a new Table
 * for each case so that no state carries over.
 */
#include "TestSupport.h"

#include "HandModel/HandHistoryDatabase.h"

#include <functional>
#include <string>
#include <vector>

typedef HandHistoryDatabase::hand_info hand_info;
typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::round_info round_info;
typedef HandHistory H;

// Googletest finds this overload by argument-dependent lookup when an EXPECT_EQ on a wxString
// fails, and then prints the text in quotes instead of its own rendering of the class. It has to
// stand in the global namespace, next to wxString; inside the unnamed namespace below, the lookup
// would miss it.
void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}

namespace {

// A parser whose events come from the test and not from text: nextLine does nothing, and the tests
// call the inherited on... methods themselves. The site name given here shows up again in the XML
// test, which expects Site="PokerStars".
class ScriptParser : public HandHistory
{
public:
    ScriptParser() : HandHistory("ScriptParser", "PokerStars", 100) {}
    void nextLine(const wxString&) override {}
    bool supportsHistory(wxString, wxString, bool&) override { return true; }
    // Counted instead of acted on, so that a test can see that refusing a hand resets the parser,
    // and does so one time.
    void reset() override { ++resets; }
    int resets = 0;
};

// A parser and a hand model listening to it, with shortcuts for the events
// of one hand.
struct Table
{
    // The model is connected before the test sends its first event, so nothing of the hand is
    // missed. With xml set, it also builds the hand's XML text, which the XML test reads from
    // hand_xml.
    explicit Table(bool xml = false) { model.listenTo(parser, xml); }

    // The defaults describe a no-limit cash hand with an empty tournament number. A tournament
    // test has to give a type and a number as well, because a tournament hand with an empty number
    // is refused.
    void begin(const char* handNo = "1001", int flags = 0, const char* limit = "$2 NL",
               const char* type = "Cash", const char* tourney = "")
    {
        // The date is a constant, so two tables that play the same hand produce equal text in
        // describe(). Using the current time here would make that comparison depend on the clock.
        parser.onHandBegin(handNo, wxDateTime(2, wxDateTime::Mar, 2026, 20, 15, 0), flags);
        parser.onHandInfo("Holdem", type, "Table One", limit, tourney, 6);
    }
    // The last argument is the stack the site reports after the hand. Zero, the default, is taken
    // as no report: the chip checksum passes it even with its flag set.
    void seat(int seat, const char* name, double chips, double after = 0)
    {
        parser.onPlayerInfo(seat, name, chips, after);
    }
    // The kind is a plain int so that a test can send values that no enumerator has, such as 42,
    // as well as the named actions. The amount is passed on untouched; whether it means a total or
    // an increment depends on the action and on the flags of the hand.
    void pre(const char* name, int kind, double amount = 0, bool allin = false, int flags = -1)
    {
        parser.onPreflopAction(name, static_cast<H::e_action>(kind), amount, allin, flags);
    }
    void flop(const char* name, int kind, double amount = 0, bool allin = false)
    {
        parser.onFlopAction(name, static_cast<H::e_action>(kind), amount, allin, -1);
    }
    void turn(const char* name, int kind, double amount = 0, bool allin = false)
    {
        parser.onTurnAction(name, static_cast<H::e_action>(kind), amount, allin, -1);
    }
    void river(const char* name, int kind, double amount = 0, bool allin = false)
    {
        parser.onRiverAction(name, static_cast<H::e_action>(kind), amount, allin, -1);
    }
    // Cumulative: board(3) sends flop, turn and river. A test that calls board(1), board(2) and
    // board(3) in turn therefore sends the flop three times and the turn twice, and relies on the
    // model ignoring a street it has already had, which SecondStreetEventIsIgnored checks for the
    // flop.
    void board(int streets)
    {
        if (streets >= 1)
            parser.onFlop("2c", "7d", "Jh");
        if (streets >= 2)
            parser.onTurn("9s");
        if (streets >= 3)
            parser.onRiver("3c");
    }
    void show(const char* name, const char* c1, const char* c2, bool mucked = false)
    {
        Array<wxString> cards;
        cards.append(c1);
        cards.append(c2);
        parser.onShowdown(name, cards, mucked);
    }
    void deal(const char* name, const char* c1, const char* c2)
    {
        Array<wxString> cards;
        cards.append(c1);
        cards.append(c2);
        parser.onDownCards(name, cards);
    }

    const hand_info& hand() const { return model.accessHandInfo(); }
    // Looks among the players first and then among those sitting out, since the end of a hand
    // moves seated players who took no part from one list to the other. The reference points into
    // the model's own list, so use it before sending events that may change that list.
    const player_info& player(const char* name) const
    {
        const hand_info& h = hand();
        for (int i = 0; i < h.players.getSize(); ++i)
            if (h.players.access(i).name == name)
                return h.players.access(i);
        for (int i = 0; i < h.sitting_out.getSize(); ++i)
            if (h.sitting_out.access(i).name == name)
                return h.sitting_out.access(i);
        // ADD_FAILURE records the failure and lets the test run on, so a reference must still be
        // returned. A static object outlives the call; a local one would leave the caller with a
        // dangling reference.
        static player_info none;
        ADD_FAILURE() << "no player " << name;
        return none;
    }
    // The street runs from 0 for preflop to 3 for the river. The index counts the player's rounds
    // on that street, and a blind post is one of them: a big blind's first voluntary action
    // preflop is index 1, while the button's first action is index 0. Index and street must not be
    // negative, as the upper end of the index is the one bound tested here.
    const round_info& round(const char* name, int street, int index) const
    {
        const player_info& p = player(name);
        const Array<round_info>* lists[] = {&p.preflop_rounds, &p.flop_rounds, &p.turn_rounds, &p.river_rounds};
        static round_info none;
        if (index >= lists[street]->getSize())
        {
            ADD_FAILURE() << name << " has no round " << index << " on street " << street;
            return none;
        }
        return lists[street]->access(index);
    }

    // The order of these two members counts. The parser is built before the model and destroyed
    // after it, so the constructor body above can connect two finished objects, and the model goes
    // while its parser still exists. ConnectionsEndWithEitherSide covers the opposite order.
    ScriptParser parser;
    HandHistoryDatabase model;
};

// Blinds 1 and 2, three players; the button raises to 6, the small blind
// folds and the big blind calls.
void raisedPot(Table& t, int flags = 0)
{
    t.begin("1001", flags);
    t.seat(1, "Btn", 100);
    t.seat(2, "Sb", 100);
    t.seat(3, "Bb", 100);
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("Sb", 1);
    t.parser.onBlindPostBig("Bb", 2);
    // The flags are sent twice, at hand begin and again at action begin. Tests that use flags pass
    // the same value to both.
    t.parser.onActionBegin(flags);
}

// After a raise called by the big blind (pot 13): he checks the flop, folds
// to the raiser's bet of 8, which comes back, and the raiser takes the pot.
void flopBetTakesThePot(Table& t)
{
    t.board(1);
    t.flop("Bb", H::check);
    t.flop("Btn", H::bet, 8);
    t.flop("Bb", H::fold);
    t.parser.onUncalledBet("Btn", 8, false);
    t.parser.onActionEnd();
    t.parser.onWinner("Btn", 13, false);
    t.parser.onHandEnd(13, 0, false);
}

} // namespace

TEST(HandHistoryDatabase, RaiseAndCallPreflop)
{
    Table t;
    raisedPot(t);
    t.pre("Btn", H::raise, 6);
    t.pre("Sb", H::fold);
    t.pre("Bb", H::call, 4);

    // Each bet is the player's total for the street, not his last step: the big blind's 2 posted
    // and 4 called make 6, the same as the button's single raise.
    EXPECT_EQ(t.player("Btn").preflop_bet, 6);
    EXPECT_EQ(t.player("Bb").preflop_bet, 6);
    const round_info& raise = t.round("Btn", 0, 0);
    EXPECT_TRUE(raise.aggressive);
    EXPECT_EQ(raise.added, 6);
    EXPECT_EQ(raise.raised_to, 6);
    EXPECT_TRUE(raise.open_opp);
    // The aggressor recorded with a round is the one the player faced, not himself. Before the
    // button's raise that is the big blind in seat 3, whose post set the level.
    EXPECT_EQ(raise.aggressor_seat, 3);
    // The big blind's post round comes first, then his call.
    const round_info& call = t.round("Bb", 0, 1);
    EXPECT_TRUE(call.called);
    // What is left to pay and what was faced differ by the chips already in: a raise to 6 less the
    // 2 posted leaves 4.
    EXPECT_EQ(call.to_call, 4);
    EXPECT_EQ(call.bet_faced, 6);
    EXPECT_TRUE(call.faced_raise);
    EXPECT_EQ(t.hand().preflop_raiser, "Btn");
    // The raise comes from the button with nobody in before him, so it counts as a steal. The
    // small blind behind him then has a blind to defend, and his fold is recorded as giving in to
    // the steal.
    EXPECT_TRUE(t.player("Btn").steal_attempt);
    EXPECT_TRUE(t.player("Sb").blind_defense_opp);
    EXPECT_TRUE(t.player("Sb").blind_folded_to_steal);

    flopBetTakesThePot(t);

    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    // Asking uses up the answer. The first call reports the finished hand and the second says no,
    // so a caller that polls takes the same hand once. This is why the tests ask one time per hand
    // and read the details from hand() afterwards.
    EXPECT_FALSE(t.model.isHandComplete());
    EXPECT_EQ(t.hand().pot, 13);
    EXPECT_EQ(t.player("Btn").uncalled_returned, 8);
    // The bet of 8 was returned, so what the raiser committed is the 6 from before the flop, and
    // his winnings of 13 match the pot without that bet.
    EXPECT_EQ(t.player("Btn").committed, 6);
    EXPECT_EQ(t.player("Btn").won, 13);
    // At hand end the position is 0 for the button and counts up going backwards from him, while
    // the blinds stand outside that count with 9 for the small and 8 for the big one.
    EXPECT_EQ(t.player("Btn").position, 0);
    EXPECT_EQ(t.player("Sb").position, 9);
    EXPECT_EQ(t.player("Bb").position, 8);
    EXPECT_FALSE(t.model.hasError());
}

namespace {

// One ending of the same checked-down hand: what the site reports, and what the model should store
// or say about it. The stored values are compared when the expected error is empty; for a refused
// hand they are not looked at.
struct HandEndCase
{
    const char* what;
    unsigned flags;
    double raiseTo;      // each of the two players puts this in: the counted pot is twice it
    double winnings;     // paid to the button
    double pot, rake;    // as reported at hand end
    const char* error;   // empty: the hand completes without error
    double storedPot, storedRake;
    bool tournament = false;
};

// Heads-up, blinds 1 and 2: the button raises to raiseTo, the big blind
// calls, both check down to a showdown the button wins.
void checkedDown(Table& t, const HandEndCase& c)
{
    // The tournament text carries the buy-in before the bar and the blinds after it. The cash
    // branch leaves the limit at begin()'s default.
    if (c.tournament)
        t.begin("1001", c.flags, "$10+$1|1/2 NL", "Tournament", "555");
    else
        t.begin("1001", c.flags);
    t.seat(1, "Ann", 500);
    t.seat(2, "Bob", 500);
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("Ann", 1);
    t.parser.onBlindPostBig("Bob", 2);
    t.parser.onActionBegin(c.flags);
    t.pre("Ann", H::raise, c.raiseTo);
    // A raise is given as a total but a call as an increment. Bob already has 2 in as the big
    // blind, so for a raise to 10 he adds 8, and the pot becomes 20.
    t.pre("Bob", H::call, c.raiseTo - 2);
    t.board(1);
    t.flop("Bob", H::check);
    t.flop("Ann", H::check);
    t.board(2);
    t.turn("Bob", H::check);
    t.turn("Ann", H::check);
    t.board(3);
    t.river("Bob", H::check);
    t.river("Ann", H::check);
    t.parser.onActionEnd();
    t.show("Ann", "Ah", "Ad");
    t.show("Bob", "Kh", "Kd");
    t.parser.onWinner("Ann", c.winnings, false);
    t.parser.onHandEnd(c.pot, c.rake, false);
}

} // namespace

TEST(HandHistoryDatabase, PotAndRakeAreRepairedOrTheHandRefused)
{
    // With 10 from each player the counted pot is 20, and the reports are fitted to it. A report
    // of 19.50 with a rake of 0.50 adds up to 20 and is accepted. A report of 21 with a rake of 1
    // is read as having the rake added on top, so 20 is stored with no rake. A report of 25 fits
    // neither way and the hand is refused. With no pot reported, winnings of 19 leave 1, which
    // becomes the rake. Of a pot of 125 with 100 paid, the missing 25 is too much for a rake
    // unless the site's flag allows it.
    const HandEndCase cases[] = {
        {"pot as counted", 0, 10, 20, 20, 0, "", 20, 0},
        {"reported pot without the rake", 0, 10, 19.5, 19.5, 0.5, "", 20, 0.5},
        {"no pot reported: the rest is rake", 0, 10, 19, 0, 0, "", 20, 1},
        {"reported pot is pot plus rake", 0, 10, 20, 21, 1, "", 20, 0},
        {"more reported than counted", 0, 10, 20, 25, 1,
         "Invalid pot size for hand #1001 (calculated pot: $20.00; reported pot: $25.00)", 0, 0},
        {"rake above its range", 0, 62.5, 100, 0, 0,
         "Invalid pot size/winnings for hand #1001 (calculated pot: $125.00; reported winnings: $100.00)", 0, 0},
        {"large rake allowed by the site", H::FLAG_ALLOW_LARGE_RAKE, 62.5, 100, 0, 0, "", 125, 25},
        {"winnings short of the raked pot", 0, 10, 19.99, 20.5, 0.5,
         "Invalid pot size/winnings for hand #1001 (pot: $20.00; rake: $0.00; total winnings: $19.99)", 0, 0},
        {"negative pot and rake", 0, 10, 20, -1, -1, "Invalid pot & rake in hand#1001", 20, 0},
        {"winnings beyond the pot", 0, 10, 21, 20, 0,
         "Invalid pot size/winnings for hand #1001 (pot: $20.00; rake: $0.00; total winnings: $21.00)", 0, 0},
        // The text was cut before its winner line: the pot is not rake.
        {"no winner", 0, 10, 0, 0, 0, "Invalid pot size/winnings for hand #1001 (pot: $20.00; no winner)", 0, 0},
        // Tournament pots are not raked: chips that no winner took vanished
        // (the refusal names no rake that the text does not give).
        {"tournament pot as counted", 0, 10, 20, 0, 0, "", 20, 0, true},
        {"tournament winnings short of the pot", 0, 10, 19, 0, 0,
         "Invalid pot size/winnings for hand #1001 (pot: $20.00; rake: $0.00; total winnings: $19.00)", 0, 0, true},
    };
    for (const HandEndCase& c : cases)
    {
        Table t;
        checkedDown(t, c);
        EXPECT_EQ(t.model.getError(), c.error) << c.what;
        // A refused hand is never complete as well: it has one outcome.
        EXPECT_EQ(t.model.isHandComplete(), *c.error == 0) << c.what;
        if (*c.error == 0)
        {
            EXPECT_NEAR(t.hand().pot, c.storedPot, 1e-9) << c.what;
            EXPECT_NEAR(t.hand().rake, c.storedRake, 1e-9) << c.what;
        }
    }
}

TEST(HandHistoryDatabase, StackChecksAtHandEnd)
{
    // Ann puts in 10 and wins 20. With 5 chips she could not have paid, so the hand is refused
    // unless the flag turns the check off; 9.9999 passes, because a shortfall of 0.0001 is within
    // the tolerance. With the checksum flag the stack afterwards must be 100 - 10 + 20 = 110, so
    // 101 is refused, 110 passes, and 0 passes as not reported.
    struct Case
    {
        unsigned flags;
        double chips, after;
        const char* error;
    } cases[] = {
        {0, 5, 0, "Invalid stack: Ann (Hand #1001)"},
        {H::FLAG_NO_STACK_CHECK, 5, 0, ""},
        {0, 9.9999, 0, ""},
        {H::FLAG_CHIP_CHECKSUM, 100, 101, "Player chip checksum Ann - bef:100.00 - bet:10.00 + won:20.00 != after:101.00 (Hand #1001)"},
        {H::FLAG_CHIP_CHECKSUM, 100, 0, ""},
        {H::FLAG_CHIP_CHECKSUM, 100, 110, ""},
    };
    for (const Case& c : cases)
    {
        Table t;
        t.begin("1001", c.flags);
        t.seat(1, "Ann", c.chips, c.after);
        t.seat(2, "Bob", 100);
        t.parser.onSeatButton(1);
        t.parser.onBlindPostSmall("Ann", 1);
        t.parser.onBlindPostBig("Bob", 2);
        t.parser.onActionBegin(c.flags);
        t.pre("Ann", H::raise, 10);
        t.pre("Bob", H::call, 8);
        t.board(1);
        t.parser.onActionEnd();
        t.parser.onWinner("Ann", 20, false);
        t.parser.onHandEnd(20, 0, false);
        EXPECT_EQ(t.model.getError(), c.error) << c.chips << " " << c.flags;
    }
}

TEST(HandHistoryDatabase, HeadsUpButtonPostsTheSmallBlind)
{
    Table t;
    // No button event is sent in this hand. Heads-up the button posts the small blind, so the
    // model can take seat 4 from Ann's post when the action begins.
    t.begin();
    t.seat(4, "Ann", 200);
    t.seat(7, "Bob", 200);
    t.parser.onBlindPostSmall("Ann", 1);
    t.parser.onBlindPostBig("Bob", 2);
    t.parser.onActionBegin(0);
    EXPECT_EQ(t.hand().button_seat, 4); // derived from the small blind
    t.pre("Ann", H::raise, 6);
    t.pre("Bob", H::raise, 18);
    t.pre("Ann", H::call, 12);
    // Bob's index 0 is his blind post and index 1 his raise to 18. Ann has a post, a raise and
    // then the call, so the round in which she faced the third bet is index 2.
    EXPECT_TRUE(t.round("Bob", 0, 1).made_3bet);
    EXPECT_TRUE(t.round("Ann", 0, 2).faced_3bet);
    t.board(1);
    t.flop("Bob", H::bet, 20);
    t.flop("Ann", H::call, 20);
    EXPECT_TRUE(t.player("Ann").flop_first_caller);
    // Bob made the last raise before the flop and bets the flop as well, which makes his bet a
    // continuation bet for Ann, who calls it.
    EXPECT_TRUE(t.round("Ann", 1, 0).faced_cbet);
    t.board(2);
    t.turn("Bob", H::check);
    // Ann called on the flop and bets the turn once the flop bettor has checked: this is the float
    // that the flags below look for, on her side as attempted and on Bob's as faced.
    t.turn("Ann", H::bet, 40);
    t.turn("Bob", H::fold);
    t.parser.onUncalledBet("Ann", 40, true);
    t.parser.onActionEnd();
    // The 18 each from before the flop and the 20 each on it make 76. The turn bet of 40 went
    // back, so Ann's turn total is 0 and she has committed 18 + 20 = 38.
    t.parser.onWinner("Ann", 76, false);
    t.parser.onHandEnd(76, 0, false);

    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    EXPECT_EQ(t.hand().pot, 76);
    // The hand ended on the turn, and the street stays at 2; a hand that reaches a showdown has 4,
    // as the next test shows.
    EXPECT_EQ(t.hand().street, 2);
    EXPECT_EQ(t.player("Ann").committed, 38);
    EXPECT_EQ(t.player("Ann").turn_total, 0);
    EXPECT_EQ(t.player("Ann").position, 9);
    EXPECT_EQ(t.player("Bob").position, 8);
    EXPECT_TRUE(t.player("Ann").turn_float_opp);
    EXPECT_TRUE(t.player("Ann").turn_float);
    EXPECT_TRUE(t.round("Bob", 2, 0).faced_float);
    // Neither player has position 1, so no big-blind position is marked at
    // hand end; action begin marked the player after the button.
    EXPECT_FALSE(t.player("Ann").bb_position);
}

TEST(HandHistoryDatabase, MultiwayAllInWithSidePot)
{
    Table t;
    t.begin();
    t.seat(1, "Short", 30);
    t.seat(3, "Mid", 200);
    t.seat(5, "Big", 400);
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("Mid", 1);
    t.parser.onBlindPostBig("Big", 2);
    t.parser.onActionBegin(0);
    // An all-in is a kind of its own, and the model has to turn it into what it amounts to. Here
    // 30 is above the big blind of 2, so it becomes a raise to 30, and Mid's call is marked as
    // facing an all-in.
    t.pre("Short", H::allin, 30, true);
    t.pre("Mid", H::call, 29);
    t.pre("Big", H::call, 28);
    EXPECT_TRUE(t.round("Short", 0, 0).aggressive); // the all-in became a raise to 30
    EXPECT_TRUE(t.round("Mid", 0, 1).faced_allin);
    t.board(1);
    t.flop("Mid", H::bet, 50);
    t.flop("Big", H::raise, 170, true);
    // Mid's 50 and 120 match the raise to 170. Nothing of that raise is left uncalled, so Big gets
    // no return and both have committed 30 + 170 = 200.
    t.flop("Mid", H::call, 120, true);
    t.board(3);
    t.parser.onActionEnd();
    t.show("Short", "Ah", "As");
    t.show("Mid", "Kh", "Ks");
    t.show("Big", "Qh", "Qs");
    // Short can win 30 from each of the three, a main pot of 90. The side pot is 170 from each of
    // the other two, 340, and goes to Mid's kings over Big's queens. Together they make the 430
    // reported at hand end.
    t.parser.onWinner("Short", 90, false);
    t.parser.onWinner("Mid", 340, false);
    t.parser.onHandEnd(430, 0, false);

    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    EXPECT_EQ(t.hand().pot, 430);
    EXPECT_EQ(t.player("Short").committed, 30);
    EXPECT_EQ(t.player("Mid").committed, 200);
    EXPECT_EQ(t.player("Big").committed, 200);
    EXPECT_EQ(t.player("Big").uncalled_returned, 0);
    EXPECT_EQ(t.hand().street, 4);
    EXPECT_EQ(t.player("Short").final_hand, "One Pair, Aces");
    EXPECT_EQ(t.player("Short").final_hand_rank, 2);
    // The hand named for the whole deal is Short's pair of aces, the best one shown, although the
    // larger part of the chips went to Mid.
    EXPECT_EQ(t.hand().winning_hand, "One Pair, Aces");
    // The all-in on the flop came after Mid's bet.
    EXPECT_TRUE(t.round("Mid", 1, 0).aggressive);
}

TEST(HandHistoryDatabase, UncalledBetReturnedLater)
{
    Table t;
    t.begin();
    t.seat(2, "Bettor", 300);
    t.seat(6, "Short", 22);
    t.parser.onSeatButton(2);
    t.parser.onBlindPostSmall("Bettor", 1);
    t.parser.onBlindPostBig("Short", 2);
    t.parser.onActionBegin(0);
    t.pre("Bettor", H::call, 1);
    t.pre("Short", H::check);
    t.board(1);
    t.flop("Short", H::check);
    t.flop("Bettor", H::bet, 50);
    t.flop("Short", H::call, 20, true);
    // No uncalled-bet event is sent in this hand. The model finds the excess when the turn
    // arrives: Short could call with 20 of the 50, so 30 goes back to Bettor at that point, before
    // the hand has ended.
    t.board(2);
    EXPECT_EQ(t.player("Bettor").uncalled_returned, 30);
    EXPECT_EQ(t.player("Bettor").flop_total, 20);
    // The 2 chips from before the flop and the 20 that were matched on it. With Short's 22 this
    // gives the pot of 44.
    EXPECT_EQ(t.player("Bettor").committed, 22);
    t.board(3);
    t.parser.onActionEnd();
    t.show("Bettor", "Ah", "As");
    t.show("Short", "Kh", "Ks");
    t.parser.onWinner("Bettor", 44, false);
    t.parser.onHandEnd(44, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    EXPECT_EQ(t.hand().pot, 44);
}

TEST(HandHistoryDatabase, AntesCountInThePotAndMissingAntesAreRepaired)
{
    // The counted bets are 100 from each of three players, 300, and what is reported above that
    // may be antes nobody announced. Spread over the four players dealt in, 360 gives 15 each and
    // 302 gives 0.50 each. The 8 left over in 308 are not accepted as antes, and the hand is
    // refused.
    struct Case
    {
        double reportedPot;
        const char* error;
        double ante;
    } cases[] = {
        {300, "", 0},
        {360, "", 15},
        {302, "", 0.5},
        {308, "Invalid pot size for hand #77 (calculated pot: $300.00; reported pot: $308.00)", 0},
        // 5.0025 each: the rows would keep antes of 5.00, a pot of 320.01.
        {320.01, "Invalid pot size for hand #77 (pot: $320.01; bets: $320.00)", 0},
    };
    for (const Case& c : cases)
    {
        const unsigned flags = H::FLAG_ANTES_UNREPORTED;
        Table t;
        t.begin("77", flags, "$10+$1|50/100 NL", "Tournament", "555");
        t.seat(1, "P1", 5000);
        t.seat(2, "P2", 5000);
        t.seat(3, "P3", 5000);
        t.seat(4, "P4", 5000);
        t.parser.onSeatButton(4);
        t.parser.onBlindPostSmall("P1", 50);
        t.parser.onBlindPostBig("P2", 100);
        t.parser.onActionBegin(flags);
        t.pre("P3", H::call, 100);
        t.pre("P4", H::fold);
        t.pre("P1", H::call, 50);
        t.pre("P2", H::check);
        t.parser.onActionEnd();
        // The winner gets the reported pot less the rake of 1 sent with the hand end, so the
        // winnings agree with the report and a refusal can come from the pot alone.
        t.parser.onWinner("P2", c.reportedPot - 1, false);
        t.parser.onHandEnd(c.reportedPot, 1, false);
        EXPECT_EQ(t.model.getError(), c.error) << c.reportedPot;
        if (*c.error)
            continue;
        ASSERT_TRUE(t.model.isHandComplete()) << c.reportedPot;
        EXPECT_NEAR(t.hand().pot, c.reportedPot, 1e-9);
        // P4 folded without putting in a chip, and still owes the repaired ante: it is charged to
        // the players dealt in, not just to those who bet.
        EXPECT_NEAR(t.player("P4").antes_posted, c.ante, 1e-9);
        // The limit text is split at the bar. The part before it becomes the buy-in text, and the
        // blinds after it stay as the limit.
        EXPECT_EQ(t.hand().buyin_text, "$10+$1");
        EXPECT_EQ(t.hand().limit, "50/100 NL");
    }

    // Antes reported by the site: they are in the pot, and an ante that
    // takes a whole stack leaves an all-in round.
    Table t;
    t.begin("78", 0, "$10+$1|50/100 NL", "Tournament", "555");
    t.seat(1, "P1", 5000);
    t.seat(2, "P2", 5000);
    t.seat(3, "Tiny", 10);
    t.parser.onSeatButton(3);
    t.parser.onAntePost("P1", 10);
    t.parser.onAntePost("P2", 10);
    // The ante is Tiny's whole stack, so he is all-in without having acted. The model still gives
    // him a preflop round that says so, which the check after action begin finds at index 0.
    t.parser.onAntePost("Tiny", 10);
    t.parser.onBlindPostSmall("P1", 50);
    t.parser.onBlindPostBig("P2", 100);
    t.parser.onActionBegin(0);
    EXPECT_TRUE(t.round("Tiny", 0, 0).allin);
    t.pre("P1", H::call, 50);
    t.pre("P2", H::check);
    t.parser.onActionEnd();
    t.parser.onWinner("P2", 230, false);
    t.parser.onHandEnd(230, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    EXPECT_EQ(t.hand().pot, 230);
    // The total takes in the ante, 10 + 50 + 50 = 110, while the bet leaves it out at 100. The bet
    // is what counts against the level to call, and an ante does not help to meet that. The pot is
    // then 100 + 100 + 30 = 230.
    EXPECT_EQ(t.player("P1").preflop_total, 110);
    EXPECT_EQ(t.player("P1").preflop_bet, 100);
}

TEST(HandHistoryDatabase, WinnerAmountsOfOnePlayerAddUp)
{
    // A pot run twice pays one player twice.
    Table t;
    t.begin();
    t.seat(1, "Ann", 100);
    t.seat(2, "Bob", 100);
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("Ann", 1);
    t.parser.onBlindPostBig("Bob", 2);
    t.parser.onActionBegin(0);
    // The amount is 0 and the flag says all-in, so the figure has to come from the stack. Ann has
    // posted 1 of her 100, the remaining 99 go in, and her bet for the street ends at 100.
    t.pre("Ann", H::allin, 0, true);
    t.pre("Bob", H::call, 98, true);
    t.board(3);
    t.parser.onActionEnd();
    t.show("Ann", "Ah", "As");
    t.show("Bob", "Kh", "Ks");
    t.parser.onWinner("Ann", 100, false);
    t.parser.onWinner("Bob", 50, false);
    // This second award to Ann must be added to the first and not replace it. With 100 + 50 for
    // her and 50 for Bob, the winnings match the pot of 200.
    t.parser.onWinner("Ann", 50, false);
    t.parser.onHandEnd(200, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    EXPECT_EQ(t.player("Ann").won, 150);
    EXPECT_EQ(t.player("Bob").won, 50);
    EXPECT_EQ(t.hand().pot, 200);
    EXPECT_EQ(t.player("Ann").preflop_bet, 100);
}

TEST(HandHistoryDatabase, BadInputRefusesTheHandAndTheNextOneParses)
{
    // Each case sends events that must end in one given error. Cases that stop short of a hand end
    // need the error from the event itself, while most cases about a faulty action run on to the
    // hand end before the text is read. The hand number is appended once a valid one is known, so
    // a bad hand number or a tournament summary comes without it.
    struct Case
    {
        const char* what;
        std::function<void(Table&)> events;
        const char* error;
    } cases[] = {
        {"letters in the hand number", [](Table& t) { t.parser.onHandBegin("123A5", wxDateTime::Now(), 0); },
         "Invalid hand number: 123A5"},
        {"hand cut off",
         [](Table& t) {
             raisedPot(t);
             t.pre("Btn", H::raise, 6);
             t.parser.onError("Encountered unexpected end of hand history.");
         },
         "Encountered unexpected end of hand history. (Hand #1001)"},
        // Numbers and amounts the database's columns cannot hold.
        {"tournament number beyond bigint",
         [](Table& t) { t.begin("1001", 0, "$10+$1|100/200", "Tournament", "9223372036854775808"); },
         "Invalid tournament number: 9223372036854775808 is beyond what the database holds (at most "
         "9223372036854775807) (Hand #1001)"},
        {"tournament number with letters", [](Table& t) { t.begin("1001", 0, "$10+$1|100/200", "Tournament", "12A4"); },
         "Invalid tournament number: 12A4 (Hand #1001)"},
        // Without its leading zeros, a number of zeros reads as empty.
        {"tournament number of zeros", [](Table& t) { t.begin("1001", 0, "$10+$1|100/200", "Tournament", "00"); },
         "Invalid tournament number: 00 (Hand #1001)"},
        {"tournament hand without a number", [](Table& t) { t.begin("1001", 0, "$10+$1|100/200", "Tournament", ""); },
         "Invalid tournament number: none (Hand #1001)"},
        {"summary number of zeros", [](Table& t) { t.parser.onTnySumBegin("0", false, false); },
         "Invalid tournament number: 0"},
        {"summary number beyond bigint", [](Table& t) { t.parser.onTnySumBegin("99999999999999999999", false, false); },
         "Invalid tournament number: 99999999999999999999 is beyond what the database holds (at most "
         "9223372036854775807)"},
        {"tournament fee beyond the money columns",
         [](Table& t) { t.begin("1001", 0, "$10+$100000000000000000000|100/200", "Tournament", "42"); },
         "Amount out of range: 1e+20 (Hand #1001)"},
        {"tournament buy-in beyond the money columns",
         [](Table& t) { t.begin("1001", 0, "$5000000000+$1|100/200", "Tournament", "42"); },
         "Amount out of range: 5e+09 (Hand #1001)"},
        {"seat 11", [](Table& t) { t.begin(); t.seat(11, "Far", 100); }, "Invalid seat number: 11 (Hand #1001)"},
        {"seat 0", [](Table& t) { t.begin(); t.seat(0, "Zero", 100); }, "Invalid seat number: 0 (Hand #1001)"},
        {"negative stack", [](Table& t) { t.begin(); t.seat(3, "Neg", -5); }, "Invalid stack: Neg (Hand #1001)"},
        {"no players", [](Table& t) { t.begin(); t.parser.onActionBegin(0); }, "No players listed (Hand #1001)"},
        {"bad flop",
         [](Table& t) {
             raisedPot(t);
             t.parser.onFlop("Ah", "Kx", "2c");
         },
         "Invalid flop cards: AhKx2c (Hand #1001)"},
        {"bad river",
         [](Table& t) {
             raisedPot(t);
             t.parser.onRiver("");
         },
         "Invalid river card:  (Hand #1001)"},
        {"unknown action with money",
         [](Table& t) {
             raisedPot(t);
             t.pre("Btn", 0, 5);
             t.parser.onActionEnd();
             t.parser.onHandEnd(0, 0, false);
         },
         "Btn unknown action (Hand #1001)"},
        {"action kind out of range",
         [](Table& t) {
             raisedPot(t);
             t.pre("Btn", 42, 5);
             t.parser.onHandEnd(0, 0, false);
         },
         "Btn unknown action (Hand #1001)"},
        {"negative amount",
         [](Table& t) {
             raisedPot(t);
             t.pre("Btn", H::raise, -50);
             t.parser.onHandEnd(0, 0, false);
         },
         "Btn invalid amount (Hand #1001)"},
        {"negative ante",
         [](Table& t) {
             t.begin();
             t.seat(1, "Ann", 100);
             t.seat(2, "Bob", 100);
             t.parser.onAntePost("Ann", -3);
             t.parser.onActionBegin(0);
             t.parser.onHandEnd(0, 0, false);
         },
         "Ann invalid amount (Hand #1001)"},
        {"action after a fold",
         [](Table& t) {
             raisedPot(t);
             t.pre("Btn", H::fold);
             t.pre("Sb", H::call, 1);
             t.pre("Btn", H::call, 2);
             t.parser.onHandEnd(0, 0, false);
         },
         "Btn post-fold action (Hand #1001)"},
        {"flop all-in with a negative stack",
         [](Table& t) {
             // Bb has 100 chips but calls 148 on top of his 2. The overdrawn stack comes to light
             // when the flop all-in has to be worked out from what he has left.
             raisedPot(t);
             t.pre("Btn", H::raise, 150);
             t.pre("Sb", H::fold);
             t.pre("Bb", H::call, 148);
             t.board(1);
             t.flop("Bb", H::allin, 10, true);
         },
         "Player chip-count does not make sense (Hand #1001, Player Bb)"},
    };
    for (const Case& c : cases)
    {
        Table t;
        c.events(t);
        // The text is read before the next hand begins, because that hand clears it. A refused
        // hand must not report itself complete either.
        EXPECT_EQ(t.model.getError(), c.error) << c.what;
        EXPECT_FALSE(t.model.isHandComplete()) << c.what;

        // The next hand is read as if nothing had happened.
        raisedPot(t);
        EXPECT_FALSE(t.model.hasError()) << c.what;
        t.pre("Btn", H::raise, 6);
        t.pre("Sb", H::fold);
        t.pre("Bb", H::fold);
        t.parser.onUncalledBet("Btn", 4, true);
        t.parser.onActionEnd();
        t.parser.onWinner("Btn", 5, false);
        t.parser.onHandEnd(5, 0, false);
        EXPECT_TRUE(t.model.isHandComplete()) << c.what << ": " << t.model.getError().utf8_string();
    }
}

TEST(HandHistoryDatabase, StoppedHandIgnoresItsRemainingEvents)
{
    Table t;
    // The letter makes the hand number invalid, so the hand is stopped at its first event.
    // Everything sent afterwards must bounce off: the fields read below still hold their starting
    // values, should_import included, though the parser asked for false.
    t.parser.onHandBegin("12Z", wxDateTime::Now(), 0);
    t.parser.onHandInfo("Holdem", "Cash", "T", "$1 NL", "", 6);
    t.seat(1, "Ann", 100);
    t.parser.onSeatButton(5);
    t.parser.shouldImport(false);
    EXPECT_EQ(t.hand().hand_no, "");
    EXPECT_EQ(t.hand().players.getSize(), 0);
    EXPECT_EQ(t.hand().table_name, "");
    // Nothing more of the refused hand reaches the model.
    EXPECT_EQ(t.hand().button_seat, 0);
    EXPECT_TRUE(t.hand().should_import);
    EXPECT_EQ(t.parser.resets, 1);
}

TEST(HandHistoryDatabase, PositionsFromTheButton)
{
    // Seats 2, 5 and 9 with the button given as the empty seat 7.
    Table t;
    t.begin();
    // The seats arrive out of order and seat 5 comes twice. The model keeps the list sorted by
    // seat and lets the later player take the seat over, which leaves three players: Two,
    // FiveAgain and Nine.
    t.seat(9, "Nine", 100);
    t.seat(2, "Two", 100);
    t.seat(5, "Five", 100);
    t.seat(5, "FiveAgain", 120);
    // Seat 7 is empty, so the button falls back to the nearest lower seat that is taken, seat 5.
    // Going backwards from there gives Two position 1 and, wrapping round, Nine position 2. At
    // action begin the blinds are still part of this count.
    t.parser.onSeatButton(7);
    t.parser.onActionBegin(0);
    ASSERT_EQ(t.hand().players.getSize(), 3);
    EXPECT_EQ(t.hand().players.access(0).name, "Two");
    EXPECT_EQ(t.hand().players.access(1).name, "FiveAgain");
    EXPECT_EQ(t.player("FiveAgain").position, 0);
    EXPECT_EQ(t.player("Two").position, 1);
    EXPECT_EQ(t.player("Nine").position, 2);
    // Going forward from the button in seat 5, Nine is next and Two is second, which is the big
    // blind's place.
    EXPECT_TRUE(t.player("Two").bb_position);

    // No button given: the seat before the small blind that holds a player.
    Table u;
    u.begin();
    // Seat 3 is left empty on purpose. The small blind is in seat 4, so the search for the button
    // has to skip the empty seat and stop at 2.
    for (int seat : {1, 2, 4, 5, 6, 8})
        u.seat(seat, wxString::Format("S%d", seat).utf8_str(), 100);
    u.parser.onBlindPostSmall("S4", 1);
    u.parser.onBlindPostBig("S5", 2);
    u.parser.onActionBegin(0);
    EXPECT_EQ(u.hand().button_seat, 2);
}

TEST(HandHistoryDatabase, PositionsAtHandEndTakeTheBlindsOut)
{
    Table t;
    t.begin();
    for (int seat = 1; seat <= 6; ++seat)
        t.seat(seat, wxString::Format("S%d", seat).utf8_str(), 100);
    // The sitter is between seat 6 and the button in seat 1. If he were still counted, S6 would
    // have position 2 and not 1, so he has to leave before the positions are given.
    t.seat(8, "Sitter", 100); // took no part
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("S2", 1);
    t.parser.onBlindPostBig("S3", 2);
    t.parser.onActionBegin(0);
    for (const char* name : {"S4", "S5", "S6", "S1", "S2"})
        t.pre(name, H::fold);
    // One chip of the big blind goes back, which leaves 1 from each blind and the pot of 2 that S3
    // wins.
    t.parser.onUncalledBet("S3", 1, true);
    t.parser.onActionEnd();
    t.parser.onWinner("S3", 2, false);
    t.parser.onHandEnd(2, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();

    // Indexed by seat less one. Seat 1 is the button with 0, seats 2 and 3 are the blinds with 9
    // and 8, and seats 6, 5 and 4 count 1, 2 and 3 backwards from the button.
    const int expected[] = {0, 9, 8, 3, 2, 1};
    for (int seat = 1; seat <= 6; ++seat)
        EXPECT_EQ(t.player(wxString::Format("S%d", seat).utf8_str()).position, expected[seat - 1]) << seat;
    EXPECT_TRUE(t.player("S5").bb_position);
    ASSERT_EQ(t.hand().sitting_out.getSize(), 1);
    EXPECT_EQ(t.hand().sitting_out.access(0).name, "Sitter");
    EXPECT_EQ(t.hand().players.getSize(), 6);
}

TEST(HandHistoryDatabase, StealsAreCountedOverThePlayersDealtIn)
{
    // Six players dealt in and one seated player who takes no part, in each
    // seat of seven in turn. An unopened raise from the cut-off of the
    // players dealt in is a steal whichever seat sits out; one from the
    // seat before it never is.
    const char* roles[] = {"Utg", "Hj", "Co", "Btn", "Sb", "Bb"};
    for (const char* raiser : {"Co", "Hj"})
    {
        const bool steal = std::string(raiser) == "Co";
        for (int sitterSeat = 1; sitterSeat <= 7; ++sitterSeat)
        {
            SCOPED_TRACE(std::string(raiser) + " raises, seat " + std::to_string(sitterSeat) + " sits out");
            Table t;
            t.begin();
            int seat = 1;
            int buttonSeat = 0;
            for (const char* role : roles)
            {
                // Seats are handed out in role order, and the sitter is slipped in when his turn
                // comes. With sitterSeat 3, Utg and Hj get 1 and 2, the sitter 3 and Co 4. The
                // button's seat is noted after that step, so it already includes the shift.
                if (seat == sitterSeat)
                    t.seat(seat++, "Sitter", 100);
                if (std::string(role) == "Btn")
                    buttonSeat = seat;
                t.seat(seat++, role, 100);
            }
            // For sitterSeat 7 the loop ends with the six roles in seats 1 to 6, and the sitter is
            // still to be seated behind them.
            if (seat == sitterSeat)
                t.seat(seat, "Sitter", 100);
            t.parser.onSeatButton(buttonSeat);
            t.parser.onBlindPostSmall("Sb", 1);
            t.parser.onBlindPostBig("Bb", 2);
            t.parser.onActionBegin(0);
            // Everybody but the raiser folds in turn, so the pot is unopened when he acts. He gets
            // 4 of his 6 back and wins 2 + 1 + 2 = 5.
            for (const char* role : {"Utg", "Hj", "Co", "Btn", "Sb", "Bb"})
            {
                if (std::string(role) == raiser)
                    t.pre(role, H::raise, 6);
                else
                    t.pre(role, H::fold);
            }
            t.parser.onUncalledBet(raiser, 4, false);
            t.parser.onActionEnd();
            t.parser.onWinner(raiser, 5, false);
            t.parser.onHandEnd(5, 0, false);
            ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
            ASSERT_EQ(t.hand().sitting_out.getSize(), 1);

            // These flags are read after hand end, when it is known who sat out. Counted over all
            // seven seated players, a sitter between raiser and button would push the cut-off one
            // place too far away.
            EXPECT_EQ(t.player(raiser).steal_opp, steal);
            EXPECT_EQ(t.player(raiser).steal_attempt, steal);
            for (const char* blind : {"Sb", "Bb"})
            {
                EXPECT_EQ(t.player(blind).blind_defense_opp, steal) << blind;
                EXPECT_EQ(t.player(blind).blind_folded_to_steal, steal) << blind;
            }
            // The same two positions are expected wherever the sitter is: he has left the list
            // before the count is made.
            EXPECT_EQ(t.player("Co").position, 1);
            EXPECT_EQ(t.player("Btn").position, 0);
        }
    }
}

TEST(HandHistoryDatabase, ButtonOfASitterMovesDownAndABadButtonIsReported)
{
    Table t;
    t.begin();
    t.seat(1, "Ann", 100);
    t.seat(3, "Bob", 100);
    t.seat(6, "Sitter", 100);
    // The seat given holds a player who takes no part. At hand end the button moves down to the
    // nearest lower seat whose player was dealt in, which is Bob's seat 3.
    t.parser.onSeatButton(6);
    t.parser.onBlindPostSmall("Ann", 1);
    t.parser.onBlindPostBig("Bob", 2);
    t.parser.onActionBegin(0);
    t.pre("Ann", H::fold);
    t.parser.onUncalledBet("Bob", 1, true);
    t.parser.onActionEnd();
    t.parser.onWinner("Bob", 2, false);
    t.parser.onHandEnd(2, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    EXPECT_EQ(t.hand().button_seat, 3);

    Table u;
    u.begin();
    u.seat(1, "Ann", 100);
    u.seat(2, "Bob", 100);
    // A button seat out of range does not stop the hand at once here: the events go on, and the
    // test reads the error after the hand end. Unlike the empty seat in the earlier test, this one
    // is not replaced by a neighbour.
    u.parser.onSeatButton(11);
    u.parser.onBlindPostSmall("Ann", 1);
    u.parser.onBlindPostBig("Bob", 2);
    u.parser.onActionBegin(0);
    u.pre("Ann", H::fold);
    u.parser.onUncalledBet("Bob", 1, true);
    u.parser.onActionEnd();
    u.parser.onWinner("Bob", 2, false);
    u.parser.onHandEnd(2, 0, false);
    EXPECT_EQ(u.model.getError(), "Invalid button specified: 11 (Hand #1001)");
    EXPECT_FALSE(u.model.isHandComplete());
}

TEST(HandHistoryDatabase, LimitIsCompletedFromTheBlinds)
{
    // The empty brackets in the limit mark a place to be filled from the blinds. A cash no-limit
    // game gets its big blind with a currency sign, a limit game gets both blinds, and a
    // tournament gets both without a sign. In the last case a small blind of 10 does not go with a
    // big blind of 25, so half of it, 12.50, is used in the text and stored as the small blind.
    struct Case
    {
        const char* limit;
        const char* type;
        const char* tourney;
        double sb, bb;
        const char* expected;
        double storedSb;
    } cases[] = {
        {"<> NL", "Cash", "", 0.25, 0.50, "$0.50 NL", 0.25},
        {"<> NL", "Tournament", "9", 10, 20, "10/20 NL", 10},
        {"<>", "Cash", "", 1, 2, "$1/$2", 1},
        {"<> NL", "Tournament", "9", 10, 25, "12.50/25 NL", 12.5},
    };
    for (const Case& c : cases)
    {
        Table t;
        t.begin("1001", 0, c.limit, c.type, c.tourney);
        t.seat(1, "Ann", 1000);
        t.seat(2, "Bob", 1000);
        t.parser.onBlindPostSmall("Ann", c.sb);
        t.parser.onBlindPostBig("Bob", c.bb);
        // The limit can be completed now that both blinds are known. The test reads it right here,
        // without playing the hand to its end.
        t.parser.onActionBegin(0);
        EXPECT_EQ(t.hand().limit, c.expected) << c.limit << " " << c.bb;
        EXPECT_EQ(t.hand().small_blind, c.storedSb);
    }
}

TEST(HandHistoryDatabase, TournamentBuyInText)
{
    // Three parts are reduced to two by adding up the last two, 0.50 + 0.50 = 1.00, and the sums
    // are then written with two decimals. Two parts are kept as they were written. Without a bar
    // there is no separate buy-in, and the whole text stands for it.
    struct Case
    {
        const char* limit;
        const char* buyin;
    } cases[] = {
        {"$10+$0.50+$0.50|100/200", "$10.00+$1.00"},
        {"$10+$1|100/200", "$10+$1"},
        {"100/200", "100/200"},
    };
    for (const Case& c : cases)
    {
        Table t;
        t.begin("1001", 0, c.limit, "Tournament", "42");
        EXPECT_EQ(t.hand().buyin_text, c.buyin) << c.limit;
        EXPECT_EQ(t.hand().tourney_no, "42");
    }
}

TEST(HandHistoryDatabase, RawTextIsKeptInCopyEscaping)
{
    Table t;
    // No hand has begun yet, so this line belongs to none and must not appear in the kept text.
    t.parser.onLine("before the hand");
    t.begin();
    t.parser.onLine("PokerStars Hand #1001");
    t.parser.onLine("");
    t.parser.onLine("..");
    t.parser.onLine("a\tb\\c\rd");
    // A zero character, which the database cannot hold, is dropped.
    t.parser.onLine(wxString("e") + wxUniChar(0) + "f");
    // In these literals a doubled backslash is one character in the text: the kept text holds a
    // backslash and an n where a line ended, not a line feed. The empty line and the line of two
    // dots leave one empty line between them.
    EXPECT_EQ(t.model.getHistoryText(), "PokerStars Hand #1001\\n\\na\\tb\\\\c\\rd\\nef\\n");
    t.parser.onWarning("odd line");
    EXPECT_EQ(t.hand().raw_text, t.model.getHistoryText());
    EXPECT_EQ(t.model.getWarning(), "odd line");

    // A line far longer than the room the text had at the start.
    const wxString longLine(wxUniChar('\t'), 200000);
    t.parser.onLine(longLine);
    const wxString before("PokerStars Hand #1001\\n\\na\\tb\\\\c\\rd\\nef\\n");
    // The 200000 tabs take two characters each once escaped, 400000 in all, and the line's end
    // adds two more.
    EXPECT_EQ(t.model.getHistoryText().length(), before.length() + 400000 + 2);
}

// Read back as a COPY text row reads it, the kept text is the hand's lines
// as they came, each ended by a line feed (the daily log shows them so).
TEST(HandHistoryDatabase, TheKeptRawTextReadsBackAsItsLines)
{
    Table t;
    t.begin();
    // The third and fourth lines are the hard ones. A backslash followed by n in the source is
    // kept as two backslashes and an n, and must not come back as a line feed. A backslash at the
    // end of a line is kept doubled, directly before the escape for the line's end, and the reader
    // has to pair them from the left.
    const wxString lines[] = {"PokerStars Hand #1001", "a\tb\\c\rd", "a backslash before n: \\n", "end\\"};
    wxString plain;
    for (const wxString& line : lines) {
        t.parser.onLine(line);
        plain += line + "\n";
    }
    EXPECT_EQ(HandHistoryDatabase::plainHistoryText(t.model.getHistoryText()), plain);
    EXPECT_EQ(HandHistoryDatabase::plainHistoryText("no escapes"), "no escapes");
}

// The lines are looked through several characters at a time: a character
// to escape is found wherever it stands in a line, in a full run of them or
// in the few left at the end.
TEST(HandHistoryDatabase, RawTextEscapesACharacterAtEveryPlaceInALine)
{
    struct Special
    {
        wxUniChar c;
        const char* kept;
    } specials[] = {{'\t', "\\t"}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {wxUniChar(0), ""},
                    // Other control characters and a blank are kept as they are.
                    {wxUniChar(1), "\x01"}, {wxUniChar(0x1F), "\x1F"}, {' ', " "}};
    for (const Special& special : specials)
    {
        // Lengths 1 to 9 with the character at each place give 45 lines for each of the eight
        // characters, so it meets the start, the middle and the end of short and longer lines.
        for (size_t length = 1; length <= 9; ++length)
        {
            for (size_t at = 0; at < length; ++at)
            {
                Table t;
                t.begin();
                wxString line(wxUniChar('x'), length);
                line[at] = special.c;
                t.parser.onLine(line);
                // The text before and after the character must come through unchanged, with its
                // escape in between. For the zero character the escape is empty, and the expected
                // line is one character shorter.
                const wxString expected = wxString(wxUniChar('x'), at) + special.kept +
                                          wxString(wxUniChar('x'), length - at - 1) + "\\n";
                EXPECT_EQ(t.model.getHistoryText(), expected)
                    << "character " << special.c.GetValue() << " at " << at << " of " << length;
            }
        }
    }
}

TEST(HandHistoryDatabase, RetryHandsTheLinesBackToTheParser)
{
    Table t;
    // With this flag, a hand that cannot be read is not reported as an error. Its lines go back to
    // the parser, to be read a second time.
    t.begin("1001", H::FLAG_RETRY);
    t.parser.onLine("line one");
    t.parser.onLine("line two");
    t.seat(1, "Ann", 100);
    t.parser.onActionBegin(H::FLAG_RETRY);
    // A kind the model does not know, with money on it. In the table of bad input this gives an
    // error; here it is what sets off the retry.
    t.pre("Ann", 42, 5);
    // The next hand's header, which ended this hand, was put back already.
    t.parser.pushLine("next header", false);
    t.parser.onHandEnd(0, 0, false);
    EXPECT_FALSE(t.model.hasError());
    EXPECT_FALSE(t.model.isHandComplete());
    std::vector<wxString> lines;
    while (t.parser.hasLine())
        lines.push_back(t.parser.popLine());
    // The trailing empty line stands for the line that ended the hand; what
    // comes after the hand is read after its second reading, whole.
    EXPECT_EQ(lines, (std::vector<wxString>{"line one", "line two", "\n", "next header"}));

    Table u;
    u.begin();
    // A hand begun without the flag has nothing to hand back, and the parser's list of lines stays
    // empty.
    EXPECT_FALSE(u.model.checkRetry());
    EXPECT_FALSE(u.parser.hasLine());
}

TEST(HandHistoryDatabase, SecondStreetEventIsIgnored)
{
    Table t;
    raisedPot(t);
    t.pre("Btn", H::call, 2);
    t.pre("Sb", H::call, 1);
    t.pre("Bb", H::check);
    t.parser.onFlop("Ah", "Kh", "Qh");
    t.parser.onFlop("2c", "3c", "4c");
    // The first flop stands. Had the second been taken, flop1 would read 2c; had it been counted
    // as a street, the street would be 2.
    EXPECT_EQ(t.hand().flop1, "Ah");
    EXPECT_EQ(t.hand().street, 1);
    // The small blind acts first after the flop and the button last, and both are marked when the
    // flop is dealt, before anybody has acted on it.
    EXPECT_TRUE(t.player("Sb").flop_first);
    EXPECT_TRUE(t.player("Btn").flop_last);
}

TEST(HandHistoryDatabase, SplitShowdownPotPaysOnlyTheTiedPlayers)
{
    const unsigned flags = H::FLAG_SPLIT_SHOWDOWN_POT;
    Table u;
    u.begin("1002", flags);
    u.seat(1, "Ann", 100);
    u.seat(2, "Bob", 100);
    u.seat(3, "Cid", 100);
    u.seat(4, "Dan", 100);
    u.parser.onSeatButton(4);
    u.parser.onBlindPostSmall("Ann", 5);
    u.parser.onBlindPostBig("Bob", 10);
    u.parser.onActionBegin(flags);
    u.pre("Cid", H::call, 10);
    u.pre("Dan", H::call, 10);
    u.pre("Ann", H::call, 5);
    u.pre("Bob", H::check);
    u.board(1);
    for (const char* name : {"Ann", "Bob", "Cid", "Dan"})
        u.flop(name, H::check);
    u.board(2);
    for (const char* name : {"Ann", "Bob", "Cid", "Dan"})
        u.turn(name, H::check);
    u.board(3);
    for (const char* name : {"Ann", "Bob", "Cid"})
        u.river(name, H::check);
    // Dan drops out on the last street, so three hands are compared at the showdown, and his 10
    // chips stay in the pot.
    u.river("Dan", H::fold);
    u.parser.onActionEnd();
    // Board 2c 7d Jh 9s 3c: Ann and Bob both play ace-king; Cid loses.
    u.show("Ann", "Ah", "Ks");
    u.show("Bob", "Ad", "Kc");
    u.show("Cid", "4d", "5d");
    // The site names one winner with half of the money. The pot of 40 less the rake of 2 leaves
    // 38, 19 for each of two tied hands, so the model has to find Bob's equal hand and give him
    // the other 19. Cid showed a worse hand and gets nothing.
    u.parser.onWinner("Ann", 19, false);
    u.parser.onHandEnd(40, 2, false);

    ASSERT_TRUE(u.model.isHandComplete()) << u.model.getError();
    EXPECT_EQ(u.player("Ann").won, 19);
    EXPECT_EQ(u.player("Bob").won, 19);
    EXPECT_EQ(u.player("Cid").won, 0);
    EXPECT_EQ(u.hand().pot, 40);
    EXPECT_EQ(u.hand().rake, 2);
}

TEST(HandHistoryDatabase, CalledAggressorStillNamesThePlayerAfterASitterLeaves)
{
    Table t;
    t.begin();
    t.seat(1, "Sitter", 200); // takes no part: leaves the players at hand end
    t.seat(4, "Ann", 200);
    t.seat(7, "Bob", 200);
    t.parser.onSeatButton(4);
    t.parser.onBlindPostSmall("Bob", 1);
    t.parser.onBlindPostBig("Ann", 2);
    t.parser.onActionBegin(0);
    t.pre("Bob", H::call, 1);
    t.pre("Ann", H::check);
    t.board(1);
    t.flop("Bob", H::bet, 4);
    t.flop("Ann", H::call, 4);
    // The value is an index into the list of players, not a seat: the sitter is 0, Ann 1 and Bob,
    // the bettor, 2.
    EXPECT_EQ(t.player("Ann").flop_called_aggressor, 2);
    t.parser.onActionEnd();
    t.parser.onWinner("Bob", 12, false);
    t.parser.onHandEnd(12, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    ASSERT_EQ(t.hand().players.getSize(), 2);
    EXPECT_EQ(t.hand().players.access(1).name, "Bob");
    // With the sitter gone, Bob has moved from index 2 to index 1. The stored index has to be
    // lowered with him, or it would point past the end of a list of two.
    EXPECT_EQ(t.player("Ann").flop_called_aggressor, 1);
}

namespace {

// Hears the parser's error signal and notes, at that moment, whether the model already knew of the
// error. The model pointer must be set before the first error arrives, since the handler reads
// through it without a test for null.
struct ErrorListener
{
    void onError(wxString text)
    {
        heard.push_back(text);
        modelHadIt = model->hasError();
    }
    const HandHistoryDatabase* model = nullptr;
    std::vector<wxString> heard;
    bool modelHadIt = false;
    SlotContainer slots;
};

} // namespace

TEST(HandHistoryDatabase, ListenerConnectedBeforeTheModelHearsErrorsAfterIt)
{
    ScriptParser parser;
    ErrorListener listener;
    // Connected before the model listens to the parser. If slots ran just in the order of
    // connection, this one would hear the error before the model had stored it, and modelHadIt
    // would stay false.
    listener.slots += parser.sigError.connect(&listener, &ErrorListener::onError);
    HandHistoryDatabase model;
    listener.model = &model;
    model.listenTo(parser, false);
    parser.onHandBegin("55", wxDateTime::Now(), 0);
    parser.onActionBegin(0);
    ASSERT_EQ(listener.heard.size(), 1u);
    // The listener hears the text with the hand number already added, the same form in which the
    // model reports it, and it hears it once.
    EXPECT_EQ(listener.heard[0], "No players listed (Hand #55)");
    EXPECT_TRUE(listener.modelHadIt);
    EXPECT_EQ(parser.resets, 1);
}

TEST(HandHistoryDatabase, HandXmlKeepsOneHandInfoAndEscapesNames)
{
    Table t(true);
    t.begin("1001", 0, "$2 NL");
    // The limit comes a second time, after the hand info. The XML must then carry the new text in
    // the element it already has and not gain a second one.
    t.parser.onHandLimit("$2 NL (6 max)");
    t.seat(1, "Bob \"the\" <Kid> & Co", 100);
    t.seat(2, "Ann", 100);
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("Bob \"the\" <Kid> & Co", 1);
    t.parser.onBlindPostBig("Ann", 2);
    t.parser.onActionBegin(0);
    t.deal("Ann", "Ah", "Kd");
    t.pre("Bob \"the\" <Kid> & Co", H::fold);
    t.parser.onUncalledBet("Ann", 1, true);
    t.parser.onActionEnd();
    t.parser.onWinner("Ann", 2, false);
    t.parser.onHandEnd(2, 0, false);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();

    const wxString xml = t.hand().hand_xml;
    wxString rest = xml;
    // Replace returns how many it replaced, which makes it a way to count the elements. It also
    // changes the string it works on, so it is given a copy and xml stays whole for the checks
    // below.
    EXPECT_EQ(rest.Replace("<HandInfo", ""), 1u); // the re-sent limit replaced the first element
    EXPECT_NE(xml.find("Limit=\"$2 NL (6 max)\""), wxString::npos) << xml.utf8_string();
    EXPECT_NE(xml.find("player=\"Bob &quot;the&quot; &lt;Kid&gt; &amp; Co\" type=\"Post SB\""), wxString::npos)
        << xml.utf8_string();
    // The pot written with the cards is the one at the moment of dealing: the blinds of 1 and 2.
    EXPECT_NE(xml.find("<Cards player=\"Ann\" type=\"Down\" cards=\"Ah Kd\" pot=\"3.00\"/>"), wxString::npos);
    EXPECT_TRUE(xml.StartsWith("<VL3Hand Site=\"PokerStars\" HandNo=\"1001\""));
    EXPECT_TRUE(xml.EndsWith("</VL3Hand>"));
}

TEST(HandHistoryDatabase, SiteAmountConventions)
{
    // Sites differ in what an amount means, and the flags tell the model which reading to use. An
    // increment is added to what the player himself has in: the big blind raising by 4 gets to 2 +
    // 4 = 6, the button, with nothing in, to 4. With the automatic call, 6 at a level of 6 is read
    // as the total, while 4 is read as an increment, and both give 6. A raise to 4 below that
    // level leaves the small blind at 4.
    struct Case
    {
        const char* what;
        unsigned flags;
        std::function<void(Table&)> actions;
        const char* player;
        double preflopBet;
    } cases[] = {
        {"raise given as a total", 0, [](Table& t) { t.pre("Btn", H::raise, 6); }, "Btn", 6},
        {"raise given as an increment", H::FLAG_RAISE_BY, [](Table& t) { t.pre("Btn", H::raise, 4); }, "Btn", 4},
        {"big blind raising by an increment", H::FLAG_RAISE_BY,
         [](Table& t) {
             t.pre("Btn", H::call, 2);
             t.pre("Sb", H::call, 1);
             t.pre("Bb", H::raise, 4);
         },
         "Bb", 6},
        {"call given as a total", H::FLAG_CALL_TO,
         [](Table& t) {
             t.pre("Btn", H::raise, 6);
             t.pre("Sb", H::fold);
             t.pre("Bb", H::call, 6);
         },
         "Bb", 6},
        {"call total recognised at the level", H::FLAG_CALL_AUTO,
         [](Table& t) {
             t.pre("Btn", H::raise, 6);
             t.pre("Sb", H::fold);
             t.pre("Bb", H::call, 6);
         },
         "Bb", 6},
        {"call increment recognised below the level", H::FLAG_CALL_AUTO,
         [](Table& t) {
             t.pre("Btn", H::raise, 6);
             t.pre("Sb", H::fold);
             t.pre("Bb", H::call, 4);
         },
         "Bb", 6},
        {"raise to less than the level is a call", 0,
         [](Table& t) {
             t.pre("Btn", H::raise, 6);
             t.pre("Sb", H::raise, 4);
         },
         "Sb", 4},
        {"call of the rest of the stack", 0,
         [](Table& t) {
             t.pre("Btn", H::raise, 100);
             t.pre("Sb", H::fold);
             t.pre("Bb", 7, 0, true);
         },
         "Bb", 100},
    };
    for (const Case& c : cases)
    {
        Table t;
        raisedPot(t, c.flags);
        c.actions(t);
        EXPECT_EQ(t.player(c.player).preflop_bet, c.preflopBet) << c.what;
        // No antes are posted in these hands, so the total for the street must equal the bet. A
        // difference would mean that an amount had been counted under two readings.
        EXPECT_EQ(t.player(c.player).preflop_total, c.preflopBet) << c.what;
        EXPECT_EQ(t.model.getError(), "") << c.what;
    }
}

TEST(HandHistoryDatabase, DeadAndShortBlinds)
{
    // A dead post equal to the big blind counts fully live; a smaller one is dead.
    struct Case
    {
        unsigned flags;
        double dead;
        int blindType;
        double live;
    } cases[] = {
        {0, 2, 4, 2},
        {0, 1, 3, 0},
        {H::FLAG_DEAD_SMALL_LIVE, 1, 3, 1},
        {0, 3, 5, 2},
    };
    for (const Case& c : cases)
    {
        Table t;
        t.begin("1001", c.flags);
        t.seat(1, "Btn", 100);
        t.seat(2, "Sb", 100);
        t.seat(3, "Bb", 100);
        t.seat(4, "New", 100);
        t.parser.onSeatButton(1);
        t.parser.onBlindPostSmall("Sb", 1);
        t.parser.onBlindPostBig("Bb", 2);
        t.parser.onBlindPostDead("New", c.dead);
        EXPECT_EQ(t.player("New").blind_type, c.blindType) << c.dead;
        EXPECT_NEAR(t.player("New").preflop_bet, c.live, 1e-6) << c.dead;
        EXPECT_EQ(t.player("New").preflop_total, c.dead) << c.dead;
    }

    // A big blind all-in for less than the small blind leaves the level at
    // the small blind.
    Table t;
    t.begin();
    t.seat(1, "Sb", 100);
    t.seat(2, "Bb", 0.5);
    t.parser.onBlindPostSmall("Sb", 1);
    t.parser.onBlindPostBig("Bb", 2);
    // The site reports a big blind of 2, but the player has 0.50. The post is cut down to his
    // stack.
    EXPECT_EQ(t.player("Bb").blinds_posted, 0.5);
    t.parser.onActionBegin(0);
    t.pre("Sb", H::check);
    // The small blind stays the aggressor; the short post faced is capped at
    // what the big blind could put in.
    EXPECT_EQ(t.round("Sb", 0, 1).aggressor_seat, 1);
    EXPECT_EQ(t.round("Sb", 0, 1).bet_faced, 0.5);
}

TEST(HandHistoryDatabase, FixedLimitCapsRaisesWithThreePlayersLeft)
{
    for (bool headsUp : {false, true})
    {
        Table t;
        t.begin("1001", 0, "$1/$2");
        t.seat(1, "Btn", 100);
        t.seat(2, "Sb", 100);
        t.seat(3, "Bb", 100);
        t.parser.onSeatButton(1);
        t.parser.onBlindPostSmall("Sb", 1);
        t.parser.onBlindPostBig("Bb", 2);
        t.parser.onActionBegin(0);
        // The level climbs 4, 6, 8, 10 with three players in, and 4, 8, 10 when the small blind
        // folds. The last call is the round looked at: with three players the cap has taken away
        // the chance of another raise, while with two left that chance is still recorded.
        t.pre("Btn", H::raise, 4);
        if (headsUp)
            t.pre("Sb", H::fold);
        else
            t.pre("Sb", H::raise, 6);
        t.pre("Bb", H::raise, 8);
        t.pre("Btn", H::raise, 10);
        if (!headsUp)
        {
            t.pre("Sb", H::call, 4);
            EXPECT_FALSE(t.round("Sb", 0, 2).opp_4bet);
        }
        else
        {
            t.pre("Bb", H::call, 2);
            EXPECT_TRUE(t.round("Bb", 0, 2).opp_4bet);
        }
    }
}

TEST(HandHistoryDatabase, UncontestedReturnIsNotKeptWhenTheSiteSaysSo)
{
    // The big blind calls all-in short of the raise: the rest of the raise
    // goes back to the raiser, and nobody contests it.
    for (unsigned flags : {0u, static_cast<unsigned>(H::FLAG_NO_RETURN_UNCONTESTED)})
    {
        Table t;
        t.begin("1001", flags);
        t.seat(1, "Btn", 100);
        t.seat(2, "Sb", 100);
        t.seat(3, "Bb", 10);
        t.parser.onSeatButton(1);
        t.parser.onBlindPostSmall("Sb", 1);
        t.parser.onBlindPostBig("Bb", 2);
        t.parser.onActionBegin(flags);
        t.pre("Btn", H::raise, 50);
        t.pre("Sb", H::fold);
        t.pre("Bb", H::call, 8, true);
        t.parser.onActionEnd();
        // The button raised to 50 and was called for 2 + 8 = 10. He has committed 10 with or
        // without the flag; what the flag changes is whether the 40 is recorded as returned to
        // him.
        EXPECT_EQ(t.player("Btn").committed, 10) << flags;
        EXPECT_EQ(t.player("Btn").uncalled_returned, flags ? 0 : 40) << flags;
    }
}

TEST(HandHistoryDatabase, ConnectionsEndWithEitherSide)
{
    HandHistoryDatabase model;
    {
        ScriptParser first;
        model.listenTo(first, false);
        ScriptParser second;
        // Listening to a second parser ends the connection to the first, so the hand number 1 sent
        // by the first parser must not reach the model.
        model.listenTo(second, false);
        first.onHandBegin("1", wxDateTime::Now(), 0); // no longer listened to
        EXPECT_EQ(model.accessHandInfo().hand_no, "");
        second.onHandBegin("2", wxDateTime::Now(), 0);
        EXPECT_EQ(model.accessHandInfo().hand_no, "2");
    } // the parsers go first

    ScriptParser parser;
    {
        HandHistoryDatabase shortLived;
        shortLived.listenTo(parser, false);
    } // the model goes first
    // The model that listened to this parser has been destroyed, and its connections must have
    // gone with it; otherwise the event would call into a dead object. The outer model does not
    // listen to this parser and keeps hand number 2.
    parser.onHandBegin("3", wxDateTime::Now(), 0);
    EXPECT_EQ(model.accessHandInfo().hand_no, "2");
}

namespace {

// Three players put 10 each into a tournament pot with the board dealt out;
// C is the user (a hand without the user is a watched one, whose busts do
// not count); the hands end as each case says.
void threeAllIn(Table& t, double chipsA, double chipsB)
{
    t.begin("2001", 0, "$20+$2|10/20 NL", "Tournament", "555");
    t.seat(1, "A", chipsA);
    t.seat(2, "B", chipsB);
    t.seat(3, "C", 1500);
    t.parser.onSeatButton(3);
    t.parser.onBlindPostSmall("A", 5);
    t.parser.onBlindPostBig("B", 10);
    t.parser.onActionBegin(0);
    t.deal("C", "Ah", "Kd");
    t.pre("C", H::call, 10);
    // A player with no more than 10 chips is all-in by matching the big blind, so the flag follows
    // from the stack given by the case. Such a player busts if he wins nothing.
    t.pre("A", H::call, 5, chipsA <= 10);
    t.pre("B", H::check, 0, chipsB <= 10);
    t.board(3);
    t.parser.onActionEnd();
}

Array<wxString> cards(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* c : list)
        out.append(c);
    return out;
}

// Pot-limit Omaha hi/lo, blinds 1 and 2: three players put 2 each in and
// show down; High takes the high half, Low the low half, each paid each,
// and the hand ends with the pot and rake given.
void hiLoSplit(Table& t, unsigned flags, double each, double pot, double rake)
{
    // The parser is called directly because begin() has Holdem built in, and this hand needs
    // another game.
    t.parser.onHandBegin("3001", wxDateTime(2, wxDateTime::Mar, 2026, 20, 15, 0), static_cast<int>(flags));
    t.parser.onHandInfo("Omaha", "Cash", "Table One", "$2 PL Hi/Lo", "", 6);
    t.seat(1, "High", 100);
    t.seat(2, "Low", 100);
    t.seat(3, "Loser", 100);
    t.parser.onSeatButton(3);
    t.parser.onBlindPostSmall("High", 1);
    t.parser.onBlindPostBig("Low", 2);
    t.parser.onActionBegin(static_cast<int>(flags));
    t.pre("Loser", H::call, 2);
    t.pre("High", H::call, 1);
    t.pre("Low", H::check);
    t.parser.onFlop("4c", "6d", "7h");
    t.parser.onTurn("Kc");
    t.parser.onRiver("Qd");
    t.parser.onActionEnd();
    // 8-7-6-5-4, 7-6-4-3-2, and a loser's A-2-4-6-7.
    t.parser.onShowdown("High", cards({"8s", "5s", "Kh", "Qh"}), false);
    t.parser.onShowdown("Low", cards({"3s", "2s", "Kd", "Jd"}), false);
    // The loser holds the lowest hand of the three but is named by no winner event. This makes the
    // case strict: choosing the lowest hand shown, instead of the lowest among the winners, would
    // give a different rank.
    t.parser.onShowdown("Loser", cards({"As", "2h", "9c", "9d"}), false);
    t.parser.onWinner("High", each, false);
    t.parser.onWinner("Low", each, false);
    t.parser.onHandEnd(pot, rake, false);
}

} // namespace

// What the end of a hand makes of the cases the other tests leave out: the
// winning low of an Omaha hi/lo pot, the rake a site leaves in the winnings,
// a button that no seated player holds, players busting out of a
// tournament, and winnings that fall short at the last check (the hand is
// then refused and counts for nothing else either).
TEST(HandHistoryDatabase, HandEndEdgeCases)
{
    // Each case plays a whole hand and brings its own checks, which run after the checks on the
    // error and on completeness, for refused hands as well.
    struct Case
    {
        const char* what;
        std::function<void(Table&)> play;
        const char* error; // empty: the hand completes
        std::function<void(Table&)> check;
    } cases[] = {
        {"Omaha hi/lo: the smaller low of the winners", [](Table& t) { hiLoSplit(t, 0, 3, 6, 0); }, "",
         [](Table& t) {
             // A smaller value is a better low, so the order is Loser, Low, High. The winning rank
             // must equal the middle one, as Loser was not paid.
             EXPECT_EQ(t.hand().winning_hand_rank, t.player("Low").hand_value);
             EXPECT_LT(t.player("Low").hand_value, t.player("High").hand_value);
             EXPECT_GT(t.player("Loser").hand_value, 0);
             EXPECT_LT(t.player("Loser").hand_value, t.player("Low").hand_value);
         }},
        {"rake of an odd cent left in two winnings is taken in whole cents",
         // 6 in the pot, 2.95 paid to each winner besides 0.05 of rake: the
         // missing 0.10 goes to the winners, and the rake comes off them,
         // the odd cent off the first.
         [](Table& t) { hiLoSplit(t, H::FLAG_RAKE_FROM_WINNERS, 2.95, 5.90, 0.05); }, "",
         [](Table& t) {
             // Each winner is first brought up to 3.00. The rake of 5 cents is then split as 3 and
             // 2, giving 2.97 and 2.98, and with the rake added the sum is again 6. Halves of a
             // cent would not do for amounts kept in whole cents.
             EXPECT_NEAR(t.player("High").won, 2.97, 1e-9);
             EXPECT_NEAR(t.player("Low").won, 2.98, 1e-9);
             EXPECT_NEAR(t.hand().rake, 0.05, 1e-9);
         }},
        {"rake left in the winnings is taken from the winner",
         [](Table& t) {
             // 20 in the pot, 19 reported besides 0.50 of rake: the missing
             // chip goes to the winner and the rake comes off him.
             HandEndCase c{"", H::FLAG_RAKE_FROM_WINNERS, 10, 19, 19, 0.5, "", 0, 0};
             checkedDown(t, c);
         },
         "",
         [](Table& t) {
             // The 19 reported are raised to the full pot of 20 and the rake of 0.50 is taken off,
             // which leaves 19.50.
             EXPECT_NEAR(t.player("Ann").won, 19.5, 1e-9);
             EXPECT_NEAR(t.hand().rake, 0.5, 1e-9);
             EXPECT_NEAR(t.hand().pot, 20, 1e-9);
         }},
        {"no player takes part, so no seat holds the button",
         [](Table& t) {
             t.begin("4001");
             t.seat(1, "Ann", 100);
             t.seat(2, "Bob", 100);
             t.parser.onSeatButton(1);
             t.parser.onActionBegin(0);
             t.parser.onActionEnd();
             t.parser.onHandEnd(0, 0, false);
         },
         "Unable to locate button (hand #4001)",
         [](Table& t) { EXPECT_EQ(t.hand().sitting_out.getSize(), 2); }},
        {"two of three bust: the tournament ends with its last player",
         [](Table& t) {
             // A and B put in their last 10 and C wins the pot of 30, so one player is left with
             // chips.
             threeAllIn(t, 10, 10);
             t.parser.onWinner("C", 30, false);
             t.parser.onHandEnd(30, 0, false);
         },
         "", [](Table& t) { EXPECT_TRUE(t.model.tourneyEnded()); }},
        {"one of three busts: the tournament goes on",
         [](Table& t) {
             threeAllIn(t, 10, 500);
             t.parser.onWinner("C", 30, false);
             t.parser.onHandEnd(30, 0, false);
         },
         "", [](Table& t) { EXPECT_FALSE(t.model.tourneyEnded()); }},
        {"winnings short at the last check: refused, and no bust counts",
         [](Table& t) {
             threeAllIn(t, 10, 10);
             // Half a chip is missing from a pot of 30. A tournament pot has no rake that could
             // explain it, so the hand is refused, and the two empty stacks must not end the
             // tournament.
             t.parser.onWinner("C", 29.5, false);
             t.parser.onHandEnd(30, 0, false);
         },
         "Invalid pot size/winnings for hand #2001 (pot: $30.00; rake: $0.00; total winnings: $29.50)",
         [](Table& t) { EXPECT_FALSE(t.model.tourneyEnded()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Table t;
        c.play(t);
        EXPECT_EQ(t.model.getError(), c.error);
        // One outcome: complete without an error, or refused with one.
        EXPECT_EQ(t.model.isHandComplete(), *c.error == 0);
        c.check(t);
    }
}

namespace {

// The parts of a hand that the hand writer reads, as one text.
std::string describe(const hand_info& h)
{
    std::string out = (h.hand_no + " " + h.game + " " + h.table_type + " " + h.table_name + " " + h.limit + " " +
                       h.date.FormatISOCombined() + " " + h.raw_text)
                          .utf8_string();
    out += " site " + std::to_string(h.site_id) + " pot " + std::to_string(h.pot) + " button " +
           std::to_string(h.button_seat);
    const Array<player_info>* lists[] = {&h.players, &h.sitting_out};
    for (const Array<player_info>* list : lists)
    {
        out += " |";
        for (int i = 0; i < list->getSize(); ++i)
        {
            const player_info& p = list->access(i);
            out += " " + p.name.utf8_string() + "@" + std::to_string(p.seat) + " " + std::to_string(p.chips) + " " +
                   std::to_string(p.won) + " " + std::to_string(p.committed) + " pos " + std::to_string(p.position);
            const Array<round_info>* rounds[] = {&p.preflop_rounds, &p.flop_rounds, &p.turn_rounds, &p.river_rounds};
            for (const Array<round_info>* street : rounds)
            {
                out += " [";
                for (int r = 0; r < street->getSize(); ++r)
                    out += std::to_string(street->access(r).action) + ":" + std::to_string(street->access(r).added) +
                           ":" + std::to_string(street->access(r).raised_to) + " ";
                out += "]";
            }
        }
    }
    return out;
}

// Two hands in a row with the same players; the sitter of the first sits in
// the second. The second differs in every figure.
void playHand(Table& t, int which)
{
    const bool first = which == 1;
    t.begin(first ? "1001" : "1002");
    // The line is sent after hand begin, so that it becomes part of the kept raw text and the two
    // hands differ there too.
    t.parser.onLine(first ? "first hand" : "second hand");
    t.seat(1, "Btn", first ? 100 : 120);
    t.seat(2, "Sb", first ? 100 : 80);
    t.seat(3, "Bb", first ? 100 : 98);
    t.seat(4, "Idle", 50);
    t.parser.onSeatButton(first ? 1 : 2);
    t.parser.onBlindPostSmall(first ? "Sb" : "Bb", 1);
    t.parser.onBlindPostBig(first ? "Bb" : "Btn", 2);
    t.parser.onActionBegin(0);
    if (first)
    {
        t.pre("Btn", H::raise, 6);
        t.pre("Sb", H::fold);
        t.pre("Bb", H::call, 4);
        flopBetTakesThePot(t);
        return;
    }
    // Idle sat out the first hand, and this fold makes him one of the players in the second. If
    // the model remembered him as sitting out, the comparison with a fresh model would fail.
    t.pre("Idle", H::fold);
    t.pre("Sb", H::raise, 7);
    t.pre("Bb", H::call, 6);
    t.pre("Btn", H::call, 5);
    t.board(3);
    t.flop("Bb", H::check);
    t.flop("Btn", H::check);
    t.flop("Sb", H::check);
    t.turn("Bb", H::bet, 10);
    t.turn("Btn", H::fold);
    t.turn("Sb", H::call, 10);
    t.river("Bb", H::check);
    t.river("Sb", H::check);
    t.show("Bb", "As", "Ad");
    t.show("Sb", "Ks", "Kd");
    t.parser.onActionEnd();
    // Three players put in 7 each before the flop, 21, and two of them 10 each on the turn, which
    // makes 41.
    t.parser.onWinner("Bb", 41, false);
    t.parser.onHandEnd(41, 0, false);
}

} // namespace

TEST(HandHistoryDatabase, TakenHandOwnsItsPlayersAndTheNextHandStartsClean)
{
    Table t;
    playHand(t, 1);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    hand_info copied = t.hand();
    copied.threadfix();
    // The expected text is made before the hand is taken out of the model, since the model's own
    // hand can no longer be relied on after that.
    const std::string expected = describe(copied);
    ASSERT_EQ(t.hand().sitting_out.getSize(), 1);

    hand_info taken;
    t.model.takeHandInfo(taken);
    EXPECT_EQ(describe(taken), expected);

    // The model reads the next hand as a fresh model does, and the hand
    // taken out is not touched by it.
    playHand(t, 2);
    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    // A model that has read nothing before serves as the measure: whatever the used model failed
    // to clear after the first hand would make the two texts differ.
    Table fresh;
    playHand(fresh, 2);
    ASSERT_TRUE(fresh.model.isHandComplete()) << fresh.model.getError();
    EXPECT_EQ(describe(t.hand()), describe(fresh.hand()));
    // Checked a second time, after the model has filled its lists again. If the taken hand still
    // shared its players with the model, the second hand would have changed it.
    EXPECT_EQ(describe(taken), expected);
    // Guards the comparisons above: if both hands gave the same text, a taken hand that had been
    // overwritten would go unnoticed.
    EXPECT_NE(describe(taken), describe(t.hand()));
}
