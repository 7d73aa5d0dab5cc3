/*
 * Drives a HandHistoryDatabase through one poker hand without any hand history text. Table joins a
 * stub parser to the model: its shortcuts fire the parser's events, the model hears them as
 * listener and builds the hand, and hand, player and round read the result back. The test sends
 * events in order of play, from hand begin through seats, button, blinds, actions, uncalled bet
 * and winner to hand end, and only then asks whether the hand is complete.
 */
#include "TestSupport.h"

#include "HandHistoryDatabase.h"

#include <functional>
#include <string>
#include <vector>

typedef HandHistoryDatabase::hand_info hand_info;
typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::round_info round_info;
typedef HandHistory H;

namespace {

// The overrides do next to nothing because the tests call the inherited event methods directly; no
// line of text is ever parsed.
class ScriptParser : public HandHistory
{
public:
    ScriptParser() : HandHistory("ScriptParser", "PokerStars", 100) {}
    void nextLine(wxString) override {}
    bool supportsHistory(wxString, wxString, bool&) override { return true; }
    void reset() override { ++resets; }
    int resets = 0;
};

// A parser and a hand model listening to it, with shortcuts for the events
// of one hand.
struct Table
{
    // Connecting here means the model already listens when the first onHandBegin is fired.
    explicit Table(bool xml = false) { model.listenTo(parser, xml); }

    void begin(const char* handNo = "1001", int flags = 0, const char* limit = "$2 NL",
               const char* type = "Cash", const char* tourney = "")
    {
        parser.onHandBegin(handNo, wxDateTime(2, wxDateTime::Mar, 2026, 20, 15, 0), flags);
        parser.onHandInfo("Holdem", type, "Table One", limit, tourney, 6);
    }
    void seat(int seat, const char* name, double chips, double after = 0)
    {
        parser.onPlayerInfo(seat, name, chips, after);
    }
    // For a call, amount is the chips added, not the new total: the big blind with 2 posted calls
    // a raise to 6 with amount 4. The kind is an int so that tests can pass the enumerators
    // without a cast.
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
    // Streets are cumulative: 2 deals flop and turn. A second call on the same table fires the
    // flop again.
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
    // Looks among the seated players first, then among those sitting out. An unknown name records
    // a non-fatal failure and yields a shared default record, so the test runs on and reports its
    // other checks too. The reference otherwise points into the model's own data.
    const player_info& player(const char* name) const
    {
        const hand_info& h = hand();
        for (int i = 0; i < h.players.getSize(); ++i)
            if (h.players.access(i).name == name)
                return h.players.access(i);
        for (int i = 0; i < h.sitting_out.getSize(); ++i)
            if (h.sitting_out.access(i).name == name)
                return h.sitting_out.access(i);
        static player_info none;
        ADD_FAILURE() << "no player " << name;
        return none;
    }
    // street runs from 0 (preflop) to 3 (river) and indexes the list array below unchecked; index
    // counts the player's rounds on that street from 0. An index past the end is reported like an
    // unknown player.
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

    // Declared before the model, so the parser is constructed first and destroyed last.
    ScriptParser parser;
    HandHistoryDatabase model;
};

// Blinds 1 and 2, three players; the button raises to 6, the small blind
// folds and the big blind calls.
void raisedPot(Table& t, int flags = 0)
{
    // Stops once the blinds are posted and the action has begun; the raise, the fold and the call
    // are sent by the test itself.
    t.begin("1001", flags);
    t.seat(1, "Btn", 100);
    t.seat(2, "Sb", 100);
    t.seat(3, "Bb", 100);
    t.parser.onSeatButton(1);
    t.parser.onBlindPostSmall("Sb", 1);
    t.parser.onBlindPostBig("Bb", 2);
    t.parser.onActionBegin(flags);
}

} // namespace

TEST(HandHistoryDatabase, RaiseAndCallPreflop)
{
    Table t;
    raisedPot(t);
    t.pre("Btn", H::raise, 6);
    t.pre("Sb", H::fold);
    t.pre("Bb", H::call, 4);

    // Blinds count towards the street's bet: the big blind's 2 posted plus 4 called make 6, level
    // with the button.
    EXPECT_EQ(t.player("Btn").preflop_bet, 6);
    EXPECT_EQ(t.player("Bb").preflop_bet, 6);
    const round_info& raise = t.round("Btn", 0, 0);
    EXPECT_TRUE(raise.aggressive);
    EXPECT_EQ(raise.added, 6);
    EXPECT_EQ(raise.raised_to, 6);
    EXPECT_TRUE(raise.open_opp);
    // Nobody has raised before the button, so the aggressor he faces is the big blind in seat 3.
    EXPECT_EQ(raise.aggressor_seat, 3);
    // The big blind's post round comes first, then his call.
    const round_info& call = t.round("Bb", 0, 1);
    EXPECT_TRUE(call.called);
    EXPECT_EQ(call.to_call, 4);
    EXPECT_EQ(call.bet_faced, 6);
    EXPECT_TRUE(call.faced_raise);
    EXPECT_EQ(t.hand().preflop_raiser, "Btn");
    EXPECT_TRUE(t.player("Btn").steal_attempt);
    EXPECT_TRUE(t.player("Sb").blind_defense_opp);
    EXPECT_TRUE(t.player("Sb").blind_folded_to_steal);

    t.board(1);
    t.flop("Bb", H::check);
    t.flop("Btn", H::bet, 8);
    t.flop("Bb", H::fold);
    // The bet of 8 that nobody called goes back before the action ends, so it counts neither as
    // committed nor in the pot: 6 + 6 + 1 from the small blind = 13.
    t.parser.onUncalledBet("Btn", 8, false);
    t.parser.onActionEnd();
    t.parser.onWinner("Btn", 13, false);
    t.parser.onHandEnd(13, 0, false);

    ASSERT_TRUE(t.model.isHandComplete()) << t.model.getError();
    // Completion is reported once: the first query consumes it and the second gives false, while
    // the hand's data stays readable for the checks below.
    EXPECT_FALSE(t.model.isHandComplete());
    EXPECT_EQ(t.hand().pot, 13);
    EXPECT_EQ(t.player("Btn").uncalled_returned, 8);
    EXPECT_EQ(t.player("Btn").committed, 6);
    EXPECT_EQ(t.player("Btn").won, 13);
    // Positions are coded, not seat numbers: 0 is the button, 9 the small blind and 8 the big
    // blind.
    EXPECT_EQ(t.player("Btn").position, 0);
    EXPECT_EQ(t.player("Sb").position, 9);
    EXPECT_EQ(t.player("Bb").position, 8);
    EXPECT_FALSE(t.model.hasError());
}
