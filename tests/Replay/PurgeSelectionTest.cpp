// The purge's selection statements, its lists of choices and its run, on
// copies of a database holding real PokerStars and Full Tilt hands.
#include "PurgeDatabase.h"
#include "StoredRowsCheck.h"

#include "Import/DatabaseVariables.h"
#include "Import/ImportManual.h"
#include "ManualImportRun.h"
#include "Replay/PurgeSelection.h"
#include "Tournaments/LimitAdjust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

Array<int> ids(std::initializer_list<int> values)
{
    Array<int> out;
    for (int v : values)
        out.append(v);
    return out;
}

PurgeSelection::Dates dates(int which, int y1 = 2014, int m1 = 1, int d1 = 1, int y2 = 2014, int m2 = 1, int d2 = 1)
{
    PurgeSelection::Dates d;
    d.which = which;
    d.first = wxDateTime(d1, static_cast<wxDateTime::Month>(m1 - 1), y1, 12);
    d.second = wxDateTime(d2, static_cast<wxDateTime::Month>(m2 - 1), y2, 12);
    return d;
}

TEST(PurgeStatements, CashStatementsByCondition)
{
    struct Case
    {
        const char* name;
        PurgeSelection::Cash cash;
        const char* game;
        const char* expected;
    };
    PurgeSelection::Cash example;
    example.dates = dates(2);
    example.sites = ids({100, 200});
    PurgeSelection::Cash oneDay;
    oneDay.dates = dates(1, 2013, 5, 7);
    oneDay.limits = ids({3});
    PurgeSelection::Cash between;
    between.dates = dates(3, 2012, 12, 31, 2013, 2, 1);
    PurgeSelection::Cash nobody;
    nobody.observedOnly = true;
    PurgeSelection::Cash observed;
    observed.observedOnly = true;
    observed.observedPlayer = 42;
    PurgeSelection::Cash notTicked;
    notTicked.observedPlayer = 42;
    const std::vector<Case> cases = {
        {"example", example, "Holdem",
         "SELECT id_session FROM holdem_table_session_summary WHERE 1=1 AND (date_start >= '2014/01/01 00:00:00') "
         "AND (id_site IN (100,200))"},
        {"one day, both bounds", oneDay, "Omaha",
         "SELECT id_session FROM omaha_table_session_summary WHERE 1=1 AND (date_start >= '2013/05/07 00:00:00' AND "
         "date_start <= '2013/05/07 23:59:59') AND (id_limit IN (3))"},
        {"between", between, "Holdem",
         "SELECT id_session FROM holdem_table_session_summary WHERE 1=1 AND (date_start >= '2012/12/31 00:00:00' AND "
         "date_start <= '2013/02/01 23:59:59')"},
        {"observed only without a player", nobody, "Holdem",
         "SELECT id_session FROM holdem_table_session_summary WHERE 1=1"},
        {"a player but observed only unticked", notTicked, "Holdem",
         "SELECT id_session FROM holdem_table_session_summary WHERE 1=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.expected), PurgeSelection::cashStatement(c.game, c.cash)) << c.name;

    // The sessions kept (the unit of the player's sessions) are left out,
    // and only when Observed Only is ticked for a player.
    const struct
    {
        const char* name;
        PurgeSelection::Cash cash;
        const char* expected;
    } kept[] = {
        {"observed only", observed,
         "SELECT id_session FROM omaha_table_session_summary WHERE 1=1 AND (NOT EXISTS (SELECT 1 FROM "
         "unnest('{5,7}'::integer[]) unit(id) WHERE unit.id = omaha_table_session_summary.id_session))"},
        {"observed only without a player", nobody, "SELECT id_session FROM omaha_table_session_summary WHERE 1=1"},
        {"a player but observed only unticked", notTicked,
         "SELECT id_session FROM omaha_table_session_summary WHERE 1=1"},
    };
    for (const auto& c : kept)
        EXPECT_EQ(wxString(c.expected), PurgeSelection::cashStatement("Omaha", c.cash, ids({5, 7}))) << c.name;
    EXPECT_EQ(wxString("SELECT id_session FROM omaha_table_session_summary WHERE 1=1"),
              PurgeSelection::cashStatement("Omaha", observed))
        << "a player without sessions keeps none";
}

TEST(PurgeStatements, TournamentStatementsByCondition)
{
    struct Case
    {
        const char* name;
        PurgeSelection::Tournament tournament;
        const char* expected;
    };
    PurgeSelection::Tournament na;
    na.buyins.append("N/A");
    PurgeSelection::Tournament amounts;
    amounts.buyins.append("$1,000.00");
    amounts.buyins.append("N/A");
    amounts.buyins.append("$5.50");
    amounts.sites = ids({100});
    PurgeSelection::Tournament joined;
    joined.tableTypes = ids({2, 7});
    joined.filterSql = " AND (tourney_table_type.id_table_type = tourney_holdem_summary.id_table_type AND "
                       "tourney_table_type.val_seats = 2)";
    PurgeSelection::Tournament observed;
    observed.dates = dates(2, 2012, 9, 1);
    observed.observedOnly = true;
    observed.observedPlayer = 9;
    PurgeSelection::Tournament nobody;
    nobody.observedOnly = true;
    const std::vector<Case> cases = {
        {"N/A alone", na, "SELECT id_tourney FROM tourney_holdem_summary WHERE 1=1 AND (amt_buyin IN (0.0))"},
        {"amounts", amounts,
         "SELECT id_tourney FROM tourney_holdem_summary WHERE 1=1 AND (id_site IN (100)) AND (amt_buyin IN "
         "(1000.00,0.0,5.50))"},
        {"table types with a filter option", joined,
         "SELECT id_tourney FROM tourney_holdem_summary, tourney_table_type WHERE 1=1 AND "
         "(tourney_holdem_summary.id_table_type IN (2,7)) AND (tourney_table_type.id_table_type = "
         "tourney_holdem_summary.id_table_type AND tourney_table_type.val_seats = 2)"},
        {"observed only", observed,
         "SELECT id_tourney FROM tourney_holdem_summary WHERE 1=1 AND (date_start >= '2012/09/01 00:00:00') AND "
         "(id_tourney NOT IN (SELECT DISTINCT id_tourney FROM tourney_holdem_results WHERE id_player=9))"},
        {"observed only without a player", nobody, "SELECT id_tourney FROM tourney_holdem_summary WHERE 1=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.expected), PurgeSelection::tournamentStatement("Holdem", c.tournament)) << c.name;
}

TEST(PurgeStatements, ErrorsAreEscapedAndRepeatedTextsShownOnce)
{
    Array<wxString> errors;
    errors.append("relation \"x<y>\" & co");
    errors.append("lost");
    errors.append("relation \"x<y>\" & co");
    EXPECT_EQ("There were errors during the purge:\n\nrelation &quot;x&lt;y&gt;&quot; &amp; co\nlost\n",
              PurgeSelection::errorText(errors));
}

class PurgeRun : public vltest::PurgeDatabase
{
protected:
    SmartPointer<Connection> connection(const wxString& name = wxString())
    {
        wxString error;
        SmartPointer<Connection> c =
            ConnectionManager::inst()->getConnection(name.empty() ? m_name : name, error, true);
        EXPECT_FALSE(c.isNull()) << error;
        return c;
    }
    Array<int> select(const wxString& sql, const wxString& name = wxString())
    {
        Array<int> out;
        wxString error;
        EXPECT_TRUE(PurgeSelection::selectIds(connection(name), sql, out, error)) << error << "\n" << sql;
        return out;
    }
    wxString cashSelection(const PurgeSelection::Cash& cash)
    {
        wxString sql, error;
        EXPECT_TRUE(PurgeSelection::cashSelection(connection(), "Holdem", cash, sql, error)) << error;
        return sql;
    }
    void markCaches()
    {
        exec("INSERT INTO settings VALUES ('cache_update:holdem','777'), ('cache_update:tourney_holdem','777'), "
             "('cache_update:omaha','777'), ('cache_update:tourney_omaha','777') ON CONFLICT (setting_name) DO "
             "UPDATE SET setting_value='777'");
    }
    std::string progress(const std::string& prefix)
    {
        return scalar("SELECT setting_value FROM settings WHERE setting_name='cache_update:" + prefix + "'");
    }
};

// Every session of the user stays: the exclusion keeps every session that
// shares a hand with one of his, and the purge of the others takes none of
// his with it.
TEST_F(PurgeRun, AdvancedCashPurgeObservedOnlyKeepsEverySessionOfThePlayer)
{
    const int player = number("SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player ORDER BY "
                              "count(DISTINCT id_session) DESC, id_player LIMIT 1");
    const std::string p = std::to_string(player);
    const int hisSessions = number("SELECT count(DISTINCT id_session) FROM holdem_hand_player_statistics WHERE "
                                   "id_player=" + p);
    const int hisHands = number("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player=" + p);
    const int before = number("SELECT count(*) FROM holdem_table_session_summary");
    const std::string omaha = rowsOf("omaha", false);
    const std::string tourney = rowsOf("holdem", true);
    markCaches();

    PurgeSelection::Cash cash;
    cash.observedOnly = true;
    cash.observedPlayer = player;
    const Array<int> matches = select(cashSelection(cash));
    ASSERT_GT(matches.getSize(), 0);
    ASSERT_LT(matches.getSize(), before);
    // Exactly the sessions outside the unit of his sessions match.
    ConnectionManager::SessionUnitSize unit;
    wxString error;
    ASSERT_TRUE(ConnectionManager::inst()->sessionUnit(
        connection(), "Holdem",
        select("SELECT DISTINCT id_session FROM holdem_hand_player_statistics WHERE id_player=" + p), unit, error))
        << error;
    EXPECT_EQ(before - unit.sessions, matches.getSize());
    std::vector<int> seen;
    const PurgeSelection::Outcome outcome = PurgeSelection::run(
        connection(), "Holdem", PurgeSelection::Kind::Sessions, matches, [&](int done) {
            seen.push_back(done);
            return true;
        });
    EXPECT_EQ(0, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
    EXPECT_TRUE(outcome.purged);
    EXPECT_EQ(matches.getSize(), static_cast<int>(seen.size()));
    EXPECT_EQ(hisSessions, number("SELECT count(DISTINCT id_session) FROM holdem_hand_player_statistics WHERE "
                                  "id_player=" + p));
    EXPECT_EQ(hisHands, number("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player=" + p));
    // No matched session is left.
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session IN (" +
                        PurgeSelection::idList(matches).utf8_string() + ")"));
    expectCashAgrees("holdem");
    EXPECT_EQ("0", progress("holdem"));
    EXPECT_EQ("777", progress("tourney_holdem"));
    EXPECT_EQ(omaha, rowsOf("omaha", false));
    EXPECT_EQ(tourney, rowsOf("holdem", true));
}

// A unit that takes several rounds to close: the player's session A shares
// a hand with B, B another with C, C another with D, and his session F
// shares none; E (another player's) shares none either. Each way of finding
// the unit (the walk on the server; every row joined here, after a walk
// whose seed was cut short or after one that passed its bound) gives A to D
// and F, and the selection keeps them and takes E and the fixture's own.
TEST_F(PurgeRun, ObservedOnlyKeepsAUnitOfManyRounds)
{
    const int base = 900000000;
    std::string sessions, rows;
    for (int s = 1; s <= 6; ++s)
        sessions += (s > 1 ? "," : "") +
                    wxString::Format("(%d, 1, %d, %d, 1)", base + s, base + s, base + s).utf8_string();
    exec("INSERT INTO holdem_table_session_summary (id_session, id_site, id_player, id_player_real, id_limit) "
         "VALUES " + sessions);
    // {hand, player, session}, numbered from base.
    const int chain[][3] = {{1, 1, 1}, {1, 2, 2}, {2, 2, 2}, {2, 3, 3}, {3, 3, 3}, {3, 4, 4},
                            {4, 4, 4}, {5, 5, 5}, {6, 5, 5}, {7, 1, 6}};
    for (const auto& r : chain)
        rows += (rows.empty() ? "" : ",") +
                wxString::Format("(%d, %d, %d, 1, 1, %d, '2014-01-01 12:00:00', 1)", base + r[0], base + r[1],
                                 base + r[1], base + r[2])
                    .utf8_string();
    exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, id_limit, "
         "id_session, date_played, id_final_hand) VALUES " + rows);
    const int before = number("SELECT count(*) FROM holdem_table_session_summary");
    const std::vector<int> expected = {base + 1, base + 2, base + 3, base + 4, base + 6};
    PurgeSelection::Cash cash;
    cash.observedOnly = true;
    cash.observedPlayer = base + 1;
    // The unit has 10 rows and the player 2: 0 cuts the walk's seed short,
    // 3 lets the walk pass its bound with the seed whole. The join of every
    // row reads them in slices: one of a row or three cuts through the
    // hands of two players and the unit.
    const int usual = PurgeSelection::setUnitWalkRows(0);
    const int slice = PurgeSelection::setUnitSliceRows(0);
    struct Restore
    {
        int bound, slice;
        ~Restore()
        {
            PurgeSelection::setUnitWalkRows(bound);
            PurgeSelection::setUnitSliceRows(slice);
        }
    } restore{usual, slice};
    const struct
    {
        int bound, slice;
    } ways[] = {{usual, slice}, {0, slice}, {3, slice}, {0, 1}, {0, 3}};
    for (const auto& way : ways) {
        const int bound = way.bound;
        PurgeSelection::setUnitWalkRows(bound);
        PurgeSelection::setUnitSliceRows(way.slice);
        SCOPED_TRACE(::testing::Message() << "slice " << way.slice);
        Array<int> unit;
        wxString error;
        ASSERT_TRUE(PurgeSelection::observedUnit(connection(), "Holdem", base + 1, unit, error)) << error;
        std::vector<int> found;
        for (int i = 0; i < unit.getSize(); ++i)
            found.push_back(unit.access(i));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(expected, found) << "bound " << bound;
        const Array<int> matches = select(cashSelection(cash));
        EXPECT_EQ(before - 5, matches.getSize()) << "bound " << bound;
        std::vector<int> ours;
        for (int i = 0; i < matches.getSize(); ++i)
            if (matches.access(i) > base)
                ours.push_back(matches.access(i));
        EXPECT_EQ(std::vector<int>{base + 5}, ours) << "bound " << bound;
    }
}

// Nothing ticked: every session of the game goes, although most of them
// were already taken by the purge of a session they shared hands with, in
// the open transaction or in one stored before.
TEST_F(PurgeRun, EverySessionOfTheGameWithoutErrorsForSessionsTakenAlongTheWay)
{
    for (const double commitSeconds : {600.0, 0.0}) {
        SCOPED_TRACE("commits after " + std::to_string(commitSeconds) + " s");
        if (commitSeconds == 0) {
            TearDown();
            SetUp();
        }
        const std::string omaha = rowsOf("omaha", false);
        const Array<int> matches = select(PurgeSelection::cashStatement("Holdem", PurgeSelection::Cash()));
        ASSERT_EQ(number("SELECT count(*) FROM holdem_table_session_summary"), matches.getSize());
        PurgeSelection::setCommitSeconds(commitSeconds);
        const PurgeSelection::Outcome outcome =
            PurgeSelection::run(connection(), "Holdem", PurgeSelection::Kind::Sessions, matches, {});
        PurgeSelection::setCommitSeconds(0.5);
        EXPECT_EQ(0, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
        EXPECT_EQ(matches.getSize(), outcome.done);
        EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary"));
        EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_summary"));
        EXPECT_EQ(omaha, rowsOf("omaha", false));
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
    }
}

TEST_F(PurgeRun, SelectedSessionsBySiteAndAbortAfterTheFirst)
{
    const int site = number("SELECT min(id_site) FROM holdem_table_session_summary");
    const int other = number("SELECT max(id_site) FROM holdem_table_session_summary");
    ASSERT_NE(site, other) << "two sites expected";
    const std::string otherRows = scalar("SELECT count(*) FROM holdem_table_session_summary WHERE id_site=" +
                                         std::to_string(other));
    PurgeSelection::Cash cash;
    cash.sites = ids({site});
    const Array<int> matches = select(PurgeSelection::cashStatement("Holdem", cash));
    ASSERT_GT(matches.getSize(), 1);
    markCaches();
    const PurgeSelection::Outcome outcome = PurgeSelection::run(
        connection(), "Holdem", PurgeSelection::Kind::Sessions, matches, [](int) { return false; });
    EXPECT_EQ(1, outcome.done);
    EXPECT_TRUE(outcome.purged);
    EXPECT_EQ("0", progress("holdem"));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session=" +
                        std::to_string(matches.access(0))));
    // The other site is untouched.
    EXPECT_EQ(otherRows, scalar("SELECT count(*) FROM holdem_table_session_summary WHERE id_site=" +
                                std::to_string(other)));
    expectCashAgrees("holdem");
}

// One of three tournaments fails: the other two go, the cache is cleared,
// the error is reported.
TEST_F(PurgeRun, TournamentsOneOfThreeFailing)
{
    const Array<int> all = select(PurgeSelection::tournamentStatement("Holdem", PurgeSelection::Tournament()));
    ASSERT_GE(all.getSize(), 2);
    Array<int> three;
    three.append(all.access(0));
    three.append(987654);
    three.append(all.access(1));
    const std::string cash = rowsOf("holdem", false);
    markCaches();
    const PurgeSelection::Outcome outcome =
        PurgeSelection::run(connection(), "Holdem", PurgeSelection::Kind::Tournaments, three, {});
    EXPECT_TRUE(outcome.purged);
    ASSERT_EQ(1, outcome.errors.getSize());
    EXPECT_NE(wxString::npos, outcome.errors.access(0).find("987654")) << outcome.errors.access(0);
    for (int id : {all.access(0), all.access(1)}) {
        const std::string t = std::to_string(id);
        EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_summary WHERE id_tourney=" + t));
        EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney=" + t));
        EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_hand_summary WHERE id_tourney=" + t));
    }
    EXPECT_EQ(all.getSize() - 2, number("SELECT count(*) FROM tourney_holdem_summary"));
    EXPECT_EQ("0", progress("tourney_holdem"));
    EXPECT_EQ("777", progress("holdem"));
    EXPECT_EQ(cash, rowsOf("holdem", false));
}

// The table types, buy-ins and a tournament filter option together make a
// statement that runs and picks the tournaments that have them.
TEST_F(PurgeRun, TournamentConditionsRunAgainstTheRealRows)
{
    const int tourney = number("SELECT min(id_tourney) FROM tourney_holdem_summary");
    const std::string t = std::to_string(tourney);
    const int type = number("SELECT id_table_type FROM tourney_holdem_summary WHERE id_tourney=" + t);
    const int seats = number("SELECT val_seats FROM tourney_table_type WHERE id_table_type=" + std::to_string(type));
    PurgeSelection::Tournament tn;
    tn.tableTypes = ids({type});
    tn.filterSql = wxString::Format(" AND (tourney_table_type.id_table_type = tourney_holdem_summary.id_table_type "
                                    "AND tourney_table_type.val_seats = %d)",
                                    seats);
    Array<wxString> buyins;
    wxString error;
    ASSERT_TRUE(PurgeSelection::buyinChoices(connection(), "Holdem", buyins, error)) << error;
    ASSERT_GE(buyins.getSize(), 2);
    EXPECT_EQ("N/A", buyins.access(0));
    tn.buyins = buyins;
    const Array<int> matches = select(PurgeSelection::tournamentStatement("Holdem", tn));
    const int expected = number("SELECT count(*) FROM tourney_holdem_summary s JOIN tourney_table_type t USING "
                                "(id_table_type) WHERE s.id_table_type=" + std::to_string(type) +
                                " AND t.val_seats=" + std::to_string(seats));
    EXPECT_EQ(expected, matches.getSize());

    // "N/A" alone: the free tournaments only (none among the fixtures').
    PurgeSelection::Tournament free;
    free.buyins.append("N/A");
    EXPECT_EQ(number("SELECT count(*) FROM tourney_holdem_summary WHERE amt_buyin = 0"),
              select(PurgeSelection::tournamentStatement("Holdem", free)).getSize());
}

// The selection runs as one statement only, and reads only.
TEST_F(PurgeRun, SelectionRunsOneReadOnlyStatement)
{
    Array<int> out;
    wxString error;
    EXPECT_FALSE(PurgeSelection::selectIds(connection(), "SELECT 1; DELETE FROM holdem_hand_summary", out, error));
    EXPECT_FALSE(PurgeSelection::selectIds(
        connection(), "WITH d AS (DELETE FROM holdem_hand_summary RETURNING id_hand) SELECT id_hand FROM d", out,
        error));
    EXPECT_NE(0, number("SELECT count(*) FROM holdem_hand_summary"));
}

// The limits and table types come from the database being purged: with
// ids that differ from the active database's, ticking a limit purges that
// limit's sessions only.
TEST_F(PurgeRun, ListsComeFromThePurgedDatabaseWhoseIdsDiffer)
{
    const wxString other = "PurgeOther";
    const std::string second = copyWithOtherIds(other);
    ASSERT_FALSE(second.empty());

    PurgeSelection::Choices limits;
    wxString error;
    ASSERT_TRUE(PurgeSelection::limitChoices(connection(other), "Holdem", limits, error)) << error;
    ASSERT_GT(limits.ids.getSize(), 0);
    for (int i = 0; i < limits.ids.getSize(); ++i)
        EXPECT_EQ(scalar("SELECT limit_name FROM holdem_limit WHERE id_limit=" + std::to_string(limits.ids.access(i)),
                         second),
                  limits.texts.access(i).utf8_string());
    PurgeSelection::Choices types;
    ASSERT_TRUE(PurgeSelection::tableTypeChoices(connection(other), types, error)) << error;
    EXPECT_EQ(number("SELECT count(*) FROM tourney_table_type", second), types.ids.getSize());
    int highest = -1;
    for (int i = 0; i < types.ids.getSize(); ++i)
        highest = std::max(highest, types.ids.access(i));
    EXPECT_EQ(number("SELECT max(id_table_type) FROM tourney_table_type", second), highest);

    const int limit = number("SELECT min(id_limit) FROM holdem_table_session_summary", second);
    const std::string l = std::to_string(limit);
    const int keep = number("SELECT count(*) FROM holdem_table_session_summary WHERE id_limit <> " + l, second);
    const std::string activeRows = rowsOf("holdem", false);
    PurgeSelection::Cash cash;
    cash.limits = ids({limit});
    const Array<int> matches = select(PurgeSelection::cashStatement("Holdem", cash), other);
    ASSERT_GT(matches.getSize(), 0);
    const PurgeSelection::Outcome outcome =
        PurgeSelection::run(connection(other), "Holdem", PurgeSelection::Kind::Sessions, matches, {});
    EXPECT_EQ(0, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_limit = " + l, second));
    EXPECT_EQ(keep, number("SELECT count(*) FROM holdem_table_session_summary", second));
    EXPECT_EQ(activeRows, rowsOf("holdem", false));
}

// While an import holds the database, every purge is refused: nothing is
// removed, the cache stays, and the refusal is reported once.
TEST_F(PurgeRun, RefusedWhileAnImportHoldsTheDatabase)
{
    using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
    const Array<int> matches = select(PurgeSelection::cashStatement("Holdem", PurgeSelection::Cash()));
    ASSERT_GT(matches.getSize(), 1);
    const std::string before = rowsOf("holdem", false);
    markCaches();
    DatabaseVariables* vars = DatabaseVariables::get(m_name, nullptr, false);
    const PurgeSelection::Outcome outcome =
        PurgeSelection::run(connection(), "Holdem", PurgeSelection::Kind::Sessions, matches, {});
    DatabaseVariables::release(vars);
    EXPECT_FALSE(outcome.purged);
    EXPECT_EQ("There were errors during the purge:\n\nHands are being imported into database &quot;" + m_name +
                  "&quot;: wait until the import has ended, then try again. The live import goes on "
                  "until Stop Auto Import on the Import tab ends it.\n",
              PurgeSelection::errorText(outcome.errors));
    EXPECT_EQ(before, rowsOf("holdem", false));
    EXPECT_EQ("777", progress("holdem"));
}

// An import takes up its database from its start: while its writer still
// waits for a connection (the pool's are all held here), a purge is refused,
// and once the run has ended it goes ahead.
TEST_F(PurgeRun, RefusedFromTheStartOfAnImport)
{
    const Array<int> matches = select(PurgeSelection::cashStatement("Holdem", PurgeSelection::Cash()));
    ASSERT_GT(matches.getSize(), 0);
    Array<int> first;
    first.append(matches.access(0));
    const std::string before = rowsOf("holdem", false);
    ConnectionManager::setWaitTimings(10, 1500);
    std::vector<SmartPointer<Connection>> held;
    for (wxString error; held.size() < 10;) {
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(m_name, error, false);
        if (c.isNull())
            break;
        held.push_back(c);
    }
    ASSERT_FALSE(held.empty());
    Array<wxString> files;
    files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/"
                                                           "NLHE-6max-EUR-0.05-0.10-200911.txt"));
    ImportManual::inst()->startImportingFiles(files, false);
    const PurgeSelection::Outcome refused =
        PurgeSelection::run(held.front(), "Holdem", PurgeSelection::Kind::Sessions, first, {});
    EXPECT_TRUE(vltest::waitForManualImport(60000));
    ConnectionManager::setWaitTimings(50, 20000);
    EXPECT_FALSE(refused.purged);
    EXPECT_EQ("There were errors during the purge:\n\nHands are being imported into database &quot;" + m_name +
                  "&quot;: wait until the import has ended, then try again. The live import goes on "
                  "until Stop Auto Import on the Import tab ends it.\n",
              PurgeSelection::errorText(refused.errors));
    EXPECT_EQ(before, rowsOf("holdem", false));

    const PurgeSelection::Outcome after =
        PurgeSelection::run(held.front(), "Holdem", PurgeSelection::Kind::Sessions, first, {});
    EXPECT_TRUE(after.purged) << PurgeSelection::errorText(after.errors);
}

// A small database of its own: PokerStars heads-up tables written here, in
// which the sessions share hands in known ways, beside real Full Tilt
// hold'em and PokerStars Omaha hands.
//   Pair:  Hero and Bob play three hands: two sessions sharing all of them.
//   Chain: Alice and Carol play three hands, then Dave takes Alice's seat for
//          three more: Alice's session shares hands with Carol's only, and
//          Carol's with Dave's.
//   Twin:  Erin and Frank play three hands numbered as three of the Full Tilt
//          hands.
//   Solo:  Kim and Leo play one hand: two sessions sharing that one.
//   Left and Right: two tables played at the same time, written in blocks
//          (ten of Left, ten of Right, ten of Left, ten of Right, three of
//          Left), so that each table's hand ids come in runs with the other
//          table's ids between them.
class PurgeUnits : public PurgeRun
{
protected:
    std::vector<std::string> sourceFiles() const override
    {
        const std::string dir = vltest::fixturesDir() + "/handhistories/";
        const std::string ftp = dir + "cash/FTP/Flop/NLHE-6max-USD-0.01-0.02-201305.new.gameline.format.txt";
        return {tables(ftp), ftp, dir + "cash/Stars/Flop/PLO-6max-USD-2.00-4.00-201403.2.partial.txt"};
    }

    // The ids of the game's sessions at the table, as an SQL selection.
    static std::string sessionsAt(const std::string& game, const std::string& table)
    {
        return "SELECT s.id_session FROM " + game + "_table_session_summary s JOIN " + game +
               "_table t USING (id_table) WHERE t.table_name = '" + table + "'";
    }
    static std::string sessionOf(const std::string& player, const std::string& table)
    {
        return sessionsAt("holdem", table) + " AND s.id_player IN (SELECT id_player FROM player WHERE player_name = '" +
               player + "')";
    }

    // Every row of the game's sessions and player hands outside the ids.
    std::string rowsOutside(const std::string& game, const std::string& ids)
    {
        return scalar("SELECT md5(coalesce(string_agg(x, '|' ORDER BY x), '')) FROM (SELECT s::text AS x FROM " + game +
                      "_table_session_summary s WHERE id_session NOT IN (" + ids + ") UNION ALL SELECT p::text FROM " +
                      game + "_hand_player_statistics p WHERE id_session NOT IN (" + ids + ")) rows");
    }

private:
    static std::string starsHand(long long number, const std::string& table, int minute, const std::string& button,
                                 const std::string& big)
    {
        const std::string when = "2010/01/05 " + std::to_string(10 + minute / 60) + ":" +
                                 (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) + ":00";
        std::string text = "PokerStars Game #" + std::to_string(number) + ":  Hold'em No Limit ($0.05/$0.10 USD) - " +
                           when + " ET\nTable '" + table + "' 6-max Seat #1 is the button\nSeat 1: " + button +
                           " ($10 in chips)\nSeat 2: " + big + " ($10 in chips)\n" + button +
                           ": posts small blind $0.05\n" + big + ": posts big blind $0.10\n*** HOLE CARDS ***\n";
        if (button == "Hero" || big == "Hero")
            text += "Dealt to Hero [Ah Kd]\n";
        return text + button + ": folds\nUncalled bet ($0.05) returned to " + big + "\n" + big +
               " collected $0.10 from pot\n*** SUMMARY ***\nTotal pot $0.10 | Rake $0\nSeat 1: " + button +
               " (button) (small blind) folded before Flop\nSeat 2: " + big + " (big blind) collected ($0.10)\n\n\n\n";
    }

    // The tables' file, written once per program.
    static std::string tables(const std::string& ftp)
    {
        static vltest::TempDir dir; // kept for the whole run, removed at exit
        const std::string path = dir.file("units.txt");
        if (!vltest::readFile(path).empty())
            return path;
        std::vector<long long> ftpNumbers;
        const std::string ftpText = vltest::readFile(ftp);
        const std::regex number("Full Tilt Poker Game #([0-9]+)");
        for (auto it = std::sregex_iterator(ftpText.begin(), ftpText.end(), number);
             it != std::sregex_iterator() && ftpNumbers.size() < 3; ++it)
            ftpNumbers.push_back(std::stoll((*it)[1]));
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += starsHand(9100000001LL + i, "Pair", i, "Hero", "Bob");
        for (int i = 0; i < 6; ++i)
            text += starsHand(9100000101LL + i, "Chain", 60 + i, i < 3 ? "Alice" : "Dave", "Carol");
        for (size_t i = 0; i < ftpNumbers.size(); ++i)
            text += starsHand(ftpNumbers[i], "Twin", 120 + int(i), "Erin", "Frank");
        text += starsHand(9100000401LL, "Solo", 170, "Kim", "Leo");
        for (int block = 0, left = 0, right = 0; block < 5; ++block)
            for (int i = 0; i < (block == 4 ? 3 : 10); ++i) {
                if (block % 2 == 0) {
                    text += starsHand(9100000201LL + left, "Left", 180 + left, "Gina", "Hank");
                    ++left;
                } else {
                    text += starsHand(9100000301LL + right, "Right", 180 + right, "Ivan", "Judy");
                    ++right;
                }
            }
        vltest::writeFile(path, text);
        return path;
    }
};

// A purge and a limit change take the closed unit of the chosen sessions:
// every session holding one of their hands, again and again, with all its
// hands; every other row stays. A run that ends after its first session (the
// program stopped) leaves the statistics cache without the changed hands.
TEST_F(PurgeUnits, PurgeAndLimitChangeTakeTheWholeUnitAndLeaveEveryRowConsistent)
{
    struct Case
    {
        const char* name;
        const char* game;
        std::string chosen; // the chosen session ids, in order
        std::string unit;   // the sessions that go or move
        bool stopped;       // the run ends after its first session
    };
    const std::vector<Case> cases = {
        {"a session sharing its hands with one other", "holdem", sessionOf("Hero", "Pair"),
         sessionsAt("holdem", "Pair"), false},
        {"a chain of three", "holdem", sessionOf("Alice", "Chain"), sessionsAt("holdem", "Chain"), false},
        {"two sites with the same hand numbers", "holdem", sessionOf("Erin", "Twin"), sessionsAt("holdem", "Twin"),
         false},
        {"a table whose hand ids come in runs with another table's between", "holdem", sessionOf("Gina", "Left"),
         sessionsAt("holdem", "Left"), false},
        {"an Omaha session", "omaha", "SELECT min(id_session) FROM omaha_table_session_summary", "SELECT id_session FROM omaha_table_session_summary", false},
        {"a stopped run", "holdem",
         "SELECT id_session FROM (" + sessionsAt("holdem", "Pair") + " UNION ALL " + sessionsAt("holdem", "Chain") +
             ") c ORDER BY 1",
         sessionsAt("holdem", "Pair"), true},
    };
    for (const bool purge : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(purge ? "purge: " : "limit change: ") + c.name);
            freshCase();
            const wxString game = c.game == std::string("omaha") ? "Omaha" : "Holdem";
            const std::string g = c.game;
            std::vector<int> chosen;
            {
                Array<int> ids = select(wxString::FromUTF8(c.chosen));
                for (int i = 0; i < ids.getSize(); ++i)
                    chosen.push_back(ids.access(i));
            }
            ASSERT_FALSE(chosen.empty());
            const std::string unit = PurgeSelection::idList(select(wxString::FromUTF8(c.unit))).utf8_string();
            ASSERT_FALSE(unit.empty());
            const int unitSessions = number("SELECT count(*) FROM " + g + "_table_session_summary WHERE id_session IN (" +
                                            unit + ")");
            ASSERT_GT(unitSessions, 1) << "a unit of sessions that share hands";
            if (c.unit == sessionsAt("holdem", "Left")) {
                ASSERT_EQ(23, number("SELECT count(DISTINCT id_hand) FROM holdem_hand_player_statistics WHERE "
                                     "id_session IN (" + unit + ")"));
                ASSERT_EQ(20, number("SELECT count(DISTINCT r.id_hand) FROM holdem_hand_player_statistics r, (SELECT "
                                     "min(id_hand) lo, max(id_hand) hi FROM holdem_hand_player_statistics WHERE "
                                     "id_session IN (" + unit + ")) l WHERE r.id_hand BETWEEN l.lo AND l.hi AND "
                                     "r.id_session NOT IN (" + unit + ")"))
                    << "the other table's hands lie between this unit's";
            }
            const std::string outside = rowsOutside(g, unit);
            const std::string otherGame = rowsOf(g == "omaha" ? "holdem" : "omaha", false);
            Array<int> ids;
            for (int id : chosen)
                ids.append(id);
            const auto stopAfterFirst = [&c](int) -> bool {
                if (c.stopped)
                    throw std::runtime_error("stopped");
                return true;
            };
            int limit = -1;
            if (purge) {
                try {
                    const PurgeSelection::Outcome outcome =
                        PurgeSelection::run(connection(), game, PurgeSelection::Kind::Sessions, ids, stopAfterFirst);
                    EXPECT_EQ(0, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
                } catch (const std::runtime_error&) {
                    EXPECT_TRUE(c.stopped);
                }
                EXPECT_EQ(0, number("SELECT count(*) FROM " + g + "_table_session_summary WHERE id_session IN (" +
                                    unit + ")"));
                EXPECT_EQ(0, number("SELECT count(*) FROM " + g + "_hand_player_statistics WHERE id_session IN (" +
                                    unit + ")"));
            } else {
                bool created = false;
                wxString error;
                ASSERT_TRUE(LimitAdjust::findOrCreate(connection(), game, "$7/$14", false, limit, created, error))
                    << error;
                try {
                    const LimitAdjust::Outcome outcome =
                        LimitAdjust::changeSessions(connection(), game, ids, limit, stopAfterFirst);
                    EXPECT_EQ(0, outcome.errors.getSize());
                } catch (const std::runtime_error&) {
                    EXPECT_TRUE(c.stopped);
                }
                const std::string l = std::to_string(limit);
                EXPECT_EQ(unitSessions, number("SELECT count(*) FROM " + g + "_table_session_summary WHERE id_limit = " +
                                               l));
                EXPECT_EQ(0, number("SELECT count(*) FROM " + g + "_hand_player_statistics WHERE id_session IN (" +
                                    unit + ") AND id_limit <> " + l));
            }
            EXPECT_EQ(outside, rowsOutside(g, unit));
            EXPECT_EQ(otherGame, rowsOf(g == "omaha" ? "holdem" : "omaha", false));
            EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
        }
    }
}

