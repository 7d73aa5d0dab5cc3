// A report or statistic query: SQL, select columns, in-memory variables,
// display columns, graph series and summaries, run against a connection.
//
// A query is built once from query XML (parseXml) and then run any number of
// times. Rows are read with next(); after each true return the caller reads
// the row's cells (getFormatted, getToolTip, ...), after the false return the
// summary cells (getFormattedSummary). Rows may come from a run or from any
// result set handed over with setResultSet.
//
// One re-entrant lock guards the whole object: a worker thread reading rows
// and the GUI thread formatting cells share a query through it, and the
// query's own operations call each other while holding it.
#pragma once

#include "Database/Connection.h"
#include "Query/Filter.h"
#include "Query/QueryExpression.h"
#include "Foundation/Array.h"
#include "Foundation/ThreadPool.h"
#include "Statistics/StatManager.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class wxColour;
class XPathExpression;

// A printf number format for one value, checked once and then applied to
// many values. "%%" is a literal pair; any other "%" opens one conversion
// written as a sign or digits, or "." and digits, followed by "f" or "d" (at
// most one conversion, at most three digits). A format ending in "%%" is
// refused, and a refused format is replaced by "%.2f".
class QueryNumberFormat
{
public:
    QueryNumberFormat();
    explicit QueryNumberFormat(const wxString& format);

    bool isValid() const { return m_kind != kind_refused; }
    // "d" takes the value as an integer, "f" as a double, both read as
    // expressions read a number.
    wxString apply(const QE_Token& value) const;

private:
    enum kind_e
    {
        kind_refused,
        kind_literal, // no conversion
        kind_floating,
        kind_integer
    };
    kind_e m_kind;
    std::string m_format; // UTF-8
    bool m_ascii;
    // For "%.Nf" between literal texts: N and the texts ("%%" made "%");
    // -1 for the other forms, which go through printf.
    int m_precision;
    wxString m_prefix;
    wxString m_suffix;
};

class Query
{
public:
    // How a column value is read from the result set and turned into a token.
    enum valtype_e
    {
        valtype_none = 0,     // nothing is read; the previous value stays
        valtype_untyped = 1,  // read as text
        valtype_string = 2,   // "string"
        valtype_int = 3,      // "int"
        valtype_bigint = 4,   // "bigint", kept as text
        valtype_float = 5,    // "float"
        valtype_bool = 6,     // "bool"
        valtype_date = 7      // "date"
    };

    // How a column is summarised over the rows (the summary text resolved
    // once, since it is consulted for every column of every row).
    enum summary_e
    {
        summary_other = 0, // any other text: nothing is summarised
        summary_sum,
        summary_average,
        summary_count,
        summary_countunique,
        summary_min,
        summary_max,
        summary_copy,
        summary_append
    };

    // One select column or variable (and their group copies).
    struct resultset_info
    {
        wxString name;
        valtype_e type = valtype_untyped;
        // Variables only: the expression source, quoted in error messages.
        wxString expression;
        QE_Token value;
        // Lower case: "sum", "average", "count", "countunique", "min", "max",
        // "copy" or "append"; other texts do nothing.
        wxString summary;
        summary_e summaryKind = summary_other;
        QE_Token accumulator;
        // "min" and "max": a value was folded in. An empty text folded in is
        // a value of its own (a blank currency is lower than any other), not
        // an accumulator still waiting for its first value.
        bool filled = false;
        // "countunique": the distinct values seen in this run.
        std::unordered_set<wxString> distinct;
        // The summary-weight column: its values add to the weight sum.
        bool weight = false;
        // The column has no total: its summary is "copy" (the last row's
        // value, which is how a row's key such as a player or a limit is
        // kept) or the "count" a column takes when no summary is given.
        bool noTotal = false;
        // Carries the value into expressions.
        SmartPointer<QE_FunctionVariable> variable;
        // Variables only: the parsed expression.
        Array<QE_Token> tokens;

        // given: the kind was written for the column, not defaulted.
        void setSummary(const wxString& kind, bool given = true);
        // Empties the accumulator for a new run or group.
        void resetSummary()
        {
            accumulator = QE_Token();
            filled = false;
            distinct.clear();
        }
    };

