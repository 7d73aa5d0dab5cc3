// Changes to the definitions through the editing operations, with column
// types from real probes on a database built from the schema script.
#include "DefinitionDbSupport.h"

#include <algorithm>

using namespace stattest;

namespace {

class Editing : public DefinitionDb
{
};

} // namespace

TEST_F(Editing, ColumnTypesComeFromTheProbe)
{
    struct
    {
        const char* expression;
        int type;
    } cases[] = {
        {"max(holdem_hand_player_statistics.id_hand)", 3},         // int4
        {"count(holdem_hand_player_statistics.id_hand)", 3},       // int8 also starts with "int"
        {"max(holdem_hand_summary.hand_no)", 4},                   // hand numbers are big
        {"sum(holdem_hand_player_statistics.amt_won)", 5},         // numeric
        {"max(holdem_hand_player_statistics.val_curr_conv::float8)", 5},
        {"max(player.player_name)", 2},                            // text
        {"max(holdem_hand_player_statistics.enum_allin)", 2},      // bpchar
        {"bool_or(holdem_hand_player_statistics.flg_vpip)", 6},
        {"max(holdem_hand_player_statistics.date_played)", 7},     // timestamp
        {"age(max(holdem_hand_player_statistics.date_played))", 1}, // interval, not an int
        {"max(holdem_hand_player_statistics.date_played)::timestamptz", 1},
    };
    dbtest::LogCapture log;
    int n = 0;
    for (const auto& c : cases) {
        const wxString name = wxString::Format("col_%02d", ++n);
        m_store->addColumn(kHoldemCash, name, c.expression, false, "Sum", "d", false, false);
        EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, name), c.expression);
        EXPECT_EQ(m_store->getColumnType(kHoldemCash, name), c.type) << c.expression;
    }
    EXPECT_NE(log.text().find("Unknown type: interval"), std::string::npos);
    EXPECT_NE(log.text().find("Unknown type: timestamptz"), std::string::npos);
    // A probe the database refuses stores nothing.
    m_store->addColumn(kHoldemCash, "col_bad", "max(holdem_hand_player_statistics.nothing)", false, "Sum", "", false,
                       false);
    EXPECT_TRUE(m_store->getColumnExpr(kHoldemCash, "col_bad").empty());
    // Appended columns are kept in name order, so lookups by name find them.
    Array<wxString> columns = m_store->getColumns(kHoldemCash);
    for (int i = 0; i < columns.getSize(); ++i)
        EXPECT_FALSE(m_store->getColumnExpr(kHoldemCash, columns.access(i)).empty()) << columns.access(i);
}

