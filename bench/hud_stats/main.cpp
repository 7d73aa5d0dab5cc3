// The HUD's statistics queries on a database of N synthetic hands (written
// and imported as bench_stats does, with the shipped statistic definitions
// and their cache rebuilt) on the server that the PG* environment variables
// name. One nine-player cash table with the built-in default profile, its
// players the nine busiest of the database: each refresh queues the table's
// queries as the driver does (retrieve) and runs them one after the other
// on one connection, each pass timed on its own: all hands from the cache,
// this session, the user's own row; then the all-hands pass without the
// cache. Median and 95th percentile of R refreshes (default 50).
// Aim: the all-hands pass of a table under 50 ms from the cache.
//
//   bench_hud_stats [--hands N] [--refreshes R] [--seed S] [--keep NAME]
//
// With --keep the database is kept under that name and, when it already
// holds hands, used as it is. VL_BENCH_SQL=1 prints the end of each pass's
// statement (as rewritten) once, to see whether it reads the cache.

#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Database/PostgresConnection.h"
#include "Query/Query.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Hud/HudSqlEdit.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

// The corpus writer of the import benchmark, so that both read the same hands.
#include "../import/Synthetic.cpp"

#include "HudBenchDatabase.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using hudbench::Clock;
using hudbench::scalar;
using hudbench::percentile;
using hudbench::since;

