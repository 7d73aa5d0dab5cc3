// The report control against the test cluster: when a load starts, what the
// grid shows while it runs and after, and that every way a load can end
// (replaced, cleared, destroyed, failing, refused) leaves a control that
// neither hangs nor keeps stale rows.
#include "QueryReportTestUtil.h"

#include "Query/QueryManager.h"
#include "Gui/Controls/CtrlExpandWindow.h"

#include <wx/app.h>
#include <wx/dcclient.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace reporttest;

namespace {

// Shared helpers for tests that bind a query to a report control and then load it. Most use
// "Series", which takes a row count and a sleep in seconds, so a test can decide how long the
// query phase lasts. The row hook, where used, stretches the fill phase instead.
class QueryReport : public ReportFixture
{
protected:
    // Loads Series with n rows after a sleep of the given seconds.
    bool loadSeries(ReportFrame& f, int rows, double sleep = 0, bool synchronous = false, bool immediate = false)
    {
        wxString err;
        Array<wxString> params;
        // The order fixes the placeholders: {1} is the row count, {2} the sleep. "%g" writes 1.5
        // as "1.5" and 0 as "0".
        params.append(wxString::Format("%d", rows));
        params.append(wxString::Format("%g", sleep));
        // The last two arguments differ: synchronous completes the load before returning,
        // immediate starts it without waiting for a paint but lets it run in the background.
        const bool ok = f.control->load(m_database, params, err, synchronous, immediate);
        lastError = err;
        return ok;
    }
    // A failed assertion here returns from this helper only; the calling test goes on, so look at
    // this failure first when several are reported.
    void bind(ReportFrame& f, const wxString& name = "Series")
    {
        wxString err;
        ASSERT_TRUE(f.control->setQuery(name, err)) << err;
    }

    // Reason of the last loadSeries call, kept for assertion messages.
    wxString lastError;
};

// Markup in front of the grid's empty text: grey while loading, red for an error.
const wxString kGrey = "{CLR:999999}";
const wxString kRed = "{CLR:FF0000}";

} // namespace

TEST_F(QueryReport, ALoadFillsRowsSummarySortTypesAndTheFirstActiveRow)
{
    ReportFrame f;
    bind(f);
    EXPECT_EQ(f.grid->getColumnCount(), 3) << "columns at once, no rows";
    ASSERT_TRUE(loadSeries(f, 5));
    ASSERT_TRUE(f.waitLoaded()) << f.grid->getEmptyText();
    // Events are processed a little longer, so that a second signal for the same load would be
    // counted.
    pumpFor(300);
    EXPECT_EQ(f.loaded, 1);
    EXPECT_EQ(f.rowsAtSignal, 5);
    EXPECT_EQ(f.activeAtSignal, 0) << "listeners see the active row the fill asked for";
    EXPECT_EQ(f.column(1), "name 1|name 2|name 3|name 4|name 5|");
    // The amount is the row number times 1.5 with two decimals, so row 4 shows 6.00.
    EXPECT_EQ(f.column(2), "1.50|3.00|4.50|6.00|7.50|");
    EXPECT_EQ(f.grid->getEmptyText(), "");
    EXPECT_TRUE(f.grid->summaryShown());
    EXPECT_TRUE(f.control->isLoaded());

    // The number column sorts as numbers: 10 after 9.
    ASSERT_TRUE(loadSeries(f, 10));
    ASSERT_TRUE(f.waitLoaded());
    // Sorted descending on the number column. Compared as text, "9" would come before "10"; as
    // numbers 10 leads.
    f.grid->sort(0, false, false);
    EXPECT_EQ(f.grid->getDataIndex(0, 0), "10");
    EXPECT_EQ(f.grid->getDataIndex(1, 0), "9");
}

