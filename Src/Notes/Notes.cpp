/*
 * Stores, changes, deletes and lists notes on players, hands, sessions and tournaments, which
 * share one notes table. A row there is tied to its target by id and type code, and the target's
 * own row carries flg_note, which add sets and removeNote clears with the last note. The public
 * calls for each kind of target build an SQL expression for the id and a type code, then hand both
 * to add, changeNote, removeNote or getNotes. Hands first need a query for their type code.
 * Failures come back as false with a text in err.
 */
#include "Notes/Notes.h"

#include "Database/PostgresConnection.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Each row holds type code, table, key column, description and game. Codes are assembled elsewhere
// from an optional T for tournaments, the game's letter, and H or S, so "T" + "O" + "S" must find
// the row TOS here. The key id_hand also marks a type as a hand for handTable.
const Notes::type_info kTargets[] = {
    {"P", "player", "id_player", "Player", ""},
    {"HH", "holdem_hand_summary", "id_hand", "Holdem Hand", "Holdem"},
    {"OH", "omaha_hand_summary", "id_hand", "Omaha Hand", "Omaha"},
    {"THH", "tourney_holdem_hand_summary", "id_hand", "Holdem Tournament Hand", "Holdem"},
    {"TOH", "tourney_omaha_hand_summary", "id_hand", "Omaha Tournament Hand", "Omaha"},
    {"HS", "holdem_table_session_summary", "id_session", "Holdem Session", "Holdem"},
    {"OS", "omaha_table_session_summary", "id_session", "Omaha Session", "Omaha"},
    {"THS", "tourney_holdem_summary", "id_tourney", "Holdem Tournament", "Holdem"},
    {"TOS", "tourney_omaha_summary", "id_tourney", "Omaha Tournament", "Omaha"},
};

wxString quoted(const wxString& text)
{
    return PostgresConnection::quoteLiteral(text);
}

// The game's letter of the type codes: "Holdem" H, "Omaha" O.
wxString gameLetter(const wxString& game)
{
    // Only the first letter counts, in either case. An empty game gives no letter, so a session's
    // code becomes "S", which has no row in kTargets and is refused by flagTarget.
    return game.empty() ? wxString() : game.Left(1).Upper();
}

// The parentheses let idX be a plain number or a subselect: id 7 of a player ends in "WHERE
// id_player=(7)". A subselect that finds nothing compares with NULL and changes no row, which add
// relies on to notice a missing target.
wxString flagStatement(const Notes::type_info& target, const wxString& idX, bool on)
{
    return Notes::flagStatementHead(target.type, on) + "=(" + idX + ")";
}

wxString notStored(const wxString& handNo)
{
    return "Hand #" + handNo + " does not exist in this database";
}

// Runs the body; a connection lost on the way is a failure with its text.
bool guarded(wxString& err, const std::function<bool()>& body)
{
    // Other exceptions pass through. A lost connection leaves the body at once, so the rollback
    // calls inside it are skipped.
    try {
        return body();
    } catch (const ConnectionLostException& e) {
        err = wxString::FromUTF8(e.what());
        return false;
    }
}

// A null result set is the sign of failure; without an error text it is taken as a cancelled
// statement, so that err is not left empty. result is written only on success and may be read only
// after true.
bool run(SmartPointer<Connection>& conn, const wxString& sql, wxString& err, SmartPointer<ResultSet>* result = nullptr)
{
    SmartPointer<ResultSet> rs = conn->execute(sql, err);
    if (rs.isNull()) {
        if (err.empty())
            err = "The statement was cancelled.";
        return false;
    }
    if (result)
        *result = rs;
    return true;
}

// The rollback's own error is dropped so that err keeps the failure that led here. The constant
// false lets callers leave with "return rollBack(conn)".
bool rollBack(SmartPointer<Connection>& conn)
{
    wxString ignored;
    conn->execute(conn->rollback(), ignored);
    return false;
}

} // namespace

Notes* Notes::inst()
{
    static Notes notes;
    return &notes;
}

// The match is exact, including case. The pointer leads into the static table, so it stays valid
// and must not be freed; an unknown code gives null.
const Notes::type_info* Notes::getTypeInfo(const wxString& type)
{
    for (const type_info& t : kTargets)
        if (type == t.type)
            return &t;
    return nullptr;
}

