// Live values of a tracked table and the expression functions that read
// them in a HUD query's rows.
#include "TestSupport.h"

#include "StatsFixture.h"
#include "../../Query/QueryTestRows.h"

#include "Query/QueryExpression.h"
#include "Foundation/Options.h"

using statstest::hand;
using statstest::StatsTest;
using TM = TableManager;

namespace {

// type:value of a token.
std::string show(const QE_Token& token)
{
    // In the cases below 0 goes with text, 1 with integers and 2 with doubles. to be read with six
    // decimals, as in 2:0.500000.
    return std::to_string(int(token.getType())) + ":" + str(token.getValue());
}

// A hand: Ann posts 1 ante, starts with 100, puts in 10 and collects 25 on
// the flop; Bob starts with 50 and loses 10 on the flop; Cy folds preflop.
HandHistoryDatabase::hand_info playedHand(const wxString& number, bool split)
{
    // The amounts balance in both variants: 10 + 10 committed less 1.5 rake leaves 18.5, which
    // goes to Ann whole or is split as 9 for her and 9.5 for Bob.
    HandHistoryDatabase::hand_info h = hand(number, {"Ann@1", "Bob@2", "Cy@3"});
    h.small_blind = 0.5;
    h.big_blind = 1;
    h.rake = 1.5;
    // The index follows the order of the names given to hand(): 0 is Ann, 1 Bob, 2 Cy. The lambda
    // writes straight into h.
    auto set = [&](int i, double chips, double committed, double won, double ante, bool flop) {
        HandHistoryDatabase::player_info& p = h.players.access(i);
        p.chips = chips;
        p.committed = committed;
        p.won = won;
        p.antes_posted = ante;
        // One empty round is enough to count as having seen the flop. Ann and Bob get one and Cy
        // doesn't, hence cnt_saw_flop is 2 while cnt_players is 3.
        if (flop)
            p.flop_rounds.append(HandHistoryDatabase::round_info());
    };
    set(0, 100, 10, split ? 9 : 18.5, 1, true);
    set(1, 50, 10, split ? 9.5 : 0, 0.5, true);
    set(2, 30, 0, 0, 0.25, false);
    return h;
}

} // namespace

class HudLiveValuesTest : public StatsTest
{
protected:
    // Adds the table, its players and n calls of updateLiveStats.
    int table(int calls)
    {
        const int t = addTable({playedHand("1", false)});
        // Held until the function returns, so callers get the index back with the mutex free and
        // can use the driver's getters.
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& info = driver().tables().access(t);
        // Must come before updateLiveStats: a player who isn't in the table's list yet gets no
        // values, as the test with Late shows.
        driver().processPlayers(t);
        // Hands are numbered from 1 and only the last is split. With 12 calls, hands 1 to 11 are
        // Ann's and hand 12 is shared; with one call, the single hand is the split one.
        for (int i = 0; i < calls; ++i)
            driver().updateLiveStats(info, playedHand(wxString::Format("%d", i + 1), i == calls - 1));
        return t;
    }
};

