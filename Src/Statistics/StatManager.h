#pragma once

// The statistics engine's definition store.
//
// Every statistic is data: sections hold SQL columns, in-memory variables
// (expressions of the query expression language), statistics (what a report
// or the HUD shows), categories, reports and the user's overrides. The store
// keeps two lists of sections: the shipped list (m_sections, read from the
// program's Data folder and never written) and the customised list
// (m_customSections, the user's own definitions and overrides, the only one
// saved). After a load the customised list mirrors the shipped sections by
// name and order. Lookups compare section and item names exactly and search
// the shipped list first, so a shipped record hides a customised one of the
// same name.
//
// Threads: the GUI, the HUD, import and other workers read the store while a
// worker may reload it. One re-entrant lock (getMutex) guards it: every
// operation here takes it, and a caller that keeps a pointer returned by a
// lookup (getColumn, getStat, ...) holds the lock for as long as it uses the
// record. loadStats reads the files aside and swaps the new lists in under
// the lock; saveStats writes what it took under the lock, outside it.

#include "Database/Connection.h"
#include "Query/QueryExpression.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

class wxSerialize;

// What the statistics engine calls in the query manager: saving the
// definitions drops the cached report queries (QueryManager::clearQuery).
// The query manager registers itself with StatManager::setQueryCache when it
// is created; before that no query is cached, so there is nothing to drop.
class QueryCache
{
public:
    virtual ~QueryCache() {}
    // Drops the cached query of that name (section + "/" + report).
    virtual void clearQuery(const wxString& name) = 0;
};

class StatManager
{
public:
    // A category of statistics.
    struct st_cat
    {
        wxString section;
        wxString name;
        wxString description;
    };

    // A column: one SQL expression (usually an aggregate) over the hand
    // tables. It may name other columns of its section and statistics
    // between "#" characters.
    struct st_column
    {
        wxString section;
        wxString name;
        wxString expression;
        bool groupBy = false;
        // A summary kind of getColumnSummaries.
        wxString summary;
        wxString description;
        // A Query::valtype_e code.
        int type = 0;
        bool isProtected = false;
        // Added for this run only: never listed by name, never written.
        bool temporary = false;
        // A temporary column's probe: the database and statement that typed
        // it. Made again with the same one (a graph reload), the column keeps
        // its type without asking the server.
        wxString probedBy;
    };

    // A variable: an expression of the expression language evaluated per
    // result row over columns and other variables.
    struct st_variable
    {
        wxString section;
        wxString name;
        wxString expression;
        wxString summary;
        wxString description;
        bool isProtected = false;
        bool temporary = false;
    };

    // One colour condition of a statistic; color is 0x00BBGGRR.
    struct st_color
    {
        wxString condition;
        bool hud = false;
        bool reports = false;
        int color = 0;
    };

    struct st_stat
    {
        wxString section;
        wxString name;
        wxString description;
        wxString title;
        // Value expression; "#name#" refers to another statistic.
        wxString value;
        wxString format;
        wxString formatSummary;
        int width = 0;
        // 1 centre, 16 left, 32 right.
        int align = 0;
        bool isProtected = false;
        bool filterable = false;
        bool temporary = false;
        Array<wxString> categories;
        Array<st_color> colors;
    };

    // A per-statistic override of the user; key "color" holds the colour
    // conditions as text.
    struct st_stat_over
    {
        wxString section;
        wxString stat;
        wxString key;
        wxString value;
    };

    struct st_orderby
    {
        wxString stat;
        // "asc" or "desc".
        wxString method;
    };

    // A report-level key and value that tunes how the report's query is built.
    struct st_override
    {
        wxString key;
        wxString value;
    };

    struct st_report
    {
        wxString section;
        wxString name;
        wxString description;
        bool activePlayer = false;
        bool summary = false;
        wxString filterSimple;
        bool isProtected = false;
        Array<wxString> stats;
        Array<wxString> filters;
        Array<wxString> groupBy;
        Array<st_orderby> orderBy;
        Array<st_override> overrides;
    };

    // The user's own statistic list for a report; signature is the report's
    // list when the user's list was made, each name followed by a tab.
    struct st_report_over
    {
        wxString section;
        wxString report;
        wxString signature;
        Array<wxString> stats;
    };