    // One display column.
    struct display_info
    {
        wxString title;
        wxString detail;
        bool visible = true;
        int width = 0;
        wxString align;
        wxString value;
        // "/" followed by a printf number format, or an expression.
        wxString format;
        wxString summaryFormat;
        // The summary format was written for the column, not taken from its
        // format.
        bool summaryFormatGiven = false;
        // The summary cell is blank: the column has no summary format of its
        // own and its value names a column without a total.
        bool summaryBlank = false;
        wxString lastFormatted;
        int labelX = 0, labelY = 0, valueX = 0, valueY = 0;
        Array<QE_Token> valueTokens;
        Array<QE_Token> formatTokens;        // empty for a "/" format
        Array<QE_Token> summaryFormatTokens; // likewise
        // The "/" formats, prepared once.
        QueryNumberFormat numberFormat;
        QueryNumberFormat summaryNumberFormat;
        // Filled for a value written "(" numerator "/" denominator ") * 100".
        Array<QE_Token> percentNumTokens;
        Array<QE_Token> percentDenTokens;
        QE_Token current;
        // Running total in summary-average mode; the text "IGNORE" keeps the
        // column out of averaging.
        QE_Token average;
    };

    // One graph series.
    struct graph_info
    {
        wxString title;
        wxString display;
        wxString value;
        wxString currentDisplay;
        double currentValue = 0;
        Array<QE_Token> displayTokens;
        Array<QE_Token> valueTokens;
    };

    // One group range; a date-range grouping keeps its current group's start
    // and end in the first entry.
    struct group_info
    {
        wxString min;
        wxString max;
        wxString value;
    };

    // A hook that rewrites a run's statement (installed with setSqlEditor).
    class SqlEdit
    {
    public:
        virtual ~SqlEdit();
        virtual wxString edit(wxString sql);
    };

    // A background run's worker on the thread pool: connects when no
    // connection was given, runs the statement, then the sub-query. It
    // works on copies of everything it needs, so that its query may start
    // another run or be destroyed meanwhile; the query collects its result
    // through executeComplete once isComplete says so.
    class QueryThread : public ThreadInterface
    {
    public:
        QueryThread(Query* query, wxString name, wxString logPrefix, bool log);
        ~QueryThread() override;

        // Hands the job to the pool; the job is owned by the returned handle
        // (and by the pool while it runs). params and filter are the run's,
        // passed on to the sub-query.
        SmartPointer<QueryThread> execute(wxString sql, wxString database, bool wait,
                                          SmartPointer<Connection> connection, SmartPointer<Query> subQuery,
                                          SmartPointer<Query::SqlEdit> editor, Array<wxString> params,
                                          const Filter& filter);
        void entry() override;
        // Whether the run is over (false while the job's lock is busy).
        bool isComplete();
        // Cancels the statement on the job's connection and has its session
        // renewed on a pool thread; a job that has not yet sent its
        // statement does not send it.
        void cancel();
        // Called at the end of entry, once isComplete is true.
        void setNotice(std::function<void()> notice) { m_notice = std::move(notice); }

        // The outcome, read once isComplete is true.
        SmartPointer<Connection> takeConnection();
        SmartPointer<ResultSet> takeResultSet();
        wxString getError();

    private:
        void run();

        // Identifies the run's owner; never dereferenced, since the owner
        // may be destroyed while the job runs.
        Query* m_query;
        wxString m_name;
        wxString m_sql;
        wxString m_error;
        wxString m_database;
        SmartPointer<Connection> m_connection;
        bool m_complete = false;
        wxString m_logPrefix;
        bool m_log;
        bool m_wait = false;
        SmartPointer<Query> m_subQuery;
        SmartPointer<ResultSet> m_resultSet;
        SmartPointer<Query::SqlEdit> m_editor;
        // Guards the complete flag, the connection and the cancel request.
        wxMutex m_mutex;
        bool m_cancelled = false;
        std::function<void()> m_notice;
        Array<wxString> m_params;
        Filter m_filter;
    };

    // Loads query XML: text starting with "<" is the XML itself; otherwise
    // the path of a query file, or the name of one in Data/Queries below the
    // program's data folder. Throws Exception when it cannot be loaded.
    explicit Query(wxString text);
    // A report's query built from the statistics definitions of manager (the
    // process-wide store when null); hud builds the HUD's form of the plan.
    // Exceptions of the plan builder and the expression parser pass through.
    Query(wxString section, wxString report, bool hud, StatManager* manager);
    // A query built from a report plan already made.
    explicit Query(const StatManager::query_info& plan);

