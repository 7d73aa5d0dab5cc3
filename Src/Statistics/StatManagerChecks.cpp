// Checks of definition expressions before they are stored: SQL column
// expressions and filters are run on the active database in a statement
// that returns no rows; expressions of the expression language are parsed
// and evaluated once with placeholder values. Also the small questions the
// views ask about a statistic's grouping columns.
//
// Definition texts come from the editor and from imported files, so a probe
// is sent as exactly one statement inside a read-only transaction
// (Connection::executeReadOnly): a ";" in an expression cannot start a
// second statement, and nothing the probe does can change the database.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/TextUtil.h"

#include <map>
#include <utility>
#include <vector>

using namespace statstore;

namespace {

const wxString kSource = "StatManager";

bool isStatRef(const wxString& token)
{
    return !token.empty() && token[0] == '#';
}

wxString refName(const wxString& token)
{
    return token.length() >= 2 ? token.Mid(1, token.length() - 2) : wxString();
}

// The FROM-list form of a table: the player table's roles and the per-street
// action lookups are aliases of one table.
wxString fromItem(const wxString& table)
{
    if (table == "player_winner" || table == "player_real" || table == "player_lo_winner")
        return "player " + table;
    if (table.StartsWith("lookup_actions"))
        return "lookup_actions " + table;
    return table;
}

bool isCashTable(const wxString& table)
{
    return table.StartsWith("holdem_") || table.StartsWith("omaha_");
}

bool isTournamentTable(const wxString& table)
{
    return table.StartsWith("tourney_holdem_") || table.StartsWith("tourney_omaha_");
}

// A token waiting in the walk of a language check, with the statistics whose
// references it came from (a statistic met again on that path is a cycle).
struct WalkToken
{
    wxString text;
    std::vector<wxString> path;
};

// The expression's tokens with statistic references replaced in place by
// the tokens of the statistics' values (so that nested references are
// expanded as the walk reaches them), joined into the text to parse. Each
// name of a variable or column of the section is registered with the
// predicate as a function giving a placeholder value. Throws on a cycle of
// statistic references.
wxString rebuildForCheck(StatManager& store, const wxString& section, const wxString& expression,
                         QE_Predicate& predicate)
{
    wxMutexLocker lock(store.getMutex());
    std::vector<WalkToken> tokens;
    Array<wxString> first = prvTokenizeExpression(expression, true);
    for (int i = 0; i < first.getSize(); ++i)
        tokens.push_back(WalkToken{first.access(i), {}});
    wxString text;
    size_t at = 0;
    while (at < tokens.size()) {
        const wxString token = tokens[at].text;
        if (prvIgnore(token)) {
            text += token;
            ++at;
            continue;
        }
        if (isStatRef(token)) {
            const wxString name = refName(token);
            std::vector<wxString> path = tokens[at].path;
            for (const wxString& seen : path)
                if (seen == name)
                    throw Exception("Statistic refers to itself: " + name);
            path.push_back(name);
            Array<wxString> inner = prvTokenizeExpression(store.getStatValue(section, name), true);
            std::vector<WalkToken> replacement;
            for (int i = 0; i < inner.getSize(); ++i)
                replacement.push_back(WalkToken{inner.access(i), path});
            tokens.erase(tokens.begin() + at);
            tokens.insert(tokens.begin() + at, replacement.begin(), replacement.end());
            // The token now at this position is looked at again.
            continue;
        }
        if (store.getVariable(section, token)) {
            predicate.addFunction(SmartPointer<QE_Function>(new QE_FunctionVariable(token)));
        } else if (StatManager::st_column* column = store.getColumn(section, token)) {
            QE_FunctionVariable* variable = new QE_FunctionVariable(token);
            variable->setValue(prvGetEmptyVariable(static_cast<Query::valtype_e>(column->type)));
            predicate.addFunction(SmartPointer<QE_Function>(variable));
        }
        text += token;
        ++at;
    }
    return text;
}

wxString exceptionText(const std::exception& error)
{
    return wxString::FromUTF8(error.what());
}

} // namespace

// ---------------------------------------------------------------------------
// Probes (StatManagerInternal.h)
// ---------------------------------------------------------------------------

