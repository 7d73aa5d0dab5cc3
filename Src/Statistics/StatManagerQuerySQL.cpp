// A list of statistic columns of one section as one SQL statement over the
// hand tables: which tables the expressions use, the main table the
// per-player joins hang on, the FROM list with its joins, and the markers the
// filter engine resolves ("{FILTERREQ:table}" pairs around optional text,
// "{FILTERBEG}"/"{FILTEREND}" around FROM and WHERE, "{COMMA}" inside one
// FROM entry). For player-statistics reports a second statement reads the
// statistics cache tables and adds the hands the cache does not hold yet.
//
// The statement is built with hold'em table names throughout; an Omaha
// section's expressions are brought to those names first and the finished
// text is turned back at the end.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Query/Query.h"

#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <vector>

namespace {

// One way two tables are joined: "{1}" stands for the first table, "{2}" for
// the second. A template holding " JOIN " goes into the FROM list, any other
// into WHERE. A join names only the two tables it joins, so that no table
// comes into a statement that none of its columns reads.
struct JoinRow
{
    const char* first;
    const char* second;
    const char* templ;
};

const JoinRow kJoins[] = {
    {"holdem_hand_summary", "holdem_hand_detail", "{1}.id_hand = {2}.id_hand"},
    {"holdem_hand_summary", "holdem_hand_player_statistics", "{1}.id_hand = {2}.id_hand"},
    {"holdem_hand_summary", "holdem_hand_player_detail", "{1}.id_hand = {2}.id_hand"},
    {"holdem_hand_player_statistics", "holdem_hand_player_detail",
     "{1}.id_hand = {2}.id_hand AND {1}.id_player = {2}.id_player"},
    {"holdem_hand_player_statistics", "holdem_hand_player_combinations",
     "LEFT OUTER JOIN {2} ON {1}.id_hand = {2}.id_hand AND {1}.id_player = {2}.id_player"},
    {"holdem_hand_player_statistics", "holdem_table_session_summary", "{1}.id_session = {2}.id_session"},
    {"holdem_limit", "holdem_hand_summary", "{1}.id_limit = {2}.id_limit"},
    {"holdem_limit", "holdem_table_session_summary", "{1}.id_limit = {2}.id_limit"},
    {"holdem_limit", "holdem_hand_player_statistics", "{1}.id_limit = {2}.id_limit"},
    {"player", "holdem_hand_player_statistics", "{1}.id_player = {2}.id_player"},
    {"player_real", "holdem_hand_player_statistics", "{1}.id_player = {2}.id_player_real"},
    {"holdem_hand_summary", "holdem_hand_player_combinations", "LEFT OUTER JOIN {2} ON {1}.id_hand = {2}.id_hand"},
    {"player", "holdem_hand_player_combinations", "LEFT OUTER JOIN {2} ON {1}.id_player = {2}.id_player"},
    {"player_winner", "holdem_hand_summary", "{1}.id_player = {2}.id_winner"},
    {"player_lo_winner", "holdem_hand_summary", "{1}.id_player = {2}.id_winner_lo"},
    {"player", "holdem_table_session_summary", "{1}.id_player = {2}.id_player"},
    {"holdem_table", "holdem_table_session_summary", "{1}.id_table = {2}.id_table"},
    {"tourney_holdem_hand_summary", "tourney_holdem_hand_detail", "{1}.id_hand = {2}.id_hand"},
    {"tourney_holdem_hand_summary", "tourney_holdem_hand_player_statistics", "{1}.id_hand = {2}.id_hand"},
    {"tourney_holdem_hand_summary", "tourney_holdem_hand_player_detail", "{1}.id_hand = {2}.id_hand"},
    {"tourney_holdem_hand_player_statistics", "tourney_holdem_hand_player_detail",
     "{1}.id_hand = {2}.id_hand AND {1}.id_player = {2}.id_player"},
    {"tourney_holdem_hand_player_statistics", "tourney_holdem_hand_player_combinations",
     "LEFT OUTER JOIN {2} ON {1}.id_hand = {2}.id_hand AND {1}.id_player = {2}.id_player"},
    {"tourney_holdem_blinds", "tourney_holdem_hand_summary", "{1}.id_blinds = {2}.id_blinds"},
    {"tourney_holdem_blinds", "tourney_holdem_hand_player_statistics", "{1}.id_blinds = {2}.id_blinds"},
    {"player_real", "tourney_holdem_hand_player_statistics", "{1}.id_player = {2}.id_player_real"},
    {"player_winner", "tourney_holdem_hand_summary", "{1}.id_player = {2}.id_winner"},
    {"player_lo_winner", "tourney_holdem_hand_summary", "{1}.id_player = {2}.id_winner_lo"},
    {"player", "tourney_holdem_hand_player_statistics", "{1}.id_player = {2}.id_player"},
    {"tourney_holdem_hand_summary", "tourney_holdem_hand_player_combinations",
     "LEFT OUTER JOIN {2} ON {1}.id_hand = {2}.id_hand"},
    {"player", "tourney_holdem_hand_player_combinations", "LEFT OUTER JOIN {2} ON {1}.id_player = {2}.id_player"},
    {"player", "tourney_holdem_results", "{1}.id_player = {2}.id_player"},
    {"player_real", "tourney_holdem_results", "{1}.id_player = {2}.id_player_real"},
    // A player's hand reads his own result of its tournament.
    {"tourney_holdem_hand_player_statistics", "tourney_holdem_results",
     "{1}.id_tourney = {2}.id_tourney AND {1}.id_player = {2}.id_player"},
    {"tourney_holdem_table", "tourney_holdem_table_session_summary", "{1}.id_table = {2}.id_table"},
    {"tourney_holdem_results", "tourney_holdem_summary", "{1}.id_tourney = {2}.id_tourney"},
    {"tourney_holdem_hand_summary", "tourney_holdem_summary", "{1}.id_tourney = {2}.id_tourney"},
    {"tourney_holdem_hand_player_statistics", "tourney_holdem_summary", "{1}.id_tourney = {2}.id_tourney"},
    {"tourney_table_type", "tourney_holdem_summary", "{1}.id_table_type = {2}.id_table_type"},
    {"holdem_hand_player_statistics", "lookup_hand_ranks", "LEFT OUTER JOIN {2} ON {1}.id_final_hand={2}.id_hand_rank"},
    {"tourney_holdem_hand_player_statistics", "lookup_hand_ranks",
     "LEFT OUTER JOIN {2} ON {1}.id_final_hand={2}.id_hand_rank"},
    {"holdem_hand_player_statistics", "lookup_hole_cards", "LEFT OUTER JOIN {2} ON {1}.id_holecard={2}.id_holecard"},
    {"tourney_holdem_hand_player_statistics", "lookup_hole_cards",
     "LEFT OUTER JOIN {2} ON {1}.id_holecard={2}.id_holecard"},
    {"holdem_hand_player_statistics", "lookup_hole_cards_omaha",
     "LEFT OUTER JOIN {2} ON {1}.id_holecard={2}.id_holecard"},
    {"tourney_holdem_hand_player_statistics", "lookup_hole_cards_omaha",
     "LEFT OUTER JOIN {2} ON {1}.id_holecard={2}.id_holecard"},
    {"lookup_positions", "holdem_hand_player_statistics",
     "{1}.\"position\"={2}.\"position\" AND {1}.cnt_players=holdem_hand_player_statistics.cnt_players"},
    {"lookup_positions", "tourney_holdem_hand_player_statistics",
     "{1}.\"position\"={2}.\"position\" AND {1}.cnt_players=tourney_holdem_hand_player_statistics.cnt_players"},
    {"lookup_actions_p", "holdem_hand_player_detail", "{1}.id_action={2}.id_action_p"},
    {"lookup_actions_f", "holdem_hand_player_detail", "{1}.id_action={2}.id_action_f"},
    {"lookup_actions_t", "holdem_hand_player_detail", "{1}.id_action={2}.id_action_t"},
    {"lookup_actions_r", "holdem_hand_player_detail", "{1}.id_action={2}.id_action_r"},
    {"lookup_actions_p", "tourney_holdem_hand_player_detail", "{1}.id_action={2}.id_action_p"},
    {"lookup_actions_f", "tourney_holdem_hand_player_detail", "{1}.id_action={2}.id_action_f"},
    {"lookup_actions_t", "tourney_holdem_hand_player_detail", "{1}.id_action={2}.id_action_t"},
    {"lookup_actions_r", "tourney_holdem_hand_player_detail", "{1}.id_action={2}.id_action_r"},
    {"lookup_suits_omaha", "holdem_hand_player_detail", "{1}.id_suits={2}.id_suits"},
    {"lookup_suits_omaha", "tourney_holdem_hand_player_detail", "{1}.id_suits={2}.id_suits"},
};

const char* const kStreets[] = {"p", "f", "t", "r"};

// The tables on which the per-player joins can hang, in no particular order.
const char* const kMainCandidates[] = {"holdem_hand_player_statistics",       "holdem_hand_player_detail",
                                       "holdem_table_session_summary",        "tourney_holdem_hand_player_statistics",
                                       "tourney_holdem_hand_player_detail",   "tourney_holdem_results"};

// A text names table t when it holds "t." and not "_t." (so that a hold'em
// table is not taken for the tournament table whose name ends with it).
bool references(const wxString& text, const wxString& table)
{
    return text.Find(table + ".") != wxNOT_FOUND && text.Find("_" + table + ".") == wxNOT_FOUND;
}

bool has(const Array<wxString>& list, const wxString& name)
{
    return wxFindStringInArray(name, list) >= 0;
}

bool anyStartsWith(const Array<wxString>& list, const wxString& start)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i).StartsWith(start))
            return true;
    return false;
}

