#include "ImportStateFixture.h"

#include "Import/ImportOptions.h"

namespace {

using Hand = HandHistoryDatabase::hand_info;
using Player = HandHistoryDatabase::player_info;

class Sessions : public ImportState
{
protected:
    // A cash hand at 2012-03-04 10:00 plus minutes and seconds, with the
    // given players (name, seat, won, bet; a flop action when sawFlop).
    struct Seat
    {
        const char* name;
        int seat;
        double won;
        double bet;
        bool sawFlop;
    };
    static Hand cashHand(int minutes, int seconds, std::initializer_list<Seat> seats, double pot = 10, double rake = 1,
                         const char* limit = "$1/$2 NL")
    {
        Hand h;
        h.game = "Holdem";
        h.site_id = 100;
        h.hand_no = wxString::Format("%d", 1000 + minutes * 60 + seconds);
        h.date = wxDateTime(4, wxDateTime::Mar, 2012, 10, 0, 0) + wxTimeSpan(0, minutes, seconds);
        h.limit = limit;
        h.pot = pot;
        h.rake = rake;
        for (const Seat& s : seats) {
            Player p;
            p.name = s.name;
            p.seat = s.seat;
            p.won = s.won;
            p.committed = s.bet;
            if (s.sawFlop)
                p.flop_rounds.append(HandHistoryDatabase::round_info());
            h.players.append(p);
        }
        return h;
    }

    // Runs the hand through the sessions as the hand writer does; the
    // session id of each player in order.
    std::vector<int> play(DatabaseVariables* vars, const Hand& h, int table = 1)
    {
        std::vector<int> ids;
        int limit = vars->getLimitID(h.limit, false, h);
        for (int i = 0; i < h.players.getSize(); ++i) {
            const Player& p = h.players.access(i);
            int player = vars->getPlayerID(p.name, h.site_id, false, false);
            int session = 0;
            wxString error;
            vars->processSession(player, limit, table, &session, h, p, error, 0);
            ids.push_back(session);
        }
        return ids;
    }

    std::string row(int id, const std::string& columns)
    {
        return scalar("SELECT " + columns + " FROM holdem_table_session_summary WHERE id_session = " +
                      std::to_string(id));
    }
};

TEST_F(Sessions, HandsWithinThirtyMinutesFormOneSession)
{
    DatabaseVariables* vars = get();
    int first = play(vars, cashHand(0, 0, {{"Ann", 1, 0, 2, true}}))[0];
    int second = play(vars, cashHand(29, 59, {{"Ann", 1, 0, 2, true}}))[0];
    int third = play(vars, cashHand(60, 1, {{"Ann", 1, 0, 2, true}}))[0];
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, first);
    EXPECT_NE(third, first);
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(row(first, "cnt_hands || '|' || cnt_minutes || '|' || date_start || '|' || date_end"),
              "2|30|2012-03-04 10:00:00|2012-03-04 10:29:59");
    EXPECT_EQ(row(third, "cnt_hands || '|' || cnt_minutes"), "1|1");
}

TEST_F(Sessions, AmountsAndCountsOfTheHands)
{
    DatabaseVariables* vars = get();
    // Ann wins 19 of a 20 pot raked 1 after betting 10; Bob loses 10.
    Hand h = cashHand(0, 0, {{"Ann", 1, 19, 10, true}, {"Bob", 2, 0, 10, true}, {"Cy", 3, 0, 0, false}}, 20, 1);
    std::vector<int> ids = play(vars, h);
    // A winner of no more than 0.001 takes no rake share and wins no hand.
    play(vars, cashHand(5, 0, {{"Ann", 1, 0.001, 0, false}}, 0.5, 0.5));
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    const std::string columns = "amt_won || '|' || amt_pot || '|' || amt_rake || '|' || amt_mgr || '|' || cnt_hands || "
                                "'|' || cnt_hands_won || '|' || cnt_ttl_players || '|' || cnt_ttl_players_flop";
    EXPECT_EQ(row(ids[0], columns), "9.00|20.50|1.00|0.83|2|1|4|2");
    EXPECT_EQ(row(ids[1], columns), "-10.00|20.00|0.00|0.33|1|0|3|2");
    EXPECT_EQ(row(ids[0], "id_player = id_player_real"), "t");
}

