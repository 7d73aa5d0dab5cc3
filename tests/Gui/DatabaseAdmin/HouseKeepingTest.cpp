// Housekeeping under the test display: the dialog's Begin (its action lists,
// its refusals, the doors that open it), the progress dialog's run (real
// actions on imported PokerStars and Full Tilt hands, the order over two
// databases, a cancel while the second of four actions runs, failures in
// the error box), and a graph that loads again after a rebuild reloaded the
// statistic definitions.
#include "AdminFixture.h"
#include "FixtureFiles.h"
#include "ManualImportRun.h"

#include "Backup/HouseKeeping.h"
#include "Foundation/BuildPaths.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeep.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeepProgress.h"
#include "Gui/Shell/WindowMainStatusbar.h"
#include "Gui/Stats/QueryGraphCtrlNew.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Import/ImportManual.h"
#include "Query/Filter.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"
#include "WindowManager.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <map>
#include <mutex>

using admintest::click;
using Progress = WindowDialogDatabaseHouseKeepProgress;
using HouseKeep = WindowDialogDatabaseHouseKeep;

namespace {

// Records the actions the workers were given; each succeeds at once unless
// the test says otherwise, and a held action waits until it is let go.
class ActionRecorder
{
public:
    // The hook stands between the run and the real action. Returning true means the action is
    // dealt with and error holds its outcome, empty for success; returning false lets the real
    // action go ahead.
    ActionRecorder()
    {
        HouseKeeping::setActionHookForTests([this](const wxString& database, int action, wxString& error) {
            {
                // The lock covers just the bookkeeping. Were it kept during the wait below,
                // trace() would block the test's thread for as long as an action is held.
                std::lock_guard<std::mutex> lock(m_lock);
                m_trace += database.utf8_string() + ":" + std::to_string(action) + "|";
                // Counted after the trace has been written, so a test that sees started == 2 also
                // finds both actions in the trace.
                ++started;
            }
            // The default 0 matches none of the actions the tests pass. A held action keeps its
            // worker here until released is set, while the test's own thread goes on pumping
            // events.
            while (held == action && !released)
                wxMilliSleep(5);
            // A listed failure wins over runForReal, so a test can make one action fail and let
            // the others do their real work.
            if (failing.count(action)) {
                error = failing.at(action);
                return true;
            }
            return !runForReal;
        });
    }
    // The hook captures this object, so it has to be taken out before the object goes, and a run
    // must have ended by then.
    ~ActionRecorder() { HouseKeeping::setActionHookForTests(nullptr); }
    std::string trace()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_trace;
    }

    // These three are atomic because the worker and the test's thread both use them while a run is
    // going on.
    std::atomic<int> started{0};
    std::atomic<int> held{0};
    std::atomic<bool> released{false};
    // Read by the worker without the lock, as is runForReal, so both must be set before the run
    // starts.
    std::map<int, wxString> failing;
    bool runForReal = false;

private:
    std::mutex m_lock;
    std::string m_trace;
};

class HouseKeepingTest : public MainFixture
{
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // Comes after the base SetUp so that this directory is the one in force. loadStats and a
        // rebuild that reloads the definitions read the shipped files from it.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    }
    void TearDown() override
    {
        ConnectionManager::inst()->clearConnections(true);
        MainFixture::TearDown();
    }
    // Clicks "Close" on the progress dialog once its run is over.
    class CloseWhenOver : public wxTimer
    {
    public:
        // A timer, because ShowModal blocks the test's code while its loop still delivers timer
        // events. It looks every 20 milliseconds whether the run is over.
        explicit CloseWhenOver(Progress& progress) : m_progress(progress) { Start(20); }
        void Notify() override
        {
            // A quick run may be over before the modal loop has begun. A click at that moment
            // would come when there is no modal loop to end, so it waits for both conditions.
            if (m_progress.running() || !m_progress.IsModal())
                return;
            // Stopped first, so that the button is clicked once.
            Stop();
            // Deferred, so the click happens from the event loop after Notify has returned. The
            // lambda uses this object, which therefore has to outlive the click.
            m_progress.CallAfter([this] { click(&m_progress, Progress::ID_CANCEL); });
        }

