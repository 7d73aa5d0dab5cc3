// The configure button's two dialogs: showing and hiding a query's columns,
// and choosing and ordering the statistics of a report the statistics
// engine defines.
#include "QueryReportTestUtil.h"

#include "../../Statistics/StatTestSupport.h"
#include "Gui/Controls/QueryReportWindowDialogConfig.h"

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

using namespace reporttest;

namespace {

// Drives the configure button's dialogs the way a user would, by sending button and list events
// straight to their windows, then checks the lists on screen, the stored options and the
// statistics engine. The fixture supplies a small XML query and, on request, a set of statistics
// with two reports. A test opens a report frame, sets its query, presses configure and finds the
// dialog among the top-level windows. A query such as "Series" leads to the column dialog, while a
// name of the form section/report leads to the statistics dialog. The section name below is the
// first half of such a name.
const char kSec[] = "Holdem Cash Player Statistics";

class ReportDialogs : public ReportFixture, public wxEvtHandler
{
protected:
    void SetUp() override
    {
        // The base set-up can skip or fail the test, and a return from it does not stop this
        // function, so both states are checked before the query is written.
        ReportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The doubled backslash puts a backslash and the letter n into the XML, not a real line
        // break. The second column has width 0, so the dialog has one column to offer out of two.
        writeQuery("Lines", "<query id=\"Lines\"><sql><raw><![CDATA[SELECT 1, 2 from player where true]]></raw>"
                            "<select type=\"int\" name=\"a\"/><select type=\"int\" name=\"b\"/></sql><display>"
                            "<column title=\"Two\\nLines\" detail=\"d\" width=\"50\" value=\"a\"/>"
                            "<column title=\"Hidden\" detail=\"e\" width=\"0\" value=\"b\"/></display></query>");
    }

    // Handlers run inside this call, so a caller can check the outcome on the next line. The event
    // goes to the window that owns the button, found by id among its children, and does not depend
    // on the button being enabled or visible.
    void press(wxWindow* window, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(click);
    }
    void configure(ReportFrame& f) { press(f.control, QueryReportCtrl::ID_CONFIGURE); }
    // Stands in for a double click on a row. The event carries the grid as its source, which tells
    // the dialog's two lists apart, and an index of -1 plays an activation that hit no row.
    void activate(wxWindow* dialog, ReportCtrl* grid, int index)
    {
        wxListEvent e(wxEVT_LIST_ITEM_ACTIVATED, grid->GetId());
        e.SetEventObject(grid);
        e.SetIndex(index);
        dialog->GetEventHandler()->ProcessEvent(e);
    }
    // Joins the first column of the rows in display order, each name followed by a bar, so one
    // string comparison checks content, order and count. An empty grid gives an empty string.
    static std::string names(ReportCtrl* grid)
    {
        std::string out;
        for (int i = 0; i < grid->getRowCount(); ++i)
            out += grid->getDataIndex(i, 0).utf8_string() + "|";
        return out;
    }

    // A section with a group-by "Player", "Hands" in the category "Basics",
    // "VPIP", "Won" and a helper "_Key"; the report "Overview" shows
    // _Key, Player, Hands and VPIP, and "Seats" has helpers in its middle
    // and at its end.
    void defineStatistics()
    {
        stattest::Sections s;
        s.column(kSec, "name", "player.player_name", 1);
        // Index 0 is the "name" column, the only one added so far. The "Player" statistic is built
        // on it, which makes that the group-by statistic whose removal needs a confirmation.
        s.section(kSec).columns.access(0).groupBy = true;
        s.column(kSec, "hands", "count(holdem_hand_player_statistics.id_hand)", 4);
        s.column(kSec, "cnt_vpip", "sum(if[holdem_hand_player_statistics.flg_vpip, 1, 0])");
        s.column(kSec, "won", "sum(holdem_hand_player_statistics.amt_won)", 5);
        // A percentage built from two other columns: 3 flagged hands out of 12 give 3 * 100 / 12 =
        // 25.
        s.variable(kSec, "vpip", "cnt_vpip * 100 / hands");
        s.category(kSec, "Basics", "The basics");
        SM::st_stat& player = s.stat(kSec, "Player", "name");
        player.width = 110;
        player.align = 16;
        SM::st_stat& hands = s.stat(kSec, "Hands", "hands");
        hands.format = "/%d";
        hands.description = "Hands played";
        hands.categories.append("Basics");
        hands.width = 60;
        SM::st_stat& vpip = s.stat(kSec, "VPIP", "vpip");
        vpip.format = "/%.1f";
        vpip.width = 60;
        // "Won" is in neither report, which leaves one statistic for a test to add.
        SM::st_stat& won = s.stat(kSec, "Won", "won");
        won.format = "/%.2f";
        won.width = 70;
        s.stat(kSec, "_Key", "hands");
        s.report(kSec, "Overview", stattest::names({"_Key", "Player", "Hands", "VPIP"}));
        // Helpers between and after the shown statistics, as in the table
        // finder's players report.
        s.report(kSec, "Seats", stattest::names({"_Key", "Player", "_Tables", "Hands", "VPIP", "_Score"}));
        vltest::writeFile(m_program.path() + "/Data/StatDefinitions.vl3", stattest::shippedStatBytes(s));
        vltest::writeFile(m_program.path() + "/Data/Reports.vl3", stattest::reportBytes(s, false));
        // Customized files left in the configuration directory could override the definitions just
        // written, so they go before loadStats reads anything.
        for (const char* name : {"StatDefinitionsCustomized.vl3", "ReportsCustomized.vl3"})
            if (wxFileExists(Options::getConfigDirectory() + "/" + name))
                wxRemoveFile(Options::getConfigDirectory() + "/" + name);
        StatManager::inst()->loadStats();
    }

public:
    // Public because the test bodies are derived classes: C++ does not let them form
    // &ReportDialogs::onConfigChange from a protected member.
    void onConfigChange(QueryReportCtrl*) { ++configChanges; }

protected:
    SlotContainer slots;
    int configChanges = 0;
};

} // namespace

