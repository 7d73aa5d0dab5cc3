#include "TableFinder/SelectionStatistics.h"

#include "Database/CombinedResultSet.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Query/QueryManager.h"

#include <wx/utils.h>

#include <algorithm>
#include <set>

namespace selection {

namespace {

const wxString source = "WindowSelection::Worker::Entry";
const wxString filterReport = "__SW:FilterReport";

Filter::info item(const wxString& name, std::initializer_list<wxString> values)
{
    Filter::info i;
    i.name = name;
    for (const wxString& v : values)
        i.parameters.append(v);
    return i;
}

// A formatted cell as a number: colour markup and "{IGNORE}" removed.
double cellNumber(wxString text)
{
    if (text.StartsWith("{CLR:"))
        text = text.AfterFirst('}');
    text = wxReplace(text, "{IGNORE}", "");
    double value = 0;
    wxString trimmed = wxReplace(wxReplace(text, ",", ""), "$", "");
    trimmed.Trim(true).Trim(false);
    if (!trimmed.ToCDouble(&value) || !std::isfinite(value))
        return 0;
    return value;
}

// Waits for a background run; false when the stop test ends the wait.
bool awaitQuery(Query& query, const stats_run& run, wxString& error)
{
    while (!query.executeComplete(error)) {
        if (!error.empty())
            return true;
        if (run.stopRequested && run.stopRequested())
            return false;
        wxMilliSleep(1);
    }
    return true;
}

// Holds the run's lock, when it has one, while the guard lives.
std::unique_lock<std::recursive_mutex> holdRun(const stats_run& run)
{
    return run.lock ? std::unique_lock<std::recursive_mutex>(*run.lock) : std::unique_lock<std::recursive_mutex>();
}

// A query of its own from the run's plan under the key, the plan built by
// build on first use; null with the reason when it cannot be built. A plan
// that failed is not kept: the next table tries again and reports the same.
SmartPointer<Query> plannedQuery(stats_run& run, const wxString& key,
                                 const std::function<void(StatManager::query_info&)>& build, wxString& error)
{
    try {
        auto known = run.plans.find(key);
        if (known == run.plans.end()) {
            stats_run::planned planned;
            build(planned.plan);
            known = run.plans.emplace(key, planned).first;
        }
        return SmartPointer<Query>(new Query(known->second.plan, known->second.parsed));
    } catch (const std::exception& e) {
        error = wxString::Format("Unable to load Query. Reason: %s", wxString::FromUTF8(e.what()));
    } catch (...) {
        error = "Unable to load Query. Reason: Unknown Exception Occurred";
    }
    return SmartPointer<Query>();
}

Array<double> intsAsDoubles(const Array<int>& values)
{
    Array<double> out;
    for (int i = 0; i < values.getSize(); ++i)
        out.append(values.access(i));
    return out;
}

} // namespace

wxString tableDetailReport(int game)
{
    return wxString(game == 0 ? "Holdem" : "Omaha") + " Cash Player Statistics/Seatwise-Players";
}

void beginStatsRun(stats_run& run, int game)
{
    run.game = game;
    const wxString name = tableDetailReport(game);
    run.section = name.BeforeFirst('/');
    run.report = name.AfterFirst('/');
    run.savedOverrides = StatManager::inst()->getReportOverride(run.section, run.report);
    run.scoring = WindowSelectionOptions::scoring();
    run.currentLimitOnly = WindowSelectionOptions::currentLimitOnly();
    run.parameters = Array<wxString>();
    run.parameters.append(wxString::Format("%d", WindowSelectionOptions::minHandsRequired()));
    Array<Array<wxString>> encoded;
    WindowSelectionOptions::getFilters(run.filterTypes, encoded, run.filterActions, run.filterColors);
    run.filterRules = Array<Array<wxString>>();
    for (int f = 0; f < encoded.getSize(); ++f) {
        Array<wxString> decoded;
        for (int r = 0; r < encoded.access(f).getSize(); ++r)
            decoded.append(decodeRule(encoded.access(f).access(r)));
        run.filterRules.append(decoded);
    }
    run.tablesDone = 0;
    run.plans.clear();
    run.scores.clear();
}

wxString playerScore(const stats_run& run, const SelectionTableInfo& table)
{
    if (run.scoring == WindowSelectionOptions::scoring_none)
        return wxString();
    StatManager* stats = StatManager::inst();
    const wxString category = scoreCategory(table.seats, table.structure);
    Array<wxString> rules;
    Array<double> scores;
    if (run.scoring == WindowSelectionOptions::scoring_builtin)
        WindowSelectionOptions::getScoreRulesBuiltin(category, rules, scores);
    else
        WindowSelectionOptions::getScoreRules(category, rules, scores, true);
    auto expand = [&](const wxString& stat) {
        const wxString value = stats->getStatValue(run.section, stat);
        return value.empty() ? wxString() : stats->expandColumnExpr(run.section, value, true, true);
    };
    const wxString expression = rulesExpression(rules, scores, expand);
    return scoreExpression(run.scoring, scoreWeight(table.seats), expression, expand("BB/100"));
}

namespace {

// The table's player-score expression, built once per run for each kind of
// table: building it expands every rule's statistics.
const wxString& runScore(stats_run& run, const SelectionTableInfo& table)
{
    const wxString key = scoreCategory(table.seats, table.structure) + "\n" + scoreWeight(table.seats);
    auto found = run.scores.find(key);
    if (found == run.scores.end())
        found = run.scores.emplace(key, playerScore(run, table)).first;
    return found->second;
}

// The table's query, a query of its own from the run's plan for the
// table's player score; null with the reason when it cannot be built.
// Called with the run's lock held.
SmartPointer<Query> detailQuery(stats_run& run, const SelectionTableInfo& table, wxString& error)
{
    StatManager* stats = StatManager::inst();
    const wxString score = runScore(run, table);
    if (!stats->containsReport(run.section, run.report))
        return QueryManager::inst()->getQuery(tableDetailReport(run.game), error, false);
    return plannedQuery(
        run, "detail\n" + score,
        [&](StatManager::query_info& plan) {
            if (score.empty()) {
                stats->buildQuery(run.section, run.report, false, plan);
                return;
            }
            Array<StatManager::st_override> list = run.savedOverrides.copy();
            StatManager::st_override o;
            o.key = "stat:value:_SW_PlayerScore";
            o.value = score;
            list.append(o);
            stats->setReportOverride(run.section, run.report, list);
            try {
                stats->buildQuery(run.section, run.report, false, plan);
            } catch (...) {
                stats->setReportOverride(run.section, run.report, run.savedOverrides);
                throw;
            }
            stats->setReportOverride(run.section, run.report, run.savedOverrides);
        },
        error);
}

// Gives the table its query unless it has one; false with the reason when
// it cannot be built. Called with the run's lock held.
bool tableQuery(stats_run& run, SelectionTableInfo& table, wxString& error)
{
    if (table.query.isNull())
        table.query = detailQuery(run, table, error);
    return !table.query.isNull();
}

// The limit a table's query keeps to (with the current-limit option): the
// table's limit without its table size for the larger tables.
wxString restrictedLimit(const SelectionTableInfo& table)
{
    wxString limit = table.limit;
    if (limit.Contains("10 max") || limit.Contains("9 max") || limit.Contains("8 max"))
        limit = limit.BeforeLast('(').Trim(true);
    return limit;
}

// The restriction to the players the sub-select returns (none when it is
// empty), and to the limit with the current-limit option.
Filter::group restriction(const stats_run& run, const wxString& sql, const wxString& limit)
{
    Filter::group root;
    root.combination = Filter::group::combine_and;
    root.section = run.game == 0 ? "Holdem Cash" : "Omaha Cash";
    if (!sql.empty())
        root.items.append(item("Hud - Players In", {sql}));
    Filter::group players;
    players.combination = Filter::group::combine_or;
    if (sql.empty())
        players.items.append(item("Hud - Players", {"-1", ""}));
    root.groups.append(players);
    if (run.currentLimitOnly) {
        Filter::group limits;
        limits.combination = Filter::group::combine_or;
        limits.items.append(item("Hud - Limits", {limit}));
        root.groups.append(limits);
    }
    return root;
}

} // namespace

Filter::group playerRestriction(const stats_run& run, const SelectionTableInfo& table)
{
    return restriction(run, playerRestrictionSql(table.players, table.siteId), restrictedLimit(table));
}

namespace {

// Tables in one shared statement at most.
constexpr int tablesPerStatement = 500;
// The column of the player's name in the rows of a table's statement.
const wxString playerNameColumn = "str_player_name_real";

typedef std::pair<int, wxString> seat_key; // site and lower-cased name

// The rows of a statement of the shared reading; null when it failed or the
// link to the server was lost (the tables' own statements then say why).
SmartPointer<ResultSet> readRows(Connection& connection, const wxString& sql)
{
    try {
        wxString error;
        return connection.execute(sql, error);
    } catch (const ConnectionLostException&) {
        return SmartPointer<ResultSet>();
    }
}

// The main players of the given site and name pairs, for each pair; false
// when they cannot be read.
bool mainPlayers(Connection& connection, const seated_names& names, std::map<seat_key, std::set<int>>& out)
{
    SmartPointer<ResultSet> rows = readRows(
        connection, "SELECT p.id_site, p.player_name_search, CASE WHEN p.id_player_alias <> 0 THEN p.id_player_alias "
                    "ELSE p.id_player END FROM player p WHERE (" +
                        seatedCondition(names) + ")");
    if (rows.isNull())
        return false;
    while (rows->next())
        out[seat_key(rows->getInt(0), rows->getString(1))].insert(rows->getInt(2));
    return true;
}

// For each player name, the main players among mains that the rows of that
// name may be credited to: the main players of that name and those whose
// alias has it. False when they cannot be read.
bool creditedMains(Connection& connection, const std::set<int>& mains, std::map<wxString, std::set<int>>& out)
{
    wxString list;
    for (int id : mains)
        list += (list.empty() ? "" : ",") + wxString::Format("%d", id);
    SmartPointer<ResultSet> rows = readRows(connection, "SELECT p.player_name, p.id_player, p.id_player_alias FROM "
                                                        "player p WHERE p.id_player IN (" +
                                                            list + ") OR p.id_player_alias IN (" + list + ")");
    if (rows.isNull())
        return false;
    while (rows->next()) {
        std::set<int>& credited = out[rows->getString(0)];
        for (int column : {1, 2})
            if (mains.count(rows->getInt(column)))
                credited.insert(rows->getInt(column));
    }
    return true;
}

// Whether a statement gives one row per player name: its outer level groups
// by the name alone (or it is empty, a statement that is not run).
bool groupsByPlayerName(const wxString& sql)
{
    if (sql.empty())
        return true;
    Array<wxString> selects, groups;
    CombinedResultSet::parseStatement(sql, selects, groups);
    return groups.getSize() == 1 && groups.access(0) == playerNameColumn;
}

// One shared statement for tables whose queries differ only in their
// players; the tables it answers get their query and rows and true in
// fetched. False when the stop test ended the wait.
bool fetchShared(stats_run& run, Array<SelectionTableInfo>& tables, const std::vector<int>& members,
                 const wxString& limit, Array<bool>& fetched)
{
    Connection& connection = *run.connection;
    seated_names names;
    for (int t : members) {
        const SelectionTableInfo& table = tables.access(t);
        for (int p = 0; p < table.players.getSize(); ++p)
            names[table.siteId].insert(table.players.access(p).Lower());
    }
    std::map<seat_key, std::set<int>> seatMains;
    if (!mainPlayers(connection, names, seatMains))
        return true;
    std::vector<std::set<int>> tableMains(members.size());
    std::set<int> mains;
    for (size_t m = 0; m < members.size(); ++m) {
        const SelectionTableInfo& table = tables.access(members[m]);
        for (int p = 0; p < table.players.getSize(); ++p) {
            auto found = seatMains.find(seat_key(table.siteId, table.players.access(p).Lower()));
            if (found != seatMains.end())
                tableMains[m].insert(found->second.begin(), found->second.end());
        }
        mains.insert(tableMains[m].begin(), tableMains[m].end());
    }
    std::map<wxString, std::set<int>> credited;
    if (!mains.empty() && !creditedMains(connection, mains, credited))
        return true;

    SmartPointer<Query> shared;
    Filter filter(wxString{});
    {
        const std::unique_lock<std::recursive_mutex> guard = holdRun(run);
        wxString error;
        shared = detailQuery(run, tables.access(members.front()), error);
        if (shared.isNull() || !shared->getSubQuery().isNull() || !groupsByPlayerName(shared->getSql()) ||
            !groupsByPlayerName(shared->getCacheSql()))
            return true;
        Filter::group root = restriction(run, playersRestrictionSql(names), limit);
        filter.setFilters(root);
    }
    shared->setLogQuery(false);
    shared->executeBackground(run.connection, run.parameters, filter, false);
    wxString error;
    if (!awaitQuery(*shared, run, error))
        return false;
    // A failed statement leaves its tables to statements of their own, which
    // report the failure.
    SmartPointer<ResultSet> rows = error.empty() ? shared->getResultSet() : SmartPointer<ResultSet>();
    PostgresResultSet* all = dynamic_cast<PostgresResultSet*>(rows.get());
    if (!all || all->getColumnCount() == 0 || all->getColumnName(0) != playerNameColumn)
        return true;

    // Each row's name and the main players it is credited to.
    std::vector<const std::set<int>*> rowMains;
    std::set<wxString> seen;
    while (rows->next()) {
        const wxString name = rows->getString(0);
        auto found = credited.find(name);
        if (found == credited.end() || !seen.insert(name).second)
            return true;
        rowMains.push_back(&found->second);
    }
    rows->restart();

    // A table takes the rows credited to its players. A row also credited
    // to a player of another table only (two players of one name, or of
    // one alias, at different tables) holds more than the table's own
    // statement would: such a table is left to a statement of its own.
    for (size_t m = 0; m < members.size(); ++m) {
        const std::set<int>& own = tableMains[m];
        std::vector<int> picked;
        bool exact = true;
        for (size_t r = 0; r < rowMains.size() && exact; ++r) {
            int owned = 0;
            for (int id : *rowMains[r])
                owned += own.count(id) ? 1 : 0;
            if (owned == 0)
                continue;
            exact = owned == static_cast<int>(rowMains[r]->size());
            picked.push_back(static_cast<int>(r));
        }
        if (!exact)
            continue;
        SelectionTableInfo& table = tables.access(members[m]);
        Filter tableFilter(wxString{});
        {
            const std::unique_lock<std::recursive_mutex> guard = holdRun(run);
            Filter::group root = playerRestriction(run, table);
            tableFilter.setFilters(root);
        }
        table.result = all->pick(picked);
        table.query->takeRows(run.parameters, tableFilter, table.result);
        fetched.access(members[m]) = true;
    }
    return true;
}

} // namespace

Array<bool> fetchStatistics(stats_run& run, Array<SelectionTableInfo>& tables)
{
    Array<bool> fetched;
    for (int t = 0; t < tables.getSize(); ++t)
        fetched.append(false);
    if (run.connection.isNull() || !dynamic_cast<PostgresConnection*>(run.connection.get()))
        return fetched;
    // The tables whose statements differ only in their players: those of
    // one statement text that keep to one limit. A table without players
    // has a statement of its own.
    std::map<std::pair<wxString, wxString>, std::vector<int>> kinds;
    for (int t = 0; t < tables.getSize(); ++t) {
        SelectionTableInfo& table = tables.access(t);
        if (table.players.getSize() == 0)
            continue;
        const std::unique_lock<std::recursive_mutex> guard = holdRun(run);
        wxString error;
        if (!tableQuery(run, table, error))
            continue;
        const wxString limit = run.currentLimitOnly ? restrictedLimit(table) : wxString();
        kinds[std::make_pair(table.query->getSql() + "\n" + table.query->getCacheSql(), limit)].push_back(t);
    }
    for (const auto& kind : kinds)
        for (size_t first = 0; first < kind.second.size(); first += tablesPerStatement) {
            const size_t end = std::min(kind.second.size(), first + tablesPerStatement);
            const std::vector<int> members(kind.second.begin() + first, kind.second.begin() + end);
            if (!fetchShared(run, tables, members, kind.first.second, fetched))
                return fetched;
        }
    return fetched;
}

table_stats tableStatistics(stats_run& run, SelectionTableInfo& table, bool runQuery, bool rowsFetched)
{
    table_stats out;
    StatManager* stats = StatManager::inst();
    Filter filter(wxString{});
    SmartPointer<Query> query;
    {
        const std::unique_lock<std::recursive_mutex> guard = holdRun(run);
        wxString error;
        if (!tableQuery(run, table, error))
            out.error = error;
        query = table.query;
        Filter::group root = playerRestriction(run, table);
        filter.setFilters(root);
    }
    if (query.isNull())
        return out;

    if (run.tablesDone++ > 0)
        query->setLogQuery(false);
    if (runQuery && !rowsFetched && !run.connection.isNull()) {
        query->executeBackground(run.connection, run.parameters, filter, false);
        wxString error;
        if (!awaitQuery(*query, run, error)) {
            out.stopped = true;
            return out;
        }
        if (!error.empty()) {
            logMessage(source, "Statistics query failed: " + error);
            out.error = error;
        }
        // A failed run has no rows to show.
        SmartPointer<ResultSet> rows = error.empty() ? query->getResultSet() : SmartPointer<ResultSet>();
        const std::unique_lock<std::recursive_mutex> guard = holdRun(run);
        table.result = rows;
    }
    SmartPointer<ResultSet> rows = table.result;
    const int n = rows.isNull() ? 0 : rows->getRowCount();
    out.withStats = n;

    // The averages of the seated players.
    if (n > 0) {
        query->setResultSet(rows);
        query->setSummary(true);
        query->setSummaryAverage(true);
        while (query->next()) {
        }
        rows->restart();
        query->setResultSet(rows);
    }
    const double stackAverage = average(table.stacks);
    const double tablesAverage = average(intsAsDoubles(table.tables));
    int k = 0;
    for (int c = 1; c < query->getDisplayColCount(); ++c) {
        const wxString title = query->getDisplayColTitle(c);
        if (title.StartsWith("{IMG:"))
            continue;
        ++k;
        average_cell cell;
        cell.column = 6 + k;
        if (c == 1 && title == "Stack") {
            cell.display = wxFormatMoney(stackAverage, 2, true, "$");
            cell.sort = wxString::Format("%.2f", stackAverage);
        } else if (c == 3 && title == "Tables") {
            cell.display = cell.sort = wxString::Format("%.2f", tablesAverage);
        } else if (n == 0) {
            cell.display = " - ";
            cell.sort = " ";
        } else {
            cell.display = cell.sort = query->getFormattedSummary(c);
            if (cell.sort.StartsWith("{"))
                cell.sort = cell.sort.AfterLast('}');
            cell.sort = wxReplace(wxReplace(cell.sort, ",", ""), "$", "");
        }
        out.cells.append(cell);
    }
    if (n > 0)
        query->setSummary(false);

    // The filters' statistics at this table.
    stat_lookup values;
    std::vector<wxString> missing;
    std::set<wxString> seen;
    const Array<wxString> reportStats = n > 0 ? stats->getReportStats(run.section, run.report, true) : Array<wxString>();
    for (int f = 0; f < run.filterRules.getSize(); ++f)
        for (int r = 0; r < run.filterRules.access(f).getSize(); ++r) {
            const wxString name = ruleStatistic(run.filterRules.access(f).access(r));
            if (!seen.insert(name).second)
                continue;
            stat_values v;
            if (name == " SW: Stack") {
                v.values = table.stacks;
            } else if (name == " SW: Stack in BBs") {
                const double bb = table.structure == 0 ? table.bigBet : 2 * table.bigBet;
                for (int i = 0; i < table.stacks.getSize(); ++i)
                    v.values.append(bb > 0 ? table.stacks.access(i) / bb : 0);
            } else if (name == " SW: Tables") {
                v.values = intsAsDoubles(table.tables);
            } else if (name == " SW: Buddies") {
                int count = 0;
                for (int i = 0; i < table.players.getSize(); ++i) {
                    const bool buddy = run.isListedBuddy && run.isListedBuddy(table.players.access(i), table.siteId);
                    v.values.append(buddy ? 1 : 0);
                    count += buddy ? 1 : 0;
                }
                values[name] = v;
                values[name].tableValue = count;
                continue;
            } else if (n > 0) {
                const wxString stat = name == " SW: Score" ? wxString("_SW_PlayerScore") : name;
                const int column = wxFindStringInArray(stat, reportStats);
                if (column == -1) {
                    missing.push_back(name);
                    continue;
                }
                rows->restart();
                query->setResultSet(rows);
                while (query->next())
                    v.values.append(cellNumber(query->getFormatted(column)));
                rows->restart();
                query->setResultSet(rows);
            }
            v.tableValue = average(v.values);
            values[name] = v;
        }

    // Statistics the report lacks come from a report of their own.
    if (!missing.empty() && runQuery && !run.connection.isNull()) {
        Array<wxString> columns;
        columns.append("_SW_PlayerNameReal");
        for (const wxString& m : missing)
            columns.append(m);
        Array<wxString> conditions;
        conditions.append("cnt_hands >= {1}");
        SmartPointer<Query> extra;
        {
            const std::unique_lock<std::recursive_mutex> guard = holdRun(run);
            wxString key = "filter";
            for (const wxString& m : missing)
                key += "\n" + m;
            wxString error;
            extra = plannedQuery(
                run, key,
                [&](StatManager::query_info& plan) {
                    stats->addReport(run.section, filterReport, "", columns, conditions, false,
                                     Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false, "",
                                     false);
                    try {
                        stats->buildQuery(run.section, filterReport, false, plan);
                    } catch (...) {
                        stats->remReport(run.section, filterReport);
                        throw;
                    }
                    stats->remReport(run.section, filterReport);
                },
                error);
        }
        if (!extra.isNull()) {
            extra->setLogQuery(false);
            extra->executeBackground(run.connection, run.parameters, filter, false);
            wxString error;
            if (!awaitQuery(*extra, run, error)) {
                out.stopped = true;
                return out;
            }
            if (error.empty()) {
                for (size_t d = 0; d < missing.size(); ++d) {
                    SmartPointer<ResultSet> extraRows = extra->getResultSet();
                    if (extraRows.isNull())
                        break;
                    extraRows->restart();
                    extra->setResultSet(extraRows);
                    stat_values v;
                    while (extra->next())
                        v.values.append(cellNumber(extra->getString(static_cast<int>(d) + 1)));
                    v.tableValue = average(v.values);
                    values[missing[d]] = v;
                }
            }
        }
    }
    out.filter = firstMatchingFilter(run.filterTypes, run.filterRules, values);
    return out;
}

} // namespace selection
