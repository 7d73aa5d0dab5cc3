// The query control base on the test cluster, through a subclass of the
// test's own that records what it is asked to show and fill: the deferred
// first load, the progress and error texts driven through the timer
// handler or woken by the jobs that end, a reload during a populate, the
// populate's thread, an exception that escapes the worker, and a clear
// during a running statement.
#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/MessageBox.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Stats/QueryCtrlBase.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using guitest::pumpUntil;

// Expected texts carry these colour prefixes: grey in front of progress, red in front of errors.
// Comparisons include the prefix, so a right text in the wrong colour fails.
const wxString kGrey = "{CLR:999999}";
const wxString kRed = "{CLR:FF0000}";

// Shows its empty text; populate reads every row's first column into a
// list, waiting rowDelayMs before each row, and may throw.
class TestCtrl : public QueryCtrlBase
{
public:
    explicit TestCtrl(wxWindow* parent) : QueryCtrlBase(parent, -1, "test")
    {
        setMainControl(new wxPanel(this, -1));
        m_slots += sigLoaded()->connect(this, &TestCtrl::onLoaded);
    }
    // Runs in this destructor because a pool thread may still be inside populate, using the lock,
    // rows and flags below. Those members are gone by the time the base destructor runs.
    ~TestCtrl() override { stopAll(); }

    void resetControl(bool) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        rows.clear();
    }
    // Runs on a pool thread for a normal load and on the caller's thread for a synchronous one.
    // The counter rises before the possible throw, so a test can wait for a populate that is about
    // to fail.
    void populate(Array<SmartPointer<Query>> queries) override
    {
        populateThread = std::this_thread::get_id();
        ++populates;
        if (throwInPopulate)
            throw std::runtime_error("populate failed");
        Query* q = queries.access(0).get();
        while (q->next()) {
            // Asked before each row, ahead of the delay, so a cancelled populate ends after at
            // most about one more row. The query still has unread rows here and is reset before
            // leaving.
            if (shouldCancelPopulate()) {
                q->reset();
                return;
            }
            if (rowDelayMs)
                wxMilliSleep(rowDelayMs);
            // Taken after the delay, so the GUI thread reading the rows never waits for the sleep.
            std::lock_guard<std::mutex> guard(m_lock);
            rows.push_back(q->getFormatted(0).utf8_string());
        }
    }
    void setEmptyText(wxString text) override
    {
        // The worker's error text escapes as an exception when asked.
        if (throwFromWorker && std::this_thread::get_id() != mainThread)
            throw std::runtime_error("empty text failed");
        // Progress and error texts can be set from the GUI thread or a worker, so both accessors
        // take the lock.
        std::lock_guard<std::mutex> guard(m_lock);
        emptyText = text;
    }
    wxString getEmptyText() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return emptyText;
    }
    void onLoaded(QueryCtrlBase*) { ++loaded; }
    // Calls the refresh handler directly with an event from a timer that was never started. The
    // handler has finished when this returns, so tests can count ticks exactly without an event
    // loop.
    void tick()
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        onTimerRefresh(event);
    }
    std::vector<std::string> rowsNow()
    {
        // The copy is made under the lock, so a test can compare it while populate keeps
        // appending.
        std::lock_guard<std::mutex> guard(m_lock);
        return rows;
    }

    // Guards emptyText and rows. The flags and the delay are atomic instead, as tests change them
    // while a worker may be reading them.
    std::mutex m_lock;
    wxString emptyText;
    std::vector<std::string> rows;
    std::atomic<int> populates{0};
    std::atomic<int> rowDelayMs{0};
    std::atomic<bool> throwInPopulate{false};
    std::atomic<bool> throwFromWorker{false};
    std::thread::id populateThread;
    // Fixed at construction, so the control has to be created on the GUI thread for setEmptyText
    // to tell workers apart.
    const std::thread::id mainThread = std::this_thread::get_id();
    int loaded = 0;
    SlotContainer m_slots;
};

class QueryCtrlBaseTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Base", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        // Rows 1 .. {1}, each marked with the load's second value; the
        // statement first sleeps {3} seconds.
        m_query = writeQuery("Rows", "SELECT g, '{2}' FROM generate_series(1, {1}) g, pg_sleep({3}) s where true "
                                     "ORDER BY g");
        // The frame stays hidden until a test calls show(), which lets a test observe a load
        // before the first paint.
        m_frame = new wxFrame(nullptr, wxID_ANY, "base", wxPoint(0, 0), wxSize(400, 300));
        m_ctrl = new TestCtrl(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_ctrl, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // Null when SetUp ended early, since a failed ASSERT there returns before the frame is
        // created.
        if (m_frame)
            m_frame->Destroy();
        // Destroying a top-level window is delayed until events are processed. The predicate is
        // never true, so this pumps for the full 50 ms, letting the control stop its work before
        // the connections and the pool go.
        pumpUntil([] { return false; }, 50);
        ConnectionManager::inst()->clearConnections(true);
        ThreadPool::inst()->shutdown();
    }

    // The name serves as both file name and query id, and the returned path is what setQueries
    // takes. The SQL sits in CDATA, so it needs no XML escaping but must not contain the closing
    // sequence. It has to yield an integer and then a string column.
    wxString writeQuery(const std::string& name, const std::string& sql)
    {
        const std::string path = m_dir.path() + "/" + name + ".xml";
        vltest::writeFile(path, "<query id=\"" + name + "\"><sql><raw><![CDATA[" + sql +
                                    "]]></raw><select type=\"int\" name=\"n\"/><select type=\"string\" name=\"m\"/>"
                                    "</sql><display><column title=\"N\" width=\"40\" value=\"n\"/>"
                                    "<column title=\"M\" width=\"40\" value=\"m\"/></display></query>");
        return wxString::FromUTF8(path);
    }
    void bind()
    {
        Array<wxString> names;
        names.append(m_query);
        wxString err;
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(m_ctrl->setQueries(names, err));
        ASSERT_EQ(m_ctrl->getQueries().getSize(), 1) << m_ctrl->getEmptyText();
    }
    // The parameters fill {1}, {2} and {3} in order: load(3, "first", 0) selects g and 'first'
    // from generate_series(1, 3) with pg_sleep(0).
    bool load(int rows, const char* mark, double sleep, bool immediate = true)
    {
        Array<wxString> params;
        params.append(wxString::Format("%d", rows));
        params.append(mark);
        params.append(wxString::Format("%g", sleep));
        Filter filter;
        wxString err;
        return m_ctrl->load(params, filter, err, false, immediate);
    }
    std::string active(const std::string& like)
    {
        // The counting statement contains the marker itself, so the last condition keeps it out of
        // its own count. The count comes back as text, hence the comparisons with "1" and "0".
        return m_db->scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                            "state = 'active' AND query LIKE '%" + like + "%' AND query NOT LIKE '%pg_stat_activity%'");
    }
    void show()
    {
        m_frame->Show();
        m_frame->Layout();
    }

    vltest::TempDir m_dir;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_query;
    wxFrame* m_frame = nullptr;
    TestCtrl* m_ctrl = nullptr;
};