    // The expressions that building a query from one plan parses, in the
    // order it parses them: made by the first query built from the plan and
    // then only read, so that queries built later from the same plan (on any
    // thread) take the parsed lists instead of parsing again. Parsed lists
    // are never changed in place, so every such query evaluates them with
    // plans and values of its own.
    struct parsed_plan
    {
        struct entry
        {
            wxString text;
            int functions = 0;   // functions the predicate had when it parsed
            bool parsed = false; // false: the text does not parse (parsed again, to log it)
            Array<QE_Token> tokens;
        };
        std::vector<entry> entries;
    };
    // A query built from plan, with the parsed expressions of parsed when it
    // holds them; otherwise parsed receives this query's once it is built.
    // Each entry is used only while this query asks for the same text with
    // the same functions (a plan that reads otherwise is parsed as usual).
    Query(const StatManager::query_info& plan, std::shared_ptr<const parsed_plan>& parsed);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Reads one query XML document into this (new) query.
    void parseXml(wxString text);
    // Builds this (new) query from a report's plan.
    void loadFromStatManager(wxString section, wxString report, bool hud, StatManager* manager);
    void loadFromPlan(const StatManager::query_info& plan);

    // --- model ---------------------------------------------------------------
    wxString getName() { return m_name; }
    // The statement with its filter markers and placeholders, and the
    // statement over the statistics cache tables.
    wxString getSql() { return m_sql; }
    wxString getCacheSql() { return m_cacheSql; }
    Array<wxString> getParms() { return m_parms.copy(); }
    Filter getFilters() { return m_filter; }
    SmartPointer<Connection> getConnection() { return m_connection; }
    SmartPointer<ResultSet> getResultSet() { return m_resultSet; }
    SmartPointer<Query> getSubQuery() { return m_subQuery; }
    // Rows from another source, evaluated by next().
    void setResultSet(SmartPointer<ResultSet> rows);
    // The rows of a run made elsewhere with these parameters and filter,
    // taken as if this query had made the run: the per-run state is reset
    // as a run resets it, and the parameters and filter are kept for what
    // reads them afterwards (titles naming parameters, lookups that run
    // with the query's filter).
    void takeRows(Array<wxString> params, const Filter& filter, SmartPointer<ResultSet> rows);
    bool isExecuting();

    bool hasSummary() { return m_hasSummary; }
    void setSummary(bool summary);
    void setSummaryAverage(bool average);
    void setLogQuery(bool log) { m_logQuery = log; }
    void setWaitForConnection(bool wait) { m_waitForConnection = wait; }
    void setAllowCache(bool allow) { m_allowCache = allow; }
    void setLogPrefix(wxString prefix) { m_logPrefix = prefix; }
    void setSqlEditor(SmartPointer<SqlEdit> editor) { m_sqlEditor = editor; }
    // The tracked table whose live values the live expression functions
    // read; -1 for a query that no table owns.
    int getLiveTableIndex() const { return m_liveTableIndex; }
    void setLiveTableIndex(int index) { m_liveTableIndex = index; }

    int getDisplayColCount();
    wxString getDisplayColTitle(int col);
    wxString getDisplayColDetail(int col);
    wxString getDisplayColAlign(int col);
    bool getDisplayColVisible(int col);
    int getDisplayColWidth(int col);
    // The kind of the column's current value.
    valtype_e getDisplayColType(int col);
    wxString getString(int col);
    double getDouble(int col);
    Array<int> getDisplayColSort();
    Array<bool> getDisplayColSortAsc();

    wxString getGraphTitle();
    wxString getGraphYAxisTitle();
    wxString getGraphYAxisFormat();
    wxString getGraphXAxisTitle();
    int getGraphYAxisMaxValue();
    int getGraphYAxisMinValue();
    int getGraphDatapointCount();
    wxString getGraphDatapointTitle(int index);
    wxString getGraphDatapointDisplay(int index);
    double getGraphDatapointValue(int index);

