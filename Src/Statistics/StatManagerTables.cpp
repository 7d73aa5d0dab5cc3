// The tables and fields of the statistics database as the report SQL sees
// them, from a connection's catalogue or from the shipped schema script, and
// the naming rule of cache-table columns.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/filename.h>

#include <cctype>
#include <map>
#include <utility>

namespace {

const char* const kCacheTables[] = {"holdem_cache", "tourney_holdem_cache", "omaha_cache", "tourney_omaha_cache"};
const wxString kCreateTable = "\nCREATE TABLE ";

bool isCacheTable(const wxString& name)
{
    for (const char* cache : kCacheTables)
        if (name == cache)
            return true;
    return false;
}

wxString schemaPath()
{
    return Options::getDirectory() + "/Data/Schemas/schema.postgres.sql";
}

// The script's bytes (empty when it cannot be read); false when the file
// does not exist.
bool readScriptBytes(std::string& bytes)
{
    bytes.clear();
    const wxString path = schemaPath();
    if (!wxFileName::FileExists(path))
        return false;
    if (!vlxReadFileBytes(path, bytes))
        bytes.clear();
    return true;
}

// Whether the script's bytes hold the table's name where a table it
// creates is named: before its "(", blanks between (as the name is trimmed).
// Where they do not, the script gives the table no fields.
bool scriptMayCreate(const std::string& bytes, const std::string& table)
{
    for (size_t at = bytes.find(table); at != std::string::npos; at = bytes.find(table, at + 1)) {
        size_t next = at + table.size();
        while (next < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[next])))
            ++next;
        if (next < bytes.size() && bytes[next] == '(')
            return true;
    }
    return false;
}

// The script's text; false when the file does not exist.
bool readScript(wxString& text)
{
    std::string bytes;
    if (!readScriptBytes(bytes))
        return false;
    text = wxString::FromUTF8(bytes);
    return true;
}

// The tables read from the script, kept for the rest of the run. They are
// read again only when the program folder changes (tests point it at folders
// of their own).
struct FileTables
{
    wxMutex lock{wxMUTEX_RECURSIVE};
    wxString path;
    Array<wxString> tables;
};

FileTables& fileTables()
{
    static FileTables* tables = new FileTables;
    return *tables;
}

// The cache tables' fields by configured database name and table, as the
// catalogue gave them to callers without a connection of their own. Report
// statements are built on the GUI thread: without this every build of a
// player-statistics report sent two catalogue statements from there.
struct KnownCacheFields
{
    wxMutex lock{wxMUTEX_RECURSIVE};
    std::map<std::pair<wxString, wxString>, Array<wxString>> fields;
};

KnownCacheFields& knownCacheFields()
{
    static KnownCacheFields* known = new KnownCacheFields;
    return *known;
}

struct KnownProbeTypes
{
    wxMutex lock{wxMUTEX_RECURSIVE};
    std::map<wxString, int> types;
};

KnownProbeTypes& knownProbeTypes()
{
    static KnownProbeTypes* known = new KnownProbeTypes;
    return *known;
}

// Each "\nCREATE TABLE " of the script with the position of the "(" that ends
// its name, from position start on; false when there is no further one.
bool nextTable(const wxString& script, int& start, wxString& name, int& paren)
{
    int at = wxFind(script, kCreateTable, start);
    if (at < 0)
        return false;
    paren = wxFind(script, "(", at + kCreateTable.length());
    if (paren < 0)
        return false;
    const size_t nameStart = at + kCreateTable.length();
    name = script.Mid(nameStart, paren - nameStart);
    name.Trim(true).Trim(false);
    start = paren + 1;
    return true;
}

} // namespace

wxString prvFixColumnName(const wxString& name)
{
    wxString fixed;
    fixed.reserve(name.length() + 1);
    for (wxUniChar c : name) {
        const wxUint32 v = c.GetValue();
        const bool keep = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') || v == '_';
        fixed += keep ? c : wxUniChar('_');
    }
    if (!fixed.empty() && fixed[0] >= '0' && fixed[0] <= '9')
        fixed = "_" + fixed;
    return fixed.Lower();
}