// Runs the combinations of a hidden or shown frame with the two ways of starting without a paint.
// Either of them is enough for a hidden control.
TEST_F(QueryReport, ALoadWaitsForTheFirstPaintUnlessToldOtherwise)
{
    struct Case
    {
        bool shown;
        bool loadWhenHidden;
        bool immediate;
        bool startsAtOnce;
    };
    const Case cases[] = {
        {false, false, false, false}, {false, true, false, true}, {false, false, true, true},
        {true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << c.loadWhenHidden << c.immediate);
        ReportFrame f(c.shown);
        bind(f);
        f.control->loadWhenHidden(c.loadWhenHidden);
        ASSERT_TRUE(loadSeries(f, 3, 0, false, c.immediate));
        EXPECT_EQ(f.grid->getEmptyText(), kGrey + "Loading");
        // isLoaded means that nothing is running. A load that still waits for its first paint
        // therefore counts as loaded, although the grid already says "Loading".
        EXPECT_EQ(f.control->isLoaded(), !c.startsAtOnce);
        if (!c.startsAtOnce) {
            // Long enough for events to pass without a paint, so a load that did not wait would
            // have changed the state or sent its signal.
            pumpFor(600);
            EXPECT_TRUE(f.control->isLoaded()) << "hidden: nothing runs";
            EXPECT_EQ(f.loaded, 0);
            // Showing the frame brings the paint that starts the waiting load.
            f.frame->Show();
            f.frame->Layout();
        }
        ASSERT_TRUE(f.waitLoaded());
        EXPECT_EQ(f.grid->getRowCount(), 3);
    }
}

TEST_F(QueryReport, ASynchronousLoadFillsAtOnceWithoutTheSignal)
{
    ReportFrame f;
    bind(f);
    ASSERT_TRUE(loadSeries(f, 4, 0, true)) << lastError;
    // No events are processed between the load and this check, so the rows must be there on
    // return.
    EXPECT_EQ(f.grid->getRowCount(), 4);
    EXPECT_EQ(f.grid->getActiveRow(), 0);
    // The signal would arrive through the event loop, so events are processed before its absence
    // is checked.
    pumpFor(300);
    EXPECT_EQ(f.loaded, 0);
}

TEST_F(QueryReport, ASecondLoadDuringAFillStopsItAndOnlyItsRowsFollow)
{
    ReportFrame f;
    bind(f);
    std::atomic<int> filled{0};
    // The hook is called from the fill with the name of the place it has reached and an index.
    // Twenty milliseconds per row stretch 200 rows to at least four seconds.
    QueryReportCtrl::setFillHookForTests([&](const char* where, int) {
        if (std::string(where) == "row") {
            ++filled;
            wxMilliSleep(20);
        }
    });
    ASSERT_TRUE(loadSeries(f, 200));
    ASSERT_TRUE(pumpUntil([&] { return filled > 3; }, 20000));
    // Confirms that the first fill is still running; the second load would otherwise interrupt
    // nothing.
    ASSERT_FALSE(f.control->isLoaded());
    ASSERT_TRUE(loadSeries(f, 3));
    ASSERT_TRUE(f.waitLoaded());
    // Gives a late signal or late rows of the stopped fill the time to arrive.
    pumpFor(800);
    EXPECT_EQ(f.loaded, 1) << "one signal, the second load's";
    EXPECT_EQ(f.column(1), "name 1|name 2|name 3|");
    // Two complete fills would count 203 rows, so a smaller number proves that the first was cut
    // short.
    EXPECT_LT(filled.load(), 200 + 3) << "the first fill stopped early";
}

TEST_F(QueryReport, ClearWhileQueryingStopsThePollAndNothingArrivesLater)
{
    ReportFrame f;
    bind(f);
    // Started at once, with a sleep of 1.5 seconds, so that 300 milliseconds later the query is
    // still running on the server.
    ASSERT_TRUE(loadSeries(f, 3, 1.5, false, true));
    pumpFor(300);
    ASSERT_FALSE(f.control->isLoaded());
    f.control->clear();
    // Checked without processing events: clear ends the load itself and does not leave that to a
    // later poll.
    EXPECT_TRUE(f.control->isLoaded());
    EXPECT_EQ(f.grid->getEmptyText(), "");
    // Lasts beyond the end of the query's sleep, so a result that was still awaited would arrive
    // within this time.
    pumpFor(2000);
    EXPECT_EQ(f.loaded, 0);
    EXPECT_EQ(f.grid->getRowCount(), 0);

    // Usable for the next load.
    ASSERT_TRUE(loadSeries(f, 2));
    ASSERT_TRUE(f.waitLoaded());
    EXPECT_EQ(f.grid->getRowCount(), 2);
}