TEST_F(ReportDialogs, HidingAColumnStoresItsKeyAndReloadsWithTheColumnInPlace)
{
    ReportFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Series", err)) << err;
    ASSERT_TRUE(f.control->load(m_database, values({"3", "0"}), err));
    ASSERT_TRUE(f.waitLoaded());

    configure(f);
    auto* dialog = findTopLevel<QueryReportWindowDialogConfig>();
    ASSERT_NE(dialog, nullptr);
    wxCheckListBox* list = dialog->getList();
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(2), "Amount (Money)");
    EXPECT_TRUE(list->IsChecked(2));
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    screenshotWindow(dialog, "report-columns-dialog");

    // Apply without a change writes nothing and does not reload.
    press(dialog, QueryReportWindowDialogConfig::ID_APPLY);
    EXPECT_TRUE(f.control->isLoaded());
    // A reload would arrive through the event loop, so it gets time to show up before the load
    // count is compared.
    pumpFor(300);
    EXPECT_EQ(f.loaded, 1);
    // Reading with a default that is never stored tells "no value written" apart from a written
    // true or false.
    EXPECT_TRUE(Options::getString("ReportInfo", "Series.Amount.Visible", "unset").IsSameAs("unset"));

    // Check() sends no event, so Apply has to pick up the change from the state of the box itself.
    list->Check(2, false);
    press(dialog, QueryReportWindowDialogConfig::ID_APPLY);
    EXPECT_FALSE(ApplicationOptions::getColumnVisible("Series", "Amount", true));
    ASSERT_TRUE(f.waitLoaded());
    // The hidden column keeps index 2 and merely gets width 0, so the positions of the other
    // columns do not shift.
    EXPECT_EQ(f.grid->getColumnName(2), "Amount");
    EXPECT_EQ(f.grid->getColumnWidth(2), 0);
    EXPECT_EQ(f.grid->getRowCount(), 3) << "reloaded with the same arguments";
    EXPECT_NE(findTopLevel<QueryReportWindowDialogConfig>(), nullptr) << "the dialog stays open";

    // A second open for the same control rings and opens nothing.
    configure(f);
    EXPECT_EQ(bells, 1);
    int open = 0;
    // findTopLevel returns a single window and could not reveal a second dialog, so the matches
    // are counted over all top-level windows, each adding 1 or 0.
    for (wxWindow* w : wxTopLevelWindows)
        open += dynamic_cast<QueryReportWindowDialogConfig*>(w) != nullptr;
    EXPECT_EQ(open, 1);
}

TEST_F(ReportDialogs, ALineBreakInATitleIsListedAsABlankAndStoredAsWritten)
{
    ReportFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery("Lines", err)) << err;
    configure(f);
    auto* dialog = findTopLevel<QueryReportWindowDialogConfig>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getList()->GetCount(), 1u) << "a column of width 0 is not offered";
    EXPECT_EQ(dialog->getList()->GetString(0), "Two Lines (d)");
    dialog->getList()->Check(0, false);
    press(dialog, QueryReportWindowDialogConfig::ID_APPLY);
    // The key holds the title with its backslash and n, not the blank shown in the list. The
    // default is true, so a false result can only come from a stored value.
    EXPECT_FALSE(Options::getBoolean("ReportInfo", "Lines.Two\\nLines.Visible", true));
}

