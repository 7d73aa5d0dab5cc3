// The statistics windows on the imported PokerStars and Full Tilt fixtures
// (imported once per program), and the player list's search, choice and
// filters on small lists of the test's own.
#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "ShellTestUtil.h"
#include "FixtureFiles.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StatsTabFixture.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Database/LookupManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/QueryChoiceCtrl.h"
#include "Gui/Controls/QueryDisplayCtrl.h"
#include "Gui/Controls/QueryGraphCtrl.h"
#include "Gui/Controls/QueryPanelChoiceCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ResizerCtrl.h"
#include "Gui/Stats/HOTabGeneral.h"
#include "Gui/Stats/HOWindowStats.h"
#include "Gui/Stats/WindowStats.h"
#include "Gui/Stats/WindowStatsTabGeneric.h"
#include "Gui/Stats/WindowStatsTabGraphs.h"
#include "Gui/Stats/QueryGraphCtrlNew.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/statbox.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <unistd.h>

namespace {

using guitest::pumpUntil;

// Filled by the first test that calls useImported and kept between tests, so whatever a test
// changes in it must be put back. Googletest runs the tests of one suite together, so they share a
// single import until TearDownTestSuite releases it.
std::unique_ptr<vltest::PgTestDatabase> g_imported;
// Stays true for the rest of the program once an import fails. Later tests then skip at once
// instead of importing again and waiting up to twenty minutes for it.
bool g_importFailed = false;

// The parent of the build tree's data directory: "/b/Data" gives "/b". The program directory is
// the folder that holds Data, not Data itself.
wxString buildData()
{
    return wxFileName(wxString(vlBuildTreeDataDir())).GetPath();
}

class StatsWindow : public FreshSettings
{
public:
    // Derived fixtures inherit this, so it also runs after their suites, where the pointer is
    // already null and reset does nothing. Connections are cleared first so that no session is
    // open when the database object goes.
    static void TearDownTestSuite()
    {
        ConnectionManager::inst()->clearConnections(true);
        g_imported.reset();
    }

protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Comes before the test body, so the sites are known when useImported starts its import.
        registerSiteInterfaces();
        m_previous = Options::getDirectory();
        Options::setDirectory(buildData());
        // The hook captures this fixture, so it must be taken away before the fixture dies;
        // TearDown does that first.
        vlxSetBellHook([this] { ++bells; });
    }
    void TearDown() override
    {
        // Done before the windows go, so a bell rung while they close neither counts nor reaches a
        // fixture that is ending.
        vlxSetBellHook({});
        // A test that destroys its frame itself must set the pointer to null, or the frame would
        // be destroyed a second time here.
        if (m_frame)
            m_frame->Destroy();
        guitest::pumpUntil([] { return false; }, 100);
        ConnectionManager::inst()->clearConnections(true);
        // Released after the windows and the connections that used it. The imported database is
        // not touched here; it lives on for the next test.
        m_own.reset();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    // The database with every PokerStars and Full Tilt fixture, made active.
    bool useImported()
    {
        // On a developer's machine absent fixtures just make the caller skip. In CI the same state
        // is recorded as a failure as well, so the suite cannot pass there without having tested
        // them.
        if (!vltest::fixturesPresent()) {
            EXPECT_FALSE(vltest::runningInCi()) << "fixtures missing";
            return false;
        }
        if (g_importFailed)
            return false;
        // Taken before the database is created, because afterwards the two cases look the same. A
        // later test skips the import but still configures and activates the connection, since
        // TearDown cleared it.
        const bool fresh = !g_imported;
        if (fresh)
            g_imported = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Imported", g_imported->name());
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        if (fresh) {
            Array<wxString> files = vltest::fixtureTextFiles({"cash/Stars", "tour/Stars", "cash/FTP", "tour/FTP"});
            // The test before || keeps an import that did not start from being waited for. The
            // limit of 1200000 ms is twenty minutes, and running past it counts as a failed
            // import.
            g_importFailed = ImportManual::inst()->startImportingFiles(files, false) != wxOK ||
                             !vltest::waitForManualImport(1200000);
            EXPECT_FALSE(g_importFailed);
        }
        m_db = g_imported.get();
        return !g_importFailed;
    }

    // An empty database of the test's own, made active.
    void useOwn(const wxString& configured = "Own")
    {
        m_own = std::make_unique<vltest::PgTestDatabase>();
        // The returned name is the one the settings are stored under, so tests pass m_name to
        // getSetting and setSetting rather than the name of the PostgreSQL database.
        m_name = dbtest::addDatabase(configured, m_own->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        m_db = m_own.get();
    }

    // Needs a frame from newFrame. The content is given the frame's whole client area, and the
    // events run at the end let sizes and first paints settle before a test measures anything.
    void showFrame(wxWindow* content)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(content, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        pumpUntil([] { return false; }, 150);
    }

    static bool listLoaded(WindowStatsTab* tab)
    {
        return !tab->getPlayerList()->isLoading();
    }
    // Waits for the list to load and for the tab's deferred choice of row.
    static bool waitList(WindowStatsTab* tab)
    {
        // A list that has not begun to load also counts as loaded, so this belongs after a call
        // that starts a load, such as databaseChange, start or filterChange. The result tells a
        // finished load from a timeout.
        bool ok = pumpUntil([&] { return listLoaded(tab); }, 60000);
        pumpUntil([] { return false; }, 100);
        return ok;
    }
    static bool waitGrid(QueryReportCtrl* grid)
    {
        // Does not wait for a load to begin. When a load starts from a queued event, the caller
        // must first wait for isLoading to turn true, or the result describes the state before it.
        bool ok = pumpUntil([&] { return !grid->isLoading(); }, 60000);
        pumpUntil([] { return false; }, 50);
        return ok;
    }

    wxFrame* newFrame(const wxString& title, const wxSize& size = wxSize(1100, 700))
    {
        // Replaces the pointer without destroying an earlier frame, so a test that opens several
        // destroys the old one first.
        m_frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), size);
        return m_frame;
    }

    wxString m_previous;
    wxString m_name;
    std::unique_ptr<vltest::PgTestDatabase> m_own;
    // Points at either the shared imported database or the test's own and owns neither. Null until
    // useImported or useOwn has run.
    vltest::PgTestDatabase* m_db = nullptr;
    wxFrame* m_frame = nullptr;
    // Counts from the start of the test, including rings during set-up and loading, so tests
    // compare it with a value taken just before the action.
    int bells = 0;
};

// Index 0 is the cash page and 1 the tournament page. The cast gives null for a page of another
// class, which callers check before use.
WindowStatsTab* page(HOWindowStats* window, int index)
{
    return dynamic_cast<WindowStatsTab*>(window->getPages().access(index));
}

// Finds the page by the text on its tab and brings it to the front, which matters because a sub
// tab that is hidden puts off its load. Gives null for an unknown name and for a page of another
// class.
WindowStatsTabGeneric* subTab(WindowStatsTab* tab, const wxString& name)
{
    wxFlatNotebook* book = dynamic_cast<wxFlatNotebook*>(tab->getTabForParent());
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == name) {
            book->SetSelection(i);
            return dynamic_cast<WindowStatsTabGeneric*>(book->GetPage(i));
        }
    return nullptr;
}


// The tab's General sub-tab, chosen as a click on its tab does.
HOTabGeneral* generalTab(WindowStatsTab* tab)
{
    wxFlatNotebook* book = dynamic_cast<wxFlatNotebook*>(tab->getTabForParent());
    // Searches by class, not by title, so a renamed tab is still found.
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (auto* general = dynamic_cast<HOTabGeneral*>(book->GetPage(i))) {
            book->SetSelection(i);
            return general;
        }
    return nullptr;
}

// ---------------------------------------------------------------------------
// On the imported fixtures
// ---------------------------------------------------------------------------

// At the main window's first width the General tab's player details show
// whole: a PartyGaming player's site, and the longest icon description of
// the shipped rating rules.
TEST_F(StatsWindow, AtTheFirstWidthThePlayerDetailsShowWhole)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    // The frame takes the width under test from the start; the layout is not stretched or shrunk
    // to it later.
    HOWindowStats* window = new HOWindowStats(newFrame("Texas Holdem", wxSize(1020, 680)), "Holdem");
    window->init();
    showFrame(window);
    WindowStatsTab* cash = page(window, 0);
    ASSERT_NE(cash, nullptr);
    cash->databaseChange();
    ASSERT_TRUE(waitList(cash));
    HOTabGeneral* general = generalTab(cash);
    ASSERT_NE(general, nullptr);
    pumpUntil([] { return false; }, 200);
    // Ids of 0 and below are left out here as they are in the player lists' counts.
    const std::string id = m_db->scalar("SELECT min(id_player) FROM player WHERE id_player > 0");
    // Kept as text so it can go straight back into the closing UPDATE; a null icon is read, and
    // later written back, as 0.
    const std::string before = m_db->scalar("SELECT coalesce(val_icon, 0) FROM player WHERE id_player = " + id);
    const wxString longest = "Semi-Loose-Aggressive/Passive";
    ConnectionManager* cm = ConnectionManager::inst();
    const wxString kept = cm->getSetting(m_name, "icon_desc_5", "");
    // The descriptions are numbered from 1 and the icons from 0, so icon 4, set on the player
    // below, is described by icon_desc_5.
    cm->setSetting(m_name, "icon_desc_5", longest);
    m_db->exec("UPDATE player SET val_icon = 4 WHERE id_player = " + id);
    // Called directly rather than through the list, so the details can show a site the imported
    // files do not hold. The icon and its description are already stored, and the chooser's
    // selection below is checked against them.
    general->playerInfo(std::stoi(id), "Hero", "PartyGaming");
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(general->getIconChooser()->GetStringSelection(), longest);
    EXPECT_EQ(general->getSiteField()->GetValue(), "PartyGaming");
    // The helper returns the texts that are cut. Comparing them with an empty vector makes a
    // failure print which ones.
    EXPECT_EQ(guitest::cutLabels(general), std::vector<wxString>{});
    EXPECT_TRUE(guitest::screenshot(general, "general-player-details"));
    // The database is shared, so the old icon and description are put back. The checks above are
    // EXPECT, which continue after a failure, so these two lines are reached even when one of them
    // fails.
    m_db->exec("UPDATE player SET val_icon = " + before + " WHERE id_player = " + id);
    cm->setSetting(m_name, "icon_desc_5", kept);
}

