// The Import tab driven through its buttons and timers: the manual page on
// stand-in sites and on real hand histories in the test database, the log,
// and the auto page's site list and preferences.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ImportFakes.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Import/ImportWindowServices.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Import/WindowImport.h"
#include "Hud/Layouts/HudOptions.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>

namespace {

// Watches what the tab asks of the subsystems that are not built yet.
class WatchedServices : public ImportWindowServices
{
public:
    // Registers itself for its whole lifetime, so whatever the tab asks of these services from
    // then on lands in trace; the destructor takes the registration back.
    WatchedServices() { ImportWindowServices::setForTests(this); }
    ~WatchedServices() override { ImportWindowServices::setForTests(nullptr); }
    void handManagerStart() override { trace += "start|"; }
    void handManagerStop() override { trace += "stop|"; }
    wxString statManagerCacheStatus(SmartPointer<Connection>) override { return cacheStatus; }
    // Writes the action numbers in the order given, then the first database's name and the closing
    // flag. Actions 2, 3 and 6 with closing set give "housekeep 2 3 6 on <name>, closing when
    // done|".
    void windowDialogDatabaseHouseKeepProgress(wxWindow*, const Array<wxString>& databases,
                                               const Array<int>& actions, bool closeWhenDone) override
    {
        trace += "housekeep";
        for (int i = 0; i < actions.getSize(); ++i)
            trace += wxString::Format(" %d", actions.access(i));
        trace += " on " + (databases.getSize() ? databases.access(0) : wxString()) +
                 (closeWhenDone ? ", closing when done|" : "|");
    }
    // Each call adds one entry that ends with "|", so a single string comparison checks which
    // calls came, how many and in what order.
    wxString trace;
    wxString cacheStatus;
};

// Fixture for the whole tab. SetUp prepares settings and registers the sites but opens nothing: a
// test first writes the options it needs, then calls open(). File choosers and message boxes are
// answered by the script objects below, so no real dialog waits for a user unless a test installs
// the program's own boxes.
class ImportTab : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        // Paths built on these three roots now fall in an empty folder of the test's own, away
        // from poker clients installed on the machine.
        for (const char* root : {"ClientPreferences", "ClientApplications", "ClientApplicationSupport"})
            Options::setString("Directories", root, wxString::FromUTF8(m_clients.path()));
        // These options outlive a single test, so they are reset both here and in TearDown.
        PokerStarsOptions::resetForTests();
        ImportOptions::moveProcessedFiles(false);
        registerSiteInterfaces();
        registerSiteConfigurationPanels();
        // The list of image handlers is global to the process and shared by the tests run in it,
        // so the handler is added just once. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override
    {
        // Both importers are singletons that outlive the window. They are stopped before the frame
        // goes, so that no run carries on without its tab or into the next test.
        ImportManual::inst()->stopImport();
        ImportAuto::inst()->stopImport();
        // Still null when the test ended before open().
        if (m_frame)
            m_frame->Destroy();
        // Destroy() on a frame only queues it for deletion. Pumping the events here lets it go
        // while the fixture's members still exist. The argument makes a nested call return
        // quietly.
        wxTheApp->Yield(true);
        PokerStarsOptions::resetForTests();
    }

    // The frame is the tab's parent, so destroying it destroys the tab too. Options have to be set
    // before this call to show in the page as it is first filled, and start() comes after the
    // frame is shown.
    void open()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vantrel", wxDefaultPosition, wxSize(1000, 720));
        tab = new WindowImport(m_frame);
        tab->init();
        m_frame->Show();
        tab->start();
    }
    // Gives null both when no window has the id and when the window is of another class than T.
    template <class T = wxWindow> T* control(int id) { return wxDynamicCast(tab->FindWindow(id), T); }
    // Sends the event straight to the control's handlers, so they have finished when click()
    // returns, including any chooser or box they open. wxWidgets does not look at the enabled
    // state on this path, which is why the tests check IsEnabled() separately.
    void click(int id)
    {
        wxWindow* target = tab->FindWindow(id);
        wxCommandEvent event(wxDynamicCast(target, wxCheckBox) ? wxEVT_CHECKBOX : wxEVT_BUTTON, id);
        event.SetEventObject(target);
        // IsChecked() on a command event reads this integer and not the control, so the box's
        // present state has to be copied in.
        if (wxCheckBox* box = wxDynamicCast(target, wxCheckBox))
            event.SetInt(box->GetValue());
        target->GetEventHandler()->ProcessEvent(event);
    }
    void tick(bool check, int id)
    {
        // SetValue() changes the box without sending an event; the click that follows is what
        // makes the tab act on it.
        control<wxCheckBox>(id)->SetValue(check);
        click(id);
    }
    // Waits for the manual page to come back to idle.
    bool manualDone(int boundMs = 120000)
    {
        // The file button is disabled for the length of a manual run, so its return marks the idle
        // page. The tab's timers need the event loop, so the wait pumps events instead of
        // sleeping; the result is false if the button is still disabled at the bound.
        return guitest::pumpUntil([&] { return control(WindowImport::ID_FILE)->IsEnabled(); }, boundMs);
    }
    // Indexes the tests rely on, for the manual page: 0 files done "2 of 2", 1 hands imported, 3
    // status text, 4 duplicates, 5 errors. For the auto page: 6 hands imported, 7 errors.
    wxString field(int index) { return tab->getStatField(index)->GetValue(); }
    wxString logText() { return tab->getLog()->GetValue(); }
    void screenshot(const wxString& name)
    {
        m_frame->Raise();
        m_frame->Update();
        // The condition never holds, so this simply pumps events for 300 ms and gives the window
        // time to paint.
        guitest::pumpUntil([] { return false; }, 300);
        // Every text reads whole, but for the folder paths under the test's
        // home, which are longer than a user's.
        std::vector<wxString> cut = guitest::cutTexts<ReportCtrl>(m_frame);
        std::erase_if(cut, [](const wxString& text) { return text.StartsWith(wxGetHomeDir()); });
        // Compared with an empty list rather than tested for emptiness, so that a failure prints
        // the texts that were cut.
        EXPECT_EQ(cut, std::vector<wxString>{}) << name;
        EXPECT_TRUE(guitest::screenshot(m_frame, name));
    }

    // Kept apart from dir, so that files a test writes for its import never turn up under the
    // client roots.
    vltest::TempDir m_clients;
    vltest::TempDir dir;
    // Owned by wxWidgets and released through Destroy() in TearDown, never deleted here; tab goes
    // with it.
    wxFrame* m_frame = nullptr;
    WindowImport* tab = nullptr;
    vltest::ScriptedChooser chooser;
    // A box with no queued answer gets wxOK. That is how the confirmation at the start of a manual
    // import is passed in tests that queue nothing for it.
    vltest::RecordingBoxes boxes{wxOK};
    // Declared last and so destroyed first, but by then TearDown has already taken the tab down.
    WatchedServices services;
};