TEST_F(ReportDialogs, AControlDestroyedWithItsDialogsOpenClosesThem)
{
    defineStatistics();
    // On the heap, so that the frame can be destroyed in the middle of the test while both dialogs
    // are open.
    auto* f = new ReportFrame();
    wxString err;
    ASSERT_TRUE(f->control->setQuery("Series", err)) << err;
    configure(*f);
    // Opened directly, since the button gives a "Series" query the column dialog only.
    ASSERT_NE(QueryReportWindowDialogConfigAdv::open(f->control, "Test Report", kSec, "Overview"), nullptr);
    ASSERT_NE(findTopLevel<QueryReportWindowDialogConfig>(), nullptr);
    delete f;
    // wxWidgets defers the deletion of top-level windows, so the event loop has to run before they
    // are gone from the list.
    pump(5);
    EXPECT_EQ(findTopLevel<QueryReportWindowDialogConfig>(), nullptr);
    EXPECT_EQ(findTopLevel<QueryReportWindowDialogConfigAdv>(), nullptr);
}

TEST_F(ReportDialogs, TheAdvancedDialogOrdersTheReportsStatisticsAndSavesThem)
{
    defineStatistics();
    ReportFrame f;
    slots += f.control->sigConfigChange()->connect(this, &ReportDialogs::onConfigChange);
    wxString err;
    const wxString name = wxString(kSec) + "/Overview";
    ASSERT_TRUE(f.control->setQuery(name, err)) << err;

    configure(f);
    auto* dialog = findTopLevel<QueryReportWindowDialogConfigAdv>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Configure Report - Test Report");
    ReportCtrl* used = dialog->getUsed();
    ReportCtrl* available = dialog->getAvailable();
    EXPECT_EQ(names(used), "Player|Hands|VPIP|") << "helper statistics are never listed";
    // The available list is in alphabetical order and repeats statistics the report already uses;
    // the used list follows the report's own order.
    EXPECT_EQ(names(available), "Hands|Player|VPIP|Won|");
    EXPECT_EQ(used->getDataIndex(1, 1), "Hands played");
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    screenshotWindow(dialog, "report-statistics-dialog");

    dialog->getCategory()->SetValue("Basics");
    wxCommandEvent none;
    // Setting the text does not count as a selection by the user, so the handler is called by
    // hand. The event is empty, which means the filter has to come from the box.
    dialog->cmbCategory(none);
    EXPECT_EQ(names(available), "Hands|");
    dialog->getCategory()->SetValue("All Stats");
    dialog->cmbCategory(none);

    used->setActiveRow(0, true, false, false);
    press(dialog, QueryReportWindowDialogConfigAdv::ID_UP);
    EXPECT_EQ(bells, 1) << "the first statistic goes no higher";
    used->setActiveRow(2, true, false, false);
    press(dialog, QueryReportWindowDialogConfigAdv::ID_UP);
    EXPECT_EQ(names(used), "Player|VPIP|Hands|");
    EXPECT_EQ(used->getActiveRow(), 1);
    // No row is set between these presses: the selection travels with the moved statistic. Hands
    // and VPIP swap first, taking VPIP from row 1 to row 2, and the second press finds it at the
    // end and rings.
    press(dialog, QueryReportWindowDialogConfigAdv::ID_DOWN);
    press(dialog, QueryReportWindowDialogConfigAdv::ID_DOWN);
    EXPECT_EQ(names(used), "Player|Hands|VPIP|");
    EXPECT_EQ(bells, 2) << "the last statistic goes no lower";

    activate(dialog, available, 3); // Won
    EXPECT_EQ(names(used), "Player|Hands|VPIP|Won|");
    // An added statistic goes to the end and becomes the active row.
    EXPECT_EQ(used->getActiveRow(), 3);
    activate(dialog, available, -1);
    EXPECT_EQ(bells, 3);

    // Removing the group-by statistic asks first; with no one to ask the
    // answer is No.
    activate(dialog, used, 0);
    EXPECT_EQ(names(used), "Player|Hands|VPIP|Won|");
    activate(dialog, used, 1);
    EXPECT_EQ(names(used), "Player|VPIP|Won|") << "no question for a plain statistic";
    // Removing Hands from row 1 moves VPIP up into its place, and the selection stays on that row.
    EXPECT_EQ(used->getActiveRow(), 1);

    press(dialog, QueryReportWindowDialogConfigAdv::ID_APPLY);
    // The helper "_Key" is still in front although the dialog never showed it, so Apply merges the
    // visible list with the stored one.
    EXPECT_EQ(stattest::plain(StatManager::inst()->getReportStats(kSec, "Overview", true)),
              stattest::plain({"_Key", "Player", "VPIP", "Won"}));
    EXPECT_EQ(configChanges, 1);
    std::string columns;
    for (int c = 0; c < f.grid->getColumnCount(); ++c)
        columns += f.grid->getColumnName(c).utf8_string() + "|";
    // Searched for as a part of the text, because the grid may hold further columns around the
    // visible statistics.
    EXPECT_NE(columns.find("Player|VPIP|Won|"), std::string::npos)
        << columns << ": the report comes back with the new statistics";

    // Restore drops the override at once, without Apply.
    press(dialog, QueryReportWindowDialogConfigAdv::ID_RESTORE);
    EXPECT_EQ(names(used), "Player|Hands|VPIP|");
    EXPECT_EQ(used->getActiveRow(), -1);
    press(dialog, wxID_OK);
    pump(3);
    EXPECT_EQ(findTopLevel<QueryReportWindowDialogConfigAdv>(), nullptr);
    // OK after Restore must not write the earlier edits back: "Hands" has returned and "Won" is
    // gone.
    EXPECT_EQ(stattest::plain(StatManager::inst()->getReportStats(kSec, "Overview", true)),
              stattest::plain({"_Key", "Player", "Hands", "VPIP"}));
}

