// Table-finder figures: a search of the Seatwise service answered by a
// loopback HTTPS stand-in with N tables of 9 players each (the players of a
// database kept by bench_import, for example `bench_import FOLDER --keep
// NAME`), read, and every table's statistics step run against that
// database, as the tab's search worker runs them (the tables' rows read by
// shared statements first, then each table's step; without the grid
// writes).
//
//   bench_seatwise DATABASE [--tables N] [--no-cache-update]
//
// The server is the benchmarks' own (BenchServer.h); 500 tables unless
// told. The database's statistics cache is brought up to date first, as the
// program's cache update leaves it after an import (not timed), unless
// --no-cache-update. Aim: 500 tables from the request to "Search complete."
// in under 2 s.

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "NetTestServer.h"
#include "Query/FilterManager.h"
#include "Statistics/StatManager.h"
#include "TableFinder/SelectionStatistics.h"
#include "TableFinder/SelectionTables.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

typedef std::chrono::steady_clock Clock;
std::string g_home;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string attribute(const wxString& text)
{
    std::string out;
    for (char c : std::string(text.utf8_str()))
        out += c == '&' ? std::string("&amp;") : c == '"' ? std::string("&quot;") : c == '<' ? std::string("&lt;")
                                                                                              : std::string(1, c);
    return out;
}

} // namespace

namespace vltest {
// The test authority's files go to the run's own folder.
std::string homeDir()
{
    return g_home;
}
} // namespace vltest

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    const char* usage = "usage: bench_seatwise DATABASE [--tables N] [--no-cache-update]\n";
    wxString database;
    int tables = 500;
    bool cacheUpdate = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tables" && i + 1 < argc)
            tables = atoi(argv[++i]);
        else if (arg == "--no-cache-update")
            cacheUpdate = false;
        else if (database.empty())
            database = wxString::FromUTF8(argv[i]);
        else {
            fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (database.empty() || tables < 1) {
        fprintf(stderr, "%s", usage);
        return 2;
    }

    const BenchHome home("/tmp/vl_bench_seatwiseXXXXXX");
    if (!home.made())
        return 1;
    g_home = home.path();
    wxInitializer init;
    Options::Initialize();
    wxFileName program(wxString::FromUTF8(argv[0]));
    program.MakeAbsolute();
    program.RemoveLastDir();
    Options::setDirectory(program.GetPath());
    StatManager::inst()->loadStats();
    FilterManager::inst()->loadFilters();

    BenchDatabase(database).enter();
    if (!BenchDatabase::activate()) {
        fprintf(stderr, "cannot open database %s\n", (const char*)database.utf8_str());
        return 1;
    }
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection("Bench", error, true);
    if (connection.isNull()) {
        fprintf(stderr, "no connection: %s\n", (const char*)error.utf8_str());
        return 1;
    }
    // The statistics statements read the cache for the hands it holds and
    // the hand tables for the rest: the cache is brought up to date first,
    // as the program's cache update after an import leaves it (not timed;
    // --no-cache-update leaves it as the database has it).
    if (cacheUpdate) {
        const auto updating = Clock::now();
        if (!StatManager::inst()->cacheUpdate(connection, error, true, false)) {
            fprintf(stderr, "the cache update failed: %s\n", (const char*)error.utf8_str());
            return 1;
        }
        printf("statistics cache brought up to date: %.1f s (not counted)\n", since(updating));
    }
    {
        SmartPointer<ResultSet> state = connection->execute(
            "SELECT (SELECT count(*) FROM holdem_hand_player_statistics WHERE id_hand > COALESCE(CAST((SELECT "
            "setting_value FROM settings WHERE setting_name='cache_update:holdem') AS integer), 0)), (SELECT "
            "count(*) FROM holdem_hand_player_statistics)",
            error);
        if (!state.isNull() && state->next())
            printf("player hands newer than the cache: %d of %d\n", state->getInt(0), state->getInt(1));
    }
    Array<wxString> names;
    SmartPointer<ResultSet> rows = connection->execute(
        "SELECT p.player_name FROM player p WHERE p.id_site = 100 AND EXISTS (SELECT 1 FROM "
        "holdem_hand_player_statistics s WHERE s.id_player = p.id_player) ORDER BY p.id_player LIMIT 5000",
        error);
    while (!rows.isNull() && rows->next())
        names.append(rows->getString(0));
    if (names.getSize() == 0) {
        fprintf(stderr, "no PokerStars Hold'em players in %s\n", (const char*)database.utf8_str());
        return 1;
    }
    connection = SmartPointer<Connection>();

    std::string reply = "server_time=\"2026-12-19 10:00:05\"\n";
    int next = 0;
    for (int t = 0; t < tables; ++t) {
        reply += "<table tid=\"" + std::to_string(t) +
                 "\"><gid value=\"1\"/><small_bet value=\"0.05\"/><big_bet value=\"0.10\"/><structure_id "
                 "value=\"1\"/><name value=\"Bench " +
                 std::to_string(t) +
                 "\"/><sid value=\"1\"/><sitetableid value=\"b\"/><max_players value=\"9\"/><num_players "
                 "value=\"9\"/><last_update value=\"2026-12-19 10:00:00\"/>";
        for (int p = 0; p < 9; ++p)
            reply += "<player value=\"" + attribute(names.access(next++ % names.getSize())) +
                     "\" stack=\"10\" tables=\"1\"/>";
        reply += "</table>";
    }
    nettest::trustTestAuthority();
    nettest::Server service(nettest::Server::reply("HTTP/1.1 200 OK\r\nContent-Length: " +
                                                   std::to_string(reply.size()) + "\r\n\r\n" + reply),
                            nettest::Tls::Trusted);

    selection::search_request request;
    request.serviceIds.append(1);
    request.siteIds.append(100);
    request.serviceCodes.append(1);
    request.amounts.append(0.10);
    request.structures.append(1);
    request.minPlayers = 1;
    request.maxPlayers = 10;
    Array<SelectionTableInfo> found;
    selection::search_hooks hooks;
    hooks.deliver = [&](Array<SelectionTableInfo>& list, int) {
        for (int i = 0; i < list.getSize(); ++i)
            found.append(list.access(i));
    };

    const auto start = Clock::now();
    const selection::search_end end =
        selection::fetchTables(wxString::FromUTF8(service.address()), request, selection::size_choice(), hooks, error);
    const double asked = since(start);
    if (end != selection::search_end::done) {
        fprintf(stderr, "the search failed: %s\n", (const char*)error.utf8_str());
        return 1;
    }
    selection::stats_run run;
    std::recursive_mutex lock;
    selection::beginStatsRun(run, 0);
    run.connection =
        ConnectionManager::inst()->getConnectionWait(WindowSelectionOptions::database(), error, "bench", true);
    run.lock = &lock;
    int withStats = 0;
    const Array<bool> fetched = selection::fetchStatistics(run, found);
    for (int t = 0; t < found.getSize(); ++t)
        withStats += selection::tableStatistics(run, found.access(t), true, fetched.access(t)).withStats;
    const double total = since(start);

    printf("tables: %d of 9 players (%d players with statistics), database %s\n", found.getSize(), withStats,
           (const char*)database.utf8_str());
    printf("  service read:       %.3f s\n", asked);
    printf("  seconds to \"Search complete.\": %.3f (aim: 500 tables under 2)\n", total);
    printf("  tables scored per second: %.0f\n", total > 0 ? found.getSize() / total : 0.0);
    fflush(stdout);
    run.connection = SmartPointer<Connection>();
    ConnectionManager::shutdown();
    ThreadPool::inst()->shutdown();
    return 0;
}