TEST_F(Editing, TemporaryColumnMadeAgainIsTypedWithoutAProbe)
{
    const wxString won = "sum(holdem_hand_player_statistics.amt_won)";
    m_store->addColumn(kHoldemCash, "__tmp_won", won, false, "count", "first", false, true);
    ASSERT_EQ(m_store->getColumnType(kHoldemCash, "__tmp_won"), 5);
    // From here on any probe of amt_won fails, and a failed probe stores
    // nothing: what is stored below was stored without one.
    m_db->exec("ALTER TABLE holdem_hand_player_statistics RENAME COLUMN amt_won TO amt_won_moved");

    struct
    {
        const char* expression;
        bool temporary;
        const char* description;
        const char* expected; // the description stored afterwards
    } cases[] = {
        {"sum(holdem_hand_player_statistics.amt_won)", true, "again", "again"},  // a reload: kept, no probe
        {"max(holdem_hand_player_statistics.amt_won)", true, "changed", "again"}, // a new statement is probed
        {"sum(holdem_hand_player_statistics.amt_won)", false, "saved", "again"},  // a lasting column is probed
    };
    for (const auto& c : cases) {
        m_store->addColumn(kHoldemCash, "__tmp_won", c.expression, false, "count", c.description, false, c.temporary);
        EXPECT_EQ(m_store->getColumnDescription(kHoldemCash, "__tmp_won"), c.expected) << c.description;
        EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, "__tmp_won"), won) << c.description;
        EXPECT_EQ(m_store->getColumnType(kHoldemCash, "__tmp_won"), 5) << c.description;
    }
    // The type the database gave is remembered beyond the column: another
    // temporary column of the same expression, and the column made again
    // after a reload of the store dropped it, are typed without a probe.
    m_store->addColumn(kHoldemCash, "__tmp_other", won, false, "count", "", false, true);
    EXPECT_EQ(m_store->getColumnType(kHoldemCash, "__tmp_other"), 5);
    m_store->loadStats();
    ASSERT_TRUE(m_store->getColumnExpr(kHoldemCash, "__tmp_won").empty()) << "a reload drops temporary columns";
    m_store->addColumn(kHoldemCash, "__tmp_won", won, false, "count", "reloaded", false, true);
    EXPECT_EQ(m_store->getColumnType(kHoldemCash, "__tmp_won"), 5);
    EXPECT_EQ(m_store->getColumnDescription(kHoldemCash, "__tmp_won"), "reloaded");

    // On another database the same statement is probed again.
    vltest::PgTestDatabase other;
    other.exec("ALTER TABLE holdem_hand_player_statistics RENAME COLUMN amt_won TO amt_won_moved");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Definitions other", other.name()),
                                                             true));
    m_store->addColumn(kHoldemCash, "__tmp_won", won, false, "count", "elsewhere", false, true);
    EXPECT_EQ(m_store->getColumnDescription(kHoldemCash, "__tmp_won"), "reloaded");
    ConnectionManager::inst()->clearConnections(true);
}

TEST_F(Editing, ProtectedColumnMovesToTheShippedStore)
{
    m_store->addColumn(kHoldemCash, "cnt_extra", "count(holdem_hand_summary.id_hand)", false, "Sum", "user", false,
                       false);
    ASSERT_FALSE(m_store->getColumnProtected(kHoldemCash, "cnt_extra"));
    m_store->addColumn(kHoldemCash, "cnt_extra", "max(holdem_hand_summary.id_hand)", true, "Max", "built in", true,
                       false);
    EXPECT_TRUE(m_store->getColumnProtected(kHoldemCash, "cnt_extra"));
    EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, "cnt_extra"), "max(holdem_hand_summary.id_hand)");
    EXPECT_TRUE(m_store->getColumnGroupBy(kHoldemCash, "cnt_extra"));
    // One copy left, in the shipped list: the user's file will not hold it.
    Array<wxString> names = m_store->getColumns(kHoldemCash);
    int copies = 0;
    for (int i = 0; i < names.getSize(); ++i)
        copies += names.access(i) == "cnt_extra";
    EXPECT_EQ(copies, 1);
    // A user edit of a shipped column goes nowhere: the customised section
    // gets its own item, which the shipped one hides.
    m_store->addColumn(kHoldemCash, "cnt_hands", "max(holdem_hand_summary.id_hand)", false, "Sum", "", false, false);
    EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, "cnt_hands"), "count(holdem_hand_player_statistics.id_hand)");
    // A section that does not exist takes nothing.
    m_store->addColumn("No Section", "cnt_x", "count(holdem_hand_summary.id_hand)", false, "Sum", "", false, false);
    EXPECT_TRUE(m_store->getColumnExpr("No Section", "cnt_x").empty());
}

TEST_F(Editing, SavingColumnsAndVariablesRefusesNameClashes)
{
    wxString error;
    EXPECT_FALSE(m_store->varSave(kHoldemCash, "cnt_hands", "1 + 1", "Sum", "", false, 0, error));
    EXPECT_EQ(error, "You cannot save a variable with the same name as an existing column!");
    EXPECT_TRUE(m_store->getVariableExpr(kHoldemCash, "cnt_hands").empty());
    EXPECT_FALSE(m_store->colSave(kHoldemCash, "var_half", "count(holdem_hand_summary.id_hand)", false, "Sum", "",
                                  false, error));
    EXPECT_EQ(error, "You cannot save a column with the same name as an existing variable!");
    EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, "var_half"), "");

    error.clear();
    EXPECT_TRUE(m_store->varSave(kHoldemCash, "var_new", "cnt_hands * 2", "Sum", "doubled", false, 0, error));
    EXPECT_EQ(m_store->getVariableExpr(kHoldemCash, "var_new"), "cnt_hands * 2");
    EXPECT_TRUE(m_store->colSave(kHoldemCash, "cnt_new", "count(holdem_hand_summary.id_hand)", false, "Sum", "",
                                 false, error));
    EXPECT_EQ(m_store->getColumnType(kHoldemCash, "cnt_new"), 3);
    EXPECT_TRUE(error.empty());
}