Array<wxString> prvScriptTables(const wxString& script)
{
    Array<wxString> tables;
    int start = 0, paren = 0;
    wxString name;
    while (nextTable(script, start, name, paren))
        tables.append(name);
    return tables;
}

Array<wxString> prvScriptTableFields(const wxString& script, const wxString& table)
{
    Array<wxString> fields;
    int start = 0, paren = 0;
    wxString name;
    while (nextTable(script, start, name, paren)) {
        if (name != table)
            continue;
        int end = wxFind(script, ");", paren + 1);
        wxString body = end < 0 ? script.Mid(paren + 1) : script.Mid(paren + 1, end - paren - 1);
        body.Trim(true).Trim(false);
        Array<wxString> lines = wxTokenize(body, "\r\n", false);
        for (int i = 0; i < lines.getSize(); ++i) {
            wxString line = lines.access(i);
            line.Trim(true).Trim(false);
            if (line.empty())
                continue;
            int blank = line.Find(' ');
            fields.append(blank == wxNOT_FOUND ? wxString() : line.Left(blank));
        }
        break;
    }
    return fields;
}

Array<wxString> prvExpressionTables(const Array<wxString>& source, bool includeCache)
{
    Array<wxString> tables;
    for (int i = 0; i < source.getSize(); ++i) {
        const wxString& name = source.access(i);
        if (name == "settings" || (!includeCache && isCacheTable(name)))
            continue;
        if (name == "lookup_actions") {
            // The action lookup is joined once per street under these names.
            for (const char* street : {"lookup_actions_p", "lookup_actions_f", "lookup_actions_t", "lookup_actions_r"})
                tables.append(street);
            continue;
        }
        tables.append(name);
        if (name == "player") {
            // The roles in which the player table is joined under another name.
            tables.append("player_winner");
            tables.append("player_lo_winner");
            tables.append("player_real");
        }
    }
    return tables;
}

Array<wxString> StatManager::getDatabaseTables(wxString& /*error*/, bool includeCache,
                                               SmartPointer<Connection> connection)
{
    Array<wxString> source;
    if (!connection.isNull()) {
        wxString queryError;
        SmartPointer<ResultSet> rows = connection->execute(
            "SELECT typname, typrelid FROM pg_catalog.pg_type WHERE typnamespace=2200 AND typrelid > 0;", queryError);
        if (!rows.isNull())
            while (rows->next())
                source.append(rows->getString(0));
    }
    if (source.getSize() == 0) {
        FileTables& file = fileTables();
        wxMutexLocker lock(file.lock);
        const wxString path = schemaPath();
        if (file.path != path)
            file.tables = Array<wxString>();
        if (file.tables.getSize() == 0) {
            wxString script;
            const bool exists = readScript(script);
            if (exists && script.empty())
                return Array<wxString>();
            Array<wxString> tables = exists ? prvScriptTables(script) : Array<wxString>();
            for (const char* cache : kCacheTables)
                tables.append(cache);
            file.tables = tables;
            file.path = path;
        }
        source = file.tables.copy();
    }
    return prvExpressionTables(source, includeCache);
}

