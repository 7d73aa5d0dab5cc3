// A database with PokerStars and Full Tilt hold'em cash and tournament
// hands and PokerStars Omaha cash hands, imported once per test program
// into a source database; each test works on its own copy of it (CREATE
// DATABASE ... TEMPLATE), configured and made the active database. A
// fixture class may name other files (sourceFiles); each list is imported
// once, with its statistics caches filled.
#pragma once

#include "FixtureHandXml.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/FullTilt/FullTiltOptions.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "Statistics/StatManager.h"

#include <libpq-fe.h>
#include <wx/filename.h>

#include <map>
#include <string>
#include <vector>

namespace vltest {

// Runs one statement on a database of the test cluster; "" or the error.
inline std::string purgeAdminExec(const std::string& database, const std::string& sql)
{
    PGconn* conn = PQconnectdb(pgConninfo(database).c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK)
        error = PQerrorMessage(conn);
    else {
        PGresult* res = PQexec(conn, sql.c_str());
        if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(res);
        PQclear(res);
    }
    PQfinish(conn);
    return error;
}

class PurgeDatabase : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        // The shipped statistics and queries, which the statistics caches
        // and their check are built from.
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        StatManager::inst()->loadStats();
        useStarsAndFullTilt();
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        PokerStarsOptions::resetForTests();
        FullTiltOptions::resetForTests();
        if (source().empty())
            importSource();
        ASSERT_FALSE(source().empty()) << "the fixture import failed";
        m_source = source();
        m_copy = makeCopy();
        ASSERT_FALSE(m_copy.empty());
        m_name = dbtest::addDatabase(wxString::Format("Purge%d", serial()), m_copy);
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }

    void TearDown() override
    {
        ConnectionManager::inst()->clearConnections(true);
        for (const std::string& copy : m_copies)
            purgeAdminExec("postgres", "DROP DATABASE IF EXISTS " + copy + " WITH (FORCE)");
        PokerStarsOptions::resetForTests();
        FullTiltOptions::resetForTests();
        if (!m_previousDirectory.empty())
            Options::setDirectory(m_previousDirectory);
    }

    // The hand history files of the source database, in import order.
    virtual std::vector<std::string> sourceFiles() const
    {
        const std::string dir = fixturesDir() + "/handhistories/";
        std::vector<std::string> files;
        for (const char* f : {"cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt",
                              "cash/Stars/Flop/PLO-6max-USD-2.00-4.00-201403.2.partial.txt",
                              "tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt",
                              "cash/FTP/Flop/NLHE-6max-USD-0.01-0.02-201305.new.gameline.format.txt",
                              "tour/FTP/Flop/NLHE-6max-SnG-USD-5-201305.txt"})
            files.push_back(dir + f);
        return files;
    }

    // A further copy of the source database, dropped with the test.
    std::string makeCopy()
    {
        const std::string copy = m_source + "_c" + std::to_string(++serial());
        const std::string error = purgeAdminExec("postgres", "CREATE DATABASE " + copy + " TEMPLATE " + m_source);
        EXPECT_EQ("", error);
        if (!error.empty())
            return std::string();
        m_copies.push_back(copy);
        return copy;
    }

    // A further copy whose limit and table-type ids are shifted by 50, so that
    // they mean other rows than the active database's, configured under the
    // name; the active database stays. "" when it could not be made.
    std::string copyWithOtherIds(const wxString& name)
    {
        const std::string copy = makeCopy();
        if (copy.empty())
            return copy;
        for (const char* sql :
             {"ALTER TABLE holdem_limit DROP CONSTRAINT IF EXISTS holdem_limit_primary_key",
              "UPDATE holdem_limit SET id_limit = id_limit + 50",
              "UPDATE holdem_table_session_summary SET id_limit = id_limit + 50",
              "UPDATE holdem_hand_summary SET id_limit = id_limit + 50",
              "ALTER TABLE tourney_table_type DROP CONSTRAINT IF EXISTS tourney_table_type_primary_key",
              "UPDATE tourney_table_type SET id_table_type = id_table_type + 50 WHERE id_table_type > 0",
              "UPDATE tourney_holdem_summary SET id_table_type = id_table_type + 50 WHERE id_table_type > 0"})
            exec(sql, copy);
        dbtest::addDatabase(name, copy);
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        return copy;
    }

    // For each case of a table that changes rows: the first case works on
    // the test's copy, each later one on a fresh copy (TearDown, SetUp).
    void freshCase()
    {
        if (m_caseSeen) {
            TearDown();
            SetUp();
        }
        m_caseSeen = true;
    }

    std::string scalar(const std::string& sql, const std::string& database = std::string())
    {
        PGconn* conn = PQconnectdb(pgConninfo(database.empty() ? m_copy : database).c_str());
        PGresult* res = PQexec(conn, sql.c_str());
        std::string value;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            value = PQgetvalue(res, 0, 0);
        else
            ADD_FAILURE() << sql << ": " << PQresultErrorMessage(res);
        PQclear(res);
        PQfinish(conn);
        return value;
    }
    int number(const std::string& sql, const std::string& database = std::string())
    {
        return std::stoi("0" + scalar(sql, database));
    }
    void exec(const std::string& sql, const std::string& database = std::string())
    {
        ASSERT_EQ("", purgeAdminExec(database.empty() ? m_copy : database, sql)) << sql;
    }

    // A fingerprint of every row of the game's cash or tournament tables.
    std::string rowsOf(const std::string& game, bool tournament)
    {
        const char* cash[] = {"_table_session_summary", "_hand_summary", "_hand_player_statistics",
                              "_hand_player_detail", "_hand_histories"};
        const char* tourney[] = {"_summary", "_results", "_hand_summary", "_hand_player_statistics",
                                 "_hand_player_detail"};
        std::string all;
        for (const char* t : tournament ? tourney : cash) {
            const std::string table = (tournament ? "tourney_" : "") + game + t;
            all += table + ":" +
                   scalar("SELECT md5(coalesce(string_agg(x::text, '|' ORDER BY x::text), '')) FROM " + table + " x") +
                   "\n";
        }
        return all;
    }

    // Hands, sessions and their player rows agree: no player row without its
    // hand or its session, no hand without its player rows.
    void expectCashAgrees(const std::string& game)
    {
        EXPECT_EQ(0, number("SELECT count(*) FROM " + game + "_hand_player_statistics p WHERE NOT EXISTS (SELECT 1 "
                            "FROM " + game + "_hand_summary h WHERE h.id_hand = p.id_hand)"));
        EXPECT_EQ(0, number("SELECT count(*) FROM " + game + "_hand_player_statistics p WHERE NOT EXISTS (SELECT 1 "
                            "FROM " + game + "_table_session_summary s WHERE s.id_session = p.id_session)"));
        EXPECT_EQ(0, number("SELECT count(*) FROM " + game + "_hand_summary h WHERE NOT EXISTS (SELECT 1 FROM " + game +
                            "_hand_player_statistics p WHERE h.id_hand = p.id_hand)"));
    }

    std::string m_copy;
    wxString m_name;

