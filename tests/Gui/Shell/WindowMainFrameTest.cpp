// The main window frame: its tabs and their shortcuts, the stored geometry,
// the close questions and what a close stores.
#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "StderrCapture.h"
#include "WindowManager.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMain.h"
#include "Foundation/BuildPaths.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/gdicmn.h>

#include <string>
#include <vector>

namespace {

class StubTab : public WindowBase
{
public:
    StubTab(wxWindow* parent, bool refuse) : WindowBase(parent, wxID_ANY, 0), m_refuse(refuse) {}
    void init() override {}
    bool canClose(wxString& message, wxString& caption) override
    {
        if (!m_refuse)
            return true;
        message = "A report is still being computed.";
        caption = "Texas Holdem Busy";
        return false;
    }
    bool m_refuse;
};

class CountingDialog : public WindowDialog
{
public:
    explicit CountingDialog(wxWindow* parent) : WindowDialog(parent, "Counting", false, false, false, true, false, false)
    {
    }
    bool canClose(wxString&, wxString&) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// A frame whose window state the test decides (no window manager runs on
// the test display, so nothing maximises or minimises for real).
class StateMain : public WindowMain
{
public:
    StateMain() : WindowMain(nullptr, "Vantrel  v3.15") {}
    bool IsMaximized() const override { return maximized; }
    bool IsIconized() const override { return iconized; }
    bool maximized = false;
    bool iconized = false;
};

class WindowMainFrame : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
        vlInstallGuiMessageBoxes();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override
    {
        for (const char* title : {"Texas Holdem", "Omaha", "Seatwise"})
            WindowMain::setTabCreator(title, nullptr);
        if (WindowMain* main = WindowMain::get())
            main->Destroy();
        wxTheApp->Yield(true);
        vlxSetMessageBoxUi(nullptr);
    }

    static void provideTabs(bool holdemRefuses = false)
    {
        WindowMain::setTabCreator("Texas Holdem",
                                  [holdemRefuses](wxWindow* parent) { return new StubTab(parent, holdemRefuses); });
        WindowMain::setTabCreator("Omaha", [](wxWindow* parent) { return new StubTab(parent, false); });
        WindowMain::setTabCreator("Seatwise", [](wxWindow* parent) { return new StubTab(parent, false); });
    }

    static std::string pages(WindowMain* main)
    {
        std::string out;
        wxFlatNotebook* book = main->getNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            out += (out.empty() ? "" : "|") + book->GetPageText(i).utf8_string();
        return out;
    }

    static std::string shortcuts(WindowMain* main)
    {
        std::string out;
        for (const KBAccel& acc : main->getKeyAccels())
            if (acc.m_window == main->getNotebook() && acc.m_eventType == wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING)
                out += (out.empty() ? "" : " ") + std::string(acc.m_flags == 2 ? "Ctrl+" : "?+") +
                       static_cast<char>(acc.m_keyCode) + "=" + std::to_string(acc.m_id);
        return out;
    }
};

} // namespace

TEST_F(WindowMainFrame, TabsShownFollowTheSettingsAndShortcutsFollowTheRealPageIndexes)
{
    struct Case
    {
        bool provided, holdem, omaha, seatwise;
        std::string pages, shortcuts;
    } cases[] = {
        {true, true, true, true, "Import|Texas Holdem|Omaha|Seatwise", "Ctrl+I=0 Ctrl+H=1 Ctrl+O=2 Ctrl+T=3"},
        {true, false, false, false, "Import", "Ctrl+I=0"},
        {true, false, true, true, "Import|Omaha|Seatwise", "Ctrl+I=0 Ctrl+O=1 Ctrl+T=2"},
        {true, true, false, true, "Import|Texas Holdem|Seatwise", "Ctrl+I=0 Ctrl+H=1 Ctrl+T=2"},
        // Tabs whose windows the program does not have yet are left out.
        {false, true, true, true, "Import", "Ctrl+I=0"},
    };
    for (const Case& c : cases) {
        if (c.provided)
            provideTabs();
        ApplicationOptions::showTab("Main", "Texas Holdem", c.holdem);
        ApplicationOptions::showTab("Main", "Omaha", c.omaha);
        ApplicationOptions::showTab("Main", "Seatwise", c.seatwise);
        WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
        main->m_activeDatabaseValid = true;
        main->init();
        EXPECT_EQ(pages(main), c.pages);
        EXPECT_EQ(shortcuts(main), c.shortcuts) << c.pages;
        EXPECT_NE(main->getWindowImport(), nullptr);
        EXPECT_EQ(main->getNotebook()->GetSelection(), 0) << "Import is selected";
        delete main;
        TearDown();
        SetUp();
    }
}

