// The filter catalogue: its two files, look-ups, changes, the check of a new
// filter expression against the database and the player-list filters.
#include "Query/FilterManager.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Serialize.h"
#include "Foundation/TextUtil.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <exception>

namespace {

const wxString kLog = "FilterManager";
// Both names begin with a slash because shippedPath and userPath append them directly to a folder.
const wxString kShippedName = "/Data/FilterDefinitions.vl3";
const wxString kUserName = "/FilterDefinitionsCustomized.vl3";

wxString shippedPath()
{
    return Options::getDirectory() + kShippedName;
}

// "" when there is no user configuration folder: nothing is read or written
// there then.
wxString userPath()
{
    const wxString folder = Options::getConfigDirectory();
    return folder.empty() ? wxString() : folder + kUserName;
}

// Decides what loadFilters does with a store: Missing leaves it alone, Whole replaces it, and
// Failed also replaces it, with whatever could be read, but marks the file as at risk.
enum class FileRead
{
    Missing,
    Whole,
    Failed
};

// Reads one catalogue file through blocks; a damaged or refused stream is
// logged and what was read whole before the failure stays.
template <class Blocks>
FileRead readCatalogue(const wxString& path, Blocks blocks)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return FileRead::Missing;
    std::string bytes;
    if (!vlxReadFileBytes(path, bytes)) {
        logMessage(kLog, "Error loading filters: unable to read " + path);
        return FileRead::Failed;
    }
    try {
        wxSerialize ar(bytes, FilterManager::fileVersion);
        if (ar.IsOk())
            blocks(ar);
        // blocks stops quietly when the stream goes bad in the middle, so the state is asked again
        // after it. Without this second test a truncated file would count as Whole and later be
        // replaced without a copy.
        if (ar.IsOk())
            return FileRead::Whole;
        logMessage(kLog, "Error loading filters: " + ar.GetErrorMessage() + " (" + path + ")");
    } catch (const std::exception& e) {
        logMessage(kLog, "Error loading filters: " + wxString::FromUTF8(e.what()) + " (" + path + ")");
    }
    return FileRead::Failed;
}

// Reads or writes one display group and, by calling itself, the groups below it. The layout is
// name, kind and columns, then an object with the filter names, then an object with the nested
// groups; both branches must keep this order.
void serializeGroup(wxSerialize& ar, FilterManager::st_filter_display& group, int depth)
{
    ar.EnterObject();
    if (ar.IsStoring()) {
        ar << group.name << group.kind << group.columns;
        ar.EnterObject();
        ar << group.filters.getSize();
        for (int i = 0; i < group.filters.getSize(); ++i) {
            ar.EnterObject();
            ar << group.filters.access(i);
            ar.LeaveObject();
        }
        ar.LeaveObject();
        ar.EnterObject();
        ar << group.groups.getSize();
        for (int i = 0; i < group.groups.getSize(); ++i) {
            ar.EnterObject();
            serializeGroup(ar, group.groups.access(i), depth + 1);
            ar.LeaveObject();
        }
        ar.LeaveObject();
    } else {
        ar >> group.name >> group.kind >> group.columns;
        ar.EnterObject();
        int count = ar.ReadCount();
        for (int i = 0; i < count && ar.IsOk(); ++i) {
            if (!ar.EnterRecord())
                break;
            wxString name;
            ar >> name;
            ar.LeaveObject();
            // A name is kept only if its whole object was read, so a stream that breaks off leaves
            // no half-read entry.
            if (ar.IsOk())
                group.filters.append(name);
        }
        ar.LeaveObject();
        // The root of a section has depth 0. With maxDisplayDepth at 32, a group at depth 31 still
        // reads its children, while those children, at depth 32, get a count of 0 and so no groups
        // of their own.
        ar.EnterObject();
        // A tree deeper than any dialog shows is cut there: the rest of the
        // object is skipped by LeaveObject.
        count = depth < FilterManager::maxDisplayDepth ? ar.ReadCount() : 0;
        for (int i = 0; i < count && ar.IsOk(); ++i) {
            if (!ar.EnterRecord())
                break;
            FilterManager::st_filter_display nested;
            serializeGroup(ar, nested, depth + 1);
            ar.LeaveObject();
            if (ar.IsOk())
                group.groups.append(nested);
        }
        ar.LeaveObject();
    }
    ar.LeaveObject();
}

