/*
 * Checks how the expressions of statistics, columns and variables are split into tokens, expanded
 * and searched for the names they use. A fixture writes one set of definitions and loads it into a
 * new StatManager for each test that needs it. The largest test runs a table: an entry names an
 * operation, a section and an input, a switch makes the matching call, and the result is compared
 * as a list of strings. Several definitions form cycles, so the tests also show that the walks
 * end. Two more tests call helper functions directly.
 */
#include "StatTestSupport.h"

#include "Statistics/StatManagerInternal.h"

using namespace stattest;

namespace {

// Section "S" holds the definitions the expression cases walk, section "L"
// the listing example, section "T" variables named like operator pieces.
class Expressions : public StatFiles
{
protected:
    void SetUp() override
    {
        StatFiles::SetUp();
        Sections s;
        // c is not a column of section S, so an expansion of b stops there and leaves c as plain
        // text. e needs a and d at once, loopA and loopB need each other, and self needs itself.
        s.column("S", "a", "sum(x)")
            .column("S", "b", "a / c")
            .column("S", "d", "count(*)")
            .column("S", "e", "a + d")
            .column("S", "loopA", "loopB + 1")
            .column("S", "loopB", "loopA * 2")
            .column("S", "self", "self + 1");
        // v1 leads to v2 and the column a, and v2 to the column d. Following v1 only one step
        // therefore gives a without d, which tells direct lookups from transitive ones.
        s.variable("S", "v1", "v2 + a").variable("S", "v2", "d * 2").variable("S", "vloop", "vloop + 1");
        s.variable("S", "vx", "vy").variable("S", "vy", "vx");
        s.stat("S", "vpip", "(a / d) * 100");
        s.stat("S", "empty", "");
        s.stat("S", "ref", "#vpip# * 2");
        // sx has several tokens and gets brackets when its value replaces a reference; sb leads
        // through sz to the single token z, which needs none.
        s.stat("S", "sx", "x + y");
        s.stat("S", "sb", "#sz#");
        s.stat("S", "sz", "z");
        s.stat("S", "cyc1", "#cyc2# + 1");
        s.stat("S", "cyc2", "#cyc1# * a");
        s.stat("S", "selfstat", "#selfstat# + 1");
        s.stat("S", "withvar", "vx + 1");
        // mix spreads its references over value, format, summary format and a color condition.
        // s.stat() returns a reference to the record, so the remaining fields are filled in here,
        // before writeShipped() writes them.
        SM::st_stat& mix = s.stat("S", "mix", "#ref# + #withvar# + v2");
        mix.format = "#sx#";
        mix.formatSummary = "#sb# + e";
        SM::st_color color;
        color.condition = "#vpip# > b";
        mix.colors.append(color);
        s.stat("S", "top", "#mid# + v1");
        s.stat("S", "mid", "#top# + d");
        // The statistic named S in section L has the value a + b. Its columns are a, then c
        // because a is c * 2, then b.
        s.column("L", "a", "c * 2").column("L", "b", "sum(y)").column("L", "c", "sum(x)");
        s.stat("L", "S", "a + b");
        s.variable("T", "(", "1").variable("T", "+", "2");
        writeShipped(s);
        m_store = load();
    }

    std::unique_ptr<StatManager> m_store;
};

enum class Op
{
    Tokens,
    Expand,
    Columns,
    Stats,
    Variables,
    ExprColumns,
    ExpandRefs,
    StatStats,
    StatVariables,
    StatColumns,
    VariableColumns
};

struct Case
{
    Op op;
    const char* section;
    const char* input;
    std::vector<std::string> expected;
    bool keepColumns = false;
    bool parenthesize = false;
};

} // namespace

