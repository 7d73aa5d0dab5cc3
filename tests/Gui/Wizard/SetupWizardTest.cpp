// The setup wizard driven as a user would: sites ticked from their folders,
// folders changed through the Import tab's site panels, the first import
// into the test database, and the finish.
#include "TestSupport.h"

#include "GuiFakes.h"
#include "MainFixture.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Import/ImportWindowServices.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Wizard/SetupWizPages.h"
#include "Gui/Wizard/WindowDialogSetupWiz.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/FullTilt/FullTiltOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <fstream>
#include <memory>

namespace {

class HouseKeeping : public ImportWindowServices
{
public:
    HouseKeeping() { ImportWindowServices::setForTests(this); }
    ~HouseKeeping() override { ImportWindowServices::setForTests(nullptr); }
    // Returns at once without touching a database. Actions 2, 3 and 4 on the database named Wizard
    // with closeWhenDone set give "housekeep 2 3 4 on Wizard, closing when done|"; the bar ends
    // each call, so two calls can be told from one. Only the first database is named, and an empty
    // list leaves the name blank.
    void windowDialogDatabaseHouseKeepProgress(wxWindow*, const Array<wxString>& databases,
                                               const Array<int>& actions, bool closeWhenDone) override
    {
        trace += "housekeep";
        for (int i = 0; i < actions.getSize(); ++i)
            trace += wxString::Format(" %d", actions.access(i));
        trace += " on " + (databases.getSize() ? databases.access(0) : wxString()) +
                 (closeWhenDone ? ", closing when done|" : "|");
    }
    wxString trace;
};

const char* const kStars = "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";

// Folders have to be stored before open(), because step 1 ticks its sites from them as the wizard
// is built. Tests that import also call withDatabase() before open(); the others do without a
// PostgreSQL server.
class SetupWizard : public MainFixture
{
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // wxFileName takes the last part of a path for a file name, so GetPath() yields the parent
        // folder: "/x/data" gives "/x".
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        // Every root under which a poker client is looked for leads into m_clients, so a client
        // installed on the machine running the tests does not change the outcome. A test fakes a
        // client by writing its files there.
        for (const char* root : {"ClientPreferences", "ClientApplications", "ClientApplicationSupport", "ClientHome",
                                 "ClientDocuments", "WinePrefix"})
            Options::setString("Directories", root, wxString::FromUTF8(m_clients.path()));
        PokerStarsOptions::resetForTests();
        registerSiteInterfaces();
        registerSiteConfigurationPanels();
        // The folder must exist, since the wizard refuses to start over an invalid one (see
        // InvalidProcessedFolderShowsOnlyTheError). With moving switched on, a file gone from its
        // source folder shows that it was dealt with.
        ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(m_processed.path()));
        ImportOptions::moveProcessedFiles(true);
    }
    // The order matters. A failed ASSERT can leave a test in the middle of an import, so the
    // import is stopped and given up to 20 s to end before the wizard and the main window go. The
    // connections are cleared before m_db is released, as PostgreSQL by default refuses to drop a
    // database that still has sessions.
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        guitest::pumpUntil([] { return !ImportManual::inst()->isRunning(); }, 20000);
        if (m_wizard)
            m_wizard->Destroy();
        WindowDialogSetupWiz::m_bWizard = false;
        MainFixture::TearDown();
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        PokerStarsOptions::resetForTests();
    }

    // "Wizard" is the name the program knows the database by, and the one the housekeeping trace
    // shows; m_db->name() is its name on the server. The function returns void because ASSERT
    // macros leave by a plain return.
    void withDatabase()
    {
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Wizard", m_db->name()), true));
    }
    // Counts the hands in the database itself rather than trusting the page's figures. Needs
    // withDatabase() first, as m_db is null until then.
    int stored() { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")); }

    // The main window with its Import tab, then the wizard (not modal).
    void open()
    {
        // The main window comes first: the wizard's folder step works on the site panels of its
        // Import tab, so they have to be there when the wizard is built.
        m_main = build();
        m_main->Show();
        m_main->start();
        wxTheApp->Yield(true);
        // Set by hand because the wizard is constructed directly instead of through display().
        // TearDown() clears it again.
        WindowDialogSetupWiz::m_bWizard = true;
        m_wizard = new WindowDialogSetupWiz(nullptr);
        ASSERT_TRUE(m_wizard->m_bInitialized) << boxes.captions();
        m_wizard->Show();
        wxTheApp->Yield(true);
    }
    // Counted from 0: sites, folders, import, finish. "Step 3" in the comments is therefore step()
    // == 2.
    int step() { return m_wizard->m_notebook->GetSelection(); }
    // Every step's tab lies whole inside the tab strip: the notebook has no
    // scroll buttons to bring one into sight.
    void expectEveryTabWhole()
    {
        wxAuiTabCtrl* tabs = m_wizard->m_notebook->GetActiveTabCtrl();
        ASSERT_TRUE(tabs);
        // The tabs' places are worked out when the strip paints.
        tabs->Refresh();
        // Refresh() only marks the strip as needing paint; Update() paints it now. Should the
        // strip still have no width, the pump below gives it up to 5 s more before the checks.
        tabs->Update();
        guitest::pumpUntil([&] { return tabs->GetPage(0).rect.width > 0; }, 5000);
        for (size_t i = 0; i < 4; ++i) {
            const wxRect rect = tabs->GetPage(i).rect;
            EXPECT_GT(rect.width, 0) << "tab " << i << " is drawn";
            EXPECT_LE(rect.GetRight(), tabs->GetClientSize().x) << "tab " << i << " is whole";
        }
    }
    // The footer's link shows its whole text, whatever the step's text is.
    void expectBackLinkWhole()
    {
        wxHyperlinkCtrl* link = m_wizard->m_hlBack;
        const wxSize text = link->GetTextExtent(link->GetLabel());
        EXPECT_GE(link->GetSize().x, text.x) << link->GetLabel();
        EXPECT_LE(link->GetRect().GetRight(), m_wizard->GetClientSize().x) << link->GetLabel();
    }
    // The height of the first word of a step's heading: its text size.
    static int firstWordHeight(wxHtmlWindow* html)
    {
        // 0 stands for no page or no word in it. Two missing headings would thus compare equal, so
        // a caller comparing two heights also checks that one is above 0.
        const wxHtmlContainerCell* cell = html ? html->GetInternalRepresentation() : nullptr;
        if (!cell)
            return 0;
        // Goes through the leaf cells in reading order. Cells that are not words, such as images,
        // convert to empty text and are passed over, so an icon before the heading does not count
        // as its first word.
        for (wxHtmlTerminalCellsInterator c(cell->GetFirstTerminal(), cell->GetLastTerminal()); c; ++c)
            if (!c->ConvertToText(nullptr).Trim().empty())
                return c->GetHeight();
        return 0;
    }
    // Calls the handler directly, so it works even while the button is disabled; tests that care
    // check IsEnabled() themselves. On the import step the handler only starts the run, and
    // runDone() has to follow before results are read.
    void next()
    {
        wxCommandEvent e(wxEVT_BUTTON, WindowDialogSetupWiz::ID_NEXT);
        m_wizard->btnNext(e);
        wxTheApp->Yield(true);
    }
    // Goes past the link in the same way. During a run the handler puts up a question, so the
    // reply must be in boxes.answers before the call.
    void back()
    {
        wxHyperlinkEvent e(m_wizard, WindowDialogSetupWiz::ID_BACK, "");
        m_wizard->hlBack(e);
        wxTheApp->Yield(true);
    }
    WizSiteControls* siteRow(const wxString& name)
    {
        for (int i = 0; i < m_wizard->m_pageSites->m_siteControls.getSize(); ++i)
            if (m_wizard->m_pageSites->m_siteControls.access(i)->m_lblSite->GetLabel() == name)
                return m_wizard->m_pageSites->m_siteControls.access(i);
        return nullptr;
    }
    // Looks a site up by its display name and returns nullptr if it has no block. Step 2 is built
    // again whenever its folders change, so a pointer from here is stale after an add or a remove
    // and has to be fetched anew.
    WizSiteControlsP2* block(const wxString& name)
    {
        for (int i = 0; i < m_wizard->m_pageFolders->m_siteControls.getSize(); ++i)
            if (m_wizard->m_pageFolders->m_siteControls.access(i)->m_site->getSiteDisplayName() == name)
                return m_wizard->m_pageFolders->m_siteControls.access(i);
        return nullptr;
    }
    // Sent through the button's own event handler, with the button as event object as in a real
    // click, so that the bound handler runs and can see which of the sites' buttons was pressed.
    void clickButton(wxButton* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        wxTheApp->Yield(true);
    }
    // Makes the folder with its missing parents; one that exists already is no error. It lies
    // under m_clients, so it goes when the fixture's temporary folder does.
    wxString folder(const char* name)
    {
        const wxString path = wxString::FromUTF8(m_clients.file(name));
        wxFileName::Mkdir(path, 0755, wxPATH_MKDIR_FULL);
        return path;
    }
    // A copy of a fixture written ten minutes ago: a file the client has
    // finished with, which a finished import moves away.
    wxString copy(const wxString& target, const char* fixture = kStars)
    {
        vltest::writeFile(target.utf8_string(),
                          vltest::readFile(vltest::fixturesDir() + "/handhistories/" + fixture));
        const wxDateTime written = wxDateTime::Now() - wxTimeSpan::Minutes(10);
        // Sets access and modification time alike; the null third argument leaves the creation
        // time alone. Without this the file would look as if just written, and the import leaves
        // such files in place, as the growing file in BadFoldersAndFilesAreReportedAndTheRunGoesOn
        // shows.
        wxFileName(target).SetTimes(&written, &written, nullptr);
        return target;
    }
    // Both conditions are needed: the import can be idle between the runs of two folders while the
    // page's timer still ticks. The timer fires only while events are pumped, so a plain sleep
    // would never see the end. Returns false after two minutes.
    bool runDone()
    {
        return guitest::pumpUntil([&] { return !m_wizard->m_pageImport->m_timer.IsRunning() &&
                                               !ImportManual::inst()->isRunning(); },
                                  120000);
    }
    void shot(const wxString& name)
    {
        // Shown afresh: without a window manager the display may keep
        // the picture of the page shown before.
        m_main->Hide();
        m_wizard->Hide();
        // A condition that is never true makes pumpUntil() simply run the event loop for the given
        // time, here 200 ms for the windows to disappear.
        guitest::pumpUntil([] { return false; }, 200);
        m_wizard->Show();
        m_wizard->Raise();
        const wxSize size = m_wizard->GetSize();
        // One pixel wider and back again makes two real size changes, so the pages are laid out
        // anew; setting the size it already has could pass without any layout.
        m_wizard->SetSize(size.x + 1, size.y);
        m_wizard->SetSize(size);
        m_wizard->Refresh();
        m_wizard->Update();
        guitest::pumpUntil([] { return false; }, 800);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_wizard), std::vector<wxString>{}) << name;
        EXPECT_TRUE(guitest::screenshot(m_wizard, name));
        m_main->Show();
    }
    static Array<wxString> list(std::initializer_list<wxString> items)
    {
        Array<wxString> out;
        for (const wxString& s : items)
            out.append(s);
        return out;
    }

    vltest::TempDir m_clients;
    vltest::TempDir m_processed;
    vltest::ScriptedChooser chooser;
    HouseKeeping houseKeeping;
    WindowMain* m_main = nullptr;
    WindowDialogSetupWiz* m_wizard = nullptr;
    // Null unless the test called withDatabase().
    std::unique_ptr<vltest::PgTestDatabase> m_db;
};

} // namespace

