// The shipped "LWPC" (limped with previous callers) and "RWPC" (raised with
// previous callers) on hands read by the PokerStars parser: both count the
// player's first preflop action when it came behind at least one caller, with
// no raise before it and an amount to call. A raise after the limp changes
// nothing; the big blind who checks, the big blind given a walk, a small
// blind completing an unopened pot and a player who posted a live big blind
// out of turn (whether he raises or checks) are not in the denominator; the
// small blind completing behind a limper limps with previous callers, and a
// dead small blind, which puts nothing toward the call, raises with previous
// callers.
#include "PgSupport.h"

#include "StarsStatsDatabase.h"
#include "ManualImportRun.h"
#include "StarsHandText.h"
#include "StoredRowsCheck.h"

#include "Foundation/BuildPaths.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Six players P1 to P6 on seats 1 to 6, the button on the given seat and the
// blinds after it, then any posts of players out of turn. Blinds 1/2.
std::string sixHanded(int number, int button, const std::string& posts, const std::string& actions)
{
    std::string text = "PokerStars Hand #" + std::to_string(number) +
                       ":  Hold'em No Limit ($1/$2 USD) - " + vltest::starsHandDate(number % 1000) +
                       "\nTable 'Limps' 6-max Seat #" + std::to_string(button) + " is the button\n";
    for (int seat = 1; seat <= 6; ++seat)
        text += "Seat " + std::to_string(seat) + ": P" + std::to_string(seat) + " ($200 in chips)\n";
    const std::string sb = "P" + std::to_string(button % 6 + 1), bb = "P" + std::to_string((button + 1) % 6 + 1);
    return text + sb + ": posts small blind $1\n" + bb + ": posts big blind $2\n" + posts + "*** HOLE CARDS ***\n" +
           actions + "\n\n\n";
}

struct HandText
{
    int button;
    const char* posts;
    const char* actions;
};

