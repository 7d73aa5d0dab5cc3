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
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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

// Whether the file is no larger than a merge reads; false (reported, and
// why) when it is.
bool fitsMerge(const wxString& file, const Progress& progress, const wxString& what, wxString& why)
{
    const wxULongLong size = wxFileName::GetSize(file);
    if (size == wxInvalidSize || size.GetValue() > static_cast<wxULongLong_t>(kMaxFileBytes)) {
        why = wxString::Format("the %s file %s is larger than the %lld MB a merge reads", what,
                               wxFileName(file).GetFullName(), kMaxFileBytes >> 20);
        if (progress.report)
            progress.report("Error: " + why + "; it was not merged.\n");
        return false;
    }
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

// What a merge starts with: the file there and not too large, and the
// configured database reached; null (with why, when asked) otherwise. what
// is "note" or "filter".
SmartPointer<Connection> openMerge(const wxString& configuredName, const wxString& file, const Progress& progress,
                                   const char* what, const char* source, wxString* why)
{
    wxString unasked;
    wxString& failure = why ? *why : unasked;
    failure.clear();
    if (!wxFileName::FileExists(file)) {
        failure = wxString("the ") + what + "s file " + file + " is not there";
        return SmartPointer<Connection>();
    }
    SmartPointer<Connection> c = mergeConnection(configuredName, progress, what, source, failure);
    if (c.isNull() || !fitsMerge(file, progress, wxString(what) + "s", failure))
        return SmartPointer<Connection>();
    return c;
}

void report(const Progress& progress, const wxString& text)
{
    if (progress.report)
        progress.report(text);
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

// A note's target in the notes table: its type and its id (id_x).
struct NoteTarget
{
    const Notes::type_info* type = nullptr;
    int id = 0;

    bool operator==(const NoteTarget& other) const { return type == other.type && id == other.id; }
    bool operator<(const NoteTarget& other) const
    {
        return type != other.type ? std::less<const Notes::type_info*>()(type, other.type) : id < other.id;
    }
};

// A note's moment as notes compare them: none, or its date to the
// millisecond.
struct NoteMoment
{
    bool dated = false;
    wxLongLong_t ticks = 0;

    explicit NoteMoment(const wxDateTime& date) : dated(date.IsValid()), ticks(dated ? date.GetValue().GetValue() : 0)
    {
    }
    bool operator==(const NoteMoment& other) const { return dated == other.dated && ticks == other.ticks; }
};

// What a note of a target is looked up by: its target, moment and text.
size_t noteKey(const NoteTarget& target, const NoteMoment& moment, std::string_view text)
{
    size_t key = std::hash<std::string_view>()(text);
    key ^= std::hash<long long>()(moment.dated ? moment.ticks : LLONG_MIN) + 0x9E3779B97F4A7C15ULL + (key << 6) +
           (key >> 2);
    key ^= std::hash<const void*>()(target.type) + 0x9E3779B97F4A7C15ULL + (key << 6) + (key >> 2);
    return key ^ (static_cast<size_t>(static_cast<unsigned>(target.id)) * 0x9E3779B97F4A7C15ULL);
}

} // namespace

bool noteExists(const wxString& note, const wxDateTime& date, const Array<wxString>& notes,
                const Array<wxDateTime>& dates)
{
    const NoteMoment wanted(date);
    for (int j = 0; j < dates.getSize() && j < notes.getSize(); ++j)
        if (NoteMoment(dates.access(j)) == wanted && notes.access(j) == note)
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

// The notes file as UTF-8 bytes, read in place: the texts of its notes are
// pieces of the bytes, each decoded where it stands (a decoded text is never
// longer). A large file is held about once.
class NotesText
{
public:
    // A text of the file: where it stands in the bytes, or in the decoded
    // texts kept aside.
    struct Piece
    {
        uint32_t at = 0, length = 0;
        bool aside = false;
    };

    explicit NotesText(std::string bytes) : m_bytes(std::move(bytes)) {}

    const std::string& bytes() const { return m_bytes; }
    std::string_view view(const Piece& piece) const
    {
        return std::string_view(piece.aside ? m_aside : m_bytes).substr(piece.at, piece.length);
    }
    wxString text(const Piece& piece) const
    {
        const std::string_view v = view(piece);
        return wxString::FromUTF8(v.data(), v.size());
    }
    // The bytes [at, at + length), their entities decoded when asked: in
    // place, which changes the bytes there, or kept aside when asked (the
    // piece overlaps another that is still to be read).
    Piece piece(size_t at, size_t length, bool decode, bool aside)
    {
        const std::string_view raw(m_bytes.data() + at, length);
        if (!decode || raw.find('&') == std::string_view::npos)
            return {static_cast<uint32_t>(at), static_cast<uint32_t>(length), false};
        const std::string decoded = Xml::decodeEntities(wxString::FromUTF8(raw.data(), raw.size())).utf8_string();
        if (aside || decoded.size() > length) {
            const Piece p{static_cast<uint32_t>(m_aside.size()), static_cast<uint32_t>(decoded.size()), true};
            m_aside += decoded;
            return p;
        }
        std::copy(decoded.begin(), decoded.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return {static_cast<uint32_t>(at), static_cast<uint32_t>(decoded.size()), false};
    }

private:
    std::string m_bytes, m_aside;
};

// The first characters of the UTF-8 bytes.
wxString leadingText(const std::string& bytes, size_t characters)
{
    size_t end = 0, count = 0;
    for (; end < bytes.size(); ++end)
        if ((static_cast<unsigned char>(bytes[end]) & 0xC0) != 0x80 && count++ == characters)
            break;
    return wxString::FromUTF8(bytes.data(), end);
}

// The characters of UTF-8 bytes.
size_t characters(std::string_view text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool holdsNul(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

bool holdsNul(const wxString& text)
{
    return text.find(wxUniChar(0)) != wxString::npos;
}

// Where the text between `open` and the next `close` after it stands in
// the element (as wxGetBetween takes it): its offset in the bytes (the
// element begins at base) and its length; empty when either is missing.
std::pair<size_t, size_t> between(std::string_view element, size_t base, std::string_view open,
                                  std::string_view close)
{
    const size_t found = element.find(open);
    if (found == std::string_view::npos)
        return {base, 0};
    const size_t start = found + open.size();
    const size_t end = element.find(close, start);
    if (end == std::string_view::npos)
        return {base, 0};
    return {base + start, end - start};
}

// A cash session's key as a note names it: table|start|end|player, the
// player name holding any "|"; false when a field is missing (an empty
// player name counts as missing).
bool sessionKey(wxString rest, std::vector<wxString>& key)
{
    key.clear();
    while (key.size() < 3) {
        const int bar = rest.Find('|');
        if (bar == wxNOT_FOUND)
            break;
        key.push_back(rest.Left(bar));
        rest = rest.Mid(bar + 1);
    }
    if (key.size() < 3 || rest.empty())
        return false;
    key.push_back(rest);
    return true;
}

// One <NOTE> element of the file, read: its texts are pieces of the file's.
struct FileNote
{
    const Notes::type_info* info = nullptr;
    NotesText::Piece id, note;
    long site = 0;
    // As the file's date compares with stored dates, and as it is stored.
    wxDateTime date, stored;
};

// The notes of the file in their order, with the count of elements; the
// unreadable ones are logged and left out. An element is read again after
// an end tag that stands before it (its bytes are decoded by then): as the
// same note.
std::vector<FileNote> readNotes(NotesText& text, bool decode, int& total)
{
    const std::string& bytes = text.bytes();
    const std::string_view open = "<NOTE ", close = "</NOTE>";
    std::vector<FileNote> notes;
    size_t elements = 0;
    for (size_t at = bytes.find(open); at != std::string::npos; at = bytes.find(open, at + open.size()))
        ++elements;
    notes.reserve(elements);
    auto value = [&](std::pair<size_t, size_t> where) {
        return wxString::FromUTF8(bytes.data() + where.first, where.second);
    };
    // The last element read: where it began and ended, and what came of it.
    size_t lastStart = std::string::npos, lastEnd = 0;
    bool lastKept = false, lastUndated = false, lastBadKey = false;
    size_t position = 0;
    while (position < bytes.size()) {
        const size_t start = bytes.find(open, position);
        if (start == std::string::npos)
            break;
        const bool again = start == lastStart;
        const size_t end = again ? lastEnd : bytes.find(close, start + open.size());
        if (end == std::string::npos)
            break;
        ++total;
        // No end tag stood inside the element before it was decoded.
        const size_t next = bytes.find(close, position);
        position = (next == std::string::npos || next > start ? end : next) + close.size();
        if (again) {
            if (lastUndated)
                logMessage("ExportNotes (Error)", "Invalid Date");
            if (lastBadKey)
                logMessage("ExportNotes (Error)", "Session Note token error");
            if (lastKept)
                notes.push_back(notes.back());
            continue;
        }
        lastStart = start;
        lastEnd = end;
        lastKept = lastUndated = lastBadKey = false;
        const std::string_view element(bytes.data() + start, end + close.size() - start);
        FileNote n;
        const wxString type = value(between(element, start, "NOTE type=\"", "\""));
        const std::pair<size_t, size_t> id = between(element, start, " id=\"", "\"");
        value(between(element, start, " site_id=\"", "\"")).ToLong(&n.site);
        const wxString dateValue = value(between(element, start, " date_note=\"", "\""));
        const std::pair<size_t, size_t> note = between(element, start, "\">", close);
        // Overlapping texts (a malformed element) are decoded aside, so that
        // each is decoded from the file's bytes.
        const bool overlap = id.second > 0 && note.second > 0 && id.first < note.first + note.second &&
                             note.first < id.first + id.second;
        n.id = text.piece(id.first, id.second, decode, overlap);
        n.note = text.piece(note.first, note.second, decode, overlap);
        n.date = wxParseDate(dateValue, false);
        if (!n.date.IsValid()) {
            lastUndated = true;
            logMessage("ExportNotes (Error)", "Invalid Date");
        }
        // The moment whose UTC clock is the file's clock: the store keeps
        // dates as UTC clock texts, so it stores the file's text unchanged
        // whatever the local zone and its summer time.
        const wxDateTime fromClock = Notes::fromStoredDateText(dateValue);
        n.stored = fromClock.IsValid() ? fromClock : n.date;
        n.info = Notes::getTypeInfo(type.Strip(wxString::both));
        if (!n.info)
            continue;
        std::vector<wxString> key;
        if (wxString(n.info->key) == "id_session" && !sessionKey(text.text(n.id), key)) {
            lastBadKey = true;
            logMessage("ExportNotes (Error)", "Session Note token error");
            continue;
        }
        lastKept = true;
        notes.push_back(n);
    }
    return notes;
}

// Runs `head` + "(VALUES rows...)" + `tail` over the rows (row i's text
// given by rowText) a batch at a time and hands each result row on as it
// comes: a batch's rows (a target's notes may be many) are never held
// together.
bool eachBatch(SmartPointer<Connection>& c, size_t rows, const std::function<wxString(size_t)>& rowText,
               const wxString& head, const wxString& tail, const std::function<void(ResultSet&)>& row,
               wxString& error)
{
    constexpr size_t kBatchRows = 10000, kBatchChars = 4 << 20;
    for (size_t first = 0; first < rows;) {
        wxString sql = head + "(VALUES ";
        size_t i = first;
        for (; i < rows && i - first < kBatchRows && (i == first || sql.length() < kBatchChars); ++i)
            sql += (i == first ? "" : ",") + rowText(i);
        first = i;
        if (!c->executeEachRow(sql + ")" + tail,
                               [&](ResultSet& result) {
                                   row(result);
                                   return true;
                               },
                               error))
            return false;
    }
    return true;
}

// Where a note of the file goes: the target whose notes tell whether it is
// held already (checked) and the target it is added to (given), of one
// type. They differ only for a player (see NotesMerge::players), where the
// note may go nowhere.
struct Placement
{
    const Notes::type_info* type = nullptr;
    uint32_t note = 0;
    int checked = 0, given = 0;
    bool givable = true;
    // The checked target holds the note already.
    bool held = false;

    NoteTarget checkedTarget() const { return {type, checked}; }
    NoteTarget givenTarget() const { return {type, given}; }
};

// The merge of the file's notes: every target found with a few statements
// for all notes, the targets' notes read once, and the new notes added in
// batches, all in one transaction that keeps other writers of notes out.
// It holds the file's bytes and a few numbers for each note, never a copy
// of every text.
class NotesMerge
{
public:
    NotesMerge(SmartPointer<Connection>& c, const NotesText& text, const std::vector<FileNote>& notes)
        : m_c(c), m_text(text), m_notes(notes)
    {
    }

    // The count merged; false with error when a statement failed (nothing
    // is merged then).
    bool run(const Progress& progress, int& merged, wxString& error)
    {
        m_placements.clear();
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

    wxString idOf(size_t k) const { return m_text.text(m_notes[k].id); }

    // The notes whose type's key and game are these.
    std::vector<uint32_t> notesOf(const char* key, const wxString& game) const
    {
        std::vector<uint32_t> found;
        for (size_t k = 0; k < m_notes.size(); ++k)
            if (wxString(m_notes[k].info->key) == key && (game.empty() || m_notes[k].info->game == game))
                found.push_back(static_cast<uint32_t>(k));
        return found;
    }

    // Players by site and the name as written, whose notes tell whether the
    // note is held; the store adds it to the one player of that site whose
    // search name is the name's (none when there is no such player or more
    // than one).
    bool players(wxString& error)
    {
        std::vector<uint32_t> keys;
        for (uint32_t k : notesOf("id_player", wxString()))
            if (!holdsNul(m_text.view(m_notes[k].id)))
                keys.push_back(k);
        const Notes::type_info* player = Notes::getTypeInfo("P");
        std::vector<std::optional<int>> given(m_notes.size());
        if (!eachBatch(m_c, keys.size(),
                       [&](size_t i) {
                           return wxString::Format("(%u, ", keys[i]) + literal(vlxLower(idOf(keys[i]))) +
                                  wxString::Format(", %d)", static_cast<int>(m_notes[keys[i]].site));
                       },
                       "SELECT v.k, min(p.id_player), count(*) FROM ",
                       " AS v(k, search, site) JOIN player p ON p.player_name_search = v.search AND p.id_site = "
                       "v.site GROUP BY v.k",
                       [&](ResultSet& row) {
                           if (row.getInt(2) == 1)
                               given[static_cast<size_t>(row.getInt(0))] = row.getInt(1);
                       },
                       error))
            return false;
        return eachBatch(m_c, keys.size(),
                         [&](size_t i) {
                             return wxString::Format("(%u, ", keys[i]) + literal(idOf(keys[i])) +
                                    wxString::Format(", %ld)", m_notes[keys[i]].site);
                         },
                         "SELECT v.k, p.id_player FROM ",
                         " AS v(k, name, site) JOIN player p ON p.player_name = v.name AND p.id_site = v.site "
                         "ORDER BY v.k, p.ctid",
                         [&](ResultSet& row) {
                             const uint32_t k = static_cast<uint32_t>(row.getInt(0));
                             const std::optional<int>& found = given[k];
                             m_placements.push_back({player, k, row.getInt(1), found.value_or(0), found.has_value()});
                         },
                         error);
    }

    // Hands by site and number, found as the store finds them; a number
    // stored as both a cash and a tournament hand is given the type the
    // store reads for it.
    bool hands(const wxString& game, wxString& error)
    {
        std::vector<uint32_t> keys;
        for (uint32_t k : notesOf("id_hand", game))
            if (vlxIsBigintDigits(idOf(k)))
                keys.push_back(k);
        // Each row: the key, the type code of the table that holds the
        // number, the hand's id.
        wxString tables;
        for (bool tourney : {false, true}) {
            const wxString type = Notes::handType(game, tourney);
            tables += wxString(tourney ? " UNION ALL" : "") + " SELECT v.k, " + literal(type) +
                      ", h.id_hand FROM v JOIN " + Notes::handTable(type) +
                      " h ON h.hand_no = v.hand AND h.id_site = v.site";
        }
        struct Found
        {
            uint32_t k;
            const Notes::type_info* type;
            int id;
        };
        std::vector<Found> found;
        if (!eachBatch(m_c, keys.size(),
                       [&](size_t i) {
                           return wxString::Format("(%u, ", keys[i]) + idOf(keys[i]) +
                                  wxString::Format(", %d)", static_cast<int>(m_notes[keys[i]].site));
                       },
                       "WITH v(k, hand, site) AS ", tables,
                       [&](ResultSet& row) {
                           found.push_back({static_cast<uint32_t>(row.getInt(0)), Notes::getTypeInfo(row.getString(1)),
                                            row.getInt(2)});
                       },
                       error))
            return false;
        // Each note's hands in the order read.
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.k < b.k; });
        for (size_t first = 0; first < found.size();) {
            size_t last = first;
            while (last < found.size() && found[last].k == found[first].k)
                ++last;
            const uint32_t k = found[first].k;
            const Notes::type_info* type = found[first].type;
            if (std::any_of(found.begin() + first, found.begin() + last, [&](const Found& f) { return f.type != type; })) {
                wxString ignored;
                type = Notes::getTypeInfo(
                    Notes::inst()->getHandType(m_c, static_cast<int>(m_notes[k].site), idOf(k), game, ignored));
            }
            for (size_t i = first; i < last; ++i)
                if (found[i].type == type)
                    place(k, type, found[i].id);
            first = last;
        }
        return true;
    }

    bool tourneys(const wxString& game, wxString& error)
    {
        const std::vector<uint32_t> keys = notesOf("id_tourney", game);
        return eachBatch(m_c, keys.size(),
                         [&](size_t i) {
                             long long number = 0;
                             idOf(keys[i]).ToLongLong(&number);
                             return wxString::Format("(%u, %lld, %ld)", keys[i], number, m_notes[keys[i]].site);
                         },
                         "SELECT v.k, t.id_tourney FROM ",
                         " AS v(k, number, site) JOIN tourney_" + game.Lower() + "_summary t ON t.tourney_no = "
                         "v.number AND t.id_site = v.site ORDER BY v.k, t.ctid",
                         [&](ResultSet& row) {
                             const uint32_t k = static_cast<uint32_t>(row.getInt(0));
                             place(k, m_notes[k].info, row.getInt(1));
                         },
                         error);
    }

    // Cash sessions by table name, player name and their times as the file
    // writes them; of several tables or players of a name the last row
    // read stands, as a scan reads them. The table and the player are found
    // once per name, not once per note: joined per note, the server takes
    // them for a handful of rows and loops over every session of the batch's
    // players for each note.
    bool sessions(const wxString& game, wxString& error)
    {
        std::vector<uint32_t> keys;
        std::vector<wxString> key;
        for (uint32_t k : notesOf("id_session", game))
            if (sessionKey(idOf(k), key) && !holdsNul(key[0]) && !holdsNul(key[3]))
                keys.push_back(k);
        const wxString g = game.Lower();
        return eachBatch(
            m_c, keys.size(),
            [&](size_t i) {
                std::vector<wxString> fields;
                sessionKey(idOf(keys[i]), fields);
                return wxString::Format("(%u, ", keys[i]) + literal(fields[0]) + ", " + literal(fields[3]) +
                       wxString::Format(", %ld)", m_notes[keys[i]].site);
            },
            "WITH v(k, table_name, player_name, site) AS ",
            " , t AS (SELECT DISTINCT ON (tb.table_name) tb.table_name, tb.id_table FROM " + g + "_table tb WHERE "
            "tb.table_name IN (SELECT table_name FROM v) ORDER BY tb.table_name, tb.ctid DESC), p AS (SELECT "
            "DISTINCT ON (pl.player_name, pl.id_site) pl.player_name, pl.id_site, pl.id_player FROM player pl WHERE "
            "(pl.player_name, pl.id_site) IN (SELECT player_name, site FROM v) ORDER BY pl.player_name, pl.id_site, "
            "pl.ctid DESC) SELECT v.k, s.id_session, s.date_start, s.date_end FROM v JOIN t ON t.table_name = "
            "v.table_name JOIN p ON p.player_name = v.player_name AND p.id_site = v.site JOIN " +
            g + "_table_session_summary s ON s.id_table = t.id_table AND s.id_site = v.site AND s.id_player = "
            "p.id_player WHERE t.id_table >= 0 AND p.id_player >= 0 ORDER BY v.k, s.ctid",
            [&](ResultSet& row) {
                const uint32_t k = static_cast<uint32_t>(row.getInt(0));
                const wxDateTime start = row.getDateTime(2), end = row.getDateTime(3);
                if (!start.IsValid() && !end.IsValid())
                    return;
                std::vector<wxString> fields;
                sessionKey(idOf(k), fields);
                if (dateText(start) == fields[1] && dateText(end) == fields[2])
                    place(k, m_notes[k].info, row.getInt(1));
            },
            error);
    }

    void place(uint32_t k, const Notes::type_info* type, int id) { m_placements.push_back({type, k, id, id, true}); }

    // The key a placement's note is looked up by among its target's notes.
    size_t checkedKey(const Placement& p) const
    {
        const FileNote& n = m_notes[p.note];
        return noteKey(p.checkedTarget(), NoteMoment(n.date), m_text.view(n.note));
    }

    // The placements in the file's order (each note's in the order found),
    // the notes their targets hold marked, and the largest note id.
    bool storedNotes(wxString& error)
    {
        std::stable_sort(m_placements.begin(), m_placements.end(),
                         [](const Placement& a, const Placement& b) { return a.note < b.note; });
        m_keys.clear();
        m_keys.reserve(m_placements.size());
        std::vector<NoteTarget> targets;
        targets.reserve(m_placements.size());
        for (size_t i = 0; i < m_placements.size(); ++i) {
            m_keys.emplace_back(checkedKey(m_placements[i]), static_cast<uint32_t>(i));
            targets.push_back(m_placements[i].checkedTarget());
        }
        std::sort(m_keys.begin(), m_keys.end());
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        if (!eachBatch(m_c, targets.size(),
                       [&](size_t i) { return wxString::Format("(%d, ", targets[i].id) + literal(targets[i].type->type) + ")"; },
                       "SELECT v.id, v.type, n.date_note, n.notes FROM ",
                       " AS v(id, type) JOIN notes n ON n.id_x = v.id AND n.enum_type = CAST(v.type AS char(3))",
                       [&](ResultSet& row) {
                           const NoteTarget target{Notes::getTypeInfo(row.getString(1)), row.getInt(0)};
                           const NoteMoment moment(row.getDateTime(2));
                           const std::string text = row.getString(3).utf8_string();
                           for (auto [at, end] = keysOf(noteKey(target, moment, text)); at != end; ++at) {
                               Placement& p = m_placements[at->second];
                               const FileNote& n = m_notes[p.note];
                               if (p.checkedTarget() == target && NoteMoment(n.date) == moment &&
                                   m_text.view(n.note) == text)
                                   p.held = true;
                           }
                       },
                       error))
            return false;
        SmartPointer<ResultSet> rs = m_c->execute("SELECT " + Notes::nextNoteId(), error);
        if (rs.isNull() || !rs->next())
            return false;
        m_lastId = rs->getInt(0) - 1;
        return true;
    }

    // The placements whose checked key is that key.
    std::pair<std::vector<std::pair<size_t, uint32_t>>::const_iterator,
              std::vector<std::pair<size_t, uint32_t>>::const_iterator>
    keysOf(size_t key) const
    {
        return std::equal_range(m_keys.begin(), m_keys.end(), std::make_pair(key, uint32_t(0)),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // The notes not held yet, in the file's order, numbered on from the
    // largest id, each target's flag set. A note added holds for the notes
    // after it as a stored one does.
    bool add(const Progress& progress, int& merged, wxString& error)
    {
        // The placements whose notes are added.
        std::vector<uint32_t> rows;
        // The notes added that a later placement could find (those whose
        // key is the checked key of a placement after theirs), with their
        // moment as the stored row reads back.
        std::unordered_multimap<size_t, std::pair<uint32_t, NoteMoment>> addedByKey;
        auto addedBefore = [&](const Placement& p) {
            const FileNote& n = m_notes[p.note];
            const NoteTarget target = p.checkedTarget();
            const NoteMoment moment(n.date);
            const std::string_view text = m_text.view(n.note);
            for (auto [at, end] = addedByKey.equal_range(noteKey(target, moment, text)); at != end; ++at) {
                const Placement& row = m_placements[at->second.first];
                if (row.givenTarget() == target && at->second.second == moment &&
                    m_text.view(m_notes[row.note].note) == text)
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < m_placements.size(); ++i) {
            const Placement& p = m_placements[i];
            const FileNote& n = m_notes[p.note];
            const std::string_view text = m_text.view(n.note);
            if (p.held || addedBefore(p) || !p.givable || !n.stored.IsValid() || holdsNul(text))
                continue;
            rows.push_back(static_cast<uint32_t>(i));
            const NoteMoment stored(wxParseDate(n.stored.Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC), false));
            const size_t key = noteKey(p.givenTarget(), stored, text);
            const auto later =
                std::upper_bound(m_keys.begin(), m_keys.end(), std::make_pair(key, static_cast<uint32_t>(i)));
            if (later != m_keys.end() && later->first == key)
                addedByKey.emplace(key, std::make_pair(static_cast<uint32_t>(i), stored));
        }
        addedByKey.clear();
        m_keys = {};
        std::vector<uint32_t> added;
        constexpr size_t kBatchRows = 1000, kBatchChars = 1 << 20;
        for (size_t first = 0; first < rows.size();) {
            size_t last = first;
            size_t chars = 0;
            while (last < rows.size() && last - first < kBatchRows && (last == first || chars < kBatchChars))
                chars += characters(m_text.view(m_notes[m_placements[rows[last++]].note].note));
            const size_t before = added.size();
            if (!insert(rows, first, last, added, error))
                return false;
            if (added.size() > before)
                report(progress, wxString('.', added.size() - before));
            first = last;
        }
        merged = static_cast<int>(added.size());
        // The flags of the targets that got a note, a table at a time.
        std::map<wxString, std::vector<int>> flagged;
        for (uint32_t i : added)
            flagged[m_placements[i].type->type].push_back(m_placements[i].given);
        for (auto& [type, ids] : flagged) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            if (!eachBatch(
                    m_c, ids.size(), [&](size_t i) { return wxString::Format("(%d)", ids[i]); },
                    Notes::flagStatementHead(type, true) + " IN ", "", [](ResultSet&) {}, error))
                return false;
        }
        return true;
    }

    // Rows [first, last) in one statement; when the server refuses it,
    // each row on its own, those it refuses left out. Each row added takes
    // the next id.
    bool insert(const std::vector<uint32_t>& rows, size_t first, size_t last, std::vector<uint32_t>& added,
                wxString& error)
    {
        auto attempt = [&](size_t from, size_t to) {
            wxString values;
            for (size_t i = from; i < to; ++i) {
                const Placement& p = m_placements[rows[i]];
                const FileNote& n = m_notes[p.note];
                values += (i == from ? "" : ",") +
                          Notes::noteRow(wxString::Format("%d", m_lastId + 1 + static_cast<int>(i - from)),
                                         wxString::Format("%d", p.given), p.type->type, n.stored,
                                         m_text.text(n.note));
            }
            const wxString sql = Notes::insertNotes(values);
            wxString refused;
            if (!statement("SAVEPOINT vl_notes_merge", error))
                return -1;
            if (statement(sql, refused)) {
                m_lastId += static_cast<int>(to - from);
                for (size_t i = from; i < to; ++i)
                    added.push_back(rows[i]);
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
    const NotesText& m_text;
    const std::vector<FileNote>& m_notes;
    // Where the file's notes go, in the file's order once all are found.
    std::vector<Placement> m_placements;
    // Each placement's checked key with its index, in key order.
    std::vector<std::pair<size_t, uint32_t>> m_keys;
    int m_lastId = 0;
};

} // namespace

bool mergeNotes(const wxString& configuredName, const wxString& file, const Progress& progress, wxString* why)
{
    SmartPointer<Connection> c = openMerge(configuredName, file, progress, "note", "Restore Notes", why);
    if (c.isNull())
        return false;
    NotesText text(vlxReadFileUtf8(file));
    const bool decode = encodedFile(leadingText(text.bytes(), 200), "VL_PLAYER_NOTES");
    report(progress, "Merging Notes..");
    int total = 0, merged = 0;
    const std::vector<FileNote> notes = readNotes(text, decode, total);
    wxString error;
    bool ok = false;
    try {
        ok = NotesMerge(c, text, notes).run(progress, merged, error);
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
    SmartPointer<Connection> c = openMerge(configuredName, file, progress, "filter", "Restore Filters", why);
    if (c.isNull())
        return false;
    wxString text = wxReadFile(file, 0);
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
