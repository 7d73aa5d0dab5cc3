#pragma once

// A database of the test cluster as the active database, the process-wide
// statistics store loaded with a small definition set for the four player
// sections (hand counts, amount sums, a boolean sum, a positional column),
// and the comparison of a report read through the cache with the same
// report read from the hand tables.

#include "../StatTestSupport.h"

#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Query/Filter.h"
#include "Database/PostgresConnection.h"
#include "Query/Query.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace cachetest {

using stattest::Sections;

struct KindNames
{
    const char* section;
    const char* game;
    bool tournament;
    const char* prefix;
};

const KindNames kKinds[] = {{"Holdem Cash Player Statistics", "Holdem", false, "holdem"},
                            {"Holdem Tournament Player Statistics", "Holdem", true, "tourney_holdem"},
                            {"Omaha Cash Player Statistics", "Omaha", false, "omaha"},
                            {"Omaha Tournament Player Statistics", "Omaha", true, "tourney_omaha"}};

// The report columns compared between the cache and the hand tables.
inline Array<wxString> reportColumns()
{
    return stattest::names({"str_player_name", "cnt_hands", "amt_won", "cnt_vpip", "_pos_cnt_vpip_lp"});
}

inline void cacheSet(Sections& s)
{
    for (const KindNames& k : kKinds) {
        const wxString t = wxString(k.prefix) + "_hand_player_statistics.";
        s.section(k.section, k.section);
        s.column(k.section, "position_type",
                 "CASE WHEN lookup_positions.flg_blinds THEN 0 WHEN lookup_positions.flg_ep THEN 1 WHEN "
                 "lookup_positions.flg_mp THEN 2 ELSE 3 END",
                 3)
            .column(k.section, "cnt_hands", "count(" + t + "id_hand)", 3)
            .column(k.section, "amt_won", "sum(" + t + "amt_won)", 5)
            .column(k.section, "cnt_vpip", "sum(if[" + t + "flg_vpip, 1, 0])", 3)
            .column(k.section, "_pos_cnt_vpip_lp", "sum(if[lookup_positions.flg_lp, if[" + t + "flg_vpip, 1, 0], 0])", 3)
            .column(k.section, "str_player_name", "player.player_name", 2);
        Array<SM::st_column>& columns = s.section(k.section).columns;
        for (int i = 0; i < columns.getSize(); ++i)
            columns.access(i).groupBy =
                columns.access(i).name == "position_type" || columns.access(i).name == "str_player_name";
    }
}

// A connection of the program's driver to a test database.
inline SmartPointer<Connection> connectTo(const std::string& database)
{
    PostgresConnection* pg = new PostgresConnection();
    SmartPointer<Connection> conn(pg);
    wxString err;
    if (!dbtest::connect(*pg, database, err))
        ADD_FAILURE() << err;
    return conn;
}