// ---------------------------------------------------------------------------
// Step 3's figures with a fixed clock
// ---------------------------------------------------------------------------

TEST(SetupWizardFigures, ElapsedGaugeAndSmoothing)
{
    // 3,723,000 ms is 3,600 s + 120 s + 3 s. Hours are not turned into days: 90,000 s reads
    // 25:00:00. Minutes and seconds keep two digits even at zero.
    EXPECT_EQ(WindowDialogSetupWizP3::formatElapsed(3723000), "1:02:03");
    EXPECT_EQ(WindowDialogSetupWizP3::formatElapsed(90000000), "25:00:00");
    EXPECT_EQ(WindowDialogSetupWizP3::formatElapsed(0), "0:00:00");
    // 3 of 8 is 37.5 percent and is cut to 37, not rounded up. With no files at all the result is
    // 0 instead of a division by zero.
    EXPECT_EQ(WindowDialogSetupWizP3::percentDone(3, 8), 37);
    EXPECT_EQ(WindowDialogSetupWizP3::percentDone(0, 0), 0);

    // shown is the end time on display and target the newly estimated one, in milliseconds. One
    // call moves shown only part of the way: for the 50 s gap it goes 16,000 ms to 116,000 and
    // leaves 34,000 for later calls. Gaps in either direction are treated alike.
    struct Case
    {
        int64_t shown, target, expected;
    } cases[] = {
        {100000, 100900, 100000},                       // within 1,000 ms: unchanged
        {100000, 99100, 100000},                        // within 1,000 ms, earlier
        {100000, 100000 + 7200000, 100000 + 1006000},   // two hours behind: 1,000,000 + 5,000 + 1,000
        {100000, 100000 - 7200000, 100000 - 1006000},   // two hours ahead
        {100000, 103500, 101000},                       // 3.5 s: one step of 1,000
        {100000, 150000, 100000 + 10000 + 5000 + 1000}, // 50 s
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemainingTime::smoothEnd(c.shown, c.target), c.expected) << c.shown << " to " << c.target;
}