// A name of 58 characters cuts where it shows, the whole name in a tip: the
// list's Player column keeps its width and Site stays in view, the bar's and
// the details' Site boxes read whole beside the name.
TEST_F(StatsWindow, ALongNameIsCutWithItsTipAndTheSiteStaysInView)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    // The join with the statistics makes sure the player has Hold'em cash hands and so appears in
    // this window's list; an arbitrary player might not.
    const std::string id = m_db->scalar(
        "SELECT min(p.id_player) FROM player p JOIN holdem_hand_player_statistics s ON s.id_player = p.id_player "
        "JOIN lookup_sites l ON l.id_site = p.id_site WHERE l.site_name = 'PokerStars'");
    const std::string before = m_db->scalar("SELECT player_name FROM player WHERE id_player = " + id);
    const wxString longName = "Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd";
    // Guards the test's own data: a shorter name could fit its field and make the checks for
    // cutting pointless.
    ASSERT_EQ(longName.length(), 58u);
    m_db->exec("UPDATE player SET player_name = '" + longName.ToStdString() + "' WHERE id_player = " + id);
    // An ASSERT returns from the test at once, so the old name is put back by a destructor and not
    // by a last statement. The dollar quotes let a name containing an apostrophe through
    // unchanged.
    struct Restore
    {
        vltest::PgTestDatabase* db;
        std::string sql;
        ~Restore() { db->exec(sql); }
    } restore{m_db, "UPDATE player SET player_name = $$" + before + "$$ WHERE id_player = " + id};

    HOWindowStats* window = new HOWindowStats(newFrame("Texas Holdem", wxSize(1024, 700)), "Holdem");
    window->init();
    showFrame(window);
    WindowStatsTab* cash = page(window, 0);
    ASSERT_NE(cash, nullptr);
    ReportCtrl* list = cash->getPlayerList()->getReport();
    // Read before the list loads the long name, so the comparison below shows whether loading it
    // widened the column.
    const int playerWidth = list->getColumnWidth(3);
    cash->databaseChange();
    ASSERT_TRUE(waitList(cash));
    // Found by id in cell 0, because the name has just been changed; cell 3 is the player's name.
    // The row stays -1 when the player is not listed, and the assertion after the loop stops the
    // test.
    int row = -1;
    for (int r = 0; r < list->getRowCount(); ++r)
        if (list->getDataIndex(r, 0) == wxString(id))
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_EQ(list->getDataIndex(row, 3), longName);
    list->setActiveRow(row, true, false, false);
    HOTabGeneral* general = generalTab(cash);
    ASSERT_NE(general, nullptr);
    // The details follow the chosen row through events, so the test waits for the name to arrive.
    // A timeout is not checked here; the comparisons of the field's value below report it.
    pumpUntil([&] { return general->getNameField()->GetValue() == longName; }, 5000);
    pumpUntil([] { return false; }, 300);

    EXPECT_EQ(list->getColumnWidth(3), playerWidth);
    EXPECT_EQ(guitest::columnsPastView(list), std::vector<wxString>{});
    EXPECT_EQ(guitest::cutCells(list), std::vector<wxString>{});
    // A field narrower than its text needs proves that the name is really cut, and then the tip
    // must hold the whole of it. The same is asked of the details and of the bar above the tabs.
    for (wxTextCtrl* name : {general->getNameField(), cash->getPlayerBox()}) {
        EXPECT_EQ(name->GetValue(), longName);
        EXPECT_LT(name->GetSize().x, guitest::fieldWidthFor(name, longName));
        EXPECT_EQ(name->GetToolTipText(), longName);
    }
    // The opposite demand: the site's field must be at least as wide as its text, so the long name
    // may not take room from it.
    for (wxTextCtrl* site : {general->getSiteField(), cash->getSiteBox()}) {
        EXPECT_EQ(site->GetValue(), "PokerStars");
        EXPECT_GE(site->GetSize().x, guitest::fieldWidthFor(site, "PokerStars"));
    }
    // The name field and the site beside it do not overlap.
    EXPECT_LE(general->getNameField()->GetRect().GetRight(), general->getSiteField()->GetRect().GetLeft());
    EXPECT_EQ(guitest::cutLabels(general), std::vector<wxString>{});
    EXPECT_EQ(guitest::cutLabels(cash), std::vector<wxString>{});
    EXPECT_TRUE(guitest::screenshot(m_frame, "stats-long-name"));
}

TEST_F(StatsWindow, HoldemCashListsThePlayersAndTheGenericTabEqualsDirectSql)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    HOWindowStats* window = new HOWindowStats(newFrame("Texas Holdem"), "Holdem");
    window->init();
    showFrame(window);
    WindowStatsTab* cash = page(window, 0);
    ASSERT_NE(cash, nullptr);
    ASSERT_EQ(window->getPages().getSize(), 2);
    cash->databaseChange();
    ASSERT_TRUE(waitList(cash));

    ReportCtrl* list = cash->getPlayerList()->getReport();
    // The list's own rule written as SQL: distinct players with Hold'em cash statistics, without
    // ids of 0 and below and without players that are an alias of another.
    const std::string expected = m_db->scalar(
        "SELECT count(DISTINCT p.id_player) FROM player p JOIN holdem_hand_player_statistics s USING (id_player) "
        "WHERE p.id_player > 0 AND coalesce(p.id_player_alias, 0) = 0");
    // A handful of players at least must be there, or the equality below could hold for a nearly
    // empty import.
    ASSERT_GT(std::stoi(expected), 10);
    EXPECT_EQ(std::to_string(list->getRowCount()), expected);
    // "my_player_id" is not set: the first row is the current player.
    EXPECT_EQ(list->getActiveRow(), 0);
    EXPECT_EQ(cash->getCurrentPlayer(), list->getDataIndex(0, 3));

    // The PokerStars player with the most Hold'em cash hands.
    const std::string top = m_db->scalar(
        "SELECT p.id_player || '|' || p.player_name FROM player p JOIN holdem_hand_player_statistics s "
        "USING (id_player) WHERE p.id_site = 100 GROUP BY p.id_player, p.player_name ORDER BY count(*) DESC, 1 LIMIT 1");
    // One scalar carries both values, split at the first bar: "42|Bob" gives "42" and "Bob". A bar
    // inside the name stays in the name.
    const std::string topId = top.substr(0, top.find('|'));
    const wxString topName = wxString::FromUTF8(top.substr(top.find('|') + 1));
    // Chosen before the jump, so Positions is the sub tab in front and loads as soon as the player
    // changes.
    WindowStatsTabGeneric* positions = subTab(cash, "Positions");
    ASSERT_NE(positions, nullptr);
    cash->gotoPlayer(topName, 100);
    EXPECT_EQ(cash->getCurrentPlayer(), topName);
    EXPECT_EQ(cash->getPlayerBox()->GetValue(), topName);
    EXPECT_EQ(cash->getSiteBox()->GetValue(), "PokerStars");
    // At the main window's first width the player's name and site show whole.
    m_frame->SetSize(1020, 680);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutLabels(cash), std::vector<wxString>{}) << "at 1020 pixels";
    // The bar's buttons end inside the tab.
    wxWindow* refresh = cash->FindWindow(WindowStatsTab::ID_REFRESH);
    ASSERT_NE(refresh, nullptr);
    // A child's rectangle is given in its parent's client coordinates, so the two can be compared
    // directly.
    EXPECT_LE(refresh->GetRect().GetRight(), cash->GetClientSize().x);
    // ... and inside the bar's box, with as much room to their right as
    // "Find:" has to its left (Refresh covered the box's line).
    wxWindow* bar = nullptr;
    wxWindow* findLabel = nullptr;
    // The first static box among the children is taken for the bar, while the label is known by
    // its text. A change to either would show in the two assertions after the loop.
    for (wxWindow* child : cash->GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child) && !bar)
            bar = child;
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == "Find:")
            findLabel = label;
    }
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(findLabel, nullptr);
    // Both gaps are measured in the tab's coordinates. With the box starting at 5 and the label at
    // 15 the left gap is 10, so for a box ending at 900 the button must end at 890 or before.
    EXPECT_GE(bar->GetRect().GetRight() - refresh->GetRect().GetRight(), findLabel->GetPosition().x - bar->GetPosition().x)
        << "the box ends at " << bar->GetRect().GetRight() << ", Refresh at " << refresh->GetRect().GetRight();
    EXPECT_TRUE(guitest::screenshot(m_frame, "stats-holdem-cash-1020"));
    m_frame->SetSize(1100, 700);

    QueryReportCtrl* byPosition = positions->findGrid("Positions");
    ASSERT_TRUE(waitGrid(byPosition));
    // One string describes the whole table: 5 hands in position 0 and 7 in position 1 give
    // "0:5|1:7|". The loop below builds the same from cells 0 and 2, so a wrong count, a lost row
    // or a wrong order makes them differ.
    const std::string direct = m_db->scalar(
        "SELECT string_agg(position || ':' || n, '|' ORDER BY position) || '|' FROM (SELECT \"position\", count(*) n "
        "FROM holdem_hand_player_statistics WHERE id_player = " +
        topId + " GROUP BY 1) t");
    std::string shown;
    ReportCtrl* grid = byPosition->getReport();
    for (int i = 0; i < grid->getRowCount(); ++i)
        shown += grid->getSortDataIndex(i, 0).utf8_string() + ":" + grid->getSortDataIndex(i, 2).utf8_string() + "|";
    EXPECT_EQ(shown, direct);
    // The summary row totals the hands as a whole number and leaves the
    // position number, whose sum means nothing, empty.
    EXPECT_EQ(byPosition->getQuery()->getFormattedSummary(2).utf8_string(),
              m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + topId));
    // For the player's percentage, checked next, adding counts matters: 1 of 10 hands and 30 of 40
    // make 31 of 50, or 62.0, where averaging 10 and 75 would give 42.5.
    EXPECT_EQ(byPosition->getQuery()->getFormattedSummary(0), "");
    // VP$IP's summary is the player's VP$IP over all the hands (the counts
    // summed), not the average of the positions' percentages.
    EXPECT_EQ(byPosition->getQuery()->getFormattedSummary(3).utf8_string(),
              m_db->scalar("SELECT to_char(100.0 * sum(CASE WHEN flg_vpip THEN 1 ELSE 0 END) / count(*), 'FM990.0') "
                           "FROM holdem_hand_player_statistics WHERE id_player = " +
                           topId));

    // Selecting a position fills the linked report with that position's hands.
    ASSERT_GT(grid->getRowCount(), 1);
    QueryReportCtrl* hands = positions->findGrid("PositionHands");
    // waitGrid does not wait for a load to begin, so this relies on the choice of row having
    // started the linked report's load by the time it returns.
    grid->setActiveRow(1, true, false, false);
    ASSERT_TRUE(waitGrid(hands));
    EXPECT_EQ(std::to_string(hands->getReport()->getRowCount()),
              m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + topId +
                           " AND \"position\" = " + grid->getSortDataIndex(1, 0).utf8_string()));
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(guitest::screenshot(m_frame, "stats-holdem-cash-positions"));
}