Array<wxString> prvExpressionFromTables(const wxString& expanded)
{
    wxString ignored;
    Array<wxString> known = StatManager::getDatabaseTables(ignored, true);
    Array<wxString> tokens = prvTokenizeExpression(expanded, true);
    Array<wxString> items;
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (!token.Contains("."))
            continue;
        for (int t = 0; t < known.getSize(); ++t) {
            const wxString& table = known.access(t);
            if (!token.StartsWith(table + "."))
                continue;
            wxString item = fromItem(table);
            if (wxFindStringInArray(item, items) < 0)
                items.append(item);
            break;
        }
    }
    return items;
}

wxString prvJoinTables(const Array<wxString>& tables)
{
    wxString text;
    for (int i = 0; i < tables.getSize(); ++i)
        text += tables.access(i) + (i + 1 < tables.getSize() ? ", " : " ");
    return text;
}

wxString prvProbeSql(const wxString& expanded, const Array<wxString>& tables)
{
    return "SELECT " + wxReplace(expanded, "--", "-COMMENTS INVALID-") + " FROM " + prvJoinTables(tables) +
           " WHERE 1=2";
}

prvProbe prvRunProbe(const wxString& purpose, const wxString& sql)
{
    prvProbe probe;
    ConnectionManager* pool = ConnectionManager::inst();
    probe.connection = pool->getConnectionWait(pool->getActiveDatabase(), probe.error, purpose, true);
    // A connection handed out with an error text is the stand-in of a
    // database that could not be reached.
    if (probe.connection.isNull() || !probe.error.empty())
        return probe;
    probe.connected = true;
    probe.result = probe.connection->executeReadOnly(probe.connection->fix(sql), probe.error);
    return probe;
}