TEST_F(QueryCtrlBaseTest, ALoadWaitsForTheFirstPaintThenFillsOnAPoolThread)
{
    bind();
    ASSERT_TRUE(load(3, "first", 0, false));
    EXPECT_TRUE(m_ctrl->isDeferred());
    EXPECT_TRUE(m_ctrl->isLoaded()) << "nothing runs until the control is painted";
    // Pumps for the whole 300 ms, so a load that started too early would have time to show itself.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_ctrl->populates, 0);
    EXPECT_EQ(m_ctrl->getEmptyText(), kGrey + "Loading");

    show();
    ASSERT_TRUE(pumpUntil([&] { return m_ctrl->loaded == 1; }, 10000)) << m_ctrl->getEmptyText();
    EXPECT_TRUE(m_ctrl->isLoaded());
    EXPECT_EQ(m_ctrl->rowsNow(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_NE(m_ctrl->populateThread, std::this_thread::get_id()) << "populated on a pool thread";
    EXPECT_EQ(m_ctrl->getEmptyText(), "") << "the progress text goes when the populate ends";
}

TEST_F(QueryCtrlBaseTest, AnEndingRunOrPopulateMovesTheLoadOnWithoutATimerTick)
{
    show();
    bind();
    ASSERT_TRUE(load(3, "woken", 0));
    // Only queued calls are processed here: the refresh timer never fires,
    // so the run's end and the populate's end must each ask for their poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline turns a missing wake-up into a failed expectation instead of an endless loop.
    while (m_ctrl->loaded == 0 && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(2);
    }
    EXPECT_EQ(m_ctrl->loaded, 1) << m_ctrl->getEmptyText();
    EXPECT_TRUE(m_ctrl->isLoaded());
    EXPECT_EQ(m_ctrl->rowsNow(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(m_ctrl->getEmptyText(), "");
}

TEST_F(QueryCtrlBaseTest, ProgressDotsAdvanceEveryThirdTickAndNeverOverwriteAnError)
{
    show();
    bind();
    // The five-second sleep keeps the statement running while the ticks below are sent without any
    // waiting.
    ASSERT_TRUE(load(1, "slow", 5));
    ASSERT_FALSE(m_ctrl->isLoaded());
    // No events are pumped below, so only these ticks run the handler.
    struct Step
    {
        // Ticks added since the previous step. The totals are 1, 3, 4, 7, 10 and 13: the dots
        // change at ticks 4, 7 and 10 and are gone again at 13.
        int ticks;
        const char* text;
    } steps[] = {{1, "Loading"}, {2, "Loading"}, {1, "Loading."}, {3, "Loading.."}, {3, "Loading..."},
                 {3, "Loading"}};
    int done = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < s.ticks; ++i)
            m_ctrl->tick();
        done += s.ticks;
        EXPECT_EQ(m_ctrl->getEmptyText(), kGrey + s.text) << "after " << done << " ticks";
    }
    m_ctrl->setEmptyTextError("broken");
    // Twelve ticks make one full cycle, four texts of three ticks each, so every phase gets a
    // chance to overwrite the error.
    for (int i = 0; i < 12; ++i)
        m_ctrl->tick();
    EXPECT_EQ(m_ctrl->getEmptyText(), kRed + "broken") << "a red text is never animated over";
    m_ctrl->clear();
    EXPECT_TRUE(m_ctrl->isLoaded());
}

TEST_F(QueryCtrlBaseTest, AReloadDuringAPopulateEndsItAndLoadsOnce)
{
    show();
    bind();
    m_ctrl->rowDelayMs = 20;
    // At 20 ms a row, 100000 rows would take over half an hour, so the first populate is surely
    // still running when the reload comes.
    ASSERT_TRUE(load(100000, "first", 0));
    ASSERT_TRUE(pumpUntil([&] { return m_ctrl->rowsNow().size() >= 3; }, 20000)) << m_ctrl->getEmptyText();
    // "Populating" has ten characters. Cutting there drops the dots, whose number depends on
    // timing.
    EXPECT_EQ(m_ctrl->getEmptyText().Left(kGrey.length() + 10), kGrey + "Populating");
    m_ctrl->rowDelayMs = 0;
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(load(2, "second", 0));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000))
        << "the running populate stops within a row";
    ASSERT_TRUE(pumpUntil([&] { return m_ctrl->loaded >= 1; }, 10000)) << m_ctrl->getEmptyText();
    // The wait above ends at the first signal; this extra time lets a late one from the abandoned
    // load arrive and be counted.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(m_ctrl->loaded, 1) << "one signal, for the second load";
    EXPECT_EQ(m_ctrl->rowsNow(), (std::vector<std::string>{"1", "2"})) << "the first load's rows are gone";
}

