#pragma once

// Helpers shared by every test program.
//
// - Each test program runs with HOME (and the XDG folders) pointed at a
//   temporary folder of its own, so no test touches the real user folders.
// - fixturesDir() is ../shared/fixtures beside the project; VLTEST_REQUIRE_FIXTURES
//   skips the test when it is absent, or fails it when CI=true.
// - dataDir() is the project's Data folder.
// - PgTestDatabase is a fresh PostgreSQL database for one test, cloned from a
//   template made once per run from Data/Schemas/schema.postgres.sql (empty
//   when the script does not exist), and dropped at the end of the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vltest {

// The temporary HOME of this test program.
std::string homeDir();

// A fresh empty temporary folder, removed with its content when the object dies.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// A temporary folder that the postgres system user may pass through, for a
// PostgreSQL cluster made inside it (as root the server runs as postgres).
class ServerReachableDir : public TempDir
{
public:
    ServerReachableDir();
};

// Runs this test program again with args (its output discarded), its
// temporary folders made in a fresh folder of their own; the names it left
// there once it ended, sorted ("exit status N" first when it failed).
std::vector<std::string> leftBehindByThisProgram(const std::vector<std::string>& args);

// Removes a folder and everything in it.
void removeTree(const std::string& path);
// Writes bytes into a file, creating or replacing it.
void writeFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

std::string dataDir();
std::string fixturesDir();
bool fixturesPresent();
bool runningInCi();

// True when the test command's PostgreSQL cluster is reachable (PGHOST set).
bool pgAvailable();

// A database of its own for one test.
class PgTestDatabase
{
public:
    // withSchema false gives an empty database (template0).
    explicit PgTestDatabase(bool withSchema = true);
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const std::string& name() const { return m_name; }
    // A libpq connection string for the database.
    std::string conninfo() const;
    // Runs SQL on the database through libpq; fails the test on error.
    // Both keep one session of their own open between calls (opened again
    // when the server went away meanwhile), so that a test's many checks
    // do not each pay for a new server process.
    void exec(const std::string& sql) const;
    // The first value of the first row of a query ("" when no row).
    std::string scalar(const std::string& sql) const;
    // Ends the kept session (a database copied with CREATE DATABASE ...
    // TEMPLATE must have none); the next call opens a new one.
    void closeSession() const;

private:
    std::string run(const std::string& sql) const;

    std::string m_name;
    struct Session;
    mutable std::unique_ptr<Session> m_session;
};

// libpq connection string for a database of the test cluster.
std::string pgConninfo(const std::string& database);

} // namespace vltest

// Skips (or, with CI=true, fails) the current test when ../shared/fixtures is absent.
#define VLTEST_REQUIRE_FIXTURES()                                                        \
    do {                                                                                  \
        if (!::vltest::fixturesPresent()) {                                               \
            if (::vltest::runningInCi())                                                  \
                FAIL() << "fixtures folder missing: " << ::vltest::fixturesDir();         \
            GTEST_SKIP() << "fixtures folder absent (" << ::vltest::fixturesDir()         \
                         << "): skipping";                                                 \
        }                                                                                 \
    } while (0)

// Skips (or, with CI=true, fails) the current test when no PostgreSQL test
// cluster was started (run the tests through scripts/test).
#define VLTEST_REQUIRE_PG()                                                               \
    do {                                                                                  \
        if (!::vltest::pgAvailable()) {                                                   \
            if (::vltest::runningInCi())                                                  \
                FAIL() << "no PostgreSQL test cluster (PGHOST is not set)";              \
            GTEST_SKIP() << "no PostgreSQL test cluster (PGHOST is not set): run scripts/test"; \
        }                                                                                 \
    } while (0)
