// A benchmark's database on the server the libpq environment names
// (PGHOST, PGPORT, PGUSER, PGPASSWORD; BenchServer.h sets them): made when
// asked, entered in the program's database options under the name "Bench"
// and made the program's active database, as a user's database is.
#pragma once

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"

#include <wx/string.h>

#include <cstdlib>

struct BenchDatabase
{
    wxString name, host, user, password;
    int port = 5432;

    // The database of that name on the environment's server; an unset or
    // empty variable means libpq's usual default.
    explicit BenchDatabase(const wxString& database)
        : name(database), host(wxString::FromUTF8(env("PGHOST", "localhost"))),
          user(wxString::FromUTF8(env("PGUSER", "postgres"))), password(wxString::FromUTF8(env("PGPASSWORD", ""))),
          port(atoi(env("PGPORT", "5432")))
    {
    }

    bool create(wxString& error) const
    {
        return PostgresConnection::createDatabase(name, host, port, user, password, error);
    }

    bool destroy(wxString& error) const
    {
        return PostgresConnection::destroyDatabase(name, host, port, user, password, error);
    }

    // The database's entry in the options, named "Bench" unless named: the
    // entry of that name an earlier run left in the program's settings
    // file, or a new one.
    void enter(const wxString& entry = "Bench") const
    {
        int index = DatabaseOptions::indexFromName(entry);
        if (index < 0)
            index = DatabaseOptions::indexMax();
        DatabaseOptions::name(index, entry);
        DatabaseOptions::type(index, "postgres");
        DatabaseOptions::postgresDatabase(index, name);
        DatabaseOptions::postgresServer(index, host);
        DatabaseOptions::postgresPort(index, port);
        DatabaseOptions::postgresUser(index, user);
    }

    // The entry ("Bench" unless named) made the active database (its schema
    // made or brought up to date on the way); false when the pool refuses it.
    static bool activate(const wxString& entry = "Bench")
    {
        return ConnectionManager::inst()->setActiveDatabase(entry, true);
    }

private:
    static const char* env(const char* variable, const char* fallback)
    {
        const char* value = getenv(variable);
        return value && *value ? value : fallback;
    }
};