// Finds a site by the name in column 1 and returns -1 when it is not listed. Column 2 holds the
// automatic start mark and column 3 the running state. Look the row up again after the list
// changes, since the index may no longer fit.
int row(ReportCtrl* grid, const wxString& site)
{
    for (int r = 0; r < grid->getRowCount(); ++r)
        if (grid->getDataIndex(r, 1) == site)
            return r;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Manual page on stand-in sites
// ---------------------------------------------------------------------------

class ManualStandIns : public ImportTab
{
protected:
    void SetUp() override
    {
        ImportTab::SetUp();
        m_standIns = std::make_unique<vltest::ImportStandIns>();
        m_standIns->registry.sites.push_back(&m_site);
    }
    // The reverse order of SetUp: the base stops the imports and removes the tab before the sites
    // they use are taken away.
    void TearDown() override
    {
        ImportTab::TearDown();
        m_standIns.reset();
    }
    std::unique_ptr<vltest::ImportStandIns> m_standIns;
    vltest::TestSite m_site{"TestSite", 900};
};

// An importer that feeds one file, followed as the client writes it, once.
class OneFileImporter : public AutoImporter
{
public:
    // Static because the site creates its importer through make(), which takes no arguments; the
    // test sets the path before it starts the import.
    static inline wxString file;
    static SmartPointer<AutoImporter> make() { return SmartPointer<AutoImporter>(new OneFileImporter); }
    int getFileCount(wxString&) override { return 0; }
    Array<wxString> getFileNames(wxString&) override { return Array<wxString>(); }
    bool load(wxString&) override { return true; }
    void stop() override {}
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override
    {
        // Set before the load is tried, so an importer offers its file once even when loading
        // fails. A new importer object starts afresh.
        if (m_given)
            return;
        m_given = true;
        SmartPointer<HandHistoryFeeder> feeder(new HandHistoryFeederText);
        wxString err;
        if (feeder->loadFile(file, false, err))
            feeders.append(feeder);
    }
    SmartPointer<HandHistory> getHandHistory() override
    {
        // Name and number match the TestSite the test registers for this importer.
        return SmartPointer<HandHistory>(new vltest::TinyParser("LostSite", 901));
    }

private:
    bool m_given = false;
};

// The auto page's counts at the end of a run: a hand that a lost connection
// left unstored when the import was stopped is among the errors.
TEST_F(ManualStandIns, AutoImportCountsShownAtTheEndHoldTheHandsGivenUpOn)
{
    // The last argument is the factory, so the auto import creates a OneFileImporter for this
    // site.
    vltest::TestSite lostSite("LostSite", 901, &OneFileImporter::make);
    m_standIns->registry.sites.push_back(&lostSite);
    OneFileImporter::file = wxString::FromUTF8(dir.file("table.txt"));
    vltest::writeFile(dir.file("table.txt"), "HAND 1 T\n\nHAND 2 T\nLOST\n\n");
    // About a billion tries, far more than the test lasts, so hand 2 is still waiting when the
    // import is stopped.
    vltest::TestWriter::unreachableTries = 1 << 30;
    open();
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting("LostSite");
    // The import is started on the controller and not with the Begin button, so the test starts
    // the tab's timer itself. At 20 ms the log and counts follow quickly.
    tab->getAutoTimer().Start(20);
    ASSERT_TRUE(guitest::pumpUntil([&] { return logText().Contains("The database cannot be reached"); }, 20000))
        << logText();
    // Hand 1 may reach the count on a later tick than the log line, so it is waited for.
    ASSERT_TRUE(guitest::pumpUntil([&] { return field(6) == "1"; }, 5000)) << logText();
    // A hand that is still being retried is not an error yet.
    EXPECT_EQ(field(7), "0");
    // The tab's next tick comes after the run has ended.
    tab->getAutoTimer().Stop();
    ia->stopImport();
    // With the timer stopped, calling the handler by hand gives exactly one update, and it surely
    // comes after the end of the run.
    wxTimerEvent tick(tab->getAutoTimer());
    tab->tmrImportAuto(tick);
    EXPECT_EQ(field(6), "1");
    EXPECT_EQ(field(7), "1") << logText();
    // The "#2" is the hand's own number, so the user can tell which hand is missing.
    EXPECT_TRUE(logText().Contains("LostSite: Unable to import hand (#2). Reason: the database could not be reached."))
        << logText();
}

TEST_F(ManualStandIns, PauseResumeStopAndTheCloseQuestion)
{
    // Long enough to be still running at the stop on a busy machine: the
    // import reads about 200,000 of these hands a second.
    std::string big;
    // At the speed given above, 2,000,000 hands last about ten seconds, while the steps up to the
    // stop need far less.
    for (int i = 0; i < 2000000; ++i)
        big += "HAND " + std::to_string(i + 1) + " T\n\n";
    vltest::writeFile(dir.file("big.txt"), big);
    int bells = 0;
    vlxSetBellHook([&] { ++bells; });
    open();
    // Ticked on purpose: a completed run would now prompt for housekeeping, which gives the check
    // for no box after the stop its meaning.
    tick(true, WindowImport::ID_VACUUM);
    tick(true, WindowImport::ID_BEEP);

    chooser.answer({wxString::FromUTF8(dir.file("big.txt"))});
    // Chooser, confirmation and start all happen inside this call, so the state can be checked at
    // once.
    click(WindowImport::ID_FILE);
    ImportManual* manual = ImportManual::inst();
    ASSERT_TRUE(manual->isImporting());
    EXPECT_FALSE(control(WindowImport::ID_FILE)->IsEnabled());
    EXPECT_TRUE(control(WindowImport::ID_STOP)->IsEnabled());
    EXPECT_FALSE(tab->getNotebook()->GetPage(0)->IsEnabled()) << "auto import waits for the manual run";
    // The folder of the chosen file is remembered, not the file itself.
    EXPECT_EQ(ApplicationOptions::directory("ManualImportFile"), wxString::FromUTF8(dir.path()));

    // The close asks; "Keep Importing" keeps the import and the program.
    wxString message, caption;
    // Drops the start confirmation recorded so far, so that box 0 below is the close question.
    boxes.reset();
    boxes.answerNext(wxNO);
    EXPECT_FALSE(tab->canClose(message, caption));
    EXPECT_EQ(message, "") << "the user's own choice needs no box";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Import Running");
    EXPECT_EQ(boxes.boxes[0].message, "An import is running. Stop the import and close Vantrel?");
    EXPECT_TRUE(manual->isImporting());

    click(WindowImport::ID_PAUSE);
    EXPECT_TRUE(manual->isPaused());
    EXPECT_EQ(control(WindowImport::ID_PAUSE)->GetLabel(), "Resume");
    click(WindowImport::ID_PAUSE);
    EXPECT_FALSE(manual->isPaused());
    EXPECT_EQ(control(WindowImport::ID_PAUSE)->GetLabel(), "Pause");

    // Paused again so that the import adds no lines of its own; the check below needs the warning
    // to be the last line of the log.
    click(WindowImport::ID_PAUSE);
    // Status texts of the running import: "{PULSE}" only moves the gauge,
    // a warning is orange.
    manual->addMessage("{PULSE}", ImportManual::status_info);
    manual->addMessage("careful   ", ImportManual::status_warning);
    // The messages wait in the controller until a tick of the tab collects them. One tick is made
    // by hand instead of waiting for the timer.
    wxTimerEvent tick(tab->getManualTimer());
    tab->tmrImportManual(tick);
    EXPECT_FALSE(logText().Contains("{PULSE}"));
    ASSERT_TRUE(logText().EndsWith(": careful\n")) << logText();
    wxTextAttr style;
    // The log ends with "careful" and a newline. Three back from the end is the "u", well inside
    // the message and clear of the time stamp.
    ASSERT_TRUE(tab->getLog()->GetStyle(tab->getLog()->GetLastPosition() - 3, style));
    EXPECT_EQ(style.GetTextColour(), wxColour(196, 115, 0));

    boxes.reset();
    click(WindowImport::ID_STOP); // resumes first, then stops
    EXPECT_FALSE(manual->isPaused());
    // The auto page is open again as soon as the stop is handled, before the manual page itself is
    // back to idle.
    EXPECT_TRUE(tab->getNotebook()->GetPage(0)->IsEnabled());
    ASSERT_TRUE(manualDone());
    // The status field reads "Import Complete" after a stop as well, so this flag is what tells an
    // interrupted run from a finished one.
    EXPECT_TRUE(tab->isImportInterrupted());
    EXPECT_TRUE(boxes.boxes.empty()) << "no housekeeping prompt after a stop";
    EXPECT_EQ(bells, 1) << "a stopped import still beeps";
    // The hook refers to the local counter, so it has to be cleared before the test returns.
    vlxSetBellHook({});
    EXPECT_EQ(services.trace, "");
    EXPECT_EQ(field(3), "Import Complete");
    EXPECT_FALSE(control(WindowImport::ID_STOP)->IsEnabled());
    // With nothing running the close is allowed without a question.
    EXPECT_TRUE(tab->canClose(message, caption));
    EXPECT_TRUE(logText().Contains("Import interrupted.")) << logText();
}

// Closing during an import, answered "Stop Import and Close": the import
// stops and the close goes on.
TEST_F(ManualStandIns, TheCloseQuestionCanStopTheImportAndClose)
{
    std::string big;
    for (int i = 0; i < 2000000; ++i)
        big += "HAND " + std::to_string(i + 1) + " T\n\n";
    vltest::writeFile(dir.file("big.txt"), big);
    open();
    chooser.answer({wxString::FromUTF8(dir.file("big.txt"))});
    click(WindowImport::ID_FILE);
    ImportManual* manual = ImportManual::inst();
    ASSERT_TRUE(manual->isImporting());
    boxes.reset();
    boxes.answerNext(wxYES);
    wxString message, caption;
    // canClose() stops the import itself and waits for it: no events are pumped between its return
    // and the two checks below, and both already find the importer ended.
    EXPECT_TRUE(tab->canClose(message, caption)) << message;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(manual->isImporting());
    EXPECT_FALSE(manual->isRunning());
    EXPECT_TRUE(tab->isImportInterrupted());
    // The page returns to idle through its timer, so this part still needs the event loop.
    EXPECT_TRUE(manualDone());
}

// Closing during an import that ends a moment later: the question goes when
// the import ends and the close goes on (nothing is left to stop); the
// housekeeping countdown of a completed import never opens over it.
TEST_F(ManualStandIns, AnImportThatEndsUnderTheCloseQuestionEndsTheQuestion)
{
    // A second or so of hands: the question is up before the import ends.
    std::string hands;
    // At about 200,000 hands a second this is roughly 1.5 seconds: long enough for the question to
    // open, short enough to end under it.
    for (int i = 0; i < 300000; ++i)
        hands += "HAND " + std::to_string(i + 1) + " T\n\n";
    vltest::writeFile(dir.file("short.txt"), hands);
    open();
    // Without this tick no housekeeping countdown could come, and the test would show nothing
    // about it being held back.
    tick(true, WindowImport::ID_VACUUM);
    chooser.answer({wxString::FromUTF8(dir.file("short.txt"))});
    click(WindowImport::ID_FILE);
    ASSERT_TRUE(ImportManual::inst()->isImporting());

    // The program's own boxes, which stay up until answered or ended.
    vlInstallGuiMessageBoxes();
    std::vector<wxString> shown;
    // The first step only records the title and leaves the dialog open, so nothing but the end of
    // the import closes the question. The second step deals with a box that should not be there.
    guitest::ModalScript script({
        {guitest::isA<WindowDialogMessage>, [&](wxDialog* d) { shown.push_back(d->GetTitle()); }},
        // Any other box (a countdown) is recorded and closed, and so is the
        // question, so that a fault fails the test rather than hanging it.
        {[](wxDialog* d) { return guitest::isA<WindowDialogMessage>(d) && d->GetTitle() != "Import Running"; },
         [&](wxDialog* d) {
             shown.push_back(d->GetTitle());
             d->EndModal(wxCANCEL);
             // The question lies beneath the box just closed, and a modal dialog can only end its
             // loop when it is the topmost one, hence the deferred ending.
             for (WindowDialog* open : WindowDialog::runningModally())
                 if (open->GetTitle() == "Import Running")
                     open->endModalWhenOnTop(wxNO);
         }},
    });
    wxString message, caption;
    // Blocks in the question's own modal loop, where the tab's timers keep running. That is how
    // the end of the import can be noticed and the question taken away.
    const bool closes = tab->canClose(message, caption);
    // Read before any further events are pumped, so it describes the moment canClose() returned.
    const bool ended = !ImportManual::inst()->isRunning();
    // Half a second in which a late countdown could still open; the script would add its title to
    // shown.
    guitest::pumpUntil([] { return false; }, 500);
    // The recording boxes go back in before the checks and TearDown, so that a later message
    // cannot open a real dialog.
    vlxSetMessageBoxUi(&boxes);
    EXPECT_TRUE(closes) << message;
    EXPECT_TRUE(ended);
    // One entry exactly: the question came up once and no other box followed.
    EXPECT_EQ(shown, std::vector<wxString>{"Import Running"});
    EXPECT_EQ(field(3), "Import Complete");
    EXPECT_FALSE(tab->isImportInterrupted()) << "the import ran to its end";
    EXPECT_FALSE(logText().Contains("Housekeeping")) << logText();
}

TEST_F(ManualStandIns, CompletionCountsAndHousekeeping)
{
    // Five hands over two files: 1, 3 and 4 are stored, 2 fails on its ERROR line, and the second
    // HAND 1 is a duplicate. That is one error and one duplicate for each run.
    vltest::writeFile(dir.file("a.txt"), "HAND 1 T\n\nHAND 2 T\nERROR bad seat\n\nHAND 1 T\n\nHAND 3 T\n\n");
    vltest::writeFile(dir.file("b.txt"), "HAND 4 T\n\n");
    open();
    struct Case
    {
        // The second row ticks only the cache box and leaves only action 6, so 2 and 3 come from
        // the other two boxes. Cancelling the prompt leaves no call at all, and with no box ticked
        // there is no prompt.
        bool vacuum, analyze, cache;
        int answer;
        wxString expected;
    } cases[] = {
        {true, true, true, wxOK, "housekeep 2 3 6 on , closing when done|"}, // no connection: rebuild the cache
        {false, false, true, wxOK, "housekeep 6 on , closing when done|"},
        {true, false, false, wxCANCEL, ""},
        {false, false, false, wxOK, ""},
    };
    // All four rows use the same open tab, so boxes ticked by an earlier row have to be set again,
    // on or off, each time.
    for (const Case& c : cases) {
        tick(c.vacuum, WindowImport::ID_VACUUM);
        tick(c.analyze, WindowImport::ID_ANALYZE);
        tick(c.cache, WindowImport::ID_UPDATE_CACHE);
        services.trace.clear();
        {
            // The stored hands are shared with the import, hence the lock. The inner block
            // releases it before the next run starts, which needs it to store.
            wxMutexLocker lock(vltest::storedLock());
            vltest::storedHands().clear(); // every run stores the same hands afresh
        }
        boxes.reset();
        boxes.answerNext(wxOK);     // the import confirmation
        boxes.answerNext(c.answer); // the housekeeping prompt
        chooser.answer({wxString::FromUTF8(dir.file("a.txt")), wxString::FromUTF8(dir.file("b.txt"))});
        click(WindowImport::ID_FILE);
        ASSERT_TRUE(manualDone());
        EXPECT_EQ(services.trace, c.expected);
        // The start confirmation always comes; the housekeeping prompt only when there is
        // something to do.
        const bool prompted = c.vacuum || c.analyze || c.cache;
        ASSERT_EQ(boxes.boxes.size(), prompted ? 2u : 1u);
        if (prompted) {
            EXPECT_EQ(boxes.boxes[1].message, "Import Complete. OK to start database housekeeping?");
        }
        EXPECT_EQ(field(0), "2 of 2");
        EXPECT_EQ(field(5), "1");
        EXPECT_EQ(field(4), "1");
        EXPECT_FALSE(tab->isImportInterrupted());
    }
    // The log gathers the lines of all four runs, so the cancelled third row and the accepted
    // first two can both be checked here.
    EXPECT_TRUE(logText().Contains("Housekeeping cancelled."));
    EXPECT_TRUE(logText().Contains("Housekeeping complete."));
    EXPECT_FALSE(logText().Contains("{PULSE}"));
}

TEST_F(ManualStandIns, RefusedAndCancelledStarts)
{
    open();
    chooser.cancelNext();
    click(WindowImport::ID_FILE);
    chooser.cancelNext();
    click(WindowImport::ID_DIRECTORY);
    EXPECT_EQ(logText(), "") << "a cancelled dialog leaves no line";

    vltest::writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    // Unlike a cancelled chooser, a cancelled confirmation does leave a line in the log, as the
    // checks below show.
    boxes.answerNext(wxCANCEL);
    chooser.answer({wxString::FromUTF8(dir.file("a.txt"))});
    click(WindowImport::ID_FILE);
    boxes.answerNext(wxCANCEL);
    chooser.answer({wxString::FromUTF8(dir.path())});
    click(WindowImport::ID_DIRECTORY);
    EXPECT_TRUE(logText().Contains(": Import file: Cancelled\n"));
    EXPECT_TRUE(logText().Contains(": Import directory: Cancelled\n"));

    // An empty folder: the controller refuses and the page stays idle.
    vltest::TempDir empty;
    boxes.reset();
    chooser.answer({wxString::FromUTF8(empty.path())});
    click(WindowImport::ID_DIRECTORY);
    // The first box is the usual confirmation, answered with the default wxOK; the refusal comes
    // second, once the controller has looked in the folder.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Unable to Import");
    EXPECT_EQ(boxes.boxes[1].message, "There are no files to import.");
    EXPECT_TRUE(control(WindowImport::ID_FILE)->IsEnabled());
}

// Before any account is configured, Import From Email connects nowhere and
// says where the account is set.
TEST_F(ImportTab, ImportFromEmailWithoutAnAccountSaysWhereToSetOne)
{
    // A server name of blanks only counts as no account.
    ImportOptions::emailPopServer("  ");
    open();
    click(WindowImport::ID_EMAIL);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "No Email Account");
    EXPECT_EQ(boxes.boxes[0].message, "No email account is configured. Click \"Configure\" below \"Import From "
                                      "Email\" to enter the POP3 server, user and password of the account.");
    // Compares the text as it is shown, trimmed at both ends, so that the quotation marks and line
    // wrapping do not change the wording.
    EXPECT_EQ(guitest::shownText(boxes.boxes[0].message).Trim(false).Trim(true),
              "No email account is configured. Click \"Configure\" below \"Import From Email\" to enter the "
              "POP3 server, user and password of the account.");
    EXPECT_EQ(logText(), "");
}