// What the user is told before a purge or a limit change takes more than
// the chosen sessions: the extent of the unit, a unit of one hand in the
// singular; nothing when the chosen sessions are the whole unit.
TEST_F(PurgeUnits, TheNoticeGivesTheUnitsExtentInTheRightNumber)
{
    const std::string pair = sessionOf("Hero", "Pair"), solo = sessionOf("Kim", "Solo");
    const struct
    {
        std::string chosen;
        PurgeSelection::Change change;
        const char* notice;
    } cases[] = {
        {pair, PurgeSelection::Change::Purge,
         "The chosen session shares hands with other sessions, which go with it: the purge removes 2 sessions with 3 "
         "hands in all."},
        {solo, PurgeSelection::Change::Purge,
         "The chosen session shares hands with other sessions, which go with it: the purge removes 2 sessions with 1 "
         "hand in all."},
        {solo, PurgeSelection::Change::Limit,
         "The chosen session shares hands with other sessions, which move with it: the change moves 2 sessions with 1 "
         "hand in all to the new limit."},
        {pair + " UNION " + solo, PurgeSelection::Change::Purge,
         "The 2 chosen sessions share hands with other sessions, which go with them: the purge removes 4 sessions "
         "with 4 hands in all."},
        {sessionsAt("holdem", "Solo"), PurgeSelection::Change::Purge, ""},
    };
    for (const auto& c : cases) {
        const Array<int> chosen = select(wxString::FromUTF8(c.chosen));
        wxString notice, error;
        ASSERT_TRUE(PurgeSelection::unitNotice(connection(), "Holdem", chosen, c.change, notice, error)) << error;
        EXPECT_EQ(c.notice, notice.utf8_string()) << c.chosen;
    }
}

