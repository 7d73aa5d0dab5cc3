#pragma once

// The statistics step of the table finder for one table: the statistics
// query of the detail report restricted to the seated players (with the
// player score built from the score rules), its run, the averages shown in
// the table's row, and the filter that decides whether the row is hidden or
// coloured. No window is touched here: the caller writes the results.

#include "Database/Connection.h"
#include "Foundation/Array.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"
#include "TableFinder/SelectionScoring.h"
#include "TableFinder/SelectionTables.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace selection {

// "Holdem Cash Player Statistics/Seatwise-Players" (game 0) or the Omaha one.
wxString tableDetailReport(int game);

// What one run of the statistics step shares across its tables.
struct stats_run
{
    int game = 0;
    wxString section;
    wxString report;
    Array<StatManager::st_override> savedOverrides;
    SmartPointer<Connection> connection; // empty: no statistics are asked
    Array<wxString> parameters;          // the minimum hands
    WindowSelectionOptions::scoring_e scoring = WindowSelectionOptions::scoring_builtin;
    bool currentLimitOnly = false;
    Array<WindowSelectionOptions::filter_typ_e> filterTypes;
    Array<Array<wxString>> filterRules; // decoded
    Array<WindowSelectionOptions::filter_act_e> filterActions;
    Array<long> filterColors;
    // The buddies found in this filling of the list: name and site.
    std::function<bool(const wxString& name, int siteId)> isListedBuddy;
    std::function<bool()> stopRequested;
    // Held while the score override is set and the query built.
    std::recursive_mutex* lock = nullptr;
    int tablesDone = 0;
    // The query plans built in this run, by what they were built from (the
    // player-score expression, the statistics the report lacks): each table
    // gets a query of its own made from the plan, which costs far less than
    // building the plan again, and takes the expressions that the plan's
    // first query parsed (read only, shared by every table's query).
    struct planned
    {
        StatManager::query_info plan;
        std::shared_ptr<const Query::parsed_plan> parsed;
    };
    std::map<wxString, planned> plans;
    // The player-score expressions built in this run, by the score category
    // and the weight of the tables they serve (the rules are the run's).
    std::map<wxString, wxString> scores;
};

// Reads the settings, the report's overrides and the filters once per run.
void beginStatsRun(stats_run& run, int game);

// One average cell of the table's row.
struct average_cell
{
    int column = 0; // table list column (7 onward)
    wxString display;
    wxString sort;
};

struct table_stats
{
    int withStats = 0; // result rows: players with statistics
    Array<average_cell> cells;
    int filter = -1; // the filter applied, -1 none
    bool stopped = false;
    wxString error;
};

// Reads the statistics rows of many tables with few statements: tables whose
// statements differ only in their seated players share one statement for
// all their players, and each takes the rows of its own players, the rows
// its own statement would give. Each table answered so gets its query and
// rows, and true at its index; the others (a table whose rows cannot be told
// apart from another table's, a connection or statement that cannot be
// shared) are left to tableStatistics to run. Nothing is shared when the
// run has no connection, or one that is not PostgreSQL.
Array<bool> fetchStatistics(stats_run& run, Array<SelectionTableInfo>& tables);

// Builds the table's statistics query (unless it has one), runs it when run
// says so (unless fetchStatistics read its rows: rowsFetched), and works out
// its averages and filter.
table_stats tableStatistics(stats_run& run, SelectionTableInfo& table, bool runQuery, bool rowsFetched = false);

// The player-score expression of a table (empty when scoring is off).
wxString playerScore(const stats_run& run, const SelectionTableInfo& table);
// The restriction of a table's query to its seated players.
Filter::group playerRestriction(const stats_run& run, const SelectionTableInfo& table);

} // namespace selection
