// The tables that statistic and filter expressions may refer to, the fields
// of one table, and the names of statistic columns in the statistics cache
// tables.
//
// The lists come from the database's own catalogue when the caller passes a
// connection, and otherwise from the schema script the program ships: report
// SQL is generated without asking the database which tables exist.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/filename.h>

namespace {

const char* const kCacheTables[] = {"holdem_cache", "tourney_holdem_cache", "omaha_cache", "tourney_omaha_cache"};

// The table names of the schema script, read once, with the cache tables
// behind them.
wxMutex g_fileTablesLock;
Array<wxString> g_fileTables;

wxString schemaPath()
{
    return Options::getDirectory() + "/Data/Schemas/schema.postgres.sql";
}

// The schema script's text; "" when it does not exist or reads empty.
wxString readSchema(bool& exists)
{
    const wxString path = schemaPath();
    exists = wxFileName::FileExists(path);
    if (!exists)
        return wxString();
    std::string bytes;
    if (!vlxReadFileBytes(path, bytes))
        return wxString();
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

const wxString kCreateTable = "\nCREATE TABLE ";

// Calls visit with each table name of the script and the position just
// behind its "("; stops when visit answers false.
template <class Visit>
void eachScriptTable(const wxString& script, Visit visit)
{
    size_t at = script.find(kCreateTable);
    while (at != wxString::npos) {
        size_t nameStart = at + kCreateTable.length();
        size_t open = script.find('(', nameStart);
        if (open == wxString::npos)
            return;
        wxString name = script.substr(nameStart, open - nameStart);
        name.Trim(true).Trim(false);
        if (!visit(name, open + 1))
            return;
        at = script.find(kCreateTable, open + 1);
    }
}

bool isCacheTable(const wxString& name)
{
    for (const char* table : kCacheTables)
        if (name == table)
            return true;
    return false;
}

} // namespace

Array<wxString> StatManager::getDatabaseTables(wxString&, bool includeCache, SmartPointer<Connection> connection)
{
    Array<wxString> list;
    if (!connection.isNull()) {
        wxString error;
        SmartPointer<ResultSet> rows = connection->execute(
            "SELECT typname, typrelid FROM pg_catalog.pg_type WHERE typnamespace=2200 AND typrelid > 0;", error);
        while (!rows.isNull() && rows->next())
            list.append(rows->getString(0));
    }
    if (list.getSize() == 0) {
        wxMutexLocker lock(g_fileTablesLock);
        if (g_fileTables.getSize() == 0) {
            bool exists = false;
            const wxString script = readSchema(exists);
            if (exists && script.empty())
                return Array<wxString>();
            Array<wxString> names;
            eachScriptTable(script, [&](const wxString& name, size_t) {
                names.append(name);
                return true;
            });
            for (const char* table : kCacheTables)
                names.append(table);
            g_fileTables = names;
        }
        list = g_fileTables.copy();
    }

    Array<wxString> tables;
    for (int i = 0; i < list.getSize(); ++i) {
        const wxString& name = list.access(i);
        if (name == "settings" || (!includeCache && isCacheTable(name)))
            continue;
        if (name == "lookup_actions") {
            // Joined once per street under these names.
            for (const char* alias : {"lookup_actions_p", "lookup_actions_f", "lookup_actions_t", "lookup_actions_r"})
                tables.append(alias);
            continue;
        }
        tables.append(name);
        if (name == "player") {
            // The roles in which the player table is joined under another name.
            for (const char* alias : {"player_winner", "player_lo_winner", "player_real"})
                tables.append(alias);
        }
    }
    return tables;
}

Array<wxString> StatManager::getDatabaseTableFields(const wxString& table, wxString& error,
                                                     SmartPointer<Connection> connection)
{
    Array<wxString> fields;
    if (table.EndsWith("_cache") && connection.isNull()) {
        ConnectionManager* pool = ConnectionManager::inst();
        connection = pool->getConnection(pool->getActiveDatabase(), error, true);
        if (connection.isNull())
            return fields;
    }
    if (!connection.isNull()) {
        wxString queryError;
        unsigned long relation = 0;
        SmartPointer<ResultSet> rows = connection->execute(
            "SELECT typrelid FROM pg_catalog.pg_type WHERE typname=" + PostgresConnection::quoteLiteral(table) + ";",
            queryError);
        if (!rows.isNull() && rows->next())
            rows->getString(0).ToULong(&relation);
        // Dropped columns and the system columns are not fields.
        rows = connection->execute(
            wxString::Format("SELECT a.attname, t.typname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t "
                             "ON a.atttypid = t.oid WHERE a.attrelid = %lu AND a.attnum > 0 AND NOT a.attisdropped "
                             "ORDER BY a.attnum;",
                             relation),
            queryError);
        while (!rows.isNull() && rows->next())
            fields.append(rows->getString(0));
    }
    if (fields.getSize() > 0)
        return fields;

    bool exists = false;
    const wxString script = readSchema(exists);
    eachScriptTable(script, [&](const wxString& name, size_t bodyStart) {
        if (name != table)
            return true;
        size_t end = script.find(");", bodyStart);
        wxString body = script.substr(bodyStart, end == wxString::npos ? wxString::npos : end - bodyStart);
        Array<wxString> lines = wxTokenize(body.Trim(true).Trim(false), "\r\n", false);
        for (int i = 0; i < lines.getSize(); ++i) {
            wxString line = lines.access(i);
            line.Trim(true).Trim(false);
            int blank = line.Find(' ');
            fields.append(blank == wxNOT_FOUND ? wxString() : line.Left(blank));
        }
        return false;
    });
    return fields;
}

wxString prvFixColumnName(const wxString& name)
{
    wxString fixed;
    fixed.reserve(name.length() + 1);
    for (wxUniChar c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        fixed += keep ? c : wxUniChar('_');
    }
    if (!fixed.empty() && fixed[0] >= '0' && fixed[0] <= '9')
        fixed = "_" + fixed;
    return fixed.Lower();
}