// Keeps the statement the table's rewriter gave.
struct Recorder : Query::SqlEdit
{
    explicit Recorder(SmartPointer<Query::SqlEdit> inner) : inner(inner) {}
    wxString edit(wxString sql) override { return last = inner->edit(sql); }
    SmartPointer<Query::SqlEdit> inner;
    wxString last;
};

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    int hands = 1000000, refreshes = 50;
    unsigned seed = 1;
    wxString keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hands" && i + 1 < argc)
            hands = atoi(argv[++i]);
        else if (arg == "--refreshes" && i + 1 < argc)
            refreshes = atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = (unsigned)strtoul(argv[++i], nullptr, 10);
        else if (arg == "--keep" && i + 1 < argc)
            keep = wxString::FromUTF8(argv[++i]);
        else {
            fprintf(stderr, "usage: bench_hud_stats [--hands N] [--refreshes R] [--seed S] [--keep NAME]\n");
            return 2;
        }
    }
    if (hands < 100 || refreshes < 1) {
        fprintf(stderr, "need N >= 100 and R >= 1\n");
        return 2;
    }

    const BenchHome home("/tmp/vl_bench_hud_statsXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::Initialize();
    // The shipped definitions, filters and schema of the build tree.
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    FilterManager::inst()->loadFilters();

    registerSiteInterfaces();
    hudbench::Server server("vl_bench_hud_stats", keep);
    SmartPointer<Connection> conn = server.open();
    if (conn.isNull())
        return 1;
    wxString error;

    // The layouts' statistics store reads the shipped definitions; the
    // cache is built for them.
    LayoutManager* layouts = LayoutManager::inst();
    layouts->load(error);
    StatManager& stats = layouts->getStats();
    if (!hudbench::fill(conn, stats, wxString::FromUTF8(home.path()) + "/synthetic", hands, seed))
        return 1;
    if (!stats.cacheComplete(conn, "Holdem", false)) {
        fprintf(stderr, "the cash hold'em cache is not complete\n");
        return 1;
    }

    // The table: the nine players with the most hands, the busiest is the
    // user, the newest hand of the busiest one's session is the table's.
    const std::string names = scalar(
        conn, "SELECT string_agg(player_name, E'\\n' ORDER BY n DESC) FROM (SELECT p.player_name, count(*) AS n FROM "
              "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player GROUP BY 1 ORDER BY 2 DESC "
              "LIMIT 9) AS busiest");
    std::vector<wxString> players;
    for (const wxString& n : wxSplit(wxString::FromUTF8(names), '\n'))
        players.push_back(n);
    if (players.size() < 9) {
        fprintf(stderr, "fewer than nine players in the database\n");
        return 1;
    }
    const std::string handNo = scalar(conn, "SELECT h.hand_no FROM holdem_hand_summary h JOIN "
                                            "holdem_hand_player_statistics s ON s.id_hand = h.id_hand JOIN player p ON "
                                            "p.id_player = s.id_player WHERE p.player_name = " +
                                                PostgresConnection::quoteLiteral(players[0]) +
                                                " ORDER BY h.date_played DESC LIMIT 1");
    HandHistoryDatabase::hand_info hand;
    hand.site_id = 100;
    hand.hand_no = wxString::FromUTF8(handNo);
    hand.table_name = "Bench";
    hand.table_type = "Cash";
    hand.game = "Holdem";
    hand.limit = "$0.50/$1 NL";
    hand.date = wxDateTime::Now();
    for (size_t i = 0; i < players.size(); ++i) {
        HandHistoryDatabase::player_info p;
        p.name = players[i];
        p.seat = int(i) + 1;
        p.hero = i == 0;
        hand.players.append(p);
    }

    TableDetail detail;
    detail.m_titleBar = "Bench - $0.50/$1";
    detail.m_tableType = "Cash";
    detail.m_uniqueDesc = "PokerStars - 9 max";
    for (int seat = 0; seat < 9; ++seat)
        detail.m_centerPoints.append(wxPoint(100 + 60 * seat, 200 + (seat % 3) * 80));
    TableManagerSettings settings;
    settings.connect = [](const wxString&, wxString& e) {
        e = "not used";
        return SmartPointer<Connection>();
    };
    TableManager driver(settings);
    HudOptions::currentLimitOnly(false);
    HudOptions::retrieveSessionStats(true);
    HudOptions::lastXHands(0);
    // Every player is queried at every refresh.
    HudOptions::refreshRatesSet(Array<int>(), Array<int>(), Array<int>());
    int tableIndex = 0;
    {
        wxMutexLocker lock(driver.getMutex());
        TableManager::table_info t;
        t.m_siteId = 100;
        t.m_tableName = "Bench";
        t.m_detail = detail;
        t.m_tableItems = new TableManager::table_layout_info;
        if (!layouts->loadProfile(detail, "Cash - Default", t.m_tableItems->m_profileData, "Holdem", error)) {
            fprintf(stderr, "profile: %s\n", (const char*)error.utf8_str());
            return 1;
        }
        t.m_hands.append(hand);
        driver.tables().append(t);
        tableIndex = driver.tables().getSize() - 1;
        driver.processPlayers(tableIndex);
    }

    // pass name -> time per refresh (ms); a pass may be several queries.
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, int> queries;
    bool failed = false;
    for (int round = 0; round < 2; ++round) {
        const bool cache = round == 0;
        for (int r = 0; r < refreshes && !failed; ++r) {
            std::map<std::string, double> refresh;
            wxMutexLocker lock(driver.getMutex());
            TableManager::table_info& t = driver.tables().access(tableIndex);
            t.m_useCache = cache;
            driver.retrieve(tableIndex, false, false);
            for (int q = 0; q < driver.queries().getSize(); ++q) {
                TableManager::query_info& entry = driver.queries().access(q);
                const wxString prefix = entry.m_logPrefix;
                const wxChar pass = prefix.Len() >= 4 ? wxChar(prefix[prefix.Len() - 4]) : wxChar('?');
                std::string name = pass == '0' ? (cache ? "all hands, cache" : "all hands, no cache")
                                               : pass == '1' ? "this session" : "user";
                if (!cache && pass != '0')
                    continue;
                Query& query = *entry.m_query;
                Recorder* recorder = entry.m_sqlEdit.isNull() ? nullptr : new Recorder(entry.m_sqlEdit);
                query.setSqlEditor(recorder ? SmartPointer<Query::SqlEdit>(recorder) : entry.m_sqlEdit);
                query.setAllowCache(entry.m_allowCache && cache);
                const auto start = Clock::now();
                wxString err;
                if (!query.execute(conn, Array<wxString>(), entry.m_filter, err)) {
                    fprintf(stderr, "%s: %s\n", name.c_str(), (const char*)err.utf8_str());
                    failed = true;
                    break;
                }
                int rows = 0;
                while (query.next())
                    ++rows;
                if (getenv("VL_BENCH_SQL") && r == 0 && recorder)
                    fprintf(stderr, "%s: %d rows: %s\n", name.c_str(), rows,
                            (const char*)recorder->last.Right(2500).utf8_str());
                refresh[name] += since(start);
                if (r == 0)
                    ++queries[name];
            }
            driver.queries().resize(0);
            for (const auto& [name, ms] : refresh)
                times[name].push_back(ms);
        }
    }
    for (const char* name : {"all hands, cache", "this session", "user", "all hands, no cache"}) {
        const std::vector<double>& t = times[name];
        printf("%-20s %d queries per refresh, %zu refreshes: median %.1f ms, 95th %.1f ms%s\n", name, queries[name],
               t.size(), percentile(t, 0.5), percentile(t, 0.95),
               std::string(name) == "all hands, cache" ? " (aim under 50 ms)" : "");
    }

    {
        // The table's queries hold their connections until they go.
        wxMutexLocker lock(driver.getMutex());
        driver.tables().resize(0);
    }
    conn = SmartPointer<Connection>();
    ConnectionManager::shutdown();
    server.drop();
    return failed ? 1 : 0;
}
