// The benchmark's own database work, on plain libpq connections: the COPY
// anchor and the check of a synthetic corpus's totals.

#include "BenchImport.h"

#include <libpq-fe.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace {

// One libpq connection, open for as long as the object lives. The constructor doesn't throw when
// connecting fails, so callers ask ok() before they use it. libpq doesn't allow two threads on one
// connection at a time, which is why each loading thread below gets a Link of its own.
class Link
{
public:
    Link(const ServerParams& server, const std::string& database)
    {
        const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        // Named rather than a temporary, because values keeps a pointer into it until the connect
        // call has returned.
        const std::string port = std::to_string(server.port);
        const char* values[] = {server.host.c_str(), port.c_str(), server.user.c_str(), server.password.c_str(),
                                database.c_str(), nullptr};
        // The two arrays are matched by position and end at the null key. The final 0 has the
        // database name taken literally instead of being expanded as a connection string.
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            fprintf(stderr, "cannot connect to %s: %s", database.c_str(), PQerrorMessage(m_conn));
    }
    // A failed attempt still leaves a connection object to free, so this runs whether or not ok()
    // was true.
    ~Link() { PQfinish(m_conn); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }

    // Runs a statement; false (after printing why) when it fails.
    bool run(const std::string& sql)
    {
        // The text may hold several statements separated by semicolons, as the set-up of
        // summaryCopyAnchor does. They stop at the first error, and the result looked at is that
        // of the last one executed.
        PGresult* result = PQexec(m_conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!good)
            fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(m_conn));
        PQclear(result);
        return good;
    }

    // The rows of a query, each as its columns' texts.
    std::vector<std::vector<std::string>> rows(const std::string& sql)
    {
        // Stays empty both when the query fails and when it has no rows. The callers that ask for
        // a count or a sum always get one row on success, so for them empty means failure.
        std::vector<std::vector<std::string>> out;
        PGresult* result = PQexec(m_conn, sql.c_str());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(m_conn));
        else
            for (int r = 0; r < PQntuples(result); ++r)
            {
                out.emplace_back();
                for (int c = 0; c < PQnfields(result); ++c)
                    out.back().push_back(PQgetvalue(result, r, c));
            }
        PQclear(result);
        return out;
    }

    // The table's rows in COPY text, streamed into file; their bytes.
    long long copyOut(const std::string& table, FILE* file)
    {
        // The text goes into the statement as it is, so table may be a name, already quoted where
        // it needs it, or a query in parentheses.
        PGresult* result = PQexec(m_conn, ("COPY " + table + " TO STDOUT").c_str());
        const bool started = PQresultStatus(result) == PGRES_COPY_OUT;
        PQclear(result);
        if (!started)
        {
            fprintf(stderr, "COPY %s TO STDOUT: %s", table.c_str(), PQerrorMessage(m_conn));
            return -1;
        }
        char* buffer = nullptr;
        int length;
        long long bytes = 0;
        bool written = true;
        // Each call blocks until a row has come and hands over a buffer that must be freed. The
        // loop goes on reading after a failed write, since the connection takes no other statement
        // until the COPY has been read to its end.
        while ((length = PQgetCopyData(m_conn, &buffer, 0)) > 0)
        {
            written = written && fwrite(buffer, 1, (size_t)length, file) == (size_t)length;
            bytes += length;
            PQfreemem(buffer);
        }
        // finish() comes first so that the connection is free for the next statement even when the
        // file is bad. The flush brings out write errors, such as a full disk, that fwrite's
        // buffering had hidden so far.
        if (!finish() || !written || fflush(file) != 0)
            return -1;
        return bytes;
    }

    // COPY FROM STDIN of the rows in file, read and sent a megabyte at a
    // time.
    bool copyIn(const std::string& table, FILE* file)
    {
        // Here table may carry a column list after the name, which summaryCopyAnchor uses.
        PGresult* result = PQexec(m_conn, ("COPY " + table + " FROM STDIN").c_str());
        const bool started = PQresultStatus(result) == PGRES_COPY_IN;
        PQclear(result);
        if (!started)
        {
            fprintf(stderr, "COPY %s FROM STDIN: %s", table.c_str(), PQerrorMessage(m_conn));
            return false;
        }
        std::vector<char> chunk(1 << 20);
        // copyOut left the file positioned at its end, so without this nothing would be read.
        rewind(file);
        size_t read;
        // A chunk may end in the middle of a row, as the server joins the stream again. A failed
        // send only ends the loop; finish() then reports the outcome.
        while ((read = fread(chunk.data(), 1, chunk.size(), file)) > 0)
            if (PQputCopyData(m_conn, chunk.data(), (int)read) != 1)
                break;
        // The null message ends the data normally; a text here would make the server fail the
        // COPY.
        PQputCopyEnd(m_conn, nullptr);
        return finish();
    }

