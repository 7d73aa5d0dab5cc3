// The report builder tab and its dialogs inside a statistics tab: choosing
// sections and reports, the editing copy and its saving rules, running a
// report for one player or all of them on imported PokerStars hands, the
// hand actions of a hands report, report files, and the filter, sorting and
// advanced dialogs.
#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Gui/Stats/StatsViewServices.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Gui/Stats/WindowStatsTab.h"
#include "Gui/Stats/WindowStatsTabReports.h"
#include "Gui/Stats/WindowStatsTabReportsDialogs.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using guitest::pumpUntil;
using guitest::windowShot;

// The section most tests work in. chooseSection looks it up with regard to case, so the text must
// match the chooser's entry exactly.
const char* const kSection = "Holdem Cash Player Statistics";

// A dialog the test drives without its modal loop, shown for the picture.
void dialogShot(wxDialog& dialog, const wxString& name)
{
    // Shown without a modal loop, so control comes straight back and the test can go on driving
    // the dialog.
    dialog.Show();
    dialog.Raise();
    // Lets the dialog lay out and paint before its texts are measured and the picture is taken.
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(&dialog), std::vector<wxString>{}) << name;
    windowShot(&dialog, name);
    dialog.Hide();
}

// Stands in for the windows that open a hand or the replayer, and writes down each request
// instead. It registers itself while it lives, and as a member of the fixture it is in place
// before SetUp and until the test object goes.
class RecordingWindows : public StatsDialogServices
{
public:
    RecordingWindows() { StatsDialogServices::set(this); }
    ~RecordingWindows() override { StatsDialogServices::set(nullptr); }

    void hoWindowFrameHandHistoryOpen(int handId, int siteId, const wxString& label, const wxString& game,
                                      const wxString& kind) override
    {
        // The fields are joined into one line, so a test can compare a whole request as text, such
        // as "hand 7 100 123 Holdem Cash".
        calls.push_back(wxString::Format("hand %d %d %s %s %s", handId, siteId, label, game, kind));
    }
    void windowFrameReplayerOpen(const Array<wxString>& histories) override
    {
        // Holds the histories of the latest play request alone, while calls keeps growing until a
        // test clears it.
        played.clear();
        for (int i = 0; i < histories.getSize(); ++i)
            played.push_back(histories.access(i));
        calls.push_back("play");
    }

    std::vector<wxString> calls;
    std::vector<wxString> played;
};

// The filter dialog as the simple-filter button sees it: a modeless window
// that edits the filter in place and destroys itself when closed.
class ScriptedFilterDialog : public StatsViewServices
{
public:
    ScriptedFilterDialog() { StatsViewServices::set(this); }
    ~ScriptedFilterDialog() override { StatsViewServices::set(nullptr); }

    // Plays the user's part: returns an open dialog at once and changes the filter later, from the
    // event loop. The request is recorded before the refusal is considered, so refused requests
    // count in calls too.
    wxWindow* hoWindowDialogFiltersDisplayFor(Filter& filter, const wxString& game, const wxString& type,
                                              const wxString&) override
    {
        calls.push_back(game + " " + type);
        if (refuse)
            return nullptr;
        wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "Filters");
        dialog->Show();
        // The queued function works on the caller's own filter through this pointer, so the caller
        // has to keep the filter alive until the dialog has closed.
        Filter* edited = &filter;
        const Array<wxString> values = limit;
        // Runs when the event loop next turns, which is after the caller has received the dialog
        // and begun to wait for it. Changing the filter right here would not test that wait.
        dialog->CallAfter([dialog, edited, values, this] {
            edited->clear();
            // With no values the filter stays cleared and so has no description, which is how a
            // test plays a user who removes all filters.
            if (values.getSize() > 0)
                edited->appendFilter("Limits", values, "Limit: NL 0.10");
            // Read while the caller is waiting, the one moment at which the other windows are
            // expected to be disabled.
            windowsDisabled = !wxTheApp->GetTopWindow()->IsEnabled();
            dialog->Destroy();
        });
        return dialog;
    }

    bool refuse = false;
    Array<wxString> limit;
    bool windowsDisabled = false;
    std::vector<wxString> calls;
};

// A statistics tab with fixed arguments, used as the host the builder needs around it. Tests call
// init but do not start it.
class TestStatsTab : public WindowStatsTab
{
public:
    explicit TestStatsTab(wxWindow* parent)
        : WindowStatsTab(parent, "Holdem Cash Player Statistics/Summary-Players", "builder-test", "Holdem", "Cash")
    {
    }
};