// Runs before any statement is sent, so a refusal here needs no rollback. The caller supplies the
// text for a null connection because adding and removing word it differently.
const Notes::type_info* Notes::flagTarget(SmartPointer<Connection>& conn, const wxString& type, const wxDateTime& date,
                                          const char* nullConnection, wxString& err)
{
    if (conn.isNull()) {
        err = nullConnection;
        return nullptr;
    }
    const type_info* target = getTypeInfo(type);
    if (!target) {
        err = "Unknown note type '" + type + "'";
        return nullptr;
    }
    if (!date.IsValid()) {
        err = "The note has no valid date";
        return nullptr;
    }
    return target;
}

// changeNote and removeNote find a note by this text, so they must format a date exactly as
// noteRow did when it was stored. Fixing the zone to UTC keeps the text the same when the local
// time zone changes; fractions of a second are dropped.
wxString Notes::storedDateText(const wxDateTime& date)
{
    return date.Format("%Y/%m/%d %H:%M:%S", wxDateTime::UTC);
}

wxDateTime Notes::fromStoredDateText(const wxString& text)
{
    int y, mo, d, h, mi, sec;
    char a, b;
    char rest;
    const std::string t = text.utf8_string();
    // Exactly eight conversions must succeed. The ninth catches any character after the seconds,
    // so "2020/01/05 14:03:09" passes while the same text with ".5" or a zone behind it counts
    // nine and is refused. Both separators must be the same, either "-" or "/".
    if (sscanf(t.c_str(), "%4d%c%2d%c%2d %2d:%2d:%2d%c", &y, &a, &mo, &b, &d, &h, &mi, &sec, &rest) != 8 ||
        a != b || (a != '-' && a != '/'))
        return wxDateTime();
    struct tm parts = {};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = sec;
    // timegm reads the fields as UTC, matching storedDateText; mktime would shift the moment by
    // the local offset.
    const time_t moment = timegm(&parts);
    if (moment == time_t(-1))
        return wxDateTime();
    return wxDateTime(moment);
}

// ---------------------------------------------------------------------------
// Statement pieces

wxString Notes::handType(const wxString& game, bool tourney)
{
    // The whole name is checked here, not just its letter, because getHandType picks tables by the
    // result. "Holdem" gives HH for cash and THH for a tournament; any other game than the two
    // gives an empty code.
    const wxString g = game.Lower();
    if (g != "holdem" && g != "omaha")
        return wxString();
    return (tourney ? "T" : "") + gameLetter(game) + "H";
}

wxString Notes::handTable(const wxString& type)
{
    // Known types with another key, such as HS or P, also give an empty name, so a hand number is
    // never looked up in a session or player table.
    const type_info* info = getTypeInfo(type);
    return info && wxString(info->key) == "id_hand" ? wxString(info->table) : wxString();
}

// The expression is evaluated inside the insert itself. In an empty table MAX is NULL and COALESCE
// gives 1; with 41 as the highest id it gives 42.
wxString Notes::nextNoteId()
{
    return "COALESCE((SELECT MAX(id_note)+1 FROM notes), 1)";
}

// No columns are named, so the order of values in noteRow has to follow the column order of the
// table.
wxString Notes::insertNotes(const wxString& rows)
{
    return "INSERT INTO notes VALUES " + rows;
}

// id and idX go in as SQL expressions, unquoted, so callers must pass a number or a subselect and
// never raw text. Type, date and note are quoted as literals.
wxString Notes::noteRow(const wxString& id, const wxString& idX, const wxString& type, const wxDateTime& date,
                        const wxString& note)
{
    return "(" + id + ", (" + idX + "), " + quoted(type) + ", " + quoted(storedDateText(date)) + ", " +
           quoted(note) + ")";
}

// The statement stops after the key column so that the caller can add its own condition, as
// flagStatement does with one id. Without that condition it is not a complete restriction. An
// unknown type gives an empty string.
wxString Notes::flagStatementHead(const wxString& type, bool on)
{
    const type_info* target = getTypeInfo(type);
    if (!target)
        return wxString();
    return wxString::Format("UPDATE %s SET flg_note=%s WHERE %s", target->table, on ? "true" : "false", target->key);
}

// ---------------------------------------------------------------------------
// Keys

wxString Notes::getPlayerFindKey(int site, const wxString& name)
{
    // The result is a subselect, not an id; it is resolved within the statement that uses it. The
    // name is lowered to match the search column, and the site is needed because one name may
    // exist on several sites.
    return "SELECT id_player FROM player WHERE player_name_search=" + quoted(vlxLower(name)) +
           wxString::Format(" AND id_site=%d", site);
}

