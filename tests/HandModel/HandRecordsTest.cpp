/*
 * Checks the plain records of the hand model: their default values, and how far a copy is
 * independent of its source. Plain assignment shares the inner lists, copyHandInfo builds a
 * separate hand without the per-hand results, and threadfix detaches a copy already made by
 * assignment. The copy tests change one side and then look at the other.
 */
#include "TestSupport.h"

#include "HandModel/HandHistoryDatabase.h"

typedef HandHistoryDatabase::hand_info hand_info;
typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::round_info round_info;

namespace {

// Gives chips_after and effective_stack_flop values other than 0, so that a copy which drops them
// can be told from one that keeps them, and adds one preflop round to reveal shared lists.
player_info seated(const char* name, int seat)
{
    player_info p;
    p.name = name;
    p.seat = seat;
    p.chips = 100;
    p.chips_after = 90;
    p.effective_stack_flop = 55;
    p.card1 = "Ah";
    round_info r;
    r.action = HandHistory::raise;
    r.raised_to = 6;
    p.preflop_rounds.append(r);
    return p;
}

} // namespace

TEST(HandRecords, DefaultsOfTheRecords)
{
    const round_info r;
    // Seat fields start at -1, so an untouched record cannot be mistaken for one that names seat
    // 0.
    EXPECT_EQ(r.aggressor_seat, -1);
    EXPECT_EQ(r.action, 0);
    const player_info p;
    EXPECT_EQ(p.flop_called_aggressor, -1);
    EXPECT_EQ(p.turn_called_aggressor, -1);
    EXPECT_EQ(p.analysis.madeHand[0], -1);
    const hand_info h;
    EXPECT_FALSE(h.date.IsValid());
    EXPECT_FALSE(h.should_import);
    EXPECT_EQ(h.players.getSize(), 0);

    const HandHistoryDatabase::tourney_summary_info t;
    EXPECT_EQ(t.start_time.Format("%Y-%m-%d %H:%M:%S"), "2101-01-01 00:00:00");
    EXPECT_EQ(t.end_time.Format("%Y-%m-%d %H:%M:%S"), "1979-01-01 00:00:00");
    EXPECT_EQ(t.end_at_players, 1);
    const HandHistoryDatabase::tourney_place_info place;
    EXPECT_FALSE(place.rebuys_known);
    EXPECT_FALSE(place.created_by_rebuy);
}

TEST(HandRecords, DeepCopySharesNothingAndDropsPerHandFigures)
{
    hand_info from;
    from.hand_no = "123";
    from.limit = "$1 NL";
    from.players.append(seated("Ann", 2));
    from.players.append(seated("Bob", 5));
    from.sitting_out.append(seated("Idle", 7));

    hand_info to;
    // The destination is deliberately not empty: "Earlier" must be gone after the copy.
    to.sitting_out.append(seated("Earlier", 1));
    HandHistoryDatabase::copyHandInfo(from, to);

    ASSERT_EQ(to.players.getSize(), 2);
    EXPECT_EQ(to.hand_no, "123");
    EXPECT_EQ(to.players.access(1).name, "Bob");
    EXPECT_EQ(to.players.access(0).chips, 100);
    // The starting stack of 100 is kept, but 90 and 55 are results of the hand and go back to 0.
    EXPECT_EQ(to.players.access(0).chips_after, 0);
    EXPECT_EQ(to.players.access(0).effective_stack_flop, 0);
    // The players who sat out are those of the hand copied, never those of
    // a hand copied into the destination before.
    ASSERT_EQ(to.sitting_out.getSize(), 1);
    EXPECT_EQ(to.sitting_out.access(0).name, "Idle");
    to.sitting_out.access(0).name = "Changed";
    EXPECT_EQ(from.sitting_out.access(0).name, "Idle");

    // Changing the copy's lists leaves the source alone.
    to.players.access(0).preflop_rounds.access(0).raised_to = 99;
    to.players.access(0).preflop_rounds.append(round_info());
    to.players.append(seated("Cid", 9));
    EXPECT_EQ(from.players.getSize(), 2);
    EXPECT_EQ(from.players.access(0).preflop_rounds.getSize(), 1);
    EXPECT_EQ(from.players.access(0).preflop_rounds.access(0).raised_to, 6);
    // Compares the addresses of the text, not the text: both names read "Ann", yet each must have
    // its own buffer.
    EXPECT_NE(to.players.access(0).name.wx_str(), from.players.access(0).name.wx_str());
}

TEST(HandRecords, ThreadfixGivesACopyItsOwnLists)
{
    hand_info hand;
    hand.players.append(seated("Ann", 2));
    // A player without any rounds covers the empty case: his lists must still be usable, with size
    // 0, after threadfix.
    player_info noRounds;
    noRounds.name = "Bob";
    hand.players.append(noRounds);

    hand_info shared = hand; // plain assignment shares the lists
    // From here on the copy has lists of its own at both levels, players and their rounds, so the
    // write below leaves the 6 in the source untouched.
    shared.threadfix();
    shared.players.access(0).preflop_rounds.access(0).raised_to = 1;
    EXPECT_EQ(hand.players.access(0).preflop_rounds.access(0).raised_to, 6);
    EXPECT_EQ(shared.players.access(1).preflop_rounds.getSize(), 0);
    EXPECT_EQ(shared.players.access(1).flop_rounds.getSize(), 0);
}
