// Purging sessions, tournaments, players and hands, aliases, limit and rate
// changes, on a database holding real PokerStars cash and tournament hands.
//
// The hands are imported once per program into a source database; every test
// works on a copy of it (CREATE DATABASE ... TEMPLATE).
#include "PgSupport.h"
#include "UseSite.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"

#include "Database/ConnectionManager.h"
#include "Import/DatabaseVariables.h"
#include "Import/ImportManual.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"

#include <libpq-fe.h>
#include <regex>

#include <functional>
#include <sstream>
#include <vector>

namespace {

// Runs one statement on a database of the test cluster; "" or the error.
std::string adminExec(const std::string& database, const std::string& sql)
{
    // PQconnectdb returns a connection object even when connecting fails. The error text is read
    // from that object, and PQfinish has to free it on both paths.
    PGconn* conn = PQconnectdb(vltest::pgConninfo(database).c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK)
        error = PQerrorMessage(conn);
    else {
        PGresult* res = PQexec(conn, sql.c_str());
        // Statements without a result set end in COMMAND_OK, queries in TUPLES_OK. If the text
        // holds several statements, PQexec stops at the first error and returns that one, so
        // checking a single result is enough.
        if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(res);
        // The message belongs to the result and is freed with it, so it must be copied into the
        // std::string before this call.
        PQclear(res);
    }
    PQfinish(conn);
    return error;
}

// The statistics cache as the maintenance operations reach it: records each
// call and runs a statement on the caller's connection, so that a test sees
// whether the call was inside the operation's transaction; fails on request.
class FakeCache : public StatCacheMaintenance
{
public:
    bool cacheClear(SmartPointer<Connection> connection, const wxString& game, wxString& error, bool cash,
                    bool tournament) override
    {
        // The game is written in lower case, so "Holdem" and "holdem" leave the same entry;
        // clearing only the cash cache gives "clear holdem 1 0|".
        trace += wxString::Format("clear %s %d %d|", game.Lower(), cash, tournament).utf8_string();
        return touch(connection, error);
    }
    // The main player comes first here, while ConnectionManager::setAlias takes the alias first;
    // the trace keeps this order.
    bool cacheMergePlayers(SmartPointer<Connection> connection, int mainPlayer, int aliasPlayer,
                           wxString& error) override
    {
        trace += wxString::Format("merge %d %d|", mainPlayer, aliasPlayer).utf8_string();
        return touch(connection, error);
    }
    // Both cache calls end here, after they have written their trace entry, so a call that is told
    // to fail is recorded as well. The UPDATE runs on the caller's connection and is therefore
    // undone if the caller rolls back. It needs the cache_probe row that SetUp inserts; without it
    // the statement would succeed and change nothing.
    bool touch(SmartPointer<Connection> connection, wxString& error)
    {
        if (fail) {
            error = "cache failed";
            return false;
        }
        return !connection->execute("UPDATE settings SET setting_value='touched' WHERE setting_name='cache_probe'", error)
                    .isNull();
    }
    // Entries are appended in call order and each ends in a bar, so two calls read as "clear
    // holdem 1 1|clear omaha 1 1|".
    std::string trace;
    bool fail = false;
};

// The connection manager is given the address of this object, so tests reset it by assigning a new
// FakeCache to it, which clears trace and fail but keeps the address.
FakeCache g_cache;
std::string g_source; // the imported database, "" when the import failed

// Gives each test its own copy of the imported database, registered with the connection manager
// under m_name. The operations under test run on the manager's connections, while scalar, number,
// exec and snapshot open separate ones. The checks therefore see what was committed and not what
// is still inside an open transaction.
class Maintenance : public FreshSettings
{
protected:
    static void SetUpTestSuite()
    {
        // Without a server or fixtures the site is not set up; the two VLTEST_REQUIRE macros in
        // SetUp handle that case for the tests.
        if (!vltest::pgAvailable() || !vltest::fixturesPresent())
            return;
        vltest::useSite(new PokerStarsInterface);
    }

    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        PokerStarsOptions::resetForTests();
        ConnectionManager::inst()->setStatCacheMaintenance(&g_cache);
        g_cache = FakeCache();
        // The import runs for the first test that gets here. If it fails, g_source stays empty and
        // the next SetUp tries again.
        if (g_source.empty())
            importSource();
        // An ASSERT inside importSource returns from that function alone, so SetUp has to check
        // the outcome itself before it makes a copy.
        ASSERT_FALSE(g_source.empty()) << "the fixture import failed";
        // Counts on through the program run, so the copies end in _c1, _c2 and so on, and a SetUp
        // called a second time within one test does not meet an existing name.
        static int serial = 0;
        m_copy = g_source + "_c" + std::to_string(++serial);
        // The statement is sent from the postgres database because PostgreSQL refuses to copy a
        // template that has other sessions on it. m_copy is set beforehand, so TearDown also tries
        // the drop when this step fails.
        ASSERT_EQ("", adminExec("postgres", "CREATE DATABASE " + m_copy + " TEMPLATE " + g_source));
        m_name = dbtest::addDatabase(wxString::Format("Maintenance%d", serial), m_copy);
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        // The row that FakeCache::touch updates. It is committed as 'untouched', so finding
        // 'touched' later proves that the cache was called and that its transaction was committed.
        exec("INSERT INTO settings (setting_name, setting_value) VALUES ('cache_probe', 'untouched')");
    }

    void TearDown() override
    {
        // googletest runs TearDown even after a SetUp that failed or skipped; an empty name means
        // that no copy was attempted.
        if (!m_copy.empty()) {
            // The pool's connections are closed first, since a database with open sessions cannot
            // be dropped; FORCE then ends any that remain.
            ConnectionManager::inst()->DisconnectAll(m_name);
            adminExec("postgres", "DROP DATABASE IF EXISTS " + m_copy + " WITH (FORCE)");
        }
        PokerStarsOptions::resetForTests();
    }

