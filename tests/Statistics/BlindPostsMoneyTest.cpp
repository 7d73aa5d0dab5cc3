// Posts beyond the two blinds, read by the PokerStars parser and stored: a
// dead blind whose poster calls a raise all-in for less, straddles (a live
// third blind that raises the level and is returned in part when nobody
// calls it), and a seated player whose name holds what a chat line holds.
// Each hand's nets are worked out by hand from its text; the straddles'
// preflop statistics are read from the hand tables and through the cache.
#include "PgSupport.h"

#include "StarsStatsDatabase.h"
#include "ManualImportRun.h"
#include "StoredRowsCheck.h"

#include "Import/ImportManual.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"

#include <map>
#include <string>
#include <vector>

namespace {

class BlindPostsMoney : public StarsStatsDatabase
{
protected:
    void SetUp() override { setUpDatabase("BlindPosts"); }

    // Imports one file to its end; the messages of the run, one a line.
    std::string importFile(const std::string& path)
    {
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        std::vector<wxString> messages;
        EXPECT_TRUE(vltest::waitForManualImport(120000, &messages));
        std::string said;
        for (const wxString& m : messages)
            said += m.utf8_string() + "\n";
        return said;
    }

    struct HandNets
    {
        long hand;
        const char* what;
        const char* nets;
    };
    // Each stored hand's nets as worked out from its text.
    void expectNets(const std::vector<HandNets>& cases)
    {
        for (const HandNets& c : cases)
            EXPECT_EQ(nets(c.hand), c.nets) << c.what;
    }

    // "P1 0.00 P2 -3.00 ..." for one stored hand, players by name.
    std::string nets(long handNo)
    {
        return m_db->scalar("SELECT string_agg(p.player_name || ' ' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                            "holdem_hand_player_statistics s JOIN holdem_hand_summary h USING (id_hand) JOIN player p "
                            "USING (id_player) WHERE h.hand_no = " +
                            std::to_string(handNo));
    }
};

std::string handsFile(const char* name)
{
    return vltest::dataDir() + "/../tests/Statistics/Hands/" + name;
}

} // namespace

// The raiser's "Uncalled bet ($3) returned" goes back to him also when the
// player who called short had posted dead money: the dead part is no part of
// what he matched. Hand 800004 is the same hand without the dead blind.
TEST_F(BlindPostsMoney, AShortAllInCallFromADeadBlindLeavesTheRaisersReturnWithHim)
{
    const std::string said = importFile(handsFile("dead-blind-allin.txt"));
    ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "4") << said;
    expectNets({
        // P5 posts $9 ($3 dead), calls $51 all-in to $57 of P4's $60 and wins
        // the $123 collected: 123 - 60.
        {800001, "small and big blinds, the short player wins",
         "P1 0.00 P2 -3.00 P3 -6.00 P4 -57.00 P5 63.00 P6 0.00"},
        {800002, "small and big blinds, the raiser wins", "P1 0.00 P2 -3.00 P3 -6.00 P4 66.00 P5 -60.00 P6 0.00"},
        // A dead small blind: all of the $3 is dead, the call of $57 live.
        {800003, "a dead small blind, the short player wins",
         "P1 0.00 P2 -3.00 P3 -6.00 P4 -57.00 P5 63.00 P6 0.00"},
        {800004, "no dead blind (the control)", "P1 0.00 P2 -3.00 P3 -6.00 P4 -57.00 P5 63.00 P6 0.00"},
    });
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A straddle is the third live blind: it raises the level to call, the
// straddler's "raises to" counts it, and what nobody called goes back to him.
// Posting it is not playing a hand, a call of it is no call of a raise, and
// the raise after it is the first one.
TEST_F(BlindPostsMoney, AStraddleIsALiveBlindAboveTheBigBlind)
{
    const std::string said = importFile(handsFile("straddles.txt"));
    ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "6") << said;
    expectNets({
        // $0.02 of the $0.04 straddle returned; the $0.05 collected.
        {700001, "all fold to the straddler", "P1 0.00 P2 -0.01 P3 -0.02 P4 0.03 P5 0.00 P6 0.00"},
        {700002, "the straddler raises to $0.16 over two callers",
         "P1 -0.04 P2 -0.01 P3 -0.02 P4 0.22 P5 -0.16 P6 0.00"},
        {700003, "the big blind calls the straddle, then folds to its raise",
         "P1 0.00 P2 -0.01 P3 -0.04 P4 0.09 P5 0.00 P6 -0.04"},
        {700004, "a raise before the straddler, who folds", "P1 0.00 P2 -0.01 P3 -0.02 P4 -0.04 P5 0.07 P6 0.00"},
        {700005, "the big blind calls the straddle and then its raise",
         "P1 -0.04 P2 -0.01 P3 -0.16 P4 0.20 P5 0.00 P6 0.00"},
        // His raise to $0.50 is his whole stack, the straddle in it.
        {700006, "the straddler raises all-in and is called", "P1 0.00 P2 -0.01 P3 -0.02 P4 0.49 P5 -0.50 P6 0.00"},
    });
    // Nobody of the straddle hands is taken for a blind posted out of turn.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE flg_blind_ds OR flg_blind_db"),
              "0");

    // "VP$IP PFR Call PFR" over the six hands. P3 called the straddle twice
    // (VP$IP 2 of 6) and faced a raise three times, calling one (the other
    // time he folded after his call of the straddle); P5 called a raise
    // after calling the straddle twice; P4's straddle alone is not a hand
    // played.
    const std::map<std::string, std::string> expected = {
        {"P1", "33.3 0.0 0.0"}, {"P2", "0.0 0.0 0.0"},   {"P3", "33.3 0.0 33.3"},
        {"P4", "66.7 66.7 0.0"}, {"P5", "50.0 16.7 100.0"}, {"P6", "16.7 0.0 0.0"},
    };
    const std::vector<const char*> names = {"VP$IP", "PFR", "Call PFR"};
    EXPECT_EQ(shown(false, names), expected);
    wxString error;
    SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
    ASSERT_FALSE(conn.isNull()) << error;
    ASSERT_TRUE(StatManager::inst()->cacheUpdate(conn, error, true, true)) << error;
    EXPECT_EQ(shown(true, names), expected);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