private:
    // The source database of this fixture's files.
    std::string& source()
    {
        static std::map<std::vector<std::string>, std::string> sources;
        return sources[sourceFiles()];
    }
    static int& serial()
    {
        static int n = 0;
        return n;
    }

    void importSource()
    {
        PgTestDatabase* db = new PgTestDatabase(); // kept for the whole run
        const wxString name = dbtest::addDatabase(wxString::Format("PurgeSource%d", ++serial()), db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        Array<wxString> files;
        for (const std::string& f : sourceFiles())
            files.append(wxString::FromUTF8(f));
        ImportManual::inst()->startImportingFiles(files, false);
        ASSERT_TRUE(waitForManualImport(240000));
        ASSERT_NE("0", db->scalar("SELECT count(*) FROM holdem_hand_summary"));
        // The statistics caches hold every hand, as after the user's cache
        // update, with the shipped statistics' columns: a change that leaves
        // them counting a purged or moved hand shows.
        {
            wxString error;
            SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(name, error, true);
            ASSERT_FALSE(connection.isNull()) << error;
            ASSERT_TRUE(StatManager::inst()->cacheUpdate(connection, error, true, true)) << error;
        }
        ConnectionManager::inst()->clearConnections(true);
        db->closeSession();
        source() = db->name();
    }

    TempDir m_prefs;
    bool m_caseSeen = false;
    std::vector<std::string> m_copies;
    std::string m_source;
    wxString m_previousDirectory;
};

} // namespace vltest