TEST(SetupWizardFigures, AFolderTakesOnlyTheFilesInsideIt)
{
    Array<Array<wxString>> lists;
    Array<wxString> one;
    one.append("/c/Hands/a.txt");
    one.append("/c/Hands2/b.txt");
    one.append("/c/Hands/sub/c.txt");
    lists.append(one);
    auto joined = [](const Array<wxString>& files) {
        wxString out;
        for (int i = 0; i < files.getSize(); ++i)
            out += files.access(i) + "|";
        return out;
    };
    // "/c/Hands" is also the beginning of "/c/Hands2/b.txt", so a bare prefix test would take that
    // file too; the match has to end at a path separator. Files in subfolders belong to the
    // folder, and a trailing slash on the entry makes no difference.
    EXPECT_EQ(joined(WindowDialogSetupWizP3::filesForEntry("/c/Hands", lists, false)), "/c/Hands/a.txt|/c/Hands/sub/c.txt|");
    EXPECT_EQ(joined(WindowDialogSetupWizP3::filesForEntry("/c/Hands/", lists, false)),
              "/c/Hands/a.txt|/c/Hands/sub/c.txt|");
    EXPECT_EQ(joined(WindowDialogSetupWizP3::filesForEntry("/c/Hands2", lists, false)), "/c/Hands2/b.txt|");
    // With the last argument true the entry is itself a file and is returned as it stands, though
    // it is in none of the lists.
    EXPECT_EQ(joined(WindowDialogSetupWizP3::filesForEntry("/c/x.txt", lists, true)), "/c/x.txt|");
}

namespace {
// Milliseconds, moved forward by the test. The page takes a plain function pointer for its clock,
// so the time lives here and not in a lambda's capture.
int64_t g_now = 0;
int64_t fixedClock()
{
    return g_now;
}
} // namespace

TEST_F(SetupWizard, RemainingTimeFollowsTheEstimateSteadily)
{
    // The import keeps the figures of its last run; the files taken up here
    // are the page's own.
    ASSERT_TRUE(ImportManual::inst()->resetForTests());
    open();
    // Installed before preImport(), which starts the run's time; a start taken from the real clock
    // would make nonsense of the differences to g_now.
    WindowDialogSetupWizP3::setClockForTests(&fixedClock);
    WindowDialogSetupWizP3* p = m_wizard->m_pageImport;
    g_now = 1000000;
    p->preImport();
    p->m_totalFiles = 8;
    p->m_filesDone = 0;
    g_now += 14000;
    EXPECT_EQ(p->getTimeRemaining(), -1) << "nothing before 15 s";
    g_now += 6000;
    EXPECT_EQ(p->getTimeRemaining(), -1) << "nothing while no file is taken up";
    p->m_filesDone = 2; // 20 s for 2 files: 6 more at 10 s, plus 2 s
    EXPECT_EQ(p->getTimeRemaining(), 62000) << "the first estimate is taken over";
    g_now += 1000;
    p->m_filesDone = 4; // 21 s / 4 = 5.25 s, truncated to 5,250 ms: 4 x 5,250 + 2,000 = 23 s
    // In end times counted from the start of the run: the first estimate showed 20 + 62 = 82 s,
    // the new one says 21 + 23 = 44 s. The gap of 38 s allows one step each of 10, 5 and 1 s, so
    // the end moves to 66 s, and at 21 s there are 45 s left.
    EXPECT_EQ(p->getTimeRemaining(), 62000 - 1000 - 10000 - 5000 - 1000) << "moves by steps, not at once";

    // A first import of many small files: the first of them tell the pace
    // long before 15 s have passed.
    g_now = 2000000;
    p->preImport();
    p->m_totalFiles = 141;
    p->m_filesDone = 0;
    g_now += 2000;
    EXPECT_EQ(p->getTimeRemaining(), -1) << "no file done yet";
    p->m_filesDone = 8; // 250 ms a file: 133 more, plus 2 s
    // 35,250 ms. It is taken over whole, not approached by steps, because preImport() started a
    // new run and the figure shown for the first one no longer counts.
    EXPECT_EQ(p->getTimeRemaining(), 133 * 250 + 2000);
    WindowDialogSetupWizP3::setClockForTests(nullptr);
}

// ---------------------------------------------------------------------------
// The wizard
// ---------------------------------------------------------------------------

TEST_F(SetupWizard, InvalidProcessedFolderShowsOnlyTheError)
{
    // A path inside the temporary folder that is never created.
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(m_clients.file("gone")));
    m_main = build();
    ShellServices::setForTests(nullptr); // the real wizard behind the menu command
    command(m_main, WindowMain::ID_FILE_SETUP_WIZARD);
    WindowDialogSetupWiz::display();
    ShellServices::setForTests(&services);
    ASSERT_EQ(boxes.captions(), "Wizard Error|Wizard Error|");
    EXPECT_TRUE(boxes.boxes[0].message.StartsWith("Your Processed Files directory is invalid."));
    // A refused start must not leave the flag saying that a wizard is open.
    EXPECT_FALSE(WindowDialogSetupWiz::m_bWizard);
}