bool anyEndsWith(const Array<wxString>& list, const wxString& end)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i).EndsWith(end))
            return true;
    return false;
}

// The position right behind the name of table's own entry in the FROM list
// (an entry is the name followed by ",\n"); -1 when it has none.
int entryEnd(const wxString& from, const wxString& table)
{
    const wxString entry = table + ",\n";
    for (int at = wxFind(from, entry); at >= 0; at = wxFind(from, entry, at + 1)) {
        const wxUniChar before = at > 0 ? from[at - 1] : wxUniChar('\t');
        if (before == '\t' || before == '\n' || before == '}')
            return at + int(table.length());
    }
    return -1;
}

// Everything the cached statement needs from the plain one.
struct CacheInput
{
    wxString section;
    Array<wxString> columns;
    bool activePlayer = false;
    bool hud = false;
    wxString prefix;
    wxString game;
    // The plain statement's ORDER BY text ("" for none).
    wxString orderBy;
};

const char* const kPassThrough[] = {"str_player_name_search_real", "str_player_name_real", "str_player_name",
                                    "val_icon", "id_site"};

// The plain statement's order ("(sum(x)) desc, (sum(y)) asc", each entry a
// selected column as it expands) as the positions of those columns in the
// select list ("2 desc, 3 asc"): the order of the combined rows of the cached
// form. "" when an entry is no selected column.
wxString orderByPositions(StatManager& stats, const CacheInput& in)
{
    Array<wxString> expanded;
    for (int i = 0; i < in.columns.getSize(); ++i)
        expanded.append(stats.expandColumnExpr(in.section, in.columns.access(i), false, true));
    wxString rest = in.orderBy, positions;
    while (!rest.empty()) {
        int found = -1;
        wxString entry;
        for (int i = 0; i < expanded.getSize(); ++i)
            for (const char* direction : {" asc", " desc"}) {
                const wxString candidate = expanded.access(i) + direction;
                const bool whole = rest.length() == candidate.length() || rest.Mid(candidate.length()).StartsWith(", ");
                if (rest.StartsWith(candidate) && whole && candidate.length() > entry.length()) {
                    found = i;
                    entry = candidate;
                }
            }
        if (found < 0)
            return wxString();
        positions += wxString::Format("%d", found + 1) + entry.Mid(expanded.access(found).length()) + ", ";
        rest = rest.Mid(std::min(rest.length(), entry.length() + 2));
    }
    positions.RemoveLast(2);
    return positions;
}

