// Auto-rating figures: the Hold'em cash players of a database kept by
// bench_import (for example `bench_import FOLDER --repeat N --keep NAME`, or
// `--synthetic N --keep NAME`) rated with the built-in rules, first in one
// ratePlayers call for all of them, then one call per player with a 10 ms
// pause between calls, as the auto-rate dialog's rating thread makes them.
//
//   bench_autorate DATABASE [--players N]
//
// The server is the one the PG* environment variables name; at most N
// players (2,000 unless told) are rated. Aims: all in one call under 2 s;
// under 50 ms per player beyond the pause.

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"
#include "Notes/AutoRate.h"
#include "Query/FilterManager.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    const char* usage = "usage: bench_autorate DATABASE [--players N]\n";
    wxString database;
    int limit = 2000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--players" && i + 1 < argc)
            limit = atoi(argv[++i]);
        else if (database.empty())
            database = wxString::FromUTF8(argv[i]);
        else {
            fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (database.empty() || limit < 1) {
        fprintf(stderr, "%s", usage);
        return 2;
    }

    // Settings of this run only, in a folder of its own; the definitions of
    // the build tree beside this program's folder.
    const BenchHome home("/tmp/vl_bench_autorateXXXXXX");
    if (!home.made())
        return 1;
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

    Array<AutoRate::icon_info> icons;
    AutoRate::inst()->loadData(AutoRate::defaultRules(), icons);
    AutoRate::inst()->save("Bench", icons, "Holdem");

    Array<wxString> names;
    Array<int> sites;
    SmartPointer<ResultSet> rows = connection->execute(
        wxString::Format("SELECT p.player_name, p.id_site FROM player p WHERE EXISTS (SELECT 1 FROM "
                         "holdem_hand_player_statistics s WHERE s.id_player = p.id_player) ORDER BY p.id_player "
                         "LIMIT %d",
                         limit),
        error);
    if (rows.isNull()) {
        fprintf(stderr, "cannot list the players: %s\n", (const char*)error.utf8_str());
        return 1;
    }
    while (rows->next()) {
        names.append(rows->getString(0));
        sites.append(wxAtoi(rows->getString(1)));
    }
    const int minHands = AutoRateOptions::minHands("Bench");
    printf("players: %d Hold'em cash players of %s (minimum hands %d)\n", names.getSize(),
           (const char*)database.utf8_str(), minHands);
    if (names.getSize() == 0)
        return 1;

    connection->execute("UPDATE player SET val_icon=0;", error);
    Array<int> rated;
    auto start = Clock::now();
    bool ok = AutoRate::inst()->ratePlayers(connection, names, sites, nullptr, &rated, true, false, error);
    const double all = since(start);
    printf("one call for all\n");
    printf("  rated:              %d%s\n", rated.getSize(), ok ? "" : " (with errors)");
    printf("  seconds:            %.3f (aim: under 2)\n", all);
    printf("  players per second: %.0f\n", all > 0 ? names.getSize() / all : 0.0);
    if (!ok)
        printf("  error:              %s\n", (const char*)error.Left(300).utf8_str());

    double working = 0;
    int failures = 0;
    rated = Array<int>();
    start = Clock::now();
    for (int i = 0; i < names.getSize(); ++i) {
        Array<wxString> one;
        Array<int> site;
        one.append(names.access(i));
        site.append(sites.access(i));
        wxString oneError;
        const auto call = Clock::now();
        if (!AutoRate::inst()->ratePlayers(connection, one, site, nullptr, &rated, true, false, oneError))
            ++failures;
        working += since(call);
        wxMilliSleep(10);
    }
    const double total = since(start);
    printf("one call per player, 10 ms pause between calls\n");
    printf("  rated:              %d (%d calls failed)\n", rated.getSize(), failures);
    printf("  seconds:            %.2f (%.2f in the calls)\n", total, working);
    printf("  per player:         %.1f ms beyond the pause (aim: under 50)\n", working * 1000 / names.getSize());
    printf("  players per second: %.0f\n", total > 0 ? names.getSize() / total : 0.0);
    return ok && failures == 0 ? 0 : 1;
}