// Every report that the shipped tab files mark hands="true" opens the hand
// of the row it is activated on: the game's and kind's hand window, with the
// hand's id, site and number.
TEST_F(StatsWindow, EveryShippedHandsReportOpensTheHandOfItsRow)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    statstabtest::RecordingDialogs dialogs;
    // The page is the index in the window's notebook. The prefix completes table names, so
    // "tourney_holdem" leads to tourney_holdem_hand_player_statistics and
    // tourney_holdem_hand_summary.
    struct Case
    {
        const char* game;
        int page;
        const char* prefix; // of the hands' tables
        const char* kind;
    } cases[] = {
        {"Holdem", 0, "holdem", "Cash"},
        {"Holdem", 1, "tourney_holdem", "Tournament"},
        {"Omaha", 0, "omaha", "Cash"},
        {"Omaha", 1, "tourney_omaha", "Tournament"},
    };
    // Counts the cases that had hands to open. Without it the test would pass if the imported
    // files held none, because such cases are passed over.
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.kind);
        const std::string prefix = c.prefix;
        // The player with the most hands of that table, and the position
        // of the hands that the hands report lists first (the newest).
        const std::string top = m_db->scalar(
            "SELECT s.id_player || '|' || p.id_site || '|' || p.player_name FROM " + prefix +
            "_hand_player_statistics s JOIN player p USING (id_player) WHERE p.id_player > 0 AND "
            "coalesce(p.id_player_alias, 0) = 0 GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1");
        if (top.empty())
            continue; // the fixtures hold no such hands
        // Splits id, site and name at the first two bars: for "7|100|Bob" the bars are at 1 and 5,
        // the site is the 3 characters from 2, and the name is the rest, including further bars.
        const size_t bar = top.find('|'), bar2 = top.find('|', bar + 1);
        const std::string playerId = top.substr(0, bar);
        const int siteId = std::stoi(top.substr(bar + 1, bar2 - bar - 1));
        const wxString name = wxString::FromUTF8(top.substr(bar2 + 1));

        HOWindowStats* window = new HOWindowStats(newFrame(c.game), c.game);
        window->init();
        showFrame(window);
        // The tab under test is brought to the front before its list is loaded, for the tournament
        // cases as for the cash ones.
        window->getNotebook()->SetSelection(c.page);
        WindowStatsTab* tab = page(window, c.page);
        ASSERT_NE(tab, nullptr);
        tab->databaseChange();
        ASSERT_TRUE(waitList(tab));
        WindowStatsTabGeneric* positions = subTab(tab, "Positions");
        ASSERT_NE(positions, nullptr);
        // The jump names the site too, because the same player name can exist on more than one.
        tab->gotoPlayer(name, siteId);
        QueryReportCtrl* byPosition = positions->findGrid("Positions");
        ASSERT_TRUE(waitGrid(byPosition));
        ReportCtrl* rows = byPosition->getReport();
        ASSERT_GT(rows->getRowCount(), 0);
        QueryReportCtrl* hands = positions->findGrid("PositionHands");
        rows->setActiveRow(0, true, false, false);
        ASSERT_TRUE(waitGrid(hands));
        ReportCtrl* list = hands->getReport();
        ASSERT_GT(list->getRowCount(), 0);
        // Asks for the hand by the id in the row and also by player and position, so a row that
        // belongs to another player or position finds nothing and the comparison below fails. Cell
        // 0 may carry more after a dash: "123-4" gives 123, and a cell without a dash is taken
        // whole.
        const std::string hand = m_db->scalar(
            "SELECT h.id_hand || ' ' || h.id_site || ' ' || h.hand_no FROM " + prefix + "_hand_summary h JOIN " +
            prefix + "_hand_player_statistics s USING (id_hand) WHERE s.id_player = " + playerId +
            " AND s.\"position\" = " + rows->getSortDataIndex(0, 0).utf8_string() + " AND h.id_hand = " +
            list->getSortDataIndex(0, 0).BeforeFirst('-').utf8_string());
        // Whatever was recorded while this window loaded or for an earlier case is dropped, so the
        // comparison sees just the activation.
        dialogs.calls.clear();
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.SetIndex(0);
        list->GetEventHandler()->ProcessEvent(event);
        // Follows the recorder's format: the SQL result "12 100 987" with its prefix, the game and
        // the kind gives "hand 12 100 987 Holdem Cash". Comparing the whole vector also rejects a
        // second call.
        EXPECT_EQ(dialogs.calls, std::vector<wxString>{"hand " + wxString::FromUTF8(hand) + " " + c.game + " " + c.kind});
        ++opened;
        // The next case makes its own frame, so this one goes now. The null keeps TearDown from
        // destroying it again, and the events let the deferred deletion happen.
        m_frame->Destroy();
        m_frame = nullptr;
        pumpUntil([] { return false; }, 100);
    }
    EXPECT_GE(opened, 2) << "the fixtures hold Hold'em cash and tournament hands";
}

TEST_F(StatsWindow, OmahaTournamentListAndIconColumn)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    HOWindowStats* window = new HOWindowStats(newFrame("Omaha"), "Omaha");
    window->init();
    showFrame(window);
    // Page 1 is the tournament page; its key, checked below, names both the game and the kind.
    window->getNotebook()->SetSelection(1);
    WindowStatsTab* tourney = page(window, 1);
    ASSERT_NE(tourney, nullptr);
    EXPECT_EQ(tourney->getTabKey(), "omaha-tourney");
    tourney->databaseChange();
    ASSERT_TRUE(waitList(tourney));
    ReportCtrl* list = tourney->getPlayerList()->getReport();
    const std::string expected = m_db->scalar(
        "SELECT count(DISTINCT p.id_player) FROM player p JOIN tourney_omaha_hand_player_statistics s "
        "USING (id_player) WHERE p.id_player > 0 AND coalesce(p.id_player_alias, 0) = 0");
    EXPECT_EQ(std::to_string(list->getRowCount()), expected);
    // An import without Omaha tournament hands gives 0 on both sides above, and the rest needs an
    // active row to work on.
    if (list->getRowCount() == 0)
        return;
    // The Omaha tab reads val_icon_omaha, not the Hold'em icon.
    const std::string id = list->getDataIndex(list->getActiveRow(), 0).utf8_string();
    // The two icons get different values, so the 3 read back below can have come from just one of
    // the columns.
    m_db->exec("UPDATE player SET val_icon = 5, val_icon_omaha = 3 WHERE id_player = " + id);
    tourney->updatePlayer();
    EXPECT_EQ(list->getDataIndex(list->getActiveRow(), 1), "3");
    // Picture files are numbered from 1 and icons from 0, so icon 3 shows ar_4.
    EXPECT_EQ(list->getDataIndex(list->getActiveRow(), 2), "{IMG:Icons/ar_4.png:55}");
    // The imported database outlives this test, so neither icon is left set for the tests that
    // follow.
    m_db->exec("UPDATE player SET val_icon = 0, val_icon_omaha = 0 WHERE id_player = " + id);
    subTab(tourney, "Positions");
    pumpUntil([] { return false; }, 1500);
    EXPECT_TRUE(guitest::screenshot(m_frame, "stats-omaha-tourney"));
}

