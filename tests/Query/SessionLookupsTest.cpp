// Minutes played and winning sessions of real players, looked up through
// LookupManager and through the expression functions, against direct SQL on
// the same database.
#include "PgSupport.h"
#include "UseSite.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Query/Query.h"
#include "Import/ImportManual.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// Checks the minutes and winning sessions that LookupManager reports against figures taken
// directly from the tables, after importing one file of real hands into a new PostgreSQL database
// for each test. The lookups go through the active database and the direct SQL through m_db, so
// SetUp must make that same database active before the import starts. realMinutesSql fetches table
// sessions and merges them in C++, while wonSql only builds a statement that the fixture's sql
// runs. Since each test has its own database, the second one can end by dropping a table.
class SessionLookups : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        // The preferences path points at an empty temporary folder before the options are reset
        // and the site interface is created, so that both start with this setting in place.
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        PokerStarsOptions::resetForTests();
        vltest::useSite(new PokerStarsInterface);
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("SessionLookups", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        Array<wxString> files;
        files.append(wxString::FromUTF8(vltest::fixturesDir() +
                                        "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt"));
        ImportManual::inst()->startImportingFiles(files, false);
        // The import works in the background. Waiting up to 180000 ms, three minutes, with an
        // ASSERT keeps the tests from comparing figures while the tables are still being filled.
        ASSERT_TRUE(vltest::waitForManualImport(180000));
    }
    void TearDown() override { PokerStarsOptions::resetForTests(); }

    // The leading zero turns an empty result into 0, where std::stoi would throw on empty text;
    // "12" becomes "012" and is still 12. This suits counts and ids only: "-3" would become "0-3"
    // and read as 0.
    int sql(const std::string& text) { return std::stoi("0" + m_db->scalar(text)); }

    // Every player with table sessions, most minutes first.
    std::vector<int> players()
    {
        std::vector<int> ids;
        // scalar gives back a single value, so the ids are packed into one text parted by blanks.
        // They come in ascending order of id_player, which makes the first element the lowest id.
        // Without any sessions the text is empty and so is the vector.
        std::istringstream in(m_db->scalar(
            "SELECT string_agg(id_player::text, ' ' ORDER BY id_player) FROM "
            "(SELECT DISTINCT id_player FROM holdem_table_session_summary) p"));
        for (int id; in >> id;)
            ids.push_back(id);
        return ids;
    }

    vltest::TempDir m_prefs;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
};

// The real minutes of the sessions that match the condition: table sessions
// that overlap, or lie less than 30 minutes apart, are one stretch of play;
// each stretch counts its whole minutes plus one.
int realMinutesSql(const vltest::PgTestDatabase& db, int player, const std::string& condition)
{
    // Start and end are whole seconds since the epoch, packed into one text as pairs. The order by
    // date_start is essential, because the loop below compares a session only with the last
    // stretch. The condition is appended as it is, so it must be empty or begin with " AND ".
    std::istringstream in(db.scalar(
        "SELECT string_agg(extract(epoch FROM date_start)::bigint || ' ' || extract(epoch FROM date_end)::bigint, "
        "' ' ORDER BY date_start) FROM holdem_table_session_summary WHERE id_player = " +
        std::to_string(player) + condition));
    std::vector<std::pair<long long, long long>> stretches;
    for (long long start, end; in >> start >> end;) {
        // A gap of exactly 1800 seconds still joins. Sessions from 0 to 600 and from 2400 to 3000
        // become one stretch from 0 to 3000, which counts 3000 / 60 + 1 = 51 minutes.
        if (!stretches.empty() && start <= stretches.back().second + 1800)
            stretches.back().second = std::max(stretches.back().second, end);
        else
            stretches.push_back({start, end});
    }
    int minutes = 0;
    // The division drops part minutes before one is added, so 90 seconds count as 2 minutes and a
    // stretch of no length as 1.
    for (const auto& s : stretches)
        minutes += int((s.second - s.first) / 60) + 1;
    return minutes;
}

std::string wonSql(int player, const std::string& condition)
{
    // Amounts are added up per session first, and only sums above zero count, so a session that
    // breaks even is not won. The condition filters single hands and has to use columns of the
    // hand table, such as date_played.
    return "SELECT count(*) FROM (SELECT id_session FROM holdem_hand_player_statistics WHERE id_player = " +
           std::to_string(player) + condition + " GROUP BY id_session HAVING sum(amt_won) > 0) s";
}