private:
    // Collects what the server says after a COPY. libpq wants results fetched until there are none
    // before the next command, so an error is noted and the loop carries on.
    bool finish()
    {
        bool good = true;
        while (PGresult* result = PQgetResult(m_conn))
        {
            if (PQresultStatus(result) != PGRES_COMMAND_OK)
            {
                fprintf(stderr, "COPY: %s", PQerrorMessage(m_conn));
                good = false;
            }
            PQclear(result);
        }
        return good;
    }

    PGconn* m_conn = nullptr;
};

// The names are pasted into later statements, hence quote_ident. The fixed order also means that
// all sessions load the tables in the same sequence.
const char* const tablesQuery =
    "SELECT quote_ident(tablename) FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename";

} // namespace

// Spooling, emptying the target and connecting all happen before the clock starts, so the seconds
// hold only the loading transactions.
double copyAnchor(const ServerParams& server, const std::string& source, const std::string& target, int sessions,
                  double* serverCpu)
{
    if (sessions < 1)
        return -1;
    Link from(server, source);
    Link to(server, target);
    if (!from.ok() || !to.ok())
        return -1;
    // Each table's rows are spooled to temporary files, one per session, so
    // that the anchor's memory stays flat however many hands there are.
    // With several sessions each table is cut into consecutive slices by
    // its first column, ties by their place in the table (the hand tables
    // by hand id, so that a session loads whole hands, as an import's batch
    // does).
    struct Spool
    {
        // Entry k of files and of bytes belongs to session k.
        std::string table;
        std::vector<FILE*> files;
        std::vector<long long> bytes;
    };
    std::vector<Spool> tables;
    // Has to run on every way out once spooling has begun. It passes over the null that a failed
    // tmpfile() leaves in the list; closing a temporary file also deletes it.
    auto closeAll = [&tables]() {
        for (Spool& spool : tables)
            for (FILE* file : spool.files)
                if (file)
                    fclose(file);
    };
    long long bytes = 0;
    for (const auto& row : from.rows(tablesQuery))
    {
        tables.push_back({row[0], {}, {}});
        // Good only within this turn of the loop, as the next push_back may move the elements.
        Spool& spool = tables.back();
        long long rows = 0;
        if (sessions > 1)
        {
            const auto counted = from.rows("SELECT count(*) FROM " + row[0]);
            if (counted.empty())
            {
                closeAll();
                return -1;
            }
            rows = atoll(counted[0][0].c_str());
        }
        for (int k = 0; k < sessions; ++k)
        {
            spool.files.push_back(tmpfile());
            // Rounded up so that no row is left over: 10 rows on 4 sessions give a size of 3,
            // offsets 0, 3, 6 and 9, and slices of 3, 3, 3 and 1 rows. With 2 rows the size is 1
            // and the last two slices are empty.
            const long long size = (rows + sessions - 1) / sessions;
            // Each slice is a query of its own, so the order must leave no ties, or a row could
            // land in two slices or in none; ctid settles them. This holds while nobody writes to
            // source in between. A single session needs no order and copies the table directly.
            const std::string what = sessions == 1 ? row[0]
                                                   : "(SELECT * FROM " + row[0] + " ORDER BY 1, ctid OFFSET " +
                                                         std::to_string(size * k) + " LIMIT " + std::to_string(size) + ")";
            const long long written = spool.files.back() ? from.copyOut(what, spool.files.back()) : -1;
            if (written < 0)
            {
                closeAll();
                return -1;
            }
            spool.bytes.push_back(written);
            bytes += written;
        }
    }
    // The fresh database's own rows (the schema's fixed rows) give way to
    // the copied ones.
    std::string names;
    for (const Spool& spool : tables)
        names += (names.empty() ? "" : ", ") + spool.table;
    // All tables go into one statement because PostgreSQL refuses to truncate a table that a
    // foreign key of another table refers to, unless both are named together.
    if (!to.run("TRUNCATE " + names))
    {
        closeAll();
        return -1;
    }
    std::vector<std::unique_ptr<Link>> links;
    bool connected = true;
    for (int k = 0; k < sessions && connected; ++k)
    {
        links.push_back(std::make_unique<Link>(server, target));
        connected = links.back()->ok();
    }
    if (!connected)
    {
        closeAll();
        return -1;
    }
    // Each session loads its slice of every table in one transaction; the
    // sessions run at once, and the time is the first BEGIN to the last
    // COMMIT.
    std::vector<char> loaded((size_t)sessions, 0);
    // Read before the clock starts, and again only after seconds is taken, so that this reading's
    // own connection and walk through /proc don't lengthen the measured time.
    const double serverStart = serverCpu ? serverCpuSeconds(server) : -1;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> loaders;
    for (int k = 0; k < sessions; ++k)
        loaders.emplace_back([&, k] {
            Link& link = *links[k];
            bool good = link.run("BEGIN");
            // After a failure the remaining tables are skipped, and an empty slice needs no COPY
            // at all.
            for (const Spool& spool : tables)
                good = good && (spool.bytes[k] == 0 || link.copyIn(spool.table, spool.files[k]));
            // Each thread writes only its own element. The elements are char because vector<bool>
            // packs neighbours into shared bytes, which threads could not write at once. Without
            // the COMMIT the server rolls the session's rows back when its link closes.
            loaded[k] = good && link.run("COMMIT");
        });
    for (std::thread& loader : loaders)
        loader.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (serverCpu) {
        const double serverEnd = serverStart >= 0 ? serverCpuSeconds(server) : -1;
        *serverCpu = serverEnd >= serverStart ? serverEnd - serverStart : -1;
    }
    closeAll();
    // The sessions commit independently, so target may hold some of the slices when this returns
    // -1.
    for (char good : loaded)
        if (!good)
            return -1;
    printf("  copied:             %zu tables, %.1f MB, on %d session%s\n", tables.size(), bytes / 1e6, sessions,
           sessions == 1 ? "" : "s at once");
    return seconds;
}