TEST_F(ReportDialogs, ApplyKeepsTheHelperStatisticsInTheirPlaces)
{
    defineStatistics();
    ReportFrame f;
    wxString err;
    ASSERT_TRUE(f.control->setQuery(wxString(kSec) + "/Seats", err)) << err;
    configure(f);
    auto* dialog = findTopLevel<QueryReportWindowDialogConfigAdv>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(names(dialog->getUsed()), "Player|Hands|VPIP|");

    press(dialog, QueryReportWindowDialogConfigAdv::ID_APPLY);
    EXPECT_EQ(stattest::plain(StatManager::inst()->getReportStats(kSec, "Seats", true)),
              stattest::plain({"_Key", "Player", "_Tables", "Hands", "VPIP", "_Score"}))
        << "Apply without a change keeps the report as it was";

    dialog->getUsed()->setActiveRow(2, true, false, false);
    press(dialog, QueryReportWindowDialogConfigAdv::ID_UP);
    press(dialog, QueryReportWindowDialogConfigAdv::ID_APPLY);
    // Only the visible names change order. "_Key", "_Tables" and "_Score" stay at positions 0, 2
    // and 5, while positions 1, 3 and 4 now read Player, VPIP, Hands.
    EXPECT_EQ(stattest::plain(StatManager::inst()->getReportStats(kSec, "Seats", true)),
              stattest::plain({"_Key", "Player", "_Tables", "VPIP", "Hands", "_Score"}));
    // Saved: the definitions read back from the files hold the same list.
    StatManager::inst()->loadStats();
    EXPECT_EQ(stattest::plain(StatManager::inst()->getReportStats(kSec, "Seats", true)),
              stattest::plain({"_Key", "Player", "_Tables", "VPIP", "Hands", "_Score"}));
    press(dialog, wxID_OK);
    pump(3);
}

TEST_F(ReportDialogs, AFixturePlayersReportWithItsSummaryRow)
{
    VLTEST_REQUIRE_FIXTURES();
    defineStatistics();
    vltest::TempDir prefs;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_database, true));
    ASSERT_TRUE(importStarsFixture(prefs));
    // Takes the player with the most hands; the lowest id wins a tie, so repeated runs pick the
    // same player.
    const std::string player = m_db->scalar("SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player "
                                            "ORDER BY count(*) DESC, id_player LIMIT 1");
    const std::string hands =
        m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + player);
    ASSERT_FALSE(player.empty());

    ReportFrame f(true, "Overview");
    f.frame->SetSize(520, 200);
    wxString err;
    ASSERT_TRUE(f.control->setQuery(wxString(kSec) + "/Overview", err)) << err;
    ASSERT_TRUE(f.control->load(m_database, values({player.c_str()}), err)) << err;
    ASSERT_TRUE(f.waitLoaded(60000)) << f.grid->getEmptyText();
    ASSERT_EQ(f.grid->getRowCount(), 1) << f.grid->getEmptyText();
    // Looked up by title, as helper statistics can shift the position. The check after the loop
    // stops the test before -1 is used as a column index.
    int handsColumn = -1;
    for (int c = 0; c < f.grid->getColumnCount(); ++c)
        if (f.grid->getColumnName(c) == "Hands")
            handsColumn = c;
    ASSERT_GE(handsColumn, 0);
    // The expected count comes from a plain SQL query, independent of the statistics engine that
    // filled the cell.
    EXPECT_EQ(f.grid->getDataIndex(0, handsColumn).utf8_string(), hands) << "the hands the database holds";
    EXPECT_TRUE(f.grid->summaryShown());
    gridtest::screenshot(f.grid, "report-fixture-player");
    PokerStarsOptions::resetForTests();
}