// ---------------------------------------------------------------------------
// A list of the test's own
// ---------------------------------------------------------------------------

class PlayerSearch : public StatsWindow
{
protected:
    void SetUp() override
    {
        StatsWindow::SetUp();
        // A skip or a fatal failure in the base class returns from its SetUp, not from this one.
        // Going on would use a database that was not made.
        if (HasFatalFailure() || IsSkipped())
            return;
        useOwn();
        // One row holds the seconds that the list's query sleeps. load() changes it, so a test can
        // slow a reload without a second query file.
        m_db->exec("CREATE TABLE test_sleep(s float); INSERT INTO test_sleep VALUES (0);");
        // Abc, abd and Abe; "Zoë"; "Twin" on PokerStars and Full Tilt;
        // Quinn before Quincy in the list, after it by name.
        m_queryPath = m_dir.path() + "/TestPlayers.xml";
        // The order of the columns fixes the cell numbers used by the tests: 0 is the id, 3 the
        // name, 4 the site, with icon and picture at width 0 between them. The rows are sorted by
        // id, so Abe, with id 11, is the first row and the one chosen when no own player is set.
        vltest::writeFile(m_queryPath,
                          "<query id=\"TestPlayers\"><sql><raw><![CDATA[SELECT id, 0, '', name, site FROM (VALUES "
                          "(11, 'Abe', 'PokerStars'), (12, 'abd', 'PokerStars'), (13, 'Abc', 'PokerStars'), "
                          "(14, 'Zoë', 'Full Tilt'), (15, 'Twin', 'PokerStars'), (16, 'Twin', 'Full Tilt'), "
                          "(17, 'Bob', 'PokerStars'), (18, 'Quinn', 'PokerStars'), (19, 'Quincy', 'PokerStars')) v(id, name, site), pg_sleep((SELECT s FROM test_sleep)) s where true "
                          "ORDER BY id]]>"
                          "</raw><select type=\"int\" name=\"id\"/><select type=\"int\" name=\"icon\"/>"
                          "<select type=\"string\" name=\"img\"/><select type=\"string\" name=\"name\"/>"
                          "<select type=\"string\" name=\"site\"/></sql><display sortstats=\"0:asc\">"
                          "<column title=\"Id\" detail=\"Id\" width=\"30\" value=\"id\"/>"
                          "<column title=\"Icon\" detail=\"Icon\" width=\"0\" value=\"icon\"/>"
                          "<column title=\"Img\" detail=\"Img\" width=\"0\" value=\"img\"/>"
                          "<column title=\"Player\" detail=\"Name\" width=\"100\" value=\"name\"/>"
                          "<column title=\"Site\" detail=\"Site\" width=\"80\" value=\"site\"/></display></query>");
    }

    // A statistics tab over the test's list; sleep is the seconds the list's
    // query waits.
    WindowStatsTab* makeTab()
    {
        // Makes the tab without loading it. Tests call load() themselves, after adding sub tabs or
        // settings that the first load must see.
        newFrame("Players", wxSize(900, 500));
        m_tab = new TestTab(m_frame, wxString::FromUTF8(m_queryPath));
        showFrame(m_tab);
        return m_tab;
    }

    // The first text after the query is the tab's key; its filters are stored under "filters:"
    // followed by that key.
    class TestTab : public WindowStatsTab
    {
    public:
        TestTab(wxWindow* parent, const wxString& query)
            : WindowStatsTab(parent, query, "test-cash", "Holdem", "Cash")
        {
        }
    };

    // Loads the list; its query first waits the given seconds.
    void load(double sleepSeconds)
    {
        // Written before start(), whose query reads it. The value stays for later reloads, so a
        // test that slowed the list once has a slow list until it loads with 0.
        m_db->exec("UPDATE test_sleep SET s = " + std::to_string(sleepSeconds));
        m_tab->start();
    }

    // Stands for typing, so the completion runs before this returns. Tests that want the text left
    // as given use ChangeValue, which sends no event.
    void type(const wxString& text)
    {
        m_tab->getSearchBox()->SetValue(text); // sends the text event
    }
    wxString completed()
    {
        // The whole content of the box, including what the completion added: after typing "ab" it
        // is "Abc".
        return m_tab->getSearchBox()->GetValue();
    }
    wxString selected()
    {
        // The added part is left selected, so the user's next key replaces it: after "ab" this is
        // "c".
        return m_tab->getSearchBox()->GetStringSelection();
    }
    void click(int id)
    {
        // The tab handles the event before the call returns, so its effects can be checked without
        // running the event loop.
        wxCommandEvent event(wxEVT_BUTTON, id);
        m_tab->GetEventHandler()->ProcessEvent(event);
    }

    // Holds the list's query file and, in the derived fixture, the queries written there, so it
    // must last as long as the tabs that read them.
    vltest::TempDir m_dir;
    std::string m_queryPath;
    TestTab* m_tab = nullptr;
};

TEST_F(PlayerSearch, TypeAheadFindAndLastFollowLowerCaseCodePointOrder)
{
    makeTab();
    load(0);
    ASSERT_TRUE(waitList(m_tab));
    ASSERT_EQ(m_tab->getPlayerList()->getReport()->getRowCount(), 9);

    // Abe, abd and Abc all begin with these letters. Compared in lower case abc comes first, so
    // Abc wins although it is third in the list, and the text typed takes its capital letter.
    type("ab");
    EXPECT_EQ(completed(), "Abc");
    EXPECT_EQ(selected(), "c");
    // Deleting the completion leaves the typed text, not completed again.
    type("ab");
    EXPECT_EQ(completed(), "ab");
    // A name typed in full completes to itself, with nothing added.
    type("abd");
    EXPECT_EQ(completed(), "abd");
    type("zo");
    EXPECT_EQ(completed(), wxString::FromUTF8("Zoë")) << "accents kept";
    type(wxString::FromUTF8("ZOË"));
    EXPECT_EQ(completed(), wxString::FromUTF8("Zoë")) << "the list's spelling replaces the typed one";

    // The text as put into the search box, and the player that Find must choose for it.
    struct Case
    {
        const char* text;
        const char* player;
    };
    // A beginning picks the first name in order, so "quin" finds Quincy, since c sorts before n,
    // although Quinn has the earlier row. A complete name in other capitals finds that name. Bob
    // comes last and Twin before him, which the checks of the Last button rely on.
    const Case finds[] = {{"ab", "Abc"},     {"ABE", "Abe"},  {"zoë", "Zoë"}, {"quin", "Quincy"},
                          {"QUINN", "Quinn"}, {"twin", "Twin"}, {"bo", "Bob"}};
    for (const Case& c : finds) {
        // Set without a text event, so no completion changes the text before Find reads it.
        m_tab->getSearchBox()->ChangeValue(wxString::FromUTF8(c.text));
        click(WindowStatsTab::ID_FIND);
        EXPECT_EQ(m_tab->getCurrentPlayer(), wxString::FromUTF8(c.player)) << c.text;
    }
    // Not in the list: nothing changes.
    m_tab->getSearchBox()->ChangeValue("nobody");
    click(WindowStatsTab::ID_FIND);
    EXPECT_EQ(m_tab->getCurrentPlayer(), "Bob");

    // Last returns to the player viewed before.
    EXPECT_EQ(m_tab->getLastPlayer(), "Twin");
    click(WindowStatsTab::ID_LAST);
    EXPECT_EQ(m_tab->getCurrentPlayer(), "Twin");
    // Going back exchanges the two: Twin becomes current and Bob the one before, so pressing Last
    // again returns to Bob instead of going further back.
    EXPECT_EQ(m_tab->getLastPlayer(), "Bob");
    click(WindowStatsTab::ID_LAST);
    EXPECT_EQ(m_tab->getCurrentPlayer(), "Bob");
}

TEST_F(PlayerSearch, LastWithNoPreviousPlayerRings)
{
    makeTab();
    load(0);
    ASSERT_TRUE(waitList(m_tab));
    // The load has chosen one player and nobody was viewed before, so the button has nowhere to
    // go. The difference in rings is checked, not the total.
    const int before = bells;
    click(WindowStatsTab::ID_LAST);
    EXPECT_EQ(bells, before + 1);
}

TEST_F(PlayerSearch, JumpFindsTheSiteAndWaitsForALoad)
{
    makeTab();
    load(0);
    ASSERT_TRUE(waitList(m_tab));
    ReportCtrl* grid = m_tab->getPlayerList()->getReport();
    const int fullTilt = LookupManager::inst()->getSiteId("Full Tilt");
    const int stars = LookupManager::inst()->getSiteId("PokerStars");
    ASSERT_GT(fullTilt, 0);
    // Twin is row 15 on one site and row 16 on the other. Starting with the later row shows that
    // the site is compared, since a search by name would stop at the first; the other two rounds
    // jump back and forth between them.
    for (int site : {fullTilt, stars, fullTilt}) {
        m_tab->gotoPlayer("twin", site);
        const int row = grid->getActiveRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(grid->getDataIndex(row, 3), "Twin");
        EXPECT_EQ(LookupManager::inst()->getSiteId(grid->getDataIndex(row, 4)), site);
    }
    // The name exists, but not on this site, so the jump must fail and ring.
    const int before = bells;
    m_tab->gotoPlayer(wxString::FromUTF8("Zoë"), stars);
    EXPECT_EQ(bells, before + 1) << "Zoë plays on Full Tilt only";

    // During a load the jump waits for its end without holding the GUI
    // thread; a newer jump replaces the older one.
    load(1.0);
    // The list's query sleeps a second, so both jumps arrive while it loads. Each would find its
    // player, so the one chosen at the end shows which request was kept.
    m_tab->gotoPlayer("Abe", stars);
    m_tab->gotoPlayer("Twin", fullTilt);
    EXPECT_TRUE(m_tab->getPlayerList()->isLoading()) << "the jump returned while the list loads";
    ASSERT_TRUE(waitList(m_tab));
    const int row = grid->getActiveRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid->getDataIndex(row, 3), "Twin");
    // The name alone would not prove the second jump was carried out in full, as Twin has a row on
    // both sites.
    EXPECT_EQ(LookupManager::inst()->getSiteId(grid->getDataIndex(row, 4)), fullTilt);
}

