// A report as a query plan and as query XML: the statistics shown, the
// columns and variables gathered, the default sort, colour conditions folded
// into formats, and the XML text read back by the query engine.
#include "StatTestSupport.h"

#include "Query/Query.h"
#include "Foundation/Xml.h"

#include <algorithm>

using namespace stattest;

namespace {

// The one section that the definitions, reports and plans here belong to. A plan's name is this
// text, a slash and the report name.
const char kSec[] = "Holdem Cash Hands";

// The last two flags choose where a condition counts: the HUD, reports or both. Red sits in the
// low byte of rgb, so 0x102030 is expected back as the marker {CLR:302010}.
SM::st_color colour(const char* condition, int rgb, bool hud, bool reports)
{
    SM::st_color c;
    c.condition = condition;
    c.color = rgb;
    c.hud = hud;
    c.reports = reports;
    return c;
}

// The key carries the target after its colons, as in stat:format:VPIP, while value holds the text
// to apply. Overrides are appended in call order, and some tests depend on that order.
SM::st_override over(const char* key, const char* value)
{
    SM::st_override o;
    o.key = key;
    o.value = value;
    return o;
}

// Fixture for plans built from one small section. A test adds definitions to s, fills in a report,
// calls define() to write and load them, and only then asks m for a plan or XML.
class ReportQuery : public StatFiles
{
protected:
    void SetUp() override
    {
        StatFiles::SetUp();
        copyShippedSchema();
        s.column(kSec, "name", "player.player_name", 1);
        // Index 0 is the name column only because it is the first one added. The flag is what puts
        // player.player_name in the GROUP BY clause when a report uses that column.
        s.section(kSec).columns.access(0).groupBy = true;
        s.column(kSec, "hands", "count(holdem_hand_player_statistics.id_hand)", 4);
        // No type is passed here, and the tests expect 3 for this column, which the query XML
        // writes as int.
        s.column(kSec, "cnt_vpip", "sum(if[holdem_hand_player_statistics.flg_vpip, 1, 0])");
        s.column(kSec, "won", "sum(holdem_hand_player_statistics.amt_won)", 5);
        s.column(kSec, "hand_no", "max(holdem_hand_summary.hand_no)", 1);
        s.variable(kSec, "vpip", "cnt_vpip * 100 / hands");
        // A variable built on another variable, so a plan must list vpip before vpip2 and reach
        // cnt_vpip and hands through both.
        s.variable(kSec, "vpip2", "vpip * 2");
        s.variable(kSec, "bb", "won / hands");
        s.stat(kSec, "Player", "name").format = "{1}";
        SM::st_stat& hands = s.stat(kSec, "Hands", "hands");
        hands.format = "/%d";
        hands.width = 40;
        hands.align = 16;
        SM::st_stat& vpip = s.stat(kSec, "VPIP", "vpip2");
        vpip.format = "/%.1f";
        vpip.formatSummary = "/%.2f";
        vpip.align = 1;
        // The three conditions differ in their flags so that the two modes give different results:
        // reports use the first and second, the HUD uses the first and third.
        vpip.colors.append(colour("vpip > 40", 0x0000ff, true, true));
        vpip.colors.append(colour("vpip > 20", 0xff0000, false, true));
        vpip.colors.append(colour("hands > 1000", 0x00ff00, true, false));
        SM::st_stat& hand = s.stat(kSec, "Hand #", "hand_no");
        // The format starts with a colour marker of its own, so the folding test can show that it
        // is dropped once a condition supplies the colour.
        hand.format = "{CLR:ff0000}{1}";
        hand.colors.append(colour("hand_no <> ''", 0x102030, true, true));
        SM::st_stat& won = s.stat(kSec, "Won", "won");
        won.format = "/%.2f";
        // A HUD-only condition: in a report this statistic has colours defined but none that
        // apply.
        won.colors.append(colour("won > 0", 0x00ff00, true, false));
    }

