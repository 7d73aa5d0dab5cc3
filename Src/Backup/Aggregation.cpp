#include "Backup/Aggregation.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"
#include "Notes/Notes.h"

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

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

namespace {

// A note's target in the notes table: its type code and its id (id_x).
struct NoteTarget
{
    wxString type;
    int id = 0;
};

// A note of a target as noteExists compares it: the text and the moment.
struct NoteEntry
{
    NoteTarget target;
    wxString text;
    bool dated = false;
    wxLongLong_t ticks = 0;

    NoteEntry(const NoteTarget& on, const wxString& note, const wxDateTime& date)
        : target(on), text(note), dated(date.IsValid()), ticks(dated ? date.GetValue().GetValue() : 0)
    {
    }
    bool operator==(const NoteEntry& other) const
    {
        return target.id == other.target.id && dated == other.dated && ticks == other.ticks &&
               target.type == other.target.type && text == other.text;
    }
};

struct NoteEntryHash
{
    size_t operator()(const NoteEntry& entry) const
    {
        const std::hash<std::basic_string_view<wxStringCharType>> text;
        return text({entry.text.wx_str(), entry.text.length()}) ^
               (text({entry.target.type.wx_str(), entry.target.type.length()}) << 1) ^
               (std::hash<long long>()(entry.ticks) << 2) ^ (static_cast<size_t>(entry.target.id) * 0x9E3779B97F4A7C15ULL);
    }
};

} // namespace