// The sessions of a run share its transaction, each under a savepoint: a
// run stopped after two stores those two units and leaves the third; a
// session whose player rows another transaction holds past the lock timeout
// fails alone, its unit whole, while the units before and after it go; so
// does a session that does not exist, ahead of the others or after a unit
// was taken (which a session taken along with it is not); an import that
// begins during the run has the sessions still pending refused with the
// rest.
TEST_F(PurgeUnits, SessionsOfARunShareATransactionAndFailOneByOne)
{
    using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
    struct Case
    {
        const char* name;
        double commitSeconds;
        int stopAfter;        // 0: never stopped
        bool chainLocked;     // the second session's rows held elsewhere
        bool importAfterFirst;
        int missingAt;        // where a session id that does not exist comes; -1: nowhere
        bool gone[3];         // per unit: Pair, Chain, Twin
        int errors;
    };
    const std::vector<Case> cases = {
        {"stopped after two", 600, 2, false, false, -1, {true, true, false}, 0},
        {"the middle session locked", 600, 0, true, false, -1, {true, false, true}, 1},
        {"the middle session locked, each session committed at once", 0, 0, true, false, -1, {true, false, true}, 1},
        {"an import begins after the first", 600, 0, false, true, -1, {false, false, false}, 3},
        {"a session that does not exist first", 600, 0, false, false, 0, {true, true, true}, 1},
        {"a session that does not exist after the first unit", 600, 0, false, false, 1, {true, true, true}, 1},
        {"the same, each session committed at once", 0, 0, false, false, 1, {true, true, true}, 1},
    };
    const std::string units[3] = {sessionsAt("holdem", "Pair"), sessionsAt("holdem", "Chain"),
                                  sessionsAt("holdem", "Twin")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        // Each unit's session and player rows.
        const auto rowsIn = [&](const std::string& unit) {
            return scalar("SELECT md5(coalesce(string_agg(x, '|' ORDER BY x), '')) FROM (SELECT s::text AS x FROM "
                          "holdem_table_session_summary s WHERE id_session IN (" + unit + ") UNION ALL SELECT "
                          "p::text FROM holdem_hand_player_statistics p WHERE id_session IN (" + unit + ")) rows");
        };
        std::string before[3];
        for (int u = 0; u < 3; ++u)
            before[u] = rowsIn(units[u]);
        const std::string outside = rowsOutside("holdem", units[0] + " UNION " + units[1] + " UNION " + units[2]);
        Array<int> chosen;
        const int missing = 987654;
        for (const char* player : {"Hero", "Alice", "Erin"}) {
            if (int(chosen.getSize()) == c.missingAt)
                chosen.append(missing);
            chosen.append(select(sessionOf(player, player == std::string("Hero")    ? "Pair"
                                                   : player == std::string("Alice") ? "Chain"
                                                                                    : "Twin"))
                              .access(0));
        }
        markCaches();

        PGconn* holder = nullptr;
        SmartPointer<Connection> purging = connection();
        if (c.chainLocked) {
            holder = PQconnectdb(vltest::pgConninfo(m_copy).c_str());
            for (const std::string& sql : {std::string("BEGIN"), "SELECT 1 FROM holdem_hand_player_statistics WHERE "
                                                                "id_session IN (" + units[1] + ") FOR UPDATE"}) {
                PGresult* r = PQexec(holder, sql.c_str());
                EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
                    << PQresultErrorMessage(r);
                PQclear(r);
            }
            purging->execute("SET lock_timeout = '200ms'");
        }
        DatabaseVariables* vars = nullptr;
        PurgeSelection::setCommitSeconds(c.commitSeconds);
        const PurgeSelection::Outcome outcome =
            PurgeSelection::run(purging, "Holdem", PurgeSelection::Kind::Sessions, chosen, [&](int done) {
                if (c.importAfterFirst && done == 1)
                    vars = DatabaseVariables::get(m_name, nullptr, false);
                return done != c.stopAfter;
            });
        PurgeSelection::setCommitSeconds(0.5);
        if (vars)
            DatabaseVariables::release(vars);
        if (holder) {
            PQclear(PQexec(holder, "ROLLBACK"));
            PQfinish(holder);
            purging->execute("RESET lock_timeout");
        }

        EXPECT_EQ(c.stopAfter ? c.stopAfter : chosen.getSize(), outcome.done);
        EXPECT_EQ(c.errors, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
        if (c.missingAt >= 0 && outcome.errors.getSize() > 0) {
            EXPECT_EQ(wxString::Format("Session %d does not exist.", missing), outcome.errors.access(0));
        }
        if (c.chainLocked && outcome.errors.getSize() > 0) {
            EXPECT_NE(wxString::npos, outcome.errors.access(0).find("lock timeout")) << outcome.errors.access(0);
        }
        if (c.importAfterFirst) {
            EXPECT_EQ("There were errors during the purge:\n\nHands are being imported into database &quot;" +
                          m_name + "&quot;: wait until the import has ended, then try again. The live import "
                                   "goes on until Stop Auto Import on the Import tab ends it.\n",
                      PurgeSelection::errorText(outcome.errors));
        }
        const bool any = c.gone[0] || c.gone[1] || c.gone[2];
        EXPECT_EQ(any, outcome.purged);
        for (int u = 0; u < 3; ++u) {
            SCOPED_TRACE("unit " + std::to_string(u));
            if (c.gone[u]) {
                EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session IN (" +
                                    units[u] + ")"));
            } else {
                EXPECT_EQ(before[u], rowsIn(units[u]));
            }
        }
        EXPECT_EQ(outside, rowsOutside("holdem", units[0] + " UNION " + units[1] + " UNION " + units[2]));
        EXPECT_EQ(any ? "0" : "777", progress("holdem"));
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
    }
}