namespace {

// Fields of /proc/<pid>/stat after the command's closing parenthesis: the
// parent's pid and the user and system times of the process and of its
// reaped children, in clock ticks. False when the process is gone.
bool readStat(const std::string& pid, long long& parent, long long& own, long long& children)
{
    // A process can end between being listed and being opened here; the caller's walk then just
    // leaves it out.
    FILE* file = fopen(("/proc/" + pid + "/stat").c_str(), "r");
    if (!file)
        return false;
    char text[1024];
    const size_t read = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[read] = 0;
    // The command name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so fields are counted from the last one.
    const char* end = strrchr(text, ')');
    if (!end)
        return false;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt
    // utime stime cutime cstime
    char state;
    long long ppid, ignored, utime, stime, cutime, cstime;
    // The 15 conversions are the state, the parent, nine skipped fields and the four times; fewer
    // means the line was not understood.
    if (sscanf(end + 1, " %c %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld", &state, &ppid,
               &ignored, &ignored, &ignored, &ignored, &ignored, &ignored, &ignored, &ignored, &ignored, &utime,
               &stime, &cutime, &cstime) != 15)
        return false;
    parent = ppid;
    own = utime + stime;
    children = cutime + cstime;
    return true;
}

} // namespace

double serverCpuSeconds(const ServerParams& server)
{
    Link link(server, "postgres");
    if (!link.ok())
        return -1;
    // The backend serving this connection is a child of the postmaster, so its parent field gives
    // the postmaster's pid without any need for a pid file.
    const auto backend = link.rows("SELECT pg_backend_pid()");
    long long postmaster = 0, own = 0, children = 0;
    if (backend.empty() || !readStat(backend[0][0], postmaster, own, children))
        return -1;
    long long ignored;
    // The first call filled own and children with the backend's times; this one replaces them with
    // the postmaster's. The backend itself is counted in the walk below.
    if (!readStat(std::to_string(postmaster), ignored, own, children))
        return -1;
    long long ticks = own + children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return -1;
    while (dirent* entry = readdir(proc)) {
        // Only the entries of /proc that begin with a digit are processes.
        if (!isdigit((unsigned char)entry->d_name[0]))
            continue;
        long long parent = 0, time = 0, reaped = 0;
        if (readStat(entry->d_name, parent, time, reaped) && parent == postmaster)
            ticks += time + reaped;
    }
    closedir(proc);
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2.5 seconds.
    return ticks / (double)sysconf(_SC_CLK_TCK);
}

