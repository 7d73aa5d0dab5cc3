/*
 * Writes shipped and user statistic definitions to files, loads them into a StatManager and checks
 * how the two layers combine. The fixture fills a set of small reports and one user statistic
 * before each test; the tests then ask the store for ordering, grouping, titles, summaries,
 * statistic lists and colour conditions. Expected values are compared as plain text, so order
 * counts as well as content. The tests that change overrides work on the store loaded for them and
 * read the result back from it.
 */
#include "StatTestSupport.h"

using namespace stattest;

namespace {

const wxString S = "Holdem Cash Player Statistics";

// Sets key and value only; any other field keeps what st_override gives it by default.
SM::st_override over(const char* key, const char* value)
{
    SM::st_override o;
    o.key = key;
    o.value = wxString::FromUTF8(value);
    return o;
}

SM::st_color color(const char* condition, bool hud, bool reports, int value)
{
    SM::st_color c;
    c.condition = wxString::FromUTF8(condition);
    c.hud = hud;
    c.reports = reports;
    c.color = value;
    return c;
}

// Flattens the conditions in list order to "condition|colour|hud or -|reports or -;", so one
// string comparison covers order, number and content. An empty list gives "".
std::string describe(const Array<SM::st_color>& colors)
{
    std::string out;
    for (int i = 0; i < colors.getSize(); ++i) {
        const SM::st_color& c = colors.access(i);
        out += c.condition.utf8_string() + "|" + std::to_string(c.color) + "|" + (c.hud ? "hud" : "-") + "|" +
               (c.reports ? "reports" : "-") + ";";
    }
    return out;
}

// Column a is sum(x) and b is sum(y), so an expected SQL text shows which column a name was
// resolved to.
class Overrides : public StatFiles
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the definitions are written and loaded through
        // what it provides.
        StatFiles::SetUp();
        Sections shipped;
        shipped.column(S, "a", "sum(x)").column(S, "b", "sum(y)");
        shipped.stat(S, "A", "a").colors.append(color("a > 1", true, true, 255));
        Sections reports;
        struct
        {
            const char* report;
            std::vector<SM::st_override> overrides;
        } set[] = {
            {"OrderBy", {over("orderby", "a=desc;b")}},
            {"OrderByEmptyFirst", {over("orderby", ";;"), over("grouping", "x"), over("orderby", "b=asc;#A#=desc")}},
            {"OrderByEmpty", {over("orderby", ";")}},
            {"Grouping", {over("grouping", "a"), over("grouping", "b")}},
            {"Average", {over("averagesummary", "A,,B")}},
            {"Titles", {over("stat", "X:Y:title=Z"), over("stat", "B:width=3"), over("stat", "A:width=3;title=Alpha"),
                        over("stat", "A:title=Second")}},
            {"Columns", {over("column", "a:groupsummary=Max;summary=Sum"), over("column", "b:groupsummary=Min")}},
        };
        // The overrides are appended in the order listed, and that order matters: several reports
        // repeat a key so that the tests can see which entry wins.
        for (const auto& r : set) {
            SM::st_report& report = reports.report(S, r.report, names({"A"}));
            for (const SM::st_override& o : r.overrides)
                report.overrides.append(o);
        }
        // The report now holds e, which the user's signature below does not.
        reports.report(S, "Listed", names({"a", "b", "c", "e"}));
        Sections custom;
        custom.stat(S, "Mine", "b").colors.append(color("b > 2", false, true, 16));
        SM::st_stat_over colors;
        colors.section = S;
        colors.stat = "Mine";
        colors.key = "color";
        // Each entry is a quoted condition, a colour, the hud flag and the reports flag, split by
        // ":" and ended by a tab. Of the four, "c2" lacks its last flag and "c4" has a field too
        // many, so only "c1" and "c:3 > 1" come back.
        colors.value = "\"c1\":255:true:false\t\"c2\":1:true\t\"c:3 > 1\":abc:false:true\t\"c4\":1:true:false:x\t";
        custom.section(S).statOvers.append(colors);
        Sections customReports;
        customReports.section(S);
        // The user's list of Listed, made when it held a, b, c.
        SM::st_report_over list;
        list.section = S;
        list.report = "Listed";
        // The signature is the report's own list at the time of the edit, each name followed by a
        // tab. Against it, the user's c, a, d means that b was taken out and d put in.
        list.signature = "a\tb\tc\t";
        list.stats = names({"c", "a", "d"});
        customReports.section(S).reportOvers.append(list);
        writeShipped(shipped, &reports);
        writeCustom(custom, &customReports);
        // Loading comes last, as the store is read from the files written just above.
        m_store = load();
    }

    std::unique_ptr<StatManager> m_store;
};

} // namespace

