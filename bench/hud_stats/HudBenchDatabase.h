// The database of the HUD benchmarks: N synthetic hands (the corpus of
// bench_import --synthetic) imported into a database of the server that the
// PG* environment variables name, the statistics cache rebuilt for the shipped
// definitions and the tables analyzed. Include once per program; the program
// includes "../import/Synthetic.cpp" before this file.
#pragma once

#include "../BenchDatabase.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Statistics/StatManager.h"

#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace hudbench {

typedef std::chrono::steady_clock Clock;

inline double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value below which the share p of the values lie (p from 0 to 1).
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

inline std::string scalar(SmartPointer<Connection> conn, const wxString& sql)
{
    wxString error;
    SmartPointer<ResultSet> rows = conn->execute(sql, error);
    return !rows.isNull() && rows->next() ? rows->getString(0).utf8_string() : std::string();
}

// Where the benchmark's database lives and how to reach it.
struct Server
{
    BenchDatabase database;
    bool kept = false;

    explicit Server(const wxString& name, const wxString& keep)
        : database(keep.empty() ? name + wxString::Format("_%d", (int)getpid()) : keep), kept(!keep.empty())
    {
    }

    // Creates the database (a kept one may exist already), registers it as
    // "Bench" and makes it the active one; a connection to it, or null.
    SmartPointer<Connection> open()
    {
        wxString error;
        const bool created = database.create(error);
        if (!created && !kept) {
            fprintf(stderr, "cannot create database: %s\n", (const char*)error.utf8_str());
            return SmartPointer<Connection>();
        }
        database.enter();
        if (!BenchDatabase::activate()) {
            fprintf(stderr, "cannot open the database\n");
            return SmartPointer<Connection>();
        }
        SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection("Bench", error, false);
        if (conn.isNull())
            fprintf(stderr, "no connection: %s\n", (const char*)error.utf8_str());
        return conn;
    }

    void drop()
    {
        wxString error;
        if (!kept && !database.destroy(error))
            fprintf(stderr, "cannot drop database: %s\n", (const char*)error.utf8_str());
    }
};

// Fills an empty database with the synthetic hands written to work (a
// folder that is made), rebuilds the cache and analyzes the tables; a kept
// database that holds hands only has its cache brought up to date. False
// with the reason printed.
inline bool fill(SmartPointer<Connection> conn, StatManager& stats, const wxString& work, int hands, unsigned seed)
{
    wxString error;
    int stored = atoi(scalar(conn, "SELECT count(*) FROM holdem_hand_summary").c_str());
    if (stored > 0) {
        printf("database kept: %d hands\n", stored);
        if (!stats.cacheUpdate(conn, error, true, false)) {
            fprintf(stderr, "cache update failed: %s\n", (const char*)error.utf8_str());
            return false;
        }
        return true;
    }
    wxMkdir(work);
    auto start = Clock::now();
    const SyntheticTotals totals = writeSyntheticCorpus(work.utf8_string(), hands, seed);
    printf("input: %d synthetic hands (seed %u) in %d files, %.1f s to write\n", totals.hands, seed, totals.files,
           since(start) / 1000);
    start = Clock::now();
    importFolder(work);
    stored = atoi(scalar(conn, "SELECT count(*) FROM holdem_hand_summary").c_str());
    printf("import: %d hands stored in %.1f s\n", stored, since(start) / 1000);
    start = Clock::now();
    if (!stats.cacheUpdate(conn, error, true, true)) {
        fprintf(stderr, "cache rebuild failed: %s\n", (const char*)error.utf8_str());
        return false;
    }
    printf("cache rebuild: %.1f s\n", since(start) / 1000);
    // Freshly filled tables have no planner statistics until the server's
    // autovacuum reaches them (up to a minute later); before that the
    // session statements are planned blind and take seconds. The figures
    // are those of a settled database.
    start = Clock::now();
    if (conn->execute("ANALYZE;", error).isNull()) {
        fprintf(stderr, "analyze failed: %s\n", (const char*)error.utf8_str());
        return false;
    }
    printf("analyze: %.1f s\n", since(start) / 1000);
    return true;
}

} // namespace hudbench