// The button's seat, the posts out of turn and the hand's actions. With the
// button on seat 4 P1 is under the gun, P5 and P6 the blinds.
const HandText kHands[] = {
    // P1 limps, P2 limps behind him, P3 raises behind both; P1 re-raises,
    // P2 and P3 fold.
    {4, "", "P1: calls $2\nP2: calls $2\nP3: raises $8 to $10\nP4: folds\nP5: folds\nP6: folds\n"
        "P1: raises $20 to $30\nP2: folds\nP3: folds\nUncalled bet ($20) returned to P1\nP1 collected $25 from pot\n"
        "*** SUMMARY ***\nTotal pot $25 | Rake $0\nSeat 1: P1 collected ($25)\n"},
    // P1 limps, P2 and P3 fold behind him, P4 limps, P5 completes, P6 checks.
    {4, "", "P1: calls $2\nP2: folds\nP3: folds\nP4: calls $2\nP5: calls $1\nP6: checks\n*** FLOP *** [2c 7d Jh]\n"
        "P5: bets $8\nP6: folds\nP1: folds\nP4: folds\nUncalled bet ($8) returned to P5\nP5 collected $8 from pot\n"
        "*** SUMMARY ***\nTotal pot $8 | Rake $0\nBoard [2c 7d Jh]\nSeat 5: P5 (small blind) collected ($8)\n"},
    // Everyone folds to the big blind: a walk.
    {4, "", "P1: folds\nP2: folds\nP3: folds\nP4: folds\nP5: folds\nUncalled bet ($1) returned to P6\n"
        "P6 collected $2 from pot\n*** SUMMARY ***\nTotal pot $2 | Rake $0\nSeat 6: P6 (big blind) collected ($2)\n"},
    // Folded to the small blind, who completes; the big blind checks.
    {4, "", "P1: folds\nP2: folds\nP3: folds\nP4: folds\nP5: calls $1\nP6: checks\n*** FLOP *** [2c 7d Jh]\n"
        "P5: checks\nP6: bets $2\nP5: folds\nUncalled bet ($2) returned to P6\nP6 collected $4 from pot\n"
        "*** SUMMARY ***\nTotal pot $4 | Rake $0\nBoard [2c 7d Jh]\nSeat 6: P6 (big blind) collected ($4)\n"},
    // P6 on the button, P1 and P2 the blinds: P3 limps, P4 and P5 fold
    // behind him, P6 limps behind him, P1 folds, P2 checks.
    {6, "", "P3: calls $2\nP4: folds\nP5: folds\nP6: calls $2\nP1: folds\nP2: checks\n*** FLOP *** [2c 7d Jh]\n"
        "P2: bets $6\nP3: folds\nP6: folds\nUncalled bet ($6) returned to P2\nP2 collected $7 from pot\n"
        "*** SUMMARY ***\nTotal pot $7 | Rake $0\nBoard [2c 7d Jh]\nSeat 2: P2 (big blind) collected ($7)\n"},
    // P3 posts a live big blind out of turn: P1 limps, P2 folds behind him,
    // P3 raises with nothing to call.
    {4, "P3: posts big blind $2\n",
     "P1: calls $2\nP2: folds\nP3: raises $6 to $8\nP4: folds\nP5: folds\nP6: folds\nP1: folds\n"
     "Uncalled bet ($6) returned to P3\nP3 collected $7 from pot\n*** SUMMARY ***\nTotal pot $7 | Rake $0\n"
     "Seat 3: P3 collected ($7)\n"},
    // P3 posts small and big blinds back from sitting out: P1 limps, P2
    // folds, P3 checks with nothing to call, P4 on the button calls, the
    // small blind folds, the big blind checks.
    {4, "P3: posts small & big blinds $3\n",
     "P1: calls $2\nP2: folds\nP3: checks\nP4: calls $2\nP5: folds\nP6: checks\n*** FLOP *** [2c 7d Jh]\n"
     "P6: checks\nP1: checks\nP3: checks\nP4: bets $4\nP6: folds\nP1: folds\nP3: folds\n"
     "Uncalled bet ($4) returned to P4\nP4 collected $10 from pot\n*** SUMMARY ***\nTotal pot $10 | Rake $0\n"
     "Board [2c 7d Jh]\nSeat 4: P4 (button) collected ($10)\n"},
    // P3 posts a dead small blind, which puts nothing toward the call: P1
    // limps, P2 folds, P3 raises behind him.
    {4, "P3: posts small blind $1\n",
     "P1: calls $2\nP2: folds\nP3: raises $6 to $8\nP4: folds\nP5: folds\nP6: folds\nP1: folds\n"
     "Uncalled bet ($6) returned to P3\nP3 collected $8 from pot\n*** SUMMARY ***\nTotal pot $8 | Rake $0\n"
     "Seat 3: P3 collected ($8)\n"},
};

// The "LWPC RWPC" of the players in kHands.
std::map<std::string, std::string> expectedLimps()
{
    return {
        {"P1", "0.0 0.0"},   // open limps, unopened folds; folded behind P3 from the small blind
        {"P2", "20.0 0.0"},  // limped behind P1 (raised later), folded behind P1 four times; checked his big blind
        // Raised behind two limpers (re-raised later), folded behind P1, raised behind P1 from a dead small
        // blind; an open limp; with a big blind posted out of turn raised and checked with nothing to call.
        {"P3", "0.0 66.7"},
        {"P4", "66.7 0.0"},  // faced raises; limped behind P1 twice (once on the button), folded behind P3
        // Completed behind limpers, folded behind P3 and behind P1; completing unopened is not counted.
        {"P5", "33.3 0.0"},
        {"P6", "100.0 0.0"}, // limped behind P3; as the big blind checked and was given a walk
    };
}

class LimpStatistics : public StarsStatsDatabase
{
protected:
    void SetUp() override { setUpDatabase("Limps"); }