TEST_F(ManualStandIns, ConversionRunsOnTheManualPage)
{
    open();
    // The main window's command reaches the tab through the shell services.
    ShellServices::inst()->windowImportConvertVl2(tab, "old", "sqlite");
    // The command brings the manual page forward by itself, and the page then behaves as for a
    // file import: auto page locked, Stop available.
    EXPECT_EQ(tab->getNotebook()->GetSelection(), 1);
    EXPECT_FALSE(tab->getNotebook()->GetPage(0)->IsEnabled());
    EXPECT_FALSE(control(WindowImport::ID_FILE)->IsEnabled());
    EXPECT_TRUE(control(WindowImport::ID_STOP)->IsEnabled());
    ASSERT_TRUE(manualDone());
    EXPECT_TRUE(logText().Contains(": Converting Vantrel v2 Database: old\n")) << logText();
    EXPECT_TRUE(tab->getNotebook()->GetPage(0)->IsEnabled());

    // A start the controller refuses is shown and leaves the page idle.
    // Long enough to be still running at the stop on a busy machine: the
    // import reads about 200,000 of these hands a second.
    std::string big;
    for (int i = 0; i < 2000000; ++i)
        big += "HAND " + std::to_string(i + 1) + " T\n\n";
    vltest::writeFile(dir.file("big.txt"), big);
    chooser.answer({wxString::FromUTF8(dir.file("big.txt"))});
    click(WindowImport::ID_FILE);
    // Paused, so that the file import is certain to be unfinished when the conversion is tried.
    click(WindowImport::ID_PAUSE);
    boxes.reset();
    tab->convertVl2("old", "postgres");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Import");
    EXPECT_EQ(boxes.boxes[0].message, "Manual import is already running.");
    // The refused start must not unlock the auto page, which belongs to the run still in progress.
    EXPECT_FALSE(tab->getNotebook()->GetPage(0)->IsEnabled()) << "the file import still runs";
    // Works on the paused import as well, since a stop resumes it first.
    click(WindowImport::ID_STOP);
    ASSERT_TRUE(manualDone());
}