// The NULL select stands in for a key that cannot be built. It keeps the surrounding statement
// valid while matching no row, so add reports a missing target and getNotes finds nothing.
wxString Notes::getHandFindKey(int site, const wxString& handNo, const wxString& type)
{
    const wxString table = handTable(type);
    // The number goes into the statement as it stands: digits only.
    if (table.empty() || !vlxIsBigintDigits(handNo))
        return "SELECT CAST(NULL AS integer)";
    return "SELECT id_hand FROM " + table + " WHERE hand_no=" + handNo + wxString::Format(" AND id_site=%d", site);
}

wxString Notes::getHandType(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                            wxString& err)
{
    if (conn.isNull()) {
        err = "Cannot get hand type with a null connection";
        return wxString();
    }
    if (!vlxIsBigintDigits(handNo)) {
        err = notStored(handNo);
        return wxString();
    }
    // The game names tables: only the two games are taken.
    const wxString cash = handTable(handType(game, false)), tourney = handTable(handType(game, true));
    if (cash.empty() || tourney.empty()) {
        err = "Unknown game '" + game + "'";
        return wxString();
    }
    const wxString where = " WHERE hand_no=" + handNo + wxString::Format(" AND id_site=%d", site);
    // A cash hand yields the row 'C', a tournament hand 'T'. No row means neither table has the
    // number for this site, which becomes the not-stored error.
    const wxString sql = "SELECT 'C' FROM " + cash + where + " UNION SELECT 'T' FROM " + tourney + where + ";";
    wxString kind;
    const bool ok = guarded(err, [&] {
        SmartPointer<ResultSet> rs;
        if (!run(conn, sql, err, &rs))
            return false;
        if (!rs->next()) {
            err = notStored(handNo);
            return false;
        }
        kind = rs->getString(0);
        return true;
    });
    return ok ? handType(game, kind == "T") : wxString();
}

// ---------------------------------------------------------------------------
// Base operations

bool Notes::addNote(SmartPointer<Connection> conn, const wxString& idX, const wxString& type,
                    const wxDateTime& date, const wxString& note, wxString& err)
{
    const type_info* target = getTypeInfo(type);
    // For an unknown type this text stays empty and is not shown, since add stops earlier with its
    // own error.
    const wxString missing = target ? wxString("The ") + target->description + " of the note does not exist in "
                                                                                  "this database"
                                    : wxString();
    return add(conn, idX, type, date, note, missing, err);
}

// Flag and note are written in one transaction, so neither is stored without the other. missing is
// the error text for a target that the flag update did not find.
bool Notes::add(SmartPointer<Connection> conn, const wxString& idX, const wxString& type, const wxDateTime& date,
                const wxString& note, const wxString& missing, wxString& err)
{
    const type_info* target = flagTarget(conn, type, date, "Cannot add a note with a null connection", err);
    if (!target)
        return false;
    const wxString insert = insertNotes(noteRow(nextNoteId(), idX, type, date, note)) + ";";
    return guarded(err, [&] {
        if (!run(conn, conn->begin(), err))
            return false;
        // The flag first: a target that is not there changes no row, and
        // then no note may be stored for it (a later row could take its id).
        SmartPointer<ResultSet> flagged;
        if (!run(conn, flagStatement(*target, idX, true), err, &flagged))
            return rollBack(conn);
        if (flagged->getRowsAffected() == 0) {
            err = missing;
            return rollBack(conn);
        }
        if (!run(conn, insert, err))
            return rollBack(conn);
        // A refused commit is followed by a rollback too, so the connection is not left inside the
        // transaction.
        if (!run(conn, conn->commit(), err))
            return rollBack(conn);
        return true;
    });
}

// One statement suffices, without a transaction or flag update, because the number of notes stays
// the same. The note is identified by target, date and old text together. True means the statement
// ran, even when it matched no note.
bool Notes::changeNote(SmartPointer<Connection> conn, const wxString& idX, const wxString& type,
                       const wxDateTime& date, const wxString& oldNote, const wxString& newNote, wxString& err)
{
    if (conn.isNull()) {
        err = "Cannot change a note with a null connection";
        return false;
    }
    if (!date.IsValid()) {
        err = "The note has no valid date";
        return false;
    }
    const wxString sql = "UPDATE notes SET notes=" + quoted(newNote) + " WHERE id_x=(" + idX + ") AND enum_type=" +
                         quoted(type) + " AND date_note=" + quoted(storedDateText(date)) + " AND notes=" +
                         quoted(oldNote) + ";";
    return guarded(err, [&] { return run(conn, sql, err); });
}