TEST_F(Overrides, ReportOverridesAnswerTheQueryBuilder)
{
    // In "OrderBy", "a=desc;b" turns each name into its column's expression in parentheses, and b
    // without a direction gets asc. "#A#" goes through statistic A to column a, hence sum(x). For
    // the title of A, the entry with only a width is passed over and "Alpha" is found before
    // "Second".
    struct
    {
        const char* check;
        const char* report;
        const char* name;
        const char* expected;
    } cases[] = {
        {"orderby", "OrderBy", "", "(sum(x)) desc, (sum(y)) asc"},
        // An "orderby" that gives nothing passes to the next one.
        {"orderby", "OrderByEmptyFirst", "", "(sum(y)) asc, (sum(x)) desc"},
        {"orderby", "OrderByEmpty", "", ""},
        {"orderby", "Unknown", "", ""},
        {"grouping", "Grouping", "", "a"},
        {"grouping", "OrderBy", "", ""},
        {"title", "Titles", "A", "Alpha"},
        {"title", "Titles", "B", ""},
        // A name holding ":" is split at its first ":", so it has no entries.
        {"title", "Titles", "X:Y", ""},
        {"summary", "Columns", "a", "Sum"},
        {"group summary", "Columns", "a", "Max"},
        // "groupsummary=" never answers the summary check.
        {"summary", "Columns", "b", ""},
        {"group summary", "Columns", "b", "Min"},
        {"summary", "Unknown", "a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.check) + " " + c.report + " " + c.name);
        // A check name that matches none of the branches is run as a group summary, so a new kind
        // of check needs its own branch.
        std::string check = c.check;
        wxString got;
        if (check == "orderby")
            got = m_store->checkOrderByOverride(S, c.report);
        else if (check == "grouping")
            got = m_store->checkGroupingOverride(S, c.report);
        else if (check == "title")
            got = m_store->checkStatHeaderTitleOverride(S, c.report, c.name);
        else if (check == "summary")
            got = m_store->checkColumnSummaryOverride(S, c.report, c.name);
        else
            got = m_store->checkColumnGroupSummaryOverride(S, c.report, c.name);
        EXPECT_EQ(got.utf8_string(), c.expected);
    }

    // A report without the override returns false and leaves the caller's list as it was. With
    // one, the list is replaced, not extended: "kept" goes, and the empty name in "A,,B" is
    // dropped.
    Array<wxString> averaged = names({"kept"});
    EXPECT_FALSE(m_store->checkAverageSummaryOverride(S, "OrderBy", averaged));
    EXPECT_EQ(plain(averaged), plain({"kept"}));
    EXPECT_TRUE(m_store->checkAverageSummaryOverride(S, "Average", averaged));
    EXPECT_EQ(plain(averaged), plain({"A", "B"}));
}

// The user's list is merged with the report's: a and c stay in the report's order, b stays out
// because the signature knows it and the user's list lacks it, e is added because the signature
// does not know it, and the user's own d goes to the end.
TEST_F(Overrides, UserStatisticListFollowsTheReportsOwnList)
{
    // Made from a, b, c and edited to c, a, d; the report now lists a, b, c, e.
    EXPECT_EQ(plain(m_store->getReportStats(S, "Listed", true)), plain({"a", "c", "e", "d"}));
    EXPECT_EQ(plain(m_store->getReportStats(S, "Listed", false)), plain({"a", "b", "c", "e"}));
    // The signature has by now moved on to the four current names, so e no longer counts as new to
    // the report.
    EXPECT_EQ(m_store->getReportOver(S, "Listed")->signature, "a\tb\tc\te\t");
    // Once in step, fixing again changes nothing.
    m_store->fixReportOverride(S, "Listed");
    EXPECT_EQ(plain(m_store->getReportStats(S, "Listed", true)), plain({"a", "c", "e", "d"}));

    // Without the user's list the report's own list shows through again; an unknown report gives
    // an empty list.
    m_store->remReportOverrideStats(S, "Listed");
    EXPECT_EQ(plain(m_store->getReportStats(S, "Listed", true)), plain({"a", "b", "c", "e"}));
    EXPECT_EQ(plain(m_store->getReportStats(S, "Unknown", true)), plain({}));
}

TEST_F(Overrides, ColourConditionsAreKeptAsText)
{
    // The stored text: entries the reader cannot take are dropped, a colour
    // that is no number reads as 0, a condition may hold ":".
    EXPECT_EQ(describe(m_store->getStatColors(S, "Mine")), "c1|255|hud|-;c:3 > 1|0|-|reports;");

    // A shipped statistic keeps its own conditions; the text carries the new ones.
    Array<SM::st_color> colors;
    colors.append(color("#A# > 10", true, false, 255));
    colors.append(color("x", false, true, -1));
    // The conditions are written out in the same tab-ended form that the fixture uses, and a
    // negative colour survives the round trip.
    m_store->setStatColors(S, "A", colors);
    EXPECT_EQ(m_store->getStatOver(S, "A", "color")->value, "\"#A# > 10\":255:true:false\t\"x\":-1:false:true\t");
    EXPECT_EQ(describe(m_store->getStatColors(S, "A")), "#A# > 10|255|hud|-;x|-1|-|reports;");
    EXPECT_EQ(describe(m_store->getStat(S, "A")->colors), "a > 1|255|hud|reports;");

    // A user statistic takes them itself too; an empty list hides its own.
    m_store->setStatColors(S, "Mine", colors);
    // Changing the caller's array afterwards must not reach the statistic, which holds its own
    // copy.
    colors.access(0).condition = "changed by the caller";
    EXPECT_EQ(describe(m_store->getStat(S, "Mine")->colors), "#A# > 10|255|hud|-;x|-1|-|reports;");
    // The override stays in place with an empty value. It is not removed, and that is what tells
    // "no conditions" from "no override".
    m_store->setStatColors(S, "Mine", Array<SM::st_color>());
    EXPECT_EQ(m_store->getStatOver(S, "Mine", "color")->value, "");
    EXPECT_EQ(describe(m_store->getStatColors(S, "Mine")), "");

    // Setting colours on a statistic that does not exist leaves no override behind.
    m_store->setStatColors(S, "Unknown", colors);
    EXPECT_EQ(m_store->getStatOver(S, "Unknown", "color"), nullptr);
    EXPECT_EQ(describe(m_store->getStatColors(S, "Unknown")), "");
}