    // --- runs ----------------------------------------------------------------
    // Every run prepares the statement the same way (line breaks made
    // blanks, double blanks halved, the filter spliced in, the parameters
    // filled, the database's dialect and the SQL editor applied) and sends it
    // as one read-only statement.
    //
    // A run on the caller's thread; false with the error text when no rows
    // came back.
    bool execute(SmartPointer<Connection> connection, Array<wxString> params, Filter& filter, wxString& error);
    // The same on a pooled connection to the named database.
    bool execute(wxString database, Array<wxString> params, Filter& filter, wxString& error);
    // A run in the background, on a worker (a query with a sub-query, or
    // async false) or as an asynchronous statement; poll executeComplete.
    void executeBackground(SmartPointer<Connection> connection, Array<wxString> params, Filter& filter,
                           bool async);
    void executeBackground(wxString database, Array<wxString> params, Filter& filter, bool async);
    // True when the background run is over and its rows may be read (also
    // when no run is active); false while it runs or when it failed, the
    // error text then saying why.
    bool executeComplete(wxString& error);
    // Called on the worker as each later background run on a worker ends,
    // once executeComplete can tell, so that a poller need not wait for its
    // next poll. It must only hand work on: the query may be gone by then.
    void setCompletionNotice(std::function<void()> notice);
    // Abandons any run (its statement cancelled and collected, so that the
    // connection is free and has no transaction open) and resets the per-run
    // state: values, accumulators, the row count, the weight sum and the
    // current date-range group.
    void clear();
    // Abandons the run and the rows: cancels the statement, releases the
    // connection, drops the result set and the worker. The connection's
    // session is renewed on a pool thread, which holds it until then.
    void reset();

    // The statement with the filter spliced in at its markers (see
    // QueryFilters.cpp). useCache says on entry whether the statistics cache
    // statement may be used, on return whether it is.
    wxString applyFilters(wxString sql, wxString cacheSql, bool& useCache, Filter const& filter, wxString label);

    // The live part of a statement over the statistics cache reads the hands
    // newer than the cache. Beside the sub-select that reads the cache's
    // progress, the statement holds this marker for the kind ("holdem",
    // "tourney_omaha", ...); fillCacheProgress writes the stored progress
    // there as a number just before the statement runs, so that the planner
    // sees how few hands the live part reads (a sub-select's value is unknown
    // to it). The sub-select keeps the statement exact when the cache moves
    // on in between; a marker left unfilled makes the statement fail.
    static wxString cacheProgressMarker(const wxString& kind);
    static wxString fillCacheProgress(const wxString& sql, Connection& connection);

    // --- rows ----------------------------------------------------------------
    // The next row (or group); false at the end, after the summaries were
    // finished and the rows released. Expression errors leave as Exception
    // naming the variable, display column or graph series.
    bool next();
    // Folds the column's value into its accumulator, by its summary kind.
    static void calculateSummary(resultset_info& column);
    static summary_e summaryKind(const wxString& text);

    // --- cells ---------------------------------------------------------------
    wxString getFormatted(int col);
    wxString getFormattedSummary(int col);
    wxString getToolTip(int col);
    wxString getPercentDetails(int col);
    // The current row's colour as six upper-case hexadecimal digits, "" for
    // none (a colour of 000000 is none).
    wxString getDisplayRowColorText();
    // The same as a colour; invalid for none (defined in the window library).
    wxColour getDisplayRowColor();

    // Sub-queries nested deeper than this fail the load.
    static constexpr int maxSubQueryDepth = 8;

private:
    Query(wxString text, int depth);
    // Statement preparation: the steps that need no connection, and those
    // that do (dialect and SQL editor).
    wxString prepareStatement(const Array<wxString>& params, const Filter& filter);
    // The start of every run: the previous one abandoned and the per-run
    // state reset, the run's inputs kept.
    void beginRun(const Array<wxString>& params, const Filter& filter, bool async, const wxString& database);
    static wxString finishStatement(const wxString& sql, Connection& connection, SmartPointer<SqlEdit> editor);
    // Cancels a pending asynchronous statement and collects it; ends with
    // no pending statement.
    void abandonAsync();
    // Drops the worker, cancelling its statement when it is still running
    // (or always).
    void stopThread(bool always);
    void logRun(const wxString& kind, const wxString& sql);
    void load(wxString text);
    void parseSql(XPathExpression& xml, bool grouping);
    void parseSelect(XPathExpression& xml, int n, const wxString& type, const wxString& name, bool grouping,
                     bool raw);
    void parseVariables(XPathExpression& xml, bool grouping);
    void parseGrouping(XPathExpression& xml);
    void parseDisplay(XPathExpression& xml);
    void parseGraph(XPathExpression& xml);
    void parseSubQuery(XPathExpression& xml);
    // Shared by query XML and report plans: the expression contexts (the
    // group's only with grouping) with "row_count"; the grouping text (names, a
    // date range, the key's type, where each name is read from); a display
    // column's parsed expressions and percentage parts; the default sort,
    // average summaries and row colour.
    void createPredicates(bool grouping);
    void setGrouping(const wxString& grouping);
    void finishDisplayColumn(display_info& column);
    bool namesColumnWithoutTotal(const Array<QE_Token>& tokens);
    // Parses an expression of the query's definition with the query's
    // predicate, logging a failure (taken from or added to the parsed plan
    // when the query is being built with one).
    Array<QE_Token> parseExpression(const wxString& text);
    void setDisplayOptions(const wxString& sortStats, bool averageSummary, const wxString& averageIgnore,
                           const wxString& rowColor);