TEST_F(SetupWizard, WholeRunImportsTheFilesOnDiskAndFinishes)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    // b stays empty, so taking it out and putting it back in step 2 tests the folder list without
    // changing the two files that step 3 counts.
    const wxString a = folder("stars/a"), b = folder("stars/b"), c = folder("stars/c");
    copy(a + "/HH20091101 A.txt");
    // An old file counts and is imported like the others.
    const wxString old = copy(c + "/HH20091101 C.txt");
    const wxDateTime longAgo = wxDateTime::Now() - wxTimeSpan::Days(60);
    wxFileName(old).SetTimes(&longAgo, &longAgo, nullptr);
    PokerStarsOptions::handHistoryDirectories(list({a, b, c}));
    FullTiltOptions::handHistoryDirectory(""); // no folder
    open();

    // Step 1: PokerStars ticked from its folders, Full Tilt not.
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(m_wizard->isTabEnabled(0));
    EXPECT_FALSE(m_wizard->isTabEnabled(1));
    EXPECT_EQ(m_wizard->m_hlBack->GetLabel(), "");
    ASSERT_TRUE(siteRow("PokerStars") && siteRow("Full Tilt"));
    EXPECT_TRUE(siteRow("PokerStars")->m_chkSite->GetValue());
    EXPECT_FALSE(siteRow("Full Tilt")->m_chkSite->GetValue());
    EXPECT_TRUE(m_wizard->m_btnNext->IsEnabled());
    expectEveryTabWhole();
    shot("wizard-step1");
    // Nothing ticked: Next off.
    siteRow("PokerStars")->m_chkSite->SetValue(false);
    // SetValue() on a wxCheckBox sends no event, so the page's handler has to be called by hand
    // for the Next button to follow the tick.
    wxCommandEvent none;
    m_wizard->m_pageSites->chkSite(none);
    EXPECT_FALSE(m_wizard->m_btnNext->IsEnabled());
    siteRow("PokerStars")->m_chkSite->SetValue(true);
    m_wizard->m_pageSites->chkSite(none);
    // A later tab cannot be reached by selecting it.
    m_wizard->m_notebook->SetSelection(3);
    EXPECT_EQ(step(), 0);
    next();

    // Step 2: the three folders, accept icon, auto-start stored.
    ASSERT_EQ(step(), 1);
    WizSiteControlsP2* stars = block("PokerStars");
    ASSERT_TRUE(stars);
    EXPECT_TRUE(stars->m_found);
    EXPECT_EQ(stars->m_folderList->GetCount(), 3u);
    EXPECT_FALSE(stars->m_removeButton->IsEnabled());
    // Leaving step 1 stores the auto-start setting of each site; 100 is PokerStars here and 300
    // Full Tilt. A tick alone is not enough: BadFoldersAndFilesAreReportedAndTheRunGoesOn ticks
    // Full Tilt without a folder, and it stays off.
    EXPECT_TRUE(ImportOptions::autoStart(100));
    EXPECT_FALSE(ImportOptions::autoStart(300)) << "an unticked site does not start";
    EXPECT_EQ(m_wizard->m_hlBack->GetLabel(), "Go back and add more sites");
    expectBackLinkWhole();
    shot("wizard-step2");
    // Removing the second of three leaves the panel's list in step.
    stars->m_folderList->SetSelection(1);
    clickButton(stars->m_removeButton);
    stars = block("PokerStars");
    ASSERT_TRUE(stars);
    ASSERT_EQ(stars->m_folderList->GetCount(), 2u);
    EXPECT_EQ(stars->m_folderList->GetString(0), a);
    EXPECT_EQ(stars->m_folderList->GetString(1), c);
    // The removal has to arrive in three places: the wizard's own list, the Import tab's panel,
    // read here, and the stored options, read below.
    Array<wxString> panel = DirectoryValidate::HandHistoryDirs("PokerStars", nullptr, nullptr);
    ASSERT_EQ(panel.getSize(), 2);
    EXPECT_EQ(panel.access(1), c);
    EXPECT_EQ(PokerStarsOptions::handHistoryDirectories().getSize(), 2) << "stored by the panel";
    // Add through the chooser puts b back, with no question: the client
    // has no folder of its own, and a and c are the user's.
    chooser.answer({b});
    boxes.boxes.clear();
    clickButton(stars->m_addButton);
    EXPECT_EQ(boxes.captions(), "");
    stars = block("PokerStars");
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->m_folderList->GetCount(), 3u) << boxes.captions() << chooser.calls.size();
    next();

    // Step 3: one row, two files (the old one too).
    ASSERT_EQ(step(), 2);
    WindowDialogSetupWizP3* p3 = m_wizard->m_pageImport;
    ASSERT_EQ(p3->m_gridSites->getRowCount(), 1);
    // Column 1 of the grid holds the site's name and column 2 the text with its file count.
    EXPECT_EQ(p3->m_gridSites->getDataIndex(0, 2), "2 files detected");
    EXPECT_EQ(p3->m_lblTotalFiles->GetLabel(), "Total Files to Import: 2");
    EXPECT_EQ(m_wizard->m_btnNext->GetLabel(), "&Import Now and Continue");
    // The heading wraps at the page's width and is shown whole.
    const wxHtmlContainerCell* heading = p3->m_html->GetInternalRepresentation();
    ASSERT_TRUE(heading);
    EXPECT_LE(heading->GetHeight(), p3->m_html->GetClientSize().y) << "the heading is not cut off";
    expectBackLinkWhole();
    shot("wizard-step3");
    next();
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);

    // Step 4 after housekeeping; the hands are stored, the files archived.
    EXPECT_EQ(houseKeeping.trace, "housekeep 2 3 4 on Wizard, closing when done|");
    EXPECT_GT(stored(), 0);
    EXPECT_EQ(p3->m_errorCount, 0) << p3->m_txtStatus->GetValue();
    EXPECT_TRUE(p3->m_txtStatus->GetValue().Contains("Housekeeping complete.")) << p3->m_txtStatus->GetValue();
    EXPECT_FALSE(wxFileExists(a + "/HH20091101 A.txt"));
    EXPECT_FALSE(wxFileExists(old));
    ASSERT_EQ(step(), 3);
    // Icon and name are matched as one piece of HTML, so an accept icon that belongs to another
    // line would not do.
    EXPECT_TRUE(m_wizard->m_pageFinish->m_page.Contains("accept.png' valign='bottom'>PokerStars<br>"));
    EXPECT_FALSE(m_wizard->m_pageFinish->m_page.Contains("Full Tilt"));
    EXPECT_EQ(m_wizard->m_btnNext->GetLabel(), "&Begin Using Vantrel");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m_wizard->isTabEnabled(i));
    // The last step's text is as large as the first step's.
    const int firstStep = firstWordHeight(m_wizard->m_pageSites->m_html);
    EXPECT_GT(firstStep, 0);
    EXPECT_EQ(firstWordHeight(m_wizard->m_pageFinish->m_html), firstStep);
    EXPECT_EQ(m_wizard->m_hlBack->GetLabel(), "Start the Setup Wizard Over");
    expectBackLinkWhole();
    shot("wizard-step4");

    // "Start the Setup Wizard Over".
    back();
    EXPECT_EQ(step(), 0);
    EXPECT_FALSE(m_wizard->isTabEnabled(1));
    EXPECT_TRUE(m_wizard->m_pageFolders->m_rebuild);
    EXPECT_TRUE(m_wizard->m_pageImport->m_rebuild);
}