namespace {

// The fields of one table from the connection's catalogue (answered true
// when both statements ran), else from the schema script.
Array<wxString> tableFields(const wxString& table, SmartPointer<Connection> connection, bool& answered)
{
    Array<wxString> fields;
    answered = false;
    if (!connection.isNull()) {
        wxString queryError;
        // The relation's oid is unsigned 32-bit: read as text, written back
        // as the number read.
        unsigned long long relation = 0;
        SmartPointer<ResultSet> rows = connection->execute(
            "SELECT typrelid FROM pg_catalog.pg_type WHERE typname=" + PostgresConnection::quoteLiteral(table) + ";",
            queryError);
        if (!rows.isNull() && rows->next() && !rows->getString(0).ToULongLong(&relation))
            relation = 0;
        // A statistics target of 0 marks the system columns and dropped ones.
        rows = connection->execute(
            wxString::Format("SELECT a.attname, t.typname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t "
                             "ON t.oid = a.atttypid WHERE a.attrelid = %llu AND COALESCE(a.attstattarget, -1) <> 0 "
                             "ORDER BY a.attnum;",
                             relation),
            queryError);
        if (!rows.isNull())
            while (rows->next())
                fields.append(rows->getString(0));
        answered = queryError.empty();
    }
    if (fields.getSize() == 0) {
        // The script is read as text only when its bytes may create the
        // table: the cache tables, asked for on every new connection until
        // they are built, are never created in it, and widening all of it
        // for each of them was most of what opening a connection cost.
        std::string bytes;
        if (readScriptBytes(bytes) && scriptMayCreate(bytes, table.utf8_string()))
            fields = prvScriptTableFields(wxString::FromUTF8(bytes), table);
    }
    return fields;
}

void rememberCacheFields(const std::pair<wxString, wxString>& key, const Array<wxString>& fields)
{
    KnownCacheFields& memo = knownCacheFields();
    wxMutexLocker lock(memo.lock);
    memo.fields[key] = fields.copy();
}

} // namespace

Array<wxString> StatManager::getDatabaseTableFields(const wxString& table, wxString& error,
                                                    SmartPointer<Connection> connection)
{
    bool answered = false;
    if (!connection.isNull() || !table.EndsWith("_cache"))
        return tableFields(table, connection, answered);

    ConnectionManager* pool = ConnectionManager::inst();
    const std::pair<wxString, wxString> key{pool->getActiveDatabase(), table};
    {
        KnownCacheFields& memo = knownCacheFields();
        wxMutexLocker lock(memo.lock);
        auto it = memo.fields.find(key);
        if (it != memo.fields.end())
            return it->second.copy();
    }
    connection = pool->getConnection(key.first, error, true);
    if (connection.isNull())
        return Array<wxString>();
    const Array<wxString> fields = tableFields(table, connection, answered);
    // Only an answer of the catalogue is kept: a failed statement is asked
    // again next time.
    if (answered)
        rememberCacheFields(key, fields);
    return fields;
}

void StatManager::readCacheTableFields(SmartPointer<Connection> connection)
{
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    try {
        for (const char* table : kCacheTables) {
            bool answered = false;
            const Array<wxString> fields = tableFields(table, connection, answered);
            if (answered)
                rememberCacheFields({database, table}, fields);
        }
    } catch (const std::exception&) {
        // A connection lost here: the first report build asks again.
    }
}

bool prvKnownProbeType(const wxString& probedBy, int& type)
{
    KnownProbeTypes& memo = knownProbeTypes();
    wxMutexLocker lock(memo.lock);
    auto it = memo.types.find(probedBy);
    if (it == memo.types.end())
        return false;
    type = it->second;
    return true;
}

void prvRememberProbeType(const wxString& probedBy, int type)
{
    KnownProbeTypes& memo = knownProbeTypes();
    wxMutexLocker lock(memo.lock);
    memo.types[probedBy] = type;
}

void StatManager::forgetCatalogueAnswers()
{
    forgetCacheTableFields(wxString());
    KnownProbeTypes& memo = knownProbeTypes();
    wxMutexLocker lock(memo.lock);
    memo.types.clear();
}

void StatManager::forgetCacheTableFields(const wxString& table)
{
    KnownCacheFields& memo = knownCacheFields();
    wxMutexLocker lock(memo.lock);
    for (auto it = memo.fields.begin(); it != memo.fields.end();)
        it = table.empty() || it->first.second == table ? memo.fields.erase(it) : std::next(it);
}