TEST_F(QueryReport, DestroyingTheControlDuringAFillWaitsForTheJobOnly)
{
    // On the heap, because the frame has to go in the middle of the test while the holder and its
    // counters are still needed.
    auto* f = new ReportFrame();
    bind(*f);
    std::atomic<int> filled{0};
    QueryReportCtrl::setFillHookForTests([&](const char* where, int) {
        if (std::string(where) == "row") {
            ++filled;
            wxMilliSleep(20);
        }
    });
    // 500 rows at 20 milliseconds take at least ten seconds. The limit of five seconds below would
    // therefore be missed if destruction waited for the whole fill and not just for the job to
    // notice the stop.
    ASSERT_TRUE(loadSeries(*f, 500));
    ASSERT_TRUE(pumpUntil([&] { return filled > 3; }, 20000));
    const auto start = std::chrono::steady_clock::now();
    f->frame->Destroy();
    // The frame is now queued for deletion, so the holder must not keep a pointer to it.
    f->frame = nullptr;
    // The deletion happens while these events are processed, which is why the pump lies inside the
    // measured time.
    pump(3);
    const auto waited = std::chrono::steady_clock::now() - start;
    const int seen = filled;
    delete f;
    // Time for about ten more rows if the job were still alive; the count has to stay as it was.
    wxMilliSleep(200);
    EXPECT_EQ(filled.load(), seen) << "the job ended with the control";
    EXPECT_LT(waited, std::chrono::seconds(5));
}

// Three separate frames cover failures at three stages: before a query is bound, while the server
// runs it, and in the middle of the fill. The last two also load successfully afterwards, to show
// that no error sticks.
TEST_F(QueryReport, FailuresShowTheirRedTextAndTheNextLoadWorks)
{
    writeQuery("Broken", "<query id=\"Broken\"><sql><raw><![CDATA[SELECT nosuchcolumn from player where true]]></raw>"
                         "<select type=\"int\" name=\"v\"/></sql><display><column title=\"V\" value=\"v\"/></display>"
                         "</query>");
    {
        ReportFrame f;
        wxString err;
        EXPECT_FALSE(f.control->load(m_database, values({}), err));
        EXPECT_EQ(err, "No query specified to query report control.");
        EXPECT_EQ(f.grid->getEmptyText(), kRed + err);

        bind(f);
        // A failed binding drops the query that was bound before. Its columns disappear, and the
        // next load is refused with the stored reason instead of running the old query.
        EXPECT_FALSE(f.control->setQuery("No Such Query", err));
        EXPECT_TRUE(err.StartsWith("Unable to load Query. Reason: ")) << err;
        EXPECT_EQ(f.grid->getEmptyText(), kRed + err);
        EXPECT_EQ(f.grid->getColumnCount(), 0) << "the previous columns are gone";
        wxString again;
        EXPECT_FALSE(f.control->load(m_database, values({}), again));
        EXPECT_EQ(again, err);
    }
    {
        ReportFrame f;
        bind(f, "Broken");
        wxString err;
        // Started immediately, so isLoaded turns false with this call. If the load waited for a
        // paint, the wait below would be satisfied before anything had run.
        ASSERT_TRUE(f.control->load(m_database, values({}), err, false, true));
        // Waits for the state and not for the signal, since a failed run sends none.
        ASSERT_TRUE(pumpUntil([&] { return f.control->isLoaded(); }, 20000));
        EXPECT_TRUE(f.grid->getEmptyText().StartsWith(kRed)) << f.grid->getEmptyText();
        EXPECT_TRUE(f.grid->getEmptyText().Contains("nosuchcolumn")) << f.grid->getEmptyText();
        pumpFor(400);
        EXPECT_EQ(f.loaded, 0) << "a failed run ends without the signal";

        bind(f, "Series");
        ASSERT_TRUE(loadSeries(f, 2));
        ASSERT_TRUE(f.waitLoaded());
        EXPECT_EQ(f.grid->getRowCount(), 2);
    }
    {
        ReportFrame f;
        bind(f);
        // Row indexes start at 0, so rows 0 and 1 are complete when the third one throws. "name 2"
        // is therefore still in the grid, and row 3 is empty.
        QueryReportCtrl::setFillHookForTests([](const char* where, int index) {
            if (std::string(where) == "row" && index == 2)
                throw std::runtime_error("cell trouble");
        });
        ASSERT_TRUE(loadSeries(f, 5));
        ASSERT_TRUE(f.waitLoaded());
        EXPECT_EQ(f.grid->getEmptyText(), kRed + "cell trouble");
        EXPECT_EQ(f.grid->getRowCount(), 5) << "the row count of the result set stays";
        EXPECT_EQ(f.grid->getDataIndex(1, 1), "name 2");
        EXPECT_EQ(f.grid->getDataIndex(3, 1), "");
        EXPECT_FALSE(f.grid->isPopulating());

        // The hook has to go before the next load, or a later fill could throw again.
        QueryReportCtrl::setFillHookForTests({});
        ASSERT_TRUE(loadSeries(f, 1));
        ASSERT_TRUE(f.waitLoaded());
        EXPECT_EQ(f.grid->getEmptyText(), "");
        EXPECT_EQ(f.column(1), "name 1|");
    }
}