    // Writes the whole of s and loads a new manager from it. Columns, statistics and overrides
    // must be in s before this call, since m is loaded here and not again. The argument only lets
    // a call name the report it completes.
    void define(SM::st_report& r)
    {
        (void)r;
        writeShipped(s, &s);
        m = load();
    }

    // Returns the entry held in s, so orders and overrides appended through the reference are part
    // of what define() writes.
    SM::st_report& report(const char* name, std::initializer_list<const char*> stats)
    {
        return s.report(kSec, name, names(stats));
    }

    // Needs define() first, because m is null until then.
    SM::query_info plan(const char* name, bool hud = false)
    {
        SM::query_info info;
        m->buildQuery(kSec, name, hud, info);
        return info;
    }

    // The pointer refers into info and is good only while that plan lives. A name the plan lacks
    // gives null, which the table-driven tests assert against before reading a field.
    const SM::qi_stat* stat(const SM::query_info& info, const char* name)
    {
        for (int i = 0; i < info.stats.getSize(); ++i)
            if (info.stats.access(i).name == name)
                return &info.stats.access(i);
        return nullptr;
    }

    // The definitions being edited. Plans come from m, which sees them only through define().
    Sections s;
    std::unique_ptr<StatManager> m;
};

// Copies the names into standard strings in plan order, so one comparison checks membership, count
// and order, and a failure prints both lists.
std::vector<std::string> statNames(const SM::query_info& info)
{
    std::vector<std::string> out;
    for (int i = 0; i < info.stats.getSize(); ++i)
        out.push_back(info.stats.access(i).name.utf8_string());
    return out;
}

std::vector<std::string> columnNames(const SM::query_info& info)
{
    std::vector<std::string> out;
    for (int i = 0; i < info.columns.getSize(); ++i)
        out.push_back(info.columns.access(i).name.utf8_string());
    return out;
}

std::vector<std::string> variableNames(const SM::query_info& info)
{
    std::vector<std::string> out;
    for (int i = 0; i < info.variables.getSize(); ++i)
        out.push_back(info.variables.access(i).name.utf8_string());
    return out;
}

} // namespace

TEST_F(ReportQuery, HandNumberBringsTheLaunchColumnAndShiftsTheSort)
{
    // The launch column is not listed here. The plan is expected to put it in front of the three
    // statistics named.
    SM::st_report& r = report("Hands", {"Player", "Hand #", "Hands"});
    SM::st_orderby o;
    o.stat = "Player";
    o.method = "asc";
    r.orderBy.append(o);
    // An order on a statistic the report does not show. It must vanish without leaving an entry or
    // disturbing the one after it.
    o.stat = "Gone";
    r.orderBy.append(o);
    o.stat = "Hands";
    o.method = "desc";
    r.orderBy.append(o);
    define(r);
    const SM::query_info info = plan("Hands");
    EXPECT_EQ(statNames(info), plain({"_HandLaunch", "Player", "Hand #", "Hands"}));
    // Positions count from 0 in the plan, not in the report's own list. With _HandLaunch at 0,
    // Player moves from 0 to 1 and Hands from 2 to 3. Each entry ends with a space, the last one
    // too.
    EXPECT_EQ(info.sortStats.utf8_string(), "1:asc 3:desc ");
    EXPECT_EQ(info.name.utf8_string(), "Holdem Cash Hands/Hands");
    EXPECT_TRUE(info.hasSummary);
    EXPECT_TRUE(info.cacheSql.empty());
    EXPECT_TRUE(info.sql.StartsWith("SELECT ")) << info.sql;
}

