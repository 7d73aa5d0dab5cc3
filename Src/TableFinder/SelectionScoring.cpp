/*
 * Holds the rules for scoring tables and filtering them. Score rules become a nested SQL
 * expression, optionally blended with a win rate by a weight that depends on the number of hands,
 * while filters are evaluated here against statistics already looked up. Both start from the same
 * tab-separated condition of statistic, operator and two numbers, but parseCondition rejects
 * unusable numbers where filterMatches reads them as 0. Further functions build the SQL that
 * restricts a query to given players.
 */
#include "TableFinder/SelectionScoring.h"

#include "Database/PostgresConnection.h"
#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace selection {

namespace {

const wxString source = "WindowSelection::Worker";

// The main players (a player's alias when it has one) of the players the
// conditions choose.
wxString restrictionSelect(const wxString& conditions)
{
    return "SELECT if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] FROM player p WHERE (" + conditions +
           ")";
}
// Indexed by operators 0 to 3; operator 4, the range, has no entry and must be handled before the
// lookup.
const char* const operatorTexts[] = {">=", ">", "<=", "<"};

// Thousandths, truncated toward zero; beyond the 64-bit range the value is
// held at its end.
int64_t thousandths(double value)
{
    // NaN counts as 0, so it satisfies a condition such as >= 0.
    if (std::isnan(value))
        return 0;
    const double scaled = std::trunc(value * 1000.0);
    // The limit lies just below the largest 64-bit value, because converting a double outside the
    // integer's range is undefined.
    if (scaled >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (scaled <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(scaled);
}

// ToCDouble expects a decimal point whatever the locale. The result is meaningful only on true.
bool readNumber(const wxString& text, double& value)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return !trimmed.empty() && trimmed.ToCDouble(&value) && std::isfinite(value);
}

} // namespace

// Six seats with structure 1 give "5-6 Max Tables: NL/PL". Seats of 3, 4 or 7 leave the prefix
// empty, and a structure outside 0 to 2 returns the prefix alone.
wxString scoreCategory(int seats, int structure)
{
    wxString prefix;
    if (seats >= 8)
        prefix = "8-9-10 Max Tables: ";
    else if (seats == 5 || seats == 6)
        prefix = "5-6 Max Tables: ";
    else if (seats == 2)
        prefix = "2 Max Tables: ";
    if (structure == 0)
        return prefix + "Limit";
    if (structure == 1 || structure == 2)
        return prefix + "NL/PL";
    return prefix;
}

// The weight falls as hands grow, and shorter tables need more hands for the same step: at 2000
// hands it is 0.70 for nine seats but 0.85 for six. An empty result makes scoreExpression use the
// rules alone.
wxString scoreWeight(int seats)
{
    if (seats >= 8)
        return "if(cnt_hands <= 500, .99, if(cnt_hands <= 1000, 0.85, if(cnt_hands <= 2500, 0.70, if(cnt_hands <= "
               "5000, .55, if(cnt_hands <= 7500, .40, if(cnt_hands <= 12500, .25, .15))))))";
    if (seats == 5 || seats == 6 || seats == 2)
        return "if(cnt_hands <= 1000, .99, if(cnt_hands <= 2500, 0.85, if(cnt_hands <= 5000, 0.70, if(cnt_hands <= "
               "7500, .55, if(cnt_hands <= 12500, .40, if(cnt_hands <= 20000, .25, .15))))))";
    return wxString();
}

// Digits past the third decimal do not count: 10.0004 and 10 both become 10000, so "greater than"
// is false and "at least" is true. The range of operator 4 includes both ends and matches nothing
// when first exceeds second.
bool eval(double value, int op, double first, double second)
{
    const int64_t v = thousandths(value);
    const int64_t a = thousandths(first);
    const int64_t b = thousandths(second);
    switch (op) {
    case 0:
        return v >= a;
    case 1:
        return v > a;
    case 2:
        return v <= a;
    case 3:
        return v < a;
    case 4:
        return a <= v && v <= b;
    default:
        return false;
    }
}

bool parseCondition(const wxString& line, condition& out)
{
    // Empty fields are kept so that the count shows the line's real shape; dropping them would
    // shift later fields.
    const Array<wxString> fields = wxTokenize(line, "\t", true);
    if (fields.getSize() != 4)
        return false;
    long op = -1;
    if (!fields.access(1).ToLong(&op) || op < 0 || op > 4)
        return false;
    // The second number must be readable even for operators that ignore it. A failure may leave
    // out partly changed, so callers use it only on true.
    if (!readNumber(fields.access(2), out.value) || !readNumber(fields.access(3), out.second))
        return false;
    out.stat = fields.access(0);
    out.op = static_cast<int>(op);
    return true;
}

wxString decodeRule(const wxString& ruleText)
{
    return wxBase64Decode(ruleText).toString(false);
}

wxString rulesExpression(const Array<wxString>& rules, const Array<double>& scores,
                         const std::function<wxString(const wxString&)>& expand)
{
    wxString expression = "0";
    // Built from the last rule inward to the first, which ends up outermost and therefore wins.
    // Rules A and B with scores 5 and 3 give if( A, 5.00, if( B, 3.00, 0)), where 0 is the score
    // when neither holds.
    for (int k = std::min(rules.getSize(), scores.getSize()) - 1; k >= 0; --k) {
        const Array<wxString> lines = wxTokenize(decodeRule(rules.access(k)), "\n", false);
        wxString conditions;
        for (int i = 0; i < lines.getSize(); ++i) {
            condition c;
            if (!parseCondition(lines.access(i), c)) {
                // A line with four fields was meant as a condition, so its loss is logged; other
                // lines are passed over silently.
                if (wxTokenize(lines.access(i), "\t", true).getSize() == 4)
                    logMessage(source, wxString::Format("Score rule %d: condition skipped (operator or value "
                                                        "unusable): ",
                                                        k + 1) +
                                           lines.access(i));
                continue;
            }
            const wxString sql = expand(c.stat);
            if (sql.empty()) {
                logMessage(source, wxString::Format("Score rule %d: unknown statistic skipped: ", k + 1) + c.stat);
                continue;
            }
            const wxString value = wxString::Format("%.4f", c.value);
            if (c.op == 4)
                conditions += "((" + sql + ") >= " + value + " AND (" + sql + ") <= " +
                              wxString::Format("%.4f", c.second) + ") AND ";
            else
                conditions += "((" + sql + ") " + operatorTexts[c.op] + " " + value + ") AND ";
        }
        // A rule left without conditions is omitted, as an if without a test would break the
        // expression.
        if (conditions.empty())
            continue;
        // Cuts the trailing " AND ", five characters.
        conditions.RemoveLast(5);
        const double score = std::isfinite(scores.access(k)) ? scores.access(k) : 0.0;
        expression = "if( " + conditions + ", " + wxString::Format("%.2f", score) + ", " + expression + ")";
    }
    return expression;
}

wxString scoreExpression(WindowSelectionOptions::scoring_e mode, const wxString& weight, const wxString& rules,
                         const wxString& bbPer100)
{
    if (mode != WindowSelectionOptions::scoring_builtin)
        return rules;
    // Tables of 3, 4 or 7 seats have no weight: their rules' score alone.
    if (weight.empty() || bbPer100.empty())
        return rules;
    // The less the weight, the more the negated win rate counts. With weight 0.70, a rule score of
    // 10 and a rate of -5 the result is 0.7 * 10 + 5 * 0.3 = 8.5.
    return "((" + weight + ") * (" + rules + ")) + ((-1 * " + bbPer100 + ") * (1 - (" + weight + ")))";
}

wxString playerRestrictionSql(const Array<wxString>& names, int siteId)
{
    wxString clauses;
    for (int i = 0; i < names.getSize(); ++i)
        clauses += wxString::Format("(p.id_site=%d AND p.player_name_search=", siteId) +
                   PostgresConnection::quoteLiteral(names.access(i).Lower()) + ") OR ";
    if (clauses.empty())
        return wxString();
    // Removes the last " OR ", four characters.
    clauses.RemoveLast(4);
    return restrictionSelect(clauses);
}

// Names are compared as given, without the lower-casing playerRestrictionSql does, so they must
// already have the form of player_name_search. Sites without names are skipped because an empty IN
// list is not valid SQL.
wxString seatedCondition(const seated_names& names)
{
    wxString clauses;
    for (const auto& site : names) {
        if (site.second.empty())
            continue;
        wxString list;
        for (const wxString& name : site.second)
            list += (list.empty() ? "" : ", ") + PostgresConnection::quoteLiteral(name);
        clauses += (clauses.empty() ? "" : " OR ") +
                   wxString::Format("(p.id_site=%d AND p.player_name_search IN (", site.first) + list + "))";
    }
    return clauses;
}

wxString playersRestrictionSql(const seated_names& names)
{
    const wxString clauses = seatedCondition(names);
    return clauses.empty() ? wxString() : restrictionSelect(clauses);
}

wxString ruleStatistic(const wxString& decodedRule)
{
    return decodedRule.BeforeFirst('\t');
}

// Type 0 tests the table's value; a higher type is the number of single values that must hold.
// With type 3, "at least 30" and the values 20, 35, 40 and 50, three hold and the rule passes. All
// rules must pass, and a filter without usable rules matches.
bool filterMatches(int type, const Array<wxString>& decodedRules, const stat_lookup& values)
{
    for (int r = 0; r < decodedRules.getSize(); ++r) {
        const Array<wxString> fields = wxTokenize(decodedRules.access(r), "\t", true);
        if (fields.getSize() != 4)
            continue;
        long op = 0;
        double first = 0, second = 0;
        if (!fields.access(1).ToLong(&op))
            op = 0;
        if (!readNumber(fields.access(2), first))
            first = 0;
        if (!readNumber(fields.access(3), second))
            second = 0;
        auto found = values.find(fields.access(0));
        // A statistic without single values fails the filter even for type 0, which would read
        // only the table's value.
        if (found == values.end() || found->second.values.getSize() == 0)
            return false;
        const stat_values& v = found->second;
        if (type == 0) {
            if (!eval(v.tableValue, static_cast<int>(op), first, second))
                return false;
        } else {
            int holding = 0;
            for (int i = 0; i < v.values.getSize(); ++i)
                if (eval(v.values.access(i), static_cast<int>(op), first, second))
                    ++holding;
            if (holding < type)
                return false;
        }
    }
    return true;
}

// Order is priority: later filters are not tried once one matches, and -1 means that none did.
int firstMatchingFilter(const Array<WindowSelectionOptions::filter_typ_e>& types,
                        const Array<Array<wxString>>& decodedRules, const stat_lookup& values)
{
    for (int f = 0; f < types.getSize() && f < decodedRules.getSize(); ++f)
        if (filterMatches(types.access(f), decodedRules.access(f), values))
            return f;
    return -1;
}

double average(const Array<double>& values)
{
    // Avoids dividing by zero; an empty list averages to 0.
    if (values.getSize() == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < values.getSize(); ++i)
        sum += values.access(i);
    return sum / values.getSize();
}

} // namespace selection