namespace {

// Two hands of P1, a player named name and P3 numbered from first: the
// named player posts the small blind, calls, check-raises the flop and bets
// the turn uncalled; then raises, checks it down and shows the winner. P1's
// chat lines quote a post and an action, the named player's chat follows his
// call.
std::string chattyHands(long first, const std::string& name)
{
    const std::string head = ":  Hold'em No Limit ($1/$2 USD) - 2012/07/01 12:0";
    const std::string seats = "Seat 1: P1 ($200 in chips)\nSeat 2: " + name + " ($200 in chips)\nSeat 3: P3 ($200 in chips)\n";
    return "PokerStars Hand #" + std::to_string(first) + head + "0:00 ET\nTable 'Chatty' 6-max Seat #1 is the button\n" +
           seats + name + ": posts small blind $1\nP3: posts big blind $2\nP1 said, \"P3: posts a round $5\"\n" +
           "*** HOLE CARDS ***\n" +
           "P1 said, \"P3: raises $10 to $12\"\nP1: raises $4 to $6\n" + name + ": calls $5\n" + name +
           " said, \"gl\"\nP3: folds\n*** FLOP *** [2c 7d Jh]\n" + name + ": checks\nP1: bets $8\n" + name +
           ": raises $16 to $24\nP1: calls $16\n*** TURN *** [2c 7d Jh] [3s]\n" + name +
           ": bets $30\nP1: folds\nUncalled bet ($30) returned to " + name + "\n" + name +
           " collected $62 from pot\n" + name + ": doesn't show hand\n*** SUMMARY ***\nTotal pot $62 | Rake $0\n" +
           "Board [2c 7d Jh 3s]\nSeat 1: P1 (button) folded on the Turn\nSeat 2: " + name +
           " (small blind) collected ($62)\nSeat 3: P3 (big blind) folded before Flop\n\n\n\n" +
           "PokerStars Hand #" + std::to_string(first + 1) + head + "1:00 ET\n" +
           "Table 'Chatty' 6-max Seat #2 is the button\n" + seats + "P3: posts small blind $1\n" +
           "P1: posts big blind $2\n*** HOLE CARDS ***\n" + name + ": raises $4 to $6\nP3: folds\nP1: calls $4\n" +
           "*** FLOP *** [2c 7d Jh]\nP1: checks\n" + name + ": checks\n*** TURN *** [2c 7d Jh] [3s]\nP1: checks\n" +
           name + ": checks\n*** RIVER *** [2c 7d Jh 3s] [9c]\nP1: checks\n" + name +
           ": checks\n*** SHOW DOWN ***\nP1: shows [Kc Qd] (high card King)\n" + name +
           ": shows [Ah Ad] (a pair of Aces)\n" + name + " collected $13 from pot\n*** SUMMARY ***\n" +
           "Total pot $13 | Rake $0\nBoard [2c 7d Jh 3s 9c]\n" +
           "Seat 1: P1 (big blind) showed [Kc Qd] and lost with high card King\nSeat 2: " + name +
           " (button) showed [Ah Ad] and won ($13) with a pair of Aces\nSeat 3: P3 (small blind) folded before Flop\n\n\n\n";
}

} // namespace

// A seated player whose name holds what opens a chat line (` said, "`) is a
// player wherever his name stands: his posts, actions, returned bet and
// shown cards are stored as those of the same hands under a plain name.
// Chat lines, also one that quotes an action, stay chat.
TEST_F(BlindPostsMoney, ASeatedNameThatLooksLikeChatIsAPlayer)
{
    vltest::TempDir input;
    const std::string file = input.file("chatty.txt");
    vltest::writeFile(file, chattyHands(900001, "Hal") + chattyHands(900011, "Hal said, \"hi"));
    const std::string said = importFile(file);
    ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "4") << said;
    EXPECT_EQ(nets(900001), "Hal 32.00 P1 -30.00 P3 -2.00");
    EXPECT_EQ(nets(900002), "Hal 7.00 P1 -6.00 P3 -1.00");
    // Every stored amount, card and action of a seat, hand by hand.
    auto seats = [&](long hand) {
        return m_db->scalar("SELECT string_agg(concat_ws(',', d.seat, d.amt_blind, d.amt_p_bet, d.amt_f_bet, d.amt_t_bet, "
                            "d.amt_r_bet, d.holecard_1, d.holecard_2, d.id_action_p, d.id_action_f, d.id_action_t, "
                            "d.id_action_r, s.amt_won, s.flg_vpip, s.cnt_p_raise, s.flg_f_bet), ' ' ORDER BY d.seat) FROM "
                            "holdem_hand_player_detail d JOIN holdem_hand_summary h USING (id_hand) JOIN "
                            "holdem_hand_player_statistics s USING (id_hand, id_player) WHERE h.hand_no = " +
                            std::to_string(hand));
    };
    EXPECT_EQ(seats(900011), seats(900001));
    EXPECT_EQ(seats(900012), seats(900002));
    EXPECT_EQ(m_db->scalar("SELECT string_agg(DISTINCT p.player_name, '|') FROM holdem_hand_player_statistics s "
                           "JOIN player p USING (id_player)"),
              "Hal|Hal said, \"hi|P1|P3");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}