TEST_F(ReportQuery, ColumnsAndVariablesAreGatheredInDependencyOrder)
{
    SM::st_report& r = report("Vpip", {"VPIP"});
    // The format is an expression here, and its variable bb is won / hands. Nothing else in this
    // report leads to won.
    r.overrides.append(over("stat:format:VPIP", "bb"));
    // Changes the summary of one column for this report only; the others keep sum.
    r.overrides.append(over("column", "hands:summary=avg"));
    define(r);
    const SM::query_info info = plan("Vpip");
    // The override's variable brings its own columns (won) into the SQL.
    EXPECT_EQ(columnNames(info), plain({"hands", "cnt_vpip", "won"}));
    // A variable follows those it reads: vpip2 is vpip * 2, so vpip stands before it.
    EXPECT_EQ(variableNames(info), plain({"vpip", "vpip2", "bb"}));
    EXPECT_NE(info.sql.Find("as \"won\""), wxNOT_FOUND) << info.sql;
    // The value stays as written. The reference to vpip is left for the variable listed ahead of
    // it and not replaced by its expression.
    EXPECT_EQ(info.variables.access(1).value.utf8_string(), "vpip * 2");
    for (int i = 0; i < info.columns.getSize(); ++i) {
        const SM::qi_column& c = info.columns.access(i);
        // 4 and 5 are the types given in SetUp, and 3 is what cnt_vpip has without one.
        EXPECT_EQ(c.type, c.name == "hands" ? 4 : c.name == "won" ? 5 : 3) << c.name;
        EXPECT_EQ(c.summary.utf8_string(), c.name == "hands" ? "avg" : "sum") << c.name;
    }
}

// Every entry of an order override brings its columns into the statement,
// the second as well as the first: ordering by a grouping column groups by it.
TEST_F(ReportQuery, EveryColumnAnOrderNamesIsGathered)
{
    SM::st_report& r = report("Ordered", {"Hands"});
    // Neither column is shown by the report, so the order override alone must bring them in.
    // Entries are separated by semicolons, each a column and a direction.
    r.overrides.append(over("orderby", "won=desc;name=asc;"));
    define(r);
    const SM::query_info info = plan("Ordered");
    EXPECT_EQ(columnNames(info), plain({"hands", "won", "name"}));
    // The name column is flagged for grouping in SetUp, so sorting by it must also group by it.
    // The search text is matched exactly, including the two spaces after BY.
    EXPECT_NE(info.sql.Find("GROUP BY  (player.player_name)"), wxNOT_FOUND) << info.sql;
}

// Colour conditions folded into formats, for reports and for the HUD.
TEST_F(ReportQuery, ColourConditionsFoldIntoTheFormats)
{
    SM::st_report& r = report("Colours", {"VPIP", "Hand #", "Hands", "Won"});
    define(r);
    // Conditions nest in the order they were appended, so the first that holds wins: at vpip 50
    // both report conditions are true and the outer one gives ff0000. The digits of a numeric
    // format become an argument, as /%.1f gives format_number(vpip2, 1, false, false). A statistic
    // with no summary format keeps an empty one, conditions or not.
    const struct
    {
        bool hud;
        const char* stat;
        const char* format;
        const char* summaryFormat;
    } cases[] = {
        {false, "VPIP",
         "if(vpip > 40, '{CLR:ff0000}', if(vpip > 20, '{CLR:0000ff}', '')) + format('{1}', format_number(vpip2, 1, "
         "false, false))",
         "if(vpip > 40, '{CLR:ff0000}', if(vpip > 20, '{CLR:0000ff}', '')) + format('{1}', format_number(vpip2, 2, "
         "false, false))"},
        {true, "VPIP",
         "if(vpip > 40, '{CLR:ff0000}', if(hands > 1000, '{CLR:00ff00}', '')) + format('{1}', format_number(vpip2, 1, "
         "false, false))",
         "if(vpip > 40, '{CLR:ff0000}', if(hands > 1000, '{CLR:00ff00}', '')) + format('{1}', "
         "format_number(vpip2, 2, false, false))"},
        // Markers already in the format go.
        {false, "Hand #", "if(hand_no <> '', '{CLR:302010}', '') + format('{1}', {1})", ""},
        // No condition counts: a numeric format still becomes format_number.
        {false, "Won", "format_number(won, 2, false, false)", ""},
        {true, "Won", "if(won > 0, '{CLR:00ff00}', '') + format('{1}', format_number(won, 2, false, false))", ""},
        // No conditions at all: unchanged.
        {false, "Hands", "/%d", ""},
    };
    for (const auto& c : cases) {
        // The same report is planned again for each row, since the mode decides which conditions
        // are folded in.
        const SM::query_info info = plan("Colours", c.hud);
        const SM::qi_stat* s = stat(info, c.stat);
        ASSERT_NE(s, nullptr) << c.stat;
        EXPECT_EQ(s->format.utf8_string(), c.format) << c.stat << " hud " << c.hud;
        EXPECT_EQ(s->summaryFormat.utf8_string(), c.summaryFormat) << c.stat << " hud " << c.hud;
    }
}