// Whether the database holds the table (in the public schema).
bool tableExists(Connection& connection, const wxString& table)
{
    wxString error;
    // to_regclass gives NULL for an unknown name instead of raising an error, so a missing table
    // shows as a row holding false. A query that fails counts as a missing table too.
    SmartPointer<ResultSet> rows =
        connection.executeReadOnly("SELECT to_regclass(" + PostgresConnection::quoteLiteral(table) + ") IS NOT NULL;",
                                   error);
    return !rows.isNull() && rows->next() && rows->getBool(0);
}

} // namespace

// ---------------------------------------------------------------------------
// Records

FilterManager::st_filter_display::st_filter_display() : kind(0), columns(0) {}

// Both lists go through copy(), here and in the assignment, and the promise of deep copies rests
// on that. A list added to the struct later needs the same.
FilterManager::st_filter_display::st_filter_display(const st_filter_display& other)
    : name(other.name), kind(other.kind), columns(other.columns), filters(other.filters.copy()),
      groups(other.groups.copy())
{
}

FilterManager::st_filter_display& FilterManager::st_filter_display::operator=(const st_filter_display& other)
{
    if (this != &other) {
        // Copies first: other may be a node of this tree.
        Array<wxString> newFilters = other.filters.copy();
        Array<st_filter_display> newGroups = other.groups.copy();
        // other is still read here, so the lists have to be replaced last: when other is a node
        // below this one, replacing groups may release it.
        name = other.name;
        kind = other.kind;
        columns = other.columns;
        filters = newFilters;
        groups = newGroups;
    }
    return *this;
}

// ---------------------------------------------------------------------------
// Streams

void FilterManager::serializeFilters(wxSerialize& ar, Array<st_filter>& filters, bool custom)
{
    ar.EnterObject();
    if (ar.IsStoring()) {
        // The fields must be written in the order in which the branch below reads them.
        // isProtected is left out because the store a record is read into decides it.
        ar << filters.getSize();
        for (int i = 0; i < filters.getSize(); ++i) {
            const st_filter& f = filters.access(i);
            ar.EnterObject();
            ar << f.section << f.name << f.description << f.expression << f.type << f.typeData;
            ar.LeaveObject();
        }
    } else {
        Array<st_filter> read;
        // Versions up to 1012 hold four texts for a filter; from 1013 on, the type and its data
        // follow. Records of an older file keep the defaults, a check box with no data.
        const bool typed = ar.GetVersion() > static_cast<uint32_t>(versionWithoutType);
        int count = ar.ReadCount();
        for (int i = 0; i < count && ar.IsOk(); ++i) {
            if (!ar.EnterRecord())
                break;
            st_filter f;
            ar >> f.section >> f.name >> f.description >> f.expression;
            if (typed)
                ar >> f.type >> f.typeData;
            ar.LeaveObject();
            if (!ar.IsOk())
                break;
            f.isProtected = !custom;
            read.append(f);
        }
        filters = read;
    }
    ar.LeaveObject();
}

// Works as serializeFilters does, with a section and its tree in each record. It does not look at
// the stream's version: loadFilters decides beforehand whether this block is there to be read.
void FilterManager::serializeDisplays(wxSerialize& ar, Array<st_filter_disp>& displays)
{
    ar.EnterObject();
    if (ar.IsStoring()) {
        ar << displays.getSize();
        for (int i = 0; i < displays.getSize(); ++i) {
            ar.EnterObject();
            ar << displays.access(i).section;
            serializeGroup(ar, displays.access(i).display, 0);
            ar.LeaveObject();
        }
    } else {
        Array<st_filter_disp> read;
        int count = ar.ReadCount();
        for (int i = 0; i < count && ar.IsOk(); ++i) {
            if (!ar.EnterRecord())
                break;
            st_filter_disp entry;
            ar >> entry.section;
            serializeGroup(ar, entry.display, 0);
            ar.LeaveObject();
            if (!ar.IsOk())
                break;
            read.append(entry);
        }
        displays = read;
    }
    ar.LeaveObject();
}

// ---------------------------------------------------------------------------
// The catalogue

