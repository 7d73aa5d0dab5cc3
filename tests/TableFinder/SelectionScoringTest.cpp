/*
 * Checks the scoring helpers one by one: the category and weight chosen for a table size, the
 * nested `if` text built from score rules, the comparison behind a condition, the SQL that picks
 * players by name, and the search for the first matching filter. Most expectations are exact
 * strings, so a change in spacing, number of decimals or bracketing fails here even when the
 * expression would compute the same. No database or settings are set up; a lambda or a hand-filled
 * lookup supplies what a statistic would deliver.
 */
#include "TestSupport.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "TableFinder/SelectionScoring.h"

#include <limits>

namespace {

using namespace selection;

// Packs condition lines the way rulesExpression() takes a rule: Base64 over lines of four
// tab-separated fields (statistic, operator, first and second number), each line closed by a line
// feed.
wxString rule(const wxString& lines)
{
    return wxBase64Encode(Buffer(lines));
}

TEST(SeatwiseScoring, CategoryAndWeightFollowTheTableSize)
{
    struct Case
    {
        int seats;
        int structure;
        const char* category;
        const char* weightStart; // "" for none
    };
    // Structures 1 and 2 share the NL/PL category. Four seats with structure 0 give the bare
    // "Limit" without a size in front, and structure 5 gives no category.
    const Case cases[] = {
        {9, 0, "8-9-10 Max Tables: Limit", "if(cnt_hands <= 500, .99,"},
        {10, 2, "8-9-10 Max Tables: NL/PL", "if(cnt_hands <= 500, .99,"},
        {2, 1, "2 Max Tables: NL/PL", "if(cnt_hands <= 1000, .99,"},
        {6, 1, "5-6 Max Tables: NL/PL", "if(cnt_hands <= 1000, .99,"},
        {4, 0, "Limit", ""},
        {7, 5, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreCategory(c.seats, c.structure), c.category) << c.seats;
        const wxString weight = scoreWeight(c.seats);
        EXPECT_TRUE(weight.StartsWith(c.weightStart)) << c.seats << ": " << weight;
        // StartsWith("") holds for any text, so the rows for 4 and 7 seats need this check to
        // prove that no weight came back.
        EXPECT_EQ(weight.empty(), wxString(c.weightStart).empty()) << c.seats;
    }
}

TEST(SeatwiseScoring, RulesNestWithTheFirstOutermostAndUnusableLinesDropped)
{
    Array<wxString> rules;
    Array<double> scores;
    rules.append(rule("VP$IP\t4\t20\t30\nPFR\t1\t10\t0\n"));
    scores.append(1);
    rules.append(rule("WTSD\t3\t25.5\t0\n"));
    scores.append(2);
    // Unknown statistic, operator 7, a value that is no number, three fields:
    // each line left out; the rule then has no condition and goes.
    rules.append(rule("Nope\t0\t1\t0\nWTSD\t7\t1\t0\nWTSD\t0\t1);DROP\t0\nWTSD\t0\t1\n"));
    scores.append(5);
    // Stands in for the lookup of a statistic's SQL. An empty result marks the name as unknown,
    // and the E(...) wrapper shows in the expected text where each expansion landed.
    auto expand = [](const wxString& stat) {
        if (stat == "Nope")
            return wxString();
        return "E(" + stat + ")";
    };
    // Operator 4 uses both numbers as inclusive bounds, while 1 and 3 use the first number alone.
    // The second rule sits in the else branch of the first, so the first rule that holds decides
    // the score, and 0 remains when none does.
    EXPECT_EQ(rulesExpression(rules, scores, expand),
              "if( ((E(VP$IP)) >= 20.0000 AND (E(VP$IP)) <= 30.0000) AND ((E(PFR)) > 10.0000), 1.00, "
              "if( ((E(WTSD)) < 25.5000), 2.00, 0))");
    EXPECT_EQ(rulesExpression(Array<wxString>(), Array<double>(), expand), "0");

    // The built-in score blends R with the negated B by the weight W. With W 0.25, R 2 and B 1 it
    // is 0.5 - 0.75 = -0.25. The custom mode below takes R alone.
    EXPECT_EQ(scoreExpression(WindowSelectionOptions::scoring_builtin, "W", "R", "B"),
              "((W) * (R)) + ((-1 * B) * (1 - (W)))");
    EXPECT_EQ(scoreExpression(WindowSelectionOptions::scoring_custom, "W", "R", "B"), "R");
}

TEST(SeatwiseScoring, EvalComparesWholeThousandths)
{
    struct Case
    {
        double value;
        int op;
        double first;
        double second;
        bool holds;
    };
    // Both sides are cut, not rounded, to thousandths: 0.1234 and 0.1239 both become 123, so
    // operator 0 holds, and 0.0009 becomes 0, so 0 is not below it. 2.001 becomes 2001 and falls
    // outside the upper bound of 2000. The unknown operator 9 never holds. Infinity and 1e300 fit
    // no integer type, so a plain cast would be undefined for them.
    const Case cases[] = {
        {0.1234, 0, 0.1239, 0, true}, {1.0004, 0, 1.0, 0, true}, {0, 3, 0.0009, 0, false},
        {1, 4, 1, 2, true},           {2, 4, 1, 2, true},        {2.001, 4, 1, 2, false},
        {5, 1, 5, 0, false},          {5, 2, 5, 0, true},        {1, 9, 0, 0, false},
        // Beyond 32 bits of thousandths the order still holds.
        {3000000.5, 1, 3000000.4, 0, true}, {-5e6, 3, -4e6, 0, true},
        {std::numeric_limits<double>::infinity(), 0, 1e300, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.value, c.op, c.first, c.second), c.holds)
            << c.value << " op " << c.op << " " << c.first << " " << c.second;
}

TEST(SeatwiseScoring, NamesAreQuotedAsLiterals)
{
    Array<wxString> names;
    names.append("O'Brien");
    names.append("back\\slash");
    // Names are compared in lower case. The apostrophe is doubled, while the single backslash
    // stays as it is. Without names the result is an empty string, not a query with an empty
    // condition.
    EXPECT_EQ(playerRestrictionSql(names, 100),
              "SELECT if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] FROM player p WHERE "
              "((p.id_site=100 AND p.player_name_search='o''brien') OR (p.id_site=100 AND "
              "p.player_name_search='back\\slash'))");
    EXPECT_EQ(playerRestrictionSql(Array<wxString>(), 100), "");
}

// Filters: which one applies to a table, first match winning.
TEST(SeatwiseScoring, FiltersAsATable)
{
    // The list holds one value per player and the table value is given separately, so it need not
    // be their average.
    auto values = [](std::initializer_list<double> list, double table) {
        stat_values v;
        for (double d : list)
            v.values.append(d);
        v.tableValue = table;
        return v;
    };
    // The leading blank in " SW: Score" belongs to the key; a rule's first field must carry it too
    // or the lookup misses.
    stat_lookup atTable;
    atTable[" SW: Score"] = values({-1, 0}, -0.5);
    atTable[" SW: Buddies"] = values({1, 1, 0}, 2);
    atTable["VP$IP"] = values({10, 40, 50}, 33.3);
    atTable["Empty"] = values({}, 0);

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, std::vector<const char*>>> filters; // type, rules
        // Zero-based index of the filter that applies, or -1 when none does. Type 0 tests the
        // table value, whereas types 2 and 3 ask for that many single player values: 40 and 50 lie
        // between 35 and 60, which satisfies type 2.
        int expected;
    };
    const Case cases[] = {
        {"average score below 0 wins before a later hide", {{0, {" SW: Score\t3\t0\t0"}}, {0, {}}}, 0},
        {"average above 0 fails, the next matches", {{0, {" SW: Score\t1\t0\t0"}}, {0, {" SW: Score\t3\t0\t0"}}}, 1},
        {"two buddies: type 2 holds", {{2, {" SW: Buddies\t0\t1\t0"}}}, 0},
        {"type 3 needs three players", {{3, {" SW: Buddies\t0\t1\t0"}}}, -1},
        {"type 0 on buddies compares the count", {{0, {" SW: Buddies\t0\t2\t0"}}}, 0},
        {"every rule must hold", {{0, {"VP$IP\t0\t30\t0", "VP$IP\t2\t30\t0"}}}, -1},
        {"a statistic without values fails", {{0, {"Empty\t0\t0\t0"}}, {0, {"Missing\t0\t0\t0"}}}, -1},
        {"a rule that is no condition holds", {{0, {"garbage"}}}, 0},
        {"two players between 35 and 60", {{2, {"VP$IP\t4\t35\t60"}}}, 0},
    };
    for (const Case& c : cases) {
        Array<WindowSelectionOptions::filter_typ_e> types;
        Array<Array<wxString>> rules;
        for (const auto& f : c.filters) {
            types.append(static_cast<WindowSelectionOptions::filter_typ_e>(f.first));
            // The rules go in as plain text here, not in Base64 as for rulesExpression().
            Array<wxString> list;
            for (const char* r : f.second)
                list.append(r);
            rules.append(list);
        }
        EXPECT_EQ(firstMatchingFilter(types, rules, atTable), c.expected) << c.what;
    }
}

} // namespace