TEST_F(ReportQuery, IgnoredColoursAndStatisticOverrides)
{
    SM::st_report& r = report("Plain", {"VPIP", "Won", "Hands"});
    r.overrides.append(over("ignore_color_conditions", ""));
    // For this statistic the value override comes before the format override, and both take
    // effect. Hands below has them the other way round.
    r.overrides.append(over("stat:value:Won", "won * 2"));
    r.overrides.append(over("stat:format:Won", "/%.3f"));
    r.overrides.append(over("stat:format:Hands", "{1}!"));
    r.overrides.append(over("stat:value:Hands", "hands * 3"));
    // A statistic named between # signs in the row colour is replaced by its value. Hands is the
    // single name hands, which is expected without brackets.
    r.overrides.append(over("row_color", "if(#Hands# > 10, 'x', 'y')"));
    define(r);
    const SM::query_info info = plan("Plain");
    EXPECT_EQ(stat(info, "VPIP")->format.utf8_string(), "/%.1f");
    EXPECT_EQ(stat(info, "Won")->format.utf8_string(), "/%.3f");
    EXPECT_EQ(stat(info, "Won")->value.utf8_string(), "won * 2");
    // A value override behind the format override of its statistic is not seen.
    EXPECT_EQ(stat(info, "Hands")->format.utf8_string(), "{1}!");
    EXPECT_EQ(stat(info, "Hands")->value.utf8_string(), "hands");
    // Overriding the format must leave the alignment and width from the definition alone.
    EXPECT_EQ(stat(info, "Hands")->align, 16);
    EXPECT_EQ(stat(info, "Hands")->width, 40);
    EXPECT_EQ(info.rowColor.utf8_string(), "if(hands > 10, 'x', 'y')");
}

