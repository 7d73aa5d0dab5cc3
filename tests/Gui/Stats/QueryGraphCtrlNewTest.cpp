// The graphs tab's line graph: the report and hidden definitions it makes
// per x-axis kind and winnings unit, how rows become series (names, running
// sums, moving averages, the information box), and, on imported PokerStars
// cash hands, running winnings against sums computed in SQL.
#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Query/QueryManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Stats/QueryGraphCtrlNew.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/tokenzr.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using guitest::pumpUntil;

// Gives each test its own settings, a PostgreSQL database registered and made the active
// connection, the statistics loaded from the build tree, and an empty frame to hold graph
// controls. Tests make a graph with makeGraph, or directly on m_frame when layout does not matter,
// then either inspect the report it defines or load queries into it and read the series back from
// its inner GraphCtrl.
class QueryGraphNew : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        // The old directory is remembered before it is replaced, since Options is shared by the
        // whole process. TearDown puts it back if it is not empty.
        m_previous = Options::getDirectory();
        // GetPath drops the part after the last separator, so a data directory "/b/data" makes
        // "/b" the program directory. This must come before loadStats, which is meant to read the
        // build tree's definitions.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Graph", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        StatManager::inst()->loadStats();
        m_frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(0, 0), wxSize(900, 560));
    }
    void TearDown() override
    {
        // The frame is still null when SetUp stopped early, for example without PostgreSQL or when
        // the database could not be activated. GoogleTest runs TearDown in those cases too.
        if (m_frame)
            m_frame->Destroy();
        // wxWidgets deletes a destroyed top-level window later, from the event loop. The condition
        // is never true, so the loop runs for the whole interval and the frame and its graphs are
        // gone before the connections are cleared.
        pumpUntil([] { return false; }, 50);
        ConnectionManager::inst()->clearConnections(true);
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    // Makes a graph that fills the shown frame. The frame is the parent and deletes it, so callers
    // keep the pointer but do not free it.
    QueryGraphCtrlNew* makeGraph(const wxString& kind)
    {
        auto* graph = new QueryGraphCtrlNew(m_frame, -1, "Holdem:RPT:GRAPH", "Holdem", kind);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(graph, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        return graph;
    }
    // Stores a query definition as a file in the test's temporary directory and returns its full
    // path, which the tests hand to setQueries in place of a "section/report" name.
    wxString writeQuery(const std::string& name, const std::string& xml)
    {
        const std::string path = m_dir.path() + "/" + name + ".xml";
        vltest::writeFile(path, xml);
        return wxString::FromUTF8(path);
    }
    // Binds the queries and loads them on this thread.
    void loadNow(QueryGraphCtrlNew* graph, Array<wxString> names, Array<wxString> params, Filter filter)
    {
        // The ASSERT below leaves this helper but not the calling test, so a failed load shows up
        // as its error text followed by the caller's own failing checks. The last test loads with
        // the two flags swapped and has to wait for isLoaded instead.
        wxString err;
        graph->setQueries(names, err);
        ASSERT_TRUE(graph->load(params, filter, err, true, false)) << err;
    }

    vltest::TempDir m_dir;
    wxString m_previous;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxFrame* m_frame = nullptr;
};

// Table-driven check of createQuery: each row sets a kind, an x axis and a winnings unit, and
// names the section, the x statistics and the first order statistic that must come out. The report
// is then read back through the graph and through StatManager.
TEST_F(QueryGraphNew, EachXAxisKindMakesItsReportSectionOrderAndHiddenDefinitions)
{
    struct Case
    {
        const char* kind;
        QueryGraphCtrlNew::xaxis_e x;
        int winnings;
        const char* section;
        std::vector<std::string> xStats; // after the y statistic
        const char* orderFirst;          // the first order statistic
    } cases[] = {
        {"Cash", QueryGraphCtrlNew::xaxis_hands, 0, "Holdem Cash Hand", {}, "Date"},
        {"Cash", QueryGraphCtrlNew::xaxis_dates, 0, "Holdem Cash Player Statistics", {"_Date"}, "_Date"},
        {"Tournament", QueryGraphCtrlNew::xaxis_dates, 2, "Holdem Tournament Tournaments", {"_DateGraph"},
         "_DateGraph"},
        {"Tournament", QueryGraphCtrlNew::xaxis_dates, 0, "Holdem Tournament Player Statistics", {"_Date"}, "_Date"},
        {"Cash", QueryGraphCtrlNew::xaxis_months, 1, "Holdem Cash Player Statistics", {"__gph__dpmoyear"},
         "__gph__dpmoyear"},
        {"Tournament", QueryGraphCtrlNew::xaxis_months, 2, "Holdem Tournament Tournaments", {"__gph__dpmoyear"},
         "__gph__dpmoyear"},
        {"Cash", QueryGraphCtrlNew::xaxis_sessions, 0, "Holdem Cash Player Statistics",
         {"__gph__session", "__gph__session_date"}, "__gph__session_date"},
        {"Tournament", QueryGraphCtrlNew::xaxis_sessions, 2, "Holdem Tournament Tournaments",
         {"__gph__tourney", "__gph__tourney_date"}, "__gph__tourney_date"},
        {"Tournament", QueryGraphCtrlNew::xaxis_sessions, 1, "Holdem Tournament Player Statistics",
         {"__gph__tourney", "__gph__tourney_date"}, "__gph__tourney_date"},
    };
    StatManager* stats = StatManager::inst();
    // Each case gets a new control, so no axis or report definition carries over from the case
    // before.
    for (const Case& c : cases) {
        const std::string what = std::string(c.kind) + " x" + std::to_string(c.x) + " w" + std::to_string(c.winnings);
        auto* graph = new QueryGraphCtrlNew(m_frame, -1, "g", "Holdem", c.kind);
        graph->clear();
        graph->setXAxis(c.x);
        graph->m_winnings = c.winnings;
        const int axis = graph->addYAxis("$", QueryGraphCtrlNew::yaxis_fmt_money, -1, -1);
        // A winnings statistic the section ships.
        const wxString section = c.section;
        // The y statistic has to exist in the section under test. "Holdem Tournament Tournaments"
        // gets "Net Won", while "Holdem Cash Hand" and the player statistics sections fall through
        // to "Amount Won (Graph)".
        const char* won = section.EndsWith("Tournaments")         ? "Net Won"
                          : section == "Holdem Tournament Hand" ? "_EquityAllIn"
                                                                    : "Amount Won (Graph)";
        graph->addYAxisStat(axis, won, *wxGREEN, 0, true);
        graph->createQuery();

        EXPECT_EQ(graph->getReportSection(), c.section) << what;
        std::string listed;
        for (int i = 0; i < graph->getReportStats().getSize(); ++i)
            listed += graph->getReportStats().access(i).utf8_string() + "|";
        // The order is part of the check: y statistic, currency columns, x statistics. Cash by
        // sessions gives "Amount Won (Graph)|", the three currency names, then
        // "__gph__session|__gph__session_date|". A tournament by dates with winnings 0 has no
        // currency part and gives "Amount Won (Graph)|_Date|".
        std::string expected = std::string(won) + "|";
        // A cash money axis, and a tournament one in prizes, reads the rows'
        // currencies after its statistics.
        if (std::string(c.kind) == "Cash" || c.winnings == 2)
            expected += "__gph__currency_lo|__gph__currency_hi|__gph__rate_missing|";
        for (const std::string& x : c.xStats)
            expected += x + "|";
        EXPECT_EQ(listed, expected) << what;
        // The x statistics exist in the section, and the report orders by
        // the first order statistic's value, ascending.
        for (const std::string& x : c.xStats)
            EXPECT_FALSE(stats->getStatValue(c.section, x).empty()) << what << ": " << x;
        // The order is not one of the report's statistics but an "orderby" override stored with
        // it. Only the beginning is compared, so further order terms may follow. For sessions the
        // first term is the session's date, the second x statistic, and not the session itself.
        const Array<StatManager::st_override> overrides =
            stats->getReportOverride(c.section, graph->getReportName());
        ASSERT_EQ(overrides.getSize(), 1) << what;
        EXPECT_EQ(overrides.access(0).key, "orderby") << what;
        EXPECT_TRUE(overrides.access(0).value.StartsWith(stats->getStatValue(c.section, c.orderFirst) + "=asc;"))
            << what << ": " << overrides.access(0).value;
        // No information statistics were set, so there is a single query. With them a second name
        // is added, as the next test shows.
        ASSERT_EQ(graph->getQueryNames().getSize(), 1) << what;
        EXPECT_EQ(graph->getQueryNames().access(0), wxString(c.section) + "/" + graph->getReportName()) << what;
        EXPECT_EQ(graph->getEmptyText(), "") << what << ": the report's query was built";
        graph->Destroy();
    }
    // The hidden definitions of the month axis read the hand table of the
    // graph's own game and kind.
    EXPECT_EQ(stats->getColumnExpr("Holdem Cash Player Statistics", "__gph__date_played_month"),
              "dateextract_month[datefix_fromutc[holdem_hand_player_statistics.date_played]]");
    // The tournament month axis takes its date from the end of the tournament in the results
    // table, where the cash one above takes the date the hand was played.
    EXPECT_EQ(stats->getColumnExpr("Holdem Tournament Tournaments", "__gph__date_played_year"),
              "dateextract_year[datefix_fromutc[tourney_holdem_results.date_end]]");
}

TEST_F(QueryGraphNew, EveryControlHasAReportOfItsOwnAndTheInformationReport)
{
    QueryGraphCtrlNew* one = makeGraph("Cash");
    // Built with the same game and kind as the first graph, so the names can differ only because
    // each control makes its own. Shared names would let one graph overwrite the other's report in
    // StatManager.
    auto* two = new QueryGraphCtrlNew(m_frame, -1, "g", "Holdem", "Cash");
    EXPECT_NE(one->getReportName(), two->getReportName());
    EXPECT_TRUE(one->getReportName().StartsWith("_qd_QueryGraphCtrlNew_"));
    Array<wxString> info;
    info.append("Hands");
    one->setInfoStats(info);
    one->setXAxis(QueryGraphCtrlNew::xaxis_hands);
    one->addYAxisStat(one->addYAxis("$", QueryGraphCtrlNew::yaxis_fmt_money, -1, -1), "Amount Won (Graph)",
                      *wxGREEN, 0, true);
    one->createQuery();
    // The graph's own report comes first and the information report second. populate relies on
    // that order, as the loaded test below does when it passes its rows query before its info
    // query.
    ASSERT_EQ(one->getQueryNames().getSize(), 2);
    // The information comes from the player statistics section even though a per-hand graph reads
    // its points from "Holdem Cash Hand".
    EXPECT_EQ(one->getQueryNames().access(1),
              "Holdem Cash Player Statistics/" + one->getReportName() + "_info");
    // clear forgets the axes and the information statistics.
    one->clear();
    EXPECT_EQ(one->getYAxes().getSize(), 0);
    EXPECT_EQ(one->getInfoStats().getSize(), 0);
}

// Seven series on two axes from a query of the test's own, loaded on this
// thread: names, sums, moving averages (the seventh is not averaged), the
// information box without markup, and bad axis indexes.
TEST_F(QueryGraphNew, RowsBecomeSeriesWithSumsAveragesAndInformation)
{
    std::string selects, columns;
    std::string sql = "SELECT ";
    // Column i holds g * (i + 1), so row r of series i is (r + 1) * (i + 1) before any summing.
    // Series 5 starts 6, 12, 18 and series 6 ends at 70. The titles S0 to S6 tie the columns to
    // the statistics added below.
    for (int i = 0; i < 7; ++i) {
        const std::string n = std::to_string(i);
        sql += std::string(i ? ", " : "") + "g * " + std::to_string(i + 1);
        selects += "<select type=\"float\" name=\"c" + n + "\"/>";
        columns += "<column title=\"S" + n + "\" width=\"40\" value=\"c" + n + "\"/>";
    }
    // The ORDER BY fixes which row is which: the sums and averages checked below depend on row 0
    // being g = 1 and row 9 being g = 10.
    sql += " FROM generate_series(1, 10) g where true ORDER BY g";
    const wxString rows = writeQuery("Rows", "<query id=\"Rows\"><sql><raw><![CDATA[" + sql + "]]></raw>" + selects +
                                                 "</sql><display>" + columns + "</display></query>");
    const wxString info = writeQuery(
        "Info", "<query id=\"Info\"><sql><raw><![CDATA[SELECT '{CLR:FF0000}-12.50', 'plain' where true]]></raw>"
                "<select type=\"string\" name=\"a\"/><select type=\"string\" name=\"b\"/></sql><display>"
                "<column title=\"Won\" width=\"40\" value=\"a\"/><column title=\"Note\" width=\"40\" value=\"b\"/>"
                "</display></query>");
    QueryGraphCtrlNew* graph = makeGraph("Cash");
    graph->setXAxis(QueryGraphCtrlNew::xaxis_hands);
    const int dollars = graph->addYAxis("$", QueryGraphCtrlNew::yaxis_fmt_money, -1, -1);
    const int percent = graph->addYAxis("Percent", QueryGraphCtrlNew::yaxis_fmt_number, 0, -1);
    // The number after the colour is the window of the moving average, 0 for none, and the last
    // flag asks for a running sum. S0 is averaged over 5 rows, S1 is summed, and S5 is both:
    // summed first, then averaged over 2.
    graph->addYAxisStat(dollars, "S0", *wxRED, 5, false);
    graph->addYAxisStat(dollars, "S1", *wxRED, 0, true);
    graph->addYAxisStat(dollars, "S2", *wxRED, 0, false);
    graph->addYAxisStat(percent, "S3", *wxBLUE, 0, false);
    graph->addYAxisStat(percent, "S4", *wxBLUE, 0, false);
    graph->addYAxisStat(percent, "S5", *wxBLUE, 2, true);
    graph->addYAxisStat(percent, "S6", *wxBLUE, 3, false);
    // Bad indexes change nothing.
    graph->addYAxisStat(-1, "bad", *wxBLACK, 0, false);
    // Two axes exist, with indexes 0 and 1, so 2 is the first index past the end. The counts
    // below, 3 and 4, show that neither bad call added a statistic.
    graph->addYAxisStat(2, "bad", *wxBLACK, 0, false);
    ASSERT_EQ(graph->getYAxes().getSize(), 2);
    EXPECT_EQ(graph->getYAxes().access(0).stats.getSize(), 3);
    EXPECT_EQ(graph->getYAxes().access(1).stats.getSize(), 4);

    Array<wxString> names;
    // Order matters: the first query supplies the series, the second the lines of the information
    // box.
    names.append(rows);
    names.append(info);
    loadNow(graph, names, Array<wxString>(), Filter());
    GraphCtrl* g = graph->m_graph;
    ASSERT_EQ(g->getSeriesCount(), 7) << g->getEmptyText();
    EXPECT_EQ(g->getSeries(0).desc, "S0 ($)") << "a one-character title stays on the line";
    EXPECT_EQ(g->getSeries(4).desc, "S4\n(Percent)");
    EXPECT_EQ(g->getSeries(4).yaxis, 1);
    EXPECT_EQ(g->getYAxisInfo(0).format, "money");
    EXPECT_EQ(g->getYAxisInfo(1).format, "number");

    // 1.7e308 is the value of a point that has no average yet, that is of rows before the window
    // is full. S0 has its first average at row 4, (1+2+3+4+5)/5 = 3, and its last at row 9,
    // (6+7+8+9+10)/5 = 8. S1 ends at 2 * 55 = 110. S6 asks for a window of 3, which would give 63
    // at row 9, but its plain value 70 is expected.
    struct Point
    {
        int series, row;
        double value;
    } points[] = {
        {0, 0, 1.7e308}, {0, 3, 1.7e308}, {0, 4, 3.0}, {0, 9, 8.0}, // average of 5: rows 1..5, then 6..10
        {1, 0, 2.0},     {1, 9, 110.0},                              // running sum of 2g
        {5, 0, 1.7e308}, {5, 1, (6.0 + 18.0) / 2},                   // average of the running sums of 6g
        {6, 0, 7.0},     {6, 9, 70.0},                               // seventh series: not averaged
    };
    // The tolerance takes in the engine's nudge on ordinary values. At 1.7e308 neighbouring
    // doubles lie much further apart than 1e-6, so there the check demands exactly that value.
    for (const Point& p : points)
        // Values read back by the query engine carry a nudge of 1e-10.
        EXPECT_NEAR(g->getSeries(p.series).points.access(p.row).value, p.value, 1e-6)
            << "series " << p.series << " row " << p.row;
    EXPECT_EQ(g->getSeries(0).points.access(9).label, "10") << "points are numbered on a per-hand graph";

    std::string shown;
    // The labels are the column titles of the info query and the values its single row. The colour
    // tag in front of -12.50 must be gone, while text without a tag passes through as it is.
    for (const GraphCtrl::info& line : g->getInfo())
        shown += line.label.utf8_string() + "=" + line.value.utf8_string() + "|";
    EXPECT_EQ(shown, "Won=-12.50|Note=plain|") << "leading markup is dropped";
}

TEST_F(QueryGraphNew, AQueryWithoutRowsOrAResultSetShowsEmptyOrRed)
{
    QueryGraphCtrlNew* graph = makeGraph("Cash");
    // The condition gives a result set that has its column but no rows, which is different from
    // having no result set at all.
    const wxString none = writeQuery("None", "<query id=\"None\"><sql><raw><![CDATA[SELECT 1.0 where false]]></raw>"
                                             "<select type=\"float\" name=\"a\"/></sql><display>"
                                             "<column title=\"A\" width=\"40\" value=\"a\"/></display></query>");
    graph->setXAxis(QueryGraphCtrlNew::xaxis_hands);
    graph->addYAxisStat(graph->addYAxis("$", QueryGraphCtrlNew::yaxis_fmt_money, -1, -1), "A", *wxRED, 5, true);
    Array<wxString> names;
    names.append(none);
    loadNow(graph, names, Array<wxString>(), Filter());
    // The series is still made, with no points, and the empty text stays blank: finding no hands
    // is not an error.
    ASSERT_EQ(graph->m_graph->getSeriesCount(), 1);
    EXPECT_EQ(graph->m_graph->getSeries(0).points.getSize(), 0);
    EXPECT_EQ(graph->getEmptyText(), "");

    // An empty list of queries stands for a load that produced no result set. This is the case
    // that puts a red message in the graph.
    Array<SmartPointer<Query>> nothing;
    graph->populate(nothing);
    EXPECT_EQ(graph->getEmptyText(), "{CLR:FF0000}Query does not have a result set.");
}

// ---------------------------------------------------------------------------
// On imported hands
// ---------------------------------------------------------------------------

TEST_F(QueryGraphNew, RunningWinningsPerHandAndPerSessionEqualSumsFromTheHandTables)
{
    VLTEST_REQUIRE_FIXTURES();
    registerSiteInterfaces();
    Array<wxString> files;
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars"), &found, "*.txt");
    // The order in which GetAllFiles finds files depends on the file system. Sorting makes the
    // import run in the same order everywhere.
    found.Sort();
    for (const wxString& f : found)
        files.append(f);
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(600000));
    // The player with the most hands at tables of one currency (a money line
    // over several currencies without rates is not drawn).
    const std::string player =
        m_db->scalar("SELECT s.id_player FROM holdem_hand_player_statistics s JOIN holdem_limit l USING (id_limit) "
                     "GROUP BY s.id_player HAVING min(l.limit_currency) = max(l.limit_currency) "
                     "ORDER BY count(*) DESC, s.id_player LIMIT 1");
    // Equal minimum and maximum currency in the query above means one currency over all the
    // player's tables, and the player id breaks ties in the hand count, so the choice is
    // repeatable. An empty answer means no such player was imported.
    ASSERT_FALSE(player.empty());

    QueryGraphCtrlNew* graph = makeGraph("Cash");
    // Draws one running sum of the winnings for the chosen player and returns the points of the
    // line. The same control serves both axes, hence the clear at the start. EXPECT is used
    // because a fatal assertion cannot stand in a function that returns a value.
    auto graphOf = [&](QueryGraphCtrlNew::xaxis_e x) {
        graph->clear();
        graph->setXAxis(x);
        graph->m_winnings = 0;
        graph->addYAxisStat(graph->addYAxis("$", QueryGraphCtrlNew::yaxis_fmt_money, -1, -1), "Amount Won (Graph)",
                            wxColour(0, 160, 0), 0, true);
        graph->createQuery();
        Array<wxString> players;
        players.append(wxString::FromUTF8(player));
        Filter filter("Holdem Cash");
        wxString err;
        EXPECT_TRUE(graph->load(players, filter, err, false, true)) << err;
        // This load runs in the background, so the event loop has to turn until the graph reports
        // that it is filled.
        EXPECT_TRUE(pumpUntil([&] { return graph->isLoaded(); }, 60000));
        std::vector<double> values;
        // Without exactly one line an empty list goes back, and the comparison of sizes in
        // expectSame then fails against sums that are not empty.
        if (graph->m_graph->getSeriesCount() != 1)
            return values;
        const GraphCtrl::datapoint series = graph->m_graph->getSeries(0);
        for (int i = 0; i < series.points.getSize(); ++i)
            values.push_back(series.points.access(i).value);
        return values;
    };
    // Takes a query that names its columns n (position) and v (value), joins the values in order
    // of n into one text such as "1.5,-2,0.25", and splits it at the commas. ToCDouble reads a
    // decimal point whatever the locale is.
    auto sqlSums = [&](const std::string& sql) {
        std::vector<double> values;
        const std::string text = m_db->scalar("SELECT string_agg(v::text, ',' ORDER BY n) FROM (" + sql + ") t");
        wxStringTokenizer pieces(wxString::FromUTF8(text), ",");
        while (pieces.HasMoreTokens()) {
            double v = 0;
            pieces.GetNextToken().ToCDouble(&v);
            values.push_back(v);
        }
        return values;
    };
    auto expectSame = [](const std::vector<double>& drawn, const std::vector<double>& sums, const char* what) {
        // Must be fatal: the loop indexes both lists by the length of the second one.
        ASSERT_EQ(drawn.size(), sums.size()) << what;
        for (size_t i = 0; i < sums.size(); ++i)
            EXPECT_NEAR(drawn[i], sums[i], 0.005) << what << " point " << i;
    };

    // Per hand: one point per hand, in date order and by hand within a date.
    // The player's hands are moved onto whole hours first, so that many of
    // them share their date: each must still be a point of its own.
    m_db->exec("UPDATE holdem_hand_player_statistics SET date_played = date_trunc('hour', date_played) "
               "WHERE id_player = " + player);
    // Checks the premise of the test. If no two hands shared a time, merging hands of one date
    // into one point would go unnoticed.
    ASSERT_NE(m_db->scalar("SELECT count(*) FROM (SELECT date_played FROM holdem_hand_player_statistics WHERE "
                           "id_player = " + player + " GROUP BY date_played HAVING count(*) > 1) t"),
              "0");
    const std::vector<double> hands = graphOf(QueryGraphCtrlNew::xaxis_hands);
    // The hand id in the window's order matters. PostgreSQL's default frame includes all rows that
    // tie with the current one, so ordering by date alone would give every hand of the same hour
    // the same total.
    const std::vector<double> perHand =
        sqlSums("SELECT row_number() OVER w AS n, sum(amt_won) OVER w AS v FROM holdem_hand_player_statistics "
                "WHERE id_player = " + player + " WINDOW w AS (ORDER BY date_played, id_hand)");
    ASSERT_FALSE(perHand.empty());
    expectSame(hands, perHand, "per hand");

    // Per session: one point per session, ordered by the session's start.
    const std::vector<double> sessions = graphOf(QueryGraphCtrlNew::xaxis_sessions);
    // The inner query adds up each session's hands for this player, and the outer one turns those
    // totals into a running sum by start time, with the session id to break ties.
    const std::vector<double> perSession = sqlSums(
        "SELECT row_number() OVER w AS n, sum(won) OVER w AS v FROM (SELECT s.id_session, s.date_start, "
        "sum(h.amt_won) AS won FROM holdem_hand_player_statistics h JOIN holdem_table_session_summary s ON "
        "s.id_session = h.id_session WHERE h.id_player = " + player +
        " GROUP BY s.id_session, s.date_start) t WINDOW w AS (ORDER BY date_start, id_session)");
    expectSame(sessions, perSession, "per session");
    EXPECT_EQ(graph->m_graph->getSeries(0).points.access(0).label, "1") << "sessions are numbered";
}

} // namespace