    void importSource()
    {
        static vltest::PgTestDatabase* source = new vltest::PgTestDatabase(); // kept for the whole run
        const wxString name = dbtest::addDatabase("MaintenanceSource", source->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        Array<wxString> files;
        const std::string dir = vltest::fixturesDir() + "/handhistories/";
        // The three files fill the three groups of tables the tests need: Hold'em cash, Hold'em
        // tournament and Omaha cash. The counts further down make sure that none of them stayed
        // empty.
        files.append(wxString::FromUTF8(dir + "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt"));
        files.append(wxString::FromUTF8(dir + "tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt"));
        files.append(wxString::FromUTF8(dir + "cash/Stars/Flop/PLO-6max-USD-2.00-4.00-201403.2.partial.txt"));
        ImportManual::inst()->startImportingFiles(files, false);
        ASSERT_TRUE(vltest::waitForManualImport(240000));
        ConnectionManager::inst()->DisconnectAll(name);
        ASSERT_NE("0", source->scalar("SELECT count(*) FROM holdem_hand_summary"));
        ASSERT_NE("0", source->scalar("SELECT count(*) FROM tourney_holdem_hand_summary"));
        ASSERT_NE("0", source->scalar("SELECT count(*) FROM omaha_hand_summary"));
        // Copies are made from it: no session of ours may stay on it.
        source->closeSession();
        // Set as the last step, so that any failed ASSERT above leaves it empty and SetUp sees the
        // failure.
        g_source = source->name();
    }

    // Asks the connection manager for a connection to this test's copy. A failure is recorded but
    // does not stop the test, so the result can be null.
    SmartPointer<Connection> connection()
    {
        wxString error;
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(m_name, error, true);
        EXPECT_FALSE(c.isNull()) << error;
        return c;
    }
    // Returns the first column of the first row as text; an SQL NULL comes back as "". A failed
    // statement or an empty result is recorded as a test failure and also gives "". If connecting
    // fails, PQexec returns null, which PQresultStatus reports as an error, so that case takes the
    // same path.
    std::string scalar(const std::string& sql)
    {
        PGconn* conn = PQconnectdb(vltest::pgConninfo(m_copy).c_str());
        PGresult* res = PQexec(conn, sql.c_str());
        std::string value;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            value = PQgetvalue(res, 0, 0);
        else
            ADD_FAILURE() << sql << ": " << PQresultErrorMessage(res);
        PQclear(res);
        PQfinish(conn);
        return value;
    }
    // The leading zero turns an SQL NULL, such as min() over no rows, into 0, and leaves "17" as
    // 17. It suits counts and ids from zero up: "-5" would become "0-5" and be read as 0.
    int number(const std::string& sql) { return std::stoi("0" + scalar(sql)); }
    // The ASSERT leaves this helper, not the test that called it: the test is marked as failed but
    // runs on.
    void exec(const std::string& sql) { ASSERT_EQ("", adminExec(m_copy, sql)) << sql; }

    // Every row of the tables a maintenance operation may change, as one text.
    std::string snapshot()
    {
        // One line per table with its name and a hash, so a mismatch shows which table changed.
        // The rows are sorted by their text, because an UPDATE can alter the order in which
        // PostgreSQL returns them, and coalesce gives an empty table a hash too.
        std::string all;
        // The list holds no Omaha table, which lets the Omaha test use it to show that Hold'em
        // rows stay as they were. It does include settings, so a committed cache call shows up as
        // a change until cache_probe is set back to 'untouched'.
        for (const char* t : {"player", "notes", "settings", "holdem_limit", "holdem_table_session_summary",
                              "holdem_hand_summary", "holdem_hand_player_statistics", "holdem_hand_player_detail",
                              "holdem_hand_player_combinations", "holdem_hand_histories", "tourney_holdem_summary",
                              "tourney_holdem_results", "tourney_holdem_hand_summary",
                              "tourney_holdem_hand_player_statistics", "tourney_holdem_hand_player_detail",
                              "tourney_holdem_blinds", "tourney_table_type"})
            all += std::string(t) + ":" +
                   scalar(std::string("SELECT md5(coalesce(string_agg(x::text, '|' ORDER BY x::text), '')) FROM ") + t +
                          " x") +
                   "\n";
        return all;
    }

    // A session of the cash fixture with several hands and players.
    int busySession()
    {
        // Picks the session with the most player rows; the second sort key settles ties, so the
        // choice is the same on each run.
        return number("SELECT id_session FROM holdem_hand_player_statistics GROUP BY id_session "
                      "ORDER BY count(*) DESC, id_session LIMIT 1");
    }

    vltest::TempDir m_prefs;
    // The database's name on the server, used by the direct connections; m_name is the name under
    // which the connection manager knows it.
    std::string m_copy;
    wxString m_name;
};

// Copies every hand of the session's hand numbers, with its player rows and
// the sessions of those rows, to another site under new ids: the same hand
// numbers at a second site.
void copyToOtherSite(const std::function<void(const std::string&)>& exec, int session)
{
    // Goes from the session to its hand numbers and back to the hands that carry them, so it is
    // the number and not the session that decides what is copied.
    const std::string hands = "(SELECT hs.id_hand FROM holdem_hand_summary hs WHERE hs.hand_no IN (SELECT h.hand_no "
                              "FROM holdem_hand_summary h JOIN holdem_hand_player_statistics s ON s.id_hand = h.id_hand "
                              "WHERE s.id_session = " +
                              std::to_string(session) + "))";
    exec("CREATE TABLE copy_hs AS SELECT * FROM holdem_hand_summary WHERE id_hand IN " + hands);
    exec("CREATE TABLE copy_ps AS SELECT * FROM holdem_hand_player_statistics WHERE id_hand IN " + hands);
    // Reads the session ids from copy_ps, so it has to run before the update below shifts them by
    // 100000.
    exec("CREATE TABLE copy_ss AS SELECT * FROM holdem_table_session_summary WHERE id_session IN "
         "(SELECT id_session FROM copy_ps)");
    // The shift keeps the new ids clear of the existing ones while hand_no stays the same: hand 12
    // becomes hand 100012 at site 300 with an equal number. Hand and session ids are shifted alike
    // in the tables that refer to them, so the copied rows still belong together.
    exec("UPDATE copy_hs SET id_hand = id_hand + 100000, id_site = 300");
    exec("UPDATE copy_ps SET id_hand = id_hand + 100000, id_session = id_session + 100000");
    exec("UPDATE copy_ss SET id_session = id_session + 100000, id_site = 300");
    exec("INSERT INTO holdem_hand_summary SELECT * FROM copy_hs");
    exec("INSERT INTO holdem_hand_player_statistics SELECT * FROM copy_ps");
    exec("INSERT INTO holdem_table_session_summary SELECT * FROM copy_ss");
    exec("DROP TABLE copy_hs, copy_ps, copy_ss");
}

std::string rowsOfSite(const std::function<std::string(const std::string&)>& scalar, int site)
{
    const std::string s = std::to_string(site);
    // Player rows carry no site of their own here and are selected through their hand. A site
    // without rows gives "", because string_agg over nothing is NULL.
    return scalar("SELECT md5(string_agg(x::text, '|' ORDER BY x::text)) FROM (SELECT hs::text FROM holdem_hand_summary "
                  "hs WHERE id_site = " +
                  s +
                  " UNION ALL SELECT ps::text FROM holdem_hand_player_statistics ps JOIN holdem_hand_summary h "
                  "USING (id_hand) WHERE h.id_site = " +
                  s + " UNION ALL SELECT ss::text FROM holdem_table_session_summary ss WHERE id_site = " + s + ") x");
}

// Two sites with equal hand numbers: changing a session of one leaves every
// row of the other as it was, and does change its own site's rows.
TEST_F(Maintenance, SessionOperationsLeaveTheOtherSiteWithEqualHandNumbersAlone)
{
    struct op_case
    {
        const char* name;
        std::function<bool(int, wxString&)> run;
    };
    const std::vector<op_case> cases = {
        {"purgeSession",
         [this](int s, wxString& e) { return ConnectionManager::inst()->purgeSession(connection(), "Holdem", s, e); }},
        {"changeLimit",
         [this](int s, wxString& e) {
             // Creates limit 900 from an existing row, since changeLimit refuses a limit that does
             // not exist. The new name sets it apart from the row it was copied from.
             exec("INSERT INTO holdem_limit SELECT 900, limit_name || ' moved', amt_sb, amt_bb, flg_nlpl, "
                  "val_nlpl_mult, limit_currency FROM holdem_limit LIMIT 1");
             return ConnectionManager::inst()->changeLimit(connection(), "Holdem", s, 900, e);
         }},
        {"setSessionRate",
         [this](int s, wxString& e) { return ConnectionManager::inst()->setSessionRate(m_name, "Holdem", s, 1.5, e); }},
    };
    // An operation changes the database for good, so the second and third case replace the copy by
    // calling TearDown and SetUp by hand; the first uses the one googletest has already prepared.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (i > 0) {
            TearDown();
            SetUp();
        }
        const int session = busySession();
        copyToOtherSite([this](const std::string& s) { exec(s); }, session);
        auto sc = [this](const std::string& s) { return scalar(s); };
        const std::string otherBefore = rowsOfSite(sc, 300);
        // A session has one row per player, hence the LIMIT; the site is taken from any of them.
        const int site = number("SELECT id_site FROM holdem_table_session_summary WHERE id_session = " +
                                std::to_string(session) + " LIMIT 1");
        const std::string ownBefore = rowsOfSite(sc, site);
        wxString error;
        ASSERT_TRUE(cases[i].run(session, error)) << error;
        EXPECT_EQ(otherBefore, rowsOfSite(sc, 300));
        // Guards against an operation that reports success and does nothing, which the check on
        // the other site alone would let through.
        EXPECT_NE(ownBefore, rowsOfSite(sc, site));
    }
}

