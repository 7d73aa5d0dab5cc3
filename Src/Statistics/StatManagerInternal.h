#pragma once

// Helpers shared by the statistics engine's own sources (not by other
// subsystems).

#include "Query/Query.h"
#include "Query/QueryExpression.h"
#include "Foundation/Array.h"
#include "Statistics/StatManager.h"

#include <wx/string.h>

// The pieces of an expression in order: texts between double quotes, single
// quotes and (with statRefs) "#" characters stay whole; each of the
// characters "[](), +-*/=<>" is a piece of its own. With statRefs a doubled
// "##" is kept in the text and only its second "#" opens or closes a
// reference.
Array<wxString> prvTokenizeExpression(const wxString& expression, bool statRefs);

// True for the one-character pieces that analyses pass over: " ", ",", "[",
// "]", "+", "-", "*", "=", "<", ">" ("(", ")" and "/" are not among them).
bool prvIgnore(const wxString& token);

// A placeholder value of a column's value type, for test evaluations.
QE_Token prvGetEmptyVariable(Query::valtype_e type);

// A statistic column name as a column of a statistics cache table: every
// character other than an ASCII letter, digit or "_" becomes "_", a leading
// digit gets "_" in front, and the result is lower case.
wxString prvFixColumnName(const wxString& name);

// The class of a table name by its ending: 1 "_hand_player_statistics",
// 2 "_hand_player_detail", 3 "_hand_player_combinations", 4 "_hand_summary",
// 5 anything else.
int prvTableClass(const wxString& table);
// Orders two table names (wxString) by class (qsort form).
int prvCompareTables(void const* a, void const* b);

// A statistic column's name as a column of a cache table: every character
// other than an ASCII letter, digit or "_" made "_", a "_" in front of a
// leading digit, lower case ("Cnt VPIP%" gives "cnt_vpip_").
wxString prvFixColumnName(const wxString& name);

// The schema script's tables in file order: the name after each
// "\nCREATE TABLE " up to its "(".
Array<wxString> prvScriptTables(const wxString& script);
// The fields of the script's first table of that name: the first word of
// each line of its body (up to the next ");"); empty when it is not there.
Array<wxString> prvScriptTableFields(const wxString& script, const wxString& table);
// The table list of getDatabaseTables made from a source's list of tables.
Array<wxString> prvExpressionTables(const Array<wxString>& source, bool includeCache);

// True when an expression calls one aggregate function ("sum", "count",
// ...) twice, the names compared without regard to case; blanks before "("
// are ignored.
bool prvIsCacheTooManyAggregate(const wxString& expression);
// True when an expression calls an aggregate function (the same names,
// case and blanks before "(" ignored).
bool prvIsCacheAggregate(const wxString& expression);
// Columns the cache never holds: those that read the position table,
// "cnt_days_played" (days are not additive) and those that ask whether a
// currency has a stored rate (rates change after the cache is built).
bool prvCacheExcluded(const wxString& column, const wxString& expandedExpression);

// The tables an expression's SQL names, in order of first use, each as it
// stands in a FROM list ("player player_winner" for the player table's
// aliases). expanded is the expression already expanded to SQL.
Array<wxString> prvExpressionFromTables(const wxString& expanded);
// The FROM text of a probe: the tables joined by ", " with one blank after
// the last.
wxString prvJoinTables(const Array<wxString>& tables);

// The probe of an expanded SQL expression: "SELECT " + expression + " FROM "
// + tables + " WHERE 1=2", every "--" in the expression made harmless so
// that no comment can cut the statement short.
wxString prvProbeSql(const wxString& expanded, const Array<wxString>& tables);

// One statement run on the active database to check a definition: sent so
// that a second statement in its text cannot run, inside a read-only
// transaction. result is null when the statement failed (error set) or no
// connection was had (connected false, error holding the pool's text).
struct prvProbe
{
    SmartPointer<Connection> connection;
    SmartPointer<ResultSet> result;
    wxString error;
    bool connected = false;
};
prvProbe prvRunProbe(const wxString& purpose, const wxString& sql);
// The catalogue's name of the type of the probe's first result column.
// False when it cannot be asked; found false when no row answers.
bool prvProbeTypeName(prvProbe& probe, wxString& name, bool& found);

// The value types that probes of temporary columns gave, by the database's
// name, the probe's statement and the column's expression, kept until the
// next activation (StatManager::forgetCatalogueAnswers): a temporary column
// made again after the store was reloaded is typed without a statement.
bool prvKnownProbeType(const wxString& probedBy, int& type);
void prvRememberProbeType(const wxString& probedBy, int type);

// The backups a statistic conversion makes of the statistic files, in the
// user configuration folder ("<file>.conv_backup"). Making them replaces
// older ones and fails (error set) when a backup cannot be written;
// restoring copies the user's file back (the shipped file is never
// written); removing deletes both.
bool prvMakeConversionBackups(wxString& error);
void prvRestoreConversionBackups();
void prvRemoveConversionBackups();

// Lookups over a pair of section lists, for the store's own operations and
// for loading, which works on new lists before they are swapped in.
namespace statstore {

struct Stores
{
    Array<StatManager::st_section>& shipped;
    Array<StatManager::st_section>& custom;
};

// The first section of that name, or null.
StatManager::st_section* findSection(Array<StatManager::st_section>& list, const wxString& name);
StatManager::st_column* findColumn(Stores stores, const wxString& section, const wxString& name);
// The column of that name in the sections of that name of one list.
StatManager::st_column* findColumn(Array<StatManager::st_section>& list, const wxString& section,
                                   const wxString& name);
StatManager::st_variable* findVariable(Stores stores, const wxString& section, const wxString& name);
StatManager::st_stat* findStat(Stores stores, const wxString& section, const wxString& name);
StatManager::st_report* findReport(Stores stores, const wxString& section, const wxString& name);
StatManager::st_report_over* findReportOver(Stores stores, const wxString& section, const wxString& report);

// Removes the first record that matches from the sections of that name;
// true when one was removed.
template <class R, class Match>
bool removeFirst(Array<StatManager::st_section>& list, Array<R> StatManager::st_section::*member,
                 const wxString& section, Match match)
{
    for (int i = 0; i < list.getSize(); ++i) {
        StatManager::st_section& s = list.access(i);
        if (s.name != section)
            continue;
        Array<R>& records = s.*member;
        for (int j = 0; j < records.getSize(); ++j)
            if (match(records.access(j))) {
                records.remove(j);
                return true;
            }
    }
    return false;
}

// Columns by name (kept sorted for the binary search of lookups); statistics
// by cmpStats. Equal names keep their order.
void sortColumns(Array<StatManager::st_column>& columns);
void sortStats(Array<StatManager::st_stat>& stats);

// The report's own statistic list or the user's list of it; the override
// record brought in line with the report's current list.
Array<wxString> reportStats(Stores stores, const wxString& section, const wxString& report, bool withOverride);
void fixReportOverride(Stores stores, const wxString& section, const wxString& report);

// QueryManager::clearQuery through the registered QueryCache.
void clearQuery(const wxString& name);

} // namespace statstore
