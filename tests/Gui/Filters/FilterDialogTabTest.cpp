// The dialog on a real Hold'em cash tab over imported PokerStars hands: the
// tab's Filters button opens it, PokerStars, a limit of the hands and six
// players are chosen, Apply stores the filter text in the database settings
// and the player list reloads with exactly the players a direct SQL count
// finds.
#include "FilterDialogFixture.h"
#include "ManualImportRun.h"

#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/HOWindowStats.h"
#include "Import/ImportManual.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

using namespace filtertest;

class FilterDialogOnTab : public FilterDialogFixture
{
protected:
    // The player-list option is global and is switched off again for later tests. The frame goes
    // before the base class clears the connections its tab uses; it is null when the test was
    // skipped early.
    void TearDown() override
    {
        GeneralOptions::filterPlayerList(false);
        if (m_frame)
            m_frame->Destroy();
        FilterDialogFixture::TearDown();
    }
    static HOWindowDialogFilters* openDialog()
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<HOWindowDialogFilters*>(w))
                if (!wxTheApp->IsScheduledForDestruction(d))
                    return d;
        return nullptr;
    }
    wxFrame* m_frame = nullptr;
};

TEST_F(FilterDialogOnTab, ApplyStoresTheFilterAndTheListShowsThePlayersItKeeps)
{
    VLTEST_REQUIRE_FIXTURES();
    Array<wxString> files;
    const wxString base = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/");
    files.append(base + "NLHE-6max-EUR-0.05-0.10-200911.txt");
    files.append(base + "NLHE-6max-USD-0.05-0.10-200911.txt");
    files.append(base + "NLHE-10max-USD-1.00-2.00-200910.HM1.shows.one.txt");
    for (int i = 0; i < files.getSize(); ++i)
        if (!wxFileExists(files.access(i)))
            GTEST_SKIP() << "fixture missing: " << files.access(i);
    // The return value only says that the import has started; it runs in the background and is
    // given ten minutes to finish.
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(600000));
    // Set before the window is built, so that its first load already follows the option.
    GeneralOptions::filterPlayerList(true);

    m_frame = new wxFrame(nullptr, wxID_ANY, "Texas Holdem", wxPoint(0, 0), wxSize(1100, 700));
    auto* window = new HOWindowStats(m_frame, "Holdem");
    window->init();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Show();
    auto* cash = dynamic_cast<WindowStatsTab*>(window->getPages().access(0));
    ASSERT_NE(cash, nullptr);
    cash->databaseChange();
    // Waits in two steps, because right after a change the list may not have begun to load and
    // would look finished with its old rows. The first wait, at most 300 ms, may miss a very short
    // load, so its result is ignored; the second decides.
    auto listed = [&] {
        pumpUntil([&] { return cash->getPlayerList()->isLoading(); }, 300);
        return pumpUntil([&] { return !cash->getPlayerList()->isLoading(); }, 60000);
    };
    ASSERT_TRUE(listed());
    // The unfiltered count, used below to show that the filter removes players and that clearing
    // it brings them back.
    const int everyone = cash->getPlayerList()->getReport()->getRowCount();

    // The limit with the most six-handed hands.
    const std::string limit = m_db->scalar(
        "SELECT l.limit_name FROM holdem_hand_player_statistics s JOIN holdem_limit l USING (id_limit) "
        "WHERE s.cnt_players = 6 GROUP BY l.limit_name ORDER BY count(*) DESC LIMIT 1");
    ASSERT_FALSE(limit.empty());
    const std::string limitId =
        m_db->scalar("SELECT id_limit FROM holdem_limit WHERE limit_name = '" + limit + "'");

    wxCommandEvent press(wxEVT_BUTTON, WindowStatsTab::ID_FILTERS);
    cash->onButtonFilters(press);
    HOWindowDialogFilters* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTab(), cash);
    EXPECT_EQ(dialog->getViewKey(), "holdem-cash");
    check(dialog->getSitesList(), "PokerStars");
    // The list shows descriptions, not the limit_name column, so the id is turned into the text
    // that is to be ticked.
    check(dialog->getLimitsList(), LookupManager::inst()->getLimitDesc(std::stoi(limitId)));
    // The same minimum and maximum make the range exactly six players.
    dialog->choose(dialog->getTableMin(), "6");
    dialog->choose(dialog->getTableMax(), "6");
    click(dialog, HOWindowDialogFilters::ID_APPLY);
    ASSERT_TRUE(listed());

    // The stored text must equal what the tab's own filter writes, so Apply has reached both the
    // tab and the database.
    EXPECT_EQ(wxString::FromUTF8(setting("filters:holdem-cash")), cash->getFilters().save());
    EXPECT_NE(cash->getFilters().getFilterList(false).Find("With 6 Players"), wxNOT_FOUND);
    // Counted without the filter code, as an independent check. DISTINCT is needed because a
    // player has many statistics rows; aliased players and ids of zero or less are left out, and
    // the site and limit mirror the choices above.
    const std::string expected = m_db->scalar(
        "SELECT count(DISTINCT p.id_player) FROM player p JOIN holdem_hand_player_statistics s USING (id_player) "
        "WHERE p.id_player > 0 AND coalesce(p.id_player_alias, 0) = 0 AND p.id_site = 100 AND s.id_limit = " +
        limitId + " AND s.cnt_players = 6");
    // Together with the next check this keeps the comparison meaningful: an empty result or an
    // unfiltered list could otherwise match by chance.
    ASSERT_GT(std::stoi(expected), 0);
    EXPECT_LT(std::stoi(expected), everyone);
    EXPECT_EQ(std::to_string(cash->getPlayerList()->getReport()->getRowCount()), expected);

    // The dialog stays open for the tab: saved by name, then OK closes it.
    dialog->getDescriptionBox()->SetValue("Six-handed");
    click(dialog, HOWindowDialogFilters::ID_FILTER_SAVE);
    // Each saved name is followed by a tab, so one name gives "Six-handed" and a single tab.
    EXPECT_EQ(setting("filters-list:holdem-cash"), "Six-handed\t");
    click(dialog, HOWindowDialogFilters::ID_OK);
    ASSERT_TRUE(listed());
    // OK closes the dialog with a deferred deletion, so events are handled before looking for it.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(openDialog(), nullptr);

    // Cleared on the tab, the saved filter comes back in a new dialog.
    wxCommandEvent clear(wxEVT_BUTTON, WindowStatsTab::ID_CLEAR);
    cash->onButtonClear(clear);
    ASSERT_TRUE(listed());
    // The full list must be back first; otherwise the final count could come from the old filter
    // instead of the one loaded by name.
    EXPECT_EQ(cash->getPlayerList()->getReport()->getRowCount(), everyone);
    cash->onButtonFilters(press);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The new dialog starts from the tab's cleared filter, so whatever it applies next comes from
    // the saved one.
    EXPECT_TRUE(entries(dialog).empty());
    dialog->choose(dialog->getFiltersCombo(), "Six-handed");
    click(dialog, HOWindowDialogFilters::ID_OK);
    ASSERT_TRUE(listed());
    EXPECT_EQ(std::to_string(cash->getPlayerList()->getReport()->getRowCount()), expected);
}

} // namespace
