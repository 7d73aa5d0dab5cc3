/*
 * Checks how a StatManager store keeps shipped and user definitions side by side: which record a
 * lookup finds, what the name lists contain, and what adding, updating and removing do to either
 * set. The Store fixture writes both sets to files and loads them into a new store for each test,
 * so a test may change its store freely. The last test needs no definitions and works on the plain
 * StatFiles fixture, because it concerns a static value shared by all stores.
 */
#include "StatTestSupport.h"

using namespace stattest;

namespace {

const wxString S = "Holdem Cash Player Statistics";

class Store : public StatFiles
{
protected:
    // Shipped: columns b, a, c (stored unsorted), variable v, statistic
    // "Hands" in two categories, report "Summary". User: columns ab, aa,
    // statistic "Mine", report "Summary" of the same name.
    void SetUp() override
    {
        // Has to come first: it redirects the program folder that writeShipped writes below.
        StatFiles::SetUp();
        Sections shipped;
        shipped.section(S, "Cash games");
        shipped.section("Other", "");
        // Written out of order on purpose of the list test below, which expects a, b, c back.
        shipped.column(S, "b", "sum(b)").column(S, "a", "sum(a)").column(S, "c", "sum(c)");
        shipped.variable(S, "v", "a + b");
        shipped.category(S, "General", "Basic figures").category(S, "Pre-flop", "Before the flop");
        SM::st_stat& hands = shipped.stat(S, "Hands", "a");
        // Set through the reference before the next statistic is appended to the same list.
        hands.categories = names({"General", "Pre-flop"});
        shipped.stat(S, "VPIP", "b").categories = names({"Pre-flop"});
        Sections reports;
        SM::st_report& summary = reports.report(S, "Summary", names({"Hands"}));
        summary.description = "shipped";
        summary.filters = names({"a > 1"});
        Sections custom;
        // Both names sort between the shipped a and b, so a list that merged the two sets would
        // show it.
        custom.column(S, "ab", "sum(ab)").column(S, "aa", "sum(aa)");
        custom.stat(S, "Mine", "a").categories = names({"General"});
        Sections customReports;
        customReports.report(S, "Summary", names({"VPIP"})).description = "user";
        customReports.report(S, "Own", names({"VPIP"}));
        writeShipped(shipped, &reports);
        writeCustom(custom, &customReports);
        // Loading comes last, since the store takes its records from the files just written.
        m_store = load();
    }

    std::unique_ptr<StatManager> m_store;
};

} // namespace

// Lookups by name stop at the shipped record, while the lists still give both. "Summary" therefore
// appears twice, but its description is "shipped" and it counts as protected.
TEST_F(Store, ShippedRecordsHideUserRecordsOfTheSameName)
{
    EXPECT_EQ(m_store->getReportDesc(S, "Summary"), "shipped");
    EXPECT_TRUE(m_store->getReportProtected(S, "Summary"));
    EXPECT_EQ(plain(m_store->getReports(S)), plain({"Summary", "Summary", "Own"}));
    EXPECT_FALSE(m_store->getReportProtected(S, "Own"));

    // A user variable named like a shipped one is stored but never found.
    m_store->addVariable(S, "v", "user", "", "", false, false);
    EXPECT_EQ(m_store->getVariableExpr(S, "v"), "a + b");
    EXPECT_EQ(plain(m_store->getVariables(S)), plain({"v", "v"}));
}