// A sub tab that records what the statistics tab tells it.
class RecordingSubTab : public WindowStatsSubTab
{
public:
    explicit RecordingSubTab(wxWindow* parent) : WindowStatsSubTab(parent) {}
    void init() override { SetSizer(new wxBoxSizer(wxVERTICAL)); }
    // Keeps the first id of the array, as text, so the array may not be empty.
    void load(Array<wxString> players, Filter&) override { loads.push_back(players.access(0)); }
    void reset() override { ++resets; }
    void playerInfo(int playerId, wxString, wxString) override { told.push_back(playerId); }

    // Ids from load() and ids from playerInfo() are kept apart, because the tab may tell a hidden
    // sub tab of a player without having it load.
    std::vector<wxString> loads;
    std::vector<int> told;
    int resets = 0;
};

TEST_F(PlayerSearch, OnlyTheSubTabInFrontLoadsTheOthersWhenTheyComeToTheFront)
{
    makeTab();
    // Both are children of the statistics tab's notebook and are added before the list loads, so
    // they also see the first player it chooses.
    auto* front = new RecordingSubTab(m_tab->getTabForParent());
    auto* back = new RecordingSubTab(m_tab->getTabForParent());
    m_tab->addTab(front, "Front", true, -1);
    m_tab->addTab(back, "Back", false, -1);
    wxFlatNotebook* book = dynamic_cast<wxFlatNotebook*>(m_tab->getTabForParent());
    ASSERT_EQ(book->GetSelection(), 0);
    const int stars = LookupManager::inst()->getSiteId("PokerStars");

    load(0);
    ASSERT_TRUE(waitList(m_tab));
    m_tab->gotoPlayer("Bob", stars);
    // Every sub tab is told of each player; only the one in front loads.
    EXPECT_EQ(front->told, (std::vector<int>{11, 17}));
    EXPECT_EQ(back->told, front->told);
    // Id 11 is the first row, chosen when the load ended, and 17 is Bob from the jump. The hidden
    // tab heard of both and loaded neither.
    EXPECT_EQ(front->loads, (std::vector<wxString>{"11", "17"}));
    EXPECT_TRUE(back->loads.empty());

    // The hidden tab loads the last player once, when it comes to the front.
    book->SetSelection(1);
    book->SetSelection(0);
    book->SetSelection(1);
    // One entry after two visits: the player with id 11 was passed over, being out of date by
    // then, and the second visit found 17 already loaded.
    EXPECT_EQ(back->loads, (std::vector<wxString>{"17"}));
    // Coming back to the front for the same player did not load again either.
    EXPECT_EQ(front->loads.size(), 2u);

    // A list reload empties the tabs: a hidden tab brought to the front while
    // the list loads shows nothing of the player before, and loads the player
    // the reloaded list chooses.
    m_tab->gotoPlayer("Abe", stars);
    // The back tab was in front during the jump to Abe, so it loaded him at once; the front tab
    // does so when it is chosen next.
    EXPECT_EQ(back->loads.back(), "11");
    book->SetSelection(0);
    EXPECT_EQ(front->loads.back(), "11");
    // Abc is loaded by the front tab alone. The back tab now owes a load for him, and the reload
    // below must cancel it.
    m_tab->gotoPlayer("Abc", stars);
    const size_t backLoads = back->loads.size();
    const int backResets = back->resets;
    // The second of sleep leaves time to change tabs while the list is still loading. The reset is
    // expected as soon as start() returns, not at the end of the load.
    load(1.0);
    EXPECT_EQ(back->resets, backResets + 1);
    book->SetSelection(1);
    EXPECT_EQ(back->loads.size(), backLoads) << "loaded the player of the list before its reload";
    ASSERT_TRUE(waitList(m_tab));
    ASSERT_GT(back->loads.size(), backLoads);
    // Compared with the row the list has active now, so the check does not depend on which player
    // the reload chooses.
    EXPECT_EQ(back->loads.back(), m_tab->getPlayerList()->getReport()->getDataIndex(
                                      m_tab->getPlayerList()->getReport()->getActiveRow(), 0));
}

TEST_F(PlayerSearch, OwnPlayerChoosesTheRowAfterALoad)
{
    // The own player as stored in the settings and the id of the row that must be active
    // afterwards.
    struct Case
    {
        const char* myPlayer;
        int activeId; // -1: no active row
    };
    // With -1 nobody is set and the first row, 11, is taken; 14 is in the list and is chosen; 99
    // is not in the list, and then no row is active rather than the first.
    const Case cases[] = {{"-1", 11}, {"14", 14}, {"99", -1}};
    for (const Case& c : cases) {
        // Stored before the load, which reads it when it chooses the row. A new tab for each case
        // keeps the choice of the last one from playing a part.
        ConnectionManager::inst()->setSetting(m_name, "my_player_id", c.myPlayer);
        makeTab();
        load(0);
        ASSERT_TRUE(waitList(m_tab));
        ReportCtrl* grid = m_tab->getPlayerList()->getReport();
        const int row = grid->getActiveRow();
        if (c.activeId < 0)
            EXPECT_LT(row, 0) << c.myPlayer;
        else
            EXPECT_EQ(row >= 0 ? grid->getDataIndex(row, 0) : wxString("none"), wxString::Format("%d", c.activeId))
                << c.myPlayer;
        // Cleared so that makeTab can open the next frame and TearDown does not destroy this one
        // twice.
        m_frame->Destroy();
        m_frame = nullptr;
        pumpUntil([] { return false; }, 50);
    }
}

// The same active database told of again (as after an alias is added):
// the list reloads and keeps the player chosen, not the first row.
TEST_F(PlayerSearch, TheSameDatabaseToldAgainKeepsThePlayer)
{
    makeTab();
    load(0);
    ASSERT_TRUE(waitList(m_tab));
    ReportCtrl* grid = m_tab->getPlayerList()->getReport();
    // The row is looked up by id and must not be the first, because the first is what a reload
    // would choose on its own and the test could not tell the two apart.
    int row = -1;
    for (int i = 0; i < grid->getRowCount(); ++i)
        if (grid->getDataIndex(i, 0) == "14")
            row = i;
    ASSERT_GT(row, 0);
    grid->setActiveRow(row, true, false, false);
    pumpUntil([] { return false; }, 50);
    ASSERT_EQ(m_tab->getCurrentPlayer(), wxString::FromUTF8("Zoë"));
    // The active database has not changed, so this call must not drop the chosen player as a
    // change to another database does.
    m_tab->databaseChange();
    ASSERT_TRUE(waitList(m_tab));
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(m_tab->getCurrentPlayer(), wxString::FromUTF8("Zoë"));
    const int active = grid->getActiveRow();
    // With no active row the text "none" is compared, which gives a readable failure instead of a
    // read at row -1.
    EXPECT_EQ(active >= 0 ? grid->getDataIndex(active, 0) : wxString("none"), "14");
}

TEST_F(PlayerSearch, RefreshTwiceInASecondReloadsOnce)
{
    makeTab();
    load(0);
    ASSERT_TRUE(waitList(m_tab));
    // Started after the first load, so what it holds comes from the two clicks. They are processed
    // one right after the other, well within the second in which a repeat is ignored.
    dbtest::LogCapture log;
    click(WindowStatsTab::ID_REFRESH);
    click(WindowStatsTab::ID_REFRESH);
    const std::string text = log.text();
    const std::string line = "Manually refreshing data...";
    // The second search starts one character after the first match, so finding nothing there means
    // the line was written once.
    const size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "reloaded twice";
    // Lets the reload end before TearDown closes the connections under it.
    waitList(m_tab);
}

TEST_F(PlayerSearch, HideTwiceRestoresTheList)
{
    makeTab();
    // No load is needed: hiding works on the window of the list, whatever it holds.
    click(WindowStatsTab::ID_HIDE);
    EXPECT_FALSE(m_tab->getPlayerList()->IsShown());
    click(WindowStatsTab::ID_HIDE);
    EXPECT_TRUE(m_tab->getPlayerList()->IsShown());
    // The button changes its text with the state, so after two clicks it must offer to hide again.
    EXPECT_EQ(dynamic_cast<wxButton*>(m_tab->FindWindow(WindowStatsTab::ID_HIDE))->GetLabel(), "Hide");
}