TEST_F(Sessions, SeatLimitAndTableChangesStartNewSessions)
{
    struct Case
    {
        const char* what;
        bool treatAs;
        bool ignoreSeat;
        int seat;
        const char* limit;
        int table;
        bool same;
    };
    const Case cases[] = {
        {"same seat", false, false, 1, "$1/$2 NL", 1, true},
        {"other seat", false, false, 2, "$1/$2 NL", 1, false},
        {"other seat, seats ignored", false, true, 2, "$1/$2 NL", 1, true},
        {"other table", false, false, 1, "$1/$2 NL", 2, false},
        {"other stake", false, false, 1, "$2/$4 NL", 1, false},
        {"other stake, treated as one", true, false, 1, "$2/$4 NL", 1, true},
        {"no limit to fixed limit, treated as one", true, false, 1, "$2/$4", 1, false},
    };
    for (const Case& c : cases) {
        ImportOptions::autoTreatAs(c.treatAs);
        vltest::PgTestDatabase db;
        wxString name = dbtest::addDatabase(wxString::Format("Sessions%d", ++s_serial), db.name());
        DatabaseVariables* vars = get(name);
        Hand first = cashHand(0, 0, {{"Ann", 1, 0, 2, true}});
        Hand second = cashHand(5, 0, {{"Ann", c.seat, 0, 2, true}}, 10, 1, c.limit);
        first.ignore_seat_in_session = second.ignore_seat_in_session = c.ignoreSeat;
        int a = play(vars, first)[0];
        int b = play(vars, second, c.table)[0];
        EXPECT_EQ(a == b, c.same) << c.what;
        releaseAll();
    }
    ImportOptions::autoTreatAs(false);
}

TEST_F(Sessions, AHandBetweenTwoSessionsMergesThem)
{
    DatabaseVariables* vars = get();
    int early = play(vars, cashHand(0, 0, {{"Ann", 1, 0, 2, true}}))[0];
    int late = play(vars, cashHand(50, 0, {{"Ann", 1, 0, 2, true}}))[0];
    ASSERT_NE(early, late);
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    auto statisticsRow = [&](int hand) {
        m_db->exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, "
                   "id_limit, id_session, date_played, id_final_hand) VALUES (" +
                   std::to_string(hand) + ", 1, 1, 1, 1, " + std::to_string(late) + ", '2012-03-04 10:50', 1);");
    };
    // A statistics row stored with the later session before the merge, and
    // one that arrives after the merge's own re-pointing.
    statisticsRow(1);
    int middle = play(vars, cashHand(25, 0, {{"Ann", 1, 0, 2, true}}))[0];
    vars->waitForEmpty();
    statisticsRow(2);
    EXPECT_EQ(middle, early);
    EXPECT_EQ(vars->checkSessionUpdate(late, "Holdem"), early);
    EXPECT_EQ(vars->checkSessionUpdate(early, "Holdem"), early);
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "1");
    EXPECT_EQ(row(early, "cnt_hands || '|' || cnt_minutes"), "3|51");
    EXPECT_EQ(scalar("SELECT string_agg(DISTINCT id_session::text, ',') FROM holdem_hand_player_statistics;"),
              std::to_string(early));
}

TEST_F(Sessions, AFullCacheIsWrittenBeforeItIsEmptied)
{
    DatabaseVariables* vars = get();
    std::vector<int> first;
    for (int i = 0; i < 1001; ++i) {
        Hand h = cashHand(0, 0, {});
        HandHistoryDatabase::player_info p;
        p.name = wxString::Format("Player %d", i);
        p.seat = 1;
        h.players.append(p);
        first.push_back(play(vars, h)[0]);
        if (i == 999) {
            EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "0");
        }
    }
    // The 1001st player flushed the first thousand.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "1000");
    // A player of the emptied cache finds his own stored session again, not
    // the one of the player whose entry took his place.
    int again = play(vars, cashHand(3, 0, {{"Player 0", 1, 0, 0, false}}))[0];
    EXPECT_EQ(again, first[0]);
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "1001");
    EXPECT_EQ(row(again, "cnt_hands"), "2");
    EXPECT_EQ(row(first[1000], "cnt_hands"), "1");
}