FilterManager* FilterManager::inst()
{
    static FilterManager* instance = new FilterManager;
    return instance;
}

// Until a load has judged the files, a save keeps a copy of what it replaces.
FilterManager::FilterManager() : m_lock(wxMUTEX_RECURSIVE), m_shippedAtRisk(true), m_userAtRisk(true) {}

// The files are read without the lock, so query threads wait only for the assignments at the end
// and do not see a half-loaded catalogue.
void FilterManager::loadFilters()
{
    logMessage(kLog, "Loading filters...");
    // Both files are read aside and taken over under the lock.
    Array<st_filter> shipped;
    Array<st_filter_disp> displays;
    FileRead shippedRead = readCatalogue(shippedPath(), [&](wxSerialize& ar) {
        serializeFilters(ar, shipped, false);
        // A shipped file of version 1011 or older ends after its filters. Version 1012 has display
        // groups but no filter types, and 1013 has both.
        if (ar.GetVersion() > static_cast<uint32_t>(versionWithoutDisplays))
            serializeDisplays(ar, displays);
    });
    Array<st_filter> user;
    Array<st_filter_disp> userDisplays;
    FileRead userRead = readCatalogue(userPath(), [&](wxSerialize& ar) {
        serializeFilters(ar, user, true);
        // A file written before the user could keep display trees ends here.
        if (ar.IsOk() && ar.bytesLeft() > 0)
            serializeDisplays(ar, userDisplays);
    });
    {
        wxMutexLocker lock(m_lock);
        // A damaged file still replaces the store with the part that could be read; the at-risk
        // flag set below then makes the next save keep a copy of the old content.
        if (shippedRead != FileRead::Missing) {
            m_filters = shipped;
            m_displays = displays;
            m_shippedChanged = false;
        }
        m_shippedAtRisk = shippedRead == FileRead::Failed;
        if (userRead != FileRead::Missing) {
            m_userFilters = user;
            m_userDisplays = userDisplays;
        }
        m_userAtRisk = userRead == FileRead::Failed;
    }
    logMessage(kLog, "Filters loaded.");
}

// Turns the stores into bytes under the lock, writes the files without it, then takes the lock
// again to reset the flags. A failure of one file does not stop the other from being written, and
// error can hold a line for each.
bool FilterManager::saveFilters(wxString& error)
{
    std::string shippedBytes;
    std::string userBytes;
    bool writeShipped;
    bool shippedAtRisk;
    bool userAtRisk;
    {
        wxMutexLocker lock(m_lock);
        // Trees with an empty section are dropped before writing. Counting down keeps the indexes
        // still to be visited valid after a removal.
        for (int i = m_displays.getSize() - 1; i >= 0; --i)
            if (m_displays.access(i).section.empty()) {
                m_displays.remove(i);
                m_shippedChanged = true;
            }
        for (int i = m_userDisplays.getSize() - 1; i >= 0; --i)
            if (m_userDisplays.access(i).section.empty())
                m_userDisplays.remove(i);
        writeShipped = m_shippedChanged;
        if (writeShipped) {
            wxSerialize ar(fileVersion);
            serializeFilters(ar, m_filters, false);
            serializeDisplays(ar, m_displays);
            shippedBytes = ar.getBytes();
        }
        wxSerialize ar(fileVersion);
        serializeFilters(ar, m_userFilters, true);
        // The display block is left out when there are no user trees; loadFilters notices this by
        // finding no bytes left after the filters. The user's file has no changed flag and is
        // written on every save.
        if (m_userDisplays.getSize() > 0)
            serializeDisplays(ar, m_userDisplays);
        userBytes = ar.getBytes();
        shippedAtRisk = m_shippedAtRisk;
        userAtRisk = m_userAtRisk;
    }

    // Written outside the lock: query threads go on reading meanwhile.
    error.clear();
    bool shippedWritten = false;
    if (writeShipped) {
        const wxString path = shippedPath();
        wxString why;
        if (!shippedWritable())
            why = "the shipped catalogue cannot be changed";
        else
            shippedWritten = vlxReplaceUserFile(path, shippedBytes, shippedAtRisk, false, kLog, why);
        if (!shippedWritten)
            error = "Unable to save " + path + ": " + why;
    }
    const wxString path = userPath();
    wxString why;
    bool userWritten = vlxReplaceUserFile(path, userBytes, userAtRisk, false, kLog, why);
    if (!userWritten) {
        if (!error.empty())
            error += "\n";
        // Without a configuration folder the path is empty, and the message then gives the bare
        // file name; Mid(1) takes off its leading slash.
        error += "Unable to save " + (path.empty() ? kUserName.Mid(1) : path) + ": " + why;
    }
    {
        // A file that could not be written keeps its flags, so the next save tries the shipped
        // file again and still copies an at-risk file aside.
        wxMutexLocker lock(m_lock);
        if (shippedWritten) {
            m_shippedChanged = false;
            m_shippedAtRisk = false;
        }
        if (userWritten)
            m_userAtRisk = false;
    }
    if (!error.empty())
        logMessage(kLog, error);
    return error.empty();
}