TEST_F(Maintenance, PurgeSessionTakesTheSharedHandsTheirSessionsAndNotes)
{
    const int session = busySession();
    const std::string s = std::to_string(session);
    const int hand = number("SELECT min(id_hand) FROM holdem_hand_player_statistics WHERE id_session = " + s);
    // Counted before the purge by hand number, the way shared hands are recognised; afterwards the
    // whole table must have exactly this many rows.
    const int untouchedHands = number("SELECT count(*) FROM holdem_hand_summary WHERE hand_no NOT IN (SELECT h.hand_no "
                                      "FROM holdem_hand_summary h JOIN holdem_hand_player_statistics p USING (id_hand) "
                                      "WHERE p.id_session = " + s + ")");
    // The maximum over no rows is NULL, which number turns into 0. That is why the check on this
    // hand below is made only for a positive id.
    const int other = number("SELECT max(id_hand) FROM holdem_hand_summary WHERE id_hand NOT IN (SELECT id_hand FROM "
                             "holdem_hand_player_statistics WHERE id_session = " + s + ")");
    // Notes 1 and 3 carry the same id with different types. Only the notes typed as hand and
    // session may go; the player note must stay although its number equals the purged hand's id,
    // so "3" is what remains.
    exec("INSERT INTO notes VALUES (1, " + std::to_string(hand) + ", 'HH', now(), 'purged hand'), (2, " + s +
         ", 'HS', now(), 'purged session'), (3, " + std::to_string(hand) + ", 'P', now(), 'a player')");

    wxString error;
    ASSERT_TRUE(ConnectionManager::inst()->purgeSession(connection(), "Holdem", session, error)) << error;
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_session = " + s));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session = " + s));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_summary WHERE id_hand = " + std::to_string(hand)));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_detail WHERE id_hand = " + std::to_string(hand)));
    // Other players' rows of the purged hands went with them; their other hands stay.
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_statistics p WHERE NOT EXISTS (SELECT 1 FROM "
                        "holdem_hand_summary h WHERE h.id_hand = p.id_hand)"));
    EXPECT_EQ(untouchedHands, number("SELECT count(*) FROM holdem_hand_summary"));
    if (other > 0) {
        EXPECT_EQ(1, number("SELECT count(*) FROM holdem_hand_summary WHERE id_hand = " + std::to_string(other)));
    }
    EXPECT_EQ("3", scalar("SELECT string_agg(id_note::text, ',') FROM notes"));
}

