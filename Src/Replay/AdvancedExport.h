// The export dialog's Advanced export: the stored cash or tournament hands
// of one database that match a date range, sites, limits, buy-ins, table
// types and tournament properties, Hold'em then Omaha, written into numbered
// files of a chosen size, one folder per site under the chosen folder; in
// tournament mode followed by the summary file of every matching tournament.
//
// The limit and table-type ids are those of the exported database (its
// lists are read from it). A ticked Hold'em limit selects the Omaha hands of
// the Omaha limit with the same name; with limits ticked and none of them
// known to Omaha, no Omaha cash hand matches.
//
// The statements carry the tournament filter's condition, which comes from
// filter definitions: each runs as a single statement in a read-only
// transaction. Hand texts are read in batches, in the order of the hand
// list, and every file is put in place only when whole (ExportFile); hands
// count as exported once their file is in place.
#pragma once

#include "Foundation/Array.h"
#include "Replay/PurgeSelection.h"

#include <wx/datetime.h>
#include <wx/string.h>

class Connection;

class AdvancedExport
{
public:
    struct Selection
    {
        bool tournaments = false;
        PurgeSelection::Dates dates;
        // Registry site ids.
        Array<int> sites;
        // Cash: the ticked Hold'em limit ids of the exported database.
        Array<int> limits;
        // Tournaments: the ticked buy-in texts ("N/A" or an amount), table
        // type ids, and the tournament filter's condition of each game.
        Array<wxString> buyins;
        Array<int> tableTypes;
        wxString holdemFilter;
        wxString omahaFilter;
    };

    // The condition text of one game, with the placeholders "{1}" (hand
    // table), "{2}" (tournament table) and "{3}" still in it.
    static wxString conditions(const Selection& selection, const Array<int>& limits, const wxString& filter);
    // The statement listing id_hand and id_site of the matching hands of the
    // game ("holdem" or "omaha"), in export order.
    static wxString handQuery(const wxString& table, bool tournaments, const wxString& conditions, bool filtered);
    // The statement listing the matching tournaments of the game.
    static wxString summariesQuery(const wxString& table, const wxString& conditions);
    // The Omaha limits named as the given Hold'em limits, in the database the
    // connection reaches.
    static bool omahaLimits(Connection& connection, const Array<int>& holdemLimits, Array<int>& omahaLimits,
                            wxString& error);
    // "N/A" followed by every distinct tournament buy-in of both games, as
    // money texts, in the order the database returns them.
    static bool buyinChoices(SmartPointer<Connection> connection, Array<wxString>& out, wxString& error);
    // The "Hands per File:" text as a count: a number above 100 as it is,
    // anything else 100.
    static int handsPerFile(const wxString& text);
    // "<site>_<game>HandsExport_<yyyymmddhhmm>_<cash|tourney>_<nnnnn>.txt".
    static wxString fileName(const wxString& site, const wxString& game, const wxDateTime& start, bool tournaments,
                             int number);

    // What a run shows while it works. step returns false when the player
    // has cancelled.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual void begin(const wxString& title, int maximum) = 0;
        virtual bool step(int done) = 0;
        virtual void end() = 0;
    };

    enum class End
    {
        // Both games ran (the hands of one may have been cancelled): the
        // errors, when any, then the totals.
        Complete,
        // No connection or the hand statement failed: "Unable to Export"
        // with the reason.
        Unable,
        // Cancelled during the tournament summaries: "Export aborted!".
        Aborted
    };
    struct Outcome
    {
        End end = End::Complete;
        wxString reason;
        int hands = 0;
        int summaries = 0;
        // Files, folders and hand texts that failed (the run stopped there),
        // and tournaments whose summary could not be written.
        Array<wxString> errors;
    };

    // Runs the export of the configured database into the folder. The file
    // names carry `stamp`, or the time each game's hands start when it is
    // not valid.
    static Outcome run(const wxString& database, const wxString& folder, const Selection& selection,
                       int handsPerFile, Progress& progress, const wxDateTime& stamp = wxDateTime());

    // The "Errors During Export" text, escaped for the box.
    static wxString errorsText(const Outcome& outcome);
    // The "Export Complete" text.
    static wxString completeText(const Outcome& outcome);
};