TEST_F(ReportQuery, StatisticReferencesAreExpandedAndCyclesRefused)
{
    s.stat(kSec, "Sum", "cnt_vpip + hands");
    s.stat(kSec, "Twice", "#Sum# * 2").format = "/%.1f";
    // References are nested two deep, in the value and in the format. Twice expands to (cnt_vpip +
    // hands) * 2, which is bracketed again where Nested divides by it; without those brackets the
    // doubling would apply to the quotient.
    s.stat(kSec, "Nested", "100 / #Twice#").format = "if(#Twice# > 1, 'high', 'low')";
    s.stat(kSec, "Self", "#Self# + 1");
    s.stat(kSec, "Ping", "#Pong# + 1");
    s.stat(kSec, "Pong", "#Ping# * 2").format = "/%.2f";
    // This statistic is not part of the cycle but leads into it. The message must name Ping, where
    // the loop closes, and not the statistic that was asked for.
    s.stat(kSec, "Uses cycle", "#Ping# - 1");
    SM::st_report& r = report("Refs", {"Twice", "Nested", "Self", "Ping", "Uses cycle", "Hands"});
    // A value given by an override is expanded in the same way as one from the definition.
    r.overrides.append(over("stat:value:Hands", "#Sum# - hands"));
    define(r);
    const SM::query_info info = plan("Refs");
    const struct
    {
        const char* stat;
        const char* value;
        const char* format;
    } cases[] = {
        // Each value stands as one operand of the expression naming it.
        {"Twice", "(cnt_vpip + hands) * 2", "/%.1f"},
        {"Nested", "100 / ((cnt_vpip + hands) * 2)", "if(((cnt_vpip + hands) * 2) > 1, 'high', 'low')"},
        {"Hands", "(cnt_vpip + hands) - hands", "/%d"},
        // A statistic that refers to itself, directly or through another,
        // shows why in its cells, without a format to read it as a number.
        {"Self", "format('{CLR:990000}Statistic refers to itself: Self')", ""},
        {"Ping", "format('{CLR:990000}Statistic refers to itself: Ping')", ""},
        {"Uses cycle", "format('{CLR:990000}Statistic refers to itself: Ping')", ""},
    };
    for (const auto& c : cases) {
        const SM::qi_stat* got = stat(info, c.stat);
        ASSERT_NE(got, nullptr) << c.stat;
        EXPECT_EQ(got->value.utf8_string(), c.value) << c.stat;
        EXPECT_EQ(got->format.utf8_string(), c.format) << c.stat;
    }
    // The columns the references lead to are in the statement.
    const std::vector<std::string> columns = columnNames(info);
    // No statistic of the report names this column directly; it is reached only through Sum, which
    // the report does not show.
    EXPECT_NE(std::find(columns.begin(), columns.end(), "cnt_vpip"), columns.end());
}

TEST_F(ReportQuery, UnknownReportGivesAnEmptyPlan)
{
    // A known report is still defined so that a manager is loaded and the lookup fails on the
    // section name alone.
    define(report("Known", {"Hands"}));
    SM::query_info info;
    m->buildQuery("No Such Section", "", false, info);
    // The name is put together even when nothing is found: the section, the slash and the empty
    // report name.
    EXPECT_EQ(info.name.utf8_string(), "No Such Section/");
    EXPECT_EQ(info.stats.getSize(), 0);
    EXPECT_EQ(info.columns.getSize(), 0);
    EXPECT_EQ(info.variables.getSize(), 0);
}

TEST_F(ReportQuery, QueryXmlText)
{
    SM::st_report& r = report("Xml", {"Hands", "VPIP"});
    SM::st_orderby o;
    o.stat = "VPIP";
    o.method = "desc";
    r.orderBy.append(o);
    r.overrides.append(over("ignore_color_conditions", ""));
    r.overrides.append(over("averagesummary", "Hands,VPIP"));
    r.overrides.append(over("row_color", "'red'"));
    // Adds a groupsummary attribute to the hands column only, so the expected text holds one
    // select element with it and one without.
    r.overrides.append(over("column", "hands:groupsummary=max"));
    define(r);
    const std::string xml = m->buildQueryXml(kSec, "Xml", false).utf8_string();
    const SM::query_info info = plan("Xml");
    // The comparison covers every tab, line break and doubled space. The SQL is taken from the
    // plan, so this test fixes the text around the statement and not the statement itself. VPIP
    // sorts as 1 because no launch column comes before it. Alignment 16 is written as left and 1
    // as center, and > is escaped inside attributes.
    const std::string expected =
        "<query id=\"Holdem Cash Hands/Xml\">\n"
        "\t<sql>\n\t\t<raw>\n\t\t\t<![CDATA[\n\t\t\t\t" +
        info.sql.utf8_string() +
        "\n\t\t\t]]>\n\t\t</raw>\n\n"
        "\t\t<select type=\"bigint\" name=\"hands\" summary=\"sum\" groupsummary=\"max\" />\n"
        "\t\t<select type=\"int\" name=\"cnt_vpip\" summary=\"sum\"/>\n"
        "\n"
        "\t\t<variable type=\"\" name=\"vpip\" value=\"cnt_vpip * 100 / hands\" summary=\"\"/>\n"
        "\t\t<variable type=\"\" name=\"vpip2\" value=\"vpip * 2\" summary=\"\"/>\n"
        "\n"
        "\t</sql>\n\n"
        "\t<display hassummary=\"true\" sortstats=\"1:desc \"  averagesummary=\"true\"  averagesummaryignore=\"Hands, "
        "VPIP\"  rowcolor=\"'red'\" hud=\"false\">\n"
        "\t\t<column title=\"Hands\"\n\t\t\t\tdetail=\"\"\n\t\t\t\twidth=\"40\"\n\t\t\t\tvalue=\"hands\"\n"
        "\t\t\t\tformat=\"/%d\"\n\t\t\t\tsummaryformat=\"\"\n\t\t\t\talign=\"left\"\n\t\t\t\t/>\n\n"
        "\t\t<column title=\"VPIP\"\n\t\t\t\tdetail=\"\"\n\t\t\t\twidth=\"0\"\n\t\t\t\tvalue=\"vpip2\"\n"
        "\t\t\t\tformat=\"if(vpip &gt; 40, '{CLR:ff0000}', if(vpip &gt; 20, '{CLR:0000ff}', '')) + format('{1}', "
        "format_number(vpip2, 1, false, false))\"\n"
        "\t\t\t\tsummaryformat=\"if(vpip &gt; 40, '{CLR:ff0000}', if(vpip &gt; 20, '{CLR:0000ff}', '')) + "
        "format('{1}', format_number(vpip2, 2, false, false))\"\n"
        "\t\t\t\talign=\"center\"\n\t\t\t\t/>\n\n"
        "\t</display>\n</query>";
    EXPECT_EQ(xml, expected);
}