TEST_F(Maintenance, PurgeTournamentAndThenEmptyPlayers)
{
    const int tourney = number("SELECT min(id_tourney) FROM tourney_holdem_hand_summary");
    const std::string t = std::to_string(tourney);
    const int hand = number("SELECT min(id_hand) FROM tourney_holdem_hand_summary WHERE id_tourney = " + t);
    // UNION drops duplicates, so a player with both Hold'em and Omaha sessions counts once.
    // Leaving out the Omaha half would make the expected number too small for the comparison after
    // purgeEmptyPlayers.
    const int cashPlayers = number("SELECT count(DISTINCT id_player_real) FROM (SELECT id_player_real FROM "
                                   "holdem_table_session_summary UNION SELECT id_player_real FROM "
                                   "omaha_table_session_summary) AS cash");
    // Tournament notes have types of their own, THH for the hand and THS for the tournament, and
    // the purge has to remove both.
    exec("INSERT INTO notes VALUES (1, " + std::to_string(hand) + ", 'THH', now(), 'hand'), (2, " + t +
         ", 'THS', now(), 'tournament')");

    wxString error;
    ASSERT_TRUE(ConnectionManager::inst()->purgeTournament(connection(), "Holdem", tourney, error)) << error;
    for (const char* table : {"tourney_holdem_hand_summary", "tourney_holdem_summary", "tourney_holdem_results"})
        EXPECT_EQ(0, number(std::string("SELECT count(*) FROM ") + table + " WHERE id_tourney = " + t)) << table;
    EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_hand_player_statistics WHERE id_hand = " +
                        std::to_string(hand)));
    EXPECT_EQ(0, number("SELECT count(*) FROM notes"));

    // Players of the tournament only are gone now; cash players stay, and so
    // does the player note of a cash player.
    const int cashPlayer = number("SELECT min(id_player_real) FROM holdem_table_session_summary");
    exec("INSERT INTO notes VALUES (5, " + std::to_string(cashPlayer) + ", 'P', now(), 'kept')");
    ASSERT_TRUE(ConnectionManager::inst()->purgeEmptyPlayers(m_name, error)) << error;
    // Just the players with cash sessions remain. Rows with an id of zero or below are kept out of
    // the count.
    EXPECT_EQ(cashPlayers, number("SELECT count(*) FROM player WHERE id_player > 0"));
    // With the tournament purged, its blind levels are gone as well by this point.
    EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_blinds"));
    EXPECT_EQ(1, number("SELECT count(*) FROM notes"));
}

// Session rows of the game's tables that differ from the sums over their hands.
std::string sessionMismatches(const std::string& game)
{
    // Recomputes hands, wins, winnings and pots for each session and player and counts the stored
    // rows that disagree: a row with cnt_hands 10 over nine player rows adds 1. The inner join
    // passes over a session row that has no hands left, so tests that care about such rows count
    // them separately.
    return "SELECT count(*) FROM " + game + "_table_session_summary ss JOIN (SELECT p.id_session, p.id_player, "
           "count(*) n, sum(CASE WHEN p.flg_won_hand THEN 1 ELSE 0 END) w, sum(p.amt_won) won, sum(h.amt_pot) pot "
           "FROM " + game + "_hand_player_statistics p JOIN " + game + "_hand_summary h USING (id_hand) GROUP BY 1, "
           "2) x ON x.id_session = ss.id_session AND x.id_player = ss.id_player WHERE ss.cnt_hands <> x.n OR "
           "ss.cnt_hands_won <> x.w OR ss.amt_won <> x.won OR ss.amt_pot <> x.pot";
}

// The session rows of every player of a purged hand equal the sums over the
// hands that remain in them.
TEST_F(Maintenance, PurgeHandKeepsSessionsEqualToTheirRemainingHands)
{
    const std::string mismatches = sessionMismatches("holdem");
    // Has to hold before the purge; otherwise a later mismatch could come from the import and not
    // from purgeHand.
    ASSERT_EQ(0, number(mismatches)) << "the import's sessions do not match their hands";

    // A hand won outright by one player who was not its only player, and a
    // hand that the players lost (the other players' rows of the same hand).
    const int hand = number("SELECT p.id_hand FROM holdem_hand_player_statistics p JOIN holdem_hand_summary h USING "
                            "(id_hand) WHERE p.flg_won_hand AND h.amt_pot > 0 GROUP BY p.id_hand HAVING count(*) = 1 "
                            "ORDER BY p.id_hand LIMIT 1");
    ASSERT_GT(hand, 0);
    // The query above looks at winners' rows alone, so its count of 1 means one winner. This makes
    // sure that others took part and their sessions have to be recalculated too.
    ASSERT_GT(number("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_hand = " + std::to_string(hand)), 1);
    exec("INSERT INTO notes VALUES (1, " + std::to_string(hand) + ", 'HH', now(), 'hand')");
    const int sessionRows = number("SELECT count(*) FROM holdem_table_session_summary");
    // Session rows that consist of this one hand must disappear and not stay behind with zero
    // hands. With 40 rows of which 2 hold nothing else, 38 have to remain.
    const int onlyHand = number("SELECT count(*) FROM holdem_table_session_summary ss JOIN holdem_hand_player_statistics "
                                "p ON p.id_session = ss.id_session AND p.id_player = ss.id_player WHERE p.id_hand = " +
                                std::to_string(hand) + " AND ss.cnt_hands = 1");

    wxString error;
    ASSERT_TRUE(ConnectionManager::inst()->purgeHand("holdem", m_name, hand, false, error)) << error;
    EXPECT_EQ(0, number(mismatches));
    EXPECT_EQ(sessionRows - onlyHand, number("SELECT count(*) FROM holdem_table_session_summary"));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_summary WHERE id_hand = " + std::to_string(hand)));
    EXPECT_EQ(0, number("SELECT count(*) FROM notes"));
    EXPECT_EQ("clear holdem 1 0|", g_cache.trace);
    // Read over a separate connection, so the cache's update must have been committed along with
    // the purge.
    EXPECT_EQ("touched", scalar("SELECT setting_value FROM settings WHERE setting_name = 'cache_probe'"));

    // A tournament hand: the tournament cache is reset, no session is touched.
    const int tourneyHand = number("SELECT min(id_hand) FROM tourney_holdem_hand_summary");
    g_cache.trace.clear();
    ASSERT_TRUE(ConnectionManager::inst()->purgeHand("Holdem", m_name, tourneyHand, true, error)) << error;
    EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_hand_summary WHERE id_hand = " +
                        std::to_string(tourneyHand)));
    EXPECT_EQ("clear holdem 0 1|", g_cache.trace);
}