    struct st_section
    {
        wxString name;
        wxString description;
        // Always in ascending order of name (see cmpStats).
        Array<st_column> columns;
        Array<st_variable> variables;
        Array<st_cat> categories;
        // Sorted by name after each load; later additions are appended.
        Array<st_stat> stats;
        Array<st_stat_over> statOvers;
        Array<st_report> reports;
        Array<st_report_over> reportOvers;
    };

    // The table positions of positional statistics.
    enum position_type_e
    {
        position_any = 0,
        position_blinds = 1,
        position_early = 2,
        position_middle = 3,
        position_late = 4
    };

    // ---- A report as a query plan (buildQuery) ----

    // One SQL result column of the plan.
    struct qi_column
    {
        wxString name;
        // A Query::valtype_e code.
        int type = 0;
        // Lower case without blanks, or the report's summary override.
        wxString summary;
        wxString groupSummary;
    };

    // One in-memory variable of the plan.
    struct qi_variable
    {
        wxString name;
        wxString summary;
        wxString value;
    };

    // One displayed statistic of the plan; format and summaryFormat carry the
    // statistic's colour conditions folded in as expression text.
    struct qi_stat
    {
        wxString name;
        int align = 0;
        wxString format;
        wxString summaryFormat;
        wxString title;
        wxString detail;
        int width = 0;
        wxString value;
    };

    struct query_info
    {
        // section + "/" + report
        wxString name;
        Array<qi_stat> stats;
        Array<wxString> filters;
        Array<qi_column> columns;
        // Each after the variables its expression mentions.
        Array<qi_variable> variables;
        // "index:method " per order-by entry found among stats.
        wxString sortStats;
        bool averageSummary = false;
        wxString averageSummaryIgnore;
        wxString grouping;
        wxString rowColor;
        bool hasSummary = false;
        wxString sql;
        // The statement over the statistics cache, "" when there is none.
        wxString cacheSql;
        // Why the report cannot run (a filter that cannot be read): a run of
        // its query fails with this text. "" when it can run.
        wxString refusal;
        bool hud = false;
    };

    // The process-wide store, built on first use.
    static StatManager* inst();

    // An empty store. The first store made reads the cache-rebuild
    // threshold from the settings.
    StatManager();
    ~StatManager();

    // The cache-rebuild threshold in percent, shared by all stores.
    static double sm_cacheRebuildPercent;

    // The store's re-entrant lock.
    wxMutex& getMutex() { return m_lock; }

    // The query manager's cache, whose report queries a save drops (null:
    // none). Returns the one registered before, so a test that puts a
    // watcher in its place can restore it.
    static QueryCache* setQueryCache(QueryCache* cache);

    // Emitted at the end of every saveStats.
    Signal_0 m_statsChanged;

    // ---- Lookups: the stored record or null (see the lock above). ----
    st_column* getColumn(const wxString& section, const wxString& name);
    st_variable* getVariable(const wxString& section, const wxString& name);
    st_cat* getCat(const wxString& section, const wxString& name);
    st_stat* getStat(const wxString& section, const wxString& name);
    st_report* getReport(const wxString& section, const wxString& name);
    st_report_over* getReportOver(const wxString& section, const wxString& report);
    st_stat_over* getStatOver(const wxString& section, const wxString& stat, const wxString& key);

    // ---- Field getters: a copy of the field, or the default. ----
    wxString getColumnExpr(const wxString& section, const wxString& name);
    wxString getColumnDescription(const wxString& section, const wxString& name);
    wxString getColumnSummary(const wxString& section, const wxString& name);
    bool getColumnGroupBy(const wxString& section, const wxString& name);
    // 1 (untyped) for an unknown column.
    int getColumnType(const wxString& section, const wxString& name);
    bool getColumnProtected(const wxString& section, const wxString& name);
    wxString getVariableExpr(const wxString& section, const wxString& name);
    wxString getVariableSummary(const wxString& section, const wxString& name);
    wxString getVariableDescription(const wxString& section, const wxString& name);
    bool getVariableProtected(const wxString& section, const wxString& name);
    wxString getStatTitle(const wxString& section, const wxString& name);
    wxString getStatDesc(const wxString& section, const wxString& name);
    wxString getStatValue(const wxString& section, const wxString& name);
    wxString getStatFormat(const wxString& section, const wxString& name);
    wxString getStatFormatSummary(const wxString& section, const wxString& name);
    int getStatWidth(const wxString& section, const wxString& name);
    int getStatAlign(const wxString& section, const wxString& name);
    bool getStatProtected(const wxString& section, const wxString& name);
    bool canFilterBy(const wxString& section, const wxString& name);
    Array<wxString> getStatCategoryList(const wxString& section, const wxString& name);
    wxString getReportDesc(const wxString& section, const wxString& name);
    // True for an unknown report.
    bool getReportActivePlayer(const wxString& section, const wxString& name);
    bool getReportSummary(const wxString& section, const wxString& name);
    bool getReportProtected(const wxString& section, const wxString& name);
    bool containsReport(const wxString& section, const wxString& name);
    wxString getReportFilterSimple(const wxString& section, const wxString& name);
    Array<wxString> getReportFilters(const wxString& section, const wxString& name);
    Array<wxString> getReportGroupBy(const wxString& section, const wxString& name);
    Array<st_orderby> getReportOrderBy(const wxString& section, const wxString& name);
    Array<st_override> getReportOverride(const wxString& section, const wxString& name);