// ---------------------------------------------------------------------------
// The log
// ---------------------------------------------------------------------------

TEST_F(ImportTab, LogColoursAndTrim)
{
    open();
    wxTextCtrl* log = tab->getLog();
    // One row for each message type with the colour its text takes; the stamp in front is light
    // grey for all of them.
    const struct
    {
        WindowImport::message_type_e type;
        wxColour colour;
    } kinds[] = {{WindowImport::MSG_INFORMATION, *wxBLACK},
                 {WindowImport::MSG_OTHER, *wxLIGHT_GREY},
                 {WindowImport::MSG_ERROR, *wxRED},
                 {WindowImport::MSG_WARNING, wxColour(196, 115, 0)}};
    for (const auto& k : kinds) {
        tab->addMessage(k.type, "kind line   ");
        const long end = log->GetLastPosition();
        wxTextAttr text, stamp;
        ASSERT_TRUE(log->GetStyle(end - 3, text));
        // The trimmed "kind line" and its newline take 10 characters and the ": " before them 2
        // more, so 15 back lands in the last characters of the time stamp.
        ASSERT_TRUE(log->GetStyle(end - 15, stamp));
        EXPECT_EQ(text.GetTextColour(), k.colour) << k.type;
        EXPECT_EQ(stamp.GetTextColour(), *wxLIGHT_GREY) << "the time stamp";
    }
    EXPECT_TRUE(log->GetValue().EndsWith(": kind line\n")) << "trailing blanks trimmed";

    // Four lines are in the log already, so counting from 5 makes "line N" the Nth line, and the
    // loop ends at exactly 500.
    for (int i = 5; i <= 500; ++i)
        tab->addMessage(WindowImport::MSG_INFORMATION, wxString::Format("line %d", i));
    // At 500 lines nothing has been cut yet.
    EXPECT_EQ(tab->getLogLineCount(), 500);
    // Only the first four characters are compared, because the rest of the stamp can change while
    // the lines are added.
    EXPECT_TRUE(log->GetValue().StartsWith(wxFormatDateTime(wxDateTime::Now(), "datetimes").Left(4)));
    tab->addMessage(WindowImport::MSG_INFORMATION, "line 501");
    const wxString after = log->GetValue();
    EXPECT_TRUE(after.Contains(": line 501\n"));
    EXPECT_FALSE(after.Contains(": line 100\n")) << "about a quarter went";
    EXPECT_TRUE(after.Contains(": line 200\n"));
    EXPECT_EQ(tab->getLogLineCount(), log->GetNumberOfLines());
    // The log now begins with a complete stamp and its ": ", not with the rest of a broken line.
    EXPECT_NE(after.Left(30).Find(": "), wxNOT_FOUND) << "cut at a line end";

}

