// What the purge panels remove: the statements that select the cash
// sessions or tournaments matching the Advanced page's conditions, the lists
// of choices those conditions are made of (read from the database being
// purged, whose limit and table-type ids are its own), what the user is told
// a session purge takes, and the run that purges the chosen ids one by one.
//
// The ids, amounts and dates in a statement are written by the program; the
// tournament filter's condition comes from filter definitions, so every
// selection runs as a single statement in a read-only transaction.
#pragma once

#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class Connection;

class PurgeSelection
{
public:
    // The date picker's mode: 0 all dates, 1 one day, 2 since, 3 between.
    struct Dates
    {
        int which = 0;
        wxDateTime first;
        wxDateTime second;
    };

    struct Cash
    {
        Dates dates;
        Array<int> sites;
        Array<int> limits;
        bool observedOnly = false;
        int observedPlayer = -1;
    };

    struct Tournament
    {
        Dates dates;
        Array<int> sites;
        // The buy-in list's ticked texts: "N/A" or a money amount.
        Array<wxString> buyins;
        Array<int> tableTypes;
        // The tournament filter group's condition; "" when nothing is ticked.
        wxString filterSql;
        bool observedOnly = false;
        int observedPlayer = -1;
    };

    // " AND (date_start ...)" (or the column given) for the mode, "" for
    // all dates.
    static wxString dateCondition(const Dates& dates, const wxString& column = "date_start");
    // The ids written "%d," and joined, without the last comma.
    static wxString idList(const Array<int>& ids);
    // "holdem" or "omaha"; false with a message for any other game.
    static bool gameTable(const wxString& game, wxString& table, wxString& error);

    // The statements of the two purges for the game ("Holdem" or "Omaha").
    // With Observed Only ticked for a player, the cash statement leaves out
    // the sessions kept: those of the unit of his sessions (observedUnit),
    // since purging a session takes its whole unit.
    static wxString cashStatement(const wxString& game, const Cash& cash, const Array<int>& kept = Array<int>());
    static wxString tournamentStatement(const wxString& game, const Tournament& tournament);
    // The cash statement as the Advanced page runs it: with Observed Only
    // ticked for a player, his unit is read on the connection first.
    static bool cashSelection(SmartPointer<Connection> connection, const wxString& game, const Cash& cash,
                              wxString& sql, wxString& error);
    // The sessions of the unit of the player's sessions in the game
    // (ConnectionManager::sessionUnit): his sessions and every session that
    // shares a hand with one of the unit, in no particular order.
    static bool observedUnit(SmartPointer<Connection> connection, const wxString& game, int player,
                             Array<int>& sessions, wxString& error);
    // How many rows (hands and sessions) of a unit observedUnit walks on the
    // server before it joins every player row of the game instead (tests
    // set 0 to join them always); returns the bound it had.
    static int setUnitWalkRows(int rows);
    // About how many player rows the join reads at a time, in slices of
    // whole hands (tests set a few); returns the count it had.
    static int setUnitSliceRows(int rows);

    // A connection to the configured database that answers; null with the
    // reason when none can be had (the pool full, the server not reachable).
    static SmartPointer<Connection> connect(const wxString& database, bool share, wxString& error);
    // Whether the connection reaches its server; false with the reason.
    static bool reachable(SmartPointer<Connection> connection, wxString& error);

    // Runs a selection statement as one statement in a read-only transaction
    // and collects its first column as ids, in the order returned.
    static bool selectIds(SmartPointer<Connection> connection, const wxString& sql, Array<int>& ids, wxString& error);

    // One list of choices: the ids and the texts shown for them, in order.
    struct Choices
    {
        Array<int> ids;
        Array<wxString> texts;
    };
    // The game's limits and the tournament table types of the database the
    // connection reaches, in the order the lookup cache shows them.
    static bool limitChoices(SmartPointer<Connection> connection, const wxString& game, Choices& out,
                             wxString& error);
    static bool tableTypeChoices(SmartPointer<Connection> connection, Choices& out, wxString& error);
    // "N/A" followed by every distinct tournament buy-in of the game, as
    // money texts, in the order the database returns them.
    static bool buyinChoices(SmartPointer<Connection> connection, const wxString& game, Array<wxString>& out,
                             wxString& error);
    // "N/A" followed by the amounts of the statement's first column as money
    // texts, in the order returned.
    static bool buyinChoicesOf(SmartPointer<Connection> connection, const wxString& sql, Array<wxString>& out,
                               wxString& error);

    enum class Kind
    {
        Sessions,
        Tournaments
    };
    struct Outcome
    {
        bool purged = false;
        int done = 0;
        Array<wxString> errors;
    };
    // Purges the ids in turn (cash sessions or tournaments of the game); a
    // failing id adds its error and the run goes on. After each id, progress
    // gets the count done and returns false to stop there. The ids share
    // transactions (ConnectionManager::PurgeRun), each committed with the
    // game's cash or tournament cache emptied once it has been open for a
    // while, and when the run ends, is stopped or progress throws; an id
    // whose transaction was lost (the server gone, the commit failing) is
    // not purged and adds the error.
    static Outcome run(SmartPointer<Connection> connection, const wxString& game, Kind kind, const Array<int>& ids,
                       const std::function<bool(int done)>& progress);
    // How many seconds a run's transaction stays open before it is
    // committed; tests set 0 to commit after each id.
    static void setCommitSeconds(double seconds);
    // What the user is told before sessions are purged or moved to another
    // limit: "" when the change takes the chosen sessions only; otherwise how
    // many sessions and hands it takes, since every session sharing a hand
    // with them goes (or moves) too (ConnectionManager::sessionUnit).
    enum class Change
    {
        Purge,
        Limit
    };
    static bool unitNotice(SmartPointer<Connection> connection, const wxString& game, const Array<int>& chosen,
                           Change change, wxString& notice, wxString& error);
    // The "Errors During Purge" text of the errors, escaped for the box.
    static wxString errorText(const Array<wxString>& errors);
};