bool Notes::removeNote(SmartPointer<Connection> conn, const wxString& idX, const wxString& type,
                       const wxDateTime& date, const wxString& note, wxString& err)
{
    const type_info* target = flagTarget(conn, type, date, "Cannot remove a note with a null connection", err);
    if (!target)
        return false;
    const wxString where = "id_x=(" + idX + ") AND enum_type=" + quoted(type);
    const wxString remove =
        "DELETE FROM notes WHERE " + where + " AND date_note=" + quoted(storedDateText(date)) + " AND notes=" +
        quoted(note) + ";";
    return guarded(err, [&] {
        if (!run(conn, conn->begin(), err))
            return false;
        SmartPointer<ResultSet> left;
        // The count has to follow the delete in the same transaction, as it decides whether the
        // target still has notes of this type.
        if (!run(conn, remove, err) || !run(conn, "SELECT count(*) FROM notes WHERE " + where, err, &left))
            return rollBack(conn);
        // The flag is cleared only at a count of 0; with one note left the update is skipped and
        // the flag stays true. The rollback is reached only when that update fails.
        if (left->next() && left->getInt(0) == 0 && !run(conn, flagStatement(*target, idX, false), err))
            return rollBack(conn);
        if (!run(conn, conn->commit(), err))
            return rollBack(conn);
        return true;
    });
}