// ---------------------------------------------------------------------------
// Auto page
// ---------------------------------------------------------------------------

TEST_F(ImportTab, SitesHiddenShownAndStartingAutomatically)
{
    SiteInterface* stars = SiteInterfaceManager::inst()->getInterface("PokerStars", false);
    ASSERT_NE(stars, nullptr);
    // Written before open(), because the list is filled from these options when the tab is set up.
    ImportOptions::hidden(stars->getSiteID(), true);
    ImportOptions::autoStart(stars->getSiteID(), false);
    open();
    ReportCtrl* grid = tab->getSiteGrid();
    EXPECT_EQ(row(grid, "PokerStars"), -1) << "hidden";
    ASSERT_NE(row(grid, "Full Tilt"), -1);
    EXPECT_NE(tab->getPanelBySiteName(SiteInterfaceManager::inst()->getInterface("Full Tilt", false)), nullptr)
        << "the first load creates every listed site's panel";
    EXPECT_EQ(tab->getPanelBySiteName(stars), nullptr) << "a hidden site's panel waits until it is listed";

    tick(true, WindowImport::ID_AUTO_SHOW_HIDDEN);
    int r = row(grid, "PokerStars");
    ASSERT_NE(r, -1);
    // The cell's raw text is compared, so the colour mark in braces is part of it.
    EXPECT_EQ(grid->getDataIndex(r, 3), "{CLR:999999}Not Running (Hidden)");
    // Selecting the row is what creates the panel of a site that was hidden at the first load.
    grid->setActiveRow(r);
    EXPECT_NE(tab->getPanelBySiteName(stars), nullptr) << "made when first selected";
    EXPECT_EQ(tab->getShownSitePanel(), tab->getPanelBySiteName(stars));
    EXPECT_EQ(tab->getAutoNotebook()->GetPageText(1), "PokerStars Configuration");
    EXPECT_TRUE(control<wxCheckBox>(WindowImport::ID_AUTO_SITE_HIDE)->GetValue());

    // Collects the ids the signal sends. The handler may run more than once, so the test asks for
    // at least one call and for the right site in each.
    std::vector<int> hiddenSignals;
    struct Listener
    {
        std::vector<int>* ids;
        void onHidden(int id) { ids->push_back(id); }
    } listener{&hiddenSignals};
    Slot slot = tab->sigSiteHidden.connect(&listener, &Listener::onHidden);
    // Starting automatically un-hides the site.
    tick(true, WindowImport::ID_AUTO_SITE_AUTOMATIC);
    EXPECT_TRUE(ImportOptions::autoStart(stars->getSiteID()));
    EXPECT_FALSE(ImportOptions::hidden(stars->getSiteID()));
    // A site that starts automatically cannot be hidden, so its hide box is locked as long as that
    // holds.
    EXPECT_FALSE(control(WindowImport::ID_AUTO_SITE_HIDE)->IsEnabled());
    ASSERT_FALSE(hiddenSignals.empty()) << "the hide handler ran";
    for (int id : hiddenSignals)
        EXPECT_EQ(id, stars->getSiteID());
    // The list has changed since r was found, so the row is looked up again.
    r = row(grid, "PokerStars");
    EXPECT_EQ(grid->getDataIndex(r, 2), "{IMG:Icons/check_nb_on.png}");
    EXPECT_EQ(grid->getDataIndex(r, 3), "{CLR:999999}Not Running");

    // Hidden sites are left out again, and PokerStars stays only because it is no longer one of
    // them.
    tick(false, WindowImport::ID_AUTO_SHOW_HIDDEN);
    EXPECT_NE(row(grid, "PokerStars"), -1);
    screenshot("import-auto-page");
    // A site that does not import can be configured.
    tab->getAutoNotebook()->SetSelection(1);
    EXPECT_EQ(tab->getAutoNotebook()->GetSelection(), 1);
    EXPECT_TRUE(tab->getAutoNotebook()->GetPage(1)->IsEnabled());
}