TEST_F(QueryReport, AJobThatThrowsPastTheFillWhileTheGuiWaitsDoesNotHang)
{
    // Created before the load so that the job's message is captured; the exception is expected in
    // the log, not in the grid.
    dbtest::LogCapture log;
    ReportFrame f;
    bind(f);
    std::atomic<bool> reached{false};
    // "after" is reached once the rows are filled, outside the handling that turns a row's
    // exception into red text. The pause keeps the job there while the test thread enters clear,
    // and only then does it throw.
    QueryReportCtrl::setFillHookForTests([&](const char* where, int) {
        if (std::string(where) == "after") {
            reached = true;
            wxMilliSleep(400);
            throw std::runtime_error("after the fill");
        }
    });
    ASSERT_TRUE(loadSeries(f, 3));
    ASSERT_TRUE(pumpUntil([&] { return reached.load(); }, 20000));
    const auto start = std::chrono::steady_clock::now();
    // The job must set its flag even when it ends by an exception; clear would otherwise wait
    // forever and block the GUI thread with it.
    f.control->clear(); // waits for the job's done flag on the GUI thread
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(f.control->isLoaded());
    pumpFor(200);
    EXPECT_NE(log.text().find("Exception caught: after the fill"), std::string::npos);
}

TEST_F(QueryReport, ARefusedJobShowsAnErrorAndTheLoadEnds)
{
    ReportFrame f;
    wxString err;
    SmartPointer<Query> query = QueryManager::inst()->getQuery("Series", err, false);
    ASSERT_FALSE(query.isNull()) << err;
    Filter none;
    // The query is executed by hand, so the result set exists already and the refused fill job is
    // the only thing that can fail.
    ASSERT_TRUE(query->execute(m_database, values({"3", "0"}), none, err)) << err;
    // The pool is emptied before thread creation is made to fail, because a worker that is already
    // running could still take the job.
    ThreadPool::inst()->shutdown();
    ThreadPool::failThreadCreationForTests(true);
    f.control->loadQuery(query);
    ASSERT_TRUE(f.waitLoaded(5000)) << "the poll ends";
    EXPECT_EQ(f.grid->getEmptyText(), kRed + "Unable to start the report populating thread.");
    EXPECT_TRUE(f.control->isLoaded());
}

TEST_F(QueryReport, AnUnexecutedQueryHasNoResultSet)
{
    ReportFrame f;
    wxString err;
    SmartPointer<Query> query = QueryManager::inst()->getQuery("Series", err, false);
    ASSERT_FALSE(query.isNull()) << err;
    // The same path as a prepared query, but without execute. The control has to end the load with
    // an error and not go on to a fill.
    f.control->loadQuery(query);
    ASSERT_TRUE(f.waitLoaded(5000));
    EXPECT_EQ(f.grid->getEmptyText(), kRed + "Query does not have a result set.");
}