bool Notes::getNotes(SmartPointer<Connection> conn, const wxString& idX, const wxString& type,
                     Array<wxString>& notes, Array<wxDateTime>& dates, wxString& err)
{
    if (conn.isNull()) {
        err = "Cannot get notes with a null connection";
        return false;
    }
    // Grouping shows notes of equal date and text once. That fits changeNote and removeNote, which
    // act on all such rows together.
    const wxString sql = "SELECT date_note, notes FROM notes WHERE id_x=(" + idX + ") AND enum_type=" +
                         quoted(type) + " GROUP BY date_note, notes ORDER BY date_note ASC;";
    return guarded(err, [&] {
        SmartPointer<ResultSet> rs;
        if (!run(conn, sql, err, &rs))
            return false;
        // Results are appended, so the caller's arrays should come in empty. Equal positions in
        // dates and notes belong to the same note as long as both start at the same size.
        while (rs->next()) {
            dates.append(rs->getDateTime(0));
            notes.append(rs->getString(1));
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// Players

bool Notes::addPlayerNote(SmartPointer<Connection> conn, int site, const wxString& name, const wxDateTime& date,
                          const wxString& note, wxString& err)
{
    // An unknown player shows up only inside add, when the subselect finds no id and the flag
    // update touches no row.
    return add(conn, getPlayerFindKey(site, name), "P", date, note,
               "Player " + name + " does not exist in this database", err);
}

bool Notes::changePlayerNote(SmartPointer<Connection> conn, int site, const wxString& name, const wxDateTime& date,
                             const wxString& oldNote, const wxString& newNote, wxString& err)
{
    return changeNote(conn, getPlayerFindKey(site, name), "P", date, oldNote, newNote, err);
}

bool Notes::removePlayerNote(SmartPointer<Connection> conn, int site, const wxString& name, const wxDateTime& date,
                             const wxString& note, wxString& err)
{
    return removeNote(conn, getPlayerFindKey(site, name), "P", date, note, err);
}

// An unknown player is not an error here: the key is NULL, nothing matches, and the call succeeds
// without adding entries.
bool Notes::getPlayerNotes(SmartPointer<Connection> conn, int site, const wxString& name, Array<wxString>& notes,
                           Array<wxDateTime>& dates, wxString& err)
{
    return getNotes(conn, getPlayerFindKey(site, name), "P", notes, dates, err);
}

bool Notes::getPlayerNotes(SmartPointer<Connection> conn, int playerId, Array<wxString>& notes,
                           Array<wxDateTime>& dates, wxString& err)
{
    return getNotes(conn, wxString::Format("%d", playerId), "P", notes, dates, err);
}

// ---------------------------------------------------------------------------
// Hands

bool Notes::addHandNote(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                        const wxDateTime& date, const wxString& note, wxString& err)
{
    // The caller knows the game but not whether the hand is cash or tournament, so the type is
    // looked up first. An empty type means err is already filled, including for a null connection.
    const wxString type = getHandType(conn, site, handNo, game, err);
    if (type.empty())
        return false;
    // The type query runs before add's transaction, so the not-stored text is passed again for a
    // hand that disappears in between.
    return add(conn, getHandFindKey(site, handNo, type), type, date, note, notStored(handNo), err);
}

bool Notes::changeHandNote(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                           const wxDateTime& date, const wxString& oldNote, const wxString& newNote, wxString& err)
{
    const wxString type = getHandType(conn, site, handNo, game, err);
    if (type.empty())
        return false;
    return changeNote(conn, getHandFindKey(site, handNo, type), type, date, oldNote, newNote, err);
}

bool Notes::removeHandNote(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                           const wxDateTime& date, const wxString& note, wxString& err)
{
    const wxString type = getHandType(conn, site, handNo, game, err);
    if (type.empty())
        return false;
    return removeNote(conn, getHandFindKey(site, handNo, type), type, date, note, err);
}

// Unlike a player without a row, a hand that is not stored fails here, because no type code can be
// found for it.
bool Notes::getHandNotes(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                         Array<wxString>& notes, Array<wxDateTime>& dates, wxString& err)
{
    const wxString type = getHandType(conn, site, handNo, game, err);
    if (type.empty())
        return false;
    return getNotes(conn, getHandFindKey(site, handNo, type), type, notes, dates, err);
}

// ---------------------------------------------------------------------------
// Sessions and tournaments

bool Notes::addSessionNote(SmartPointer<Connection> conn, int sessionId, const wxString& game,
                           const wxDateTime& date, const wxString& note, wxString& err)
{
    // The id is known already, so it goes in as a number. "Holdem" gives HS, which leads to
    // holdem_table_session_summary.
    return add(conn, wxString::Format("%d", sessionId), gameLetter(game) + "S", date, note,
               wxString::Format("Session %d does not exist in this database", sessionId), err);
}

bool Notes::changeSessionNote(SmartPointer<Connection> conn, int sessionId, const wxString& game,
                              const wxDateTime& date, const wxString& oldNote, const wxString& newNote,
                              wxString& err)
{
    return changeNote(conn, wxString::Format("%d", sessionId), gameLetter(game) + "S", date, oldNote, newNote, err);
}

bool Notes::removeSessionNote(SmartPointer<Connection> conn, int sessionId, const wxString& game,
                              const wxDateTime& date, const wxString& note, wxString& err)
{
    return removeNote(conn, wxString::Format("%d", sessionId), gameLetter(game) + "S", date, note, err);
}

// getNotes does not check the code against kTargets, so a game with another letter is no error but
// matches only notes stored under that code.
bool Notes::getSessionNotes(SmartPointer<Connection> conn, int sessionId, const wxString& game,
                            Array<wxString>& notes, Array<wxDateTime>& dates, wxString& err)
{
    return getNotes(conn, wxString::Format("%d", sessionId), gameLetter(game) + "S", notes, dates, err);
}

bool Notes::addTourneyNote(SmartPointer<Connection> conn, int tourneyId, const wxString& game,
                           const wxDateTime& date, const wxString& note, wxString& err)
{
    // The leading T turns the session code into the tournament code: "Omaha" gives TOS and thus
    // tourney_omaha_summary.
    return add(conn, wxString::Format("%d", tourneyId), "T" + gameLetter(game) + "S", date, note,
               wxString::Format("Tournament %d does not exist in this database", tourneyId), err);
}

bool Notes::changeTourneyNote(SmartPointer<Connection> conn, int tourneyId, const wxString& game,
                              const wxDateTime& date, const wxString& oldNote, const wxString& newNote,
                              wxString& err)
{
    return changeNote(conn, wxString::Format("%d", tourneyId), "T" + gameLetter(game) + "S", date, oldNote, newNote,
                      err);
}

bool Notes::removeTourneyNote(SmartPointer<Connection> conn, int tourneyId, const wxString& game,
                              const wxDateTime& date, const wxString& note, wxString& err)
{
    return removeNote(conn, wxString::Format("%d", tourneyId), "T" + gameLetter(game) + "S", date, note, err);
}

// Ids of sessions and tournaments come from different tables and may coincide; the type code keeps
// notes of session 12 (HS) apart from those of tournament 12 (THS).
bool Notes::getTourneyNotes(SmartPointer<Connection> conn, int tourneyId, const wxString& game,
                            Array<wxString>& notes, Array<wxDateTime>& dates, wxString& err)
{
    return getNotes(conn, wxString::Format("%d", tourneyId), "T" + gameLetter(game) + "S", notes, dates, err);
}
