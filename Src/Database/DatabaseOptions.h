#pragma once

// The list of configured databases and the default PostgreSQL server
// settings, kept in the group "Database" of the main settings file.
//
// Entry i (from 0) is stored under keys "DB<i+1>.<field>"; the list ends at
// the first entry with an empty name. Passwords are stored as they are; the
// settings file is readable by its owner only.

#include "Foundation/Array.h"

#include <wx/string.h>

class DatabaseOptions
{
public:
    static wxString name(int index);
    static void name(int index, const wxString& value);
    static wxString type(int index);
    static void type(int index, const wxString& value);
    static bool isDefault(int index);
    // false is stored as an empty text.
    static void isDefault(int index, bool value);

    static wxString postgresDatabase(int index);
    static void postgresDatabase(int index, const wxString& value);
    static wxString postgresServer(int index);
    static void postgresServer(int index, const wxString& value);
    // 0 is stored as an empty text.
    static int postgresPort(int index);
    static void postgresPort(int index, int value);
    static wxString postgresUser(int index);
    static void postgresUser(int index, const wxString& value);
    static wxString postgresPassword(int index);
    static void postgresPassword(int index, const wxString& value);

    static wxString sqliteDatabase(int index);
    static void sqliteDatabase(int index, const wxString& value);

    // Kept for entries of an older MySQL type; no driver uses them.
    static wxString mysqlDatabase(int index);
    static void mysqlDatabase(int index, const wxString& value);
    static wxString mysqlServer(int index);
    static void mysqlServer(int index, const wxString& value);
    static int mysqlPort(int index);
    static void mysqlPort(int index, int value);
    static wxString mysqlUser(int index);
    static void mysqlUser(int index, const wxString& value);
    static wxString mysqlPassword(int index);
    static void mysqlPassword(int index, const wxString& value);

    // Server settings for new databases.
    static wxString defaultPostgresServer();
    static void defaultPostgresServer(const wxString& value);
    static int defaultPostgresPort();
    static void defaultPostgresPort(int value);
    static wxString defaultPostgresUser();
    static void defaultPostgresUser(const wxString& value);
    static wxString defaultPostgresPassword();
    static void defaultPostgresPassword(const wxString& value);
    // The password the database dialogs use when the player leaves the field
    // empty (key "Fallback.Postgres.Password"; empty unless the installation
    // sets one, so an empty field then stays empty).
    static wxString fallbackPostgresPassword();

    // Writes a whole PostgreSQL entry (type "postgres") in one write of the
    // settings file, so that no half-written entry is ever stored.
    static void postgresEntry(int index, const wxString& name, const wxString& database, const wxString& server,
                              int port, const wxString& user, const wxString& password);
    // Makes the entry the only default one, in one write.
    static void makeDefault(int index);

    // The number of entries n; also empties the name of entry n + 1, so that
    // an entry added at n ends the list.
    static int indexMax();
    // Index of the first entry with exactly this name (case-sensitive), or
    // -1; an empty name finds the end of the list.
    static int indexFromName(const wxString& name);
    static bool databaseExists(const wxString& name);
    // Index of the first entry with this PostgreSQL database name, or -1; the
    // search ends at the first entry without one.
    static int indexFromPostgresName(const wxString& database);
    // The default entry's name, else the first entry's ("" for no entries).
    static wxString defaultDatabase();
    // Removes one entry (0 <= index < indexMax()) and closes the gap, in a
    // single write of the settings file.
    static void removeDatabase(int index);

    // Databases of an older program version: none on this platform.
    static bool vl2PostgresInfo(const wxString& name, wxString& server, int& port, wxString& user,
                                wxString& password);
    static void vl2PostgresDatabases(Array<wxString>& names, Array<wxString>& databases);
};