// The statement over the union of the cache rows and the live hands newer
// than the cache; "" when a column is neither held by the cache nor one that
// can be looked up for a cache row, or the order names what is not selected.
wxString cachedStatement(StatManager& stats, const CacheInput& in)
{
    if (!in.section.EndsWith(" Cash Player Statistics") && !in.section.EndsWith(" Tournament Player Statistics"))
        return wxString();
    // The combined rows are ordered by the columns' places in the select
    // list; the live part keeps its own ORDER BY, within brackets, where a
    // union allows it.
    const wxString order = in.orderBy.empty() ? wxString() : orderByPositions(stats, in);
    if (!in.orderBy.empty() && order.empty())
        return wxString();

    // Built with hold'em names like the plain statement; the fields are read
    // from the table of the section's own game.
    const wxString cacheTable = in.prefix + "holdem_cache";
    wxString error;
    const Array<wxString> fields = StatManager::getDatabaseTableFields(in.prefix + in.game + "_cache", error);
    Array<wxString> keys;
    for (const char* key : {"id_player", "id_limit", "cnt_players", "position"})
        keys.append(key);
    if (cacheTable.StartsWith("tourney_"))
        keys.access(1) = "id_blinds";

    wxString s1 = "SELECT ", s2 = "SELECT ", g1, g2;
    Array<wxString> lookups;
    for (int i = 0; i < in.columns.getSize(); ++i) {
        const wxString& column = in.columns.access(i);
        const wxString fixed = prvFixColumnName(column);
        wxString name = column;
        wxString positional;
        if (column.StartsWith("_pos_")) {
            const wxString position = column.AfterLast('_');
            const int start = 5;
            const int end = wxFind(column, "_" + position, start);
            name = end < 0 ? column.Mid(start) : column.Mid(start, end - start);
            positional = "if[{temp}.position_type={1}, {temp}." + name + ", 0]";
            const char* const positions[] = {"blind", "ep", "mp", "lp"};
            for (int p = 0; p < 4; ++p)
                if (position == positions[p])
                    positional = wxReplace(positional, "{1}", wxString::Format("%d", p));
        }
        name = prvFixColumnName(name);

        // Amounts converted at the stored rates are cached in the limit's own
        // currency, one currency per cache row: the rate of the row's limit
        // is applied here, so a report converts at the rates of its day.
        // Whether a currency has a rate is asked of the row's limit too.
        const wxString own = stats.getColumnExpr(in.section, column);
        const wxString raw = own.Strip(wxString::both).Lower();
        if (stats.expandColumnExpr(in.section, own, false, true).Contains("spot_rate")) {
            const wxString currency = "(SELECT vl_rate_limit.limit_currency FROM holdem_limit vl_rate_limit WHERE "
                                      "vl_rate_limit.id_limit = {temp}.id_limit)";
            const bool cash = keys.access(1) == "id_limit";
            if (cash && raw.Contains("spot_rate_missing[") && raw.StartsWith("max(") && positional.empty()) {
                s1 += "max(" + fixed + "), ";
                s2 += "max(spot_rate_missing[" + currency + "]), ";
                continue;
            }
            if (cash && !raw.Contains("spot_rate_missing[") && raw.StartsWith("sum(") && has(fields, name)) {
                const wxString value = positional.empty() ? "{temp}." + name : positional;
                s1 += "sum(" + fixed + "), ";
                s2 += "sum((" + value + ") * spot_rate[" + currency + "]), ";
                continue;
            }
            if (in.hud)
                logMessage("StatManager", "Unable to use cache due to column: " + name + " (" + column + ")");
            return wxString();
        }

        if (has(fields, name)) {
            if (has(keys, name)) {
                const wxString item = "{temp}." + name + ", ";
                s1 += item;
                s2 += item;
                g1 += item;
                g2 += item;
            } else {
                // The cached rows are combined with the column's own aggregate:
                // a sum for counts and amounts, min or max for a column that
                // takes the least or greatest value (a text cannot be summed).
                const wxString expression = stats.getColumnExpr(in.section, column).Strip(wxString::both).Lower();
                const wxString combine =
                    expression.StartsWith("min(") ? "min" : expression.StartsWith("max(") ? "max" : "sum";
                s1 += combine + "({temp}." + fixed + "), ";
                s2 += positional.empty() ? combine + "({temp}." + name + "), " : "sum(" + positional + "), ";
            }
            continue;
        }
        bool passThrough = false;
        for (const char* p : kPassThrough)
            passThrough = passThrough || column == p;
        if (!passThrough) {
            if (in.hud)
                logMessage("StatManager", "Unable to use cache due to column: " + name + " (" + column + ")");
            return wxString();
        }
        s1 += column + ", ";
        const wxString expanded =
            stats.expandColumnExpr(in.section, stats.getColumnExpr(in.section, column), false, true);
        s2 += expanded + ", ";
        lookups.append(expanded);
        if (stats.getColumnGroupBy(in.section, column)) {
            g1 += "{temp}." + name + ", ";
            g2 += expanded + ", ";
        }
    }
    for (wxString* text : {&g1, &g2, &s1, &s2})
        if (text->length() >= 2)
            text->RemoveLast(2);

    // The player table, plain or as the real player, joined once each.
    wxString tables = cacheTable, joins;
    for (int i = 0; i < lookups.getSize(); ++i) {
        const wxString& e = lookups.access(i);
        const int open = e.Find('(');
        const int dot = open < 0 ? -1 : wxFind(e, ".", open + 1);
        const wxString table = dot < 0 ? wxString() : e.Mid(open + 1, dot - open - 1);
        if (table != "player" && table != "player_real")
            continue;
        if (joins.Find(" AND (" + table + ".id_player") != wxNOT_FOUND)
            continue;
        tables += table == "player" ? ", player" : ", player player_real";
        joins += " AND (" + table + ".id_player = " + cacheTable + ".id_player)";
    }

    const wxString outerGroup = g1.empty() ? wxString() : " GROUP BY " + wxReplace(g1, "{temp}.", "");
    const wxString innerGroup = g1.empty() ? wxString() : "GROUP BY " + wxReplace(g2, "{temp}", cacheTable);
    const wxString innerPlayer = in.activePlayer ? cacheTable + ".id_player = {1}" : wxString("1=1");
    const wxString live = order.empty() ? wxString(" FROM ( {sql} UNION ALL ") : wxString(" FROM ( ({sql}) UNION ALL ");
    return wxReplace(s1, "{temp}.", "") + live + wxReplace(s2, "{temp}", cacheTable) + "{FILTERBEG} FROM " + tables +
           " WHERE " + innerPlayer + joins + "{FILTEREND} " + innerGroup + ") AS CacheTable " + outerGroup +
           (order.empty() ? wxString() : " ORDER BY " + order);
}

} // namespace