// The Omaha tables: a purged hand leaves its sessions equal to their
// remaining hands and clears the Omaha cash cache; rate, limit and purge of
// an Omaha session change Omaha rows and leave every Hold'em table alone.
TEST_F(Maintenance, OmahaHandsAndSessionsUseTheOmahaTables)
{
    // Taken before the first Omaha change and compared at the end, so it covers the four
    // operations in between.
    const std::string holdem = snapshot();
    const std::string mismatches = sessionMismatches("omaha");
    ASSERT_EQ(0, number(mismatches)) << "the import's Omaha sessions do not match their hands";
    ConnectionManager* cm = ConnectionManager::inst();
    wxString error;

    const int hand = number("SELECT min(id_hand) FROM omaha_hand_summary");
    // The game name is accepted in any case: "OMAHA" here, "Omaha" and "omaha" further down, with
    // the trace in lower case.
    ASSERT_TRUE(cm->purgeHand("OMAHA", m_name, hand, false, error)) << error;
    EXPECT_EQ(0, number("SELECT count(*) FROM omaha_hand_summary WHERE id_hand = " + std::to_string(hand)));
    EXPECT_EQ(0, number(mismatches));
    EXPECT_EQ("clear omaha 1 0|", g_cache.trace);

    // Chosen after the hand was purged, so the session is one that still has hands for the next
    // steps.
    const int session = number("SELECT id_session FROM omaha_hand_player_statistics GROUP BY id_session ORDER BY "
                               "count(*) DESC, id_session LIMIT 1");
    ASSERT_GT(session, 0);
    const std::string s = std::to_string(session);
    const std::string sessionRows = "SELECT md5(string_agg(x::text, '|' ORDER BY x::text)) FROM "
                                    "omaha_table_session_summary x WHERE id_session = " + s;
    const std::string rateBefore = scalar(sessionRows);
    ASSERT_TRUE(cm->setSessionRate(m_name, "Omaha", session, 1.5, error)) << error;
    EXPECT_NE(rateBefore, scalar(sessionRows));

    // Going through a helper table allows SELECT * with two columns changed, so the column list of
    // omaha_limit need not be repeated. The statements travel in one string, which PostgreSQL runs
    // as a single transaction.
    exec("CREATE TABLE moved AS SELECT * FROM omaha_limit LIMIT 1; UPDATE moved SET id_limit = 900, limit_name = "
         "limit_name || ' moved'; INSERT INTO omaha_limit SELECT * FROM moved; DROP TABLE moved");
    ASSERT_TRUE(cm->changeLimit(connection(), "omaha", session, 900, error)) << error;
    EXPECT_EQ(0, number("SELECT count(*) FROM omaha_hand_player_statistics WHERE id_session = " + s +
                        " AND id_limit <> 900"));
    EXPECT_EQ(0, number("SELECT count(*) FROM omaha_table_session_summary WHERE id_session = " + s +
                        " AND id_limit <> 900"));

    ASSERT_TRUE(cm->purgeSession(connection(), "Omaha", session, error)) << error;
    EXPECT_EQ(0, number("SELECT count(*) FROM omaha_hand_player_statistics WHERE id_session = " + s));
    EXPECT_EQ(0, number("SELECT count(*) FROM omaha_table_session_summary WHERE id_session = " + s));
    // The purge must also leave the remaining Omaha sessions in step with their hands.
    EXPECT_EQ(0, number(mismatches));
    // The stand-in cache marks the settings table when it is called.
    exec("UPDATE settings SET setting_value = 'untouched' WHERE setting_name = 'cache_probe'");
    EXPECT_EQ(holdem, snapshot());
}

// Aliasing a cash player to a tournament player (they never met), then
// removing the alias, gives back every column the link rewrote.
TEST_F(Maintenance, SetAliasThenRemoveAliasRestoresEveryRewrittenColumn)
{
    // The alias is a player who won a cash hand, so that the link has a winner column to rewrite
    // as well as player columns.
    const int alias = number("SELECT p.id_player FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h USING "
                             "(id_hand) JOIN player p ON p.id_player = s.id_player WHERE s.flg_won_hand "
                             "ORDER BY p.id_player LIMIT 1");
    // The main player has tournament results but no Hold'em cash hands, which means the two cannot
    // have shared a hand and the link is not refused.
    const int main = number("SELECT id_player FROM tourney_holdem_results WHERE id_player NOT IN (SELECT id_player FROM "
                            "holdem_hand_player_statistics) ORDER BY id_player LIMIT 1");
    ASSERT_GT(alias, 0);
    ASSERT_GT(main, 0);
    const std::string before = snapshot();
    const std::string a = std::to_string(alias), m = std::to_string(main);

    wxString error;
    ASSERT_TRUE(ConnectionManager::inst()->setAlias(m_name, alias, main, error)) << error;
    EXPECT_EQ("merge " + m + " " + a + "|", g_cache.trace);
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + a));
    // The rows now count for the main player, while id_player_real keeps the screen name that
    // played them; this is what tells the alias's rows apart when the link is removed.
    EXPECT_LT(0, number("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + m +
                        " AND id_player_real = " + a));
    EXPECT_LT(0, number("SELECT count(*) FROM holdem_hand_summary WHERE id_winner = " + m));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_player = " + a));
    EXPECT_EQ(main, number("SELECT id_player_alias FROM player WHERE id_player = " + a));

    g_cache.trace.clear();
    ASSERT_TRUE(ConnectionManager::inst()->removeAlias(m_name, alias, error)) << error;
    // Linking merges two players in the cache, but unlinking empties it for both games, cash and
    // tournament.
    EXPECT_EQ("clear holdem 1 1|clear omaha 1 1|", g_cache.trace);
    // Both calls committed 'touched' into settings, which is part of the snapshot; without this
    // step the comparison would fail although the link was fully undone.
    exec("UPDATE settings SET setting_value = 'untouched' WHERE setting_name = 'cache_probe'");
    EXPECT_EQ(before, snapshot());
}

