// Purge figures: cash sessions purged as the purge window purges them (one
// session after another, each with the sessions that share its hands, then
// the statistics cache cleared), against plain DELETEs of the same rows in
// one transaction. A seeded corpus of six-handed cash hands (one table of up
// to 1,000 hands per file) is imported into a fresh database first. Each
// round purges the longest session of other tables twice over, once by the
// program and once by the plain statements (which goes first alternates), so
// that both work on tables of about the same size; the figure is the plain
// statements' time over the program's (aim at least 0.9). The same ratio
// with the plain statements' read of their rows added is printed beside it,
// since the program finds the rows within its own time. Before the
// rounds, the Advanced page's "Observed Only" selection is timed once for the
// player with the most hands, whose sessions reach every other (aim under
// 2 s at 200,000 hands).
//
//   bench_purge [--hands N] [--sessions N] [--rounds N]
//
// 200,000 hands, 8 sessions a side and 3 rounds unless told.

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "../import/BenchImport.h"

#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/Options.h"
#include "Replay/PurgeSelection.h"
#include "Sites/SiteRegistration.h"

#include <libpq-fe.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The ids of a query's first column.
std::vector<int> readIds(PGconn* c, const std::string& sql)
{
    std::vector<int> ids;
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i)
            ids.push_back(atoi(PQgetvalue(r, i, 0)));
    else
        fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(c));
    PQclear(r);
    return ids;
}