wxString StatManager::buildQuerySQL(const wxString& section, Array<wxString> columns, Array<wxString> conditions,
                                    Array<wxString> groupBy, const wxString& orderBy, bool activePlayer, bool filter,
                                    bool hud, wxString& /*error*/)
{
    // The lists are the caller's: work on copies of our own.
    columns = columns.copy();
    conditions = conditions.copy();
    groupBy = groupBy.copy();

    const bool omaha = !section.StartsWith("Holdem");
    const wxString game = omaha ? "omaha" : "holdem";
    auto normalise = [omaha](const wxString& text) { return omaha ? wxReplace(text, "omaha_", "holdem_") : text; };
    auto expand = [&](const wxString& text) { return expandColumnExpr(section, text, false, true); };

    wxString ignored;
    const Array<wxString> catalogue = getDatabaseTables(ignored, true);

    // The select list and the tables it names.
    Array<wxString> tables;
    const wxString order = normalise(orderBy);
    wxString select;
    for (int i = 0; i < columns.getSize(); ++i) {
        const wxString expr = normalise(expand(columns.access(i)));
        for (int t = 0; t < catalogue.getSize(); ++t) {
            const wxString& table = catalogue.access(t);
            if (references(expr, table) || references(order, table))
                tables.append(table);
        }
        select += expr;
        if (filter)
            select += " as \"" + columns.access(i).Lower() + "\"";
        select += i + 1 < columns.getSize() ? ",\n" : "\n";
    }
    for (int c = 0; c < conditions.getSize(); ++c) {
        const wxString expr = normalise(expand(conditions.access(c)));
        for (int t = 0; t < catalogue.getSize(); ++t)
            if (references(expr, catalogue.access(t)))
                tables.append(catalogue.access(t));
    }
    arrayRemoveDuplicates(tables);

    // Facts about the tables used.
    const bool tourney = anyStartsWith(tables, "tourney_");
    const wxString prefix = tourney ? "tourney_" : "";
    if ((anyStartsWith(tables, "lookup_actions") || anyStartsWith(tables, "lookup_suits")) &&
        !anyEndsWith(tables, "holdem_hand_player_detail"))
        tables.append(prefix + "holdem_hand_player_detail");
    bool streetUsed[4];
    for (int s = 0; s < 4; ++s)
        streetUsed[s] = has(tables, wxString("lookup_actions_") + kStreets[s]);
    const bool statistics =
        has(tables, "holdem_hand_player_statistics") || has(tables, "tourney_holdem_hand_player_statistics");
    const bool detail = has(tables, "holdem_hand_player_detail") || has(tables, "tourney_holdem_hand_player_detail");
    const bool statisticsOnly = statistics && !detail;
    const bool detailOnly = detail && !statistics;
    const bool summaryUsed = has(tables, "holdem_hand_summary") || has(tables, "tourney_holdem_hand_summary");
    enum class Link { None, SummaryPresent, SummaryMissing } link = Link::None;
    wxString linkTable;
    if (has(tables, "tourney_holdem_summary")) {
        link = Link::SummaryPresent;
    } else {
        for (int i = 0; i < tables.getSize() && link == Link::None; ++i)
            if (tables.access(i) == "tourney_holdem_results" ||
                tables.access(i) == "tourney_holdem_hand_player_statistics") {
                link = Link::SummaryMissing;
                linkTable = tables.access(i);
            }
    }
    const bool limitUsed = has(tables, "holdem_limit") || has(tables, "tourney_holdem_blinds");
    const bool typeUsed = has(tables, "tourney_table_type");
    const bool combinationsWanted = (statistics || detail) && !anyEndsWith(tables, "holdem_hand_player_combinations");
    {
        std::vector<wxString> sorted;
        for (int i = 0; i < tables.getSize(); ++i)
            sorted.push_back(tables.access(i));
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const wxString& a, const wxString& b) { return prvTableClass(a) < prvTableClass(b); });
        for (size_t i = 0; i < sorted.size(); ++i)
            tables.access(int(i)) = sorted[i];
    }

    // The FROM list and the main table.
    wxString from = "FROM\t";
    wxString main;
    for (int i = 0; i < tables.getSize(); ++i) {
        const wxString& table = tables.access(i);
        if (main.empty())
            for (const char* candidate : kMainCandidates)
                if (table == candidate)
                    main = table;
        if (table.EndsWith("holdem_hand_player_combinations") || table == "lookup_hand_ranks" ||
            table == "lookup_hole_cards" || table == "lookup_hole_cards_omaha")
            continue;
        from += table + ",\n";
    }
    if (activePlayer && main.empty()) {
        main = prefix + "holdem_hand_player_statistics";
        tables.append(main);
        from += main + ",\n";
    }
    const bool noEntry = from == "FROM\t";

    // Optional tables, each inserted in front of the entries so far.
    auto optional = [&from](const wxString& table, const wxString& entry) {
        from.insert(5, "{FILTERREQ:" + table + "}" + entry + ",{FILTERREQ:" + table + "}\n");
    };
    if (!main.empty() && !summaryUsed && main != (tourney ? "tourney_holdem_results" : "holdem_table_session_summary"))
        optional(prefix + "holdem_hand_summary", prefix + "holdem_hand_summary");
    if (link == Link::SummaryMissing)
        optional("tourney_holdem_summary", "tourney_holdem_summary");
    if (!typeUsed && link != Link::None)
        optional("tourney_table_type", link == Link::SummaryMissing
                                           ? "tourney_table_type {COMMA} tourney_holdem_summary thsttt"
                                           : "tourney_table_type");
    if (statisticsOnly)
        optional(prefix + "holdem_hand_player_detail", prefix + "holdem_hand_player_detail");
    if (!main.empty())
        for (int s = 0; s < 4; ++s)
            if (!streetUsed[s])
                optional(wxString("lookup_actions_") + kStreets[s], wxString("lookup_actions_") + kStreets[s]);
    if (detailOnly)
        optional(prefix + "holdem_hand_player_statistics", prefix + "holdem_hand_player_statistics");
    if (!limitUsed && (main.EndsWith("_statistics") || main.EndsWith("_summary"))) {
        const wxString limit = tourney ? "tourney_holdem_blinds" : "holdem_limit";
        optional(limit, limit);
    }

    // Joins between every pair of tables (tables added meanwhile included).
    wxString where;
    for (int i = 0; i < tables.getSize(); ++i) {
        for (int j = i + 1; j < tables.getSize(); ++j) {
            for (const JoinRow& row : kJoins) {
                const wxString a = tables.access(i), b = tables.access(j);
                if (!((a == row.first && b == row.second) || (b == row.first && a == row.second)))
                    continue;
                const wxString first = row.first, second = row.second;
                const wxString cond = wxReplace(wxReplace(row.templ, "{1}", first), "{2}", second);
                if (cond.Find(" JOIN ") != wxNOT_FOUND) {
                    if (from.Find(first + " LEFT OUTER JOIN") != wxNOT_FOUND) {
                        from = wxReplace(from, first + " LEFT OUTER JOIN", first + " " + cond + " LEFT OUTER JOIN");
                    } else if (from.Find(" " + second + " ") == wxNOT_FOUND) {
                        const int at = entryEnd(from, first);
                        if (at >= 0)
                            from.insert(at, " " + cond);
                    }
                } else {
                    where += " AND (" + cond + ")\n";
                }
            }
        }
    }

    // The window that keeps the live part to hands newer than the cache;
    // without a main table there is nothing to limit and no cached form.
    // The progress goes in twice: as the number read just before the run
    // (the planner then sees the few newest hands and reads them by index)
    // and as the sub-select, which holds within the statement's snapshot
    // when the cache moved on after that read.
    const wxString cacheName = prefix + game + "_cache";
    if (filter && !main.empty())
        where += " {FILTERREQ:" + cacheName + "} AND (" + main + ".id_hand > " +
                 Query::cacheProgressMarker(prefix + game) + " AND " + main +
                 ".id_hand > COALESCE(CAST( (SELECT setting_value FROM settings WHERE setting_name='cache_update:" +
                 prefix + game + "') AS integer ),0) ){FILTERREQ:" + cacheName + "}\n";

    // The player table and the action lookup under their join names.
    from = wxReplace(from, "player_winner", "player player_winner");
    from = wxReplace(from, "player_lo_winner", "player player_lo_winner");
    from = wxReplace(from, "player_real", "player player_real");
    from = wxReplace(from, "lookup_actions_", "lookup_actions lookup_actions_");
    from = wxReplace(from, "FILTERREQ:lookup_actions ", "FILTERREQ:");

    if (!main.empty()) {
        if (activePlayer)
            where += " AND (" + main + ".id_player = {1})\n";
        if (!summaryUsed) {
            // The hand summary is joined only when a filter reads it.
            const wxString summary = prefix + "holdem_hand_summary";
            where += " {FILTERREQ:" + summary + "} AND (" + summary + ".id_hand = " + main + ".id_hand){FILTERREQ:" +
                     summary + "}\n";
        }
        if (combinationsWanted) {
            const wxString combinations = prefix + "holdem_hand_player_combinations";
            const wxString join = " {FILTERREQ:" + combinations + "}LEFT OUTER JOIN " + combinations + " ON " + main +
                                  ".id_hand = " + combinations + ".id_hand AND " + main + ".id_player = " +
                                  combinations + ".id_player{FILTERREQ:" + combinations + "}";
            const int lastJoin = wxFindReverse(from, "LEFT OUTER JOIN");
            if (lastJoin < 0) {
                const int at = entryEnd(from, main);
                if (at >= 0)
                    from.insert(at, join);
            } else {
                const int comma = wxFind(from, ",", lastJoin);
                if (comma >= 0)
                    from.insert(comma, join);
            }
        }
        auto pairCondition = [&](const wxString& table) {
            where += " {FILTERREQ:" + table + "} AND (" + table + ".id_hand = " + main + ".id_hand AND " + table +
                     ".id_player = " + main + ".id_player){FILTERREQ:" + table + "}\n";
        };
        if (statisticsOnly)
            pairCondition(prefix + "holdem_hand_player_detail");
        if (detailOnly)
            pairCondition(prefix + "holdem_hand_player_statistics");
        for (int s = 0; s < 4; ++s) {
            if (streetUsed[s])
                continue;
            const wxString lookup = wxString("lookup_actions_") + kStreets[s];
            where += " {FILTERREQ:" + lookup + "} AND " + lookup + ".id_action = " + prefix +
                     "holdem_hand_player_detail.id_action_" + kStreets[s] + "{FILTERREQ:" + lookup + "}\n";
        }
        if (!limitUsed) {
            if (main.EndsWith("_statistics") && !tourney)
                where += " {FILTERREQ:holdem_limit} AND (holdem_limit.id_limit = "
                         "holdem_hand_player_statistics.id_limit){FILTERREQ:holdem_limit}";
            else if (main.EndsWith("_statistics"))
                where += " {FILTERREQ:tourney_holdem_blinds} AND (tourney_holdem_blinds.id_blinds = "
                         "tourney_holdem_hand_player_statistics.id_blinds){FILTERREQ:tourney_holdem_blinds}";
            else if (main == "holdem_table_session_summary")
                where += " {FILTERREQ:holdem_limit} AND (holdem_limit.id_limit = "
                         "holdem_table_session_summary.id_limit){FILTERREQ:holdem_limit}";
        }
    }

    if (link == Link::SummaryMissing)
        where += " {FILTERREQ:tourney_holdem_summary} AND (tourney_holdem_summary.id_tourney = " + linkTable +
                 ".id_tourney){FILTERREQ:tourney_holdem_summary}";
    if (!typeUsed && link == Link::SummaryMissing)
        where += " {FILTERREQ:tourney_table_type}AND (thsttt.id_tourney = " + linkTable +
                 ".id_tourney AND thsttt.id_table_type = tourney_table_type.id_table_type){FILTERREQ:tourney_table_type}";
    else if (!typeUsed && link == Link::SummaryPresent)
        where += " {FILTERREQ:tourney_table_type}AND (tourney_holdem_summary.id_table_type = "
                 "tourney_table_type.id_table_type){FILTERREQ:tourney_table_type}";

    // GROUP BY, then the conditions on aggregates as HAVING.
    if (groupBy.getSize() == 0)
        for (int i = 0; i < columns.getSize(); ++i)
            if (getColumnGroupBy(section, columns.access(i)))
                groupBy.append(expand(columns.access(i)));
    wxString tail;
    for (int i = 0; i < groupBy.getSize(); ++i)
        tail += " " + groupBy.access(i) + (i + 1 < groupBy.getSize() ? ", " : " ");
    if (!tail.empty())
        tail = " GROUP BY " + tail;

    bool filtered = filter;
    // The report's own conditions hold for the hands the statement reads;
    // the cache rows are sums over many hands, which they cannot be tested
    // on (a condition on totals tested on each part would drop a player
    // whose total passes, or keep one with part of his hands).
    const bool ownConditions = conditions.getSize() > 0;
    Array<wxString> having;
    for (int c = conditions.getSize() - 1; c >= 0; --c) {
        const wxString condition = conditions.access(c);
        const Array<wxString> used = extractColumns(section, condition);
        if (used.getSize() == 0)
            filtered = false;
        bool aggregate = false;
        for (int u = 0; u < used.getSize() && !aggregate; ++u)
            aggregate = !getColumnGroupBy(section, used.access(u));
        if (!aggregate)
            continue;
        const wxString e = expand(condition);
        if (!e.empty() && e != "()")
            having.append(e);
        conditions.remove(c);
    }
    arrayRemoveDuplicates(having);
    if (having.getSize() > 0) {
        tail += " HAVING ";
        for (int h = having.getSize() - 1; h >= 0; --h)
            tail += (h == having.getSize() - 1 ? "(" : " AND (") + having.access(h) + ")";
    }
    if (!orderBy.empty())
        tail += " ORDER BY " + orderBy;

    for (int c = 0; c < conditions.getSize(); ++c) {
        const wxString e = expand(conditions.access(c));
        if (!e.empty() && e != "()")
            where += " AND (" + e + ") ";
    }
    if (where.empty())
        where = "\nWHERE 1=1";
    else
        where = "\nWHERE " + (where.StartsWith(" AND ") ? where.Mid(5) : where);

    // Columns that name no table give nothing to read from: no statement,
    // which the query run reports.
    if (noEntry)
        return wxString();
    from.RemoveLast(2);

    wxString result = "SELECT " + select + (filtered ? "{FILTERBEG}" : "") + from + where +
                      (filtered ? "{FILTEREND}" : "") + tail;
    if (filtered && !main.empty() && !ownConditions) {
        CacheInput in;
        in.section = section;
        in.columns = columns;
        in.activePlayer = activePlayer;
        in.hud = hud;
        in.prefix = prefix;
        in.game = game;
        in.orderBy = orderBy;
        const wxString cached = cachedStatement(*this, in);
        if (!cached.empty())
            result = "CACHE|" + result + "|CACHE BEGIN|" + cached;
    }
    if (omaha)
        result = wxReplace(result, "holdem_", "omaha_");
    return result;
}