TEST_F(SessionLookups, MinutesAndWinningSessionsMatchDirectSql)
{
    LookupManager* lm = LookupManager::inst();
    const std::vector<int> ids = players();
    // With too few players the loop would check little or nothing and still pass.
    ASSERT_GE(ids.size(), 3u);
    int wonSomewhere = 0;
    for (int p : ids) {
        SCOPED_TRACE(p);
        EXPECT_EQ(realMinutesSql(*m_db, p, ""), lm->getRealMinutesPlayedByPlayer(nullptr, p));
        // The lowest limit id is taken from the player's own sessions, so the comparison by limit
        // covers at least one session.
        const int limit = sql("SELECT min(id_limit) FROM holdem_table_session_summary WHERE id_player = " +
                              std::to_string(p));
        EXPECT_EQ(realMinutesSql(*m_db, p, " AND id_limit = " + std::to_string(limit)),
                  lm->getRealMinutesPlayedByLimit(nullptr, p, limit));

        // The day of the player's first session, and its month.
        const std::string first = m_db->scalar(
            "SELECT to_char(min(date_start), 'YYYY MM DD') FROM holdem_table_session_summary WHERE id_player = " +
            std::to_string(p));
        // The same text serves twice: split at its blanks it gives the three numbers for the
        // lookups, and quoted in onDay it is cast to a date by PostgreSQL.
        int year = 0, month = 0, day = 0;
        std::istringstream(first) >> year >> month >> day;
        const std::string onDay = " AND date_start::date = '" + first + "'::date";
        const std::string inMonth = " AND extract(year FROM date_start) = " + std::to_string(year) +
                                    " AND extract(month FROM date_start) = " + std::to_string(month);
        EXPECT_EQ(realMinutesSql(*m_db, p, onDay), lm->getRealMinutesPlayedByDay(nullptr, p, day, month, year));
        EXPECT_EQ(realMinutesSql(*m_db, p, inMonth), lm->getRealMinutesPlayedByMonth(nullptr, p, month, year));
        // A month without play: 0 minutes, not a failure.
        EXPECT_EQ(0, lm->getRealMinutesPlayedByMonth(nullptr, p, month, year - 1));

        const int won = sql(wonSql(p, ""));
        wonSomewhere += won;
        EXPECT_EQ(won, lm->getSessionInfoByPlayer("sessions_won", nullptr, p));
        EXPECT_EQ(sql(wonSql(p, " AND id_limit = " + std::to_string(limit))),
                  lm->getSessionInfoByLimit("sessions_won", nullptr, p, limit));
        // Won sessions are picked by the date of each hand, minutes by the start of the table
        // session. Only the hands of that day are summed, so a session that runs past midnight is
        // judged by each day's part alone.
        const std::string playedOnDay = " AND date_played::date = '" + first + "'::date";
        const std::string playedInMonth = " AND extract(year FROM date_played) = " + std::to_string(year) +
                                          " AND extract(month FROM date_played) = " + std::to_string(month);
        EXPECT_EQ(sql(wonSql(p, playedOnDay)), lm->getSessionInfoByDay("sessions_won", nullptr, p, day, month, year));
        EXPECT_EQ(sql(wonSql(p, playedInMonth)), lm->getSessionInfoByMonth("sessions_won", nullptr, p, month, year));
        // Any other information: a failure without a query.
        EXPECT_EQ(-1, lm->getSessionInfoByPlayer("sessions_lost", nullptr, p));
    }
    // If no player had won a session, all the comparisons above could pass as 0 against 0.
    EXPECT_GT(wonSomewhere, 0) << "no winning session among the fixture's players";
}

TEST_F(SessionLookups, GameOfTheCallingQueryAndTheFunctions)
{
    LookupManager* lm = LookupManager::inst();
    const int p = players().front();
    const int minutes = realMinutesSql(*m_db, p, "");
    // The Omaha lookup below expects 0, which shows a change of tables only if the ordinary figure
    // is not 0 as well.
    ASSERT_GT(minutes, 0);

    // Only "Omaha" (exact case) in the calling query's name reads the Omaha
    // tables, which hold nothing here.
    Query omaha("<query id='Omaha Cash Player Statistics/Sessions'><sql><raw>SELECT 1</raw></sql></query>");
    Query lower("<query id='omaha cash/Sessions'><sql><raw>SELECT 1</raw></sql></query>");
    EXPECT_EQ(0, lm->getRealMinutesPlayedByPlayer(&omaha, p));
    EXPECT_EQ(minutes, lm->getRealMinutesPlayedByPlayer(&lower, p));
    EXPECT_EQ(0, lm->getSessionInfoByPlayer("sessions_won", &omaha, p));

    // The expression functions: integers, or "ERR" when the lookup fails.
    QE_Predicate predicate(&lower);
    auto call = [&predicate](const wxString& text) { return predicate.evaluate(predicate.parsePredicate(text, true)); };
    const QE_Token byPlayer = call(wxString::Format("lookup_realminutes_player(%d)", p));
    EXPECT_EQ(QE_Token::type_integer, byPlayer.getType());
    EXPECT_EQ(minutes, byPlayer.getValueNumberInt());
    const QE_Token won = call(wxString::Format("lookup_sessioninfo_player('sessions_won', %d)", p));
    EXPECT_EQ(QE_Token::type_integer, won.getType());
    EXPECT_EQ(sql(wonSql(p, "")), won.getValueNumberInt());
    // The -1 that LookupManager returns for unknown information reaches an expression as the text
    // "ERR". The type changes from integer to string with it, so a failure cannot be mistaken for
    // a number.
    const QE_Token unknown = call(wxString::Format("lookup_sessioninfo_player('other', %d)", p));
    EXPECT_EQ("ERR", unknown.getValue());
    EXPECT_EQ(QE_Token::type_string, unknown.getType());

    // A lookup whose query fails.
    m_db->exec("DROP TABLE holdem_table_session_summary");
    EXPECT_EQ("ERR", call(wxString::Format("lookup_realminutes_player(%d)", p)).getValue());
    EXPECT_EQ(-1, lm->getRealMinutesPlayedByDay(nullptr, p, 1, 1, 2009));
}

} // namespace