TEST_F(WindowMainFrame, StoredGeometryIsAppliedOnlyWhenNotZero)
{
    struct Case
    {
        const char* position;
        const char* size;
        wxSize expected;
    } cases[] = {
        {"0,0", "0,0", wxSize(1020, 680)},
        {"40,30", "1200,800", wxSize(1200, 800)},
    };
    for (const Case& c : cases) {
        Options::setString("WindowInfo", "MainPos", c.position);
        Options::setString("WindowInfo", "MainSize", c.size);
        WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
        main->m_activeDatabaseValid = true;
        main->init();
        EXPECT_EQ(main->GetSize(), c.expected) << c.size;
        if (std::string(c.position) != "0,0") {
            EXPECT_EQ(main->GetPosition(), wxPoint(40, 30));
        }
        delete main;
    }
}

TEST_F(WindowMainFrame, CloseStoresTheGeometryByWindowState)
{
    struct Case
    {
        bool initialised, maximized, iconized;
        std::string pos, size, maximizedKey;
    } cases[] = {
        {true, false, false, "60,70", "1100,700", "N"},
        // Maximised: only the flag; the normal geometry stored before stays.
        {true, true, false, "5,6", "1500,900", "Y"},
        // Minimised: nothing.
        {true, false, true, "5,6", "1500,900", ""},
        // Never initialised: destroyed at once, nothing stored.
        {false, false, false, "5,6", "1500,900", ""},
    };
    for (const Case& c : cases) {
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(),
                          "[WindowInfo]\nMainPos=5,6\nMainSize=1500,900\n");
        StateMain* main = new StateMain();
        if (c.initialised) {
            main->m_activeDatabaseValid = true;
            main->init();
            main->Move(60, 70);
            main->SetSize(1100, 700);
        }
        main->maximized = c.maximized;
        main->iconized = c.iconized;
        EXPECT_TRUE(main->Close(false));
        wxTheApp->Yield(true);
        EXPECT_EQ(WindowMain::get(), nullptr) << "the frame is gone";
        EXPECT_EQ(Options::getString("WindowInfo", "MainPos", "").utf8_string(), c.pos);
        EXPECT_EQ(Options::getString("WindowInfo", "MainSize", "").utf8_string(), c.size);
        EXPECT_EQ(Options::getString("WindowInfo", "MainMaximized", "").utf8_string(), c.maximizedKey);
    }
}

TEST_F(WindowMainFrame, ATabThatRefusesKeepsTheFrameOpenWithItsOwnMessage)
{
    provideTabs(true);
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->m_activeDatabaseValid = true;
    main->init();
    main->start();
    CountingDialog* dialog = new CountingDialog(main);
    wxString title, page;
    guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
        title = d->GetTitle();
        page = d->getPage();
    });
    EXPECT_FALSE(main->Close(false));
    wxTheApp->Yield(true);
    EXPECT_TRUE(answerer.seen());
    EXPECT_EQ(title, "Texas Holdem Busy");
    EXPECT_NE(page.Find("A report is still being computed."), wxNOT_FOUND);
    EXPECT_EQ(dialog->asked, 0) << "the dialogs are not asked after a tab refused";
    EXPECT_EQ(WindowMain::get(), main);
    EXPECT_EQ(Options::getString("WindowInfo", "MainSize", ""), "") << "nothing stored";

    // A forced close asks nobody.
    main->abort();
    wxTheApp->Yield(true);
    EXPECT_EQ(WindowMain::get(), nullptr);
}

TEST_F(WindowMainFrame, SelectedTabIsRememberedAndRestoredAtTheFirstVisibleTick)
{
    provideTabs();
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->m_activeDatabaseValid = true;
    main->init();
    main->getNotebook()->SetSelection(2);
    delete main;
    EXPECT_EQ(Options::getInteger("Tabs", "Last:WindowMain", -1), 2);

    main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->m_activeDatabaseValid = true;
    main->init();
    EXPECT_EQ(main->getNotebook()->GetSelection(), 0);
    main->start();
    wxTimer timer;
    wxTimerEvent tick(timer);
    main->tmrRefresh(tick);
    EXPECT_EQ(main->getNotebook()->GetSelection(), 2);
}