    // ---- Name lists ----
    // The shipped sections in stored order.
    Array<wxString> getSections();
    wxString getSectionDesc(const wxString& section);
    // The non-temporary names of the shipped section, then those of the
    // customised section, each in stored order.
    Array<wxString> getColumns(const wxString& section);
    Array<wxString> getVariables(const wxString& section);
    Array<wxString> getStats(const wxString& section);
    Array<wxString> getReports(const wxString& section);
    // Categories live in the shipped list only.
    Array<wxString> getCategories(const wxString& section);
    wxString getCategoryDesc(const wxString& section, const wxString& category);
    Array<wxString> getStatsUnderCategory(const wxString& section, const wxString& category);
    static Array<wxString> getColumnSummaries();

    // ---- Changes ----
    void addVariable(const wxString& section, const wxString& name, const wxString& expression,
                     const wxString& summary, const wxString& description, bool isProtected, bool temporary);
    void remVariable(const wxString& section, const wxString& name);
    void remColumn(const wxString& section, const wxString& name);
    void remReport(const wxString& section, const wxString& name);
    void remStat(const wxString& section, const wxString& name);
    void remReportOverrideStats(const wxString& section, const wxString& report);
    void setStatCategories(const wxString& section, const wxString& stat, const Array<wxString>& categories);
    // Orders two st_stat records by name (qsort form).
    static int cmpStats(void const* a, void const* b);

    // ---- Definition editing ----
    // The add operations replace an item of the same name or add one, in the
    // shipped list when isProtected is set (dropping a customised item of
    // that name) and in the customised list otherwise; nothing happens when
    // the target list has no section of that name. Nothing is written until
    // saveStats.
    void addSection(const wxString& name, const wxString& description);
    void remSection(const wxString& name);
    void addCategory(const wxString& section, const wxString& name, const wxString& description);
    void remCategory(const wxString& section, const wxString& name);
    // Runs the expression on the active database for its value type first;
    // nothing is stored when the database cannot be reached or refuses it.
    void addColumn(const wxString& section, const wxString& name, const wxString& expression, bool groupBy,
                   const wxString& summary, const wxString& description, bool isProtected, bool temporary);
    // addColumn, refused (false, error set) when a variable of the section
    // has that name.
    bool colSave(const wxString& section, const wxString& name, const wxString& expression, bool groupBy,
                 const wxString& summary, const wxString& description, bool isProtected, wxString& error);
    // addVariable, refused when a column of the section has that name. The
    // int argument is not used.
    bool varSave(const wxString& section, const wxString& name, const wxString& expression, const wxString& summary,
                 const wxString& description, bool isProtected, int unused, wxString& error);
    // A statistic that is not temporary is filterable when its value is a
    // valid column expression. An update keeps the temporary flag, the
    // categories and the colour conditions.
    void addStat(const wxString& section, const wxString& name, const wxString& description, const wxString& title,
                 const wxString& value, const wxString& format, const wxString& formatSummary, int width, int align,
                 bool isProtected, bool temporary);
    // An update keeps the report's group-by list.
    void addReport(const wxString& section, const wxString& name, const wxString& description,
                   const Array<wxString>& stats, const Array<wxString>& filters, bool activePlayer,
                   const Array<st_orderby>& orderBy, const Array<st_override>& overrides, bool summary,
                   const wxString& filterSimple, bool isProtected);
    void setReportOverride(const wxString& section, const wxString& report, const Array<st_override>& overrides);
    // The user's own statistic list of a report; the report's leading "_"
    // statistics stay in front of it.
    void setReportOverrideStats(const wxString& section, const wxString& report, const Array<wxString>& stats);