// A missing file is no obstacle, since it can be created in a writable folder; an existing one
// must be writable as well.
bool FilterManager::shippedWritable()
{
    const wxString path = shippedPath();
    return wxFileName::IsDirWritable(wxFileName(path).GetPath()) &&
           (!wxFileName::FileExists(path) || wxFileName::IsFileWritable(path));
}

// These texts are compared exactly with the section stored in filters and display trees, so a
// changed spelling would cut an entry off from everything saved under the old one.
Array<wxString> FilterManager::getSections()
{
    Array<wxString> sections;
    for (const char* name : {"Holdem Cash", "Holdem Tournament", "Omaha Cash", "Omaha Tournament"})
        sections.append(name);
    return sections;
}

// Searches from the front and compares case-sensitively. The pointer leads into the store itself,
// so it may be used only while the lock is held and until records are added or removed.
FilterManager::st_filter* FilterManager::find(Array<st_filter>& store, const wxString& section, const wxString& name)
{
    for (int i = 0; i < store.getSize(); ++i) {
        st_filter& f = store.access(i);
        if (f.section == section && f.name == name)
            return &f;
    }
    return nullptr;
}

// Expects the caller to hold the lock. A user's filter with the section and name of a shipped one
// stays hidden from look-ups for as long as the shipped one exists.
FilterManager::st_filter* FilterManager::findAny(const wxString& section, const wxString& name)
{
    st_filter* found = find(m_filters, section, name);
    return found ? found : find(m_userFilters, section, name);
}

Array<wxString> FilterManager::getFilters(const wxString& section)
{
    wxMutexLocker lock(m_lock);
    Array<wxString> names;
    for (const Array<st_filter>* store : {&m_filters, &m_userFilters})
        for (int i = 0; i < store->getSize(); ++i)
            if (store->access(i).section == section)
                names.append(wxString(store->access(i).name));
    return names;
}

// Field is deduced from member and from none alike, so the default must have exactly the field's
// type: wxString() for a text, where "" would not compile.
template <class Field>
Field FilterManager::field(const wxString& section, const wxString& name, Field st_filter::*member, Field none)
{
    wxMutexLocker lock(m_lock);
    const st_filter* f = findAny(section, name);
    // A copy made under the lock: it shares nothing with the catalogue.
    return f ? Field(f->*member) : none;
}

// An unknown filter and one with an empty expression give the same result; renderSQL leaves both
// out of its condition.
wxString FilterManager::getFilterExpr(const wxString& section, const wxString& name)
{
    return field(section, name, &st_filter::expression, wxString());
}

wxString FilterManager::getFilterDescription(const wxString& section, const wxString& name)
{
    return field(section, name, &st_filter::description, wxString());
}

wxString FilterManager::getFilterData(const wxString& section, const wxString& name)
{
    return field(section, name, &st_filter::typeData, wxString());
}

int FilterManager::getFilterType(const wxString& section, const wxString& name)
{
    return field(section, name, &st_filter::type, 0);
}

bool FilterManager::getFilterProtected(const wxString& section, const wxString& name)
{
    return field(section, name, &st_filter::isProtected, false);
}