TEST_F(QueryReport, TheKeptRowFollowsItsKeyAcrossASortAndAReload)
{
    ReportFrame f;
    bind(f);
    // Column 1, the name, is the key by which the row is found again; the row's position is not
    // used.
    f.control->keepRowActive(true, 1);
    ASSERT_TRUE(loadSeries(f, 6));
    ASSERT_TRUE(f.waitLoaded());
    EXPECT_EQ(f.grid->getActiveRow(), -1) << "keep row without a key: no row chosen";

    // Positions count from 0, so row 2 is "name 3". After the descending sort of six rows it lies
    // at position 3, behind "name 6", "name 5" and "name 4".
    f.grid->setActiveRow(2, true, false, false); // "name 3"
    f.grid->sort(0, false, false);
    wxString err;
    // Repeats the last load with its parameters, so the six rows come back and the key can be
    // found among them.
    ASSERT_TRUE(f.control->reload(err));
    ASSERT_TRUE(f.waitLoaded());
    pump();
    ASSERT_GE(f.grid->getActiveRow(), 0);
    EXPECT_EQ(f.grid->getDataIndex(f.grid->getActiveRow(), 1), "name 3");
    EXPECT_EQ(f.grid->getDataIndex(0, 1), "name 6") << "the player's sort survived the reload";

    // With the key gone the grid has no active row, and it does not fall back to the first one.
    ASSERT_TRUE(loadSeries(f, 2)); // "name 3" is gone
    ASSERT_TRUE(f.waitLoaded());
    pump();
    EXPECT_EQ(f.grid->getActiveRow(), -1);
}

TEST_F(QueryReport, StoredWidthsAndHiddenColumnsShapeTheGrid)
{
    // The option key is made of the query's name, the column and "Width". Both settings are stored
    // before the query is bound, since binding already builds the columns.
    Options::setInteger("ReportInfo", "Series.Label.Width", 150);
    ApplicationOptions::setColumnVisible("Series", "Amount", false);
    ReportFrame f;
    bind(f);
    ASSERT_EQ(f.grid->getColumnCount(), 3);
    EXPECT_EQ(f.grid->getColumnWidth(0), 40);
    EXPECT_EQ(f.grid->getColumnWidth(1), 150) << "the stored width beats the query's";
    EXPECT_EQ(f.grid->getColumnName(2), "Amount") << "a hidden column keeps its place";
    // Hidden means a width of 0 at the same index, so the columns behind it are not renumbered.
    EXPECT_EQ(f.grid->getColumnWidth(2), 0);
}

// Columns the query makes too narrow grow to their title and their widest
// text (the summary's included) once the rows are in; a width the user
// keeps and a hidden column stay as they are, and a column never shrinks.
TEST_F(QueryReport, ColumnsFitTheirTitlesAndWidestTextsUnlessTheUserKeepsAWidth)
{
    // Each column stands for one rule: a value wider than its column, a title and sum wider than
    // theirs, a column wider than needed, a stored width and a hidden column. The sum of 1 to 40
    // is 820, so the summary is 820 * 1111.11 = 911110.20, longer than any single row's amount.
    writeQuery("Narrow", "<query id=\"Narrow\"><sql><raw><![CDATA[SELECT '$0.10 NL (6 max)', g * 1111.11, "
                         "'x', 'kept', 'hidden' from generate_series(1, 40) g where true]]></raw>"
                         "<select type=\"string\" name=\"stake\"/><select type=\"float\" name=\"won\" "
                         "summary=\"sum\"/><select type=\"string\" name=\"short\"/>"
                         "<select type=\"string\" name=\"kept\"/><select type=\"string\" name=\"hidden\"/></sql>"
                         "<display hassummary=\"true\">"
                         "<column title=\"Limit\" detail=\"Stake\" width=\"30\" value=\"stake\"/>"
                         "<column title=\"Amount Won\" detail=\"Won\" width=\"20\" value=\"won\" "
                         "format=\"/%.2f\" align=\"right\"/>"
                         "<column title=\"S\" detail=\"Short\" width=\"90\" value=\"short\"/>"
                         "<column title=\"Kept Width\" detail=\"Kept\" width=\"30\" value=\"kept\"/>"
                         "<column title=\"Hidden\" detail=\"Hidden\" width=\"0\" visible=\"false\" "
                         "value=\"hidden\"/></display></query>");
    // Narrower than the query's 30, so neither the query's width nor the fitted one can pass for
    // it. The key uses the column's title, "Kept Width", not its detail text.
    Options::setInteger("ReportInfo", "Narrow.Kept Width.Width", 25);
    ReportFrame f;
    bind(f, "Narrow");
    // Measures with the font the grid itself measures with; another font would make the
    // comparisons meaningless.
    wxClientDC dc(f.grid->getBodyWindow());
    dc.SetFont(f.grid->measureFont());
    // The text's width in pixels. The checks add a margin, 10 for a title and 4 for a cell, so
    // text that only just touches the edge does not pass.
    auto wide = [&](const wxString& text) { return dc.GetTextExtent(text).x; };
    // Before any row arrives (a tab shown empty), the titles read whole.
    EXPECT_GE(f.grid->getColumnWidth(1), wide("Amount Won") + 10) << "the title before a load";
    wxString err;
    ASSERT_TRUE(f.control->load(m_database, Array<wxString>(), err, false, true)) << err;
    ASSERT_TRUE(f.waitLoaded()) << f.grid->getEmptyText();
    EXPECT_GE(f.grid->getColumnWidth(0), wide("$0.10 NL (6 max)") + 4) << "the widest value";
    EXPECT_GE(f.grid->getColumnWidth(1), wide("Amount Won") + 10) << "the title";
    EXPECT_GE(f.grid->getColumnWidth(1), wide("911110.20") + 4) << "the summary";
    EXPECT_EQ(f.grid->getColumnWidth(2), 90) << "a column never shrinks";
    EXPECT_EQ(f.grid->getColumnWidth(3), 25) << "the user's width wins";
    EXPECT_EQ(f.grid->getColumnWidth(4), 0) << "a hidden column stays hidden";
}