TEST_F(Maintenance, RefusalsChangeNothing)
{
    const int session = busySession();
    const int cashA = number("SELECT min(id_player) FROM holdem_hand_player_statistics WHERE id_session = " +
                             std::to_string(session));
    // The highest player id among those who sat in a hand with cashA, so this pair must be refused
    // for having met.
    const int cashB = number("SELECT max(id_player) FROM holdem_hand_player_statistics WHERE id_hand IN (SELECT id_hand "
                             "FROM holdem_hand_player_statistics WHERE id_player = " +
                             std::to_string(cashA) + ") AND id_player <> " + std::to_string(cashA));
    const int tourneyA = number("SELECT min(id_player) FROM tourney_holdem_results");
    const int tourneyB = number("SELECT max(id_player) FROM tourney_holdem_results");
    // Any player apart from the four above. The link made below turns it into an alias, and
    // tourneyA into a player who has one; three of the refusals depend on that.
    const int loner = number("SELECT max(id_player) FROM player WHERE id_player NOT IN (" + std::to_string(cashA) +
                             "," + std::to_string(cashB) + "," + std::to_string(tourneyA) + "," +
                             std::to_string(tourneyB) + ")");
    // A Hold'em session id that no Omaha session has.
    const int holdemOnly = number("SELECT max(id_session) FROM holdem_table_session_summary WHERE id_session NOT IN "
                                  "(SELECT id_session FROM omaha_table_session_summary)");
    ASSERT_GT(cashB, 0);
    ASSERT_GT(holdemOnly, 0);
    ASSERT_NE(tourneyA, tourneyB);
    // A prior link: loner is an alias of tourneyA.
    exec("UPDATE player SET id_player_alias = " + std::to_string(tourneyA) + " WHERE id_player = " +
         std::to_string(loner));
    // Taken after the link is written, since that is a change made by the test itself.
    const std::string before = snapshot();

    ConnectionManager* cm = ConnectionManager::inst();
    struct refusal
    {
        const char* name;
        std::function<bool(wxString&)> run;
        std::string error;
    };
    // The refusals can share one database copy because none of them may change it. The messages
    // are compared in full, so a case that is refused for another reason than the intended one
    // fails.
    const std::vector<refusal> cases = {
        {"unknown game", [&](wxString& e) { return cm->purgeSession(connection(), "Stud", session, e); },
         "Unknown game \"Stud\": expected Holdem or Omaha."},
        {"unknown session", [&](wxString& e) { return cm->purgeSession(connection(), "Holdem", 987654, e); },
         "Session 987654 does not exist."},
        {"unknown tournament", [&](wxString& e) { return cm->purgeTournament(connection(), "Holdem", 987654, e); },
         "Tournament 987654 does not exist."},
        {"unknown limit", [&](wxString& e) { return cm->changeLimit(connection(), "Holdem", session, 9876, e); },
         "Limit 9876 does not exist."},
        {"unknown hand", [&](wxString& e) { return cm->purgeHand("Holdem", m_name, 987654, false, e); },
         "Hand 987654 does not exist."},
        {"unknown tournament hand", [&](wxString& e) { return cm->purgeHand("Holdem", m_name, 987654, true, e); },
         "Hand 987654 does not exist."},
        {"rate of no session", [&](wxString& e) { return cm->setSessionRate(m_name, "Omaha", holdemOnly, 2.0, e); },
         wxString::Format("Session %d does not exist.", holdemOnly).utf8_string()},
        {"no session found",
         [&](wxString& e) {
             // With no known id in the list the call fails; SessionRateAndSessionInfo shows that
             // unknown ids next to a known one do no harm.
             Array<int> ids;
             ids.append(987654);
             Array<ConnectionManager::SessionCurrencyInfo> info;
             return cm->getSessionInfo(m_name, "Holdem", ids, info, e);
         },
         "Error retrieving session information."},
        {"alias of itself", [&](wxString& e) { return cm->setAlias(m_name, cashA, cashA, e); },
         "A screen name cannot be an alias of itself."},
        {"shared a hand", [&](wxString& e) { return cm->setAlias(m_name, cashA, cashB, e); },
         "You cannot alias a screen name that has played hands against the player."},
        {"shared a tournament hand", [&](wxString& e) { return cm->setAlias(m_name, tourneyB, tourneyA, e); },
         "You cannot alias a screen name that has played hands against the player."},
        {"main with aliases", [&](wxString& e) { return cm->setAlias(m_name, tourneyA, cashA, e); },
         "You cannot alias a screen name that has aliases."},
        {"already an alias", [&](wxString& e) { return cm->setAlias(m_name, loner, cashA, e); },
         "This screen name is already an alias of another screen name."},
        {"main is an alias", [&](wxString& e) { return cm->setAlias(m_name, cashA, loner, e); },
         "You cannot alias a screen name to a screen name that is itself an alias."},
        {"unknown player", [&](wxString& e) { return cm->setAlias(m_name, 987654, cashA, e); },
         "Player 987654 does not exist."},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        wxString error;
        EXPECT_FALSE(c.run(error));
        EXPECT_EQ(c.error, error.utf8_string());
    }
    EXPECT_EQ(before, snapshot());
    // A refusal has to come before the cache is called, so the trace stays empty.
    EXPECT_EQ("", g_cache.trace);
}

TEST_F(Maintenance, TournamentPlayersWhoMetAreRefused)
{
    const int a = number("SELECT min(id_player) FROM tourney_holdem_results");
    const int b = number("SELECT max(id_player) FROM tourney_holdem_results");
    ASSERT_NE(a, b);
    wxString error;
    EXPECT_FALSE(ConnectionManager::inst()->setAlias(m_name, b, a, error));
    EXPECT_EQ("You cannot alias a screen name that has played hands against the player.", error);
    // Removes the evidence of shared hands but leaves the results of the tournament. The second
    // attempt is then refused with the tournament message, which the check on hands had hidden
    // before.
    exec("DELETE FROM tourney_holdem_hand_player_statistics");
    EXPECT_FALSE(ConnectionManager::inst()->setAlias(m_name, b, a, error));
    EXPECT_EQ("You cannot alias a screen name that has played tournaments against the player.", error);
}