bool noteExists(const wxString& note, const wxDateTime& date, const Array<wxString>& notes,
                const Array<wxDateTime>& dates)
{
    const NoteEntry wanted({}, note, date);
    for (int j = 0; j < dates.getSize() && j < notes.getSize(); ++j)
        if (NoteEntry({}, notes.access(j), dates.access(j)) == wanted)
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
            // The target's table and key as the store names them.
            const wxString key = info->key;
            wxString sql;
            if (key == "id_player")
                sql = wxString::Format("SELECT player_name, id_site FROM %s WHERE id_player=%d", info->table, id);
            else if (key == "id_hand")
                sql = wxString::Format("SELECT hand_no, id_site FROM %s WHERE id_hand=%d", info->table, id);
            else if (key == "id_tourney")
                sql = wxString::Format("SELECT tourney_no, id_site FROM %s WHERE id_tourney=%d", info->table, id);
            if (!sql.empty()) {
                SmartPointer<ResultSet> rs = query(c, sql);
                if (rs.isNull())
                    return false;
                while (rs->next())
                    if (!note(rs->getString(0), rs->getInt(1)))
                        return false;
                continue;
            }
            const wxString prefix = wxString(info->game).Lower();
            SmartPointer<ResultSet> sessions =
                query(c, wxString::Format("SELECT date_start, date_end, id_table, id_player, id_site FROM %s WHERE "
                                          "id_session=%d",
                                          info->table, id));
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

namespace {

// Where a note of the file goes: the target whose notes tell whether it is
// held already and the target it is added to. They differ only for a
// player (see NotesMerge::players), where the note may go nowhere.
struct Placement
{
    NoteTarget checked, given;
    bool givable = true;
};

// One <NOTE> element of the file, read.
struct FileNote
{
    const Notes::type_info* info = nullptr;
    wxString code, id, note;
    long site = 0;
    // As the file's date compares with stored dates, and as it is stored.
    wxDateTime date, stored;
    // A session's key: table, start, end and player.
    std::vector<wxString> sessionKey;
};

bool holdsNul(const wxString& text)
{
    return text.find(wxUniChar(0)) != wxString::npos;
}

// The notes of the file in their order, with the count of elements; the
// unreadable ones are logged and left out.
std::vector<FileNote> readNotes(const wxString& text, bool decode, int& total)
{
    std::vector<FileNote> notes;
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
        FileNote n;
        const wxString type = field(element, "NOTE type=\"", "\"");
        n.id = field(element, " id=\"", "\"");
        field(element, " site_id=\"", "\"").ToLong(&n.site);
        const wxString dateValue = field(element, " date_note=\"", "\"");
        n.note = field(element, "\">", "</NOTE>");
        if (decode) {
            n.id = Xml::decodeEntities(n.id);
            n.note = Xml::decodeEntities(n.note);
        }
        n.date = wxParseDate(dateValue, false);
        if (!n.date.IsValid())
            logMessage("ExportNotes (Error)", "Invalid Date");
        // The moment whose UTC clock is the file's clock: the store keeps
        // dates as UTC clock texts, so it stores the file's text unchanged
        // whatever the local zone and its summer time.
        const wxDateTime fromClock = Notes::fromStoredDateText(dateValue);
        n.stored = fromClock.IsValid() ? fromClock : n.date;
        n.code = type.Strip(wxString::both);
        n.info = Notes::getTypeInfo(n.code);
        if (!n.info)
            continue;
        if (n.code == "HS" || n.code == "OS") {
            // table|start|end|player, the player name holding any "|".
            wxString restOfKey = n.id;
            while (n.sessionKey.size() < 3) {
                int bar = restOfKey.Find('|');
                if (bar == wxNOT_FOUND)
                    break;
                n.sessionKey.push_back(restOfKey.Left(bar));
                restOfKey = restOfKey.Mid(bar + 1);
            }
            // An empty player name counts as no fourth field.
            if (n.sessionKey.size() < 3 || restOfKey.empty()) {
                logMessage("ExportNotes (Error)", "Session Note token error");
                continue;
            }
            n.sessionKey.push_back(restOfKey);
        }
        notes.push_back(std::move(n));
    }
    return notes;
}

// Runs `head` + "(VALUES rows...)" + `tail` over the rows a batch at a time
// and hands each result row on.
bool eachBatch(SmartPointer<Connection>& c, const std::vector<wxString>& rows, const wxString& head,
               const wxString& tail, const std::function<void(ResultSet&)>& row, wxString& error)
{
    constexpr size_t kBatchRows = 10000, kBatchChars = 4 << 20;
    for (size_t first = 0; first < rows.size();) {
        wxString sql = head + "(VALUES ";
        size_t i = first;
        for (; i < rows.size() && i - first < kBatchRows && (i == first || sql.length() < kBatchChars); ++i)
            sql += (i == first ? "" : ",") + rows[i];
        first = i;
        SmartPointer<ResultSet> rs = c->execute(sql + ")" + tail, error);
        if (rs.isNull())
            return false;
        while (rs->next())
            row(*rs);
    }
    return true;
}

// The merge of the file's notes: every target found with a few statements
// for all notes, the targets' notes read once, and the new notes added in
// batches, all in one transaction that keeps other writers of notes out.
class NotesMerge
{
public:
    NotesMerge(SmartPointer<Connection>& c, std::vector<FileNote>& notes) : m_c(c), m_notes(notes) {}

    // The count merged; false with error when a statement failed (nothing
    // is merged then).
    bool run(const Progress& progress, int& merged, wxString& error)
    {
        m_targets.assign(m_notes.size(), {});
        if (!statement(m_c->begin(), error))
            return false;
        // Notes are numbered from their largest id: no other writer may add
        // one until this merge's are in.
        const bool ok = statement("LOCK TABLE notes IN SHARE ROW EXCLUSIVE MODE", error) && players(error) &&
                        hands("Holdem", error) && hands("Omaha", error) && tourneys("Holdem", error) &&
                        tourneys("Omaha", error) && sessions("Holdem", error) && sessions("Omaha", error) &&
                        storedNotes(error) && add(progress, merged, error) &&
                        statement(m_c->commit(), error);
        if (!ok) {
            wxString ignored;
            m_c->execute(m_c->rollback(), ignored);
            merged = 0;
        }
        return ok;
    }

private:
    bool statement(const wxString& sql, wxString& error)
    {
        SmartPointer<ResultSet> rs = m_c->execute(sql, error);
        if (rs.isNull() && error.empty())
            error = "The statement was cancelled.";
        return !rs.isNull();
    }

    // Players by site and the name as written, whose notes tell whether the
    // note is held; the store adds it to the one player of that site whose
    // search name is the name's (none when there is no such player or more
    // than one).
    bool players(wxString& error)
    {
        std::vector<wxString> exact, search;
        for (size_t k = 0; k < m_notes.size(); ++k) {
            const FileNote& n = m_notes[k];
            if (n.code != "P" || holdsNul(n.id))
                continue;
            exact.push_back(wxString::Format("(%zu, ", k) + literal(n.id) + wxString::Format(", %ld)", n.site));
            search.push_back(wxString::Format("(%zu, ", k) + literal(vlxLower(n.id)) +
                             wxString::Format(", %d)", static_cast<int>(n.site)));
        }
        std::map<size_t, int> given;
        if (!eachBatch(m_c, search, "SELECT v.k, min(p.id_player), count(*) FROM ",
                       " AS v(k, search, site) JOIN player p ON p.player_name_search = v.search AND p.id_site = "
                       "v.site GROUP BY v.k",
                       [&](ResultSet& row) {
                           if (row.getInt(2) == 1)
                               given[static_cast<size_t>(row.getInt(0))] = row.getInt(1);
                       },
                       error))
            return false;
        return eachBatch(m_c, exact, "SELECT v.k, p.id_player FROM ",
                         " AS v(k, name, site) JOIN player p ON p.player_name = v.name AND p.id_site = v.site "
                         "ORDER BY v.k, p.ctid",
                         [&](ResultSet& row) {
                             const size_t k = static_cast<size_t>(row.getInt(0));
                             const auto found = given.find(k);
                             const NoteTarget checked{"P", row.getInt(1)};
                             m_targets[k].push_back({checked, {"P", found == given.end() ? 0 : found->second},
                                                     found != given.end()});
                         },
                         error);
    }

    // Hands by site and number, found as the store finds them; a number
    // stored as both a cash and a tournament hand is given the type the
    // store reads for it.
    bool hands(const wxString& game, wxString& error)
    {
        std::vector<wxString> keys;
        for (size_t k = 0; k < m_notes.size(); ++k) {
            const FileNote& n = m_notes[k];
            if (wxString(n.info->key) == "id_hand" && n.info->game == game && vlxIsBigintDigits(n.id))
                keys.push_back(wxString::Format("(%zu, ", k) + n.id +
                               wxString::Format(", %d)", static_cast<int>(n.site)));
        }
        // Each row: the key, the type code of the table that holds the
        // number, the hand's id.
        wxString tables;
        for (bool tourney : {false, true}) {
            const wxString type = Notes::handType(game, tourney);
            tables += wxString(tourney ? " UNION ALL" : "") + " SELECT v.k, " + literal(type) +
                      ", h.id_hand FROM v JOIN " + Notes::handTable(type) +
                      " h ON h.hand_no = v.hand AND h.id_site = v.site";
        }
        std::map<size_t, std::vector<std::pair<wxString, int>>> found;
        if (!eachBatch(m_c, keys, "WITH v(k, hand, site) AS ", tables,
                       [&](ResultSet& row) {
                           found[static_cast<size_t>(row.getInt(0))].emplace_back(row.getString(1), row.getInt(2));
                       },
                       error))
            return false;
        for (const auto& [k, stored] : found) {
            wxString type = stored.front().first;
            if (std::any_of(stored.begin(), stored.end(), [&](const auto& s) { return s.first != type; })) {
                const FileNote& n = m_notes[k];
                wxString ignored;
                type = Notes::inst()->getHandType(m_c, static_cast<int>(n.site), n.id, game, ignored);
            }
            for (const auto& [which, id] : stored)
                if (which == type)
                    place(k, type, id);
        }
        return true;
    }

    bool tourneys(const wxString& game, wxString& error)
    {
        std::vector<wxString> keys;
        for (size_t k = 0; k < m_notes.size(); ++k) {
            const FileNote& n = m_notes[k];
            if (wxString(n.info->key) != "id_tourney" || n.info->game != game)
                continue;
            long long number = 0;
            n.id.ToLongLong(&number);
            keys.push_back(wxString::Format("(%zu, %lld, %ld)", k, number, n.site));
        }
        return eachBatch(m_c, keys, "SELECT v.k, t.id_tourney FROM ",
                         " AS v(k, number, site) JOIN tourney_" + game.Lower() + "_summary t ON t.tourney_no = "
                         "v.number AND t.id_site = v.site ORDER BY v.k, t.ctid",
                         [&](ResultSet& row) { place(row.getInt(0), m_notes[row.getInt(0)].code, row.getInt(1)); }, error);
    }

    // Cash sessions by table name, player name and their times as the file
    // writes them; of several tables or players of a name the last row
    // read stands, as a scan reads them. The table and the player are found
    // once per name, not once per note: joined per note, the server takes
    // them for a handful of rows and loops over every session of the batch's
    // players for each note.
    bool sessions(const wxString& game, wxString& error)
    {
        std::vector<wxString> keys;
        for (size_t k = 0; k < m_notes.size(); ++k) {
            const FileNote& n = m_notes[k];
            if (wxString(n.info->key) != "id_session" || n.info->game != game || holdsNul(n.sessionKey[0]) ||
                holdsNul(n.sessionKey[3]))
                continue;
            keys.push_back(wxString::Format("(%zu, ", k) + literal(n.sessionKey[0]) + ", " +
                           literal(n.sessionKey[3]) + wxString::Format(", %ld)", n.site));
        }
        const wxString g = game.Lower();
        return eachBatch(
            m_c, keys, "WITH v(k, table_name, player_name, site) AS ",
            " , t AS (SELECT DISTINCT ON (tb.table_name) tb.table_name, tb.id_table FROM " + g + "_table tb WHERE "
            "tb.table_name IN (SELECT table_name FROM v) ORDER BY tb.table_name, tb.ctid DESC), p AS (SELECT "
            "DISTINCT ON (pl.player_name, pl.id_site) pl.player_name, pl.id_site, pl.id_player FROM player pl WHERE "
            "(pl.player_name, pl.id_site) IN (SELECT player_name, site FROM v) ORDER BY pl.player_name, pl.id_site, "
            "pl.ctid DESC) SELECT v.k, s.id_session, s.date_start, s.date_end FROM v JOIN t ON t.table_name = "
            "v.table_name JOIN p ON p.player_name = v.player_name AND p.id_site = v.site JOIN " +
            g + "_table_session_summary s ON s.id_table = t.id_table AND s.id_site = v.site AND s.id_player = "
            "p.id_player WHERE t.id_table >= 0 AND p.id_player >= 0 ORDER BY v.k, s.ctid",
            [&](ResultSet& row) {
                const size_t k = static_cast<size_t>(row.getInt(0));
                const wxDateTime start = row.getDateTime(2), end = row.getDateTime(3);
                if (!start.IsValid() && !end.IsValid())
                    return;
                const FileNote& n = m_notes[k];
                if (dateText(start) == n.sessionKey[1] && dateText(end) == n.sessionKey[2])
                    place(k, n.code, row.getInt(1));
            },
            error);
    }

    void place(size_t k, const wxString& type, int id)
    {
        const NoteTarget target{type, id};
        m_targets[k].push_back({target, target, true});
    }

    // The notes the targets hold, and the largest note id.
    bool storedNotes(wxString& error)
    {
        std::vector<wxString> targets;
        std::set<std::pair<wxString, int>> seen;
        for (const std::vector<Placement>& placements : m_targets)
            for (const Placement& p : placements)
                if (seen.insert({p.checked.type, p.checked.id}).second)
                    targets.push_back(wxString::Format("(%d, ", p.checked.id) + literal(p.checked.type) + ")");
        if (!eachBatch(m_c, targets, "SELECT v.id, v.type, n.date_note, n.notes FROM ",
                       " AS v(id, type) JOIN notes n ON n.id_x = v.id AND n.enum_type = CAST(v.type AS char(3))",
                       [&](ResultSet& row) {
                           m_held.insert(NoteEntry({row.getString(1), row.getInt(0)}, row.getString(3),
                                                   row.getDateTime(2)));
                       },
                       error))
            return false;
        SmartPointer<ResultSet> rs = m_c->execute("SELECT " + Notes::nextNoteId(), error);
        if (rs.isNull() || !rs->next())
            return false;
        m_lastId = rs->getInt(0) - 1;
        return true;
    }

    // A note to add: its target and the file's note.
    struct Row
    {
        NoteTarget target;
        const FileNote* note;
    };

    // The notes not held yet, in the file's order, numbered on from the
    // largest id, each target's flag set.
    bool add(const Progress& progress, int& merged, wxString& error)
    {
        std::vector<Row> rows;
        for (size_t k = 0; k < m_notes.size(); ++k) {
            const FileNote& n = m_notes[k];
            for (const Placement& p : m_targets[k]) {
                if (m_held.count(NoteEntry(p.checked, n.note, n.date)) || !p.givable || !n.stored.IsValid() ||
                    holdsNul(n.note))
                    continue;
                const NoteTarget& t = p.given;
                rows.push_back({t, &n});
                // As the stored row reads back.
                m_held.insert(
                    NoteEntry(t, n.note, wxParseDate(n.stored.Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC), false)));
            }
        }
        std::vector<const Row*> added;
        constexpr size_t kBatchRows = 1000, kBatchChars = 1 << 20;
        for (size_t first = 0; first < rows.size();) {
            size_t last = first;
            size_t chars = 0;
            while (last < rows.size() && last - first < kBatchRows && (last == first || chars < kBatchChars))
                chars += rows[last++].note->note.length();
            const size_t before = added.size();
            if (!insert(rows, first, last, added, error))
                return false;
            if (added.size() > before)
                report(progress, wxString('.', added.size() - before));
            first = last;
        }
        merged = static_cast<int>(added.size());
        // The flags of the targets that got a note, a table at a time.
        std::map<wxString, std::set<int>> flagged;
        for (const Row* row : added)
            flagged[row->target.type].insert(row->target.id);
        for (const auto& [type, ids] : flagged) {
            std::vector<wxString> list;
            for (int id : ids)
                list.push_back(wxString::Format("(%d)", id));
            if (!eachBatch(m_c, list, Notes::flagStatementHead(type, true) + " IN ", "", [](ResultSet&) {}, error))
                return false;
        }
        return true;
    }

    // Rows [first, last) in one statement; when the server refuses it,
    // each row on its own, those it refuses left out. Each row added takes
    // the next id.
    bool insert(const std::vector<Row>& rows, size_t first, size_t last, std::vector<const Row*>& added,
                wxString& error)
    {
        auto attempt = [&](size_t from, size_t to) {
            wxString values;
            for (size_t i = from; i < to; ++i) {
                const Row& row = rows[i];
                values += (i == from ? "" : ",") +
                          Notes::noteRow(wxString::Format("%d", m_lastId + 1 + static_cast<int>(i - from)),
                                         wxString::Format("%d", row.target.id), row.target.type, row.note->stored,
                                         row.note->note);
            }
            const wxString sql = Notes::insertNotes(values);
            wxString refused;
            if (!statement("SAVEPOINT vl_notes_merge", error))
                return -1;
            if (statement(sql, refused)) {
                m_lastId += static_cast<int>(to - from);
                for (size_t i = from; i < to; ++i)
                    added.push_back(&rows[i]);
                return statement("RELEASE SAVEPOINT vl_notes_merge", error) ? 1 : -1;
            }
            logMessage("Restore Notes", "Note not merged: " + refused);
            return statement("ROLLBACK TO SAVEPOINT vl_notes_merge", error) ? 0 : -1;
        };
        const int whole = attempt(first, last);
        if (whole != 0 || last - first == 1)
            return whole >= 0;
        for (size_t i = first; i < last; ++i)
            if (attempt(i, i + 1) < 0)
                return false;
        return true;
    }

    SmartPointer<Connection>& m_c;
    std::vector<FileNote>& m_notes;
    // Where each note of the file goes.
    std::vector<std::vector<Placement>> m_targets;
    std::unordered_set<NoteEntry, NoteEntryHash> m_held;
    int m_lastId = 0;
};

} // namespace

bool mergeNotes(const wxString& configuredName, const wxString& file, const Progress& progress, wxString* why)
{
    wxString text;
    SmartPointer<Connection> c = openMerge(configuredName, file, progress, "note", "Restore Notes", text, why);
    if (c.isNull())
        return false;
    const bool decode = encodedFile(text, "VL_PLAYER_NOTES");
    report(progress, "Merging Notes..");
    int total = 0, merged = 0;
    std::vector<FileNote> notes = readNotes(text, decode, total);
    text.clear();
    wxString error;
    bool ok = false;
    try {
        ok = NotesMerge(c, notes).run(progress, merged, error);
    } catch (const ConnectionLostException& lost) {
        error = wxString::FromUTF8(lost.what());
    }
    if (!ok) {
        logMessage("Restore Notes", "Error: " + error);
        report(progress, "Error: the notes could not be merged: " + error + "\n");
        if (why)
            *why = "the notes could not be merged: " + error;
        return false;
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