TEST_F(QueryCtrlBaseTest, AnExceptionThatEscapesTheWorkerEndsWithoutAHang)
{
    show();
    bind();
    m_ctrl->throwInPopulate = true;
    m_ctrl->throwFromWorker = true; // the populate's own error text throws too
    ASSERT_TRUE(load(3, "x", 0));
    // The GUI thread reloads, waiting for the failing job, while it fails.
    ASSERT_TRUE(pumpUntil([&] { return m_ctrl->populates >= 1; }, 10000));
    m_ctrl->throwInPopulate = false;
    m_ctrl->throwFromWorker = false;
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(load(2, "again", 0));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
    // The size tells the loads apart, as the first asks for three rows and the second for two.
    ASSERT_TRUE(pumpUntil([&] { return m_ctrl->rowsNow().size() == 2; }, 10000)) << m_ctrl->getEmptyText();
}

TEST_F(QueryCtrlBaseTest, ErrorsOfTheQueriesShowRed)
{
    show();
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        const char* text; // the start of the red text after load
    } cases[] = {
        {"no query bound", [] {}, "No query specified to query control."},
        {"an unknown query name",
         [&] {
             Array<wxString> names;
             names.append("/no/such/query.xml");
             wxString err;
             m_ctrl->setQueries(names, err);
         },
         "No query specified to query control."},
        {"a failing statement",
         [&] {
             Array<wxString> names;
             names.append(writeQuery("Bad", "SELECT no_such_column, 'a' where true"));
             wxString err;
             m_ctrl->setQueries(names, err);
         },
         ""},
    };
    for (const Case& c : cases) {
        // The cases share one control and run in order. The first relies on nothing having been
        // bound yet, so it has to stay first.
        c.arrange();
        const bool started = load(1, "x", 0);
        // An empty expected text marks the error found only when the statement runs: load succeeds
        // and the red text follows later. Its wording comes from elsewhere, so only the colour and
        // the presence of a message are checked.
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(started) << c.what;
            EXPECT_TRUE(pumpUntil([&] { return m_ctrl->isLoaded(); }, 10000)) << c.what;
            EXPECT_TRUE(m_ctrl->getEmptyText().StartsWith(kRed)) << c.what << ": " << m_ctrl->getEmptyText();
            EXPECT_GT(m_ctrl->getEmptyText().length(), kRed.length()) << c.what;
        } else {
            EXPECT_FALSE(started) << c.what;
            EXPECT_EQ(m_ctrl->getEmptyText(), kRed + c.text) << c.what;
        }
        EXPECT_EQ(m_ctrl->loaded, 0) << c.what;
    }
}

TEST_F(QueryCtrlBaseTest, ClearDuringARunningStatementLeavesNothingOnTheServer)
{
    show();
    bind();
    // The 30-second sleep outlasts both waits below, 10 and 5 seconds, so the statement cannot
    // disappear merely by finishing.
    ASSERT_TRUE(load(1, "sleeping-marker", 30));
    // Clearing before the server reports the statement as active would not exercise the cancel.
    ASSERT_TRUE(pumpUntil([&] { return active("sleeping-marker") == "1"; }, 10000));
    m_ctrl->clear();
    EXPECT_TRUE(m_ctrl->isLoaded());
    EXPECT_EQ(m_ctrl->getEmptyText(), "");
    EXPECT_TRUE(pumpUntil([&] { return active("sleeping-marker") == "0"; }, 5000))
        << "the statement is cancelled on the server";
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(m_ctrl->loaded, 0);
}

TEST_F(QueryCtrlBaseTest, ASynchronousLoadFillsAtOnceWithoutASignal)
{
    bind();
    Array<wxString> params;
    params.append("2");
    params.append("sync");
    params.append("0");
    Filter filter;
    wxString err;
    // Called directly because the load helper passes false for the fourth argument, the
    // synchronous one. The frame is never shown, and the checks up to the thread comparison run
    // before any event is pumped.
    ASSERT_TRUE(m_ctrl->load(params, filter, err, true, false)) << err;
    EXPECT_TRUE(m_ctrl->isLoaded());
    EXPECT_EQ(m_ctrl->rowsNow(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(m_ctrl->populateThread, std::this_thread::get_id());
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_ctrl->loaded, 0);
}

} // namespace
