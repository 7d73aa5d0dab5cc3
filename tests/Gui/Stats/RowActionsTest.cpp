// The row actions of the generic report tab inside a statistics tab: hand
// keys opening the hand window, bookmarked rows becoming filter values, the
// notes button and "Play Hands" reading the stored histories.
#include "StatsTabFixture.h"

#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Stats/StatsViewServices.h"

#include <wx/stattext.h>

namespace {

using namespace statstabtest;

class RowActions : public StatsTabFixture
{
};

TEST(RowActionValues, FilterValuesAreNumbersOrQuotedLiterals)
{
    struct Case
    {
        const char* text;
        const char* value;
    } cases[] = {
        {"5", "5"},
        {"-12", "-12"},
        {"007", "7"},
        {"5.000000", "5"},
        {"2.5", "2.5"},
        {"1e3", "1000"},
        {"NL 0.50", "'NL 0.50'"},
        {"O'Neil", "'O''Neil'"},
        {"1) OR (1=1", "'1) OR (1=1'"},
        {"", "''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowStatsTabGeneric::filterValue(c.text), c.value) << c.text;
}

TEST_F(RowActions, TheFilterDialogEditsTheTabsFilterWhichTheTabStoresAndShows)
{
    Array<WindowStatsTabGeneric::report_info> reports;
    reports.append(report("Rows", writeQuery("Holdem-Cash-TestRows", "SELECT 1 FROM (SELECT 1) x where true", {"int"})));
    WindowStatsTabGeneric* tab = makeTab(reports);
    StatsViewServices::get()->hoWindowDialogFiltersDisplay(m_stats, m_stats->filter(), "Holdem", "Cash", "test-cash");
    HOWindowDialogFilters* dialog = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<HOWindowDialogFilters*>(w))
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    dialog->choose(dialog->getDateType(), "Today");
    wxCommandEvent ok(wxEVT_BUTTON, HOWindowDialogFilters::ID_OK);
    dialog->GetEventHandler()->ProcessEvent(ok);
    pumpUntil([&] { return !m_stats->getPlayerList()->isLoading(); }, 60000);
    pumpUntil([] { return false; }, 100);

    Filter stored;
    stored.load(ConnectionManager::inst()->getSetting(ConnectionManager::inst()->getActiveDatabase(),
                                                      "filters:test-cash", ""));
    EXPECT_EQ(stored.getFilterList(false), "Played Today");
    auto* line = dynamic_cast<wxStaticText*>(tab->FindWindow(WindowStatsTab::ID_FILTER_INFO));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLabel(), "Played Today");
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_FALSE(dynamic_cast<HOWindowDialogFilters*>(w) && !wxTheApp->IsScheduledForDestruction(w))
            << "OK closes the dialog";
}

TEST_F(RowActions, HandKeysOpenTheHandWindowOnlyWhenWellFormed)
{
    const wxString holdem = writeQuery("Holdem-Cash-TestHands",
                                       "SELECT k FROM (VALUES (1, '123-100-5551-C'), (2, '77-200-T5-T'), "
                                       "(3, '123-100-C'), (4, 'x1-100-5551-C'), (5, '1-2-3-4-C'), "
                                       "(6, '--9--300--w-X--')) v(n, k) where {1} = {1} ORDER BY n",
                                       {"string"});
    const wxString omaha = writeQuery("Omaha-Cash-TestHands",
                                      "SELECT '123-100-5551-C' FROM (SELECT 1) x where {1} = {1}", {"string"});
    Array<WindowStatsTabGeneric::report_info> reports;
    WindowStatsTabGeneric::report_info hands = report("Holdem hands", holdem);
    hands.hands = true;
    reports.append(hands);
    WindowStatsTabGeneric::report_info other = report("Omaha hands", omaha);
    other.hands = true;
    reports.append(other);
    WindowStatsTabGeneric* tab = makeTab(reports);
    QueryReportCtrl* grid = tab->findGrid("Holdem hands");
    ASSERT_TRUE(waitGrid(grid));
    ASSERT_TRUE(waitGrid(tab->findGrid("Omaha hands")));
    ASSERT_EQ(grid->getReport()->getRowCount(), 6) << grid->getReport()->getEmptyText();

    struct Case
    {
        int row;
        const char* call; // "" for nothing
    } cases[] = {
        {0, "hand 123 100 5551 Holdem Cash"},
        {1, "hand 77 200 T5 Holdem Tournament"},
        {2, ""}, // three pieces
        {3, ""}, // hand id not a number
        {4, ""}, // five pieces
        {5, "hand 9 300 w Holdem Tournament"}, // empty pieces dropped
    };
    for (const Case& c : cases) {
        m_dialogs.calls.clear();
        activate(grid, c.row);
        if (*c.call)
            EXPECT_EQ(m_dialogs.calls, std::vector<wxString>{c.call}) << "row " << c.row;
        else
            EXPECT_TRUE(m_dialogs.calls.empty()) << "row " << c.row;
    }
    m_dialogs.calls.clear();
    activate(tab->findGrid("Omaha hands"), 0);
    EXPECT_EQ(m_dialogs.calls, std::vector<wxString>{"hand 123 100 5551 Omaha Cash"});
}

TEST_F(RowActions, BookmarkedRowsBecomeOneFilterValueAndAreMarkedAgainAfterAReload)
{
    const wxString limits =
        writeQuery("Holdem-Cash-TestLimits",
                   "SELECT n, l, id FROM (VALUES ('a', 'NL 2', 5), ('b', 'NL 5', 7), ('c', 'NL 10', 9)) "
                   "v(n, l, id) where {1} = {1} ORDER BY id",
                   {"string", "string", "int"});
    Array<WindowStatsTabGeneric::report_info> reports;
    WindowStatsTabGeneric::report_info r = report("Limits", limits);
    r.bookmark = true;
    r.bookmarkaction = "ignored|filter:Limits,2|filter:Stakes Text,1";
    reports.append(r);
    WindowStatsTabGeneric* tab = makeTab(reports);
    QueryReportCtrl* grid = tab->findGrid("Limits");
    ASSERT_TRUE(waitGrid(grid));
    ASSERT_EQ(grid->getReport()->getRowCount(), 3) << grid->getReport()->getEmptyText();

    grid->getReport()->bookmarkRow(0);
    grid->getReport()->bookmarkRow(2);
    activate(grid, 0);

    // The first piece is a new filter: the old root and a new AND group.
    Filter::group root;
    m_stats->getFilters().getFilters(root);
    EXPECT_EQ(root.section, "Holdem Cash");
    EXPECT_EQ(root.combination, Filter::group::combine_and);
    ASSERT_EQ(root.groups.getSize(), 2);
    EXPECT_EQ(root.items.getSize(), 0);
    // The second piece found the first added group ... then made its own.
    Filter::group inner = root.groups.access(0);
    ASSERT_EQ(inner.groups.getSize(), 2);
    const Filter::group& limitsGroup = inner.groups.access(1);
    ASSERT_EQ(limitsGroup.items.getSize(), 1);
    EXPECT_EQ(limitsGroup.items.access(0).name, "Limits");
    EXPECT_FALSE(limitsGroup.items.access(0).visible);
    ASSERT_EQ(limitsGroup.items.access(0).parameters.getSize(), 1);
    EXPECT_EQ(limitsGroup.items.access(0).parameters.access(0), "5,9");
    const Filter::group& textGroup = root.groups.access(1);
    ASSERT_EQ(textGroup.items.getSize(), 1);
    EXPECT_EQ(textGroup.items.access(0).name, "Stakes Text");
    EXPECT_EQ(textGroup.items.access(0).parameters.access(0), "'NL 2','NL 10'");

    const Array<wxString>& marks = tab->getReports().access(0).info.bookmarks;
    ASSERT_EQ(marks.getSize(), 2);
    EXPECT_EQ(marks.access(0), "1:NL 2");
    EXPECT_EQ(marks.access(1), "1:NL 10");
    const Array<wxString>& added = tab->getAddedFilters();
    ASSERT_EQ(added.getSize(), 2);
    EXPECT_EQ(added.access(0), "Limits");
    EXPECT_EQ(added.access(1), "Stakes Text");

    // The hand-over reloaded the other sub tabs; this one kept its rows.
    EXPECT_EQ(grid->getReport()->getRowCount(), 3);
    // A name already in the filter only has its values replaced.
    grid->getReport()->bookmarkRow(0); // leaves row 2 (9, NL 10)
    activate(grid, 0);
    m_stats->getFilters().getFilters(root);
    EXPECT_EQ(root.groups.getSize(), 2) << "no further group";
    EXPECT_EQ(root.groups.access(0).groups.access(1).items.access(0).parameters.access(0), "9");
    EXPECT_EQ(root.groups.access(1).items.access(0).parameters.access(0), "'NL 10'");
    EXPECT_EQ(tab->getAddedFilters().getSize(), 2);

    // A reload marks the remembered rows again.
    Array<wxString> players;
    players.append("17");
    Filter filter = m_stats->getFilters();
    tab->load(players, filter);
    ASSERT_TRUE(waitGrid(grid));
    const Array<int> rows = grid->getReport()->getBookmarkedRows();
    ASSERT_EQ(rows.getSize(), 1);
    EXPECT_EQ(rows.access(0), 2);
}

TEST_F(RowActions, BookmarksOnAColumnOfNumbersGiveTheListAndComeBack)
{
    const wxString limits = writeQuery("Holdem-Cash-TestIds",
                                       "SELECT n, id FROM (VALUES ('a', 5), ('b', 7), ('c', 9)) v(n, id) "
                                       "where {1} = {1} ORDER BY id",
                                       {"string", "int"});
    Array<WindowStatsTabGeneric::report_info> reports;
    WindowStatsTabGeneric::report_info r = report("Limits", limits);
    r.bookmark = true;
    r.bookmarkaction = "filter:Limits,1";
    reports.append(r);
    WindowStatsTabGeneric* tab = makeTab(reports);
    QueryReportCtrl* grid = tab->findGrid("Limits");
    ASSERT_TRUE(waitGrid(grid));
    grid->getReport()->bookmarkRow(0);
    grid->getReport()->bookmarkRow(2);
    activate(grid, 0);
    Filter::group root;
    m_stats->getFilters().getFilters(root);
    ASSERT_EQ(root.groups.getSize(), 2);
    EXPECT_EQ(root.groups.access(1).items.access(0).parameters.access(0), "5,9");
    const Array<wxString>& marks = tab->getReports().access(0).info.bookmarks;
    ASSERT_EQ(marks.getSize(), 2);
    EXPECT_EQ(marks.access(0).BeforeFirst('.'), "1:5");
    EXPECT_EQ(marks.access(1).BeforeFirst('.'), "1:9");

    Array<wxString> players;
    players.append("17");
    Filter filter = m_stats->getFilters();
    tab->load(players, filter);
    ASSERT_TRUE(waitGrid(grid));
    const Array<int> rows = grid->getReport()->getBookmarkedRows();
    ASSERT_EQ(rows.getSize(), 2);
    EXPECT_EQ(rows.access(0), 0);
    EXPECT_EQ(rows.access(1), 2);

    // A player change takes the added item out of the statistics tab's filter.
    {
        Filter kept = m_stats->getFilters();
        tab->playerInfo(18, "Other", "PokerStars");
        Filter::group after;
        m_stats->getFilters().getFilters(after);
        EXPECT_EQ(after.groups.access(1).items.getSize(), 0) << "the added item left with the player";
        EXPECT_EQ(tab->getAddedFilters().getSize(), 0);
        EXPECT_EQ(tab->getReports().access(0).info.bookmarks.getSize(), 0);
        m_stats->setFilters(kept);
        tab->playerInfo(17, "Bob", "PokerStars");
    }

    // With no bookmarked row the filter goes and later pieces are skipped.
    waitGrid(grid);
    const Array<int> marked = grid->getReport()->getBookmarkedRows();
    for (int i = 0; i < marked.getSize(); ++i)
        grid->getReport()->bookmarkRow(marked.access(i));
    ASSERT_EQ(grid->getReport()->getBookmarkedRows().getSize(), 0);
    activate(grid, 0);
    EXPECT_EQ(m_stats->getFilters().getFilterList(false).Find("Limits"), wxNOT_FOUND);
    Filter::group after;
    m_stats->getFilters().getFilters(after);
    EXPECT_EQ(after.groups.access(1).items.getSize(), 0) << "the added item is removed";
}

TEST_F(RowActions, NotesOpenForANumberOrForAHandKey)
{
    const wxString query = writeQuery("Holdem-Cash-TestNotes",
                                      "SELECT '42', '123-100-5551-C', 'x-y' FROM (SELECT 1) x where {1} = {1}",
                                      {"string", "string", "string"});
    Array<WindowStatsTabGeneric::report_info> reports;
    WindowStatsTabGeneric::report_info r = report("Notes", query);
    r.notes = true;
    reports.append(r);
    WindowStatsTabGeneric* tab = makeTab(reports);
    QueryReportCtrl* grid = tab->findGrid("Notes");
    ASSERT_TRUE(waitGrid(grid));
    grid->getReport()->setActiveRow(0, true, false, false);

    struct Case
    {
        const char* parms;
        const char* call;
    } cases[] = {
        {"0,P", "notes 42 Holdem P 0 "},
        {"0 P", "notes 42 Holdem P 0 "},
        {"1,HH", "hand notes 100 5551 Holdem HH 0 "},
        {"1, HH", "hand notes 100 5551 Holdem HH 0 "},
        {"2,HH", ""}, // a key of two pieces
        {"1", ""},
        {"1,HH,x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        tab->getReports().access(0).info.notesparms = c.parms;
        m_dialogs.calls.clear();
        tab->lstNotesLaunch(grid);
        if (*c.call)
            EXPECT_EQ(m_dialogs.calls, std::vector<wxString>{c.call}) << c.parms;
        else
            EXPECT_TRUE(m_dialogs.calls.empty()) << c.parms;
    }
}

TEST_F(RowActions, PlayReadsTheHistoriesInRowOrder)
{
    m_db->exec("INSERT INTO holdem_hand_histories VALUES (1, 'cash one'), (2, 'cash two'), (4, '');"
               "INSERT INTO tourney_holdem_hand_histories VALUES (1, 'tourney one');");
    const wxString query = writeQuery("Holdem-Cash-TestPlay",
                                      "SELECT v FROM (VALUES (1, '2'), (2, '1-100-x-T'), (3, '1'), (4, 'abc'), "
                                      "(5, '3'), (6, '1-100-x-C'), (7, '2 OR 1=1'), (8, '4')) t(n, v) "
                                      "where {1} = {1} ORDER BY n",
                                      {"string"});
    WindowStatsTabGeneric* tab = nullptr;
    QueryReportCtrl* grid = playTab(query, tab);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getReport()->getRowCount(), 8);

    vltest::RecordingBoxes boxes;
    tab->btnPlay(grid);
    EXPECT_EQ(m_dialogs.calls, std::vector<wxString>{"play cash two tourney one cash one cash one"});
    EXPECT_TRUE(boxes.boxes.empty());

    // No history at all: nothing played, nothing said.
    m_dialogs.calls.clear();
    m_db->exec("DELETE FROM holdem_hand_histories; DELETE FROM tourney_holdem_hand_histories;");
    tab->btnPlay(grid);
    EXPECT_TRUE(m_dialogs.calls.empty());
    EXPECT_TRUE(boxes.boxes.empty());

    // A failing statement: the box, and nothing played.
    m_db->exec("INSERT INTO holdem_hand_histories VALUES (1, 'cash one');"
               "DROP TABLE tourney_holdem_hand_histories;");
    tab->btnPlay(grid);
    EXPECT_TRUE(m_dialogs.calls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Load Histories");
    EXPECT_NE(boxes.boxes[0].message.Find("tourney_holdem_hand_histories"), wxNOT_FOUND) << boxes.boxes[0].message;
}

} // namespace