// On the fixtures' database, a purge and a limit change of each session in
// turn, Hero's and every other player's (each taking its unit), leave every
// row consistent.
TEST_F(PurgeRun, EverySessionPurgedOrMovedInTurnLeavesEveryRowConsistent)
{
    ASSERT_GT(number("SELECT count(*) FROM holdem_table_session_summary s JOIN player p ON p.id_player = s.id_player "
                     "WHERE p.player_name = 'Hero'"),
              1);
    for (const bool purge : {true, false}) {
        SCOPED_TRACE(purge ? "purge" : "limit change");
        if (!purge) {
            TearDown();
            SetUp();
        }
        for (const wxString game : {"Holdem", "Omaha"}) {
            const std::string g = game.Lower().utf8_string();
            const Array<int> sessions =
                select("SELECT id_session FROM " + game.Lower() + "_table_session_summary ORDER BY 1");
            ASSERT_GT(sessions.getSize(), 1) << g;
            // Two new limits taken in turn, so that each change moves its unit.
            int limits[2] = {-1, -1};
            for (int k = 0; purge == false && k < 2; ++k) {
                bool created = false;
                wxString error;
                ASSERT_TRUE(LimitAdjust::findOrCreate(connection(), game, k ? "$7/$14" : "$9/$18", false, limits[k],
                                                      created, error))
                    << error;
            }
            for (int i = 0; i < sessions.getSize(); ++i) {
                const std::string s = std::to_string(sessions.access(i));
                SCOPED_TRACE(g + " session " + s);
                Array<int> one;
                one.append(sessions.access(i));
                if (purge) {
                    if (number("SELECT count(*) FROM " + g + "_table_session_summary WHERE id_session = " + s) == 0)
                        continue; // gone with the unit of an earlier one
                    const PurgeSelection::Outcome outcome =
                        PurgeSelection::run(connection(), game, PurgeSelection::Kind::Sessions, one, {});
                    EXPECT_EQ(0, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
                } else {
                    const LimitAdjust::Outcome outcome =
                        LimitAdjust::changeSessions(connection(), game, one, limits[i % 2], {});
                    EXPECT_EQ(1, outcome.changed);
                }
                EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
            }
        }
    }
}

} // namespace