TEST_F(PlayerSearch, FiltersAreKeptPerDatabaseAndClearEmptiesThem)
{
    makeTab();
    load(0);
    ASSERT_TRUE(waitList(m_tab));
    const wxString first = m_name;
    Array<wxString> params;
    params.append("300");
    m_tab->filter().appendFilter("Sites", params, "Full Tilt hands");
    m_tab->filterChange();
    // The text form of the filters. The tab stores the same text in the settings of the active
    // database under its key, and does so as soon as the filters change.
    const wxString stored = m_tab->getFilters().save();
    EXPECT_EQ(ConnectionManager::inst()->getSetting(first, "filters:test-cash", ""), stored);

    // A local, so it is destroyed at the end of this body, before TearDown runs. That is why the
    // connections are cleared in the last line of the test.
    vltest::PgTestDatabase other;
    const wxString second = dbtest::addDatabase("Other", other.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(second, true));
    m_tab->databaseChange();
    // The second database has no filters stored, so the tab must show none rather than carry over
    // those of the first.
    EXPECT_EQ(m_tab->getFilters().getFilterList(false), "");
    EXPECT_EQ(m_tab->getCurrentPlayer(), "") << "a database change shows no player";

    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(first, true));
    m_tab->databaseChange();
    // Back on the first database the filters are read again from its settings, both as stored and
    // as shown to the user.
    EXPECT_EQ(m_tab->getFilters().save(), stored);
    EXPECT_EQ(m_tab->getFilters().getFilterList(false), "Full Tilt hands");

    click(WindowStatsTab::ID_CLEAR);
    EXPECT_EQ(m_tab->getFilters().getFilterList(false), "");
    // Cleared means the same as a filter never touched. The next check shows that the empty state
    // is stored as well, or the old filters would return with the next change of database.
    EXPECT_EQ(m_tab->getFilters().save(), Filter("Holdem Cash").save());
    EXPECT_EQ(ConnectionManager::inst()->getSetting(first, "filters:test-cash", ""), m_tab->getFilters().save());
    waitList(m_tab);
    // Must stay after the wait and before the end of the body: the second database may not go
    // while a session to it is open.
    ConnectionManager::inst()->clearConnections(true);
}

TEST_F(PlayerSearch, FilterLineShowsUpTo150CharactersAndShortensLongerOnes)
{
    makeTab();
    Array<WindowStatsTabGeneric::report_info> reports;
    WindowStatsTabGeneric::report_info report;
    report.name = "R";
    report.query = wxString::FromUTF8(m_queryPath);
    reports.append(report);
    auto* sub = new WindowStatsTabGeneric(m_tab->getTabForParent(), reports);
    m_tab->addTab(sub, "Sub", true, -1);
    // Looked up inside the sub tab, because the id names the line in the sub tab's own window.
    auto* line = dynamic_cast<wxStaticText*>(sub->FindWindow(WindowStatsTab::ID_FILTER_INFO));
    ASSERT_NE(line, nullptr);
    // Without filters the line takes no room; it appears with the first text to show.
    EXPECT_FALSE(line->IsShown());

    // The two sides of the limit: 150 characters are shown whole and need no tip, 151 are cut to
    // the first 25 and three dots, 28 characters in all.
    for (int length : {150, 151}) {
        Filter filter("Holdem Cash");
        // The filter has no parameters; just its description, a run of x of the wanted length,
        // reaches the line.
        filter.appendFilter("Sites", Array<wxString>(), wxString('x', size_t(length)));
        m_tab->setFilterInfo(sub, filter, "");
        EXPECT_TRUE(line->IsShown());
        if (length == 150) {
            EXPECT_EQ(line->GetLabel(), wxString('x', 150));
            EXPECT_EQ(line->GetToolTipText(), "");
        } else {
            EXPECT_EQ(line->GetLabel(), wxString('x', 25) + "...");
            EXPECT_EQ(line->GetToolTipText(), wxString('x', 25) + "...");
        }
    }
    // Set on a line that is showing, so this checks that it is hidden again and not merely that it
    // starts hidden.
    Filter empty("Holdem Cash");
    m_tab->setFilterInfo(sub, empty, "");
    EXPECT_FALSE(line->IsShown());
}

// A generic tab alone, over queries of the test's own.
class GenericTab : public PlayerSearch
{
protected:
    // Takes the complete XML, so a query here can have parameters, graphs and types of its own.
    // The name is the file name and must differ between the queries of a test.
    wxString writeQuery(const std::string& name, const std::string& xml)
    {
        const std::string path = m_dir.path() + "/" + name + ".xml";
        vltest::writeFile(path, xml);
        return wxString::FromUTF8(path);
    }
    static WindowStatsTabGeneric::report_info report(const wxString& name, const wxString& query)
    {
        WindowStatsTabGeneric::report_info r;
        r.name = r.display = name;
        r.query = query;
        return r;
    }
    // The frame is the parent and no statistics tab surrounds it, so nothing chooses a player:
    // tests call load() with the player's id themselves. init() runs before the frame is shown.
    WindowStatsTabGeneric* makeGeneric(Array<WindowStatsTabGeneric::report_info> reports)
    {
        newFrame("Generic", wxSize(700, 500));
        auto* tab = new WindowStatsTabGeneric(m_frame, reports);
        tab->init();
        showFrame(tab);
        return tab;
    }
};

// The second half of a query file, from the outputs to the end: for 2 it declares c1 and c2, shows
// them as C1 and C2 and closes the sql, display and query elements. The text before it must have
// opened query and sql and closed raw.
std::string stringColumns(int count)
{
    std::string out;
    for (int i = 1; i <= count; ++i)
        out += "<select type=\"string\" name=\"c" + std::to_string(i) + "\"/>";
    out += "</sql><display>";
    for (int i = 1; i <= count; ++i)
        out += "<column title=\"C" + std::to_string(i) + "\" detail=\"C\" width=\"80\" value=\"c" + std::to_string(i) +
               "\"/>";
    return out + "</display></query>";
}

TEST_F(GenericTab, LinkedReportGetsThePlayerAndTheRowValuesUnchanged)
{
    const wxString source = writeQuery(
        "Src", "<query id=\"Src\"><sql><raw><![CDATA[SELECT a, b FROM (VALUES (3, 'BTN'), "
               "(4, 'O''Neil''s \"; DROP TABLE player; --')) v(a, b) where {1} = {1} ORDER BY a]]></raw>"
               "<select type=\"int\" name=\"c1\"/><select type=\"string\" name=\"c2\"/></sql><display sortstats=\"0:asc\">"
               "<column title=\"A\" detail=\"A\" width=\"40\" value=\"c1\"/>"
               "<column title=\"B\" detail=\"B\" width=\"200\" value=\"c2\"/></display></query>");
    const wxString echo = writeQuery("Echo", "<query id=\"Echo\"><sql><raw><![CDATA[SELECT '{1}', '{2}', '{3}' "
                                             "FROM (SELECT 1) x where true]]></raw>" +
                                                 stringColumns(3));
    Array<WindowStatsTabGeneric::report_info> reports;
    reports.append(report("Source", source));
    WindowStatsTabGeneric::report_info linked = report("Echo", echo);
    // The linked report runs for the chosen row of the report named here. With 2, it gets the
    // player and the row's first two cells, so {1} is 17, {2} the cell A and {3} the cell B.
    linked.linkedto = "Source";
    linked.linked = 2;
    reports.append(linked);
    WindowStatsTabGeneric* tab = makeGeneric(reports);

    Array<wxString> players;
    players.append("17");
    Filter filter("Holdem Cash");
    tab->load(players, filter);
    QueryReportCtrl* src = tab->findGrid("Source");
    QueryReportCtrl* out = tab->findGrid("Echo");
    ASSERT_TRUE(waitGrid(src));
    ASSERT_EQ(src->getReport()->getRowCount(), 2) << src->getReport()->getEmptyText();
    // Loading the tab fills the source but chooses no row, so the linked report has nothing to
    // show yet.
    EXPECT_EQ(out->getReport()->getRowCount(), 0);

    // Chooses a row and returns the three values the linked report received, each followed by a
    // bar. The linked load begins from an event, so its start is awaited first; otherwise the grid
    // would still show the values of the row before.
    auto echoed = [&](int row) {
        src->getReport()->setActiveRow(row, true, false, row < 0);
        pumpUntil([&] { return out->isLoading(); }, 500);
        EXPECT_TRUE(waitGrid(out));
        std::string text;
        for (int c = 0; c < 3; ++c)
            text += out->getReport()->getDataIndex(0, c).utf8_string() + "|";
        return text;
    };
    EXPECT_EQ(echoed(0), "17|3|BTN|");
    // The quotes in the cell would end the string literal around {3} if they were pasted in as
    // they are. Getting the same text back shows that the value arrived as data.
    EXPECT_EQ(echoed(1), "17|4|O'Neil's \"; DROP TABLE player; --|");
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM player"), "2") << "the table and its two fixed rows are still there";
}

TEST_F(GenericTab, LinkedValuesWithoutARowAreMinusOne)
{
    Array<WindowStatsTabGeneric::report_info> reports;
    // No query is needed: the values are computed from the report's settings and the row number,
    // and the test never reads a result.
    reports.append(report("Source", "none"));
    WindowStatsTabGeneric::report_info linked = report("Linked", "none");
    linked.linkedto = "Source";
    linked.linked = 2;
    reports.append(linked);
    WindowStatsTabGeneric* tab = makeGeneric(reports);
    Array<wxString> players;
    players.append("17");
    Filter filter("Holdem Cash");
    tab->load(players, filter);
    // Row -1 means that no row is chosen. The array still has its full length, the player and the
    // 2 linked cells, so the parameters of the SQL keep their numbers.
    const Array<wxString> values = tab->linkedValues(tab->getReports().access(1), tab->findGrid("Source"), -1);
    std::string text;
    for (int i = 0; i < values.getSize(); ++i)
        text += values.access(i).utf8_string() + "|";
    EXPECT_EQ(text, "17|-1|-1|");
}

