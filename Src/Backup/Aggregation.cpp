#include "Backup/Aggregation.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"
#include "Notes/Notes.h"

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <unistd.h>

namespace Aggregation {

namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
const char* const kProgramVersion = "3, 15, 0, 0";
const char* const kSections[] = {"holdem-cash", "holdem-tourney", "omaha-cash", "omaha-tourney"};
// Files of this version hold every name and text as XML entities (control
// characters as numeric ones), so that each character comes back as it was;
// files of version 1.0 held them as they were and are read as before.
const char* const kEncodedVersion = "1.1";

wxString encoded(const wxString& text, bool attribute)
{
    wxString out = attribute ? Xml::encodeAttribute(text) : Xml::encodeText(text);
    wxString safe;
    safe.reserve(out.length());
    for (wxUniChar c : out)
        if (c < 32)
            safe += wxString::Format("&#%u;", static_cast<unsigned>(c.GetValue()));
        else
            safe += c;
    return safe;
}

// Whether the file's root element is of the encoded version.
bool encodedFile(const wxString& text, const char* root)
{
    return text.Left(200).Find(wxString("<") + root + " Version=\"" + kEncodedVersion + "\"") != wxNOT_FOUND;
}

// The file's text, or false (reported, and why) when it is larger than a
// merge reads.
bool readMergeFile(const wxString& file, const Progress& progress, const wxString& what, wxString& text,
                   wxString& why)
{
    const wxULongLong size = wxFileName::GetSize(file);
    if (size == wxInvalidSize || size.GetValue() > static_cast<wxULongLong_t>(kMaxFileBytes)) {
        why = wxString::Format("the %s file %s is larger than the %lld MB a merge reads", what,
                               wxFileName(file).GetFullName(), kMaxFileBytes >> 20);
        if (progress.report)
            progress.report("Error: " + why + "; it was not merged.\n");
        return false;
    }
    text = wxReadFile(file, 0);
    return true;
}

wxString literal(const wxString& text)
{
    return PostgresConnection::quoteLiteral(text);
}

wxString dateText(const wxDateTime& date)
{
    return date.IsValid() ? date.FormatISODate() + " " + date.FormatISOTime() : wxString();
}

// The file, written whole or reported as failed.
class Output
{
public:
    bool open(const wxString& path)
    {
        m_fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }
    ~Output() { close(); }
    bool write(const wxString& text)
    {
        const std::string bytes = text.utf8_string();
        size_t done = 0;
        while (m_ok && done < bytes.size()) {
            ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                m_ok = false;
            else
                done += static_cast<size_t>(n);
        }
        return m_ok;
    }
    bool close()
    {
        if (m_fd >= 0) {
            if (::fsync(m_fd) != 0 || ::close(m_fd) != 0)
                m_ok = false;
            m_fd = -1;
        }
        return m_ok;
    }

private:
    int m_fd = -1;
    bool m_ok = true;
};

SmartPointer<Connection> pooledConnection(const Progress& progress, const wxString& name, wxString& error)
{
    if (progress.pooled)
        return progress.pooled(name, error);
    return ConnectionManager::inst()->getConnection(name, error, true);
}

// Runs a query; null on failure.
SmartPointer<ResultSet> query(SmartPointer<Connection>& connection, const wxString& sql)
{
    wxString error;
    SmartPointer<ResultSet> rs = connection->execute(sql, error);
    if (rs.isNull())
        logMessage("BackupRestore (Error)", "Query failed: " + error);
    return rs;
}

// The walk over the chosen databases shared by both exports: the frame, a
// pooled connection per database and its "<DB>" element around body.
bool exportFile(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file, const Progress& progress,
                const char* root, const std::function<bool(SmartPointer<Connection>&, Output&)>& body)
{
    Output out;
    if (!out.open(file))
        return false;
    if (!out.write(wxString(kDeclaration) + "<" + root + " Version=\"" + kEncodedVersion + "\" VL3Version=\"" +
                   kProgramVersion + "\">\n"))
        return false;
    for (const Backup::DatabaseChoice& db : databases) {
        if (progress.stopRequested && progress.stopRequested())
            break;
        wxString error;
        SmartPointer<Connection> connection = pooledConnection(progress, db.name, error);
        if (connection.isNull()) {
            if (progress.box)
                progress.box("DB not found:" + db.database, "DB Error");
            return false;
        }
        if (!out.write("<DB>" + encoded(db.database, false) + "\n") || !body(connection, out) ||
            !out.write("</DB>\n"))
            return false;
    }
    return out.write(wxString("</") + root + ">") && out.close();
}

// The merge's own connection to a configured database; null (with why)
// when the database is not configured or not reached (each merge reports
// that itself).
SmartPointer<Connection> mergeConnection(const wxString& name, const Progress& progress, const char* what,
                                         const char* source, wxString& why)
{
    if (DatabaseOptions::indexFromName(name) < 0) {
        why = name + " must be included in the current configuration to apply " + what + " merging";
        if (progress.box)
            progress.box(why + ".", wxString(what) == "note" ? "Note Merge Error" : "Filter Merge Error");
        return SmartPointer<Connection>();
    }
    PostgresConnection* connection = new PostgresConnection();
    SmartPointer<Connection> owned(connection);
    wxString error;
    if (!connection->connect(name, error)) {
        logMessage(source, "Connect Error: " + error);
        why = "the database " + name + " could not be reached: " + error;
        return SmartPointer<Connection>();
    }
    return owned;
}

// What a merge starts with: the file there and not too large, read, and the
// configured database reached; null (with why, when asked) otherwise. what
// is "note" or "filter".
SmartPointer<Connection> openMerge(const wxString& configuredName, const wxString& file, const Progress& progress,
                                   const char* what, const char* source, wxString& text, wxString* why)
{
    wxString unasked;
    wxString& failure = why ? *why : unasked;
    failure.clear();
    if (!wxFileName::FileExists(file)) {
        failure = wxString("the ") + what + "s file " + file + " is not there";
        return SmartPointer<Connection>();
    }
    SmartPointer<Connection> c = mergeConnection(configuredName, progress, what, source, failure);
    if (c.isNull() || !readMergeFile(file, progress, wxString(what) + "s", text, failure))
        return SmartPointer<Connection>();
    return c;
}

void report(const Progress& progress, const wxString& text)
{
    if (progress.report)
        progress.report(text);
}

// The value of an attribute of the element text: what stands between
// `name="` and the next double quote.
wxString field(const wxString& element, const wxString& start, const wxString& end)
{
    return wxGetBetween(element, start, end);
}

wxString unmarked(wxString text)
{
    text.Replace("[TAB]", "\t");
    text.Replace("[LESSTHAN]", "<");
    text.Replace("[GREATERTHAN]", ">");
    return text;
}

// A bare "&" (not starting an entity) as "&amp;": files written before
// names were escaped read as they were meant.
wxString escapeBareAmpersands(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        size_t j = i + 1;
        bool entity = false;
        if (j < text.length() && text[j] == '#')
            ++j;
        while (j < text.length() && j - i < 12 && (wxIsalnum(text[j])))
            ++j;
        entity = j < text.length() && text[j] == ';' && j > i + 1;
        out += entity ? wxString("&") : wxString("&amp;");
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Notes

bool noteExists(const wxString& note, const wxDateTime& date, const Array<wxString>& notes,
                const Array<wxDateTime>& dates)
{
    for (int j = 0; j < dates.getSize() && j < notes.getSize(); ++j)
        if (notes.access(j) == note && dates.access(j).IsValid() == date.IsValid() &&
            (!date.IsValid() || dates.access(j) == date))
            return true;
    return false;
}

bool exportNotes(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file, const Progress& progress)
{
    return exportFile(databases, file, progress, "VL_PLAYER_NOTES", [](SmartPointer<Connection>& c, Output& out) {
        SmartPointer<ResultSet> notes = query(c, "SELECT id_x, enum_type, date_note, notes FROM notes");
        if (notes.isNull())
            return false;
        while (notes->next()) {
            const int id = notes->getInt(0);
            const wxString type = notes->getString(1);
            const wxString date = dateText(notes->getDateTime(2));
            const wxString text = notes->getString(3);
            const wxString code = type.Strip(wxString::both);
            auto note = [&](const wxString& ref, int site) {
                wxString padded = type;
                while (padded.length() < 3)
                    padded += " ";
                return out.write(wxString::Format("<NOTE type=\"%s\" id=\"%s\" site_id=\"%d\" date_note=\"%s\">%s</NOTE>",
                                                  padded, encoded(ref, true), site, date, encoded(text, false)));
            };
            const Notes::type_info* info = Notes::getTypeInfo(code);
            if (!info)
                continue;
            wxString sql;
            if (code == "P")
                sql = wxString::Format("SELECT player_name, id_site FROM player WHERE id_player=%d", id);
            else if (code == "HH" || code == "THH" || code == "OH" || code == "TOH")
                sql = wxString::Format("SELECT hand_no, id_site FROM %s WHERE id_hand=%d",
                                       code == "HH"    ? "holdem_hand_summary"
                                       : code == "THH" ? "tourney_holdem_hand_summary"
                                       : code == "OH"  ? "omaha_hand_summary"
                                                       : "tourney_omaha_hand_summary",
                                       id);
            else if (code == "THS" || code == "TOS")
                sql = wxString::Format("SELECT tourney_no, id_site FROM %s WHERE id_tourney=%d",
                                       code == "THS" ? "tourney_holdem_summary" : "tourney_omaha_summary", id);
            if (!sql.empty()) {
                SmartPointer<ResultSet> rs = query(c, sql);
                if (rs.isNull())
                    return false;
                while (rs->next())
                    if (!note(rs->getString(0), rs->getInt(1)))
                        return false;
                continue;
            }
            const char* prefix = code == "HS" ? "holdem" : "omaha";
            SmartPointer<ResultSet> sessions = query(
                c, wxString::Format("SELECT date_start, date_end, id_table, id_player, id_site FROM "
                                    "%s_table_session_summary WHERE id_session=%d",
                                    prefix, id));
            if (sessions.isNull())
                return false;
            while (sessions->next()) {
                const wxString start = dateText(sessions->getDateTime(0)), end = dateText(sessions->getDateTime(1));
                const int table = sessions->getInt(2), player = sessions->getInt(3), site = sessions->getInt(4);
                wxString tableName, playerName;
                SmartPointer<ResultSet> rs =
                    query(c, wxString::Format("SELECT table_name FROM %s_table WHERE id_table=%d", prefix, table));
                if (rs.isNull())
                    return false;
                while (rs->next())
                    tableName = rs->getString(0);
                rs = query(c, wxString::Format("SELECT player_name FROM player WHERE id_player=%d AND id_site=%d",
                                               player, site));
                if (rs.isNull())
                    return false;
                while (rs->next())
                    playerName = rs->getString(0);
                if (!note(wxString::Format("%s|%s|%s|%s", tableName, start, end, playerName), site))
                    return false;
            }
        }
        return true;
    });
}

bool mergeNotes(const wxString& configuredName, const wxString& file, const Progress& progress, wxString* why)
{
    wxString text;
    SmartPointer<Connection> c = openMerge(configuredName, file, progress, "note", "Restore Notes", text, why);
    if (c.isNull())
        return false;
    const bool decode = encodedFile(text, "VL_PLAYER_NOTES");
    report(progress, "Merging Notes..");
    int merged = 0, total = 0;
    Notes* store = Notes::inst();
    size_t position = 0;
    while (position < text.length()) {
        const size_t open = text.find("<NOTE ", position);
        if (open == wxString::npos)
            break;
        const size_t end = text.find("</NOTE>", open + 6);
        if (end == wxString::npos)
            break;
        ++total;
        const size_t close = text.find("</NOTE>", position);
        position = close + 7;
        const wxString element = "<NOTE " + text.substr(open + 6, end - open - 6) + "</NOTE>";
        const wxString type = field(element, "NOTE type=\"", "\"");
        wxString id = field(element, " id=\"", "\"");
        long site = 0;
        field(element, " site_id=\"", "\"").ToLong(&site);
        const wxString dateValue = field(element, " date_note=\"", "\"");
        wxString note = field(element, "\">", "</NOTE>");
        if (decode) {
            id = Xml::decodeEntities(id);
            note = Xml::decodeEntities(note);
        }
        wxDateTime date = wxParseDate(dateValue, false);
        if (!date.IsValid())
            logMessage("ExportNotes (Error)", "Invalid Date");
        // The moment whose UTC clock is the file's clock: the store keeps
        // dates as UTC clock texts, so it stores the file's text unchanged
        // whatever the local zone and its summer time.
        const wxDateTime fromClock = Notes::fromStoredDateText(dateValue);
        const wxDateTime stored = fromClock.IsValid() ? fromClock : date;
        const wxString code = type.Strip(wxString::both);
        const Notes::type_info* info = Notes::getTypeInfo(code);
        if (!info)
            continue;
        const wxString game = info->game;
        wxString error;
        auto offer = [&](const Array<wxString>& notes, const Array<wxDateTime>& dates,
                         const std::function<bool()>& add) {
            if (noteExists(note, date, notes, dates) || !add())
                return;
            report(progress, ".");
            ++merged;
        };
        if (code == "P") {
            SmartPointer<ResultSet> rs = c->execute("SELECT id_player FROM player WHERE player_name=" + literal(id) +
                                                        wxString::Format(" AND id_site=%ld", site),
                                                    error);
            while (!rs.isNull() && rs->next()) {
                Array<wxString> notes;
                Array<wxDateTime> dates;
                if (!store->getPlayerNotes(c, rs->getInt(0), notes, dates, error))
                    continue;
                offer(notes, dates, [&] {
                    return store->addPlayerNote(c, static_cast<int>(site), id, stored, note, error);
                });
            }
        } else if (code == "HH" || code == "THH" || code == "OH" || code == "TOH") {
            Array<wxString> notes;
            Array<wxDateTime> dates;
            if (store->getHandNotes(c, static_cast<int>(site), id, game, notes, dates, error))
                offer(notes, dates, [&] {
                    return store->addHandNote(c, static_cast<int>(site), id, game, stored, note, error);
                });
        } else if (code == "THS" || code == "TOS") {
            long long number = 0;
            id.ToLongLong(&number);
            SmartPointer<ResultSet> rs =
                c->execute(wxString::Format("SELECT id_tourney FROM tourney_%s_summary WHERE tourney_no=%lld AND "
                                            "id_site=%ld",
                                            game.Lower(), number, site),
                           error);
            while (!rs.isNull() && rs->next()) {
                const int tourney = rs->getInt(0);
                Array<wxString> notes;
                Array<wxDateTime> dates;
                if (store->getTourneyNotes(c, tourney, game, notes, dates, error))
                    offer(notes, dates, [&] { return store->addTourneyNote(c, tourney, game, stored, note, error); });
            }
        } else {
            // table|start|end|player, the player name holding any "|".
            std::vector<wxString> fields;
            wxString restOfKey = id;
            while (fields.size() < 3) {
                int bar = restOfKey.Find('|');
                if (bar == wxNOT_FOUND)
                    break;
                fields.push_back(restOfKey.Left(bar));
                restOfKey = restOfKey.Mid(bar + 1);
            }
            // An empty player name counts as no fourth field.
            if (fields.size() < 3 || restOfKey.empty()) {
                logMessage("ExportNotes (Error)", "Session Note token error");
                continue;
            }
            const wxString prefix = game.Lower();
            int table = -1, player = -1;
            SmartPointer<ResultSet> rs =
                c->execute("SELECT id_table FROM " + prefix + "_table WHERE table_name=" + literal(fields[0]), error);
            while (!rs.isNull() && rs->next())
                table = rs->getInt(0);
            rs = c->execute("SELECT id_player FROM player WHERE player_name=" + literal(restOfKey) +
                                wxString::Format(" AND id_site=%ld", site),
                            error);
            while (!rs.isNull() && rs->next())
                player = rs->getInt(0);
            if (table < 0 || player < 0)
                continue;
            rs = c->execute(wxString::Format("SELECT id_session, date_start, date_end FROM %s_table_session_summary "
                                             "WHERE id_table=%d AND id_site=%ld AND id_player=%d",
                                             prefix, table, site, player),
                            error);
            while (!rs.isNull() && rs->next()) {
                const wxDateTime start = rs->getDateTime(1), end = rs->getDateTime(2);
                if (!start.IsValid() && !end.IsValid())
                    continue;
                if (dateText(start) != fields[1] || dateText(end) != fields[2])
                    continue;
                const int session = rs->getInt(0);
                Array<wxString> notes;
                Array<wxDateTime> dates;
                if (store->getSessionNotes(c, session, game, notes, dates, error))
                    offer(notes, dates, [&] { return store->addSessionNote(c, session, game, stored, note, error); });
            }
        }
    }
    report(progress, wxString::Format(".done. (%d notes merged of %d)\n", merged, total));
    return true;
}

// ---------------------------------------------------------------------------
// Filters

bool buildFilterList(wxString& list, const wxString& sectionColon, const wxString& settingName)
{
    const wxString prefix = "filters-" + sectionColon;
    if (settingName.Find(prefix) == wxNOT_FOUND)
        return false;
    const wxString name = settingName.Mid(prefix.length());
    wxString rest = list;
    while (!rest.empty()) {
        wxString piece = rest.BeforeFirst('\t');
        rest = rest.Find('\t') == wxNOT_FOUND ? wxString() : rest.AfterFirst('\t');
        if (!piece.empty() && piece == name)
            return false;
    }
    list += name + "\t";
    return true;
}

bool exportFilters(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file,
                   const Progress& progress)
{
    return exportFile(databases, file, progress, "VL_FILTERS", [](SmartPointer<Connection>& c, Output& out) {
        SmartPointer<ResultSet> rs = query(c, "SELECT setting_name, setting_value FROM settings WHERE setting_name "
                                              "LIKE 'filters-%' AND setting_name NOT LIKE 'filters-list:%' ORDER BY "
                                              "setting_name");
        if (rs.isNull())
            return false;
        std::vector<std::pair<wxString, wxString>> rows;
        while (rs->next())
            rows.emplace_back(rs->getString(0), rs->getString(1));
        // The filters of each section's list first, in the list's order, so
        // that a merge into a database without them lists them so too.
        std::vector<std::pair<wxString, wxString>> ordered;
        std::vector<bool> taken(rows.size(), false);
        for (const char* section : kSections) {
            SmartPointer<ResultSet> list = query(c, "SELECT setting_value FROM settings WHERE setting_name=" +
                                                        literal(wxString("filters-list:") + section));
            if (list.isNull())
                return false;
            while (list->next())
                for (const wxString& name : wxSplit(list->getString(0), '\t', 0))
                    for (size_t i = 0; i < rows.size(); ++i)
                        if (!taken[i] && !name.empty() && rows[i].first == "filters-" + wxString(section) + ":" + name) {
                            taken[i] = true;
                            ordered.push_back(rows[i]);
                        }
        }
        for (size_t i = 0; i < rows.size(); ++i)
            if (!taken[i])
                ordered.push_back(rows[i]);
        for (const auto& [name, value] : ordered)
            if (!out.write("<FILTER setting_name=\"" + encoded(name, true) + "\">\"" + encoded(value, false) +
                           "\"</FILTER>\n"))
                return false;
        return true;
    });
}

namespace {

// Inserts the row or, when it exists, updates its value. 1 added, 2
// updated, 0 failed (error says why).
int storeSetting(SmartPointer<Connection>& c, const wxString& name, const wxString& value, wxString& error)
{
    SmartPointer<ResultSet> rs = c->execute("INSERT INTO settings (setting_name, setting_value) VALUES (" +
                                                literal(name) + ", " + literal(value) +
                                                ") ON CONFLICT (setting_name) DO UPDATE SET setting_value = "
                                                "EXCLUDED.setting_value RETURNING (xmax = 0)",
                                            error);
    if (rs.isNull() || !rs->next())
        return 0;
    return rs->getBool(0) ? 1 : 2;
}

} // namespace

bool mergeFilters(const wxString& configuredName, const wxString& file, const Progress& progress, wxString* why)
{
    wxString text;
    SmartPointer<Connection> c = openMerge(configuredName, file, progress, "filter", "Restore Filters", text, why);
    if (c.isNull())
        return false;
    const bool decoded = encodedFile(text, "VL_FILTERS");
    if (!decoded) {
        text.Replace(" >", " [GREATERTHAN]");
        text.Replace(" <", " [LESSTHAN]");
        text = escapeBareAmpersands(text);
    }
    XPathExpression xml;
    wxString error;
    if (!xml.load(text, error)) {
        logMessage("ThreadBackupRestore::mergeFilters-xml load error:", error);
        if (why)
            *why = "the filters file " + wxFileName(file).GetFullName() + " is not readable XML: " + error;
        return false;
    }
    Array<wxString> names, texts;
    if (decoded) {
        // Taken by their markers, which an encoded name or text cannot hold,
        // and decoded: the XML reader would fold their white space.
        const wxString start = "<FILTER setting_name=\"", middle = "\">", end = "</FILTER>";
        size_t position = 0;
        for (;;) {
            const size_t open = text.find(start, position);
            const size_t name = open == wxString::npos ? open : text.find(middle, open + start.length());
            const size_t close = name == wxString::npos ? name : text.find(end, name + middle.length());
            if (close == wxString::npos)
                break;
            names.append(Xml::decodeEntities(text.substr(open + start.length(), name - open - start.length())));
            texts.append(Xml::decodeEntities(text.substr(name + middle.length(), close - name - middle.length())));
            position = close + end.length();
        }
    } else {
        names = xml.findValues("//VL_FILTERS/DB/FILTER/@setting_name");
        texts = xml.findValues("//VL_FILTERS/DB/FILTER/text()");
    }
    report(progress, "Merging Filters..");
    int added = 0, updated = 0;
    if (names.getSize() > 0) {
        wxString lists[4];
        bool listRead[4];
        for (int s = 0; s < 4; ++s) {
            SmartPointer<ResultSet> rs = c->execute("select setting_value FROM settings WHERE setting_name=" +
                                                        literal(wxString("filters-list:") + kSections[s]),
                                                    error);
            listRead[s] = !rs.isNull();
            if (!listRead[s])
                logMessage("selectFilterList (error)", error);
            while (!rs.isNull() && rs->next())
                lists[s] = rs->getString(0);
        }
        bool changed[4] = {false, false, false, false};
        // Names and texts pair by position; a name without a text is left out.
        for (int i = 0; i < names.getSize() && i < texts.getSize(); ++i) {
            wxString value = texts.access(i);
            if (value.length() >= 2)
                value = value.Mid(1, value.length() - 2);
            else
                value.clear();
            if (!decoded)
                value = unmarked(value);
            const wxString name = decoded ? names.access(i) : unmarked(names.access(i));
            int stored = storeSetting(c, name, value, error);
            if (stored == 0) {
                logMessage("mergeFilter (error)", error);
                continue;
            }
            (stored == 1 ? added : updated) += 1;
            for (int s = 0; s < 4; ++s)
                if (buildFilterList(lists[s], wxString(kSections[s]) + ":", name))
                    changed[s] = true;
        }
        for (int s = 0; s < 4; ++s) {
            // A list whose reading failed is not rewritten: the names stored
            // in it would be lost.
            if (!listRead[s]) {
                if (changed[s])
                    logMessage("updateFilterList (error)",
                               wxString("filters-list:") + kSections[s] + " was not updated: it could not be read.");
                continue;
            }
            if (lists[s].empty())
                continue;
            if (storeSetting(c, wxString("filters-list:") + kSections[s], lists[s], error) == 0)
                logMessage("updateFilterList (error)", wxString("filters-list:") + kSections[s]);
        }
    }
    report(progress, wxString::Format(".done. (%d filters added, %d filters updated)\n", added, updated));
    return true;
}

} // namespace Aggregation