// Gives each test its own settings, database, statistics and filters, counts the rings of the
// bell, and offers helpers that drive the builder as its controls would. Handlers are called
// directly instead of through simulated mouse input, and dialogs are driven through a hook in
// place of their modal loop.
class ReportBuilder : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        // Image handlers are kept for the whole process and owned by wxImage, so the PNG handler
        // is added by the first test that finds it absent.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        // Replaces the sound with a counter. The function holds this fixture's address, so
        // TearDown has to take it out again.
        vlxSetBellHook([this] { ++m_bells; });
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The database must be active, and the directory above set, before the statistics and
        // filters are loaded.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Builder", m_db->name()), true));
        StatManager::inst()->loadStats();
        FilterManager::inst()->loadFilters();
    }
    void TearDown() override
    {
        // The dialog hook and the bell hook refer to the fixture or to locals of a test that has
        // already returned. They go first, so nothing that happens while the windows close can
        // call them.
        WindowStatsTabReports::setDialogHookForTests({});
        vlxSetBellHook({});
        if (m_frame)
            m_frame->Destroy();
        // The frame is deleted from the event loop, so the loop turns for a while before the
        // connections its grids use are cleared.
        pumpUntil([] { return false; }, 100);
        // The connections are closed before the test database object is released on the next line.
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        // StatManager is one object for the whole process and the tests add reports to it, so it
        // is loaded again, now from the restored directory.
        StatManager::inst()->loadStats();
        ThreadPool::inst()->shutdown();
    }

    // The caller checks for the fixtures first (VLTEST_REQUIRE_FIXTURES at
    // the test's level), so that a skip ends the test, not only this helper.
    void importHands()
    {
        // Imports one cash file and waits for the import to end. The assertions below leave this
        // helper but not the calling test.
        registerSiteInterfaces();
        Array<wxString> files;
        const wxString base = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
        files.append(base + "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt");
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(600000));
    }

    // A statistics tab (never started, so nothing loads on its own) holding
    // the builder.
    WindowStatsTabReports* makeBuilder(const wxString& game = "Holdem", const wxString& type = "Cash",
                                       const wxSize& size = wxSize(1300, 720))
    {
        // Replaces m_frame without destroying an earlier frame, so a test that builds twice has to
        // destroy the first one itself, as the section test does in its loop.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Reports", wxPoint(0, 0), size);
        m_stats = new TestStatsTab(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_stats, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        // The tab is initialised first, because the builder below is created as a child of the
        // window getTabForParent returns.
        m_stats->init();
        auto* builder = new WindowStatsTabReports(m_stats->getTabForParent(), game, type);
        m_stats->addTab(builder, "Reports", true, -1);
        m_frame->Show();
        m_frame->Layout();
        // Gives the layout time to settle, so that sizes and labels are final when the test looks
        // at them.
        pumpUntil([] { return false; }, 150);
        return builder;
    }

    // Setting a combo box's selection in code sends no event in wxWidgets, so the handler is
    // called by hand with the event a user's choice would cause.
    static void chooseSection(WindowStatsTabReports* builder, const wxString& section)
    {
        builder->getSectionChooser()->SetSelection(builder->getSectionChooser()->FindString(section, true));
        wxCommandEvent event(wxEVT_COMBOBOX, WindowStatsTabReports::ID_SECTION);
        builder->cmbSection(event);
    }
    // Works like chooseSection. With a changed copy the handler may ask whether to save, so tests
    // that switch then need an answer ready.
    static void chooseReport(WindowStatsTabReports* builder, const wxString& report)
    {
        builder->getReportChooser()->SetSelection(builder->getReportChooser()->FindString(report, true));
        wxCommandEvent event(wxEVT_COMBOBOX, WindowStatsTabReports::ID_REPORT);
        builder->cmbReport(event);
    }
    // Calls what the picker calls when a statistic is chosen, once per name and in order. Repeated
    // names are kept: the sorting test adds "Hands" twice and relies on it.
    static void addStats(WindowStatsTabReports* builder, std::initializer_list<const char*> stats)
    {
        for (const char* s : stats)
            builder->stsAvlColSelected(builder->getPicker(), builder->section(), s);
    }
    // Calls a button's handler directly with an empty event. The button's enabled state and the
    // event routing play no part here.
    static void click(void (WindowStatsTabReports::*handler)(wxCommandEvent&), WindowStatsTabReports* builder)
    {
        wxCommandEvent event;
        (builder->*handler)(event);
    }
    static std::vector<wxString> entries(wxComboBox* chooser)
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < chooser->GetCount(); ++i)
            out.push_back(chooser->GetString(i));
        return out;
    }
    static std::vector<wxString> stats(WindowStatsTabReports* builder)
    {
        std::vector<wxString> out;
        const Array<wxString> list = builder->getReportStats();
        for (int i = 0; i < list.getSize(); ++i)
            out.push_back(list.access(i));
        return out;
    }
    // Waits in three steps: briefly for the load to begin, then for it to end, then a little
    // longer for the grid to settle. The first result is ignored, because a fast load may be over
    // before it is seen. The return value tells whether the load ended in time.
    static bool waitGrid(QueryReportCtrl* grid)
    {
        pumpUntil([&] { return grid->isLoading(); }, 300);
        bool ok = pumpUntil([&] { return !grid->isLoading(); }, 60000);
        pumpUntil([] { return false; }, 50);
        return ok;
    }
    // Finds a column by its title and gives -1 when there is none, so tests check the result
    // before they use it as an index.
    static int column(ReportCtrl* grid, const wxString& name)
    {
        for (int c = 0; c < grid->getColumnCount(); ++c)
            if (grid->getColumnName(c) == name)
                return c;
        return -1;
    }
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }
    // Reads the filter description shown in the first tab. "(none)" means the label was not found,
    // which keeps that case apart from an empty description.
    wxString filterLine()
    {
        wxStaticText* line = dynamic_cast<wxStaticText*>(
            m_stats->getTabs().access(0)->FindWindow(WindowStatsTab::ID_FILTER_INFO));
        return line ? line->GetLabel() : wxString("(none)");
    }

    wxString m_previous;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    // Counts rings since the start of the test or since a test last set it to 0.
    int m_bells = 0;
    wxFrame* m_frame = nullptr;
    // Belongs to m_frame as its child window, so it goes with the frame and is not deleted
    // separately.
    TestStatsTab* m_stats = nullptr;
    RecordingWindows m_windows;
    vltest::TempDir m_dir;
};