TEST_F(Store, NameListsGiveShippedNamesThenUserNamesWithoutMerging)
{
    // Each set is sorted by itself and the user's follows: a, b, c, then aa, ab. One sorted list
    // would have been a, aa, ab, b, c.
    EXPECT_EQ(plain(m_store->getColumns(S)), plain({"a", "b", "c", "aa", "ab"}));
    // Statistics keep their stored order within each set; sorting by name would put "Mine" before
    // "VPIP".
    EXPECT_EQ(plain(m_store->getStats(S)), plain({"Hands", "VPIP", "Mine"}));
    EXPECT_EQ(plain(m_store->getSections()), plain({"Holdem Cash Player Statistics", "Other"}));
    EXPECT_EQ(m_store->getSectionDesc(S), "Cash games");
    // An unknown section gives an empty list, just as a known section without categories does
    // further down.
    EXPECT_EQ(plain(m_store->getColumns("Unknown")), plain({}));
    EXPECT_EQ(plain(m_store->getCategories(S)), plain({"General", "Pre-flop"}));
    EXPECT_EQ(m_store->getCategoryDesc(S, "Pre-flop"), "Before the flop");
    EXPECT_EQ(m_store->getCategoryDesc(S, "Unknown"), "");
    EXPECT_EQ(plain(m_store->getCategories("Other")), plain({}));
    // The user's "Mine" joins a category that only the shipped file defines, and "Hands" shows up
    // under both of its categories.
    EXPECT_EQ(plain(m_store->getStatsUnderCategory(S, "General")), plain({"Hands", "Mine"}));
    EXPECT_EQ(plain(m_store->getStatsUnderCategory(S, "Pre-flop")), plain({"Hands", "VPIP"}));

    // Temporary records are found but not listed.
    m_store->addVariable(S, "temp", "1", "", "", false, true);
    EXPECT_EQ(m_store->getVariableExpr(S, "temp"), "1");
    EXPECT_EQ(plain(m_store->getVariables(S)), plain({"v"}));
}

TEST_F(Store, UnknownItemsGiveTheirDefaults)
{
    // The three defaults that are not empty or false.
    EXPECT_TRUE(m_store->getReportSummary(S, "Unknown"));
    EXPECT_TRUE(m_store->getReportActivePlayer(S, "Unknown"));
    // Type 1 is the answer whether the column or the whole section is unknown. The 3 for "a" comes
    // from the file, through the default of Sections::column.
    EXPECT_EQ(m_store->getColumnType(S, "Unknown"), 1);
    EXPECT_EQ(m_store->getColumnType("Unknown", "a"), 1);
    EXPECT_EQ(m_store->getColumnType(S, "a"), 3);
    EXPECT_EQ(m_store->getStat(S, "hands"), nullptr); // names compare exactly
}

// The last two arguments of addVariable are the shipped flag and the temporary flag. The shipped
// flag chooses the set that is written to, and with it what getVariableProtected answers.
TEST_F(Store, AddingVariables)
{
    // A user variable is appended to the user's section, then updated in place.
    m_store->addVariable(S, "u", "1", "Sum", "first", false, false);
    m_store->addVariable(S, "u", "2", "Max", "second", false, true);
    EXPECT_EQ(m_store->getVariableExpr(S, "u"), "2");
    EXPECT_EQ(m_store->getVariableSummary(S, "u"), "Max");
    EXPECT_FALSE(m_store->getVariableProtected(S, "u"));
    // The second call changed the temporary flag along with the other fields, so "u" can be looked
    // up but is no longer listed.
    EXPECT_EQ(plain(m_store->getVariables(S)), plain({"v"})); // now temporary

    // A shipped variable replaces the user's one of that name.
    m_store->addVariable(S, "u", "3", "Min", "shipped", true, false);
    EXPECT_EQ(m_store->getVariableExpr(S, "u"), "3");
    EXPECT_TRUE(m_store->getVariableProtected(S, "u"));
    // "u" is listed again, because the shipped record is not temporary, and it stands after "v" as
    // the newer one of its set.
    EXPECT_EQ(plain(m_store->getVariables(S)), plain({"v", "u"}));

    // Updating a shipped variable also drops a user variable of its name.
    m_store->addVariable(S, "v", "user", "", "", false, false);
    m_store->addVariable(S, "v", "a * b", "", "", true, false);
    // Had the user's "v" survived the update, the list would read v, u, v.
    EXPECT_EQ(plain(m_store->getVariables(S)), plain({"v", "u"}));
    EXPECT_EQ(m_store->getVariableExpr(S, "v"), "a * b");

    // Nothing is stored in a section the list lacks.
    m_store->addVariable("Unknown", "w", "1", "", "", false, false);
    // Tried for both sets, since neither may create the section by itself.
    m_store->addVariable("Unknown", "w", "1", "", "", true, false);
    EXPECT_EQ(m_store->getVariable("Unknown", "w"), nullptr);
}