bool checkSyntheticTotals(const ServerParams& server, const std::string& source, const SyntheticTotals& totals)
{
    Link link(server, source);
    if (!link.ok())
        return false;
    // Money in cents, as the corpus counts it; amt_won is each player's net,
    // so over all players it is minus the rake.
    const auto hands = link.rows("SELECT count(*), coalesce(sum(amt_pot * 100), 0)::bigint, "
                                 "coalesce(sum(amt_rake * 100), 0)::bigint FROM holdem_hand_summary");
    const auto won = link.rows("SELECT coalesce(sum(amt_won * 100), 0)::bigint FROM holdem_hand_player_statistics");
    if (hands.empty() || won.empty())
        return false;
    const long long stored[] = {atoll(hands[0][0].c_str()), atoll(hands[0][1].c_str()), atoll(hands[0][2].c_str()),
                                atoll(won[0][0].c_str())};
    // In the same order as stored and names. A corpus with 250 cents of rake expects -250 as the
    // players' net.
    const long long expected[] = {totals.hands, (long long)totals.pot, (long long)totals.rake, -(long long)totals.rake};
    const char* const names[] = {"hands", "pots (cents)", "rake (cents)", "players' net (cents)"};
    bool same = true;
    // Doesn't stop at the first difference, so that all four figures are printed.
    for (int i = 0; i < 4; ++i)
    {
        printf("  %-20s %lld stored, %lld written%s\n", names[i], stored[i], expected[i],
               stored[i] == expected[i] ? "" : "  DIFFERENT");
        same = same && stored[i] == expected[i];
    }
    return same;
}

bool runStatement(const ServerParams& server, const std::string& database, const std::string& sql)
{
    Link link(server, database);
    return link.ok() && link.run(sql);
}