    void readValue(int column, valtype_e type, QE_Token& value);
    void finishSummaries();
    void summarise(Array<resultset_info>& columns);
    static void wholeTotal(QE_Token& total);
    void evaluateVariables(Array<resultset_info>& variables, QE_Predicate& predicate);
    void setRowCount(int count);
    bool nextGrouped();
    bool joinDateRange();
    void evaluateDisplay();
    void releaseRows();
    void logFormatError(int col, const wxString& format, const wxString& reason);
    static wxString errorText(const std::exception& error);
    // Rethrows an expression error naming the variable, display column or
    // series (1-based) and its expression.
    [[noreturn]] static void rethrowNamed(const std::exception& error, const wxString& what, int number,
                                          const wxString& expression);
    static wxString averageExpression(const wxString& format, const QE_Token& average);
    wxString graphText(const wxString& text);

    // Definition.
    wxString m_name;
    wxString m_sql;
    wxString m_cacheSql;
    // Why the plan cannot run (StatManager::query_info::refusal): every run
    // fails with it. "" when it can.
    wxString m_refusal;
    // Given to each background run on a worker (setCompletionNotice).
    std::function<void()> m_completionNotice;
    wxString m_definition;
    // Run state.
    wxString m_asyncSql;
    wxString m_database;
    bool m_async = false;
    SmartPointer<Connection> m_connection;
    SmartPointer<ResultSet> m_resultSet;
    double m_asyncStart = 0;
    bool m_summaryAverage = false;
    Array<wxString> m_parms;
    Filter m_filter;
    bool m_filterSubQuery = false;
    SmartPointer<Query> m_subQuery;
    // Columns and rows.
    Array<resultset_info> m_selects;
    Array<resultset_info> m_variables;
    Array<resultset_info> m_groupSelects;
    Array<resultset_info> m_groupVariables;
    SmartPointer<QE_FunctionVariable> m_rowCountVariable;
    valtype_e m_groupingType = valtype_untyped;
    wxString m_grouping;
    Array<wxString> m_groupingNames;
    Array<int> m_groupingColumns;
    Array<group_info> m_groups;
    bool m_rowPending = false;
    bool m_summariesFinished = false;
    QE_Token m_rowCountToken;
    SmartPointer<QE_Predicate> m_predicate;
    SmartPointer<QE_Predicate> m_groupPredicate;
    Array<QE_Token> m_rowColorTokens;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    int m_rowCount = 0;
    bool m_hasSummary = false;
    wxString m_summaryWeight;
    double m_weightSum = 0;
    Array<int> m_sortColumns;
    Array<bool> m_sortAscending;
    bool m_hud = false;
    // Display and graph.
    Array<display_info> m_displays;
    wxString m_graphTitle;
    wxString m_graphYTitle;
    wxString m_graphYFormat;
    int m_graphYMax = 0;
    int m_graphYMin = 0;
    wxString m_graphXTitle;
    Array<graph_info> m_graphs;
    // Re-entrant (the default kind of critical section on this platform).
    wxCriticalSection m_lock;
    wxString m_logPrefix;
    bool m_logQuery = true;
    bool m_waitForConnection = true;
    bool m_allowCache = true;
    SmartPointer<SqlEdit> m_sqlEditor;
    SmartPointer<QueryThread> m_queryThread;
    int m_liveTableIndex = -1;
    int m_depth = 0;
    // While a query is built with a parsed plan: the plan it takes from (and
    // its next entry), or the one it fills.
    const parsed_plan* m_parsedFrom = nullptr;
    size_t m_parsedNext = 0;
    parsed_plan* m_parsedInto = nullptr;
};

// Whether a printf format is safe for one floating-point value (see
// QueryNumberFormat).
bool prvValidateFormat(const wxString& format);
// The format applied to a value; a refused format is replaced by "%.2f".
wxString prvFormatNumber(const wxString& format, const QE_Token& value);