TEST_F(Editing, StatisticsKeepTheirRunFlagsAndAreFilterableWhenValidSql)
{
    // A statistic a graph view made for this run.
    m_store->addStat(kHoldemCash, "Graph", "g", "G", "cnt_hands", "", "", 10, 1, false, true);
    EXPECT_FALSE(m_store->canFilterBy(kHoldemCash, "Graph"));
    Array<SM::st_color> colors;
    SM::st_color red;
    red.condition = "Graph > 1";
    red.color = 0xFF;
    colors.append(red);
    m_store->setStatColors(kHoldemCash, "Graph", colors);
    m_store->setStatCategories(kHoldemCash, "Graph", names({"General"}));

    m_store->addStat(kHoldemCash, "Graph", "saved", "Saved", "cnt_hands + 1", "", "", 12, 16, false, false);
    SM::st_stat* stat = m_store->getStat(kHoldemCash, "Graph");
    ASSERT_NE(stat, nullptr);
    EXPECT_TRUE(stat->temporary);
    EXPECT_EQ(stat->title, "Saved");
    EXPECT_EQ(stat->width, 12);
    EXPECT_TRUE(stat->filterable);
    EXPECT_EQ(stat->colors.getSize(), 1);
    EXPECT_EQ(plain(stat->categories), plain({"General"}));

    // A value of the expression language only is not SQL.
    m_store->addStat(kHoldemCash, "Language", "", "", "if(cnt_hands = 0, 0, 1)", "", "", 10, 1, false, false);
    EXPECT_FALSE(m_store->canFilterBy(kHoldemCash, "Language"));
    EXPECT_FALSE(m_store->getStat(kHoldemCash, "Language")->temporary);
}

TEST_F(Editing, ReportsAndTheirUserLists)
{
    Array<SM::st_orderby> order;
    SM::st_orderby byHands{"Hands", "desc"};
    order.append(byHands);
    Array<wxString> stats = names({"_a", "_b", "x"});
    m_store->addReport(kHoldemCash, "Mine", "first", stats, Array<wxString>(), true, order, Array<SM::st_override>(),
                       true, "", false);
    // The caller's list is not shared with the stored report.
    stats.access(2) = "changed";
    EXPECT_EQ(plain(m_store->getReportStats(kHoldemCash, "Mine", false)), plain({"_a", "_b", "x"}));

    SM::st_report* report = m_store->getReport(kHoldemCash, "Mine");
    ASSERT_NE(report, nullptr);
    report->groupBy.append("Player");
    m_store->addReport(kHoldemCash, "Mine", "second", names({"_a", "_b", "x"}), names({"Hands > 1"}), false,
                       Array<SM::st_orderby>(), Array<SM::st_override>(), false, "simple", false);
    report = m_store->getReport(kHoldemCash, "Mine");
    EXPECT_EQ(report->description, "second");
    EXPECT_EQ(plain(report->groupBy), plain({"Player"}));
    EXPECT_EQ(plain(report->filters), plain({"Hands > 1"}));
    EXPECT_EQ(report->orderBy.getSize(), 0);
    EXPECT_EQ(report->filterSimple, "simple");

    m_store->setReportOverrideStats(kHoldemCash, "Mine", names({"y", "x"}));
    SM::st_report_over* over = m_store->getReportOver(kHoldemCash, "Mine");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->signature, "_a\t_b\tx\t");
    EXPECT_EQ(plain(over->stats), plain({"_a", "_b", "y", "x"}));
    // A second list replaces the first in the same record.
    m_store->setReportOverrideStats(kHoldemCash, "Mine", names({"x"}));
    EXPECT_EQ(plain(m_store->getReportOver(kHoldemCash, "Mine")->stats), plain({"_a", "_b", "x"}));

    Array<SM::st_override> overrides;
    SM::st_override wide{"width", "20"};
    overrides.append(wide);
    m_store->setReportOverride(kHoldemCash, "Mine", overrides);
    EXPECT_EQ(m_store->getReportOverride(kHoldemCash, "Mine").getSize(), 1);
}