// While an import state exists for the database, the operations that would
// remove or move rows it holds ids of refuse.
TEST_F(Maintenance, RefusedWhileAnImportStateExists)
{
    using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
    const int session = busySession();
    const int tourney = number("SELECT min(id_tourney) FROM tourney_holdem_summary");
    const int limit = number("SELECT min(id_limit) FROM holdem_limit");
    const int hand = number("SELECT min(id_hand) FROM holdem_hand_summary");
    const std::string before = snapshot();
    // Holding these variables is enough to count as an import; no file is read. They must be
    // released before the purge at the end, which would otherwise be refused like the others.
    DatabaseVariables* vars = DatabaseVariables::get(m_name, nullptr, false);
    ConnectionManager* cm = ConnectionManager::inst();
    const std::vector<std::pair<const char*, std::function<bool(wxString&)>>> cases = {
        {"purgeSession", [&](wxString& e) { return cm->purgeSession(connection(), "Holdem", session, e); }},
        {"purgeTournament", [&](wxString& e) { return cm->purgeTournament(connection(), "Holdem", tourney, e); }},
        {"purgeEmptyPlayers", [&](wxString& e) { return cm->purgeEmptyPlayers(m_name, e); }},
        {"changeLimit", [&](wxString& e) { return cm->changeLimit(connection(), "Holdem", session, limit, e); }},
        {"setSessionRate", [&](wxString& e) { return cm->setSessionRate(m_name, "Holdem", session, 1.25, e); }},
        {"purgeHand", [&](wxString& e) { return cm->purgeHand("Holdem", m_name, hand, false, e); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        wxString error;
        EXPECT_FALSE(c.second(error));
        EXPECT_EQ("Hands are being imported into database \"" + m_name +
                      "\": wait until the import has ended, then try again. The live import goes on "
                      "until Stop Auto Import on the Import tab ends it.",
                  error);
    }
    DatabaseVariables::release(vars);
    EXPECT_EQ(before, snapshot());
    wxString error;
    // The same purge that was refused first now succeeds, so it was the import state and nothing
    // about the session that stood in the way.
    EXPECT_TRUE(cm->purgeSession(connection(), "Holdem", session, error)) << error;
}

// A purge or limit change empties its game's cache inside its own
// transaction: the cache's step is part of the change, and when it fails
// nothing of the change is stored.
TEST_F(Maintenance, PurgeAndLimitChangeEmptyTheCacheInTheirTransaction)
{
    const int session = busySession();
    const int tourney = number("SELECT min(id_tourney) FROM tourney_holdem_summary");
    const int limit = number("SELECT max(id_limit) FROM holdem_limit");
    ConnectionManager* cm = ConnectionManager::inst();
    // Pairs an operation with the one cache entry it must leave: cash for limit and session,
    // tournament for purgeTournament. The session purge comes last because changeLimit needs the
    // session to exist.
    const struct
    {
        const char* name;
        std::function<bool(wxString&)> run;
        const char* trace;
    } cases[] = {
        {"changeLimit", [&](wxString& e) { return cm->changeLimit(connection(), "Holdem", session, limit, e); },
         "clear holdem 1 0|"},
        {"purgeTournament", [&](wxString& e) { return cm->purgeTournament(connection(), "Holdem", tourney, e); },
         "clear holdem 0 1|"},
        {"purgeSession", [&](wxString& e) { return cm->purgeSession(connection(), "Holdem", session, e); },
         "clear holdem 1 0|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each round, as the case before has changed the database by succeeding.
        const std::string before = snapshot();
        g_cache = FakeCache();
        // The first run fails in the cache step, the second succeeds on the same data. That the
        // second works also shows that the first left its rows in place and the connection usable.
        g_cache.fail = true;
        wxString error;
        EXPECT_FALSE(c.run(error));
        EXPECT_EQ("cache failed", error);
        EXPECT_EQ(before, snapshot());
        g_cache = FakeCache();
        ASSERT_TRUE(c.run(error)) << error;
        EXPECT_EQ(c.trace, g_cache.trace);
        EXPECT_EQ("touched", scalar("SELECT setting_value FROM settings WHERE setting_name = 'cache_probe'"));
        // Without this the next case would find 'touched' from the round before, and its own check
        // would prove nothing.
        exec("UPDATE settings SET setting_value = 'untouched' WHERE setting_name = 'cache_probe'");
    }
}

// A COMMIT that the server refuses (a deferred constraint trigger) is a
// failure, and nothing of the operation is stored.
TEST_F(Maintenance, RefusedCommitReturnsFalseAndChangesNothing)
{
    // The function raises an error whenever it runs. Since the triggers below are deferred, the
    // statements of an operation go through and the error arises at COMMIT.
    exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused at commit'; "
         "END $$");
    // The triggers fire per row, so an operation meets them once it updates or deletes at least
    // one row in these tables. Creating them last in the setup is not required, because the
    // queries below only read.
    for (const char* table : {"holdem_table_session_summary", "player", "holdem_hand_summary"})
        exec(std::string("CREATE CONSTRAINT TRIGGER refuse_") + table + " AFTER UPDATE OR DELETE ON " + table +
             " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse()");
    const int session = busySession();
    const int hand = number("SELECT min(id_hand) FROM holdem_hand_summary");
    const int alias = number("SELECT min(id_player) FROM holdem_hand_player_statistics");
    const int main = number("SELECT id_player FROM tourney_holdem_results WHERE id_player NOT IN (SELECT id_player FROM "
                            "holdem_hand_player_statistics) ORDER BY id_player LIMIT 1");
    const std::string before = snapshot();
    ConnectionManager* cm = ConnectionManager::inst();
    const std::vector<std::pair<const char*, std::function<bool(wxString&)>>> cases = {
        {"purgeSession", [&](wxString& e) { return cm->purgeSession(connection(), "Holdem", session, e); }},
        {"setSessionRate", [&](wxString& e) { return cm->setSessionRate(m_name, "Holdem", session, 1.25, e); }},
        {"purgeHand", [&](wxString& e) { return cm->purgeHand("Holdem", m_name, hand, false, e); }},
        {"setAlias", [&](wxString& e) { return cm->setAlias(m_name, alias, main, e); }},
        {"removeAlias", [&](wxString& e) { return cm->removeAlias(m_name, alias, e); }},
    };
    // The cases run on one copy, as each must leave it unchanged. Since setAlias is refused,
    // removeAlias works on a player without a link, and it too has to reach the COMMIT and report
    // its failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        wxString error;
        EXPECT_FALSE(c.second(error));
        EXPECT_NE(wxNOT_FOUND, error.Find("refused at commit")) << error;
        EXPECT_EQ(before, snapshot());
    }
}

// The server connection ends in the middle of an operation (a trigger on a
// table the operation changes ends its own session): the operation fails
// with the driver's text, the server has dropped the open transaction, and
// the pool's connection is usable again for the next one.
TEST_F(Maintenance, ConnectionLostMidwayReturnsFalseAndChangesNothing)
{
    // The function ends the server process it runs in, so the client loses its connection in the
    // middle of the statement.
    exec("CREATE FUNCTION drop_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
         "pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$");
    // Statement triggers fire even if no row matches, so touching one of these tables with an
    // UPDATE or DELETE is enough to lose the connection.
    for (const char* table : {"holdem_table_session_summary", "player", "holdem_hand_summary"})
        exec(std::string("CREATE TRIGGER drop_") + table + " AFTER UPDATE OR DELETE ON " + table +
             " FOR EACH STATEMENT EXECUTE FUNCTION drop_session()");
    const int session = busySession();
    const int hand = number("SELECT min(id_hand) FROM holdem_hand_summary");
    const int alias = number("SELECT min(id_player) FROM holdem_hand_player_statistics");
    const int main = number("SELECT id_player FROM tourney_holdem_results WHERE id_player NOT IN (SELECT id_player FROM "
                            "holdem_hand_player_statistics) ORDER BY id_player LIMIT 1");
    const int limit = number("SELECT max(id_limit) FROM holdem_limit");
    const std::string before = snapshot();
    ConnectionManager* cm = ConnectionManager::inst();
    const std::vector<std::pair<const char*, std::function<bool(wxString&)>>> cases = {
        {"purgeSession", [&](wxString& e) { return cm->purgeSession(connection(), "Holdem", session, e); }},
        {"changeLimit", [&](wxString& e) { return cm->changeLimit(connection(), "Holdem", session, limit, e); }},
        {"setSessionRate", [&](wxString& e) { return cm->setSessionRate(m_name, "Holdem", session, 1.25, e); }},
        {"purgeHand", [&](wxString& e) { return cm->purgeHand("Holdem", m_name, hand, false, e); }},
        {"setAlias", [&](wxString& e) { return cm->setAlias(m_name, alias, main, e); }},
    };
    // From the second case on, the operation also depends on the pool having replaced the
    // connection that the case before lost.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        wxString error;
        EXPECT_FALSE(c.second(error));
        EXPECT_NE(wxNOT_FOUND, error.Find("Connection Lost to Database")) << error;
        // The snapshot opens its own connections and only reads, so it does not set off the
        // triggers.
        EXPECT_EQ(before, snapshot());
    }
    // The pooled connection was reset: a refusal is answered as before.
    wxString error;
    // An unknown hand is refused before anything is changed, so no trigger fires. Getting this
    // message and not the one about a lost connection shows that the query reached the server.
    EXPECT_FALSE(cm->purgeHand("Holdem", m_name, 999999, false, error));
    EXPECT_EQ(error, "Hand 999999 does not exist.");
}