TEST_F(Sessions, APlayersSessionsLetGoFromTheCacheAreFoundStored)
{
    // A new player at 65 tables at once: his 65th session writes the 64
    // before it and lets them go. A later hand at the first table joins
    // that table's stored session instead of starting another.
    DatabaseVariables* vars = get();
    std::vector<int> ids;
    // Until then his list only grows, writing nothing on the way.
    for (int table = 1; table <= 65; ++table) {
        ids.push_back(play(vars, cashHand(0, 0, {{"Ann", 1, 0, 2, true}}), table)[0]);
        if (table == 64) {
            EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "0");
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "64");
    const int again = play(vars, cashHand(5, 0, {{"Ann", 1, 0, 2, true}}), 1)[0];
    EXPECT_EQ(again, ids[0]);
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "65");
    EXPECT_EQ(row(ids[0], "cnt_hands || '|' || cnt_minutes"), "2|6");
}

TEST_F(Sessions, UndoTakesTheHandBackOut)
{
    DatabaseVariables* vars = get();
    Hand one = cashHand(0, 0, {{"Ann", 1, 10, 5, true}}, 10, 0);
    Hand two = cashHand(5, 0, {{"Ann", 1, 7, 2, true}}, 7, 0);
    int id = play(vars, one)[0];
    play(vars, two);
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    vars->processSessionUndo(id, two, two.players.access(0));
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(row(id, "cnt_hands || '|' || amt_won || '|' || amt_pot || '|' || cnt_hands_won"), "1|5.00|10.00|1");

    // A session no longer in memory is read back from its row; without a
    // hand left it has no row.
    releaseAll();
    DatabaseVariables* again = get();
    again->processSessionUndo(id, one, one.players.access(0));
    ASSERT_TRUE(again->flushSessions(error)) << error;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "0");
}

TEST_F(Sessions, ASessionWhoseHandsWereAllTakenBackIsNeverWritten)
{
    // As for a hand found a duplicate at its commit: its players' new
    // sessions lose their only hand before the flush.
    DatabaseVariables* vars = get();
    Hand hand = cashHand(0, 0, {{"Ann", 1, 10, 5, true}, {"Bob", 2, 0, 5, true}});
    const std::vector<int> ids = play(vars, hand);
    for (int i = 0; i < hand.players.getSize(); ++i)
        vars->processSessionUndo(ids[i], hand, hand.players.access(i));
    wxString error;
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "0");
    // A later hand that joins the session writes it with that hand alone.
    const int id = play(vars, cashHand(5, 0, {{"Ann", 1, 7, 2, true}}, 7, 0))[0];
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(row(id, "cnt_hands || '|' || amt_won"), "1|5.00");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "1");
}

TEST_F(Sessions, AFailedFlushKeepsItsSessionsForTheNextOne)
{
    DatabaseVariables* vars = get();
    int id = play(vars, cashHand(0, 0, {{"Ann", 1, 0, 2, true}}))[0];
    Hand omaha = cashHand(0, 0, {{"Ann", 1, 0, 2, true}}, 10, 1, "$1/$2 PL");
    omaha.game = "Omaha";
    play(vars, omaha);
    // The Omaha rows cannot be written: the Hold'em row is not kept either.
    m_db->exec("ALTER TABLE omaha_table_session_summary RENAME TO moved_away;");
    wxString error;
    EXPECT_FALSE(vars->flushSessions(error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary;"), "0");
    m_db->exec("ALTER TABLE moved_away RENAME TO omaha_table_session_summary;");
    ASSERT_TRUE(vars->flushSessions(error)) << error;
    EXPECT_EQ(row(id, "cnt_hands"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM omaha_table_session_summary;"), "1");
}

} // namespace