namespace {

// The main window started and shown as the program starts it, once the
// frame has grown to the Import tab's first size (its log lines show).
WindowMain* startedMainWindow()
{
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->m_activeDatabaseValid = true;
    main->init();
    main->start();
    EXPECT_TRUE(guitest::pumpUntil([&] { return main->IsShownOnScreen(); }));
    wxTextCtrl* log = main->getWindowImport()->getLog();
    guitest::pumpUntil([&] { return log->GetSize().y >= 4 * log->GetCharHeight(); }, 2000);
    return main;
}

} // namespace

TEST_F(WindowMainFrame, ScreenshotOfTheMainWindow)
{
    WindowMain* main = startedMainWindow();
    main->Refresh();
    main->Update();
    guitest::pumpUntil([] { return false; }, 300);
    // Every text reads whole, but for the folder paths under the test's home,
    // which are longer than a user's.
    std::vector<wxString> cut = guitest::cutTexts<ReportCtrl>(main);
    std::erase_if(cut, [](const wxString& text) { return text.StartsWith(wxGetHomeDir()); });
    EXPECT_EQ(cut, std::vector<wxString>{}) << "main-window";
    EXPECT_TRUE(guitest::screenshot(main, "main-window"));
}

// At the first start (no stored size), and with a stored size too small for
// this desktop's controls, the Import tab's status log shows a few lines: the
// frame grows to fit the tab, within the screen, and is not made smaller
// again. (Squeezed to a sliver, the log's scroll bar made the toolkit print a
// critical warning at every layout, as during a backup or a restore.)
TEST_F(WindowMainFrame, TheImportLogShowsLinesAtTheFirstStart)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored size of 1020 x 680" : "no stored size");
        if (stored)
            ApplicationOptions::setWindowSize("Main", 1020, 680);
        provideTabs();
        WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
        main->m_activeDatabaseValid = true;
        main->init();
        main->start();
        ASSERT_TRUE(guitest::pumpUntil([&] { return main->IsShownOnScreen(); }));
        WindowImport* import = main->getWindowImport();
        ASSERT_NE(import, nullptr);
        wxTextCtrl* log = import->getLog();
        guitest::pumpUntil([&] { return log->GetSize().y >= 4 * log->GetCharHeight(); }, 2000);
        EXPECT_GE(log->GetSize().y, 4 * log->GetCharHeight()) << "log " << log->GetSize().y << " px high in a frame "
                                                               << main->GetSize().y << " px high";
        const wxRect screen = wxGetClientDisplayRect();
        EXPECT_LE(main->GetSize().y, screen.height);
        EXPECT_GE(main->GetSize().y, 680);
        // Made smaller by the user, it keeps the log's lines.
        main->SetSize(main->GetSize().x, 650);
        guitest::pumpUntil([] { return false; }, 300);
        EXPECT_GE(log->GetSize().y, 4 * log->GetCharHeight()) << "after a resize to 650 px";
        main->Destroy();
        guitest::pumpUntil([] { return false; }, 100);
    }
}

// Under a window manager the toolkit shows a new frame only once the manager
// has told it the size of its frame. The main window is laid out at its own
// size from that first show: no control is given less room than it needs
// (the menu bar's items were, at a 2 x 1 pixel placeholder, which the
// toolkit reports on standard error), and the Import log keeps its lines
// below the title bar.
TEST_F(WindowMainFrame, UnderAWindowManagerTheFirstShowGivesEveryControlItsRoom)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored size of 1020 x 680" : "no stored size");
        if (stored)
            ApplicationOptions::setWindowSize("Main", 1020, 680);
        provideTabs();
        vltest::StderrCapture errors;
        WindowMain* main = startedMainWindow();
        wxTextCtrl* log = main->getWindowImport()->getLog();
        guitest::pumpUntil([] { return false; }, 300);
        const std::string written = errors.text();
        EXPECT_EQ(written.find("Gtk-CRITICAL"), std::string::npos) << written;
        EXPECT_GE(log->GetSize().y, 4 * log->GetCharHeight());
        main->Destroy();
        guitest::pumpUntil([] { return false; }, 100);
    }
}