TEST_F(Maintenance, SessionRateAndSessionInfo)
{
    const int session = busySession();
    const std::string s = std::to_string(session);
    wxString error;
    // Has to exist before the call, because the timing line checked below is logged while
    // setSessionRate runs.
    dbtest::LogCapture log;
    ASSERT_TRUE(ConnectionManager::inst()->setSessionRate(m_name, "Holdem", session, 1.5, error)) << error;
    // The rate is stored both in the session rows and in the player rows of the hands; the two
    // must agree. The column has eight decimals, so 1.5 reads as "1.50000000".
    EXPECT_EQ("1.50000000", scalar("SELECT DISTINCT val_curr_conv FROM holdem_table_session_summary WHERE id_session = " + s));
    EXPECT_EQ("1.50000000", scalar("SELECT DISTINCT val_curr_conv FROM holdem_hand_player_statistics WHERE id_session = " + s));
    // The five timings: the whole call, the sessions and the hands read, the
    // hands' and the sessions' statements; each part within the whole.
    const std::string text = log.text();
    // The matches point into the searched string, so the text is kept in a named variable that
    // lives as long as they are used.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m,
                                  std::regex("setSessionRate: Total: ([0-9.]+) ms, GS: ([0-9.]+) ms, GH: ([0-9.]+) ms, "
                                             "PH: ([0-9.]+) ms, PS: ([0-9.]+) ms")))
        << text;
    const double total = std::stod(m[1]);
    EXPECT_GT(total, 0);
    // Groups 2 to 5 are parts of the call timed by group 1. With parts of 3, 2, 4 and 1 ms the
    // total must be at least 10.
    EXPECT_LE(std::stod(m[2]) + std::stod(m[3]) + std::stod(m[4]) + std::stod(m[5]), total);

    Array<int> ids;
    // The known session stands between two unknown ids, which have to be passed over without an
    // error and without an entry in the result.
    for (int id : {987654, session, 987655})
        ids.append(id);
    Array<ConnectionManager::SessionCurrencyInfo> info;
    ASSERT_TRUE(ConnectionManager::inst()->getSessionInfo(m_name, "Holdem", ids, info, error)) << error;
    // The session may give more than one entry, so the loop checks each of them against it instead
    // of expecting exactly one.
    ASSERT_GE(info.getSize(), 1);
    for (int i = 0; i < info.getSize(); ++i) {
        EXPECT_EQ(session, info.access(i).id_session);
        EXPECT_EQ(scalar("SELECT DISTINCT l.limit_currency FROM holdem_table_session_summary s JOIN holdem_limit l "
                         "USING (id_limit) WHERE s.id_session = " + s),
                  info.access(i).currency.utf8_string());
        EXPECT_TRUE(info.access(i).date_start.IsValid());
    }
}

} // namespace
