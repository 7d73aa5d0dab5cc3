#pragma once

// Pieces shared by the statistics cache's own sources (the incremental update
// and the rebuild): the four cache kinds and the statements over them.

#include "Database/Connection.h"
#include "Foundation/Array.h"

#include <wx/string.h>

#include <atomic>
#include <vector>

class StatManager;

namespace statcache {

const int kKinds = 4;
// First key of the advisory lock of a kind (the second is the kind's index).
const int kLockClass = 0x564C4343;

// One cache kind: a game's cash or tournament player statistics.
struct Kind
{
    // 0 Hold'em cash, 1 Hold'em tournament, 2 Omaha cash, 3 Omaha tournament.
    int index = 0;
    wxString section;
    wxString game;
    bool tournament = false;
    // "holdem", "tourney_holdem", "omaha", "tourney_omaha".
    wxString prefix;
    wxString keyColumn;
    wxString stakeTable;
};

Kind kind(int index);
// The game compared without regard to case.
Kind kind(const wxString& game, bool tournament);

// The table column type of a value type (Query::valtype_e 2..7), "" for
// types the cache does not hold.
wxString sqlType(int type);
extern const char kRoundedAmount[];
// Whether the cache table has an amount column of a fixed precision.
bool hasRoundedAmounts(SmartPointer<Connection> conn, const wxString& table);
// Whether cached values of the type are added up (integer, bigint, numeric).
bool additive(int type);

// The columns a cache table of the kind has under the current definitions:
// "position_type", then the cacheable columns, without columns of a type
// the cache cannot hold or whose cache name repeats an earlier one or a key
// column (those are logged). types, when given, receives each kept
// column's value type.
Array<wxString> tableColumns(StatManager& stats, const Kind& k, Array<int>* types);

// The digest of a cache column's definition, kept as the table column's
// comment: its value type and its expression with every column and
// statistic it names expanded, so that a change anywhere below the column
// changes it.
wxString definitionDigest(StatManager& stats, const Kind& k, const wxString& column, int type);
// The statements (one text) recording the digests of the columns as the
// comments of table's columns.
wxString recordDigests(StatManager& stats, const Kind& k, const wxString& table, const Array<wxString>& columns,
                       const Array<int>& types);
// The columns of the current definitions that the kind's table holds under
// another definition, or under none recorded (a table an earlier version
// made); empty when the table does not exist or no definitions are loaded.
// False with err when the catalogue cannot be read.
bool staleColumns(StatManager& stats, SmartPointer<Connection> conn, const Kind& k, Array<wxString>& stale,
                  wxString& err);

// The aggregation of the section's columns over the hands in ({1}, {2}] (and
// with perPlayer of player {3}), grouped by player, stake level, table size
// and the grouping columns; "" with err set when none can be built.
wxString aggregation(StatManager& stats, SmartPointer<Connection> conn, const Kind& k,
                     const Array<wxString>& columns, bool perPlayer, wxString& err);
// INSERT of an aggregation ("{sql}") into table; with upsert, rows of groups
// the table has are added to it instead. Null aggregates of added columns
// are written as 0.
wxString mergeStatement(const Kind& k, const wxString& table, const Array<wxString>& columns,
                        const Array<int>& types, bool upsert);
// The template with {1}, {2} and {3} filled.
wxString fill(const wxString& templ, long long lower, long long upper, long long player);

// One statement carrying definition text: sent so that a second statement
// in it cannot run.
SmartPointer<ResultSet> runSingle(SmartPointer<Connection> conn, const wxString& sql, wxString& err);
// Takes the kind's advisory lock until the transaction ends; with begin,
// opens the transaction first in the same round trip.
bool lockKind(SmartPointer<Connection> conn, const Kind& k, wxString& err, bool begin = false);
// The newest hand id of the kind (0 without hands).
bool newestHand(SmartPointer<Connection> conn, const Kind& k, long long& bound, wxString& err);
// The kind's progress value; a missing row or a value that is not a whole
// number is an error. With bound, the newest hand id is read by the same
// statement.
bool readProgress(SmartPointer<Connection> conn, const Kind& k, long long& progress, wxString& err,
                  long long* bound = nullptr);
// Stores the progress; with commit, ends the transaction in the same round
// trip (checked).
bool writeProgress(SmartPointer<Connection> conn, const Kind& k, long long value, wxString& err,
                   bool commit = false);
// COMMIT, checked; rollback with the error dropped.
bool finish(SmartPointer<Connection> conn, wxString& err);
void abandon(SmartPointer<Connection> conn);
// Logs the whole percentage of i out of n when it differs from counter.
void logPercent(std::atomic<int>& counter, int i, int n);

// One row of the cache status statement: the kind's label and, as the
// server wrote them, its progress value, highest hand id, row estimate and
// the count of its hands above the progress value (the hands not cached).
struct StatusRow
{
    wxString label;
    wxString cached;
    wxString total;
    wxString estimate;
    wxString uncached;
};
// The status line of the rows (see StatManager::cacheStatus).
wxString statusLine(const std::vector<StatusRow>& rows, bool advice, double rebuildPercent);

} // namespace statcache