// Each cell's tip names its own row's value (the tip is made from the text
// formatted for the row), and a column the owner keeps at its width cuts a
// longer text, whose tip holds it whole.
TEST_F(QueryReport, TipsNameTheirOwnRowAndAKeptColumnCutsALongTextWithItsTip)
{
    // Only row 2 has the long name, so a tip taken from a neighbouring row would be noticed. The
    // ascending sort on the number fixes the order of the rows.
    writeQuery("Names", "<query id=\"Names\"><sql><raw><![CDATA[SELECT g, CASE g WHEN 2 THEN "
                        "'Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd' ELSE 'name ' || g END, "
                        "'PokerStars' from generate_series(1, 3) g where true]]></raw>"
                        "<select type=\"int\" name=\"n\"/><select type=\"string\" name=\"player\"/>"
                        "<select type=\"string\" name=\"site\"/></sql><display sortstats=\"0:asc\">"
                        "<column title=\"N\" detail=\"Row number\" width=\"40\" value=\"n\"/>"
                        "<column title=\"Player\" detail=\"Screen name\" width=\"100\" value=\"player\"/>"
                        "<column title=\"Site\" detail=\"Poker site\" width=\"60\" value=\"site\"/>"
                        "</display></query>");
    ReportFrame f;
    bind(f, "Names");
    // Keeps column 1 out of the fitting, so it stays at 100 although the long name needs more.
    f.control->keepColumnWidth(1);
    wxString err;
    // Twice: the kept width holds at every load.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(f.control->load(m_database, Array<wxString>(), err, false, true)) << err;
        ASSERT_TRUE(f.waitLoaded()) << f.grid->getEmptyText();
        ASSERT_EQ(f.grid->getRowCount(), 3);
        EXPECT_EQ(f.grid->getColumnWidth(1), 100);
        // False says that some text in the column is cut; the site column holds its texts whole.
        EXPECT_FALSE(f.grid->getColumnFits(1));
        EXPECT_TRUE(f.grid->getColumnFits(2));
    }
    // The model is read directly here, so the grid's lock is held for the whole comparison. The
    // tip of the first cell, for example, is "Row number", a line break and "Value: 1".
    std::lock_guard lock(f.grid->lock());
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(f.grid->model().getToolTipIndex(row, col),
                      wxString(col == 0 ? "Row number" : col == 1 ? "Screen name" : "Poker site") +
                          "\nValue: " + f.grid->getDataIndex(row, col))
                << row << "," << col;
}