// Looks only in the store that protect selects, so one name can exist in both. With protect false
// and a shipped filter of that name, the user's store gets the record, yet getFilterExpr goes on
// returning the shipped expression.
void FilterManager::addFilter(const wxString& section, const wxString& name, const wxString& description,
                              const wxString& expression, int type, const wxString& typeData, bool protect)
{
    wxMutexLocker lock(m_lock);
    Array<st_filter>& store = protect ? m_filters : m_userFilters;
    st_filter* f = find(store, section, name);
    if (!f) {
        st_filter added;
        added.section = section;
        added.name = name;
        store.append(added);
        f = &store.access(store.getSize() - 1);
    }
    f->description = description;
    f->expression = expression;
    f->type = type;
    f->typeData = typeData;
    f->isProtected = protect;
    if (protect)
        m_shippedChanged = true;
}

// Goes through the stores in the opposite order to findAny and removes one record per call. With
// the name in both stores, the first call takes the user's record and a second one the shipped
// record.
void FilterManager::remFilter(const wxString& section, const wxString& name)
{
    wxMutexLocker lock(m_lock);
    for (Array<st_filter>* store : {&m_userFilters, &m_filters})
        for (int i = 0; i < store->getSize(); ++i) {
            const st_filter& f = store->access(i);
            if (f.section == section && f.name == name) {
                store->remove(i);
                if (store == &m_filters)
                    m_shippedChanged = true;
                // Returning at once matters: f refers to the removed element, and the index no
                // longer fits the shortened array.
                return;
            }
        }
}

void FilterManager::getFilterDisplay(const wxString& section, st_filter_display& out)
{
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < m_userDisplays.getSize(); ++i)
        if (m_userDisplays.access(i).section == section) {
            out = m_userDisplays.access(i).display;
            return;
        }
    for (int i = 0; i < m_displays.getSize(); ++i)
        if (m_displays.access(i).section == section) {
            out = m_displays.access(i).display;
            return;
        }
}

void FilterManager::setFilterDisplay(const wxString& section, const st_filter_display& display)
{
    // Asked before the lock is taken, so that query threads do not wait for the file system.
    const bool shippedOpen = shippedWritable();
    wxMutexLocker lock(m_lock);
    bool userHasIt = false;
    for (int i = 0; i < m_userDisplays.getSize(); ++i)
        userHasIt = userHasIt || m_userDisplays.access(i).section == section;
    // getFilterDisplay looks among the user's trees first, so once a section has one there, a tree
    // saved to the shipped store would stay hidden behind it.
    const bool toUser = userHasIt || !shippedOpen;
    Array<st_filter_disp>& store = toUser ? m_userDisplays : m_displays;
    if (!toUser)
        m_shippedChanged = true;
    for (int i = 0; i < store.getSize(); ++i)
        if (store.access(i).section == section) {
            store.access(i).display = display;
            return;
        }
    st_filter_disp entry;
    entry.section = section;
    entry.display = display;
    store.append(entry);
}

// ---------------------------------------------------------------------------
// Checking an expression on the database