TEST_F(ImportTab, DatabaseChoicesAndProcessedFolder)
{
    vltest::TempDir processed;
    const wxString good = wxString::FromUTF8(processed.path());
    // A usable folder is stored first, so that the refusal further down has a value to go back to.
    ImportOptions::moveProcessedFilesDirectory(good);
    ImportOptions::playedHandsDatabase("Gone");
    open();
    wxChoice* played = control<wxChoice>(WindowImport::ID_AUTO_PLAYED_DATABASE);
    EXPECT_EQ(played->GetStringSelection(), "[Current Active Database]") << "a name no longer configured";
    EXPECT_FALSE(played->IsEnabled());
    // The database choices stay disabled until the lock box is cleared.
    tick(false, WindowImport::ID_AUTO_LOCK);
    EXPECT_TRUE(played->IsEnabled());
    // SetSelection() sends no event, so the choice event is built and sent by hand to make the tab
    // store it.
    played->SetSelection(0);
    wxCommandEvent choose(wxEVT_CHOICE, WindowImport::ID_AUTO_PLAYED_DATABASE);
    choose.SetEventObject(played);
    played->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(ImportOptions::playedHandsDatabase(), "");

    // A missing folder is refused with its message and the field restored.
    wxTextCtrl* field = control<wxTextCtrl>(WindowImport::ID_AUTO_PROCESSED_FOLDER);
    EXPECT_EQ(field->GetName(), "PROCESSED HAND FOLDER");
    boxes.reset();
    // SetValue() sends a text event, unlike ChangeValue(), so the folder is checked and the old
    // value put back before the call returns.
    field->SetValue(good + "/missing");
    EXPECT_EQ(field->GetValue(), good);
    EXPECT_EQ(ImportOptions::moveProcessedFilesDirectory(), good);
    // Exactly one message: putting the old folder back does not set off a second refusal.
    EXPECT_EQ(boxes.messages(), std::vector<wxString>{DirectoryValidate::processedInvalidMessage});
    wxMkdir(good + "/sub");
    field->SetValue(good + "/sub");
    EXPECT_EQ(ImportOptions::moveProcessedFilesDirectory(), good + "/sub");

    // Ticking the move with an unusable folder asks for another.
    ImportOptions::moveProcessedFilesDirectory("");
    // ChangeValue() empties the field without an event, so no refusal box comes up here.
    field->ChangeValue("");
    chooser.answer({good});
    tick(true, WindowImport::ID_AUTO_MOVE_PROCESSED);
    EXPECT_TRUE(ImportOptions::moveProcessedFiles());
    // The chooser opens from the event loop and not inside the click, so events are pumped until
    // it has been called.
    ASSERT_TRUE(guitest::pumpUntil([&] { return chooser.calls.size() == 1; }));
    EXPECT_EQ(ImportOptions::moveProcessedFilesDirectory(), good);
}

TEST_F(ImportTab, BeginStopAndOneSite)
{
    // The HUD is started by its button below, so it must not start along with the import.
    ImportOptions::startHudAutomatically(false);
    // With no site starting by itself, Begin starts auto import as a whole and leaves every site
    // idle. Un-hiding them makes sure the PokerStars row is there.
    for (int i = 0; i < SiteInterfaceManager::inst()->getInterfaceCount(false); ++i) {
        int id = SiteInterfaceManager::inst()->getInterface(i)->getSiteID();
        ImportOptions::autoStart(id, false);
        ImportOptions::hidden(id, false);
    }
    // A client folder for PokerStars, so that its importer can start.
    vltest::TempDir client;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(client.path()));
    PokerStarsOptions::handHistoryDirectories(folders);
    open();
    ReportCtrl* grid = tab->getSiteGrid();
    const int r = row(grid, "PokerStars");
    ASSERT_NE(r, -1);
    grid->setActiveRow(r);
    click(WindowImport::ID_AUTO_BEGIN);
    ImportAuto* importer = ImportAuto::inst();
    // Auto import counts as importing even though no site has been started yet.
    EXPECT_TRUE(importer->isImporting());
    EXPECT_FALSE(tab->getNotebook()->GetPage(1)->IsEnabled()) << "manual import waits";
    EXPECT_EQ(control(WindowImport::ID_AUTO_BEGIN)->GetLabel(), "Starting Import ...");
    EXPECT_TRUE(control(WindowImport::ID_AUTO_START_SITE)->IsEnabled());
    EXPECT_TRUE(control(WindowImport::ID_AUTO_HUD)->IsEnabled());

    click(WindowImport::ID_AUTO_HUD);
    EXPECT_EQ(control(WindowImport::ID_AUTO_HUD)->GetLabel(), "Stop H&ud");
    EXPECT_EQ(services.trace, "start|");

    click(WindowImport::ID_AUTO_START_SITE);
    // The row says Running as soon as the button is handled; the importer itself may need longer,
    // so it is waited for further down.
    EXPECT_EQ(grid->getDataIndex(r, 3), "{CLR:999999}Running");
    EXPECT_FALSE(tab->getAutoNotebook()->GetPage(1)->IsEnabled()) << "a running site cannot be configured";
    EXPECT_TRUE(control(WindowImport::ID_AUTO_STOP_SITE)->IsEnabled());
    ASSERT_TRUE(guitest::pumpUntil([&] { return importer->isImporting("PokerStars"); }, 10000));

    // Stopping the last running site ends auto import as a whole.
    click(WindowImport::ID_AUTO_STOP_SITE);
    // Both are needed: isImporting() covers the request and isRunning() the work still winding
    // down after it.
    ASSERT_TRUE(guitest::pumpUntil([&] { return !importer->isImporting() && !importer->isRunning(); }, 20000));
    EXPECT_EQ(grid->getDataIndex(row(grid, "PokerStars"), 3), "{CLR:999999}Not Running");
    // The HUD ends with the import, and its button is disabled until another one begins.
    EXPECT_EQ(control(WindowImport::ID_AUTO_HUD)->GetLabel(), "Start H&ud");
    EXPECT_FALSE(control(WindowImport::ID_AUTO_HUD)->IsEnabled());
    // The Begin button comes back only after a delay, so it is waited for, as is the manual page.
    ASSERT_TRUE(guitest::pumpUntil([&] { return control(WindowImport::ID_AUTO_BEGIN)->IsEnabled(); }, 8000));
    EXPECT_EQ(control(WindowImport::ID_AUTO_BEGIN)->GetLabel(), "Begin Auto &Import");
    ASSERT_TRUE(guitest::pumpUntil([&] { return tab->getNotebook()->GetPage(1)->IsEnabled(); }, 8000));
}