TEST_F(QueryReport, TheLoadingWordGainsADotEveryThirdTick)
{
    ReportFrame f;
    bind(f);
    // Started at once with a three-second sleep, so the query is still running while the ticks are
    // sent.
    ASSERT_TRUE(loadSeries(f, 1, 3, false, true));
    // The ticks are driven by hand: no events are processed meanwhile.
    std::string trace;
    // Never started; it only serves as the source that a timer event needs.
    wxTimer timer;
    for (int i = 0; i < 8; ++i) {
        wxTimerEvent tick(timer);
        f.control->onTimerRefresh(tick);
        // The markup is cut off, so the trace holds the bare words. The first three ticks leave
        // the word alone, the fourth adds one dot and the seventh another.
        trace += f.grid->getEmptyText().Mid(kGrey.length()).utf8_string() + "|";
    }
    EXPECT_EQ(trace, "Loading|Loading|Loading|Loading.|Loading.|Loading.|Loading..|Loading..|");
    // Ends the load that is still waiting for the server before the frame is destroyed.
    f.control->clear();
}

TEST_F(QueryReport, ExpandRingsWhileLoadingAndOpensTheGridAfter)
{
    ReportFrame f;
    bind(f);
    // The one-second sleep keeps the load running while the button is pressed for the first time.
    ASSERT_TRUE(loadSeries(f, 3, 1, false, true));
    wxCommandEvent press(wxEVT_BUTTON, QueryReportCtrl::ID_EXPAND);
    f.control->btnExd(press);
    // The press during the load is answered by a bell only; the second press, after the load, must
    // not add another.
    EXPECT_EQ(bells, 1);
    ASSERT_TRUE(f.waitLoaded());
    f.control->btnExd(press);
    EXPECT_EQ(bells, 1);
    CtrlExpandWindow* expanded = nullptr;
    // The new window is found by its type among the application's top-level windows.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* e = dynamic_cast<CtrlExpandWindow*>(w))
            expanded = e;
    ASSERT_NE(expanded, nullptr);
    EXPECT_TRUE(expanded->GetTitle().EndsWith("Test Report")) << expanded->GetTitle();
    // The expanded window has a grid of its own, which must show the loaded rows as well.
    EXPECT_EQ(expanded->getGrid()->getRowCount(), 3);
    expanded->Destroy();
    pump();
}

// Both controls bind the same query by name, and both loads are started before either is waited
// for. Results, parameters or a connection shared through the query would mix the two sets of
// players.
TEST_F(QueryReport, TwoControlsOnOneQueryLoadingTwoDatabasesEachShowTheirOwnRows)
{
    vltest::PgTestDatabase other;
    const wxString otherName = dbtest::addDatabase("Other", other.name());
    // Both databases need the site with id 100, because the report shows the site's name in place
    // of the id the players carry.
    const char* sites = "INSERT INTO lookup_sites VALUES (100, 'PS', 'PokerStars');";
    m_db->exec(sites);
    other.exec(sites);
    // Bobby's fifth value is 2, Bob's id, which makes him an alias of Bob and keeps him out of the
    // report.
    m_db->exec("INSERT INTO player VALUES (1, 100, 'Alice', 'alice', 0, 0, 0, false),"
               "(2, 100, 'Bob', 'bob', 0, 0, 0, false), (3, 100, 'Bobby', 'bobby', 2, 0, 0, false);");
    other.exec("INSERT INTO player VALUES (7, 100, 'Carol', 'carol', 0, 0, 0, false);");

    ReportFrame a, b;
    bind(a, "Players");
    bind(b, "Players");
    wxString err;
    ASSERT_TRUE(a.control->load(m_database, values({"0"}), err));
    ASSERT_TRUE(b.control->load(otherName, values({"0"}), err));
    ASSERT_TRUE(pumpUntil([&] { return a.loaded == 1 && b.loaded == 1; }, 20000));
    EXPECT_EQ(a.column(3), "Alice|Bob|") << "aliases are left out";
    EXPECT_EQ(a.column(4), "PokerStars|PokerStars|");
    EXPECT_EQ(b.column(3), "Carol|");
    EXPECT_EQ(b.column(0), "7|");

    // The parameter is the id to leave out: 0 matches no player, 1 removes Alice.
    ASSERT_TRUE(a.control->load(m_database, values({"1"}), err));
    ASSERT_TRUE(a.waitLoaded());
    EXPECT_EQ(a.column(3), "Bob|") << "the parameter leaves one player out";
}