std::string joined(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

bool run(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        fprintf(stderr, "%.80s: %s", sql.c_str(), PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// The plain statements: the rows the purge takes (the sessions' hands and
// every session that shares one of them, with all of its hands; read
// beforehand, outside the time), deleted in one transaction. read gets the
// seconds that reading the rows took.
double plainDeletes(PGconn* c, const std::vector<int>& sessions, double& read)
{
    const auto reading = Clock::now();
    const std::string all = joined(readIds(
        c, "SELECT DISTINCT id_session FROM holdem_hand_player_statistics WHERE id_hand IN (SELECT id_hand FROM "
           "holdem_hand_player_statistics WHERE id_session IN (" +
               joined(sessions) + "))"));
    const std::string hands = joined(
        readIds(c, "SELECT DISTINCT id_hand FROM holdem_hand_player_statistics WHERE id_session IN (" + all + ")"));
    read = since(reading);
    const auto start = Clock::now();
    bool ok = run(c, "BEGIN");
    for (const char* table : {"holdem_hand_summary", "holdem_hand_player_statistics", "holdem_hand_player_detail",
                              "holdem_hand_player_combinations", "holdem_hand_histories"})
        ok = ok && run(c, std::string("DELETE FROM ") + table + " WHERE id_hand IN (" + hands + ")");
    ok = ok && run(c, "DELETE FROM notes WHERE id_x IN (" + hands + ") AND enum_type='HH'");
    ok = ok && run(c, "DELETE FROM holdem_table_session_summary WHERE id_session IN (" + all + ")");
    ok = ok && run(c, "DELETE FROM notes WHERE id_x IN (" + all + ") AND enum_type='HS'");
    ok = ok && run(c, "COMMIT");
    return ok ? since(start) : -1;
}

double programPurge(const std::vector<int>& sessions)
{
    wxString error;
    SmartPointer<Connection> connection = PurgeSelection::connect("Bench", true, error);
    if (connection.isNull()) {
        fprintf(stderr, "no connection: %s\n", (const char*)error.utf8_str());
        return -1;
    }
    Array<int> ids;
    for (int id : sessions)
        ids.append(id);
    const auto start = Clock::now();
    const PurgeSelection::Outcome outcome =
        PurgeSelection::run(connection, "Holdem", PurgeSelection::Kind::Sessions, ids, {});
    const double seconds = since(start);
    for (int i = 0; i < outcome.errors.getSize(); ++i)
        fprintf(stderr, "purge: %s\n", (const char*)outcome.errors.access(i).utf8_str());
    return outcome.errors.getSize() == 0 ? seconds : -1;
}

// The seconds the Advanced page's cash selection takes with "Observed Only"
// ticked for the player, run as the window runs it; -1 when it fails.
double observedSelection(int player, int& selected)
{
    wxString error;
    SmartPointer<Connection> connection = PurgeSelection::connect("Bench", true, error);
    if (connection.isNull()) {
        fprintf(stderr, "no connection: %s\n", (const char*)error.utf8_str());
        return -1;
    }
    PurgeSelection::Cash cash;
    cash.observedOnly = true;
    cash.observedPlayer = player;
    Array<int> ids;
    const auto start = Clock::now();
    wxString sql;
    if (!PurgeSelection::cashSelection(connection, "Holdem", cash, sql, error) ||
        !PurgeSelection::selectIds(connection, sql, ids, error)) {
        fprintf(stderr, "observed only: %s\n", (const char*)error.utf8_str());
        return -1;
    }
    selected = ids.getSize();
    return since(start);
}

int count(PGconn* c, const char* table)
{
    const std::vector<int> n = readIds(c, std::string("SELECT count(*) FROM ") + table);
    return n.empty() ? -1 : n[0];
}

} // namespace

int main(int argc, char** argv)
{
    // The heap settings Vantrel starts with, so that the purge is measured
    // as the program runs it.
    bulk::keepFreedMemory();
    int hands = 200000, perSide = 8, rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--hands" && i + 1 < argc)
            hands = atoi(argv[++i]);
        else if (a == "--sessions" && i + 1 < argc)
            perSide = atoi(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = atoi(argv[++i]);
        else {
            fprintf(stderr, "usage: bench_purge [--hands N] [--sessions N] [--rounds N]\n");
            return 2;
        }
    }
    if (hands < 1000 || perSide < 1 || rounds < 1) {
        fprintf(stderr, "usage: bench_purge [--hands N] [--sessions N] [--rounds N]\n");
        return 2;
    }
    const BenchHome home("/tmp/vl_bench_purgeXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    Options::setDirectory(wxFileName(wxString::FromUTF8(vlBuildTreeDataDir())).GetPath());
    Options::Initialize();

    const wxString corpus = wxString::FromUTF8(home.path()) + "/corpus";
    wxMkdir(corpus);
    const SyntheticTotals totals = writeSyntheticCorpus(corpus.utf8_string(), hands, 1);

    const BenchDatabase bench(wxString::Format("vl_bench_purge_%d", (int)getpid()));
    const wxString& database = bench.name;
    wxString error;
    if (!bench.create(error)) {
        fprintf(stderr, "cannot create database: %s\n", (const char*)error.utf8_str());
        return 1;
    }
    bench.enter();
    registerSiteInterfaces();
    if (!BenchDatabase::activate()) {
        fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    auto start = Clock::now();
    if (!importFolder(corpus)) {
        fprintf(stderr, "the import did not start\n");
        return 1;
    }
    printf("corpus: %d hands in %d files imported in %.1f s\n", totals.hands, totals.files, since(start));

    PGconn* c = PQconnectdb(("dbname=" + database.utf8_string()).c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "%s", PQerrorMessage(c));
        return 1;
    }
    run(c, "ANALYZE");
    printf("rows: %d hands, %d player statistics, %d combinations\n", count(c, "holdem_hand_summary"),
           count(c, "holdem_hand_player_statistics"), count(c, "holdem_hand_player_combinations"));
    const std::vector<int> busiest = readIds(c, "SELECT id_player FROM holdem_hand_player_statistics GROUP BY "
                                                "id_player ORDER BY count(*) DESC, id_player LIMIT 1");
    if (busiest.empty())
        return 1;
    int selected = 0;
    const double observed = observedSelection(busiest[0], selected);
    if (observed < 0)
        return 1;
    printf("observed only, player %d: %d sessions selected in %.3f s (aim under 2 s)\n", busiest[0], selected,
           observed);

    // The longest session of each table, the tables in a fixed order: the
    // sessions of a round share no hand.
    const std::vector<int> sessions = readIds(
        c, "SELECT DISTINCT ON (id_table) id_session FROM (SELECT hs.id_table, hps.id_session, count(*) AS n FROM "
           "holdem_hand_player_statistics hps JOIN holdem_hand_summary hs ON hs.id_hand = hps.id_hand GROUP BY "
           "hs.id_table, hps.id_session) t ORDER BY id_table, n DESC, id_session");
    if ((int)sessions.size() < 2 * perSide * rounds) {
        fprintf(stderr, "%zu tables: too few for %d rounds of %d sessions a side\n", sessions.size(), rounds,
                perSide);
        return 1;
    }

    std::vector<double> ratios, withRead;
    for (int round = 0; round < rounds; ++round) {
        const auto at = sessions.begin() + 2 * perSide * round;
        const std::vector<int> first(at, at + perSide), second(at + perSide, at + 2 * perSide);
        const int before = count(c, "holdem_hand_summary");
        double program, plain, read = 0;
        if (round % 2 == 0) {
            program = programPurge(first);
            plain = plainDeletes(c, second, read);
        } else {
            plain = plainDeletes(c, first, read);
            program = programPurge(second);
        }
        const int gone = before - count(c, "holdem_hand_summary");
        if (program <= 0 || plain <= 0)
            return 1;
        ratios.push_back(plain / program);
        withRead.push_back((plain + read) / program);
        printf("round %d: %d hands gone; program %.3f s, plain DELETEs %.3f s (their rows read in %.3f s before), "
               "ratio %.2f\n",
               round + 1, gone, program, plain, read, plain / program);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(withRead.begin(), withRead.end());
    printf("purge of %d cash sessions at %d hands, plain DELETEs / program: min %.2f, median %.2f, max %.2f "
           "(aim at least 0.9)\n",
           perSide, hands, ratios.front(), ratios[ratios.size() / 2], ratios.back());
    printf("  the same with the plain statements' read of their rows added: min %.2f, median %.2f, max %.2f\n",
           withRead.front(), withRead[withRead.size() / 2], withRead.back());

    PQfinish(c);
    ConnectionManager::shutdown();
    if (!bench.destroy(error))
        fprintf(stderr, "cannot drop the database: %s\n", (const char*)error.utf8_str());
    return 0;
}