// Every row of a statement, each as its values joined by "|", sorted.
inline std::vector<std::string> rowsOf(SmartPointer<Connection> conn, const wxString& sql)
{
    wxString err;
    SmartPointer<ResultSet> rows = conn->execute(sql, err);
    std::vector<std::string> out;
    if (rows.isNull()) {
        ADD_FAILURE() << err;
        return out;
    }
    while (rows->next()) {
        std::string line;
        for (int c = 0; c < rows->getColumnCount(); ++c)
            line += rows->getString(c).utf8_string() + "|";
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The report of the columns per player, read from the hand tables
// (useCache false) or through the cache; activePlayer fills in the player.
inline wxString reportSql(StatManager& stats, SmartPointer<Connection> conn, const wxString& section, bool useCache,
                          int player = -1, const Array<wxString>& columns = reportColumns())
{
    wxString err;
    const wxString full = stats.buildQuerySQL(section, columns, Array<wxString>(), Array<wxString>(),
                                              wxString(), player >= 0, true, false, err);
    const int split = full.Find("|CACHE BEGIN|");
    if (!full.StartsWith("CACHE|") || split < 0) {
        ADD_FAILURE() << "no cached form: " << full;
        return wxString();
    }
    const wxString plain = full.Mid(6, split - 6);
    const wxString cached = full.Mid(split + 13);
    StatManager::query_info plan;
    Query query(plan);
    bool use = useCache;
    wxString sql = query.applyFilters(plain, cached, use, Filter(), wxString());
    EXPECT_EQ(use, useCache);
    if (player >= 0)
        sql = wxReplace(sql, "{1}", wxString::Format("%d", player));
    return conn->fix(Query::fillCacheProgress(sql, *conn));
}

class CacheDb : public stattest::StatFiles
{
protected:
    void SetUp() override
    {
        StatFiles::SetUp();
        VLTEST_REQUIRE_PG();
        copyShippedSchema();
        Sections s;
        cacheSet(s);
        writeShipped(s);
        stats().loadStats();
        m_db.reset(new vltest::PgTestDatabase);
        static int serial = 0;
        m_name = dbtest::addDatabase(wxString::Format("Cache %d", ++serial), m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        m_conn = connectTo(m_db->name());
    }

    void TearDown() override
    {
        m_conn = SmartPointer<Connection>();
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        StatFiles::TearDown();
    }

    static StatManager& stats() { return *StatManager::inst(); }
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }
    void exec(const std::string& sql) { m_db->exec(sql); }

    // Players 1..players (site 100) and one limit or blind level per kind.
    void addPlayers(int players)
    {
        for (int p = 1; p <= players; ++p)
            exec("INSERT INTO player (id_player, id_site, player_name, player_name_search, id_player_alias) VALUES (" +
                 std::to_string(p) + ", 100, 'P" + std::to_string(p) + "', 'p" + std::to_string(p) + "', 0)");
    }

    // One hand of a kind with the given players seated 0.. in order: the
    // first of them puts money in voluntarily, amounts vary by hand.
    void addHand(const KindNames& k, int hand, const std::vector<int>& players, const char* won = nullptr)
    {
        const std::string p = k.prefix;
        const std::string key = k.tournament ? "id_blinds" : "id_limit";
        const std::string extra = k.tournament ? ", id_tourney" : "";
        const std::string extraValue = k.tournament ? ", 1" : "";
        const std::string n = std::to_string(players.size());
        // One statement text: the hand's rows commit together, as the hand
        // writer's do.
        std::string sql = "INSERT INTO " + p + "_hand_summary (id_hand, id_site, " + key + ", id_table" + extra +
             ", hand_no, date_played, cnt_players) VALUES (" + std::to_string(hand) + ", 100, 1, 1" + extraValue +
             ", " + std::to_string(hand) + ", '2026-03-02 20:00:00', " + n + ");";
        const int positions[] = {9, 8, 0, 1, 2, 3, 4, 5, 6, 7};
        for (size_t seat = 0; seat < players.size(); ++seat) {
            const std::string amount =
                won ? std::string(won) : std::to_string(int(hand * 7 + seat * 3) % 23 - 11) + ".25";
            sql += "INSERT INTO " + p + "_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, " +
                 key + (k.tournament ? ", id_tourney" : ", id_session") +
                 ", date_played, \"position\", cnt_players, flg_vpip, amt_won, id_final_hand) VALUES (" +
                 std::to_string(hand) + ", " + std::to_string(players[seat]) + ", " + std::to_string(players[seat]) +
                 ", 1, 1, 1, '2026-03-02 20:00:00', " + std::to_string(positions[seat]) + ", " + n + ", " +
                 ((hand + seat) % 3 == 0 ? "true" : "false") + ", " + amount + ", 1);";
        }
        exec(sql);
    }

    // Hands first..last of a kind, each with three to six of the players.
    void addHands(const KindNames& k, int first, int last, int players)
    {
        for (int h = first; h <= last; ++h) {
            std::vector<int> seated;
            const int count = 3 + h % 4;
            for (int i = 0; i < count; ++i)
                seated.push_back(1 + (h * 5 + i * 3) % players);
            std::sort(seated.begin(), seated.end());
            seated.erase(std::unique(seated.begin(), seated.end()), seated.end());
            addHand(k, h, seated);
        }
    }

    std::string progress(const KindNames& k)
    {
        return scalar(std::string("SELECT setting_value FROM settings WHERE setting_name='cache_update:") + k.prefix +
                      "'");
    }

    // The report through the cache equals the report from the hand tables.
    void expectCacheMatches(const KindNames& k, const std::string& when)
    {
        std::vector<std::string> plain = rowsOf(m_conn, reportSql(stats(), m_conn, k.section, false));
        std::vector<std::string> cached = rowsOf(m_conn, reportSql(stats(), m_conn, k.section, true));
        EXPECT_FALSE(plain.empty()) << k.section << " " << when;
        EXPECT_EQ(cached, plain) << k.section << " " << when;
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    SmartPointer<Connection> m_conn;
};

} // namespace cachetest