double settleDatabase(const ServerParams& server, const std::string& database)
{
    const auto start = std::chrono::steady_clock::now();
    Link link(server, database);
    // VACUUM can't run inside a transaction block, so it is sent as a statement of its own.
    if (!link.ok() || !link.run("VACUUM (ANALYZE)"))
        return -1;
    for (;;) {
        // Workers busy in other databases of the server are not waited for.
        const auto busy = link.rows("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'autovacuum worker' "
                                    "AND datname = current_database()");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (busy.empty())
            return -1;
        // Running out of time is no failure: the seconds are returned all the same, and the caller
        // sees more than 60.
        if (busy[0][0] == "0" || seconds > 60)
            return seconds;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

double summaryCopyAnchor(const ServerParams& server, const std::string& database, int connections)
{
    // Used both for reading the rows out and for writing them, so the columns match by name and
    // not by their place in the table.
    const char* const columns = "id_tourney, id_site, id_player, id_player_real, date_start, date_end, val_finish, "
                                "amt_won, amt_rebuy, amt_addon, cnt_rebuy, cnt_addon, flg_sat_seat";
    Link setup(server, database);
    // The tables' DROP IF EXISTS notices would land in the middle of the
    // program's figures.
    if (!setup.ok() || !setup.run("SET client_min_messages = warning") ||
        !setup.run("DROP TABLE IF EXISTS vl_anchor_player, vl_anchor_results; CREATE TABLE vl_anchor_player (LIKE "
                   "player INCLUDING ALL); CREATE TABLE vl_anchor_results (LIKE tourney_holdem_results INCLUDING "
                   "ALL);"))
        return -1;
    const auto counted = setup.rows("SELECT (SELECT count(*) FROM player), (SELECT count(*) FROM "
                                    "tourney_holdem_results)");
    if (counted.empty())
        return -1;
    const long long players = atoll(counted[0][0].c_str()), results = atoll(counted[0][1].c_str());
    // Each slice's rows spooled to a file of its own.
    struct Slice
    {
        FILE* players = nullptr;
        FILE* results = nullptr;
    };
    std::vector<Slice> slices((size_t)connections);
    bool spooled = true;
    for (int k = 0; k < connections && spooled; ++k)
    {
        // The same rounding up as in copyAnchor: 7 rows on 3 connections give a size of 3 and
        // slices of 3, 3 and 1 rows.
        const auto range = [&](long long count) {
            const long long size = (count + connections - 1) / connections;
            return " OFFSET " + std::to_string(size * k) + " LIMIT " + std::to_string(size);
        };
        slices[k].players = tmpfile();
        slices[k].results = tmpfile();
        // The first failure ends the spooling. The slices not reached keep their null files, which
        // the closing loop at the end allows for.
        spooled = slices[k].players && slices[k].results &&
                  setup.copyOut("(SELECT * FROM player ORDER BY id_player" + range(players) + ")", slices[k].players) >=
                      0 &&
                  setup.copyOut("(SELECT " + std::string(columns) + " FROM tourney_holdem_results ORDER BY "
                                "id_player_real" + range(results) + ")",
                                slices[k].results) >= 0;
    }
    double seconds = -1;
    if (spooled)
    {
        std::vector<std::unique_ptr<Link>> links;
        bool begun = true;
        for (int k = 0; k < connections && begun; ++k)
        {
            links.push_back(std::make_unique<Link>(server, database));
            // Unlike in copyAnchor, the transactions are opened before the clock starts.
            begun = links.back()->ok() && links.back()->run("BEGIN");
        }
        if (begun)
        {
            std::vector<char> sent((size_t)connections, 0);
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::thread> writers;
            for (int k = 0; k < connections; ++k)
                writers.emplace_back([&, k] {
                    sent[k] = links[k]->copyIn("vl_anchor_player", slices[k].players) &&
                              links[k]->copyIn("vl_anchor_results (" + std::string(columns) + ")", slices[k].results);
                });
            for (std::thread& writer : writers)
                writer.join();
            bool committed = true;
            // Runs once all writers have joined, one connection after the other. The statement
            // stands first in the condition so that every transaction is ended even after an
            // earlier failure: if the second of three failed, the first and third still commit,
            // but committed stays false and the result is -1.
            for (int k = 0; k < connections; ++k)
                committed = links[k]->run(sent[k] ? "COMMIT" : "ROLLBACK") && sent[k] && committed;
            if (committed)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (Slice& slice : slices)
    {
        if (slice.players)
            fclose(slice.players);
        if (slice.results)
            fclose(slice.results);
    }
    // Reached with or without a result. The writing connections are closed by now, as their list
    // ended with the block above; a transaction still open on these tables would keep the DROP
    // waiting for its locks.
    setup.run("DROP TABLE IF EXISTS vl_anchor_player, vl_anchor_results;");
    return seconds;
}