TEST_F(HudLiveValuesTest, ValuesOfTheLatestHandAndTheHistory)
{
    // Twelve calls are two more than the history keeps. Index 0 is then hand 12, index 9 is hand
    // 3, and index 10 is out of range although more hands were fed.
    const int t = table(12);
    const wxString invalid = GeneralOptions::getInvalidValueText();
    // An unknown stat name answers with this text. An unknown table or player asked for a known
    // amount answers 0.0 instead, and so does amt_won outside the history, whereas winner there
    // gives the text.
    const std::string bad = "0:" + str(invalid);
    struct Case
    {
        std::function<QE_Token()> get;
        std::string expected;
    };
    TableManager& d = driver();
    // Values follow the split hand 12: Ann's stack is 100 - 10 + 9 = 99, and Bob's amt_won is net,
    // 9.5 - 10 = -0.5. The antes are 1, 0.5 and 0.25; the table reports 1 and Cy his own 0.25.
    const Case cases[] = {
        {[&] { return d.getTableStat(t, "amt_ante"); }, "2:1.000000"},
        {[&] { return d.getTableStat(t, "amt_bb"); }, "2:1.000000"},
        {[&] { return d.getTableStat(t, "amt_sb"); }, "2:0.500000"},
        // (100 - 10 + 9) + (50 - 10 + 9.5) + 30 over 3 players
        {[&] { return d.getTableStat(t, "avg_stack"); }, "2:59.500000"},
        {[&] { return d.getTableStat(t, "cnt_history"); }, "1:10"},
        {[&] { return d.getTableStat(t, "cnt_players"); }, "1:3"},
        {[&] { return d.getTableStat(t, "AMT_BB"); }, bad}, // names are exact
        {[&] { return d.getTableStat(t + 1, "amt_bb"); }, "2:0.000000"},
        {[&] { return d.getTableStat(-1, "amt_bb"); }, "2:0.000000"},
        {[&] { return d.getPlayerStat(t, "Ann", "amt_before"); }, "2:100.000000"},
        {[&] { return d.getPlayerStat(t, "Ann", "amt_stack"); }, "2:99.000000"},
        {[&] { return d.getPlayerStat(t, "Bob", "amt_won"); }, "2:-0.500000"},
        {[&] { return d.getPlayerStat(t, "Cy", "amt_ante"); }, "2:0.250000"},
        {[&] { return d.getPlayerStat(t, "ann", "amt_stack"); }, "2:0.000000"},
        {[&] { return d.getPlayerStat(t, "Ann", "stack"); }, bad},
        // The newest call was split between Ann and Bob; the ones before
        // were Ann's alone.
        {[&] { return d.getTableHistoryStat(t, "winner", 0); }, "0:[Split]"},
        {[&] { return d.getTableHistoryStat(t, "winner", 9); }, "0:Ann"},
        {[&] { return d.getTableHistoryStat(t, "amt_won", 9); }, "2:18.500000"},
        {[&] { return d.getTableHistoryStat(t, "amt_rake", 0); }, "2:1.500000"},
        {[&] { return d.getTableHistoryStat(t, "cnt_players", 0); }, "1:3"},
        {[&] { return d.getTableHistoryStat(t, "cnt_saw_flop", 0); }, "1:2"},
        {[&] { return d.getTableHistoryStat(t, "winner", 10); }, bad},
        {[&] { return d.getTableHistoryStat(t, "amt_won", 10); }, "2:0.000000"},
        {[&] { return d.getTableHistoryStat(t, "amt_won", -1); }, "2:0.000000"},
        {[&] { return d.getTableHistoryStat(t, "pot", 0); }, bad},
    };
    // The index is printed on failure because all cases share this one check.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].expected, show(cases[i].get())) << i;
}

TEST_F(HudLiveValuesTest, NoWinnerAndPlayersMissingFromTheList)
{
    // The tracked list is built from this hand alone, so Late, who first appears in hand 2, is
    // missing from it when the live values are updated.
    const int t = addTable({hand("1", {"Ann@1"})});
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& info = driver().tables().access(t);
        driver().processPlayers(t);
        HandHistoryDatabase::hand_info h = hand("2", {"Ann@1", "Late@2"});
        h.players.access(0).chips = 10;
        h.players.access(1).chips = 20;
        driver().updateLiveStats(info, h);
    }
    // With no winner the answer is empty text, not the invalid-value text that an index outside
    // the history gives.
    EXPECT_EQ("0:", show(driver().getTableHistoryStat(t, "winner", 0)));
    // Late is not tracked yet: no values, but he counts for the average.
    EXPECT_EQ("2:0.000000", show(driver().getPlayerStat(t, "Late", "amt_stack")));
    // (10 + 20) / 2 = 15, with both players of the hand counted.
    EXPECT_EQ("2:15.000000", show(driver().getTableStat(t, "avg_stack")));
}

TEST_F(HudLiveValuesTest, FunctionsReadTheTableOfTheirQuery)
{
    const int t = table(1);
    driver().registerServices();
    // The column who differs from row to row, so live_player_stat looks up another player each
    // time. The other two functions take constants and repeat their value in both rows.
    Query query("<query><sql><raw>x</raw><select type='string' name='who'/></sql>"
                "<display><column title='stack' value=\"live_player_stat(who, 'amt_stack')\"/>"
                "<column title='bb' value=\"live_table_stat('amt_bb')\"/>"
                "<column title='w' value=\"live_table_history_stat('winner', 0)\"/></display></query>");
    // Rows are fed anew on each call, as the same query is read once without a table and once with
    // it.
    auto rows = [&] {
        feed(query, {{"Ann"}, {"Bob"}});
        return readAll(query);
    };
    // A query no table owns answers 0.
    EXPECT_EQ((std::vector<std::string>{"0.000000|0.000000|0.000000", "0.000000|0.000000|0.000000"}), rows());
    // The index is all that changes between the two reads. Bob's 49.5 is 50 - 10 + 9.5, from the
    // single split hand.
    query.setLiveTableIndex(t);
    EXPECT_EQ((std::vector<std::string>{"99.000000|1.000000|[Split]", "49.500000|1.000000|[Split]"}), rows());
    // Tested arguments: the index must be an integer.
    Query wrong("<query><sql><raw>x</raw><select type='string' name='who'/></sql>"
                "<display><column title='w' value=\"live_table_history_stat('winner', 'x')\"/></display></query>");
    // With a valid table set, the failure can only come from the argument 'x'.
    wrong.setLiveTableIndex(t);
    feed(wrong, {{"Ann"}});
    // The error is expected while the rows are read; constructing and feeding the query have to
    // succeed.
    EXPECT_ANY_THROW(readAll(wrong));
}