// Folders the user adds one after the other are the user's own: none is
// held up to the next as the client's.
TEST_F(SetupWizard, FoldersTheUserAddsAreNotTakenForTheClients)
{
    const wxString a = folder("mine/a"), b = folder("mine/b");
    FullTiltOptions::handHistoryDirectory("");
    open();
    ASSERT_TRUE(siteRow("PokerStars"));
    EXPECT_FALSE(siteRow("PokerStars")->m_chkSite->GetValue()) << "no client, no folder";
    siteRow("PokerStars")->m_chkSite->SetValue(true);
    wxCommandEvent none;
    m_wizard->m_pageSites->chkSite(none);
    next();
    ASSERT_EQ(step(), 1);

    // The chooser's answer is queued before the click, since the click asks for it at once. The
    // block is fetched again on each pass because the first added folder has the step rebuilt.
    for (const wxString& chosen : {a, b}) {
        ASSERT_TRUE(block("PokerStars"));
        chooser.answer({chosen});
        clickButton(block("PokerStars")->m_addButton);
    }
    // Were a taken for the client's own folder once it is listed, adding b would bring up the Hand
    // History Directory Warning.
    EXPECT_EQ(boxes.captions(), "");
    ASSERT_TRUE(block("PokerStars"));
    wxListBox* shown = block("PokerStars")->m_folderList;
    ASSERT_EQ(shown->GetCount(), 2u);
    EXPECT_EQ(shown->GetString(0), a);
    EXPECT_EQ(shown->GetString(1), b);
    const Array<wxString> kept = PokerStarsOptions::handHistoryDirectories();
    ASSERT_EQ(kept.getSize(), 2);
    EXPECT_EQ(kept.access(1), b);
}

// The client's folder, read from its settings, is the one the warning names
// when the user adds another (not the user's folder listed beside it), and
// "No - Revert to default." lists the client's folder instead.
TEST_F(SetupWizard, AFolderOtherThanTheClientsIsWarnedOfAndNoTakesTheClients)
{
    const wxString client = folder("stars/client"), mine = folder("mine/a"), other = folder("mine/b");
    // The traces of a client: an empty plist and an ini file whose SaveMyHandsPath names the
    // client's folder. SetUp() reset the PokerStars options before these files existed, so they
    // are reset once more below.
    vltest::writeFile(m_clients.file("com.pokerstars.PokerStars.plist"), "");
    vltest::writeFile(m_clients.file("com.pokerstars.user.ini"),
                      ("[Options]\nSaveMyHands=1\nSaveMyHandsPath=" + client + "\n").utf8_string());
    PokerStarsOptions::resetForTests();
    // Only the user's folder is listed, and the client's is a different one. A warning that took
    // the listed folder for the client's would name mine, and the message check below would catch
    // it.
    PokerStarsOptions::handHistoryDirectories(list({mine}));
    FullTiltOptions::handHistoryDirectory("");
    open();
    ASSERT_TRUE(siteRow("PokerStars"));
    EXPECT_TRUE(siteRow("PokerStars")->m_chkSite->GetValue());
    next();
    ASSERT_EQ(step(), 1);
    WizSiteControlsP2* stars = block("PokerStars");
    ASSERT_TRUE(stars);
    ASSERT_EQ(stars->m_folderList->GetCount(), 1u);

    // The chooser starts at the selected folder; the user picks another.
    stars->m_folderList->SetSelection(0);
    chooser.answer({other});
    boxes.boxes.clear();
    // The box gives its wxCANCEL button the "No" text, which the label check below confirms. The
    // reply is queued first, because the box comes up inside the click.
    boxes.answers.push_back(wxCANCEL); // "No - Revert to default."
    clickButton(stars->m_addButton);
    ASSERT_EQ(boxes.captions(), "Hand History Directory Warning|");
    EXPECT_EQ(boxes.boxes[0].labelCancel, "No - Revert to default.");
    EXPECT_EQ(boxes.boxes[0].message,
              "You chose this folder for the site's hand histories:\n\t" + other +
                  "\n\nThe poker client saves them to this folder, by its own settings (or its default folder, "
                  "where its settings name none):\n\t" +
                  client +
                  "\n\nVantrel finds new hands in the folder chosen here, so it should be the folder the poker "
                  "client saves them to. Keep the folder you chose? (No takes the client's folder.)");
    stars = block("PokerStars");
    ASSERT_TRUE(stars);
    // The folder just picked is dropped and the client's added in its place, after the one already
    // listed; the refusal does not touch the user's earlier folder.
    ASSERT_EQ(stars->m_folderList->GetCount(), 2u);
    EXPECT_EQ(stars->m_folderList->GetString(0), mine);
    EXPECT_EQ(stars->m_folderList->GetString(1), client);
    const Array<wxString> kept = PokerStarsOptions::handHistoryDirectories();
    ASSERT_EQ(kept.getSize(), 2);
    EXPECT_EQ(kept.access(1), client) << "stored by the panel";
}

TEST_F(SetupWizard, NothingDetectedLeadsStraightToTheFinish)
{
    PokerStarsOptions::handHistoryDirectories(list({folder("stars")})); // empty
    FullTiltOptions::handHistoryDirectory("");
    open();
    next();
    next();
    ASSERT_EQ(step(), 2);
    WindowDialogSetupWizP3* p3 = m_wizard->m_pageImport;
    // A site with a folder gets its row even when the folder holds nothing to import; a site
    // without a folder gets none.
    ASSERT_EQ(p3->m_gridSites->getRowCount(), 1);
    EXPECT_EQ(p3->m_gridSites->getDataIndex(0, 2), "0 files detected");
    EXPECT_EQ(p3->m_lblTotalFiles->GetLabel(), "Total Files to Import: 0");
    EXPECT_EQ(m_wizard->m_btnNext->GetLabel(), "&Continue to Next Step");
    EXPECT_TRUE(p3->m_html->ToText().Contains("Hand history files not detected.")) << p3->m_html->ToText();
    // With nothing to import the handler goes straight on to the last step, so there is no run to
    // wait for and no database is needed.
    next();
    EXPECT_EQ(step(), 3);
    EXPECT_FALSE(ImportManual::inst()->isRunning()) << "no import";
    EXPECT_EQ(houseKeeping.trace, "") << "no housekeeping";
    EXPECT_TRUE(m_wizard->m_pageFinish->m_page.Contains(">PokerStars<br>"));
}