    // ---- Expression checks ----
    // SQL checks run the expression on the active database in a statement
    // that returns no rows: one statement, in a read-only transaction.
    bool validColumnExpr(const wxString& section, const wxString& expression, wxString& error);
    // Parses and evaluates an expression of the expression language once,
    // with placeholder values for the section's columns and variables.
    bool validVariableExpr(const wxString& section, const wxString& expression, wxString* error, bool log);
    // A refusal's text for a message box, whose page is HTML: the check's
    // reason (which quotes the expression and the server) escaped, on the
    // line below it; the text alone when there is no reason.
    static wxString withReason(const wxString& refusal, const wxString& reason);
    bool variableExprReturns(const wxString& section, const wxString& expression, QE_Token::type_e kind);
    // Whether a report filter is a boolean SQL condition.
    bool validFilter(const wxString& section, const wxString& expression);
    bool hasGroupByColumn(const wxString& section, const wxString& stat);
    // hasGroupByColumn ignoring "str_player_name" and "val_icon".
    bool hasHudUnsafeGroupByColumn(const wxString& section, const wxString& stat);

    // ---- Conversion between sections ----
    // The expression with the table of every "table.field" rewritten from
    // the naming of one section (Hold'em or Omaha, cash or tournament) to
    // that of another.
    static wxString tableConvert(const wxString& from, const wxString& to, const wxString& expression);
    // Copies a statistic to another section with the columns, variables and
    // statistics it needs. With backup set the statistic files are backed up
    // first; a failure puts them back and reloads, so nothing of a failed
    // conversion stays. The caller saves after success.
    bool convert(const wxString& source, const wxString& destination, const wxString& stat, wxString& error,
                 bool backup);
    // Converts the columns and variables named in one expression text.
    bool convertStatReference(const wxString& source, const wxString& destination, const wxString& reference);
    // Puts the user's statistic file back from the conversion backup,
    // reloads every definition and deletes the backups.
    void conversionRollback(const wxString& section);

    // What the last conversion copied, in order.
    Array<wxString> m_convertedColumns;
    Array<wxString> m_convertedVariables;
    Array<wxString> m_convertedStats;
    // Reference conversions since the current convert call began.
    int m_convertDepth = 0;

    // ---- Positional statistics ----
    // The name of the statistic's variant for one table position (made on
    // first request: a temporary statistic over new positional columns);
    // the statistic's own name for another position; "" when there is no
    // such statistic.
    wxString makeStatPositional(const wxString& section, const wxString& stat, position_type_e position);

    // ---- Statistic and report exports ----
    // Export files carry the item with every column, variable and statistic
    // it needs. Imports add what the store lacks, keep what is identical and
    // give clashing statistics and reports a free name; the out arguments
    // say where the item now lives. The caller saves to keep an import.
    bool exportStat(const wxString& section, const wxString& stat, const wxString& fileName, wxString& error);
    bool exportStat(const wxString& section, const wxString& stat, wxSerialize& ar, wxString& error);
    // flags: 4 turns a cash export into a tournament one, 8 the reverse.
    bool importStat(const wxString& fileName, wxString& error, wxString& section, wxString& stat, int flags);
    bool importStat(wxSerialize& ar, wxString& error, wxString& section, wxString& stat, int flags);
    bool exportReport(const wxString& section, const wxString& report, const wxString& fileName, wxString& error);
    bool importReport(const wxString& fileName, wxString& error, wxString& section, wxString& report);

