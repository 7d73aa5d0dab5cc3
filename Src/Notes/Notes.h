// The notes store: free-text notes on players, hands, cash sessions and
// tournaments, kept in each database's "notes" table. A note names its target
// by the target's id (id_x) and a type code; the target's own row carries
// flg_note, which this class sets when a note is added and clears when the
// target's last note goes. It is the one writer of that flag.
//
// Type codes: "P" player, "HH"/"OH" Hold'em/Omaha cash hand, "THH"/"TOH"
// tournament hand, "HS"/"OS" cash session, "THS"/"TOS" tournament.
//
// A target is given as a text placed in parentheses after "id_x=": a decimal
// id, or a find key of this class (a one-row sub-select that yields the id).
// Dates are local times; they are stored in UTC to the second.
//
// Stateless: every operation works on the connection it is given, and the
// connection serialises its own statements, so any thread may call it.
// Results are a bool (or a text) with the reason in err; nothing is logged.
#pragma once

#include "Database/Connection.h"
#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

class Notes
{
public:
    // What a type code names: the table holding its targets' flag, the key
    // column of a target, a description ("Holdem Session") and the game word
    // of the typed operations ("" for players).
    struct type_info
    {
        const char* type;
        const char* table;
        const char* key;
        const char* description;
        const char* game;
    };

    static Notes* inst();
    // The nine type codes; null for any other text.
    static const type_info* getTypeInfo(const wxString& type);

    // Base operations. Add and remove run in one transaction with the flag
    // statement; a target that is not there adds nothing.
    bool addNote(SmartPointer<Connection> conn, const wxString& idX, const wxString& type, const wxDateTime& date,
                 const wxString& note, wxString& err);
    bool changeNote(SmartPointer<Connection> conn, const wxString& idX, const wxString& type, const wxDateTime& date,
                    const wxString& oldNote, const wxString& newNote, wxString& err);
    bool removeNote(SmartPointer<Connection> conn, const wxString& idX, const wxString& type, const wxDateTime& date,
                    const wxString& note, wxString& err);
    // Appends the target's notes, oldest first (same date and text once).
    bool getNotes(SmartPointer<Connection> conn, const wxString& idX, const wxString& type, Array<wxString>& notes,
                  Array<wxDateTime>& dates, wxString& err);

    // Find keys (no database access).
    static wxString getPlayerFindKey(int site, const wxString& name);
    // A hand number that is not decimal digits, or a type that is no hand
    // type, gives a key that finds nothing.
    static wxString getHandFindKey(int site, const wxString& handNo, const wxString& type);
    // "HH", "THH", "OH" or "TOH" for a stored hand; "" with err otherwise.
    wxString getHandType(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                         wxString& err);

    // Players, by site and name or by id.
    bool addPlayerNote(SmartPointer<Connection> conn, int site, const wxString& name, const wxDateTime& date,
                       const wxString& note, wxString& err);
    bool changePlayerNote(SmartPointer<Connection> conn, int site, const wxString& name, const wxDateTime& date,
                          const wxString& oldNote, const wxString& newNote, wxString& err);
    bool removePlayerNote(SmartPointer<Connection> conn, int site, const wxString& name, const wxDateTime& date,
                          const wxString& note, wxString& err);
    bool getPlayerNotes(SmartPointer<Connection> conn, int site, const wxString& name, Array<wxString>& notes,
                        Array<wxDateTime>& dates, wxString& err);
    bool getPlayerNotes(SmartPointer<Connection> conn, int playerId, Array<wxString>& notes, Array<wxDateTime>& dates,
                        wxString& err);

    // Hands, by site and hand number; game is "Holdem" or "Omaha".
    bool addHandNote(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                     const wxDateTime& date, const wxString& note, wxString& err);
    bool changeHandNote(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                        const wxDateTime& date, const wxString& oldNote, const wxString& newNote, wxString& err);
    bool removeHandNote(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                        const wxDateTime& date, const wxString& note, wxString& err);
    bool getHandNotes(SmartPointer<Connection> conn, int site, const wxString& handNo, const wxString& game,
                      Array<wxString>& notes, Array<wxDateTime>& dates, wxString& err);

    // Cash sessions and tournaments, by id.
    bool addSessionNote(SmartPointer<Connection> conn, int sessionId, const wxString& game, const wxDateTime& date,
                        const wxString& note, wxString& err);
    bool changeSessionNote(SmartPointer<Connection> conn, int sessionId, const wxString& game,
                           const wxDateTime& date, const wxString& oldNote, const wxString& newNote, wxString& err);
    bool removeSessionNote(SmartPointer<Connection> conn, int sessionId, const wxString& game,
                           const wxDateTime& date, const wxString& note, wxString& err);
    bool getSessionNotes(SmartPointer<Connection> conn, int sessionId, const wxString& game, Array<wxString>& notes,
                         Array<wxDateTime>& dates, wxString& err);
    bool addTourneyNote(SmartPointer<Connection> conn, int tourneyId, const wxString& game, const wxDateTime& date,
                        const wxString& note, wxString& err);
    bool changeTourneyNote(SmartPointer<Connection> conn, int tourneyId, const wxString& game,
                           const wxDateTime& date, const wxString& oldNote, const wxString& newNote, wxString& err);
    bool removeTourneyNote(SmartPointer<Connection> conn, int tourneyId, const wxString& game,
                           const wxDateTime& date, const wxString& note, wxString& err);
    bool getTourneyNotes(SmartPointer<Connection> conn, int tourneyId, const wxString& game, Array<wxString>& notes,
                         Array<wxDateTime>& dates, wxString& err);

    // Pieces of the statements that find hands and write notes and flags,
    // shared by the operations above and the bulk merge of a notes file, so
    // that both find the same targets and store the same rows.
    //
    // The type code of a cash or tournament hand of the game ("Holdem" or
    // "Omaha", any case); "" for any other game.
    static wxString handType(const wxString& game, bool tourney);
    // The table of a hand's type code; "" for any other code.
    static wxString handTable(const wxString& type);
    // The id a note added now takes (an SQL expression): one above the
    // largest, 1 for the first.
    static wxString nextNoteId();
    // An INSERT of the rows given (each a noteRow, with commas between).
    static wxString insertNotes(const wxString& rows);
    // One row of it: the note's id (a number or nextNoteId), its target's id
    // (a number or a find key), its type code, date and text.
    static wxString noteRow(const wxString& id, const wxString& idX, const wxString& type, const wxDateTime& date,
                            const wxString& note);
    // "UPDATE <table> SET flg_note=<on> WHERE <key>", which the caller ends
    // with its targets ("=(5)", " IN (VALUES (5),(7))"); "" for an unknown
    // type code.
    static wxString flagStatementHead(const wxString& type, bool on);

    // The UTC text under which a local date is stored ("yyyy/mm/dd hh:mm:ss").
    static wxString storedDateText(const wxDateTime& date);
    // The moment of a stored UTC text ("yyyy-mm-dd hh:mm:ss" or with
    // slashes); invalid when it does not read.
    static wxDateTime fromStoredDateText(const wxString& text);

private:
    Notes() = default;
    bool add(SmartPointer<Connection> conn, const wxString& idX, const wxString& type, const wxDateTime& date,
             const wxString& note, const wxString& missing, wxString& err);
    // The checks before a flag is written: a connection, a known type code
    // and a valid date; null with err otherwise.
    static const type_info* flagTarget(SmartPointer<Connection>& conn, const wxString& type, const wxDateTime& date,
                                       const char* nullConnection, wxString& err);
};