TEST_F(SetupWizard, SkipModeStoresNothingAndArchivesTheFiles)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    // Two folders, one's name the beginning of the other's.
    const wxString hands = folder("Hands"), hands2 = folder("Hands2");
    copy(hands + "/HH20091101 A.txt");
    copy(hands2 + "/HH20091101 B.txt");
    PokerStarsOptions::handHistoryDirectories(list({hands, hands2}));
    open();
    next();
    next();
    ASSERT_EQ(step(), 2);
    EXPECT_EQ(m_wizard->m_pageImport->m_totalFiles, 2);
    m_wizard->m_pageImport->m_chkSkip->SetValue(true);
    next();
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);
    const wxString log = m_wizard->m_pageImport->m_txtStatus->GetValue();
    // Skipping still goes through every file and moves it to the processed folder; only the
    // storing of hands and the housekeeping are left out.
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(m_wizard->m_pageImport->m_errorCount, 0) << log;
    EXPECT_EQ(log.Freq('\n') > 0 && log.Contains("Skipping Import file:"), true) << log;
    EXPECT_TRUE(log.Contains("Housekeeping cancelled.")) << log;
    EXPECT_EQ(houseKeeping.trace, "");
    EXPECT_FALSE(wxFileExists(hands + "/HH20091101 A.txt"));
    EXPECT_FALSE(wxFileExists(hands2 + "/HH20091101 B.txt"));
    EXPECT_EQ(step(), 3);
    // ImportManual is a single shared instance, so the skip setting has to be taken back after the
    // run or the next import would skip its files too.
    EXPECT_FALSE(ImportManual::inst()->m_bSkipImport);
}

// A folder whose files the site does not read starts no run; the files and
// hands done, from which the remaining time is estimated, count each run
// once (counted again, the files done passed the files to import and the
// estimate stayed "Calculating..." for the rest of the run).
TEST_F(SetupWizard, AFolderThatStartsNoRunAddsNothingToTheFiguresDone)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    const wxString a = folder("stars/a"), b = folder("stars/b"), c = folder("stars/c");
    copy(a + "/HH20091101 A.txt");
    // The site does not list this file, so the total stays at 2. Folder b stands between a and c
    // so that the figures are tested across a folder with no run, with another run still to come.
    vltest::writeFile((b + "/notes.ini").utf8_string(), "not listed by the site\n");
    // Another fixture than a's, so that no hand comes twice and the hands done can equal the rows
    // stored.
    copy(c + "/HH20091101 C.txt", "cash/Stars/Flop/NLHE-10max-USD-1.00-2.00-200910.HM1.shows.one.txt");
    PokerStarsOptions::handHistoryDirectories(list({a, b, c}));
    open();
    next();
    next();
    ASSERT_EQ(step(), 2);
    WindowDialogSetupWizP3* p3 = m_wizard->m_pageImport;
    ASSERT_EQ(p3->m_totalFiles, 2);
    next();
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);
    EXPECT_EQ(p3->m_errorCount, 0) << p3->m_txtStatus->GetValue();
    EXPECT_EQ(p3->m_filesDone, 2);
    EXPECT_EQ(p3->m_handsDone, stored());
    EXPECT_EQ(step(), 3);
}

TEST_F(SetupWizard, WarningsAnsweredNoRedoTheDetectionAndKeepWhatWasNotImported)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    const wxString hands = folder("stars");
    copy(hands + "/HH20091101 A.txt");
    const wxString notes = hands + "/notes.txt";
    // A .txt file is listed by the site and counted, but has no hand in it, which gives the one
    // warning expected below.
    vltest::writeFile(notes.utf8_string(), "Not a hand history at all.\n");
    PokerStarsOptions::handHistoryDirectories(list({hands}));
    open();
    next();
    next();
    ASSERT_EQ(step(), 2);
    ASSERT_EQ(m_wizard->m_pageImport->m_totalFiles, 2);
    // Queued before the run starts, since the question comes up while runDone() pumps events.
    boxes.answers.push_back(wxNO); // no housekeeping
    next();
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);
    WindowDialogSetupWizP3* p3 = m_wizard->m_pageImport;
    EXPECT_GT(stored(), 0);
    EXPECT_EQ(p3->m_warningCount, 1) << p3->m_txtStatus->GetValue();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().caption, "Confirm");
    EXPECT_EQ(boxes.boxes.back().message,
              "Warnings were detected. Would you like to proceed to database housekeeping?");
    EXPECT_EQ(houseKeeping.trace, "");
    // Still on step 3, the detection redone over what is left on disk.
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(wxFileExists(notes)) << "a file that was not imported stays where it was";
    EXPECT_FALSE(wxFileExists(hands + "/HH20091101 A.txt"));
    ASSERT_EQ(p3->m_gridSites->getRowCount(), 1);
    EXPECT_EQ(p3->m_gridSites->getDataIndex(0, 2), "1 file detected");
    EXPECT_TRUE(m_wizard->m_btnNext->IsEnabled());
    EXPECT_EQ(m_wizard->m_btnNext->GetLabel(), "&Import Now and Continue");
}

TEST_F(SetupWizard, CloseBoxDuringTheRunInterruptsWithoutHousekeeping)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    const wxString hands = folder("stars");
    // Forty copies under different names keep the run going long enough to be caught in the
    // middle, even though they hold the same hands.
    for (int i = 0; i < 40; ++i)
        copy(hands + wxString::Format("/HH20091101 T%02d.txt", i));
    PokerStarsOptions::handHistoryDirectories(list({hands}));
    open();
    next();
    next();
    ASSERT_EQ(step(), 2);
    next();
    // The close has to come while files are really being read; right after next() the import may
    // not have begun.
    ASSERT_TRUE(guitest::pumpUntil([] { return ImportManual::inst()->isImporting(); }, 20000));
    boxes.answers.push_back(wxYES);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, m_wizard->GetId());
    // A close that may be refused, as from the title bar; the wizard stays open because it can
    // veto this event.
    close.SetCanVeto(true);
    m_wizard->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(m_wizard->IsShown()) << "the wizard stays open";
    EXPECT_EQ(boxes.boxes.back().caption, "Cancel");
    EXPECT_TRUE(m_wizard->m_bCancelPending);
    // The number of boxes so far, to show that a close while the cancel is pending asks no second
    // question.
    const size_t asked = boxes.boxes.size();
    wxCloseEvent again(wxEVT_CLOSE_WINDOW, m_wizard->GetId());
    again.SetCanVeto(true);
    m_wizard->GetEventHandler()->ProcessEvent(again);
    EXPECT_EQ(boxes.boxes.size(), asked) << "a second close before the import stopped does nothing";
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);
    WindowDialogSetupWizP3* p3 = m_wizard->m_pageImport;
    EXPECT_EQ(p3->m_txtTimeRemaining->GetLabel(), "Import Interrupted");
    EXPECT_EQ(houseKeeping.trace, "");
    // The pending cancel ends with the run. Only then are the earlier tabs and the Next button
    // available again, so that the import can be tried once more.
    EXPECT_FALSE(m_wizard->m_bCancelPending);
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(m_wizard->isTabEnabled(0) && m_wizard->isTabEnabled(1));
    EXPECT_TRUE(m_wizard->m_btnNext->IsEnabled());
}