bool FilterManager::validFilterExpr(const wxString& section, const wxString& expression, wxString* reason)
{
    // Each alternative is checked by a call of its own, and the first bad one ends the check. For
    // "a|b" with b wrong, the inner call fills in the reason and this level puts "Alternative 2
    // (b): " in front of it.
    if (expression.Contains("|")) {
        Array<wxString> pieces = wxTokenize(expression, "|", false);
        for (int i = 0; i < pieces.getSize(); ++i)
            if (!validFilterExpr(section, pieces.access(i), reason)) {
                if (reason)
                    *reason = wxString::Format("Alternative %d (%s): ", i + 1, pieces.access(i)) + *reason;
                return false;
            }
        return true;
    }
    wxString ignored;
    wxString& why = reason ? *reason : ignored;

    // Placeholders become values of their type; a text placeholder an empty
    // literal, a string placeholder (which stands inside its own quotes)
    // nothing.
    wxString expr = expression;
    // Each round replaces the first placeholder, and no value contains a brace, so the loop ends.
    // "t.x > {int:1}" becomes "t.x > 0". An opening brace without a closing one stops the
    // replacing.
    for (;;) {
        size_t open = expr.find('{');
        if (open == wxString::npos)
            break;
        size_t close = expr.find('}', open);
        if (close == wxString::npos)
            break;
        const wxString placeholder = expr.substr(open, close - open + 1);
        wxString value;
        if (placeholder.StartsWith("{int"))
            value = "0";
        else if (placeholder.StartsWith("{dbl"))
            value = "0.0";
        else if (placeholder.StartsWith("{date"))
            value = "'1999/01/01 00:00:00'";
        else if (placeholder.StartsWith("{text"))
            value = "''";
        expr = expr.substr(0, open) + value + expr.substr(close + 1);
    }

    wxString error;
    Array<wxString> tables = StatManager::getDatabaseTables(error, true);
    Array<wxString> used;
    for (int i = 0; i < tables.getSize(); ++i) {
        const wxString& table = tables.access(i);
        // The second test keeps out a table whose name is only the end of a longer one: with
        // tables b and a_b, "a_b.x" contains "b." but also "_b.", so only a_b is taken.
        if (expr.Contains(table + ".") && !expr.Contains("_" + table + "."))
            used.append(table);
    }
    if (used.getSize() == 0) {
        why = "The expression names no table of the database (columns are written as table.column).";
        return false;
    }
    ConnectionManager* pool = ConnectionManager::inst();
    SmartPointer<Connection> connection =
        pool->getConnectionWait(pool->getActiveDatabase(), error, "FilterManager::validFilterExpr", true);
    if (connection.isNull()) {
        why = error;
        return false;
    }

    // The condition at the end lets no row through: the server still has to resolve the names and
    // work out the type of the expression, but sends no data.
    wxString sql = "SELECT " + expr + " FROM ";
    for (int i = 0; i < used.getSize(); ++i) {
        const wxString& table = used.access(i);
        if (table.StartsWith("lookup_actions_"))
            sql += "lookup_actions " + table;
        else if (table.EndsWith("_cache") && !tableExists(*connection, table))
            // A database whose cache was never built has no cache table: the
            // cache's rows are keyed by the columns of the hand rows they
            // sum (player, limit, players dealt in), so those stand in.
            sql += wxReplace(table, "_cache", "_hand_player_statistics") + " " + table;
        else
            sql += table;
        sql += i + 1 < used.getSize() ? ", " : " ";
    }
    sql += " WHERE 1=2;";

    SmartPointer<ResultSet> result = connection->executeReadOnly(connection->fix(sql), error);
    PostgresResultSet* rows = dynamic_cast<PostgresResultSet*>(result.get());
    if (!rows || rows->getColumnCount() < 1) {
        // The server's text names the statement it was given: a plain
        // sentence first.
        why = "The database could not evaluate the expression as written (check its table and column names and "
              "its SQL).\n" +
              error;
        return false;
    }
    // The type must be taken now: rows points to the object held by result, which the next
    // statement replaces.
    const Oid type = PQftype(rows->accessResult(), 0);
    result = connection->executeReadOnly(
        wxString::Format("SELECT typname FROM pg_catalog.pg_type WHERE oid = %u;", static_cast<unsigned>(type)),
        error);
    if (result.isNull()) {
        why = error;
        return false;
    }
    if (!result->next())
        return true;
    const wxString typeName = result->getString(0);
    if (typeName == "bool")
        return true;
    why = "The expression gives a value of type " + typeName + ", not a condition (true or false).";
    return false;
}

// ---------------------------------------------------------------------------
// Player-list filters

void FilterManager::applyPlayerListFilters(Filter& filter, const wxString& section)
{
    ConnectionManager* pool = ConnectionManager::inst();
    const wxString setting = pool->getSetting(pool->getActiveDatabase(), "player-list-filter", "");
    // Tested before the filter is touched: with the option off or no setting, the filter keeps its
    // content even when a section was given.
    if (!GeneralOptions::filterPlayerList() || setting.empty())
        return;
    if (!section.empty()) {
        Filter::group root;
        root.section = section;
        filter.setFilters(root);
    }
    // The setting holds names separated by semicolons: "a;b" adds "_PlayerList-a" and
    // "_PlayerList-b", without parameters or a description.
    Array<wxString> pieces = wxTokenize(setting, ";", false);
    for (int i = 0; i < pieces.getSize(); ++i)
        filter.appendFilter("_PlayerList-" + pieces.access(i), Array<wxString>(), wxString());
}