// The lists a user saves never hold the helper statistics ("_" names):
// each helper keeps its place in the report's list, wherever it stands.
TEST_F(Editing, HelperStatisticsKeepTheirPlacesInTheUserList)
{
    struct
    {
        std::vector<const char*> own;
        std::vector<const char*> chosen;
        std::vector<const char*> stored;
    } cases[] = {
        // The table finder's players report, saved unchanged.
        {{"_Name", "_Stack", "Hands", "_Tables", "VPIP", "PFR", "_Score", "_Buddy"},
         {"Hands", "VPIP", "PFR"},
         {"_Name", "_Stack", "Hands", "_Tables", "VPIP", "PFR", "_Score", "_Buddy"}},
        // Reordered: the user's names fill the shown places in their order.
        {{"_a", "x", "_m", "y", "z", "_t"}, {"z", "x", "y"}, {"_a", "z", "_m", "x", "y", "_t"}},
        // Fewer names: the helpers stay, the trailing one last.
        {{"_a", "x", "_m", "y", "z", "_t"}, {"y"}, {"_a", "y", "_m", "_t"}},
        {{"x", "_m", "y"}, {}, {"_m"}},
        // More names: the added ones follow the last shown statistic.
        {{"_a", "x", "_m", "y", "_t"}, {"x", "y", "w", "v"}, {"_a", "x", "_m", "y", "w", "v", "_t"}},
        {{"_a", "_b"}, {"w"}, {"_a", "_b", "w"}},
        {{"x", "_t"}, {"p", "q"}, {"p", "q", "_t"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const wxString report = wxString::Format("Report%d", ++n);
        Array<wxString> own, chosen;
        for (const char* name : c.own)
            own.append(name);
        for (const char* name : c.chosen)
            chosen.append(name);
        m_store->addReport(kHoldemCash, report, "", own, Array<wxString>(), false, Array<SM::st_orderby>(),
                           Array<SM::st_override>(), false, "", false);
        m_store->setReportOverrideStats(kHoldemCash, report, chosen);
        std::vector<std::string> stored(c.stored.begin(), c.stored.end());
        EXPECT_EQ(plain(m_store->getReportStats(kHoldemCash, report, true)), stored) << "case " << n;
    }
}

TEST_F(Editing, SectionsAndCategoriesLiveInTheShippedStore)
{
    m_store->addSection("New Section", "new");
    m_store->addSection(kHoldemCash, "renamed description");
    EXPECT_EQ(m_store->getSectionDesc("New Section"), "new");
    EXPECT_EQ(m_store->getSectionDesc(kHoldemCash), "renamed description");
    m_store->addCategory(kHoldemCash, "General", "all");
    m_store->addCategory(kHoldemCash, "General", "everything");
    m_store->addCategory("Missing", "General", "x");
    EXPECT_EQ(plain(m_store->getCategories(kHoldemCash)), plain({"General"}));
    EXPECT_EQ(m_store->getCategoryDesc(kHoldemCash, "General"), "everything");
    EXPECT_TRUE(m_store->getCategories("Missing").getSize() == 0);
    m_store->remCategory(kHoldemCash, "General");
    EXPECT_EQ(m_store->getCategories(kHoldemCash).getSize(), 0);
    m_store->remSection("New Section");
    const std::vector<std::string> sections = plain(m_store->getSections());
    EXPECT_EQ(std::find(sections.begin(), sections.end(), "New Section"), sections.end());
}
