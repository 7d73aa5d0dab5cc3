#pragma once

// The scoring and filtering of the table finder: the category and weight of
// a table, the score expression built from score rules, the comparison of
// the filters, and the SQL that restricts a statistics query to the players
// seated at a table.

#include "Foundation/Array.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/string.h>

#include <functional>
#include <map>
#include <set>

namespace selection {

// "8-9-10 Max Tables: NL/PL" and the like; "" prefix or word when the size
// or structure has none.
wxString scoreCategory(int seats, int structure);
// The hand-count weight of the built-in score; "" for 3, 4 or 7 seats.
wxString scoreWeight(int seats);

// value against first (and second for "between"), compared in whole
// thousandths, truncated toward zero: 0 >=, 1 >, 2 <=, 3 <, 4 between
// (bounds included); any other operator is false.
bool eval(double value, int op, double first, double second);

// One condition: statistic, tab, operator, tab, value, tab, second value.
struct condition
{
    wxString stat;
    int op = 0;
    double value = 0;
    double second = 0;
};
// False unless the line has exactly four fields, an operator 0 to 4 and two
// finite numbers.
bool parseCondition(const wxString& line, condition& out);
// A rule text (Base64) as text.
wxString decodeRule(const wxString& ruleText);

// The rules as one nested SQL expression, the first rule outermost:
// if( C1, s1, if( C2, s2, 0)). expand gives the SQL of a statistic, "" when
// the section lacks it; such a line, and a line that is not a condition, is
// left out and logged; a rule left without conditions is left out.
wxString rulesExpression(const Array<wxString>& rules, const Array<double>& scores,
                         const std::function<wxString(const wxString&)>& expand);
// The player score: the rules alone (own rules), or weighted against minus
// the player's BB/100 (built-in rules; bbPer100 is its SQL).
wxString scoreExpression(WindowSelectionOptions::scoring_e mode, const wxString& weight, const wxString& rules,
                         const wxString& bbPer100);

// "SELECT if[...] FROM player p WHERE ((p.id_site=N AND p.player_name_search='x') OR ...)"
// with each name lower-cased and quoted as an SQL literal.
wxString playerRestrictionSql(const Array<wxString>& names, int siteId);
// The seated players of many tables: each site's names, lower-cased.
using seated_names = std::map<int, std::set<wxString>>;
// "(p.id_site=N AND p.player_name_search IN ('x', ...)) OR ..." on the
// player table p, each name quoted as an SQL literal; empty for no names.
wxString seatedCondition(const seated_names& names);
// The statement of playerRestrictionSql for the players seatedCondition
// names.
wxString playersRestrictionSql(const seated_names& names);

// The values of one filter statistic at a table.
struct stat_values
{
    Array<double> values;
    double tableValue = 0;
};
using stat_lookup = std::map<wxString, stat_values>;

// The statistic a decoded filter rule names: its text up to the first tab.
wxString ruleStatistic(const wxString& decodedRule);
// Whether a filter holds: every rule holds; a rule that is not a condition
// holds; one whose statistic has no values fails; type 0 compares the table
// value, type N needs N players whose values compare.
bool filterMatches(int type, const Array<wxString>& decodedRules, const stat_lookup& values);
// The first filter that holds, -1 when none.
int firstMatchingFilter(const Array<WindowSelectionOptions::filter_typ_e>& types,
                        const Array<Array<wxString>>& decodedRules, const stat_lookup& values);

double average(const Array<double>& values);

} // namespace selection