TEST_F(Expressions, AnalysesAndExpansions)
{
    // A worked expansion: in "e / d" the column e becomes ((sum(x)) + (count(*))) and d becomes
    // (count(*)). The division is written as "* 1.0 /", which keeps SQL from dividing whole
    // numbers without a fraction, and the last flag adds the outer brackets. With keepColumns set,
    // "b / #vpip#" keeps b, a and d by name but still replaces the reference. One empty or unknown
    // reference makes the whole result empty, or () when brackets are asked for.
    const Case cases[] = {
        // Tokens: quotes and references stay whole, delimiters are tokens.
        {Op::Tokens, "", "sum(x)/'a,b'", {"sum", "(", "x", ")", "/", "'a,b'"}},
        {Op::Tokens, "", "#a b# + \"c d\"", {"#a b#", " ", "+", " ", "\"c d\""}},
        // Only the second "#" of "##" closes the reference; both stay in the text.
        {Op::Tokens, "", "#a## + 1", {"#a##", " ", "+", " ", "1"}},

        // Column expansion.
        {Op::Expand, "S", "b", {"((sum(x)) * 1.0 / c)"}, false, true},
        {Op::Expand, "S", "a / c", {"((sum(x)) * 1.0 / c)"}, false, true},
        // Two bracketed groups are not one: the whole is bracketed again.
        {Op::Expand, "S", "a + d", {"((sum(x)) + (count(*)))"}, false, true},
        {Op::Expand, "S", "e / d", {"(((sum(x)) + (count(*))) * 1.0 / (count(*)))"}, false, true},
        {Op::Expand, "S", "(a) + (d)", {"(((sum(x))) + ((count(*))))"}, false, true},
        {Op::Expand, "S", "(a + d)", {"((sum(x)) + (count(*)))"}, false, true},
        // Brackets inside quoted texts do not pair with those outside.
        {Op::Expand, "S", "(length('(') + a) + (d + length(')'))",
         {"((length('(') + (sum(x))) + ((count(*)) + length(')')))"}, false, true},
        {Op::Expand, "S", "b / #vpip#", {"b * 1.0 / ((a * 1.0 / d) * 100)"}, true, false},
        {Op::Expand, "S", "'a / b' = a", {"'a / b' = (sum(x))"}, false, false},
        {Op::Expand, "S", "holdem_hand_summary.amt_pot / 100", {"holdem_hand_summary.amt_pot * 1.0 / 100"}, false, false},
        {Op::Expand, "S", "a + #empty#", {"()"}, false, true},
        {Op::Expand, "S", "a + #empty#", {""}, false, false},
        {Op::Expand, "S", "#unknown#", {"()"}, false, true},
        // Cycles end the expansion with the empty result.
        {Op::Expand, "S", "loopA", {"()"}, false, true},
        {Op::Expand, "S", "self + a", {""}, false, false},
        {Op::Expand, "S", "#cyc1#", {"()"}, false, true},
        {Op::Expand, "S", "#selfstat#", {"()"}, true, true},

        // Columns used, through columns and statistics.
        {Op::Columns, "L", "#S#", {"a", "c", "b"}},
        {Op::Columns, "S", "e + b", {"e", "a", "d", "b", "a"}},
        {Op::Columns, "S", "loopA", {"loopA", "loopB", "loopA"}},

        // Statistics referenced, depth first, each once.
        {Op::Stats, "S", "#ref# + #sx#", {"ref", "vpip", "sx"}},
        {Op::Stats, "S", "#selfstat#", {"selfstat"}},
        {Op::Stats, "S", "#cyc1#", {"cyc1", "cyc2"}},
        {Op::Stats, "S", "#unknown# + #vpip#", {"vpip"}},

        // Variables used, transitively, not deduplicated.
        {Op::Variables, "S", "v1 * 2", {"v1", "v2"}},
        {Op::Variables, "S", "vloop", {"vloop", "vloop"}},
        {Op::Variables, "S", "vx", {"vx", "vy", "vx"}},
        // "(" is looked up as a name, "+" is a separator and never is.
        {Op::Variables, "T", "( + 1", {"("}},

        // Columns named directly or through statistic references.
        {Op::ExprColumns, "S", "#vpip# + e", {"a", "d", "e"}},
        {Op::ExprColumns, "S", "#cyc1#", {"a"}},

        // Statistic references replaced by their values.
        {Op::ExpandRefs, "S", "#sx# * 2", {"(x + y) * 2"}},
        {Op::ExpandRefs, "S", "#sb# * 2", {"z * 2"}},
        {Op::ExpandRefs, "S", "#unknown# + #empty#", {"#unknown# + #empty#"}},
        {Op::ExpandRefs, "S", "#selfstat#", {"(#selfstat# + 1)"}},

        // What a statistic's expressions use.
        {Op::StatStats, "S", "mix", {"ref", "vpip", "withvar", "sx", "sb", "sz"}},
        {Op::StatStats, "S", "unknown", {}},
        {Op::StatVariables, "S", "mix", {"v2"}},
        {Op::StatColumns, "S", "mix", {"a", "d", "e", "b"}},
        {Op::VariableColumns, "S", "v1", {"a"}},
        {Op::VariableColumns, "S", "unknown", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " in " + c.section);
        wxString section = c.section;
        wxString input = wxString::FromUTF8(c.input);
        std::vector<std::string> got;
        switch (c.op) {
        case Op::Tokens: got = plain(prvTokenizeExpression(input, true)); break;
        case Op::Expand: got = {m_store->expandColumnExpr(section, input, c.keepColumns, c.parenthesize).utf8_string()}; break;
        case Op::Columns: got = plain(m_store->extractColumns(section, input)); break;
        case Op::Stats: got = plain(m_store->extractStats(section, input)); break;
        case Op::Variables: got = plain(m_store->extractVariables(section, input)); break;
        case Op::ExprColumns: got = plain(m_store->getExprColumns(section, input)); break;
        case Op::ExpandRefs: got = {m_store->expandVariableExpr(section, input).utf8_string()}; break;
        case Op::StatStats: got = plain(m_store->getStatStats(section, input)); break;
        // Looks at the expressions of the statistic itself: mix refers to withvar, which uses vx,
        // yet only v2 is listed.
        case Op::StatVariables: got = plain(m_store->getStatVariables(section, input)); break;
        case Op::StatColumns: got = plain(m_store->getStatColumns(section, input)); break;
        // Follows one step only: v1 is v2 + a and gives a, not the d inside v2.
        case Op::VariableColumns: got = plain(m_store->getVariableColumns(section, input)); break;
        }
        // Order and duplicates count: "e + b" must give e, a, d, b, a, with a listed once for e
        // and once for b.
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Expressions, TokensWithoutStatisticReferencesSplitAtHashes)
{
    // With false as the second argument a # is an ordinary character, so the blank inside #a b#
    // splits it. Quoted text stays whole in both modes.
    EXPECT_EQ(plain(prvTokenizeExpression("#a b# + 'x y'", false)), plain({"#a", " ", "b#", " ", "+", " ", "'x y'"}));
}

TEST_F(Expressions, ExportItemsFollowReferencesButNeverListTheStatisticItself)
{
    Array<wxString> stats, columns, variables;
    // ref yields a and d through its reference to vpip, and vpip yields them again as a statistic
    // of its own.
    m_store->getItems("S", "ref", stats, columns, variables);
    EXPECT_EQ(plain(stats), plain({"vpip"}));
    // Each statistic adds its columns; the lists keep duplicates.
    EXPECT_EQ(plain(columns), plain({"a", "d", "a", "d"}));
    EXPECT_EQ(plain(variables), plain({}));

    // top and mid refer to each other: the walk ends, top is not listed.
    stats = columns = variables = Array<wxString>();
    // d arrives three times: from top by way of mid, from v2, and from mid itself; a comes from
    // v1. Variables are followed further here, so v2 is listed although top names only v1.
    m_store->getItems("S", "top", stats, columns, variables);
    EXPECT_EQ(plain(stats), plain({"mid"}));
    EXPECT_EQ(plain(columns), plain({"d", "a", "d", "d"}));
    EXPECT_EQ(plain(variables), plain({"v1", "v2"}));
}

TEST(StatHelpers, PlaceholderValuesByValueType)
{
    struct
    {
        Query::valtype_e type;
        const char* text; // null: a date and time
        QE_Token::type_e kind;
    } cases[] = {
        {Query::valtype_untyped, "", QE_Token::type_string},  {Query::valtype_string, "", QE_Token::type_string},
        {Query::valtype_int, "0", QE_Token::type_integer},    {Query::valtype_bigint, "0", QE_Token::type_integer},
        {Query::valtype_float, "0.000000", QE_Token::type_number}, {Query::valtype_bool, "true", QE_Token::type_bool},
        {Query::valtype_date, nullptr, QE_Token::type_string}, {Query::valtype_none, "", QE_Token::type_string},
    };
    for (const auto& c : cases) {
        QE_Token token = prvGetEmptyVariable(c.type);
        EXPECT_EQ(token.getType(), c.kind) << c.type;
        if (c.text)
            EXPECT_EQ(token.getValue(), c.text) << c.type;
        else
            // A date and time in the form "yyyy/mm/dd hh:mm".
            EXPECT_TRUE(token.getValue().Matches(wxString('?', 4) + "/" + wxString('?', 2) + "/" + wxString('?', 2) + " " +
                                                 wxString('?', 2) + ":" + wxString('?', 2)))
                << token.getValue();
    }
}

TEST(StatHelpers, TablesSortByTheirClass)
{
    Array<wxString> tables = names({"lookup_positions", "holdem_hand_summary", "holdem_hand_player_detail",
                                    "tourney_holdem_hand_player_statistics", "holdem_hand_player_combinations"});
    std::vector<wxString> sorted(tables.accessData(), tables.accessData() + tables.getSize());
    // prvCompareTables() takes two pointers and returns a number below zero when the first table
    // goes first, so the lambda turns it into the yes or no that std::stable_sort wants. Tables
    // that compare as equal keep the order of the input, so the result is fixed.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const wxString& a, const wxString& b) { return prvCompareTables(&a, &b) < 0; });
    std::vector<std::string> order;
    for (const wxString& t : sorted)
        order.push_back(t.utf8_string());
    EXPECT_EQ(order, plain({"tourney_holdem_hand_player_statistics", "holdem_hand_player_detail",
                            "holdem_hand_player_combinations", "holdem_hand_summary", "lookup_positions"}));
}