TEST_F(SetupWizard, BackDuringTheRunAsksAndLeadsToStep2OnlyOnceTheRunEnded)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    const wxString hands = folder("stars");
    for (int i = 0; i < 40; ++i)
        copy(hands + wxString::Format("/HH20091101 T%02d.txt", i));
    PokerStarsOptions::handHistoryDirectories(list({hands}));
    open();
    next();
    next();
    ASSERT_EQ(step(), 2);
    next();
    ASSERT_TRUE(guitest::pumpUntil([] { return ImportManual::inst()->isImporting(); }, 20000));

    // No: the run goes on and the page stays.
    boxes.answers.push_back(wxNO);
    back();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().caption, "Cancel");
    EXPECT_EQ(boxes.boxes.back().message, "Would you like to cancel the import?");
    EXPECT_FALSE(m_wizard->m_bCancelPending);
    EXPECT_EQ(step(), 2);

    // Yes: the import is interrupted; step 2 stays out of reach until the
    // run has ended, and Back asks nothing more meanwhile.
    boxes.answers.push_back(wxYES);
    back();
    EXPECT_TRUE(m_wizard->m_bCancelPending);
    EXPECT_EQ(step(), 2);
    // Taken after the Yes, so the same figure serves both checks below: Back while the cancel is
    // pending, and Back once the run has ended.
    const size_t asked = boxes.boxes.size();
    back();
    EXPECT_EQ(boxes.boxes.size(), asked);
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);
    EXPECT_EQ(m_wizard->m_pageImport->m_txtTimeRemaining->GetLabel(), "Import Interrupted");
    EXPECT_EQ(houseKeeping.trace, "");
    EXPECT_EQ(step(), 2);
    back();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(boxes.boxes.size(), asked) << "with no run, Back asks nothing";
}

TEST_F(SetupWizard, AdvancedConfigurationCopiesItsChangesBackToTheImportTabPanel)
{
    const wxString a = folder("stars/a"), b = folder("stars/b");
    PokerStarsOptions::handHistoryDirectories(list({a}));
    open();
    next();
    ASSERT_EQ(step(), 1);
    WizSiteControlsP2* stars = block("PokerStars");
    ASSERT_TRUE(stars);
    ASSERT_EQ(stars->m_folderList->GetCount(), 1u);

    // Made directly and not shown as a modal dialog, so the test can reach its panels. m_holder is
    // the Import tab's panel and m_sitePanel the dialog's own copy for the same site.
    auto* dialog = new WindowDialogSetupWizP2AdvCfg(m_wizard, m_wizard->m_pageFolders, "Advanced Configuration");
    dialog->insertPanel(stars->m_site);
    ASSERT_TRUE(dialog->m_sitePanel && dialog->m_holder);
    ASSERT_NE(dialog->m_sitePanel, dialog->m_holder) << "the dialog shows a second panel of its own";
    guitest::shownWhole<ReportCtrl>(dialog, "setup-wizard-advanced");
    // Looks at the panel's direct children only and returns the first directory list among them,
    // or nullptr.
    auto dirListIn = [](wxWindow* panel) -> CtrlDirList* {
        for (wxWindow* child : panel->GetChildren())
            if (CtrlDirList* list = dynamic_cast<CtrlDirList*>(child))
                return list;
        return nullptr;
    };
    CtrlDirList* mine = dirListIn(dialog->m_sitePanel);
    CtrlDirList* importTab = dirListIn(dialog->m_holder);
    ASSERT_TRUE(mine && importTab);
    // Only the dialog's list is changed. The import page's flag is cleared next, so that finding
    // it set afterwards proves the dialog set it.
    mine->setDirectories(list({a, b}));
    m_wizard->m_pageImport->m_rebuild = false;
    // wxWidgets puts off deleting a top-level window until the event loop is idle, so events are
    // pumped before the Import tab's list is read. That list belongs to the other panel and
    // outlives the dialog.
    dialog->Destroy();
    guitest::pumpUntil([] { return false; }, 300);

    const Array<wxString> copied = importTab->getDirectories();
    ASSERT_EQ(copied.getSize(), 2);
    EXPECT_EQ(copied.access(1), b);
    EXPECT_TRUE(m_wizard->m_pageImport->m_rebuild) << "the import step detects its files again";
    stars = block("PokerStars");
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->m_folderList->GetCount(), 2u) << "step 2 is built again from the panel";
}

TEST_F(SetupWizard, InstructionsAreToggledByTheLinkAndTheHelpIcon)
{
    PokerStarsOptions::handHistoryDirectories(list({folder("stars")}));
    FullTiltOptions::handHistoryDirectory(""); // no folder
    open();
    ASSERT_TRUE(siteRow("Full Tilt"));
    siteRow("Full Tilt")->m_chkSite->SetValue(true);
    wxCommandEvent ticked;
    m_wizard->m_pageSites->chkSite(ticked);
    next();
    ASSERT_EQ(step(), 1);
    WizSiteControlsP2* tilt = block("Full Tilt");
    ASSERT_TRUE(tilt && tilt->m_instructions && tilt->m_instructionsLink && tilt->m_helpIcon);
    EXPECT_FALSE(tilt->m_found);
    EXPECT_FALSE(tilt->m_instructions->IsShown()) << "the instructions start hidden";

    // The page has one handler for all sites' links and finds the block by the event object, so
    // the event must carry this site's link; the same goes for the icon below.
    wxHyperlinkEvent click(tilt->m_instructionsLink, tilt->m_instructionsLink->GetId(), "");
    m_wizard->m_pageFolders->hlInstructions(click);
    EXPECT_TRUE(tilt->m_instructions->IsShown());

    // Link and icon switch one shared state: the link has shown the text, the first press hides it
    // and the second shows it again.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(tilt->m_helpIcon);
    m_wizard->m_pageFolders->onMouseClick(press);
    EXPECT_FALSE(tilt->m_instructions->IsShown()) << "the help icon hides them again";
    m_wizard->m_pageFolders->onMouseClick(press);
    EXPECT_TRUE(tilt->m_instructions->IsShown());
}