    // Player -> "LWPC RWPC" unless other statistics are named.
    std::map<std::string, std::string> shown(bool cache, std::vector<const char*> names = {"LWPC", "RWPC"})
    {
        return StarsStatsDatabase::shown(cache, names);
    }

    // The hands as one file, numbered from first, imported.
    template <size_t N> void importHands(const HandText (&hands)[N], int first, const char* name)
    {
        std::string text;
        int number = first;
        for (const HandText& hand : hands)
            text += sixHanded(number++, hand.button, hand.posts, hand.actions);
        const std::string file = m_input.file(name);
        vltest::writeFile(file, text);
        Array<wxString> files;
        files.append(wxString::FromUTF8(file));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), std::to_string(N));
    }

    // A new connection to the database, as opening it makes one (and runs
    // the cache's check of it).
    SmartPointer<Connection> reopen()
    {
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        wxString error;
        SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
        EXPECT_FALSE(conn.isNull()) << error;
        return conn;
    }

    vltest::TempDir m_input;
};

} // namespace

TEST_F(LimpStatistics, CountFirstActionsBehindCallersWithAnAmountToCall)
{
    ASSERT_NO_FATAL_FAILURE(importHands(kHands, 500001, "limps.txt"));
    // The posts out of turn as the rows keep them: a live big blind, a
    // dead small and a live big blind, a dead small blind.
    EXPECT_EQ(m_db->scalar("SELECT string_agg(s.flg_blind_b || '/' || s.flg_blind_ds || '/' || s.flg_blind_db, ' ' "
                           "ORDER BY h.hand_no) FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h "
                           "USING (id_hand) JOIN player p USING (id_player) WHERE p.player_name = 'P3' AND "
                           "h.hand_no > 500005"),
              "false/false/true false/true/true false/true/false");

    const std::map<std::string, std::string> expected = expectedLimps();
    EXPECT_EQ(shown(false), expected);

    // A cache built before the rule took in posts out of turn holds the
    // counts under their former names only: it counts as one to rebuild, and
    // the rebuilt cache gives the same values, under both names.
    wxString error;
    SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
    ASSERT_FALSE(conn.isNull()) << error;
    StatManager* stats = StatManager::inst();
    ASSERT_TRUE(stats->cacheUpdate(conn, error, true, true)) << error;
    EXPECT_FALSE(stats->cacheNeedsUpdate(conn, "Holdem", false));
    m_db->exec("ALTER TABLE holdem_cache DROP COLUMN cnt_p_behind_callers_opp");
    m_db->exec("ALTER TABLE holdem_cache DROP COLUMN cnt_p_raise_behind_callers");
    StatManager::forgetCacheTableFields("holdem_cache");
    EXPECT_TRUE(stats->cacheNeedsUpdate(conn, "Holdem", false));
    ASSERT_TRUE(stats->cacheUpdate(conn, error, true, false)) << error;
    EXPECT_FALSE(stats->cacheNeedsUpdate(conn, "Holdem", false));
    EXPECT_EQ(shown(true), expected);
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_cache WHERE cnt_p_callers_opp <> cnt_p_behind_callers_opp "
                           "OR cnt_p_raise_callers <> cnt_p_raise_behind_callers"),
              "0");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A small blind posted dead puts nothing toward the call, but the player's