TEST_F(ImportTab, HudWarningNamesTheDatabases)
{
    // The same name for both kinds of hands means one database and the singular wording; two
    // different names ask for the plural.
    struct Case
    {
        const char* played;
        const char* observed;
        const char* word;
    } cases[] = {{"", "", "database"}, {"A", "B", "databases"}};
    // The HUD reads a configured database that neither import writes to.
    dbtest::addDatabase("Elsewhere", "elsewhere");
    // The list holds only a database that neither import uses, so each start of the HUD has to
    // warn.
    Array<wxString> hud;
    hud.append("Elsewhere");
    HudOptions::databases(hud);
    open();
    for (const Case& c : cases) {
        ImportOptions::playedHandsDatabase(c.played);
        ImportOptions::observedHandsDatabase(c.observed);
        boxes.reset();
        // No import is running in this test, so the button is disabled and has to be enabled by
        // hand.
        control(WindowImport::ID_AUTO_HUD)->Enable();
        click(WindowImport::ID_AUTO_HUD);
        EXPECT_EQ(control(WindowImport::ID_AUTO_HUD)->GetLabel(), "Stop H&ud");
        click(WindowImport::ID_AUTO_HUD); // and stop it again
        // One box for the pair of clicks: the start warns and still goes ahead, and the stop asks
        // nothing.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.word;
        EXPECT_EQ(boxes.boxes[0].caption, "Hud Database Configuration");
        EXPECT_TRUE(boxes.boxes[0].message.StartsWith(wxString("The Hud is not configured to read from the ") + c.word +
                                                      " being imported into."))
            << boxes.boxes[0].message;
        EXPECT_TRUE(boxes.boxes[0].message.EndsWith(wxString("check the correct ") + c.word + "."));
    }
    EXPECT_EQ(services.trace, "start|stop|start|stop|");
}

// ---------------------------------------------------------------------------
// Real hand histories into the test database
// ---------------------------------------------------------------------------