TEST_F(SetupWizard, SitesBeyondTheFoldersStepsLimitAreEachReportedAndTheOthersShown)
{
    PokerStarsOptions::handHistoryDirectories(list({folder("stars")}));
    FullTiltOptions::handHistoryDirectory(""); // no folder
    open();
    // Step 1 with more ticked rows than step 2 has room for: PokerStars again.
    WindowDialogSetupWizP1* sites = m_wizard->m_pageSites;
    ASSERT_TRUE(siteRow("PokerStars"));
    SiteInterface* stars = siteRow("PokerStars")->m_site;
    int ticked = 0;
    for (int i = 0; i < sites->m_siteControls.getSize(); ++i)
        ticked += sites->m_siteControls.access(i)->m_chkSite->GetValue() ? 1 : 0;
    // Adds ticked rows until there are exactly two more than step 2 has room for, whatever number
    // the registered sites gave; this is where the two error boxes below come from. Each row's
    // controls are children of the step's inner panel.
    while (ticked < WIZ_SITE_MAX + 2) {
        WizSiteControls* row = new WizSiteControls(sites->m_panelInner, stars);
        row->m_chkSite->SetValue(true);
        sites->m_siteControls.append(row);
        ++ticked;
    }
    next();

    ASSERT_EQ(step(), 1);
    // Counts the blocks marked as built, not the length of the array, as only those have controls
    // on the page.
    int built = 0;
    for (int i = 0; i < m_wizard->m_pageFolders->m_siteControls.getSize(); ++i)
        built += m_wizard->m_pageFolders->m_siteControls.access(i)->m_built ? 1 : 0;
    EXPECT_EQ(built, WIZ_SITE_MAX);
    // One error box for each site over the limit, and the page goes on.
    ASSERT_EQ(boxes.captions(), "ERROR|ERROR|");
    EXPECT_EQ(boxes.boxes[0].message, "Increase WIZ_SITE_MAX");
    EXPECT_TRUE(m_wizard->m_btnNext->IsEnabled()) << "the sites shown have their folders";
}

TEST_F(SetupWizard, BadFoldersAndFilesAreReportedAndTheRunGoesOn)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    withDatabase();
    const wxString a = folder("stars/a"), b = folder("stars/b");
    const wxString gone = wxString::FromUTF8(m_clients.file("stars/gone")); // never made
    copy(a + "/HH20091101 A.txt");
    // Another site's hands in a PokerStars folder.
    const wxString tilt =
        copy(a + "/HH20130501 Tilt.txt", "cash/FTP/Flop/NLHE-6max-USD-0.01-0.02-201305.new.gameline.format.txt");
    // b's file is counted, then b goes before the run.
    copy(b + "/HH20091101 B.txt");
    // A file the client is still writing: whole hands so far, the rest
    // arrives while the import runs.
    const std::string session =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200911.txt");
    // The cut falls just after a line break, so the first part ends with a whole hand and the rest
    // begins with "PokerStars". If nothing is found, npos + 1 wraps round to 0, which the check
    // below catches.
    const size_t cut = session.find("\nPokerStars", session.size() / 2) + 1;
    ASSERT_GT(cut, 1u);
    const wxString growing = a + "/HH20091101 Growing.txt";
    // Written without copy(), so its modification time is now and it counts as a file still in
    // use.
    vltest::writeFile(growing.utf8_string(), session.substr(0, cut));
    PokerStarsOptions::handHistoryDirectories(list({a, b, gone}));
    FullTiltOptions::handHistoryDirectory(""); // a site panel without a folder
    open();

    ASSERT_TRUE(siteRow("PokerStars") && siteRow("Full Tilt"));
    EXPECT_TRUE(siteRow("PokerStars")->m_chkSite->GetValue());
    siteRow("Full Tilt")->m_chkSite->SetValue(true);
    wxCommandEvent ticked;
    m_wizard->m_pageSites->chkSite(ticked);
    next();
    ASSERT_EQ(step(), 1);
    ASSERT_TRUE(block("Full Tilt"));
    EXPECT_FALSE(block("Full Tilt")->m_found) << "no folder: the cross";
    EXPECT_FALSE(ImportOptions::autoStart(300));
    next();

    // Step 3: the site without a folder gets no row, the missing folder is
    // named in the log, the other folders' files are counted.
    ASSERT_EQ(step(), 2);
    WindowDialogSetupWizP3* p3 = m_wizard->m_pageImport;
    ASSERT_EQ(p3->m_gridSites->getRowCount(), 1);
    EXPECT_EQ(p3->m_gridSites->getDataIndex(0, 1), "PokerStars");
    // A, Tilt and Growing in folder a, and B in folder b, which still exists at this point.
    EXPECT_EQ(p3->m_gridSites->getDataIndex(0, 2), "4 files detected");
    const wxString goneLine = "PokerStars: the hand history folder " + gone + " was not found.";
    EXPECT_TRUE(p3->m_txtStatus->GetValue().Contains(goneLine)) << p3->m_txtStatus->GetValue();

    vltest::removeTree(b.utf8_string());
    next();
    ASSERT_TRUE(guitest::pumpUntil([] { return ImportManual::inst()->isImporting(); }, 20000));
    {
        // The inner block closes the stream, so the whole rest of the session is on disk before
        // the run is waited for.
        std::ofstream more(growing.utf8_string(), std::ios::app | std::ios::binary);
        more << session.substr(cut);
    }
    ASSERT_TRUE(runDone());
    wxTheApp->Yield(true);

    const wxString log = p3->m_txtStatus->GetValue();
    // One folder was missing from the start and the other went after the count; both are named in
    // the log, and neither counts as an error or a warning, so housekeeping follows without a
    // question.
    EXPECT_TRUE(log.Contains(goneLine)) << log;
    EXPECT_TRUE(log.Contains("PokerStars: the hand history folder " + b + " was not found.")) << log;
    EXPECT_EQ(p3->m_errorCount, 0) << log;
    EXPECT_EQ(p3->m_warningCount, 0) << log;
    ASSERT_EQ(step(), 3) << "the run went on to the finish";
    EXPECT_EQ(houseKeeping.trace, "housekeep 2 3 4 on Wizard, closing when done|");
    EXPECT_GT(stored(), 0);
    EXPECT_FALSE(wxFileExists(a + "/HH20091101 A.txt")) << "imported and archived";
    EXPECT_FALSE(wxFileExists(tilt)) << "its hands were imported as the other site's";
    EXPECT_TRUE(wxFileExists(growing)) << "a file written just now stays for the auto import";
    // The file holds the first part and the appended rest, byte for byte: the import neither moved
    // nor altered it while it was growing.
    EXPECT_EQ(vltest::readFile(growing.utf8_string()), session);
    EXPECT_TRUE(m_wizard->m_pageFinish->m_page.Contains(">PokerStars<br>"));
    EXPECT_FALSE(m_wizard->m_pageFinish->m_page.Contains("Full Tilt")) << "the site without a folder is left out";
}