TEST_F(ReportBuilder, SectionsAreThoseOfTheGameAndKindAndHiddenReportsAreNotOffered)
{
    StatManager* manager = StatManager::inst();
    Array<wxString> one;
    one.append("Hands");
    manager->addReport(kSection, "_qd_hidden", "", one, {}, false, {}, {}, false, "", false);
    // The last argument marks the report as protected. The three reports differ in this flag and
    // in the name's "_qd_" prefix, the two things that decide whether the chooser offers them.
    manager->addReport(kSection, "Locked", "", one, {}, false, {}, {}, false, "", true);
    manager->addReport(kSection, "Mine", "", one, {}, false, {}, {}, false, "", false);

    struct Case
    {
        const char* game;
        const char* type;
        const char* prefix;
    } cases[] = {{"Holdem", "Cash", "holdem cash"}, {"Omaha", "Tournament", "omaha tournament"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        auto* builder = makeBuilder(c.game, c.type);
        const std::vector<wxString> sections = entries(builder->getSectionChooser());
        ASSERT_FALSE(sections.empty());
        for (const wxString& s : sections)
            EXPECT_TRUE(s.Lower().StartsWith(c.prefix)) << s;
        // Counts the sections of the game and kind straight from the manager. Together with the
        // prefix check above, an equal count shows that none was left out.
        size_t expected = 0;
        const Array<wxString> all = manager->getSections();
        for (int i = 0; i < all.getSize(); ++i)
            expected += all.access(i).Lower().StartsWith(c.prefix) ? 1 : 0;
        EXPECT_EQ(sections.size(), expected);
        m_frame->Destroy();
        // Cleared so that TearDown does not destroy the same frame a second time if the test ends
        // before another is made.
        m_frame = nullptr;
        pumpUntil([] { return false; }, 50);
    }

    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    EXPECT_EQ(builder->section(), kSection);
    // The list of available statistics must follow the chosen section, or a user could add
    // statistics the report's section does not have.
    EXPECT_EQ(builder->getPicker()->getSection(), kSection);
    const std::vector<wxString> reports = entries(builder->getReportChooser());
    EXPECT_NE(std::find(reports.begin(), reports.end(), "Mine"), reports.end());
    EXPECT_EQ(std::find(reports.begin(), reports.end(), "Locked"), reports.end()) << "protected";
    EXPECT_EQ(std::find(reports.begin(), reports.end(), "_qd_hidden"), reports.end());
    // Covers the reports that ship with the section as well as the three added above.
    for (const wxString& r : reports)
        EXPECT_FALSE(manager->getReportProtected(kSection, r)) << r;
}

// In a statistics tab as large as at the main window's smallest size
// (1024 x 700), a saved report's name and the first column's title read
// whole (they read "walk8 rep" and "mount Wo").
TEST_F(ReportBuilder, AtTheSmallestSizeTheReportsNameAndTheTitlesReadWhole)
{
    StatManager* manager = StatManager::inst();
    Array<wxString> stats;
    stats.append("Amount Won");
    stats.append("Hands");
    const wxString name = "walk8 report of the long name";
    manager->addReport(kSection, name, "", stats, {}, false, {}, {}, false, "", false);
    // The part of a 1024 x 700 main window that is left for the tab.
    auto* builder = makeBuilder("Holdem", "Cash", wxSize(980, 590));
    chooseSection(builder, kSection);
    chooseReport(builder, name);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(builder->getReportChooser()->GetStringSelection(), name);
    EXPECT_EQ(guitest::cutLabels(builder), std::vector<wxString>{});
    ReportCtrl* grid = builder->getResults()->getReport();
    // The grid shows the columns of a chosen report before it has been run, so the title can be
    // measured without any data.
    const int won = column(grid, "Amount Won");
    ASSERT_GE(won, 0);
    // Measured in the grid's own font, since the default font of a new device context would give
    // another width. The extra 10 pixels leave room around the text.
    wxClientDC dc(grid->getBodyWindow());
    dc.SetFont(grid->measureFont());
    EXPECT_GE(grid->getColumnWidth(won), dc.GetTextExtent("Amount Won").x + 10) << "the title before a run";
    EXPECT_TRUE(guitest::screenshot(m_frame, "report-builder-1024x700"));
}

TEST_F(ReportBuilder, SavingChecksSectionNameAndStatisticsAndNeverOverwritesUnasked)
{
    // wxNO is the answer to each message box unless a test sets another one for the next box with
    // answerNext.
    vltest::RecordingBoxes boxes(wxNO);
    auto* builder = makeBuilder();
    StatManager* manager = StatManager::inst();
    Array<wxString> one;
    one.append("Hands");
    manager->addReport(kSection, "Locked", "", one, {}, false, {}, {}, false, "", true);
    manager->addReport(kSection, "Other", "", one, {}, false, {}, {}, false, "", false);

    // Each missing piece is named, in this order, and nothing is stored.
    struct Step
    {
        // The first row lacks section, name and statistics at once, yet the section alone may be
        // named. Each later row supplies more, so the captions also prove the order of the checks.
        const char* section;
        const char* name;
        bool stats;
        const char* caption;
    } steps[] = {{"", "", false, "Section Required"},
                 {"", "Named", true, "Section Required"},
                 {kSection, "", true, "Name Required"},
                 {kSection, "Named", false, "Statistic Required"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        // Set directly and not through the chooser, because an empty section is not something the
        // chooser offers.
        builder->section() = s.section;
        builder->getNameField()->ChangeValue(s.name);
        // Starts each step from an empty copy, so statistics added in the step before do not
        // count. The name is then written again, so that the step does not depend on what loading
        // does to the field.
        builder->loadReport(wxEmptyString, wxEmptyString);
        builder->getNameField()->ChangeValue(s.name);
        if (s.stats)
            addStats(builder, {"Hands"});
        boxes.reset();
        click(&WindowStatsTabReports::btnSave, builder);
        // One box per click: the save stops at the first missing piece and does not go on to the
        // next.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, s.caption);
        EXPECT_FALSE(manager->containsReport(kSection, "Named"));
    }

    chooseSection(builder, kSection);
    addStats(builder, {"Player", "Hands"});
    EXPECT_TRUE(builder->changed());

    // A protected name is refused; an unprotected one asks, and No keeps the
    // copy changed and the stored report as it was.
    builder->getNameField()->ChangeValue("Locked");
    boxes.reset();
    click(&WindowStatsTabReports::btnSave, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Save");
    builder->getNameField()->ChangeValue("Other");
    boxes.reset();
    click(&WindowStatsTabReports::btnSave, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Overwrite Existing?");
    EXPECT_TRUE(builder->changed());
    // The copy holds two statistics and the stored "Other" still one, so a count of 1 shows that
    // it was not overwritten.
    EXPECT_EQ(manager->getReportStats(kSection, "Other", false).getSize(), 1);

    // A new name is stored and becomes the chosen report.
    builder->getNameField()->ChangeValue("Named");
    boxes.reset();
    click(&WindowStatsTabReports::btnSave, builder);
    // A free name needs no question.
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(builder->changed());
    EXPECT_EQ(builder->report(), "Named");
    EXPECT_EQ(builder->getReportChooser()->GetValue(), "Named");
    EXPECT_EQ(manager->getReportStats(kSection, "Named", false).getSize(), 2);
    // The save reaches the disk and not just the manager's memory.
    EXPECT_TRUE(wxFileExists(Options::getConfigDirectory() + "/ReportsCustomized.vl3"));

    // After New, the name of the report chosen before is a saved report's
    // name like any other: the save asks, No keeps the stored report, Yes
    // replaces it.
    click(&WindowStatsTabReports::btnNew, builder);
    EXPECT_TRUE(stats(builder).empty());
    // New empties the list and forgets the report but stays in the section, so the user can go on
    // adding statistics at once.
    EXPECT_EQ(builder->section(), kSection);
    EXPECT_EQ(builder->report(), "");
    // Remove has no report to remove: the one chosen before stays.
    boxes.reset();
    click(&WindowStatsTabReports::btnRemove, builder);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(manager->containsReport(kSection, "Named"));
    builder->getNameField()->ChangeValue("Named");
    // One statistic now against two in the stored report, so the count tells below which version
    // is stored: 2 after No, 1 after Yes.
    addStats(builder, {"Hands"});
    boxes.reset();
    click(&WindowStatsTabReports::btnSave, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Overwrite Existing?");
    EXPECT_EQ(boxes.boxes[0].message, "A report with this name already exists.  Do you want to overwrite it?");
    EXPECT_TRUE(builder->changed());
    EXPECT_EQ(manager->getReportStats(kSection, "Named", false).getSize(), 2);
    boxes.reset();
    boxes.answerNext(wxYES);
    click(&WindowStatsTabReports::btnSave, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Overwrite Existing?");
    EXPECT_FALSE(builder->changed());
    EXPECT_EQ(builder->report(), "Named");
    EXPECT_EQ(manager->getReportStats(kSection, "Named", false).getSize(), 1);
    // Saved again under its own name, it asks nothing.
    addStats(builder, {"Player"});
    // The copy now belongs to "Named", so saving to that name is an ordinary update and not an
    // overwrite of some other report.
    boxes.reset();
    click(&WindowStatsTabReports::btnSave, builder);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(manager->getReportStats(kSection, "Named", false).getSize(), 2);

    // Remove asks, then the report is gone and the editor is empty.
    boxes.answerNext(wxYES);
    click(&WindowStatsTabReports::btnRemove, builder);
    EXPECT_FALSE(manager->containsReport(kSection, "Named"));
    EXPECT_TRUE(builder->getNameField()->GetValue().empty());
}

TEST_F(ReportBuilder, TheStatisticsListAddsMovesAndRemovesWithTheBellAtItsEnds)
{
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    // Three entries with the last one selected, the starting point for the moves traced in the
    // steps below.
    addStats(builder, {"Player", "Hands", "VP$IP"});
    EXPECT_EQ(stats(builder), (std::vector<wxString>{"Player", "Hands", "VP$IP"}));
    EXPECT_EQ(builder->getStatList()->getActiveRow(), 2) << "the added statistic is selected";

    // Each step goes on from the one before, with the selection following the moved entry. VP$IP
    // starts at row 2: down rings, up goes to row 1, up to row 0, up again rings, and down ends at
    // row 1.
    struct Step
    {
        void (WindowStatsTabReports::*handler)(wxCommandEvent&);
        int bells;
        std::vector<wxString> order;
    } steps[] = {
        {&WindowStatsTabReports::btnMoveDn, 1, {"Player", "Hands", "VP$IP"}},
        {&WindowStatsTabReports::btnMoveUp, 0, {"Player", "VP$IP", "Hands"}},
        {&WindowStatsTabReports::btnMoveUp, 0, {"VP$IP", "Player", "Hands"}},
        {&WindowStatsTabReports::btnMoveUp, 1, {"VP$IP", "Player", "Hands"}},
        {&WindowStatsTabReports::btnMoveDn, 0, {"Player", "VP$IP", "Hands"}},
    };
    for (const Step& s : steps) {
        m_bells = 0;
        click(s.handler, builder);
        EXPECT_EQ(m_bells, s.bells);
        EXPECT_EQ(stats(builder), s.order);
    }
    EXPECT_EQ(builder->getStatList()->getActiveRow(), 1);

    // Activating an entry of the report's list removes the selected one. The event carries the
    // list as its source, as a real double click would.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, WindowStatsTabReports::ID_USE_COL);
    activate.SetEventObject(builder->getStatList());
    builder->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(stats(builder), (std::vector<wxString>{"Player", "Hands"}));
    // The removal left nothing selected, so the same event, and then a move, can do no more than
    // ring.
    m_bells = 0;
    builder->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(m_bells, 1) << "nothing selected";
    click(&WindowStatsTabReports::btnMoveUp, builder);
    EXPECT_EQ(m_bells, 2);
    EXPECT_TRUE(builder->changed());
}

TEST_F(ReportBuilder, SwitchingReportsAsksToSaveAChangedCopy)
{
    vltest::RecordingBoxes boxes(wxNO);
    StatManager* manager = StatManager::inst();
    Array<wxString> one;
    one.append("Hands");
    // copy gives the second list elements of its own. Appending to it must not change the first,
    // whose single statistic is already the definition of "First".
    Array<wxString> two = one.copy();
    two.append("Player");
    manager->addReport(kSection, "First", "", one, {}, false, {}, {}, false, "", false);
    manager->addReport(kSection, "Second", "", two, {}, false, {}, {}, false, "", false);
    ASSERT_TRUE(manager->saveStats());
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    chooseReport(builder, "First");
    ASSERT_EQ(stats(builder), std::vector<wxString>{"Hands"});

    // Cancel keeps the copy and the chosen report; No drops the change;
    // Yes stores it before switching.
    struct Case
    {
        int answer;
        const char* shown;
        std::vector<wxString> firstStored;
    } cases[] = {{wxCANCEL, "First", {"Hands"}}, {wxNO, "Second", {"Hands"}}, {wxYES, "Second", {"Hands", "VP$IP"}}};
    // The cases build on each other, and their order matters: Yes comes last because it changes
    // the stored "First" that the other two expect to be unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Cancel leaves "First" chosen with its extra statistic, so the second case adds VP$IP to
        // a copy that already has it, and No then drops both. After No the builder shows "Second",
        // and the third case has to go back to "First", which asks nothing as the copy is
        // unchanged.
        if (builder->report() != "First")
            chooseReport(builder, "First");
        addStats(builder, {"VP$IP"});
        boxes.reset();
        boxes.answerNext(c.answer);
        chooseReport(builder, "Second");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Save Changes?");
        EXPECT_EQ(builder->report(), c.shown);
        // The helper has already moved the chooser to "Second" when the question comes up, so
        // after Cancel the builder has to set it back itself.
        EXPECT_EQ(builder->getReportChooser()->GetValue(), c.shown);
        const Array<wxString> stored = manager->getReportStats(kSection, "First", false);
        std::vector<wxString> names;
        for (int i = 0; i < stored.getSize(); ++i)
            names.push_back(stored.access(i));
        EXPECT_EQ(names, c.firstStored);
        if (c.answer == wxCANCEL) {
            EXPECT_TRUE(builder->changed());
            // After Cancel the edited list is still there. Otherwise the statistics stored for
            // "Second" are shown.
            EXPECT_EQ(stats(builder), (std::vector<wxString>{"Hands", "VP$IP"}));
        } else {
            EXPECT_FALSE(builder->changed());
            EXPECT_EQ(stats(builder), (std::vector<wxString>{"Hands", "Player"}));
        }
    }

    // Hide Config hides the editing column and comes back as Show Config.
    wxButton* hide = dynamic_cast<wxButton*>(builder->FindWindow(WindowStatsTabReports::ID_HIDE_CONFIG));
    ASSERT_NE(hide, nullptr);
    // The same handler hides and shows, and the button's label tells what the next click will do.
    click(&WindowStatsTabReports::btnHideConfig, builder);
    EXPECT_EQ(hide->GetLabel(), "Show Config");
    EXPECT_FALSE(builder->getStatList()->IsShown());
    click(&WindowStatsTabReports::btnHideConfig, builder);
    EXPECT_EQ(hide->GetLabel(), "Hide Config");
    EXPECT_TRUE(builder->getStatList()->IsShown());
}

TEST_F(ReportBuilder, ReportsRunForAllPlayersOrTheSelectedOneAsTheDatabaseSays)
{
    VLTEST_REQUIRE_FIXTURES();
    importHands();
    vltest::RecordingBoxes boxes(wxNO);
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    addStats(builder, {"Player", "Hands"});
    EXPECT_TRUE(builder->activePlayer()) << "a new report starts restricted to the active player";
    // Changed before the save, so that the restriction to a player is left out of the stored
    // report and every player gets a row.
    builder->activePlayer() = false;
    builder->getNameField()->ChangeValue("Everyone");
    click(&WindowStatsTabReports::btnSave, builder);
    ASSERT_TRUE(StatManager::inst()->containsReport(kSection, "Everyone"));

    // The statistics tab hands in the selected player first; a report for
    // all players drops it.
    const std::string hero = scalar("SELECT id_player FROM player WHERE player_name = 'Hero'");
    ASSERT_FALSE(hero.empty());
    Array<wxString> players;
    players.append(wxString::FromUTF8(hero));
    Filter none("Holdem Cash");
    // load passes the player and filter on before a report has been run. The rows come from the
    // run that follows.
    builder->load(players, none);
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_TRUE(waitGrid(builder->getResults()));
    ReportCtrl* grid = builder->getResults()->getReport();

    // The hand count of every player, taken from the tables, as the independent measure of the
    // report.
    std::map<wxString, wxString> expected;
    {
        const std::string list = scalar(
            "SELECT string_agg(p.player_name || '=' || n, ';') FROM (SELECT id_player, count(*) n FROM "
            "holdem_hand_player_statistics GROUP BY id_player) c JOIN player p ON p.id_player = c.id_player");
        // The list reads like "A=12;B=7". Splitting each pair at its last "=" keeps a player name
        // whole that contains that sign itself.
        wxStringTokenizer tokens(wxString::FromUTF8(list), ";");
        while (tokens.HasMoreTokens()) {
            const wxString pair = tokens.GetNextToken();
            expected[pair.BeforeLast('=')] = pair.AfterLast('=');
        }
    }
    const int player = column(grid, "Player");
    const int hands = column(grid, "Hands");
    ASSERT_GE(player, 0);
    ASSERT_GE(hands, 0);
    // Equal counts matter beside the check of each row: that check alone would not notice a player
    // missing from the grid.
    ASSERT_EQ(size_t(grid->getRowCount()), expected.size()) << grid->getEmptyText();
    // Counts are compared as numbers, because the grid may write the same count differently from
    // PostgreSQL, as in 12.00 and 12.
    auto number = [](const wxString& text) {
        double value = -1;
        text.ToCDouble(&value);
        return value;
    };
    for (int r = 0; r < grid->getRowCount(); ++r)
        EXPECT_EQ(number(grid->getDataIndex(r, hands)), number(expected[grid->getDataIndex(r, player)]))
            << grid->getDataIndex(r, player);
    // Every text reads whole (the grids' columns are the statistics a user
    // chose: as many as he likes, they scroll).
    EXPECT_EQ(guitest::cutLabels(m_frame), std::vector<wxString>{}) << "stats-reports-all-players";
    windowShot(m_frame, "stats-reports-all-players");

    // Restricted to the active player: his row only; without a player the
    // run is refused.
    builder->activePlayer() = true;
    // The flag was set behind the dialogs' back, so the change is marked by hand. The run then
    // asks to save, and the Yes prepared below stores the restriction before the report runs.
    builder->changed() = true;
    boxes.answerNext(wxYES);
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_TRUE(waitGrid(builder->getResults()));
    ASSERT_EQ(grid->getRowCount(), 1) << grid->getEmptyText();
    EXPECT_EQ(grid->getDataIndex(0, column(grid, "Player")), "Hero");
    EXPECT_EQ(number(grid->getDataIndex(0, column(grid, "Hands"))), number(expected["Hero"]));

    // A new player with rows on show runs the report again, for him.
    const std::string other = scalar("SELECT id_player FROM player WHERE player_name = 'Oswood'");
    ASSERT_FALSE(other.empty());
    Array<wxString> next;
    next.append(wxString::FromUTF8(other));
    // No click on the run button follows: telling the builder about the player and loading his id
    // must be enough to bring new rows.
    builder->playerInfo(std::stoi(other), "Oswood", "PokerStars");
    builder->load(next, none);
    ASSERT_TRUE(waitGrid(builder->getResults()));
    ASSERT_EQ(grid->getRowCount(), 1) << grid->getEmptyText();
    EXPECT_EQ(grid->getDataIndex(0, column(grid, "Player")), "Oswood");

    // The tab's reset (its player list reloading, as after a change of the
    // active database): the rows of the player before go, and the next
    // player's load runs the report again.
    builder->reset();
    // The old player's rows must be gone at once and not stay until the next load.
    EXPECT_EQ(grid->getRowCount(), 0);
    builder->playerInfo(std::stoi(hero), "Hero", "PokerStars");
    builder->load(players, none);
    ASSERT_TRUE(waitGrid(builder->getResults()));
    ASSERT_EQ(grid->getRowCount(), 1) << grid->getEmptyText();
    EXPECT_EQ(grid->getDataIndex(0, column(grid, "Player")), "Hero");

    boxes.reset();
    // The report is restricted to the active player, so an empty player list leaves nothing to run
    // it for. The box shown last is the one that counts.
    builder->load(Array<wxString>(), none);
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().caption, "Must Select Player");

    boxes.reset();
    // Choosing the section again leaves no report chosen, even though it is the same section.
    chooseSection(builder, kSection);
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Must Select Report");
}

TEST_F(ReportBuilder, TheReportsSimpleFilterReplacesTheTabsFilterUnlessAChangeIsNotSaved)
{
    vltest::RecordingBoxes boxes(wxNO);
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    addStats(builder, {"Player", "Hands"});
    Filter simple("Holdem Cash");
    Array<wxString> limit;
    limit.append("1");
    simple.appendFilter("Limits", limit, "Limit: NL 0.10");
    // The builder keeps the simple filter in the text form made by save, which is also what is
    // stored with the report and compared below.
    builder->filterSimple() = simple.save();
    builder->getNameField()->ChangeValue("Simple");
    click(&WindowStatsTabReports::btnSave, builder);
    ASSERT_EQ(StatManager::inst()->getReportFilterSimple(kSection, "Simple"), simple.save());

    // A filter on the site, so its description cannot be confused with that of the report's own
    // filter on limits.
    Filter tabFilter("Holdem Cash");
    Array<wxString> site;
    site.append("100");
    tabFilter.appendFilter("Sites", site, "Site: PokerStars");
    Array<wxString> players;
    players.append("1");
    // No hands are imported here. The test looks at the filter line and the editing copy, which do
    // not need rows.
    builder->load(players, tabFilter);
    click(&WindowStatsTabReports::btnRunReport, builder);
    EXPECT_TRUE(filterLine().StartsWith("[Report Default Filter]  ")) << filterLine();
    // The prefix tells the user that the tab's filter has been replaced, and the rest describes
    // the filter now in force.
    EXPECT_NE(filterLine().Find("NL 0.10"), wxNOT_FOUND) << filterLine();

    // A changed copy not saved: the stored report runs under the tab's
    // filter, and the copy stays changed.
    addStats(builder, {"VP$IP"});
    // The default answer No applies. The run goes ahead all the same, but under the tab's filter,
    // so the line has neither the prefix nor the limit.
    boxes.reset();
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Save Changes");
    EXPECT_EQ(filterLine(), "Site: PokerStars");
    EXPECT_TRUE(builder->changed());
    EXPECT_EQ(StatManager::inst()->getReportStats(kSection, "Simple", false).getSize(), 2);

    // A player change empties the filter expressions and reloads the stored
    // report, dropping the unsaved statistic.
    builder->filters().append("cnt_hands > 0");
    // Two steps are needed for the change of player: this call empties the expressions, and the
    // load after it brings back the stored report.
    builder->playerInfo(2, "Other", "PokerStars");
    EXPECT_EQ(builder->filters().getSize(), 0);
    builder->load(players, tabFilter);
    EXPECT_EQ(stats(builder), (std::vector<wxString>{"Player", "Hands"}));
    EXPECT_FALSE(builder->changed());
}

TEST_F(ReportBuilder, HandReportsOpenTheHandAndPlayEveryRowInGridOrder)
{
    VLTEST_REQUIRE_FIXTURES();
    importHands();
    vltest::RecordingBoxes boxes(wxNO);
    auto* builder = makeBuilder();
    chooseSection(builder, "Holdem Cash Hand");
    addStats(builder, {"Hand #", "Amount Won"});
    builder->getNameField()->ChangeValue("My Hands");
    click(&WindowStatsTabReports::btnSave, builder);
    // Set and marked as changed after the save, so the run asks to save again, and the Yes below
    // stores the report for the active player.
    builder->activePlayer() = true;
    builder->changed() = true;
    boxes.answerNext(wxYES);
    const std::string hero = scalar("SELECT id_player FROM player WHERE player_name = 'Hero'");
    Array<wxString> players;
    players.append(wxString::FromUTF8(hero));
    Filter none("Holdem Cash");
    builder->load(players, none);
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_TRUE(waitGrid(builder->getResults()));
    ReportCtrl* grid = builder->getResults()->getReport();
    const std::string count =
        scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + hero);
    // One row for each of the player's hands, which the test of play below relies on when it
    // compares row by row.
    ASSERT_EQ(std::to_string(grid->getRowCount()), count) << grid->getEmptyText();
    // A hands report keeps its key in a first column of no width. This is what the hand actions go
    // by, as the test with a visible first column shows.
    ASSERT_EQ(grid->getColumnWidth(0), 0) << "the hand key";

    // Activating a row opens that hand.
    const wxString key = grid->getSortDataIndex(1, 0);
    // Indexes count from 0, so this activates the second row. Its key was read from the sort value
    // of column 0, and the part before the "-" is the hand's id in the database.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, WindowStatsTabReports::ID_RESULTS);
    activate.SetEventObject(grid);
    activate.SetIndex(1);
    builder->GetEventHandler()->ProcessEvent(activate);
    ASSERT_EQ(m_windows.calls.size(), 1u);
    const std::string number = scalar("SELECT hand_no FROM holdem_hand_summary WHERE id_hand = " +
                                      key.BeforeFirst('-').utf8_string());
    const std::string siteId = scalar("SELECT id_site FROM holdem_hand_summary WHERE id_hand = " +
                                      key.BeforeFirst('-').utf8_string());
    // The window is asked for by the ids of the hand and its site, with the site's own hand number
    // as the label.
    EXPECT_EQ(m_windows.calls[0], "hand " + key.BeforeFirst('-') + " " + wxString::FromUTF8(siteId) + " " +
                                      wxString::FromUTF8(number) + " Holdem Cash");

    // Play gives every row's stored history, in grid order.
    m_windows.calls.clear();
    builder->btnPlay(builder->getResults());
    ASSERT_EQ(m_windows.calls, std::vector<wxString>{"play"});
    // One history per row, which is checked first since the loop indexes the list by row.
    ASSERT_EQ(int(m_windows.played.size()), grid->getRowCount());
    for (int r = 0; r < grid->getRowCount(); ++r)
        EXPECT_EQ(m_windows.played[size_t(r)].utf8_string(),
                  scalar("SELECT history FROM holdem_hand_histories WHERE id_hand = " +
                         grid->getSortDataIndex(r, 0).BeforeFirst('-').utf8_string()));

    // One malformed key anywhere opens nothing.
    m_windows.calls.clear();
    // Only the last row is damaged, yet play must open nothing: a replay that silently lacks a
    // hand would not match the grid.
    grid->setDataIndex(grid->getRowCount() - 1, 0, "x", "12-C");
    builder->btnPlay(builder->getResults());
    EXPECT_TRUE(m_windows.calls.empty());
    // The event still points at row 1, whose key is whole, so this one opens. The next line spoils
    // that key too, and the same event then adds no second call, which leaves the count at 1.
    builder->GetEventHandler()->ProcessEvent(activate);
    grid->setDataIndex(1, 0, "x", "1-2-3");
    builder->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(m_windows.calls.size(), 1u) << "only the well-formed key opened a hand";
}

TEST_F(ReportBuilder, PlayAndHandOpeningIgnoreAReportWithAVisibleFirstColumn)
{
    VLTEST_REQUIRE_FIXTURES();
    importHands();
    vltest::RecordingBoxes boxes(wxNO);
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    // The first column of this report is "Player" with a width of its own, not a hidden key, so
    // its rows do not stand for hands.
    addStats(builder, {"Player", "Hands"});
    builder->getNameField()->ChangeValue("Players");
    builder->activePlayer() = false;
    click(&WindowStatsTabReports::btnSave, builder);
    Filter none("Holdem Cash");
    // An empty player list is enough here, as the report is not restricted to the active player.
    builder->load(Array<wxString>(), none);
    click(&WindowStatsTabReports::btnRunReport, builder);
    ASSERT_TRUE(waitGrid(builder->getResults()));
    // Makes sure there are rows to act on. Without any, the test would pass whatever play and
    // activation do.
    ASSERT_GT(builder->getResults()->getReport()->getRowCount(), 0);
    builder->btnPlay(builder->getResults());
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, WindowStatsTabReports::ID_RESULTS);
    activate.SetEventObject(builder->getResults()->getReport());
    activate.SetIndex(0);
    builder->GetEventHandler()->ProcessEvent(activate);
    EXPECT_TRUE(m_windows.calls.empty());
}

TEST_F(ReportBuilder, ReportFilesExportAndImportThroughTheEngineAndBadFilesChangeNothing)
{
    struct Name
    {
        const char* report;
        // A slash would be read as a directory separator and becomes "_", while quotes and spaces
        // stay as they are.
        const char* file;
    } names[] = {{"Plain", "Plain.vl3rpt"}, {"A/B", "A_B.vl3rpt"}, {"it's \"x\"", "it's \"x\".vl3rpt"}};
    for (const Name& n : names)
        EXPECT_EQ(WindowStatsTabReports::exportFileName(wxString::FromUTF8(n.report)), wxString::FromUTF8(n.file));

    vltest::RecordingBoxes boxes(wxNO);
    vltest::ScriptedChooser chooser;
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    addStats(builder, {"Player", "Hands", "VP$IP"});
    builder->getNameField()->ChangeValue("Round/Trip");

    // Unsaved: asked, and No exports nothing.
    click(&WindowStatsTabReports::btnExp, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Save changes to this report? Unsaved reports cannot be exported.");
    // The question comes before the file dialog, so a user who says No is not asked for a file
    // name.
    EXPECT_TRUE(chooser.calls.empty());

    click(&WindowStatsTabReports::btnSave, builder);
    const wxString path = wxString::FromUTF8(m_dir.path() + "/round.vl3rpt");
    chooser.answer({path});
    click(&WindowStatsTabReports::btnExp, builder);
    ASSERT_EQ(chooser.calls.size(), 1u);
    // The suggested name comes from the report's name by the rule tested at the top, with
    // "Round/Trip" becoming "Round_Trip".
    EXPECT_EQ(chooser.calls[0].start, "Round_Trip.vl3rpt");
    ASSERT_TRUE(wxFileExists(path));

    // The report is removed so that the import has to bring it back from the file. Otherwise the
    // checks below could be met by the report still in memory.
    boxes.answerNext(wxYES);
    click(&WindowStatsTabReports::btnRemove, builder);
    ASSERT_FALSE(StatManager::inst()->containsReport(kSection, "Round/Trip"));

    boxes.reset();
    chooser.answer({path});
    click(&WindowStatsTabReports::btnImp, builder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, wxString("Report Imported: [") + kSection + "] Round/Trip");
    // The imported report is also chosen in the editor, under its true name with the slash, which
    // must therefore come from the file's content and not from its name.
    EXPECT_EQ(builder->report(), "Round/Trip");
    EXPECT_EQ(builder->getReportChooser()->GetValue(), "Round/Trip");
    EXPECT_EQ(stats(builder), (std::vector<wxString>{"Player", "Hands", "VP$IP"}));

    // Damaged and foreign files: the engine's error, nothing stored.
    const Array<wxString> before = StatManager::inst()->getReports(kSection);
    struct Bad
    {
        const char* name;
        // The third content is the first 40 characters of the good export: it begins properly and
        // then breaks off.
        std::string content;
    } bad[] = {{"empty.vl3rpt", ""}, {"foreign.vl3rpt", "<xml>not a report</xml>"},
               {"cut.vl3rpt", vltest::readFile(path.utf8_string()).substr(0, 40)}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        const std::string file = m_dir.path() + "/" + b.name;
        vltest::writeFile(file, b.content);
        boxes.reset();
        chooser.answer({wxString::FromUTF8(file)});
        click(&WindowStatsTabReports::btnImp, builder);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Unable to Import Report");
        // An unchanged number of reports shows that no part of a bad file was stored, and the
        // report chosen before stays chosen.
        EXPECT_EQ(StatManager::inst()->getReports(kSection).getSize(), before.getSize());
        EXPECT_EQ(builder->report(), "Round/Trip");
    }
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

TEST_F(ReportBuilder, DialogsNeedASectionAndChangeTheCopyOnlyOnOK)
{
    auto* builder = makeBuilder();
    int shown = 0;
    // Takes the place of the modal loop: the builder hands over each finished dialog and treats
    // the returned code as the user's answer. Cancel is returned here, so the copy must stay
    // unchanged.
    WindowStatsTabReports::setDialogHookForTests([&](wxDialog&) {
        ++shown;
        return wxID_CANCEL;
    });
    wxHyperlinkEvent link(builder, -1, wxEmptyString);
    builder->hlFilters(link);
    builder->hlSorting(link);
    builder->hlAdvanced(link);
    // Without a section there are no statistics to filter or sort by, so each of the three links
    // rings instead of opening its dialog.
    EXPECT_EQ(m_bells, 3);
    EXPECT_EQ(shown, 0);

    chooseSection(builder, kSection);
    builder->hlFilters(link);
    builder->hlSorting(link);
    builder->hlAdvanced(link);
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(builder->changed()) << "cancelled";
}

TEST_F(ReportBuilder, FilterDialogEditsExpressionsAndDropsWhatWasNotSaved)
{
    vltest::RecordingBoxes boxes(wxNO);
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    // Put straight into the copy, so the dialog opens with one filter and OK has something older
    // to keep.
    builder->filters().append("cnt_hands > 10");
    builder->activePlayer() = false;

    WindowStatsTabReports::setDialogHookForTests([&](wxDialog& d) {
        // A cast to a reference throws when another kind of dialog arrives, so a wrong dialog ends
        // the test instead of being driven as this one.
        EditFilters& dialog = dynamic_cast<EditFilters&>(d);
        wxCommandEvent none;
        EXPECT_EQ(dialog.GetTitle(), "Edit Report Filter");
        EXPECT_EQ(dialog.getList()->getRowCount(), 1);

        // Empty, then valid, then invalid expressions.
        boxes.reset();
        dialog.btnSave(none);
        EXPECT_EQ(boxes.messages(), std::vector<wxString>{"You must enter an expression"});
        dialog.getEditor()->setExpression("cnt_hands > 100");
        boxes.reset();
        // Checking an expression reports the result in a box either way. save below uses the box
        // for refusals and returns false.
        EXPECT_TRUE(EditFilters::validateFilter(&dialog));
        EXPECT_EQ(boxes.messages(), std::vector<wxString>{"Expression is valid!"});
        dialog.getEditor()->setExpression("cnt_hands >");
        boxes.reset();
        EXPECT_FALSE(dialog.save());
        EXPECT_EQ(boxes.messages(), std::vector<wxString>{"Expression is NOT valid!"});

        dialog.getEditor()->setExpression("cnt_hands > 100");
        dialog.btnSave(none);
        // The expression was a new one, so saving appends it. It becomes filter 1, the one now
        // being edited.
        EXPECT_EQ(dialog.getFilters().getSize(), 2);
        EXPECT_EQ(dialog.getIndex(), 1);

        // Removing the filter being edited leaves a new, empty one; saving
        // then appends.
        dialog.getList()->setActiveRow(1, false, false, false);
        boxes.answerNext(wxYES);
        dialog.btnRemove(none);
        // -1 marks a new filter that is not in the list yet. Without this, the next save would
        // write to the place of the removed one.
        EXPECT_EQ(dialog.getIndex(), -1);
        EXPECT_TRUE(dialog.getEditor()->getExpression().empty());
        EXPECT_EQ(dialog.getFilters().getSize(), 1);
        dialog.getEditor()->setExpression("cnt_hands > 5");
        dialog.btnSave(none);
        EXPECT_EQ(dialog.getFilters().getSize(), 2);
        EXPECT_EQ(dialog.getFilters().access(1), "cnt_hands > 5");

        // The close box asks about an unsaved expression; Cancel keeps the
        // dialog open.
        dialog.getEditor()->setExpression("cnt_hands > 6");
        // "cnt_hands > 6" stands in the editor but has not been saved, which is what the close box
        // has to notice.
        boxes.reset();
        boxes.answerNext(wxCANCEL);
        wxString message, caption;
        EXPECT_FALSE(dialog.canClose(message, caption));
        EXPECT_EQ(boxes.messages(), std::vector<wxString>{"Would you like to save the changes to the current filter?"});

        dialog.getActivePlayerBox()->SetValue(true);
        dialogShot(dialog, "stats-reports-filters-dialog");
        // OK takes over the saved list and the checkbox. The expression still in the editor is not
        // part of either, and the check after the dialog counts on that.
        dialog.btnOK(none);
        return dialog.GetReturnCode();
    });
    wxHyperlinkEvent link(builder, -1, wxEmptyString);
    builder->hlFilters(link);
    ASSERT_EQ(builder->filters().getSize(), 2);
    EXPECT_EQ(builder->filters().access(0), "cnt_hands > 10");
    EXPECT_EQ(builder->filters().access(1), "cnt_hands > 5") << "the unsaved expression is dropped";
    EXPECT_TRUE(builder->activePlayer());
    EXPECT_TRUE(builder->changed());
}

TEST_F(ReportBuilder, SimpleFiltersWaitForTheFilterDialogAndFollowItsDescription)
{
    vltest::RecordingBoxes boxes(wxOK);
    // Takes the place of the real filter dialog for this test and steps aside when it goes out of
    // scope.
    ScriptedFilterDialog filters;
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    WindowStatsTabReports::setDialogHookForTests([&](wxDialog& d) {
        EditFilters& dialog = dynamic_cast<EditFilters&>(d);
        wxCommandEvent none;
        EXPECT_EQ(dialog.getSimpleButton()->GetLabel(), "&Simple Filters");

        filters.limit.append("1");
        // Returns once the scripted dialog has destroyed itself, so the results can be checked on
        // the very next lines.
        dialog.btnSimple(none);
        EXPECT_TRUE(filters.windowsDisabled) << "the rest waits while the filter dialog is open";
        EXPECT_TRUE(wxTheApp->GetTopWindow()->IsEnabled()) << "and is enabled again afterwards";
        EXPECT_EQ(dialog.getSimpleButton()->GetLabel(), "&Simple Filters ON");
        EXPECT_EQ(dialog.getSimpleButton()->GetForegroundColour(), wxColour(0, 0, 255));
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(!boxes.boxes.empty() && boxes.boxes[0].caption == "Word of Caution");
        // The dialog holds the filter as saved text, and an empty text means that there is no
        // simple filter.
        EXPECT_FALSE(dialog.getFilterSimple().empty());

        // A dialog already open elsewhere: nothing changes.
        filters.refuse = true;
        // Kept for comparison: when no dialog could be opened, the filter set before must survive
        // unchanged.
        const wxString kept = dialog.getFilterSimple();
        dialog.btnSimple(none);
        EXPECT_EQ(dialog.getFilterSimple(), kept);
        filters.refuse = false;

        // A filter with no description clears the simple filter.
        filters.limit = Array<wxString>();
        dialog.btnSimple(none);
        EXPECT_TRUE(dialog.getFilterSimple().empty());
        EXPECT_EQ(dialog.getSimpleButton()->GetLabel(), "&Simple Filters");
        // The filter is put back so that OK has something to hand over to the builder.
        filters.limit.append("1");
        dialog.btnSimple(none);
        dialog.btnOK(none);
        return dialog.GetReturnCode();
    });
    wxHyperlinkEvent link(builder, -1, wxEmptyString);
    builder->hlFilters(link);
    // Four requests: set, refused, cleared and set again. The refused one was recorded too.
    EXPECT_EQ(filters.calls, (std::vector<wxString>(4, "Holdem Cash")));
    // The stored text is loaded into a new filter and described again, which shows that it can be
    // read back and is not merely non-empty.
    Filter stored;
    stored.load(builder->filterSimple());
    EXPECT_NE(stored.getFilterList(false).Find("NL 0.10"), wxNOT_FOUND) << builder->filterSimple();
}

TEST_F(ReportBuilder, SimpleFiltersComeFromTheRealFilterDialog)
{
    vltest::RecordingBoxes boxes(wxOK);
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    // Set by the queued function below. If the filter dialog never appears, this stays false and
    // the check at the end fails.
    bool seen = false;
    WindowStatsTabReports::setDialogHookForTests([&](wxDialog& d) {
        EditFilters& dialog = dynamic_cast<EditFilters&>(d);
        // While the builder waits, the player chooses "Today" and applies:
        // without a tab, Apply closes the dialog.
        wxTheApp->CallAfter([&] {
            // Queued before btnSimple is called and run by the event loop while btnSimple waits,
            // when the real dialog is open. The dialog is found by its type among all top-level
            // windows, since nothing returns a pointer to it.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* filters = dynamic_cast<HOWindowDialogFilters*>(w)) {
                    // An empty view key is the sign that the dialog was opened without a
                    // statistics tab behind it, the case in which Apply also closes it.
                    seen = filters->getViewKey().empty() && filters->getKind() == "Cash";
                    filters->choose(filters->getDateType(), "Today");
                    wxCommandEvent apply(wxEVT_BUTTON, HOWindowDialogFilters::ID_APPLY);
                    filters->GetEventHandler()->ProcessEvent(apply);
                }
        });
        wxCommandEvent none;
        dialog.btnSimple(none);
        EXPECT_EQ(dialog.getSimpleButton()->GetLabel(), "&Simple Filters ON");
        dialog.btnOK(none);
        return dialog.GetReturnCode();
    });
    wxHyperlinkEvent link(builder, -1, wxEmptyString);
    builder->hlFilters(link);
    EXPECT_TRUE(seen);
    Filter stored;
    stored.load(builder->filterSimple());
    EXPECT_EQ(stored.getFilterList(false), "Played Today") << builder->filterSimple();
}

TEST_F(ReportBuilder, SortingDialogOffersEachStatisticOnceAndTogglesDirections)
{
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    // "Hands" appears twice on purpose: a sort entry may hide one of the two, and the other must
    // still be offered.
    addStats(builder, {"Player", "Hands", "Hands", "VP$IP"});
    StatManager::st_orderby stored;
    stored.stat = "Hands";
    // Not the spelling the dialog writes itself, which is "dsc". The result below shows that OK
    // stores the entry in the dialog's spelling.
    stored.method = "desc";
    builder->orderBy().append(stored);

    WindowStatsTabReports::setDialogHookForTests([&](wxDialog& d) {
        EditSorting& dialog = dynamic_cast<EditSorting&>(d);
        wxCommandEvent none;
        ReportCtrl* available = dialog.getAvailable();
        ReportCtrl* sort = dialog.getSortList();
        EXPECT_EQ(sort->getRowCount(), 1);
        EXPECT_EQ(sort->getDataIndex(0, 1), "Descending") << "a stored direction other than asc";
        // One "Hands" of the two is hidden by the sort entry.
        EXPECT_EQ(available->getRowCount(), 3);
        // Player, Hands and VP$IP are left, so the second "Hands" now stands in row 1 and VP$IP in
        // row 2, the row selected below.
        EXPECT_EQ(available->getDataIndex(1, 0), "Hands");

        m_bells = 0;
        dialog.btnAdd(none);
        EXPECT_EQ(m_bells, 1) << "nothing selected";
        available->setActiveRow(2, false, false, false);
        dialog.btnAdd(none);
        EXPECT_EQ(sort->getRowCount(), 2);
        EXPECT_EQ(sort->getDataIndex(1, 0), "VP$IP");
        EXPECT_EQ(sort->getDataIndex(1, 1), "Ascending");
        // Nothing is selected in the sort list after adding, so the test selects the new entry
        // before it moves it.
        EXPECT_EQ(sort->getActiveRow(), -1);

        sort->setActiveRow(1, false, false, false);
        dialog.btnMvUp(none);
        EXPECT_EQ(sort->getDataIndex(0, 0), "VP$IP");
        EXPECT_EQ(sort->getActiveRow(), 0) << "the moved entry stays selected";
        // The entry is already at the top, so this rings a second time and changes nothing.
        dialog.btnMvUp(none);
        EXPECT_EQ(m_bells, 2);

        wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, -1);
        // Activating toggles the direction of the selected entry: VP$IP was added as ascending and
        // turns to descending.
        activate.SetEventObject(sort);
        dialog.lstActivate(activate);
        EXPECT_EQ(sort->getDataIndex(0, 1), "Descending");
        dialogShot(dialog, "stats-reports-sorting-dialog");
        dialog.btnOK(none);
        return dialog.GetReturnCode();
    });
    wxHyperlinkEvent link(builder, -1, wxEmptyString);
    builder->hlSorting(link);
    // The order in the list is the order of sorting: VP$IP, moved to the top, now comes before
    // "Hands".
    ASSERT_EQ(builder->orderBy().getSize(), 2);
    EXPECT_EQ(builder->orderBy().access(0).stat, "VP$IP");
    EXPECT_EQ(builder->orderBy().access(0).method, "dsc");
    EXPECT_EQ(builder->orderBy().access(1).stat, "Hands");
    EXPECT_EQ(builder->orderBy().access(1).method, "dsc");
    EXPECT_TRUE(builder->changed());
}

TEST_F(ReportBuilder, AdvancedDialogChecksTheRowColourAndKeepsOtherOverrides)
{
    vltest::RecordingBoxes boxes(wxOK);
    auto* builder = makeBuilder();
    chooseSection(builder, kSection);
    // An override the dialog does not edit, placed before the colour. It has to keep its value and
    // its place through every case below.
    StatManager::st_override other;
    other.key = "group_by";
    other.value = "x";
    StatManager::st_override colour;
    colour.key = "row_color";
    colour.value = "rgb(1,2,3)";
    builder->overrides().append(other);
    builder->overrides().append(colour);

    struct Case
    {
        const char* expression;
        const char* message; // the refusal, or "" when accepted
        // Null marks an expression that must be refused, while an empty text is a valid one that
        // is stored as empty.
        const char* stored;
    } cases[] = {
        {"", "", ""},
        {"if(cnt_hands>=0,rgb(225,255,255), rgb(255,225,225))", "", "if(cnt_hands>=0,rgb(225,255,255), rgb(255,225,225))"},
        {"cnt_hands + 1", "Color Condition expression must evaluate to a string!", nullptr},
        {"rgb(1,2", "Row Color expression is NOT valid!\nMismatched parenthesis in expression", nullptr},
    };
    // The cases share one builder, so each starts from what the last accepted one stored. The
    // refused ones open with the if expression of the second case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        boxes.reset();
        bool ended = false;
        WindowStatsTabReports::setDialogHookForTests([&](wxDialog& d) {
            EditAdvanced& dialog = dynamic_cast<EditAdvanced&>(d);
            // Shows that the dialog opens with the stored colour, found by its key at index 1, and
            // not with the override before it.
            EXPECT_EQ(dialog.getEditor()->getExpression(), builder->overrides().access(1).value);
            dialog.getEditor()->setExpression(c.expression);
            dialog.getSummaryBox()->SetValue(true);
            // Cleared first, so that wxID_OK afterwards can come only from btnOK having accepted
            // the expression.
            dialog.SetReturnCode(0);
            wxCommandEvent none;
            dialog.btnOK(none);
            ended = dialog.GetReturnCode() == wxID_OK;
            // One picture is enough, taken in the case with the empty expression.
            if (std::string(c.expression).empty())
                dialogShot(dialog, "stats-reports-advanced-dialog");
            // Passes the outcome on as a user would see it: a refused dialog stays open and can
            // then be left only by cancelling, so the builder must take nothing over.
            return ended ? wxID_OK : wxID_CANCEL;
        });
        wxHyperlinkEvent link(builder, -1, wxEmptyString);
        builder->hlAdvanced(link);
        if (c.stored) {
            EXPECT_TRUE(ended);
            EXPECT_TRUE(boxes.boxes.empty());
            ASSERT_EQ(builder->overrides().getSize(), 2) << "the colour override keeps its place";
            EXPECT_EQ(builder->overrides().access(0).value, "x");
            EXPECT_EQ(builder->overrides().access(1).key, "row_color");
            EXPECT_EQ(builder->overrides().access(1).value, c.stored);
            EXPECT_TRUE(builder->summary());
        } else {
            EXPECT_FALSE(ended) << "the dialog stays open";
            // The message tells the two refusals apart: a valid expression that gives a number,
            // and one that cannot be parsed, for which the parser's reason is added on a second
            // line.
            EXPECT_EQ(boxes.messages(), std::vector<wxString>{c.message});
        }
    }

    // Without a colour override, a new one is appended.
    builder->overrides() = Array<StatManager::st_override>();
    WindowStatsTabReports::setDialogHookForTests([&](wxDialog& d) {
        EditAdvanced& dialog = dynamic_cast<EditAdvanced&>(d);
        dialog.getEditor()->setExpression("rgb(9,9,9)");
        wxCommandEvent none;
        dialog.btnOK(none);
        return dialog.GetReturnCode();
    });
    wxHyperlinkEvent link(builder, -1, wxEmptyString);
    builder->hlAdvanced(link);
    // The one entry must be the colour, stored under the same "row_color" key that the dialog
    // looks for when it opens.
    ASSERT_EQ(builder->overrides().getSize(), 1);
    EXPECT_EQ(builder->overrides().access(0).key, "row_color");
    EXPECT_EQ(builder->overrides().access(0).value, "rgb(9,9,9)");
}

} // namespace
