// Helpers of the database tests: connecting the driver to a test database,
// and reading what a test wrote to the program's log.
#pragma once

#include "TestSupport.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <cstdlib>
#include <string>

namespace dbtest {

inline wxString env(const char* name, const char* fallback = "")
{
    const char* value = getenv(name);
    return wxString::FromUTF8(value && *value ? value : fallback);
}

inline wxString server() { return env("PGHOST", "localhost"); }
inline int port() { return wxAtoi(env("PGPORT", "5432")); }
inline wxString user() { return env("PGUSER", "postgres"); }

inline bool connect(PostgresConnection& connection, const std::string& database, wxString& error)
{
    return connection.connect(wxString::FromUTF8(database), server(), port(), user(), "", error);
}

// Adds a database of the test cluster to the configured list (after the
// existing entries; a name already configured is pointed at the new database)
// and returns its name. The pool's idle connections are closed first: those of
// the same name that an earlier test of this process left may still be open on
// that test's dropped database.
inline wxString addDatabase(const wxString& name, const std::string& database, const wxString& type = "postgres",
                            int portNumber = port())
{
    ConnectionManager::inst()->clearConnections(true);
    int index = DatabaseOptions::indexFromName(name);
    if (index < 0)
        index = DatabaseOptions::indexMax();
    DatabaseOptions::name(index, name);
    DatabaseOptions::type(index, type);
    DatabaseOptions::postgresDatabase(index, wxString::FromUTF8(database));
    DatabaseOptions::postgresServer(index, server());
    DatabaseOptions::postgresPort(index, portNumber);
    DatabaseOptions::postgresUser(index, user());
    return name;
}

// Puts back, when it goes, the active database it found. The name a test
// made active keeps that database's settings cached under it; a later test
// that points the same name at a database of its own would read them.
class KeptActiveDatabase
{
public:
    KeptActiveDatabase() : m_name(ConnectionManager::inst()->getActiveDatabase()) {}
    ~KeptActiveDatabase()
    {
        if (ConnectionManager::inst()->getActiveDatabase() != m_name)
            ConnectionManager::inst()->setActiveDatabase(m_name, true);
    }
    KeptActiveDatabase(const KeptActiveDatabase&) = delete;
    KeptActiveDatabase& operator=(const KeptActiveDatabase&) = delete;

private:
    wxString m_name;
};

// Turns the log on for the life of the object; text() is what was written.
class LogCapture
{
public:
    LogCapture()
    {
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
    }
    ~LogCapture()
    {
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::restart();
    }
    std::string text() const { return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()); }
    // How often piece was written.
    int count(const std::string& piece) const
    {
        const std::string all = text();
        int found = 0;
        for (size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + piece.size()))
            ++found;
        return found;
    }
    // The message boxes with this caption a thread other than the main one
    // asked for: without a main window each is logged in its place.
    int boxes(const std::string& caption) const
    {
        return count("No main window to show message \"" + caption + "\": ");
    }
};

} // namespace dbtest