    // ---- Expression analysis ----
    // Statistics an expression refers to, transitively, each once, in order
    // of discovery.
    Array<wxString> extractStats(const wxString& section, const wxString& expression);
    // Variables an expression names, transitively (not deduplicated).
    Array<wxString> extractVariables(const wxString& section, const wxString& expression);
    Array<wxString> getStatStats(const wxString& section, const wxString& stat);
    Array<wxString> getStatVariables(const wxString& section, const wxString& stat);
    Array<wxString> getStatColumns(const wxString& section, const wxString& stat);
    Array<wxString> getVariableColumns(const wxString& section, const wxString& variable);
    // Columns named by an expression, through statistic references only.
    Array<wxString> getExprColumns(const wxString& section, const wxString& expression);
    // The expression with statistic references replaced by their values
    // (nested references too), each value in brackets where it is more than
    // one operand. A reference back into a statistic being expanded stays as
    // written.
    wxString expandVariableExpr(const wxString& section, const wxString& expression);
    // The same expansion for a text the query engine evaluates: false with
    // error naming the statistic when a statistic refers to itself, directly
    // or through others. owner, when given, is the statistic whose value the
    // expression is (a reference to it is a cycle too).
    bool expandStatRefs(const wxString& section, const wxString& expression, const wxString& owner,
                        wxString& expanded, wxString& error);
    // The expression as SQL: statistic references and (unless kept) column
    // names replaced by their expanded expressions, "/" as "* 1.0 /", and
    // with parenthesize set enclosed in parentheses. A reference to an empty
    // statistic, or one met again inside its own expansion, makes the whole
    // result "()" (parenthesize) or "".
    wxString expandColumnExpr(const wxString& section, const wxString& expression, bool keepColumns,
                              bool parenthesize);
    // Columns an expression uses, through columns and statistics, in order
    // of appearance, duplicates kept.
    Array<wxString> extractColumns(const wxString& section, const wxString& expression);
    // What a statistic export carries: the statistics the statistic refers
    // to (never itself), the columns and variables they use.
    void getItems(const wxString& section, const wxString& stat, Array<wxString>& stats,
                  Array<wxString>& columns, Array<wxString>& variables);

    // ---- Report and statistic overrides ----
    wxString checkOrderByOverride(const wxString& section, const wxString& report);
    wxString checkGroupingOverride(const wxString& section, const wxString& report);
    bool checkAverageSummaryOverride(const wxString& section, const wxString& report, Array<wxString>& names);
    wxString checkStatHeaderTitleOverride(const wxString& section, const wxString& report, const wxString& stat);
    wxString checkColumnSummaryOverride(const wxString& section, const wxString& report, const wxString& column);
    wxString checkColumnGroupSummaryOverride(const wxString& section, const wxString& report,
                                             const wxString& column);
    Array<wxString> getReportStats(const wxString& section, const wxString& report, bool withOverride);
    void fixReportOverride(const wxString& section, const wxString& report);
    void setStatColors(const wxString& section, const wxString& stat, const Array<st_color>& colors);
    Array<st_color> getStatColors(const wxString& section, const wxString& stat);

    // ---- Tables of the statistics database ----
    // The tables expressions may name: from the connection's catalogue, or
    // (no connection, or nothing found) from the shipped schema script with
    // the four cache tables behind; "settings" left out, the cache tables
    // only with includeCache, the player table's aliases after "player" and
    // "lookup_actions" replaced by its four per-street aliases. error is
    // never written.
    static Array<wxString> getDatabaseTables(wxString& error, bool includeCache,
                                             SmartPointer<Connection> connection = SmartPointer<Connection>());
    // The fields of one table in column order: from the connection's
    // catalogue (a cache table without a connection: from a pooled
    // connection to the active database, error then holding the pool's
    // text when none is had), else from the schema script. A cache table's
    // answer without a connection is remembered per database (the report
    // statements are built on the GUI thread) until forgetCacheTableFields.
    static Array<wxString> getDatabaseTableFields(const wxString& table, wxString& error,
                                                  SmartPointer<Connection> connection = SmartPointer<Connection>());
    // Forgets the remembered fields of a cache table in every database (of
    // every table when table is empty): the table was rebuilt.
    static void forgetCacheTableFields(const wxString& table);
    // Forgets every remembered answer of the catalogue (cache tables'
    // fields, temporary columns' probed types): another database may now
    // answer to the active name.
    static void forgetCatalogueAnswers();
    // Asks the active database, through connection, for the fields of the
    // four cache tables now, so that the first report build finds them
    // remembered.
    static void readCacheTableFields(SmartPointer<Connection> connection);

    // ---- Reports as SQL, query plans and query XML ----
    // One statement over the hand tables selecting the columns of a section,
    // with the filter markers the query engine resolves. With filter set,
    // player-statistics sections may also get a statement over the cache
    // tables: the result is then "CACHE|" + statement + "|CACHE BEGIN|" +
    // cached statement. An empty text when the columns name no table.
    wxString buildQuerySQL(const wxString& section, Array<wxString> columns, Array<wxString> conditions,
                           Array<wxString> groupBy, const wxString& orderBy, bool activePlayer, bool filter, bool hud,
                           wxString& error);
    // The query plan of a report (info is filled, lists appended to).
    void buildQuery(const wxString& section, const wxString& report, bool hud, query_info& info);
    // The report as query XML text.
    wxString buildQueryXml(const wxString& section, const wxString& report, bool hud);