TEST_F(GenericTab, ANewPlayerStopsTheRunningLoad)
{
    // The player's id becomes part of a marker in the statement, which lets the server's list of
    // running statements tell the first load from the second.
    const wxString slow = writeQuery(
        "Slow", "<query id=\"Slow\"><sql><raw><![CDATA[SELECT '{1}', 'slow-marker-{1}' FROM pg_sleep(2) s where true]]>"
                "</raw>" +
                    stringColumns(2));
    Array<WindowStatsTabGeneric::report_info> reports;
    reports.append(report("Slow", slow));
    WindowStatsTabGeneric* tab = makeGeneric(reports);
    QueryReportCtrl* grid = tab->findGrid("Slow");
    struct Counter
    {
        void onLoaded(QueryReportCtrl*) { ++count; }
        int count = 0;
    } counter;
    // Declared after the counter, so it is destroyed before it.
    SlotContainer slots;
    slots += grid->sigLoaded()->connect(&counter, &Counter::onLoaded);

    Filter filter("Holdem Cash");
    Array<wxString> first;
    first.append("1");
    tab->load(first, filter);
    // The question itself contains the marker, so it would find its own statement; leaving out
    // texts with pg_stat prevents that. The database name keeps other databases on the same server
    // out of the count.
    const std::string running =
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE '%slow-marker-1%' "
        "AND query NOT LIKE '%pg_stat%'";
    // The first load must be seen running before the second starts, or there would be nothing to
    // stop and the test would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return m_db->scalar(running) == "1"; }, 5000)) << "the first load runs";
    Array<wxString> second;
    second.append("2");
    tab->load(second, filter);
    // An idle session keeps the text of its last statement in pg_stat_activity, so the count has
    // to ask for the active state; without it the stopped load would still be found.
    EXPECT_TRUE(pumpUntil([&] { return m_db->scalar(running + " AND state = 'active'") == "0"; }, 3000))
        << "the first statement is stopped on the server";
    ASSERT_TRUE(waitGrid(grid));
    ASSERT_EQ(grid->getReport()->getRowCount(), 1) << grid->getReport()->getEmptyText();
    EXPECT_EQ(grid->getReport()->getDataIndex(0, 0), "2");
    // Time for a late signal from the first load, which would raise the count to 2.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(counter.count, 1) << "one signal, for the second load";
}

TEST_F(GenericTab, ReportsAreLaidOutInPanelsGroupsAndStacksWithTheirOwnControls)
{
    const wxString grid = writeQuery(
        "Grid", "<query id=\"Grid\"><sql><raw><![CDATA[SELECT '{1}', 'row' where true]]></raw>" + stringColumns(2));
    // Each point is its number times the player's id, so the values show whether the parameter
    // reached the graph.
    const wxString line = writeQuery(
        "Line", "<query id=\"Line\"><sql><raw><![CDATA[SELECT 'P' || g, g * {1} FROM generate_series(1, 6) g "
                "where true ORDER BY g]]></raw><select type=\"string\" name=\"label\"/>"
                "<select type=\"float\" name=\"a\"/></sql><display><column title=\"A\" width=\"40\" "
                "value=\"a\"/></display><graph title=\"Won\"><yaxis title=\"Dollars\" format=\"money\"/>"
                "<xaxis title=\"Hands\"/><datapoint title=\"Won\" display=\"label\" value=\"a\"/></graph>"
                "</query>");
    Array<WindowStatsTabGeneric::report_info> reports;
    // The same variable is filled again for each report and copied into the array, so the order of
    // the appends is the order of the reports: 0 the grid, 1 and 2 the graphs, 3 the display.
    WindowStatsTabGeneric::report_info r = report("Grid", grid);
    r.panel = "Results";
    r.size = 40;
    reports.append(r);
    r = report("Line", line);
    r.kind = WindowStatsTabGeneric::report_info::KindGraphFull;
    r.group = "Pick";
    r.panel = "Results";
    r.size = 60;
    reports.append(r);
    r = report("Small", line);
    r.kind = WindowStatsTabGeneric::report_info::KindGraph;
    r.group = "Pick";
    r.panel = "Other"; // groups are shared across panels: joins "Pick"
    reports.append(r);
    // No definition has this name, so the control is made but cannot be bound. It names no panel
    // either, which adds a third one.
    r = report("Numbers", "Cash-NoSuchDisplay");
    r.kind = WindowStatsTabGeneric::report_info::KindDisplay;
    reports.append(r);
    WindowStatsTabGeneric* tab = makeGeneric(reports);

    // With several panels the tab is built around a choice of panels, each with a resizer of its
    // own, so the tab itself has none.
    QueryPanelChoiceCtrl* panels = tab->getPanelChoice();
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(tab->getResizer(), nullptr);
    std::string names;
    for (int i = 0; i < panels->getCount(); ++i)
        names += panels->getEntry(i).name.utf8_string() + "|";
    EXPECT_EQ(names, "Results|Other||") << "panels in order of first use; no panel attribute is the panel \"\"";
    ResizerCtrl* results = panels->getEntry(0).resizer;
    ASSERT_EQ(results->getCount(), 2) << "the grid's box and the group's choice";
    EXPECT_EQ(results->getWindow(0).share, 40);
    EXPECT_EQ(results->getWindow(1).share, 60) << "the group takes the size of the report that opened it";
    // The panel exists because a report named it, but that report went into the group in the first
    // panel, so nothing was placed here.
    EXPECT_EQ(panels->getEntry(1).resizer->getCount(), 0);
    ASSERT_EQ(tab->getGroups().getSize(), 1);
    QueryChoiceCtrl* pick = tab->getGroups().access(0).choice;
    ASSERT_EQ(pick->getCount(), 2);
    const Array<WindowStatsTabGeneric::ri>& ri = tab->getReports();
    // The choice holds the very controls of the reports, not copies, so a graph loaded through the
    // report is the one shown.
    EXPECT_EQ(pick->getEntry(0).graph, ri.access(1).graph);
    EXPECT_EQ(pick->getEntry(1).graph, ri.access(2).graph);
    ASSERT_NE(ri.access(3).display, nullptr);

    Array<wxString> players;
    players.append("7");
    Filter filter("Holdem Cash");
    tab->load(players, filter);
    ASSERT_TRUE(waitGrid(tab->findGrid("Grid")));
    EXPECT_EQ(tab->findGrid("Grid")->getReport()->getDataIndex(0, 0), "7");
    QueryGraphCtrl* graph = ri.access(1).graph;
    // A graph that has not begun also counts as not loading, so the wait asks for its one series
    // as well.
    ASSERT_TRUE(pumpUntil([&] { return !graph->isLoading() && graph->getGraph()->getSeriesCount() == 1; }, 10000))
        << graph->getGraph()->getEmptyText();
    ASSERT_EQ(graph->getGraph()->getSeries(0).points.getSize(), 6);
    // Points count from 0, so 5 is the sixth: 6 times the id 7 gives 42. Values are floating
    // point, hence the tolerance.
    EXPECT_NEAR(graph->getGraph()->getSeries(0).points.access(5).value, 42, 1e-6) << "6 x the player parameter";
    EXPECT_EQ(ri.access(2).graph->getGraph()->getSeriesCount(), 0) << "the hidden compact graph waits to be shown";
    EXPECT_TRUE(ri.access(3).display->getDisplay()->getEmptyText().StartsWith("{CLR:FF0000}"))
        << "a definition that cannot be bound shows its own error, the tab goes on";
    EXPECT_TRUE(guitest::screenshot(m_frame, "stats-generic-real-controls"));

    // The graph has a series at this point, so the 0 below comes from the reset and not from a
    // graph that was empty before.
    tab->reset();
    EXPECT_EQ(graph->getGraph()->getSeriesCount(), 0) << "reset empties the graphs";
}

TEST_F(StatsWindow, MissingTabFileIsReportedAndTheWindowStaysUsable)
{
    useOwn();
    vltest::TempDir program;
    // The program's images, but no tab definitions and no queries.
    wxFileName::Mkdir(wxString::FromUTF8(program.path() + "/Data"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The images are linked, not copied, so the pictures are found while the Tabs folder stays
    // absent.
    ASSERT_EQ(symlink((vltest::dataDir() + "/Images").c_str(), (program.path() + "/Data/Images").c_str()), 0);
    Options::setDirectory(wxString::FromUTF8(program.path()));
    // Catches the message boxes. It must exist before init(), which reports the failure and would
    // otherwise wait for a user.
    shelltest::RecordingBoxes boxes;
    HOWindowStats* window = new HOWindowStats(newFrame("Texas Holdem"), "Holdem");
    window->init();
    showFrame(window);
    ASSERT_EQ(boxes.boxes.size(), 2u) << "one box per tab";
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Initialize Tabs");
    EXPECT_EQ(boxes.boxes[0].message, "Unable to load tab file: " + wxString::FromUTF8(program.path()) +
                                          "/Data/Tabs/HoldemCash.xml");
    WindowStatsTab* cash = page(window, 0);
    EXPECT_EQ(cash->getTabs().getSize(), 0);
    // The list's query is absent too, so this load cannot bring rows; the point is that the tab
    // takes the call and stays empty.
    cash->databaseChange();
    waitList(cash);
    EXPECT_EQ(cash->getPlayerList()->getReport()->getRowCount(), 0);
    EXPECT_EQ(cash->getPlayerBox()->GetValue(), "");
    // Destroyed here rather than in TearDown, because the recorder of the boxes and the temporary
    // folder are locals and end with this body.
    if (m_frame) {
        m_frame->Destroy();
        m_frame = nullptr;
    }
    pumpUntil([] { return false; }, 100);
}

TEST_F(StatsWindow, PlayerListFiltersApplyOnlyWithTheOption)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    FilterManager::inst()->loadFilters();
    HOWindowStats* window = new HOWindowStats(newFrame("Texas Holdem"), "Holdem");
    window->init();
    showFrame(window);
    WindowStatsTab* cash = page(window, 0);
    cash->databaseChange();
    ASSERT_TRUE(waitList(cash));
    // The number without a filter, used as the expected value while the option is off.
    const int all = cash->getPlayerList()->getReport()->getRowCount();
    const int fullTilt = LookupManager::inst()->getSiteId("Full Tilt");
    Array<wxString> params;
    params.append(wxString::Format("%d", fullTilt));
    cash->filter().appendFilter("Sites", params, "Full Tilt");

    // Off comes first: the filter is already set, so an unchanged number shows that it is left
    // out. Then the same filter with the option on must leave just the players of that site.
    for (bool option : {false, true}) {
        GeneralOptions::filterPlayerList(option);
        cash->filterChange();
        ASSERT_TRUE(waitList(cash));
        const std::string expected =
            option ? m_db->scalar("SELECT count(DISTINCT p.id_player) FROM player p JOIN holdem_hand_player_statistics "
                                  "s USING (id_player) WHERE p.id_player > 0 AND coalesce(p.id_player_alias, 0) = 0 "
                                  "AND p.id_site = " +
                                  std::to_string(fullTilt))
                   : std::to_string(all);
        EXPECT_EQ(std::to_string(cash->getPlayerList()->getReport()->getRowCount()), expected) << option;
    }
    // The option is global and the filters are stored with the database, so both are put back. The
    // wait lets the reload from clearing end before the window goes.
    GeneralOptions::filterPlayerList(false);
    cash->onButtonClear(*std::make_unique<wxCommandEvent>());
    waitList(cash);
}

} // namespace