    private:
        Progress& m_progress;
    };
    // Runs the progress dialog modally to its end and closes it.
    static int runProgress(Progress& progress)
    {
        // Must exist before ShowModal, which returns only when something has closed the dialog,
        // and it stays alive until after that.
        CloseWhenOver closer(progress);
        return progress.ShowModal();
    }
    // Turns four cache tables into one text that can be compared. Rows are sorted by their text,
    // so the order in which the server stores them has no effect. string_agg gives null for an
    // empty table, which coalesce makes an empty string, and the "--" lines keep the tables apart.
    static std::string cacheRows(vltest::PgTestDatabase& db)
    {
        std::string all;
        for (const char* table : {"holdem_cache", "tourney_holdem_cache", "omaha_cache", "tourney_omaha_cache"})
            all += db.scalar(std::string("SELECT coalesce(string_agg(t::text, E'\\n' ORDER BY t::text), '') FROM ") +
                             table + " t") +
                   "\n--\n";
        return all;
    }
    // PokerStars and Full Tilt cash hands of the fixtures in the active database.
    static void importFixtureHands()
    {
        // The sites have to be registered before their files are imported. A failed assertion in
        // this helper ends the helper alone, so the caller checks for itself that hands have
        // arrived.
        registerSiteInterfaces();
        Array<wxString> files = vltest::fixtureTextFiles({"cash/Stars", "cash/FTP"});
        ASSERT_GT(files.getSize(), 1);
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        // startImportingFiles just starts the import, so the hands are not complete until this
        // wait has succeeded.
        ASSERT_TRUE(vltest::waitForManualImport(600000));
    }
};

} // namespace