    // ---- Statistics cache ----
    // Per database, game and kind a cache table holds per player, stake level,
    // table size and position type the sums of the section's cacheable
    // columns over the hands up to its progress row ("cache_update:" + game
    // prefix in the settings table). Reports read the cache plus the hands
    // newer than the progress value, so every operation below keeps the
    // table and its progress row moving together, in one transaction, under
    // an advisory lock of the kind.

    // The cache description of one database, game and kind.
    struct cache_info
    {
        wxString database;
        // "Holdem" or "Omaha".
        wxString game;
        bool tournament = false;
        wxString section;
        // "holdem", "tourney_omaha", ...
        wxString prefix;
        // "id_limit" or "id_blinds".
        wxString keyColumn;
        // The cached columns under their definition names, "position_type"
        // first, as the database's cache table has them.
        Array<wxString> columns;
        wxString progressSql;
        // The aggregations of the hands in ({1}, {2}] of one player ({3})
        // and of all players; rows of id_player, key column, cnt_players
        // and one value per column.
        wxString playerSql;
        wxString allPlayersSql;
        // The statement that adds one aggregation's rows to the cache table:
        // "{sql}" stands for the aggregation.
        wxString mergeSql;
    };

    // Columns of the section that the cache can hold: not grouping, an
    // aggregate in the expanded expression, not excluded. Shipped section
    // first, then the customised one, each name once.
    Array<wxString> getCacheableColumns(const wxString& section);
    // The cacheable columns of the game and kind that the connection's
    // cache table has, "position_type" first.
    Array<wxString> cacheGetCachedColumns(SmartPointer<Connection> conn, const wxString& game, bool tourney);
    // A copy of the description (built on first request); null when it
    // cannot be built (err says why).
    SmartPointer<cache_info> findCacheInfo(SmartPointer<Connection> conn, const wxString& game, bool tournament,
                                           wxString& err);
    // Whether the cache table exists, keeps its amounts with every decimal
    // (an earlier version rounded them) and covers the newest hand.
    bool cacheComplete(SmartPointer<Connection> conn, const wxString& game, bool tournament);
    // Whether a cacheable column has no column in its cache table (only a
    // rebuild helps then); an empty game asks all four kinds.
    bool cacheNeedsUpdate(SmartPointer<Connection> conn, const wxString& game, bool tournament);
    // Folds the hands newer than the progress row into the cache table, all
    // players in one statement or player by player. The cache rows and the
    // progress row are one transaction: with lazyCommit its commit does not
    // wait for the server to write it to disk (a commit that a failing
    // machine loses takes the progress with it, and the next update folds
    // the same hands in again).
    bool cacheUpdate(SmartPointer<Connection> conn, const wxString& game, bool tournament, bool allPlayers,
                     wxString& err, bool lazyCommit = false);
    // Brings the four cache tables to the current definitions: tables that
    // lack a column (all with force) are rebuilt, filled from the hands with
    // populate and empty otherwise; the others are updated incrementally
    // with populate.
    bool cacheUpdate(SmartPointer<Connection> conn, wxString& err, bool populate, bool force);
    // The share of the running cache update's current part done so far, in
    // percent (0 before it starts); any thread may ask.
    int cacheUpdatePercent() const { return m_cacheCounter; }
    // Recreates, empty, the cache tables that lack their columns; run for
    // every new pooled connection.
    void cacheVerify(SmartPointer<Connection> conn);
    // How much of each kind's hands the cache covers, as one line
    // ("Cache Status: Holdem: 90%   Omaha: 0%"; "" when no kind has hands or
    // progress). With advice the line starts "UPDATE " when the combined
    // share is above sm_cacheRebuildPercent, else "REBUILD ", then
    // "Combined: N%   " and the kinds.
    wxString cacheStatus(SmartPointer<Connection> conn, bool advice);
    // Empties the cash and/or tournament cache table of the game ("Holdem"
    // or "Omaha", any case) and sets its progress to 0. Runs in the
    // connection's open transaction, or in one of its own when none is open.
    bool cacheClear(SmartPointer<Connection> conn, const wxString& game, wxString& err, bool cash, bool tournament);
    // Adds the alias player's rows of the four cache tables to the main
    // player's rows of the same group (a group the main player lacks is
    // taken over) and deletes the alias's rows. Transaction as cacheClear.
    bool cacheMergePlayers(SmartPointer<Connection> conn, int mainPlayer, int aliasPlayer, wxString& err);

