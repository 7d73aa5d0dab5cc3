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

#include "FreshSettings.h"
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

class LimpStatistics : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        vltest::useStarsSite(m_prefs.path());
        ImportOptions::moveProcessedFiles(false);
        StatManager::inst()->loadStats();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Limps", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
        PokerStarsOptions::resetForTests();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }

    // Player -> "LWPC RWPC", each with one decimal as the HUD shows it, from
    // the hand tables or through the statistics cache.
    std::map<std::string, std::string> shown(bool cache)
    {
        StatManager* stats = StatManager::inst();
        const wxString section = "Holdem Cash Player Statistics";
        Array<wxString> columns;
        for (const char* name : {"Player", "LWPC", "RWPC"})
            columns.append(name);
        stats->addReport(section, "_check-limps", "", columns, Array<wxString>(), false,
                         Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), true, "", false);
        std::map<std::string, std::string> values;
        Query query(section, "_check-limps", false, stats);
        query.setAllowCache(cache);
        if (cache) {
            EXPECT_TRUE(query.getCacheSql().Contains("holdem_cache"));
        }
        wxString error;
        Filter none;
        EXPECT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << error;
        while (query.next())
            values[query.getString(0).utf8_string()] =
                wxString::Format("%.1f %.1f", wxAtof(query.getString(1)), wxAtof(query.getString(2))).utf8_string();
        stats->remReport(section, "_check-limps");
        return values;
    }

    vltest::TempDir m_prefs, m_input;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previous;
};

} // namespace

TEST_F(LimpStatistics, CountFirstActionsBehindCallersWithAnAmountToCall)
{
    std::string text;
    int number = 500001;
    for (const HandText& hand : kHands)
        text += sixHanded(number++, hand.button, hand.posts, hand.actions);
    const std::string file = m_input.file("limps.txt");
    vltest::writeFile(file, text);
    Array<wxString> files;
    files.append(wxString::FromUTF8(file));
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(120000));
    ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "8");
    // The posts out of turn as the rows keep them: a live big blind, a
    // dead small and a live big blind, a dead small blind.
    EXPECT_EQ(m_db->scalar("SELECT string_agg(s.flg_blind_b || '/' || s.flg_blind_ds || '/' || s.flg_blind_db, ' ' "
                           "ORDER BY h.hand_no) FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h "
                           "USING (id_hand) JOIN player p USING (id_player) WHERE p.player_name = 'P3' AND "
                           "h.hand_no > 500005"),
              "false/false/true false/true/true false/true/false");

    const std::map<std::string, std::string> expected = {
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