namespace {

// Every window of the class under window, shown or not.
template <class T>
void collect(wxWindow* window, std::vector<T*>& out)
{
    // Goes down depth first, so a window comes before those inside it. It also looks inside a
    // match, and the starting window itself is not collected.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            out.push_back(found);
        collect(child, out);
    }
}

// Waits until no report under the window loads.
void settle(wxWindow* window)
{
    // Gathered once, before events run, so the windows must not be rebuilt while this waits.
    std::vector<QueryReportCtrl*> grids;
    collect(window, grids);
    // Choosing a tab may start its load a moment later; without this pause the next wait could
    // pass before anything has begun.
    pumpUntil([&] { return false; }, 200);
    pumpUntil(
        [&] {
            // A hidden report is not waited for, since it may put off its load until it is shown.
            // With no report at all the condition holds at once, and after 20 seconds the test
            // goes on regardless.
            return std::none_of(grids.begin(), grids.end(),
                                [](QueryReportCtrl* g) { return g->IsShownOnScreen() && g->isLoading(); });
        },
        20000);
    pumpUntil([] { return false; }, 300);
}

// The texts under the window a user cannot read whole: labels and fields
// cut (but for the folder paths under the test's home, longer than a
// user's), cell texts wider than their column, and columns past a grid's
// view where the grid has no horizontal scroll bar to reach them.
std::vector<wxString> unreadable(wxWindow* window)
{
    std::vector<wxString> cut = guitest::cutLabels(window);
    std::erase_if(cut, [](const wxString& text) { return text.StartsWith(wxGetHomeDir()); });
    std::vector<ReportCtrl*> grids;
    collect(window, grids);
    for (ReportCtrl* grid : grids) {
        if (!grid->IsShownOnScreen())
            continue;
        // The name leads each message so a failure tells which grid is meant; a grid without a Sid
        // is named by its window.
        const wxString name = grid->getSid().empty() ? grid->GetName() : grid->getSid();
        // The range is the full width and the thumb the visible part, so 900 against 600 means the
        // rest can be scrolled to. Columns past the view are then no fault, while cut cell texts
        // still are.
        const bool scrolls = grid->GetScrollRange(wxHORIZONTAL) > grid->GetScrollThumb(wxHORIZONTAL);
        // A grid whose right edge lies outside the window shows no more than the window.
        const wxRect shown = window->GetScreenRect();
        // The corner is tested in screen coordinates, where the grid and the window can be
        // compared whatever lies between them. It catches a grid that is wide enough by itself but
        // runs out of the window.
        if (!shown.Contains(grid->GetScreenRect().GetBottomRight()))
            cut.push_back(name + ": past the window");
        for (const wxString& column : guitest::columnsPastView(grid))
            if (!scrolls)
                cut.push_back(name + ": " + column);
        for (const wxString& text : guitest::cutCells(grid))
            cut.push_back(name + ": " + text);
    }
    return cut;
}

} // namespace

TEST_F(StatsWindow, AtTheSmallestSizeTheMainWindowFitsALaptopScreenAndEveryTabReads)
{
    if (!useImported())
        GTEST_SKIP() << "no imported fixtures";
    shelltest::RecordingBoxes boxes;
    StatManager::inst()->loadStats();
    // Creators belong to the class and not to one window, so they are set before the window is
    // made and taken away at the end of the test.
    WindowMain::setTabCreator("Texas Holdem", [](wxWindow* parent) { return new HOWindowStats(parent, "Holdem"); });
    WindowMain::setTabCreator("Omaha", [](wxWindow* parent) { return new HOWindowStats(parent, "Omaha"); });
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    // Set by hand before init(), because the database was made active by useImported and not
    // through the main window.
    main->m_activeDatabaseValid = true;
    main->init();
    main->start();
    ASSERT_TRUE(pumpUntil([&] { return main->IsShownOnScreen(); }));
    main->SetSize(0, 0, 1024, 700);
    pumpUntil([] { return false; }, 500);
    // A minimum size larger than this would keep the window from shrinking, so the message shows
    // the minimum to tell which direction is too large.
    EXPECT_EQ(main->GetSize(), wxSize(1024, 700)) << "min " << main->GetMinSize().x << "x" << main->GetMinSize().y;
    wxFlatNotebook* book = main->getNotebook();
    // Three levels are walked: the tabs of the main window, the cash and tournament pages of a
    // statistics window, and the sub tabs of each page. Each is chosen, left to settle, then
    // checked.
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        book->SetSelection(i);
        const wxString name = book->GetPageText(i);
        settle(main);
        auto* stats = dynamic_cast<WindowStats*>(book->GetPage(i));
        // A tab that is not a statistics window has no inner pages to walk and is checked as it
        // stands.
        if (!stats) {
            EXPECT_EQ(unreadable(main), std::vector<wxString>{}) << name;
            EXPECT_TRUE(guitest::screenshot(main, "main-1024x700-" + name));
            continue;
        }
        for (size_t p = 0; p < stats->getNotebook()->GetPageCount(); ++p) {
            stats->getNotebook()->SetSelection(p);
            auto* tab = dynamic_cast<WindowStatsTab*>(stats->getNotebook()->GetPage(p));
            if (!tab)
                continue;
            settle(main);
            auto* sub = dynamic_cast<wxFlatNotebook*>(tab->getTabForParent());
            // The cast above gives null for another kind of book, and the condition then skips the
            // loop.
            for (size_t s = 0; sub && s < sub->GetPageCount(); ++s) {
                sub->SetSelection(s);
                settle(main);
                const wxString shot = name + "-" + stats->getNotebook()->GetPageText(p) + "-" + sub->GetPageText(s);
                auto* graphs = dynamic_cast<WindowStatsTabGraphs*>(sub->GetPage(s));
                // With the showdown box disabled the lines cannot be turned on, so the page is
                // checked like an ordinary one.
                if (graphs && !graphs->getShowdown()->IsEnabled())
                    graphs = nullptr;
                if (graphs) {
                    // With the showdown lines on, the legend names every line.
                    graphs->getShowdown()->SetValue(true);
                    // SetValue changes the box without an event, so the click is sent by hand,
                    // with the box as its source and 1 for checked.
                    wxCommandEvent check(wxEVT_CHECKBOX, graphs->getShowdown()->GetId());
                    check.SetEventObject(graphs->getShowdown());
                    check.SetInt(1);
                    graphs->getShowdown()->GetEventHandler()->ProcessEvent(check);
                    // First waits for the old graph to be dropped, as the second wait would
                    // otherwise accept it. This one is not checked, because a quick reload can
                    // begin and end between two looks.
                    pumpUntil([&] { return !graphs->getGraph()->isLoaded(); }, 2000);
                    EXPECT_TRUE(pumpUntil([&] { return graphs->getGraph()->isLoaded(); }, 60000)) << shot;
                    pumpUntil([] { return false; }, 300);
                }
                EXPECT_EQ(unreadable(main), std::vector<wxString>{}) << shot;
                EXPECT_TRUE(guitest::screenshot(main, "main-1024x700-" + shot));
                if (graphs) {
                    GraphCtrl* graph = graphs->getGraph()->m_graph;
                    // At least three lines must be there for the legend check to mean anything;
                    // with fewer, the showdown lines did not arrive.
                    EXPECT_GE(graph->getSeriesCount(), 3) << shot;
                    EXPECT_EQ(graph->legendEntries(), graph->getSeriesCount()) << shot;
                    // The rectangle is compared with the client area, so a legend that has an
                    // entry for each line but runs over the edge still fails.
                    EXPECT_TRUE(wxRect(graph->GetClientSize()).Contains(graph->legendRect())) << shot;
                }
            }
        }
    }
    // This window is not m_frame, so TearDown does not know of it and it must be destroyed here.
    main->Destroy();
    pumpUntil([] { return false; }, 200);
    // The creators would otherwise stay registered for later tests that open a main window.
    for (const char* title : {"Texas Holdem", "Omaha"})
        WindowMain::setTabCreator(title, nullptr);
}