    // ---- Definition files ----
    // Rebuilds both lists from the shipped and the user's files.
    void loadStats();
    // Writes the customised list to the user's files (the previous ones kept
    // as ".backup"), drops the cached report queries and emits
    // m_statsChanged. False when a file could not be written (logged, and
    // the reason in error when given).
    bool saveStats(wxString* error = nullptr);
    // How many times the definitions were loaded: a window that shows them
    // sees by a change that what it listed may be gone.
    int loadGeneration();

    // Blocks of the definition streams: each writes when the stream is
    // storing and reads otherwise. custom says whether the list read into is
    // the customised one (its records are not protected).
    static void serializeSections(wxSerialize& ar, Array<st_section>& sections);
    static void serializeCategories(wxSerialize& ar, Array<st_section>& sections);
    static void serializeColumns(wxSerialize& ar, Array<st_section>& sections, bool custom);
    static void serializeVariables(wxSerialize& ar, Array<st_section>& sections, bool custom);
    static void serializeStats(wxSerialize& ar, Array<st_section>& sections, bool custom);
    static void serializeStatOvers(wxSerialize& ar, Array<st_section>& sections);
    static void serializeReports(wxSerialize& ar, Array<st_section>& sections, bool custom);
    static void serializeReportOvers(wxSerialize& ar, Array<st_section>& sections);

private:
    StatManager(const StatManager&) = delete;
    StatManager& operator=(const StatManager&) = delete;

    // Expression walks; the lock is held by the public caller. path holds
    // the names being expanded, so that a definition that refers to itself
    // ends its walk.
    void extractStatsInto(const wxString& section, const wxString& expression, Array<wxString>& list);
    void extractVariablesInto(const wxString& section, const wxString& expression, Array<wxString>& list,
                              Array<wxString>& path);
    void exprColumnsInto(const wxString& section, const wxString& expression, Array<wxString>& list,
                         Array<wxString>& path);
    // cycle, when given, receives the first statistic met again on the path.
    wxString expandVariables(const wxString& section, const wxString& expression, Array<wxString>& path,
                             wxString* cycle);
    wxString expandColumns(const wxString& section, const wxString& expression, bool keepColumns,
                           bool parenthesize, Array<wxString>& path);
    void extractColumnsInto(const wxString& section, const wxString& expression, Array<wxString>& list,
                            Array<wxString>& path);
    // The names a statistic's expressions give through one of the walks
    // above, later duplicates removed.
    Array<wxString> statNames(const wxString& section, const wxString& stat, int kind);
    void collectItems(const wxString& section, const wxString& stat, Array<wxString>& stats,
                      Array<wxString>& columns, Array<wxString>& variables, Array<wxString>& path);
    // The first override of the key whose value begins with name + ":" and
    // holds an entry beginning with entry; the rest of that entry.
    wxString checkNamedOverride(const wxString& section, const wxString& report, const wxString& key,
                                const wxString& name, const wxString& entry);

    // Drops the descriptions of one database, game and kind (its table was
    // recreated with other columns).
    void dropCacheInfo(const wxString& database, const wxString& game, bool tournament);

    wxMutex m_cacheLock{wxMUTEX_RECURSIVE};
    Array<cache_info> m_cacheInfos;
    // The last progress percentage logged by a per-player cache run.
    std::atomic<int> m_cacheCounter{0};

    wxMutex m_lock;
    Array<st_section> m_sections;
    Array<st_section> m_customSections;
    // Whether the user's files hold definitions that the last load could
    // not take in whole (a damaged or refused file, or no shipped sections
    // to attach them to); such a file is copied aside before a save
    // replaces it. Set until the first load.
    bool m_customStatsAtRisk = true;
    bool m_customReportsAtRisk = true;
    // Counts the loads, so that a save clears the flags above only when no
    // load came between its copy of the store and its writes.
    int m_loadGeneration = 0;
};
