// The PostgreSQL server of the benchmark programs. By default a benchmark
// runs on a cluster made as the program makes its own (initdb with the C
// locale, its settings file, fsync on, a Unix socket only) in the folder
// VL_BENCH_CLUSTER names, /tmp/vl_bench_cluster-<user id> unless set: made
// by the first benchmark that finds no cluster there, kept afterwards (so a
// database one benchmark keeps is there for the next), started when stopped
// and then stopped again at the end of the run. With VL_BENCH_SERVER=env a
// benchmark runs on the server the libpq environment names (PGHOST, PGPORT,
// PGUSER, PGPASSWORD) instead.
//
// The server chosen is written into that environment, so that the
// benchmark's own libpq connections, and everything that reads PGHOST and
// friends, reach it; which server it is, with its fsync and
// synchronous_commit, is printed.
#pragma once

#include <wx/arrstr.h>

#include "Database/PostgresCluster.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

class BenchServer
{
public:
    // Starts the server; false after printing why it cannot be had.
    bool start()
    {
        const char* choice = getenv("VL_BENCH_SERVER");
        if (choice && std::string(choice) == "env") {
            printf("server: the libpq environment's (PGHOST=%s)", getenv("PGHOST") ? getenv("PGHOST") : "");
            return describe();
        }
        const char* given = getenv("VL_BENCH_CLUSTER");
        const std::string folder = given && *given ? std::string(given)
                                                   : "/tmp/vl_bench_cluster-" + std::to_string(geteuid());
        m_cluster = std::make_unique<PostgresCluster>(wxString::FromUTF8(folder));
        wxString error;
        if (!m_cluster->setUp(error)) {
            fprintf(stderr, "cannot make the benchmark's cluster in %s: %s\n", folder.c_str(),
                    (const char*)error.utf8_str());
            return false;
        }
        m_started = !m_cluster->isRunning();
        if (m_started && !m_cluster->start(error)) {
            fprintf(stderr, "cannot start the benchmark's cluster in %s: %s\n", folder.c_str(),
                    (const char*)error.utf8_str());
            return false;
        }
        setenv("PGHOST", m_cluster->socketFolder().utf8_string().c_str(), 1);
        setenv("PGPORT", std::to_string(m_cluster->port()).c_str(), 1);
        setenv("PGUSER", m_cluster->role().utf8_string().c_str(), 1);
        setenv("PGPASSWORD", "", 1);
        unsetenv("PGDATABASE");
        printf("server: a cluster made as the program makes its own (PostgreSQL %s, in %s)",
               m_cluster->major().utf8_string().c_str(), folder.c_str());
        return describe();
    }

    ~BenchServer()
    {
        wxString error;
        if (m_cluster && m_started)
            m_cluster->stop(error);
    }

private:
    // Prints the settings that decide the cost of a commit.
    static bool describe()
    {
        PGconn* c = PQconnectdb("dbname=postgres");
        if (PQstatus(c) != CONNECTION_OK) {
            fprintf(stderr, "\ncannot reach the server: %s", PQerrorMessage(c));
            PQfinish(c);
            return false;
        }
        PGresult* r = PQexec(c, "SELECT current_setting('fsync'), current_setting('synchronous_commit')");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            printf(", fsync %s, synchronous_commit %s\n", PQgetvalue(r, 0, 0), PQgetvalue(r, 0, 1));
        else
            printf("\n");
        PQclear(r);
        PQfinish(c);
        return true;
    }

    std::unique_ptr<PostgresCluster> m_cluster;
    bool m_started = false;
};