TEST_F(HouseKeepingTest, ActionsDoTheirWorkOnImportedHands)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    vltest::PgTestDatabase db;
    dbtest::addDatabase("Hands", db.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Hands", true));
    StatManager::inst()->loadStats();
    importFixtureHands();
    const std::string hands = db.scalar("SELECT count(*) FROM holdem_hand_summary");
    ASSERT_GT(std::stoi(hands), 0);
    // PostgreSQL counts manual vacuums and analyzes here and leaves out those of autovacuum.
    // Starting from "0/0", the later "1/2" must come from the run: one vacuum, one analyze action
    // and the analyze within the cluster step. The counters can lag behind the commands, so that
    // check polls for them.
    const auto counts = [&] {
        return db.scalar("SELECT vacuum_count || '/' || analyze_count FROM pg_stat_user_tables WHERE relname = "
                         "'holdem_hand_summary'");
    };
    EXPECT_EQ(counts(), "0/0");

    Array<wxString> databases;
    databases.append("Hands");
    Array<int> actions;
    for (int a : {HouseKeeping::ACTION_REINDEX, HouseKeeping::ACTION_VACUUM, HouseKeeping::ACTION_ANALYZE,
                  HouseKeeping::ACTION_CLUSTER, HouseKeeping::ACTION_UPDATE_CACHE})
        actions.append(a);
    {
        // The last argument true makes the dialog end on its own with wxID_OK, so no CloseWhenOver
        // is needed.
        Progress progress(nullptr, databases, actions, true);
        EXPECT_EQ(progress.ShowModal(), wxID_OK) << "ends by itself";
        // The fixed part ends within the minutes, so a run of up to 0:09:59 passes.
        EXPECT_TRUE(progress.statusText().StartsWith("Housekeeping complete, ran for 0:0")) << progress.statusText();
        EXPECT_EQ(progress.buttonLabel(), "Close");
    }
    EXPECT_EQ(boxes.captions(), "") << "no errors";
    // Vacuum and analyze ran (the analyze of the cluster step as well).
    EXPECT_TRUE(guitest::pumpUntil([&] { return counts() == "1/2"; }, 5000)) << counts();
    // The updated cache holds every hand and equals a rebuilt one.
    EXPECT_EQ(db.scalar("SELECT sum(cnt_hands) FROM holdem_cache"),
              db.scalar("SELECT count(*) FROM holdem_hand_player_statistics"));
    const std::string updated = cacheRows(db);
    actions = Array<int>();
    // The same hands go through the full rebuild, and its rows must match the text kept from the
    // update, table by table. A difference means that the two ways of filling the cache disagree.
    actions.append(HouseKeeping::ACTION_REBUILD_CACHE);
    {
        Progress progress(nullptr, databases, actions, true);
        EXPECT_EQ(progress.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(cacheRows(db), updated);
    EXPECT_EQ(boxes.captions(), "");
}

// The recorder answers for the actions, so these names need no database behind them. The run
// finishes one database before it begins the next. The second name contains characters that HTML
// treats specially and must reach the action unchanged.
TEST_F(HouseKeepingTest, TwoDatabasesGetEveryActionInTurn)
{
    ActionRecorder recorder;
    Array<wxString> databases;
    databases.append("First");
    databases.append("Second & <2>");
    Array<int> actions;
    for (int a : {2, 3, 4})
        actions.append(a);
    // With false the dialog stays open after the run until its button is clicked, which
    // runProgress takes care of.
    Progress progress(nullptr, databases, actions, false);
    EXPECT_EQ(progress.statusText(), "Initializing...");
    // "Close" is the former Cancel button under a new label and with the same id, hence this
    // return value after a complete run.
    EXPECT_EQ(runProgress(progress), wxID_CANCEL) << "the Close button after the run";
    EXPECT_EQ(recorder.trace(), "First:2|First:3|First:4|Second & <2>:2|Second & <2>:3|Second & <2>:4|");
    // The last digit of the seconds is left open, so a run of up to 0:00:09 matches.
    EXPECT_TRUE(progress.statusText().StartsWith("Housekeeping complete, ran for 0:00:0")) << progress.statusText();
    EXPECT_EQ(boxes.captions(), "");
}

TEST_F(HouseKeepingTest, ACancelDuringTheSecondOfFourActionsLetsItFinishAndRunsNoMore)
{
    ActionRecorder recorder;
    // Set before the dialog exists, so the run cannot slip past action 3 before the hold is in
    // place.
    recorder.held = 3;
    Array<wxString> databases;
    databases.append("A");
    databases.append("B");
    Array<int> actions;
    for (int a : {2, 3, 4, 6})
        actions.append(a);
    // Shown without a modal loop, so the test's code goes on while the run works. The dialog is on
    // the heap because Destroy deletes it.
    Progress* progress = new Progress(nullptr, databases, actions, false);
    progress->Show();
    // The count reaches 2 when action 3 has been entered, and there the recorder holds it.
    ASSERT_TRUE(guitest::pumpUntil([&] { return recorder.started == 2; }, 10000));
    // The condition is never true, so this simply pumps events for 300 milliseconds and gives the
    // dialog time to update its status text.
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(progress->statusText().StartsWith("Analyzing database A... (running 0:00:0")) << progress->statusText();

    // The close box asks as Cancel does; No changes nothing.
    boxes.answers = {wxNO};
    wxString message, caption;
    // A false answer keeps the dialog open, since the user said No.
    EXPECT_FALSE(progress->canClose(message, caption));
    EXPECT_EQ(boxes.captions(), "Confirm Cancel|");
    // Confirmed; a second click asks no more.
    boxes.boxes.clear();
    // One answer for each expected box: Yes to the question, then OK to the notice of the first
    // click and OK to that of the second.
    boxes.answers = {wxYES, wxOK, wxOK};
    click(progress, Progress::ID_CANCEL);
    click(progress, Progress::ID_CANCEL);
    EXPECT_EQ(boxes.captions(), "Confirm Cancel|Canceling Process|Canceling Process|");
    EXPECT_TRUE(progress->running()) << "the running action is never interrupted";

    recorder.released = true;
    ASSERT_TRUE(guitest::pumpUntil([&] { return !progress->running(); }, 10000));
    // Action 3 was allowed to finish. Actions 4 and 6 of "A" are missing and so is all of "B": the
    // cancel ends the whole run and not just the work on the current database.
    EXPECT_EQ(recorder.trace(), "A:2|A:3|");
    EXPECT_TRUE(progress->statusText().StartsWith("Housekeeping canceled, ran for ")) << progress->statusText();
    EXPECT_EQ(progress->buttonLabel(), "Close");
    progress->Destroy();
    // Destroy only schedules the deletion of a top-level window; the yield lets the event loop
    // carry it out before the test's objects go.
    wxTheApp->Yield(true);
}

// The program's own message boxes on the display: the question stays open
// while the run goes on, the run ends, and the question is answered No
// afterwards. The dialog that closes when done still closes, once the
// question has gone, and the run asks nothing more.
TEST_F(HouseKeepingTest, TheRunEndingWhileTheCancelIsAskedStillClosesTheDialog)
{
    // Puts real dialogs in place of the recorded answers, so the question runs a modal loop of its
    // own inside that of the progress dialog.
    vlInstallGuiMessageBoxes();
    ActionRecorder recorder;
    recorder.held = 3;
    Array<wxString> databases;
    databases.append("A");
    Array<int> actions;
    actions.append(2);
    actions.append(3);
    Progress progress(nullptr, databases, actions, true);
    std::vector<wxString> questions;
    bool endedUnderTheQuestion = false;
    // The first step waits until action 3 is held and then clicks Cancel. The second step takes
    // over the question which that click opens.
    guitest::ModalScript script({
        {[&](wxDialog* d) { return d == &progress && recorder.started == 2; },
         [&](wxDialog*) { click(&progress, Progress::ID_CANCEL); }},
        {guitest::isA<WindowDialogMessage>,
         [&](wxDialog* box) {
             // The message is read out of the box's HTML view. If the view is not found the text
             // stays empty and the comparison fails, instead of a null pointer being used.
             auto* page = dynamic_cast<wxHtmlWindow*>(box->FindWindow("htmlWindow"));
             wxString text = page ? page->ToText() : wxString();
             questions.push_back(box->GetTitle() + ": " + text.Trim(false).Trim(true));
             // The order is the point of the test: the action is let go with the question still
             // open, the pump waits for the run to end, and only then is the question answered.
             recorder.released = true;
             endedUnderTheQuestion = guitest::pumpUntil([&] { return !progress.running(); }, 10000);
             admintest::click(box, wxNO);
         }},
    });
    // A dialog that failed to close would keep ShowModal from returning. The watchdog limits that
    // wait and tells through fired() whether it had to step in.
    guitest::LoopWatchdog watchdog(30000);
    EXPECT_EQ(progress.ShowModal(), wxID_OK);
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(script.done, 2);
    EXPECT_TRUE(endedUnderTheQuestion);
    EXPECT_EQ(questions, std::vector<wxString>{"Confirm Cancel: Are you sure you want to cancel the housekeeping "
                                               "process?"});
    EXPECT_EQ(recorder.trace(), "A:2|A:3|");
    // The answer was No, so the run counts as complete and not as canceled, although the question
    // was open when it ended.
    EXPECT_TRUE(progress.statusText().StartsWith("Housekeeping complete, ran for ")) << progress.statusText();
    EXPECT_FALSE(progress.IsShown());
    EXPECT_EQ(guitest::openMessageDialog(), nullptr);
}

TEST_F(HouseKeepingTest, FailuresAndAnUnreachableDatabaseAreListedInTheErrorBox)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase good;
    dbtest::addDatabase("Good", good.name());
    admintest::addDeadDatabase("Dead");
    ActionRecorder recorder;
    // The reindex fails; the vacuum runs for real.
    recorder.runForReal = true;
    // The failure is tied to the action and not to a database, so it strikes in "Good" and in
    // "Dead" and its text appears twice in the message. The vacuum then works in "Good" and cannot
    // connect to "Dead", which adds the last line.
    recorder.failing[HouseKeeping::ACTION_REINDEX] = "index \"x\" is <damaged>";
    Array<wxString> databases;
    databases.append("Good");
    databases.append("Dead");
    Array<int> actions;
    actions.append(HouseKeeping::ACTION_REINDEX);
    actions.append(HouseKeeping::ACTION_VACUUM);
    Progress* progress = new Progress(nullptr, databases, actions, true);
    progress->Show();
    ASSERT_TRUE(guitest::pumpUntil([&] { return !progress->running(); }, 30000));
    // An assertion that ends the test, because boxes[0] is read right after it.
    ASSERT_EQ(boxes.captions(), "Errors During Housekeeping|");
    // The box shows HTML, so the error's quotes and angle brackets must arrive as entities;
    // otherwise "<damaged>" would be taken for a tag and vanish.
    const wxString message = boxes.boxes[0].message;
    EXPECT_TRUE(message.StartsWith("There were errors during the housekeeping process:\n\nindex &quot;x&quot; is "
                                   "&lt;damaged&gt;\nindex &quot;x&quot; is &lt;damaged&gt;\n"))
        << message;
    EXPECT_TRUE(message.EndsWith("\nUnable to connect to database: Dead\n")) << message;
    EXPECT_EQ(boxes.boxes[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(progress), std::vector<wxString>{}) << "housekeeping-finished-with-errors";
    EXPECT_TRUE(guitest::windowShot(progress, "housekeeping-finished-with-errors"));
    // The error box as the program shows it.
    auto* shown = new WindowDialogMessage(progress, message, boxes.boxes[0].caption, boxes.boxes[0].style, false, wxOK,
                                          0, "&OK", "&Cancel", "&Yes", "&No");
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(shown), std::vector<wxString>{}) << "housekeeping-errors-box";
    EXPECT_TRUE(guitest::windowShot(shown, "housekeeping-errors-box"));
    shown->Destroy();
    progress->Destroy();
    wxTheApp->Yield(true);
}

TEST_F(HouseKeepingTest, BeginRunsTheChosenActionsOnTheChosenDatabases)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Alpha", a.name());
    dbtest::addDatabase("Beta", b.name());
    // An entry without a database created for it. That is enough, since the recorder answers for
    // the actions before anything has to connect.
    dbtest::addDatabase("Gamma", "vlt_gamma");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Beta", false));
    WindowMain* main = build();
    ActionRecorder recorder;
    services.cacheStatus = "Cache Status: refreshed";

    HouseKeep dialog(main);
    EXPECT_EQ(dialog.m_lstDatabases->GetCount(), 3u);
    wxArrayInt selected;
    dialog.m_lstDatabases->GetSelections(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 1) << "the active database is chosen";
    dialog.Show();
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(&dialog), std::vector<wxString>{}) << "housekeeping-dialog";
    EXPECT_TRUE(guitest::windowShot(&dialog, "housekeeping-dialog"));
    // Hidden again because the same dialog is run modally further down.
    dialog.Hide();

    // Nothing chosen: refused, the choices stay.
    dialog.m_lstDatabases->DeselectAll();
    click(&dialog, HouseKeep::ID_BEGIN);
    // Clearing these three is enough to leave no action chosen, so they are the ones a new dialog
    // has checked. The first click was refused for the missing database while they were still set.
    for (wxCheckBox* box : {dialog.m_chkVacuum, dialog.m_chkAnalyze, dialog.m_chkUpdateCache})
        box->SetValue(false);
    dialog.m_lstDatabases->SetSelection(0);
    click(&dialog, HouseKeep::ID_BEGIN);
    ASSERT_EQ(boxes.captions(), "Nothing to Do|Nothing to Do|");
    EXPECT_EQ(boxes.boxes[0].message, "Please select at least one database.");
    EXPECT_EQ(boxes.boxes[1].message, "Please select at least one housekeeping action.");
    EXPECT_EQ(recorder.trace(), "");

    // Every box checked on two databases (in list order).
    boxes.boxes.clear();
    for (wxCheckBox* box : {dialog.m_chkVacuum, dialog.m_chkAnalyze, dialog.m_chkUpdateCache, dialog.m_chkCluster,
                            dialog.m_chkReindex, dialog.m_chkRebuildCache})
        box->SetValue(true);
    // The list allows several selections, so this adds Gamma to Alpha, which has stayed selected
    // since the refused click.
    dialog.m_lstDatabases->SetSelection(2);
    // Begin creates the progress dialog itself, so the closer can be made only when the script
    // sees that dialog. Held out here, it outlives the script's step and the click it defers.
    std::unique_ptr<CloseWhenOver> closer;
    guitest::ModalScript script({{guitest::isA<Progress>, [&](wxDialog* d) {
                                      closer = std::make_unique<CloseWhenOver>(*static_cast<Progress*>(d));
                                  }}});
    // Queued before ShowModal blocks, so the click is carried out inside the dialog's modal loop.
    dialog.CallAfter([&] { click(&dialog, HouseKeep::ID_BEGIN); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // Beta is the active database but was not selected, so nothing runs there. Six boxes are
    // checked, yet each database gets five actions, in this fixed order rather than in that of the
    // boxes.
    EXPECT_EQ(recorder.trace(), "Alpha:5|Alpha:2|Alpha:3|Alpha:1|Alpha:6|Gamma:5|Gamma:2|Gamma:3|Gamma:1|Gamma:6|");
    EXPECT_EQ(boxes.captions(), "");
    // The status bar shows the cache status afresh at the next tick.
    tick(main);
    EXPECT_EQ(main->getStatusbar()->getCacheStatusButton()->GetLabel(), "Cache Status: refreshed");
}

TEST_F(HouseKeepingTest, BeginIsRefusedWhileAnImportRuns)
{
    ActionRecorder recorder;
    HouseKeep dialog(nullptr);
    admintest::RunningImport import;
    ASSERT_TRUE(import.running);
    // Added and selected by hand, so that the import is the one reason left to refuse: a database
    // and the default actions are chosen.
    dialog.m_lstDatabases->Append("Some database");
    dialog.m_lstDatabases->SetSelection(0);
    click(&dialog, HouseKeep::ID_BEGIN);
    ASSERT_EQ(boxes.captions(), "Error|");
    EXPECT_EQ(boxes.boxes[0].message, "Hands are being imported: wait until the import has ended, then try again. The "
                                      "live import goes on until Stop Auto Import on the Import tab ends it.");
    // The refusal leaves the choices in place, so the user can try again once the import has
    // ended.
    EXPECT_TRUE(dialog.m_chkVacuum->GetValue());
    EXPECT_EQ(recorder.trace(), "");
}

TEST_F(HouseKeepingTest, TheMenuItemAndTheCacheButtonOpenTheDialog)
{
    WindowMain* main = build();
    ShellServices real;
    ShellServices::setForTests(&real);
    int opened = 0;
    // Two equal steps, one for the menu item and one for the button. Each cancels its dialog,
    // without which the call that opened it would not return.
    guitest::ModalScript script({{guitest::isA<HouseKeep>,
                                  [&](wxDialog* d) {
                                      ++opened;
                                      click(d, wxID_CANCEL);
                                  }},
                                 {guitest::isA<HouseKeep>, [&](wxDialog* d) {
                                      ++opened;
                                      click(d, wxID_CANCEL);
                                  }}});
    command(main, WindowMain::ID_DBASE_HOUSEKEEP);
    main->getStatusbar()->setCacheStatus("Cache Status: Holdem: 50%");
    wxButton* button = main->getStatusbar()->getCacheStatusButton();
    wxCommandEvent clicked(wxEVT_BUTTON, button->GetId());
    clicked.SetEventObject(button);
    main->getStatusbar()->OnButton(clicked);
    ShellServices::setForTests(&services);
    EXPECT_EQ(opened, 2);
}

TEST_F(HouseKeepingTest, AGraphShownBeforeARebuildThatReloadsTheDefinitionsLoadsAgainAfterIt)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    vltest::PgTestDatabase db;
    dbtest::addDatabase("Graphs", db.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Graphs", true));
    StatManager::inst()->loadStats();
    importFixtureHands();
    wxString error;
    ASSERT_TRUE(HouseKeeping::runAction("Graphs", HouseKeeping::ACTION_UPDATE_CACHE, error)) << error;
    // The player with the most hands.
    const wxString player = wxString::FromUTF8(db.scalar(
        "SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player ORDER BY count(*) DESC, id_player "
        "LIMIT 1"));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(0, 0), wxSize(900, 560));
    // createQuery registers a report with the statistics engine under this graph's section and
    // name. That entry exists in memory and in none of the definition files, so a reload loses it.
    auto* graph = new QueryGraphCtrlNew(frame, -1, "Holdem:RPT:GRAPH", "Holdem", "Cash");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(graph, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    Array<wxString> params;
    params.append(player);
    // Loads the graph as it stands and returns the number of points in its first series, or 0 when
    // it has none, so a failed load shows up as a different count.
    auto loaded = [&] {
        Filter filter("Holdem Cash");
        wxString err;
        EXPECT_TRUE(graph->load(params, filter, err, false, true)) << err;
        EXPECT_TRUE(guitest::pumpUntil([&] { return graph->isLoaded(); }, 60000));
        return graph->m_graph->getSeriesCount() > 0 ? graph->m_graph->getSeries(0).points.getSize() : 0;
    };
    // Sets the graph up from nothing before loading, including a new createQuery, whereas loaded()
    // alone relies on what the graph already has.
    auto show = [&] {
        graph->clear();
        graph->setXAxis(QueryGraphCtrlNew::xaxis_hands);
        const int axis = graph->addYAxis("$", QueryGraphCtrlNew::yaxis_fmt_money, -1, -1);
        graph->addYAxisStat(axis, "Amount Won (Graph)", *wxGREEN, 0, true);
        graph->createQuery();
        return loaded();
    };
    const int points = show();
    // With 0 points, the comparisons after the rebuild would hold even for a graph that shows
    // nothing.
    ASSERT_GT(points, 0) << graph->getEmptyText();

    // A cache table that lacks a column: the rebuild recreates it and reloads
    // the definitions from the files.
    const std::string column = db.scalar(
        "SELECT column_name FROM information_schema.columns WHERE table_name = 'holdem_cache' ORDER BY "
        "ordinal_position DESC LIMIT 1");
    ASSERT_FALSE(column.empty());
    // The quotes keep the column name exactly as the catalog gives it; PostgreSQL would fold an
    // unquoted name to lower case.
    db.exec("ALTER TABLE holdem_cache DROP COLUMN \"" + column + "\"");
    // The report must be there before the rebuild, so that its absence afterwards can be put down
    // to the reload.
    ASSERT_TRUE(StatManager::inst()->containsReport(graph->getReportSection(), graph->getReportName()));
    ASSERT_TRUE(HouseKeeping::runAction("Graphs", HouseKeeping::ACTION_REBUILD_CACHE, error)) << error;
    EXPECT_FALSE(StatManager::inst()->containsReport(graph->getReportSection(), graph->getReportName()))
        << "the definitions were read again from the files, without the graph's own report";

    // The report is gone from the engine at this point and createQuery is not called again, so the
    // load itself has to cope with that and still find the same points.
    EXPECT_EQ(loaded(), points) << "the same graph loads again as it is: " << graph->getEmptyText();
    EXPECT_EQ(show(), points) << "and when it is set up again";
    frame->Destroy();
    wxTheApp->Yield(true);
}

// Escape closes the dialog with the focus on the "Housekeeping Information"
// link after the link has been clicked and its box closed (it did nothing
// there): the real pointer and keys on the display, under the window manager.
TEST(HouseKeepingKeys, EscapeClosesTheDialogAfterTheInformationLinkWasUsed)
{
    // Declared first, so the window manager is still running when the dialog is destroyed. Real
    // key presses go to the focused window, and the focus of a top-level window depends on the
    // manager.
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    // This test has no fixture, so it sets the data directory and the message boxes itself.
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    vlInstallGuiMessageBoxes();
    HouseKeep dialog(nullptr);
    bool informed = false;
    guitest::LoopWatchdog watchdog(30000);
    // The steps run in order. The third waits for the main dialog with no message box open, so
    // Escape cannot reach the information box instead.
    guitest::ModalScript script(
        {{guitest::isA<HouseKeep>, [&](wxDialog*) { guitest::clickOn(dialog.m_hlInfo); }},
         {guitest::isA<WindowDialogMessage>,
          [&](wxDialog* d) {
              informed = d->GetTitle() == "Housekeeping Information";
              admintest::click(d, wxOK);
          }},
         {[](wxDialog* d) { return guitest::isA<HouseKeep>(d) && !guitest::openMessageDialog(); },
          [&](wxDialog*) {
              // Leaves time for the focus to return from the closed box. The check after it makes
              // sure that the key really meets the link and not another control.
              guitest::pumpUntil([] { return false; }, 300);
              EXPECT_EQ(wxWindow::FindFocus(), dialog.m_hlInfo);
              wxUIActionSimulator keys;
              keys.Char(WXK_ESCAPE);
          }}});
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(informed);
    // Counts the steps, because a dialog that closed early with Cancel would otherwise look like a
    // success.
    EXPECT_EQ(script.done, 3);
    EXPECT_FALSE(watchdog.fired());
}
