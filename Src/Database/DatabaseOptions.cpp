/*
 * Keeps the list of configured databases as text settings in one group of the options store, with
 * no copy held in memory, so every getter reads through Options and every setter writes through
 * it. Field keys are built from a zero-based index, and the end of the list is found by reading
 * names until one is empty. Single-field setters write on their own, while operations that touch
 * several keys gather key and value pairs and hand them to Options::setStrings together. Counting
 * the entries also writes, because it clears a name beyond the end.
 */
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"

#include <utility>
#include <vector>

namespace {

const wxString s_group = "Database";

// Fields of one entry, in the order they are copied when an entry moves.
const char* const s_fields[] = {
    "Name", "Default", "Type", "Postgres.Database", "Postgres.Server", "Postgres.Port", "Postgres.User",
    "Postgres.Password", "SQLite.Database", "MySQL.Database", "MySQL.Server", "MySQL.Port", "MySQL.User",
    "MySQL.Password",
};

// Callers count from 0 but the stored keys count from 1: index 0 with "Name" gives "DB1.Name".
// Every access to an entry's fields goes through here, so the numbering is decided in this one
// place.
wxString entryKey(int index, const char* field)
{
    return wxString::Format("DB%d.%s", index + 1, field);
}

wxString getText(int index, const char* field)
{
    return Options::getString(s_group, entryKey(index, field), wxEmptyString);
}

void setText(int index, const char* field, const wxString& value)
{
    Options::setString(s_group, entryKey(index, field), value);
}

int getPort(int index, const char* field)
{
    return Options::getInteger(s_group, entryKey(index, field), 0);
}

// 0 is stored as an empty text.
wxString portText(int value)
{
    return value == 0 ? wxString() : wxString::Format("%d", value);
}

void setPort(int index, const char* field, int value)
{
    setText(index, field, portText(value));
}

} // namespace

wxString DatabaseOptions::name(int i) { return getText(i, "Name"); }
void DatabaseOptions::name(int i, const wxString& v) { setText(i, "Name", v); }
wxString DatabaseOptions::type(int i) { return getText(i, "Type"); }
void DatabaseOptions::type(int i, const wxString& v) { setText(i, "Type", v); }
bool DatabaseOptions::isDefault(int i) { return Options::getBoolean(s_group, entryKey(i, "Default"), false); }
// Changes this entry's flag only. Flags of other entries stay set, so use makeDefault when exactly
// one default must remain.
void DatabaseOptions::isDefault(int i, bool v) { setText(i, "Default", v ? "Y" : ""); }

wxString DatabaseOptions::postgresDatabase(int i) { return getText(i, "Postgres.Database"); }
void DatabaseOptions::postgresDatabase(int i, const wxString& v) { setText(i, "Postgres.Database", v); }
wxString DatabaseOptions::postgresServer(int i) { return getText(i, "Postgres.Server"); }
void DatabaseOptions::postgresServer(int i, const wxString& v) { setText(i, "Postgres.Server", v); }
int DatabaseOptions::postgresPort(int i) { return getPort(i, "Postgres.Port"); }
void DatabaseOptions::postgresPort(int i, int v) { setPort(i, "Postgres.Port", v); }
wxString DatabaseOptions::postgresUser(int i) { return getText(i, "Postgres.User"); }
void DatabaseOptions::postgresUser(int i, const wxString& v) { setText(i, "Postgres.User", v); }
wxString DatabaseOptions::postgresPassword(int i) { return getText(i, "Postgres.Password"); }
void DatabaseOptions::postgresPassword(int i, const wxString& v) { setText(i, "Postgres.Password", v); }

wxString DatabaseOptions::sqliteDatabase(int i) { return getText(i, "SQLite.Database"); }
void DatabaseOptions::sqliteDatabase(int i, const wxString& v) { setText(i, "SQLite.Database", v); }

wxString DatabaseOptions::mysqlDatabase(int i) { return getText(i, "MySQL.Database"); }
void DatabaseOptions::mysqlDatabase(int i, const wxString& v) { setText(i, "MySQL.Database", v); }
wxString DatabaseOptions::mysqlServer(int i) { return getText(i, "MySQL.Server"); }
void DatabaseOptions::mysqlServer(int i, const wxString& v) { setText(i, "MySQL.Server", v); }
int DatabaseOptions::mysqlPort(int i) { return getPort(i, "MySQL.Port"); }
void DatabaseOptions::mysqlPort(int i, int v) { setPort(i, "MySQL.Port", v); }
wxString DatabaseOptions::mysqlUser(int i) { return getText(i, "MySQL.User"); }
void DatabaseOptions::mysqlUser(int i, const wxString& v) { setText(i, "MySQL.User", v); }
wxString DatabaseOptions::mysqlPassword(int i) { return getText(i, "MySQL.Password"); }
void DatabaseOptions::mysqlPassword(int i, const wxString& v) { setText(i, "MySQL.Password", v); }

wxString DatabaseOptions::defaultPostgresServer()
{
    return Options::getString(s_group, "Default.Postgres.Server", "localhost");
}

void DatabaseOptions::defaultPostgresServer(const wxString& v)
{
    Options::setString(s_group, "Default.Postgres.Server", v);
}

// Falls back to 5432, the standard PostgreSQL port, when no port is configured.
int DatabaseOptions::defaultPostgresPort()
{
    return Options::getInteger(s_group, "Default.Postgres.Port", 5432);
}