// Texts holding quotes, "<", "&" and "]]>" come back unchanged through the
// query engine's reader.
TEST_F(ReportQuery, QueryXmlRoundTripsAwkwardTexts)
{
    // The literal ]]> would end a CDATA section early, and the statement is written inside one, so
    // the writer has to break it up for the reader to get the same SQL.
    s.column(kSec, "tricky", "max(CASE WHEN holdem_hand_summary.hand_no = ']]>' THEN 1 ELSE 0 END)", 3);
    SM::st_stat& t = s.stat(kSec, "Tricky", "tricky");
    t.description = "Say \"hi\" <b> & 'bye'";
    // The title replaces the statistic's name as the column heading, and the description comes
    // back as the column's detail.
    t.title = "A<B & \"C\"";
    t.format = "{1} \"x\"";
    t.formatSummary = "{1} \"y\" & z";
    // The column and statistic above are already in s, so this one call writes them together with
    // the report that shows them.
    define(report("Tricky", {"Tricky"}));
    const wxString xml = m->buildQueryXml(kSec, "Tricky", false);
    Query q(xml);
    EXPECT_EQ(q.getName().utf8_string(), "Holdem Cash Hands/Tricky");
    EXPECT_NE(q.getSql().Find("= ']]>' THEN"), wxNOT_FOUND) << q.getSql();
    ASSERT_EQ(q.getDisplayColCount(), 1);
    EXPECT_EQ(q.getDisplayColTitle(0).utf8_string(), "A<B & \"C\"");
    EXPECT_EQ(q.getDisplayColDetail(0).utf8_string(), "Say \"hi\" <b> & 'bye'");

    // The reader the query engine uses gives back the texts themselves.
    XPathExpression read;
    wxString error;
    ASSERT_TRUE(read.load(xml, error)) << error;
    // The parts of the split statement must join again into one unbroken text for this search to
    // succeed.
    EXPECT_NE(read.findValue("/query/sql/raw").Find("hand_no = ']]>' THEN 1"), wxNOT_FOUND);
    EXPECT_EQ(read.findValue("/query/display/column/@format").utf8_string(), "{1} 'x'");
    EXPECT_EQ(read.findValue("/query/display/column/@summaryformat").utf8_string(), "{1} \"y\" & z");
}