// A removal takes one record per call, so where both sets hold a name it takes two calls to clear
// it, and the shipped record goes second.
TEST_F(Store, RemovingTakesTheUserRecordFirst)
{
    m_store->addVariable(S, "v", "user", "", "", false, false);
    m_store->remVariable(S, "v");
    EXPECT_EQ(plain(m_store->getVariables(S)), plain({"v"}));
    EXPECT_EQ(m_store->getVariableExpr(S, "v"), "a + b");
    m_store->remVariable(S, "v");
    EXPECT_EQ(m_store->getVariable(S, "v"), nullptr);

    // The description reads "shipped" before and after the first removal; that the second one
    // leaves no "Summary" shows that the first took the user's.
    m_store->remReport(S, "Summary");
    EXPECT_EQ(m_store->getReportDesc(S, "Summary"), "shipped");
    m_store->remReport(S, "Summary");
    EXPECT_FALSE(m_store->containsReport(S, "Summary"));

    // One column from each set and one name that neither has, which must change nothing.
    m_store->remColumn(S, "aa");
    m_store->remColumn(S, "a");
    m_store->remColumn(S, "nothing");
    EXPECT_EQ(plain(m_store->getColumns(S)), plain({"b", "c", "ab"}));
    // The remaining columns are still found by the binary search.
    EXPECT_EQ(m_store->getColumnExpr(S, "c"), "sum(c)");
    EXPECT_EQ(m_store->getColumnExpr(S, "ab"), "sum(ab)");

    // "Hands" is a shipped statistic and "Mine" a user one; each exists once, so a single call
    // removes it from whichever set holds it.
    m_store->remStat(S, "Hands");
    m_store->remStat(S, "Mine");
    EXPECT_EQ(plain(m_store->getStats(S)), plain({"VPIP"}));
}

TEST_F(Store, ListsComeAndGoAsCopies)
{
    // Changing the returned list must not reach the store, or a caller could alter a shipped
    // report without meaning to.
    Array<wxString> filters = m_store->getReportFilters(S, "Summary");
    filters.access(0) = "changed";
    filters.append("added");
    EXPECT_EQ(plain(m_store->getReportFilters(S, "Summary")), plain({"a > 1"}));

    Array<wxString> categories = names({"General"});
    m_store->setStatCategories(S, "VPIP", categories);
    // Changed after the call: the store must have taken its own copy and still answer "General".
    categories.access(0) = "changed";
    EXPECT_EQ(plain(m_store->getStatCategoryList(S, "VPIP")), plain({"General"}));
    // Setting categories of an unknown statistic is ignored and does not create it.
    m_store->setStatCategories(S, "Unknown", categories);
    EXPECT_EQ(plain(m_store->getStatCategoryList(S, "Unknown")), plain({}));
}

TEST_F(StatFiles, CacheRebuildThresholdIsReadOnceFromTheSettings)
{
    struct
    {
        const char* setting;
        // Only 25 is taken as it stands; 0.5, an empty setting and text that is no number each end
        // up as 90.
        double percent;
    } cases[] = {{"0.5", 90}, {"25", 25}, {"", 90}, {"abc", 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Options::setString("StatManager", "CacheRebuildPercent", c.setting);
        // Zero makes the next store read the setting again; without it the value from the case
        // before would stay in force.
        StatManager::sm_cacheRebuildPercent = 0;
        // Starts an empty log for each case, so that the search below cannot find the line of an
        // earlier one.
        vlxLog::restart();
        StatManager first;
        Options::setString("StatManager", "CacheRebuildPercent", "50");
        // The setting is now 50, yet creating a second store must leave the percentage found by
        // the first.
        StatManager second;
        EXPECT_EQ(StatManager::sm_cacheRebuildPercent, c.percent);
        std::string log = logText();
        // The doubled percent sign prints one, so the first case looks for "CacheRebuildPercent:
        // 90.0%".
        std::string line = wxString::Format("CacheRebuildPercent: %.1f%%", c.percent).utf8_string();
        size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // Searching on from just behind the first match shows that the second store did not log
        // the setting again.
        EXPECT_EQ(log.find("CacheRebuildPercent", at + 1), std::string::npos) << log;
    }
}