void DatabaseOptions::defaultPostgresPort(int v)
{
    Options::setInteger(s_group, "Default.Postgres.Port", v);
}

wxString DatabaseOptions::defaultPostgresUser()
{
    return Options::getString(s_group, "Default.Postgres.User", wxEmptyString);
}

void DatabaseOptions::defaultPostgresUser(const wxString& v)
{
    Options::setString(s_group, "Default.Postgres.User", v);
}

wxString DatabaseOptions::defaultPostgresPassword()
{
    return Options::getString(s_group, "Default.Postgres.Password", wxEmptyString);
}

void DatabaseOptions::defaultPostgresPassword(const wxString& v)
{
    Options::setString(s_group, "Default.Postgres.Password", v);
}

wxString DatabaseOptions::fallbackPostgresPassword()
{
    // No password is built in: an installation that wants one sets it.
    return Options::getString(s_group, "Fallback.Postgres.Password", "");
}

// The "Default" key is not among the pairs, so writing over an existing entry keeps its default
// flag. The SQLite and MySQL fields of that index are left alone too. The index is not checked
// against the list; passing the entry count appends.
void DatabaseOptions::postgresEntry(int index, const wxString& name, const wxString& database,
                                    const wxString& server, int port, const wxString& user, const wxString& password)
{
    Options::setStrings(s_group, {{entryKey(index, "Name"), name},
                                  {entryKey(index, "Type"), "postgres"},
                                  {entryKey(index, "Postgres.Database"), database},
                                  {entryKey(index, "Postgres.Server"), server},
                                  {entryKey(index, "Postgres.Port"), portText(port)},
                                  {entryKey(index, "Postgres.User"), user},
                                  {entryKey(index, "Postgres.Password"), password}});
}

// Builds a pair for every entry, so the old default is cleared in the same write that sets the new
// one. With an index outside the list no entry matches, and all flags end up cleared.
void DatabaseOptions::makeDefault(int index)
{
    std::vector<std::pair<wxString, wxString>> values;
    const int n = indexMax();
    for (int i = 0; i < n; ++i)
        values.emplace_back(entryKey(i, "Default"), i == index ? "Y" : "");
    Options::setStrings(s_group, values);
}

int DatabaseOptions::indexMax()
{
    int n = 0;
    while (!name(n).empty())
        ++n;
    // With two entries, DB1 and DB2, n is 2 and this empties DB4.Name. A new entry then goes to
    // DB3, and a name left over in DB4 cannot become part of the list behind it.
    name(n + 1, wxEmptyString);
    return n;
}

int DatabaseOptions::indexFromName(const wxString& wanted)
{
    for (int i = 0;; ++i) {
        const wxString entry = name(i);
        // The comparison comes before the test for the end, which is what lets an empty wanted
        // name match the first free index instead of giving -1.
        if (entry == wanted)
            return i;
        if (entry.empty())
            return -1;
    }
}

bool DatabaseOptions::databaseExists(const wxString& wanted)
{
    return indexFromName(wanted) != -1;
}

int DatabaseOptions::indexFromPostgresName(const wxString& database)
{
    // Walks by the database field, not by the entry's name, so an entry of another type without a
    // PostgreSQL database stops the search before later entries are seen. The comparison is
    // case-sensitive.
    for (int i = 0;; ++i) {
        const wxString entry = postgresDatabase(i);
        if (entry == database)
            return i;
        if (entry.empty())
            return -1;
    }
}

wxString DatabaseOptions::defaultDatabase()
{
    const int n = indexMax();
    for (int i = 0; i < n; ++i)
        if (isDefault(i))
            return name(i);
    // Reached when no entry carries the flag. For an empty list, name(0) is the empty name that
    // ended the count.
    return name(0);
}

void DatabaseOptions::removeDatabase(int index)
{
    const int n = indexMax();
    if (index < 0 || index >= n)
        return;
    // Every field of the entries that stay, moved up over the removed one;
    // entries up to n + 9 cleared first. All in one write of the file, so an
    // interrupted removal cannot lose the list.
    std::vector<std::pair<wxString, wxString>> values;
    // The blank pairs must come before the moved ones: the same key can appear twice in the list,
    // and the later pair has to win. Going ten entries past the count also wipes leftovers behind
    // the end of the list.
    for (int i = 0; i < n + 10; ++i)
        for (const char* field : s_fields)
            values.emplace_back(entryKey(i, field), wxString());
    // Removing index 1 of three entries copies entry 0 to 0 and entry 2 to 1; index 2 keeps only
    // its blank pairs and so ends the list.
    int target = 0;
    for (int i = 0; i < n; ++i) {
        if (i == index)
            continue;
        // getText still sees the old values here, since nothing is stored until setStrings runs. A
        // field missing from s_fields would stay under its old number and end up with the wrong
        // entry.
        for (const char* field : s_fields)
            values.emplace_back(entryKey(target, field), getText(i, field));
        ++target;
    }
    Options::setStrings(s_group, values);
}

// Reports nothing found and leaves the output arguments as the caller set them.
bool DatabaseOptions::vl2PostgresInfo(const wxString&, wxString&, int&, wxString&, wxString&)
{
    return false;
}

void DatabaseOptions::vl2PostgresDatabases(Array<wxString>&, Array<wxString>&)
{
}