// first voluntary call is a limp as any other: P2 posts a dead small blind
// in four hands, limping behind P1 and folding to the big blind's raise,
// limping behind P1 and calling it, raising behind P1, and open-limping and
// folding to the raise. P5 completes his live small blind behind P1 and P6
// checks his big blind.
TEST_F(LimpStatistics, ADeadSmallBlindsFirstCallIsALimp)
{
    const HandText hands[] = {
        {4, "P2: posts small blind $1\n",
         "P1: calls $2\nP2: calls $2\nP3: folds\nP4: folds\nP5: folds\nP6: raises $6 to $8\nP1: folds\nP2: folds\n"
         "Uncalled bet ($6) returned to P6\nP6 collected $8 from pot\n*** SUMMARY ***\nTotal pot $8 | Rake $0\n"
         "Seat 6: P6 (big blind) collected ($8)\n"},
        {4, "P2: posts small blind $1\n",
         "P1: calls $2\nP2: calls $2\nP3: folds\nP4: folds\nP5: folds\nP6: raises $6 to $8\nP1: folds\nP2: calls $6\n"
         "*** FLOP *** [2c 7d Jh]\nP6: bets $10\nP2: folds\nUncalled bet ($10) returned to P6\n"
         "P6 collected $20 from pot\n*** SUMMARY ***\nTotal pot $20 | Rake $0\nBoard [2c 7d Jh]\n"
         "Seat 6: P6 (big blind) collected ($20)\n"},
        {4, "P2: posts small blind $1\n",
         "P1: calls $2\nP2: raises $6 to $8\nP3: folds\nP4: folds\nP5: folds\nP6: folds\nP1: folds\n"
         "Uncalled bet ($6) returned to P2\nP2 collected $8 from pot\n*** SUMMARY ***\nTotal pot $8 | Rake $0\n"
         "Seat 2: P2 collected ($8)\n"},
        {4, "P2: posts small blind $1\n",
         "P1: folds\nP2: calls $2\nP3: folds\nP4: folds\nP5: folds\nP6: raises $6 to $8\nP2: folds\n"
         "Uncalled bet ($6) returned to P6\nP6 collected $6 from pot\n*** SUMMARY ***\nTotal pot $6 | Rake $0\n"
         "Seat 6: P6 (big blind) collected ($6)\n"},
        {4, "",
         "P1: calls $2\nP2: folds\nP3: folds\nP4: folds\nP5: calls $1\nP6: checks\n*** FLOP *** [2c 7d Jh]\n"
         "P5: checks\nP6: checks\nP1: bets $4\nP5: folds\nP6: folds\nUncalled bet ($4) returned to P1\n"
         "P1 collected $6 from pot\n*** SUMMARY ***\nTotal pot $6 | Rake $0\nBoard [2c 7d Jh]\n"
         "Seat 1: P1 collected ($6)\n"},
    };
    ASSERT_NO_FATAL_FAILURE(importHands(hands, 600001, "dead-small-limps.txt"));
    // The limp marks as stored, hand by hand.
    EXPECT_EQ(m_db->scalar("SELECT string_agg(p.player_name || ':' || string_agg, ' ' ORDER BY p.player_name) FROM "
                           "(SELECT s.id_player, string_agg(CASE WHEN s.flg_p_limp THEN 'L' ELSE '-' END, '' ORDER BY "
                           "h.hand_no) FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h USING (id_hand) "
                           "GROUP BY s.id_player) a JOIN player p USING (id_player)"),
              "P1:LLL-L P2:LL-L- P3:----- P4:----- P5:----L P6:-----");

    // "Call PFR LWPC RWPC". P2 faced the raise after three of his limps and
    // called it once; he acted first behind a caller four times, limping
    // twice, raising once and folding in the last hand. P5 folded behind a limper in three hands and completed
    // behind one once.
    const std::map<std::string, std::string> expected = {
        {"P1", "0.0 0.0 0.0"},  {"P2", "33.3 50.0 25.0"}, {"P3", "0.0 0.0 0.0"},
        {"P4", "0.0 0.0 0.0"},  {"P5", "0.0 25.0 0.0"},   {"P6", "0.0 0.0 0.0"},
    };
    EXPECT_EQ(shown(false, {"Call PFR", "LWPC", "RWPC"}), expected);

    wxString error;
    SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
    ASSERT_FALSE(conn.isNull()) << error;
    ASSERT_TRUE(StatManager::inst()->cacheUpdate(conn, error, true, true)) << error;
    EXPECT_EQ(shown(true, {"Call PFR", "LWPC", "RWPC"}), expected);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A cache whose columns were built by an earlier rule: the counts under the
// former names as they were before posts out of turn were taken in. Opening
// the database empties it (the status then advises a rebuild) and a user's
// statistic on the former names reads the hand tables, whatever the
// table's columns are named; the next update refills it by the loaded rule.
// A cache of a version that recorded no definitions is taken as one of an
// earlier rule.
TEST_F(LimpStatistics, ACacheBuiltByAnEarlierRuleIsEmptiedWhenTheDatabaseIsOpened)
{
    ASSERT_NO_FATAL_FAILURE(importHands(kHands, 500001, "limps.txt"));
    StatManager* stats = StatManager::inst();
    const wxString section = "Holdem Cash Player Statistics";
    const wxString hps = "holdem_hand_player_statistics.";
    const wxString before = "sum(if[NOT " + hps + "flg_p_open_opp AND NOT " + hps + "flg_blind_b AND ";
    stats->addColumn(section, "cnt_p_callers_opp",
                     before + "(" + hps + "flg_p_limp OR " + hps + "flg_p_first_raise OR (" + hps + "flg_p_fold AND NOT " +
                         hps + "flg_p_face_raise AND " + hps + "cnt_p_call = 0 AND " + hps + "cnt_p_raise = 0)), 1, 0])",
                     false, "Sum", "", true, false);
    stats->addColumn(section, "cnt_p_raise_callers", before + hps + "flg_p_first_raise, 1, 0])", false, "Sum", "",
                     true, false);
    wxString error;
    SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(m_name, error, false);
    ASSERT_FALSE(conn.isNull()) << error;
    ASSERT_TRUE(stats->cacheUpdate(conn, error, true, true)) << error;
    // The earlier rule counted P3's raise and check with a big blind posted
    // out of turn.
    ASSERT_EQ(m_db->scalar("SELECT sum(c.cnt_p_raise_callers) FROM holdem_cache c JOIN player p USING (id_player) "
                           "WHERE p.player_name = 'P3'"),
              "3");
    conn = SmartPointer<Connection>();

    // The shipped definitions again, and a user's statistics on the former names.
    stats->loadStats();
    stats->addStat(section, "Old LWPC", "", "Old LWPC", "( cnt_p_limp_callers / cnt_p_callers_opp ) * 100", "/%.1f",
                   "", 50, 32, false, true);
    stats->addStat(section, "Old RWPC", "", "Old RWPC", "( cnt_p_raise_callers / cnt_p_callers_opp ) * 100", "/%.1f",
                   "", 50, 32, false, true);
    std::map<std::string, std::string> expected;
    for (const auto& [player, values] : expectedLimps())
        expected[player] = values + " " + values;
    const std::vector<const char*> names = {"LWPC", "RWPC", "Old LWPC", "Old RWPC"};

    for (const char* made : {"by the earlier rule", "without definitions recorded"}) {
        SCOPED_TRACE(made);
        conn = reopen();
        ASSERT_FALSE(conn.isNull());
        EXPECT_EQ(stats->cacheStatus(conn, true).utf8_string(), "REBUILD Combined: 0%   Holdem: 0%");
        EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_cache"), "0");
        EXPECT_EQ(shown(true, names), expected);
        EXPECT_FALSE(stats->cacheNeedsUpdate(conn, "Holdem", false));
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());

        ASSERT_TRUE(stats->cacheUpdate(conn, error, true, false)) << error;
        EXPECT_EQ(stats->cacheStatus(conn, false).utf8_string(), "Cache Status: Holdem: 100%");
        EXPECT_EQ(shown(true, names), expected);
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
        // Opened again, the refilled cache stays.
        conn = reopen();
        EXPECT_EQ(stats->cacheStatus(conn, false).utf8_string(), "Cache Status: Holdem: 100%");
        conn = SmartPointer<Connection>();

        m_db->exec("COMMENT ON COLUMN holdem_cache.cnt_p_raise_callers IS NULL");
    }
    stats->remStat(section, "Old LWPC");
    stats->remStat(section, "Old RWPC");
}