class RealHands : public ImportTab
{
protected:
    void SetUp() override
    {
        ImportTab::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The new database becomes the active one before any tab is opened, so imports write
        // there.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("ImportTab", m_db->name()), true));
    }
    void TearDown() override
    {
        // Order matters: the imports stop, then the connections close, then the database is
        // released. PostgreSQL does not drop a database while sessions are still connected to it.
        ImportTab::TearDown();
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
    }
    // Counts in the database itself, so the tab's own numbers are checked against something
    // independent of it.
    int stored() { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")); }
    // A copy of a fixture file (imports may move what they read).
    wxString copy(const std::string& fixture, const std::string& target)
    {
        vltest::writeFile(target, vltest::readFile(vltest::fixturesDir() + "/handhistories/" + fixture));
        return wxString::FromUTF8(target);
    }
    std::unique_ptr<vltest::PgTestDatabase> m_db;
};

TEST_F(RealHands, ManualImportOfFilesAndFolders)
{
    // Blanks and accented letters in the names put the path handling to the test. The flag creates
    // "top" along with the folder inside it.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("top/sub dossier é")), 0755, wxPATH_MKDIR_FULL));
    const wxString stars = copy("cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt", dir.file("top/stars hands.txt"));
    const wxString tilt = copy("cash/FTP/Flop/NLHE-6max-USD-0.01-0.02-201305.new.gameline.format.txt",
                               dir.file("top/sub dossier é/main à moi.txt"));
    vltest::writeFile(dir.file("top/notes.txt"), "Not a hand history at all.\n");
    vltest::writeFile(dir.file("top/empty.txt"), "");
    const wxString top = wxString::FromUTF8(dir.file("top"));
    open();
    tab->getNotebook()->SetSelection(1);

    // The folder alone: only the PokerStars hands.
    tick(false, WindowImport::ID_SUB_DIRECTORIES);
    chooser.answer({top});
    click(WindowImport::ID_DIRECTORY);
    ASSERT_TRUE(manualDone());
    // The number of hands is taken from the database and not written into the test. It must be
    // above 0, or the comparisons that follow would prove nothing.
    const int starsHands = stored();
    ASSERT_GT(starsHands, 0) << logText();
    EXPECT_EQ(field(1), wxString::Format("%d", starsHands));
    EXPECT_EQ(ApplicationOptions::directory("ManualImportDirectory"), top);
    EXPECT_TRUE(logText().Contains("notes.txt")) << "the file that is not a hand history is named";
    EXPECT_EQ(field(5), "0") << "neither it nor the 0-byte file is an error";

    // With its sub-folders: the Full Tilt hands too, the others duplicates.
    tick(true, WindowImport::ID_SUB_DIRECTORIES);
    chooser.answer({top});
    click(WindowImport::ID_DIRECTORY);
    ASSERT_TRUE(manualDone());
    // The total less the PokerStars hands leaves what the sub-folder added; the first file is read
    // again but only yields duplicates.
    const int tiltHands = stored() - starsHands;
    EXPECT_GT(tiltHands, 0);
    EXPECT_EQ(field(1), wxString::Format("%d", tiltHands));
    EXPECT_EQ(field(4), wxString::Format("%d", starsHands));
    EXPECT_TRUE(ImportOptions::includeSubDirectories()) << "stored when the import started";

    // The two files again: nothing new.
    chooser.answer({stars, tilt});
    click(WindowImport::ID_FILE);
    ASSERT_TRUE(manualDone());
    EXPECT_EQ(stored(), starsHands + tiltHands);
    EXPECT_EQ(field(0), "2 of 2");
    EXPECT_EQ(field(4), wxString::Format("%d", starsHands + tiltHands));
    EXPECT_TRUE(wxFileExists(stars) && wxFileExists(tilt)) << "a manual import moves nothing";
    // The gauge stands at its end even though this run stored nothing new.
    EXPECT_EQ(tab->getGauge()->GetValue(), tab->getGauge()->GetRange());
    screenshot("import-manual-page");
}

TEST_F(RealHands, AFolderThatVanishesWhileImportedEndsTheRunWithOneLinePerLostFile)
{
    // Many copies, so that plenty of files are still unread when the run is paused.
    const int copies = 30;
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("client")), 0755, wxPATH_MKDIR_FULL));
    for (int i = 0; i < copies; ++i)
        copy("cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt", dir.file("client/HH " + std::to_string(i) + ".txt"));
    open();
    tab->getNotebook()->SetSelection(1);
    boxes.answerNext(wxOK); // the import confirmation
    chooser.answer({wxString::FromUTF8(dir.file("client"))});
    click(WindowImport::ID_DIRECTORY);
    ASSERT_TRUE(ImportManual::inst()->isImporting());
    click(WindowImport::ID_PAUSE);
    ASSERT_TRUE(ImportManual::inst()->isPaused());
    // Removed during the pause, so the files not yet reached are gone when the import resumes.
    vltest::removeTree(dir.file("client"));
    click(WindowImport::ID_PAUSE); // resume
    ASSERT_TRUE(manualDone());

    const wxString log = logText();
    // The number cannot be fixed in advance, because some files may have been read before the
    // pause took hold.
    const int lost = wxAtoi(field(5));
    EXPECT_GT(lost, 0) << log;
    // Lost files count as done too, so the field still reaches "30 of 30".
    EXPECT_EQ(field(0), wxString::Format("%d of %d", copies, copies)) << "every file was tried";
    // A file gone before it is opened is unreadable; one that goes between
    // the look at its head and its loading is one its site cannot load.
    int lines = 0;
    for (const wxString line : {"Unable to read file: ", "Unable to load file.  Reason: "})
        for (size_t at = log.find(line); at != wxString::npos; at = log.find(line, at + 1))
            ++lines;
    EXPECT_EQ(lines, lost) << log;
    // Stops at "HH ", because which of the copies was lost differs from run to run.
    EXPECT_TRUE(log.Contains("Unable to read file: " + wxString::FromUTF8(dir.file("client/HH "))))
        << "the lost file is named";
    EXPECT_EQ(field(3), "Import Complete");
    wxString message, caption;
    EXPECT_TRUE(tab->canClose(message, caption));
    EXPECT_TRUE(control(WindowImport::ID_FILE)->IsEnabled()) << "the page is ready for the next import";
}

TEST_F(RealHands, AutoImportFollowsAClientFolder)
{
    vltest::TempDir client;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(client.path()));
    PokerStarsOptions::handHistoryDirectories(folders);
    for (int i = 0; i < SiteInterfaceManager::inst()->getInterfaceCount(false); ++i) {
        SiteInterface* site = SiteInterfaceManager::inst()->getInterface(i);
        // PokerStars alone starts automatically, so the Begin button starts this one site without
        // a further click.
        ImportOptions::autoStart(site->getSiteID(), site->getSiteName() == "PokerStars");
        ImportOptions::hidden(site->getSiteID(), false);
    }
    ImportOptions::startHudAutomatically(false);
    open();
    click(WindowImport::ID_AUTO_BEGIN);
    ASSERT_TRUE(guitest::pumpUntil([] { return ImportAuto::inst()->isImporting("PokerStars"); }, 20000));
    EXPECT_EQ(tab->getSiteGrid()->getDataIndex(row(tab->getSiteGrid(), "PokerStars"), 3), "{CLR:999999}Running");

    // The client writes the file in two pieces, cut inside a hand.
    const std::string text =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt");
    // Takes the first hand header in the second half of the file and cuts five letters into it:
    // the first piece ends in "Poker" and the second begins with "Stars".
    const size_t cut = text.find("PokerStars", text.size() / 2) + 5;
    const std::string path = client.file("HH20091101 Table.txt");
    vltest::writeFile(path, text.substr(0, cut));
    ASSERT_TRUE(guitest::pumpUntil([&] { return field(6) != "0"; }, 60000)) << logText();
    const long first = wxAtol(field(6));
    {
        // Appends to the same file, byte for byte. The end of the block closes the stream, so the
        // whole rest is written before the wait begins.
        std::ofstream more(path, std::ios::app | std::ios::binary);
        more << text.substr(cut);
    }
    // A count above the first one shows that the importer went on reading the file where it had
    // grown.
    ASSERT_TRUE(guitest::pumpUntil([&] { return wxAtol(field(6)) > first; }, 60000)) << logText();
    // The tab's count and the database need not move at the same moment, so they are given time to
    // agree.
    ASSERT_TRUE(guitest::pumpUntil([&] { return stored() == wxAtoi(field(6)); }, 20000));
    EXPECT_FALSE(tab->getNotebook()->GetPage(1)->IsEnabled());

    // The client folder goes away while it is watched: the import carries on
    // (the hands are kept) and still stops when asked.
    const int kept = stored();
    vltest::removeTree(client.path());
    // Always lasts the full two seconds, giving the importer time to meet the missing folder.
    guitest::pumpUntil([] { return false; }, 2000);
    EXPECT_TRUE(ImportAuto::inst()->isImporting("PokerStars"));
    EXPECT_EQ(stored(), kept);

    // The button serves for both start and stop and is disabled for a while after a start, so the
    // test waits until it can be used.
    ASSERT_TRUE(guitest::pumpUntil([&] { return control(WindowImport::ID_AUTO_BEGIN)->IsEnabled(); }, 8000));
    click(WindowImport::ID_AUTO_BEGIN); // stop
    ASSERT_TRUE(guitest::pumpUntil([] { return !ImportAuto::inst()->isRunning(); }, 20000));
    ASSERT_TRUE(guitest::pumpUntil([&] { return tab->getNotebook()->GetPage(1)->IsEnabled(); }, 8000));
    EXPECT_TRUE(logText().Contains("PokerStars")) << logText();
}