bool prvProbeTypeName(prvProbe& probe, wxString& name, bool& found)
{
    found = false;
    PostgresResultSet* rows = dynamic_cast<PostgresResultSet*>(probe.result.get());
    if (!rows || rows->getColumnCount() < 1)
        return false;
    const Oid type = PQftype(rows->accessResult(), 0);
    // The built-in types' ids (below 10000) are fixed by the server's own
    // catalogue, the same in every database: their names are asked once per
    // run. Other types (domains, enums) have ids of their database.
    const Oid kLastFixedOid = 9999;
    static wxCriticalSection namesLock;
    static std::map<Oid, wxString> names;
    if (type <= kLastFixedOid) {
        wxCriticalSectionLocker lock(namesLock);
        const auto known = names.find(type);
        if (known != names.end()) {
            found = true;
            name = known->second;
            return true;
        }
    }
    wxString error;
    SmartPointer<ResultSet> answer = probe.connection->executeReadOnly(
        wxString::Format("SELECT typname FROM pg_catalog.pg_type WHERE oid = %u;", static_cast<unsigned>(type)), error);
    if (answer.isNull())
        return false;
    if (answer->next()) {
        found = true;
        name = answer->getString(0);
        if (type <= kLastFixedOid) {
            wxCriticalSectionLocker lock(namesLock);
            names[type] = name;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// SQL checks
// ---------------------------------------------------------------------------

bool StatManager::validColumnExpr(const wxString& section, const wxString& expression, wxString& error)
{
    if (prvIsCacheTooManyAggregate(expression)) {
        error = "You cannot use multiple aggregate functions in a single column.";
        return false;
    }
    const wxString expanded = expandColumnExpr(section, expression, false, true);
    Array<wxString> tables = prvExpressionFromTables(expanded);
    bool cash = false, tournament = false;
    for (int i = 0; i < tables.getSize(); ++i) {
        cash = cash || isCashTable(tables.access(i));
        tournament = tournament || isTournamentTable(tables.access(i));
    }
    if (cash && tournament) {
        error = "Cash and Tournament tables cannot be used together";
        return false;
    }
    if (cash && !section.Contains(" Cash ")) {
        error = "You can only use cash database tables in cash sections";
        return false;
    }
    if (tournament && !section.Contains(" Tournament ")) {
        error = "You can only use tournament database tables in tournament sections";
        return false;
    }
    prvProbe probe = prvRunProbe("StatManager::validColumnExpr", prvProbeSql(expanded, tables) + ";");
    if (!probe.connected) {
        error = probe.error;
        return false;
    }
    if (probe.result.isNull()) {
        error = "The statement is not valid SQL";
        return false;
    }
    return true;
}

bool StatManager::validFilter(const wxString& section, const wxString& expression)
{
    Array<wxString> columns = getExprColumns(section, expression);
    const wxString expanded = expandColumnExpr(section, expression, false, true);
    wxString sql = prvProbeSql(expanded, prvExpressionFromTables(expanded));
    wxString grouping;
    for (int i = 0; i < columns.getSize(); ++i) {
        const wxString& column = columns.access(i);
        if (getColumnGroupBy(section, column))
            grouping += "," + expandColumnExpr(section, getColumnExpr(section, column), false, true);
    }
    if (!grouping.empty())
        sql += " GROUP BY " + grouping.Mid(1);
    prvProbe probe = prvRunProbe("StatManager::validFilter", sql);
    if (probe.result.isNull())
        return false;
    wxString type;
    bool found = false;
    if (!prvProbeTypeName(probe, type, found))
        return false;
    return !found || type == "bool";
}

// ---------------------------------------------------------------------------
// Expression-language checks
// ---------------------------------------------------------------------------

bool StatManager::validVariableExpr(const wxString& section, const wxString& expression, wxString* error, bool log)
{
    // The format shorthand is expanded by the query plan.
    if (expression.StartsWith("/"))
        return true;
    wxString message;
    try {
        QE_Predicate predicate;
        const wxString text = rebuildForCheck(*this, section, expression, predicate);
        QE_FunctionVariable* rows = new QE_FunctionVariable("row_count");
        rows->setValue(prvGetEmptyVariable(Query::valtype_int));
        predicate.addFunction(SmartPointer<QE_Function>(rows));
        predicate.evaluate(predicate.parsePredicate(text, true));
        return true;
    } catch (const std::exception& e) {
        message = exceptionText(e);
    } catch (...) {
        message = "Variable expression not valid: Unknown exception";
    }
    if (error)
        *error = message;
    if (log)
        logMessage(kSource, message.StartsWith("Variable expression not valid: ")
                                ? message
                                : "Variable expression not valid: " + message);
    return false;
}

wxString StatManager::withReason(const wxString& refusal, const wxString& reason)
{
    return reason.empty() ? refusal : refusal + "\n" + vlxMessageEscape(reason);
}

bool StatManager::variableExprReturns(const wxString& section, const wxString& expression, QE_Token::type_e kind)
{
    try {
        QE_Predicate predicate;
        const wxString text = rebuildForCheck(*this, section, expression, predicate);
        return predicate.evaluate(predicate.parsePredicate(text, false)).getType() == kind;
    } catch (const std::exception& e) {
        logMessage(kSource, "Variable expression not valid: " + exceptionText(e));
    } catch (...) {
        logMessage(kSource, "Variable expression not valid: Unknown exception");
    }
    return false;
}

// ---------------------------------------------------------------------------
// Grouping columns of a statistic
// ---------------------------------------------------------------------------

namespace {

// Whether a column the statistic uses groups its rows; with hud, the
// columns that group by what the HUD's one player row has anyway
// ("str_player_name", "val_icon") do not count.
bool groupsRows(StatManager& store, const wxString& section, const wxString& stat, bool hud)
{
    Array<wxString> columns = store.getStatColumns(section, stat);
    for (int i = 0; i < columns.getSize(); ++i) {
        const wxString& column = columns.access(i);
        if (hud && (column == "str_player_name" || column == "val_icon"))
            continue;
        if (store.getColumnGroupBy(section, column))
            return true;
    }
    return false;
}

} // namespace

bool StatManager::hasGroupByColumn(const wxString& section, const wxString& stat)
{
    return groupsRows(*this, section, stat, false);
}

bool StatManager::hasHudUnsafeGroupByColumn(const wxString& section, const wxString& stat)
{
    return groupsRows(*this, section, stat, true);
}