TEST_F(QueryReport, EveryLoadRebuildsTheColumnsFromTheQueryAsItIsNow)
{
    ReportFrame f;
    bind(f);
    ASSERT_TRUE(loadSeries(f, 2));
    ASSERT_TRUE(f.waitLoaded());
    // Rewrites the definition under the same id after it has been used. It still names {2}, in a
    // condition that is true for any value, because the reload passes the same two parameters.
    writeQuery("Series", "<query id=\"Series\"><sql><raw><![CDATA[SELECT 'x' || g from generate_series(1, {1}) g "
                         "where {2} = {2}]]></raw><select type=\"string\" name=\"t\"/></sql><display>"
                         "<column title=\"Only\" width=\"50\" value=\"t\"/></display></query>");
    wxString err;
    // The control is not bound again; the reload alone has to pick up the new text, its single
    // column and the absence of a summary.
    ASSERT_TRUE(f.control->reload(err));
    ASSERT_TRUE(f.waitLoaded());
    ASSERT_EQ(f.grid->getColumnCount(), 1);
    EXPECT_EQ(f.grid->getColumnName(0), "Only");
    EXPECT_EQ(f.column(0), "x1|x2|");
    EXPECT_FALSE(f.grid->summaryShown());
}

TEST_F(QueryReport, AReportWithItsSummaryRow)
{
    ReportFrame f(true, "Sessions");
    // A fixed size, so that the screenshot does not depend on the frame's default.
    f.frame->SetSize(520, 300);
    bind(f);
    ASSERT_TRUE(loadSeries(f, 12));
    ASSERT_TRUE(f.waitLoaded());
    f.grid->setActiveRow(3, true, false, false);
    pumpFor(300);
    screenshotWindow(f.frame, "report-control");
    EXPECT_TRUE(f.grid->summaryShown());
}

// Loads whose rows are not what the result set counts: none at all (the
// summary row still filled, no active row), and a grouped query that merges
// its five rows into one, their sum (the grid is cut to the rows filled). The fill's log
// line reports the result set's count.
TEST_F(QueryReport, NoRowsAndFewerRowsThanTheResultSetCounts)
{
    // All rows share the key "all", so grouping merges them into one whose number is the sum: 1 +
    // 2 + 3 + 4 + 5 = 15.
    writeQuery("Grouped", "<query id=\"Grouped\"><sql><raw><![CDATA[SELECT 'all', g FROM generate_series(1, {1}) g, "
                          "pg_sleep({2}) s where true]]></raw><select type=\"string\" name=\"k\"/><select type=\"int\" name=\"n\"/>"
                          "<grouping value=\"k\"/></sql><display><column title=\"K\" value=\"k\"/>"
                          "<column title=\"N\" value=\"n\"/></display></query>");
    const struct
    {
        const char* query;
        int rows;
        // Rows the grid must end up with, as opposed to the count of the result set, which is what
        // the log line gives.
        int filled;
        // Holds column 1 when rows are filled, which is the summed number of the grouped query,
        // and column 0, then empty, when there are none.
        const char* firstColumn;
        const char* logged;
    } cases[] = {
        {"Series", 0, 0, "", "0 rows, 3 cols, 0.0000 ms/col"},
        {"Grouped", 5, 1, "15.000000|", "5 rows, 2 cols"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Declared ahead of the frame, so it captures the whole load and outlives the control.
        dbtest::LogCapture log;
        ReportFrame f;
        bind(f, c.query);
        ASSERT_TRUE(loadSeries(f, c.rows)) << lastError;
        ASSERT_TRUE(f.waitLoaded()) << f.grid->getEmptyText();
        EXPECT_EQ(f.grid->getRowCount(), c.filled);
        EXPECT_EQ(f.column(c.filled ? 1 : 0), c.firstColumn);
        EXPECT_EQ(f.grid->getEmptyText(), "");
        if (c.filled == 0) {
            EXPECT_TRUE(f.grid->summaryShown());
            EXPECT_EQ(f.grid->model().summaryTexts.size(), 3u);
            // -1 means no active row; the fill asks for the first row only when there is one.
            EXPECT_EQ(f.activeAtSignal, -1);
        }
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
}
