// The purge dialog under the test display, driven by its events, on copies
// of a database with real PokerStars and Full Tilt hands.
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ReplayWindowDatabase.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/CtrlDatePicker.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Notes/WindowDialogPlayerSearch.h"
#include "Gui/Replay/WindowDialogPurge.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Shell/WindowMainStatusbar.h"
#include "Import/DatabaseVariables.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace {

using guitest::OnModal;
using guitest::pumpUntil;

// Tests send the dialog the events that a user's clicks would, and m_boxes answers the message
// boxes, so no test waits for a person. Most checks compare what the dialog shows, or what a purge
// left behind, with direct queries through number(), scalar() and rowsOf().
class PurgeDialog : public vltest::ReplayWindowDatabase
{
protected:
    // Unless a test says otherwise, its purges leave the housekeeping for later.
    PurgeDialog() { m_boxes.answerCaption("Purge Complete", wxNO); }

    // With no name given the dialog opens on the test's own copy, m_name. It is shown and not run
    // modally, so control comes back to the test, which can then click and read the grids.
    WindowDialogPurge* openDialog(const wxString& database = wxString())
    {
        auto* dialog = new WindowDialogPurge(nullptr, database.empty() ? m_name : database);
        dialog->Show();
        return dialog;
    }
    // ProcessEvent runs the handlers before it returns, so tests can count the message boxes and
    // query the tables right after a click. Grids that load again afterwards still need pumpUntil.
    static void click(wxWindow* panel, int id)
    {
        wxWindow* button = panel->FindWindow(id);
        // This ASSERT leaves only click() when the button is missing; the calling test goes on
        // with a failure recorded.
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        // The event starts at the button, as a real click does, and as a command event it climbs
        // to the parent windows until one handles it.
        button->GetEventHandler()->ProcessEvent(event);
    }
    // Both conditions count: data has arrived and no further load is running. Tests poll this
    // while pumping events and read or highlight rows only afterwards.
    static bool loaded(QueryReportCtrl* grid) { return grid->isLoaded() && !grid->isLoading(); }
    // The session ids the Sessions page lists once the user's player loaded.
    std::vector<int> listedSessions(WindowDialogPurgePanel* panel)
    {
        // Waits for a row as well as for the end of the load, so an empty list uses up the time
        // limit and fails here. It has to be an EXPECT, since ASSERT does not compile in a
        // function that returns a value. Several tests call this only for the wait and drop the
        // result.
        EXPECT_TRUE(pumpUntil([&] { return loaded(panel->getSessions()) &&
                                           panel->getSessions()->getReport()->getRowCount() > 0; },
                              30000));
        std::vector<int> ids;
        ReportCtrl* grid = panel->getSessions()->getReport();
        // Column 0 of the sessions grid holds the session id as text.
        for (int i = 0; i < grid->getRowCount(); ++i)
            ids.push_back(wxAtoi(grid->getDataIndex(i, 0)));
        return ids;
    }

    // Yes is the answer to a box for which nothing else was set, so confirmations pass unless a
    // test asks for No.
    vltest::RecordingBoxes m_boxes{wxYES};
};

// Compared in full with the box's message, so a change of the dialog's wording has to be made here
// too. The text ends in a question, which is why the answer given to "Purge Complete" decides
// whether housekeeping runs.
const char* const kComplete = "Purge complete.  For optimal performance you should now run housekeeping on this "
                              "database with the vacuum, analyze, and rebuild cache options selected.\n\nRun "
                              "this housekeeping now?";

// Goes through the pages in their order and checks on each that its grids fill, that no text is
// cut and that a screenshot can be taken. The lists are compared with counts from the database.
TEST_F(PurgeDialog, ThreePagesOfAGamePanel)
{
    WindowDialogPurge* dialog = openDialog();
    EXPECT_EQ("Purge - Database: " + m_name, dialog->GetTitle());
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    listedSessions(holdem);
    // Every text whole at the default size, every column in view.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    EXPECT_TRUE(guitest::screenshot(dialog, "purge-sessions"));
    // The grids of a page load once it shows.
    holdem->getPages()->SetSelection(1);
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getTournaments()); }, 30000));
    // This page lists the tournaments of the whole database, not just the user's, so the plain row
    // count of the summary table is the number expected.
    EXPECT_EQ(number("SELECT count(*) FROM tourney_holdem_summary"),
              holdem->getTournaments()->getReport()->getRowCount());
    // Highlighting a tournament is what fills the results grid, so the wait below comes after this
    // call.
    holdem->getTournaments()->getReport()->setActiveRow(0, true, false, true);
    QueryReportCtrl* results = holdem->getTnyResults();
    EXPECT_TRUE(pumpUntil([&] { return loaded(results) && results->getReport()->getRowCount() > 0; }, 30000));
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    EXPECT_TRUE(guitest::screenshot(dialog, "purge-tournaments"));
    holdem->getPages()->SetSelection(2);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    EXPECT_TRUE(guitest::screenshot(dialog, "purge-advanced"));
    // The user's own player is the observed one on both pages.
    const wxString me = wxString::FromUTF8(scalar("SELECT player_name FROM player WHERE id_player=" +
                                                   std::to_string(m_me)));
    EXPECT_EQ(me, holdem->getAdvObsName()->GetLabel());
    EXPECT_EQ(me, holdem->getAdvTnyObsName()->GetLabel());
    EXPECT_EQ("N/A", holdem->getAdvTnyBuyins()->GetString(0));
    // The one added is the "N/A" entry at the top: with 4 different buy-ins the list must hold 5
    // entries. Only the Hold'em table is counted, as the list belongs to the Hold'em panel.
    EXPECT_EQ(number("SELECT count(DISTINCT amt_buyin) FROM tourney_holdem_summary") + 1,
              static_cast<int>(holdem->getAdvTnyBuyins()->GetCount()));
    // The streamed message is evaluated only if the check fails, which means that there is a box
    // to read; with an empty list boxes[0] is not touched.
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.boxes[0].message;
}

// A player's name of 58 characters is cut in the list (its tip holds it
// whole): the dialog opens as wide as without it, every column in view.
TEST_F(PurgeDialog, ALongNameIsCutAndTheDialogKeepsItsWidth)
{
    WindowDialogPurge* dialog = openDialog();
    listedSessions(dialog->getHoldem());
    pumpUntil([] { return false; }, 300);
    // The size with the ordinary names is the measure for the second dialog, so it is read only
    // after the list has loaded and the layout has settled.
    const wxSize plain = dialog->GetSize();
    dialog->Destroy();
    // Destroy() on a top-level window only schedules the deletion; pumping events lets it happen
    // before the second dialog opens.
    pumpUntil([] { return false; }, 100);

    const std::string longName = "Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd";
    // The name is changed before the dialog is opened again, so that the new player list reads the
    // long one.
    exec("UPDATE player SET player_name = '" + longName + "' WHERE id_player = " + std::to_string(m_me));
    dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    listedSessions(holdem);
    pumpUntil([] { return false; }, 300);
    ReportCtrl* players = holdem->getPlayers()->getList()->getReport();
    int row = -1;
    // Column 3 holds the player's name. The grid's data keeps the name whole even where the drawn
    // cell is cut, so an exact comparison finds the row; -1 remains if no row has it and the check
    // below stops the test.
    for (int r = 0; r < players->getRowCount(); ++r)
        if (players->getDataIndex(r, 3) == wxString(longName))
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(dialog->GetSize(), plain);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    {
        // The model is read under the grid's lock, and the block ends before the screenshot so
        // that the lock is held for this read only.
        std::lock_guard lock(players->lock());
        // Only the end is compared, so the tip may have other text in front of the name.
        EXPECT_TRUE(players->model().getToolTipIndex(row, 3).EndsWith(longName));
    }
    EXPECT_TRUE(guitest::screenshot(dialog, "purge-long-name"));
}

// Sessions page: the highlighted sessions go with those sharing their hands;
// the other game and the tournaments stay; with no highlighted row nothing
// goes, and "Purge Complete" still closes the run.
TEST_F(PurgeDialog, PurgeHighlightedSessions)
{
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    const std::vector<int> listed = listedSessions(holdem);
    // The second half of the test highlights rows 0 and 1, so it needs two sessions.
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(number("SELECT count(*) FROM holdem_table_session_summary WHERE id_player=" + std::to_string(m_me)),
              static_cast<int>(listed.size()));
    // These three texts are snapshots of table contents, compared again after the purges. The
    // second argument of rowsOf() chooses between the cash tables (false) and the tournament
    // tables (true).
    const std::string omaha = rowsOf("omaha", false);
    const std::string tourneys = rowsOf("holdem", true);
    const std::string all = rowsOf("holdem", false);

    // A loaded grid has its first row highlighted: the user takes it off
    // (a control-click on it).
    ReportCtrl* grid = holdem->getSessions()->getReport();
    ASSERT_EQ(1, grid->getActiveRows().getSize());
    grid->setActiveRow(grid->getActiveRows().access(0), false, true, true);
    ASSERT_EQ(0, grid->getActiveRows().getSize());
    click(holdem, WindowDialogPurgePanel::ID_PURGE);
    // The two boxes are the confirmation and the completion. The confirmation comes even though
    // nothing is highlighted.
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Confirm Purge", m_boxes.boxes[0].caption);
    EXPECT_EQ(wxYES_NO | wxICON_EXCLAMATION, m_boxes.boxes[0].style);
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption);
    EXPECT_EQ(kComplete, m_boxes.boxes[1].message);
    EXPECT_EQ(all, rowsOf("holdem", false));

    m_boxes.reset();
    // Waits until the grid has settled after the first run, so that the rows highlighted next
    // belong to the list that the second purge will use.
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getSessions()) && grid->getRowCount() > 0; }, 30000));
    // The third argument works like the control key: false makes this the only highlighted row,
    // while true, in the next call, adds row 1 to it. On a row that is already highlighted, true
    // takes the highlight off, as in the first half of this test.
    grid->setActiveRow(0, false, false, true);
    grid->setActiveRow(1, false, true, true);
    ASSERT_EQ(2, grid->getActiveRows().getSize());
    // The ids are read before the click, because afterwards the same row numbers stand for other
    // sessions.
    const int first = wxAtoi(grid->getDataIndex(0, 0));
    const int second = wxAtoi(grid->getDataIndex(1, 0));
    // The sessions at the first one's table, which go with it.
    const std::string sharing = "SELECT DISTINCT b.id_session FROM holdem_hand_player_statistics a JOIN "
                                "holdem_hand_player_statistics b USING (id_hand) WHERE a.id_session = " +
                                std::to_string(first);
    // The result is stored in a table before the purge, since the statistics rows it is drawn from
    // go with the sessions and the query would find nothing afterwards.
    exec("CREATE TABLE sharing AS " + sharing);
    // More than one is required because the chosen session counts itself; a result of 1 would mean
    // that it shares no hands and the check of the sharing sessions would prove nothing.
    ASSERT_GT(number("SELECT count(*) FROM sharing"), 1);
    click(holdem, WindowDialogPurgePanel::ID_PURGE);
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption) << m_boxes.boxes[1].message;
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session IN (" +
                        std::to_string(first) + "," + std::to_string(second) + ")"));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session IN (SELECT id_session "
                        "FROM sharing)"));
    expectCashAgrees("holdem");
    EXPECT_EQ(omaha, rowsOf("omaha", false));
    EXPECT_EQ(tourneys, rowsOf("holdem", true));
    // The grid is loaded again without the purged sessions.
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getSessions()) &&
                                       grid->getRowCount() == static_cast<int>(listed.size()) - 2; },
                          30000))
        << grid->getRowCount();
}

// A session whose hands are shared: the confirmation first says how many
// sessions and hands the purge removes; No removes nothing, Yes removes
// exactly that many.
TEST_F(PurgeDialog, SharedHandsAreCountedBeforeThePurgeAndNoKeepsEverything)
{
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    listedSessions(holdem);
    // The test highlights nothing itself: it relies on the first row being highlighted once the
    // grid has loaded.
    ASSERT_EQ(1, holdem->getSessions()->getReport()->getActiveRows().getSize());
    const std::string all = rowsOf("holdem", false);
    // Counted over all players and not just the user, since the sessions that go along can belong
    // to others.
    const int sessions = number("SELECT count(*) FROM holdem_table_session_summary");
    const int hands = number("SELECT count(*) FROM holdem_hand_summary");

    // Answers only the next box with No. The second purge below gets the usual Yes again.
    m_boxes.answerNext(wxNO);
    click(holdem, WindowDialogPurgePanel::ID_PURGE);
    // A single box shows that the run ended at the confirmation: no completion follows a No.
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Confirm Purge", m_boxes.boxes[0].caption);
    EXPECT_EQ(wxYES_NO | wxICON_EXCLAMATION, m_boxes.boxes[0].style);
    const wxString asked = m_boxes.boxes[0].message;
    std::smatch counts;
    // counts keeps iterators into this string and is read again after the second purge, so the
    // text must be a named variable that lives as long; with a temporary those matches would point
    // at freed memory.
    const std::string text = asked.utf8_string();
    // Group 1 is the number of sessions and group 2 the number of hands. The ^ requires the counts
    // to open the message, ahead of the warning that a purge cannot be undone.
    ASSERT_TRUE(std::regex_search(text, counts,
                                  std::regex("^The chosen session shares hands with other sessions, which go with it: "
                                             "the purge removes ([0-9]+) sessions with ([0-9]+) hands in all\\.\n\n"
                                             "Once purged, the sessions cannot be restored")))
        << text;
    EXPECT_EQ(all, rowsOf("holdem", false));

    m_boxes.reset();
    click(holdem, WindowDialogPurgePanel::ID_PURGE);
    ASSERT_EQ(2u, m_boxes.boxes.size());
    // No changed nothing, so the second confirmation must state the same numbers, and the counts
    // taken from the first text hold for this purge.
    EXPECT_EQ(asked, m_boxes.boxes[0].message);
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption) << m_boxes.boxes[1].message;
    // The promise is checked against the difference in rows: if 40 sessions were stored and the
    // text said 3, then 37 must remain. The hands are checked in the same way.
    EXPECT_EQ(std::stoi(counts[1]), sessions - number("SELECT count(*) FROM holdem_table_session_summary"));
    EXPECT_EQ(std::stoi(counts[2]), hands - number("SELECT count(*) FROM holdem_hand_summary"));
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
}

// The information button is tried first, hiding the results and showing them again, so that the
// results are back in place before the purge. Then the first and last tournaments are purged with
// their results and hands, while the cash tables stay as they were.
TEST_F(PurgeDialog, PurgeHighlightedTournamentsAndToggleTheInformation)
{
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    holdem->getPages()->SetSelection(1);
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getTournaments()); }, 30000));
    wxWindow* hide = holdem->FindWindow(WindowDialogPurgePanel::ID_HIDE_TNY);
    // The label has its mnemonic mark only until the first click. The toggle sets plain texts, so
    // after two clicks it reads "Hide Information" without the mark.
    EXPECT_EQ("&Hide Information", hide->GetLabel());
    click(holdem, WindowDialogPurgePanel::ID_HIDE_TNY);
    EXPECT_EQ("Show Information", hide->GetLabel());
    // IsShown() tells only about the window itself and not about its parents, so the results count
    // as hidden if either the grid or the window around it is.
    EXPECT_FALSE(holdem->getTnyResults()->IsShown() && holdem->getTnyResults()->GetParent()->IsShown());
    click(holdem, WindowDialogPurgePanel::ID_HIDE_TNY);
    EXPECT_EQ("Hide Information", hide->GetLabel());
    EXPECT_TRUE(holdem->getTnyResults()->GetParent()->IsShown());

    ReportCtrl* grid = holdem->getTournaments()->getReport();
    const int rows = grid->getRowCount();
    // With a single row, rows - 1 would be 0 and the second call below would take the highlight
    // off again instead of adding a row.
    ASSERT_GE(rows, 2);
    grid->setActiveRow(0, false, false, true);
    grid->setActiveRow(rows - 1, false, true, true);
    // The ids stay text because they go straight into the IN lists of the queries below.
    const std::string a = grid->getDataIndex(0, 0).utf8_string();
    const std::string b = grid->getDataIndex(rows - 1, 0).utf8_string();
    const std::string cash = rowsOf("holdem", false);
    click(holdem, WindowDialogPurgePanel::ID_PURGE_TNY);
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption) << m_boxes.boxes[1].message;
    for (const char* table : {"tourney_holdem_summary", "tourney_holdem_results", "tourney_holdem_hand_summary"})
        EXPECT_EQ(0, number(std::string("SELECT count(*) FROM ") + table + " WHERE id_tourney IN (" + a + "," + b +
                            ")"))
            << table;
    // Player statistics are looked up through their hands: a row whose id_hand no longer has a
    // hand in the summary table would be a leftover of the purge.
    EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_hand_player_statistics p WHERE NOT EXISTS (SELECT 1 "
                        "FROM tourney_holdem_hand_summary h WHERE h.id_hand = p.id_hand)"));
    EXPECT_EQ(cash, rowsOf("holdem", false));
    EXPECT_TRUE(pumpUntil([&] { return loaded(holdem->getTournaments()) && grid->getRowCount() == rows - 2; }, 30000));
}

// Advanced cash purge with "Observed Only": every session of the user stays.
// Cancelling the player search leaves the observed player as it was.
TEST_F(PurgeDialog, AdvancedCashPurgeKeepsTheObservedPlayersSessions)
{
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    listedSessions(holdem);
    const wxString shown = holdem->getAdvObsName()->GetLabel();
    {
        // Must exist before the event is sent: the search dialog runs modally inside ProcessEvent,
        // which returns only once this callback has ended it.
        OnModal<WindowDialogPlayerSearch> cancel([](WindowDialogPlayerSearch* d) { d->EndModal(wxID_CANCEL); });
        wxHyperlinkEvent event(holdem, WindowDialogPurgePanel::ID_ADV_OBS, wxEmptyString);
        holdem->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(cancel.seen());
    }
    EXPECT_EQ(m_me, holdem->getAdvObsId());
    EXPECT_EQ(shown, holdem->getAdvObsName()->GetLabel());

    const std::string p = std::to_string(m_me);
    const std::string sessionsOfMine =
        "SELECT count(DISTINCT id_session) FROM holdem_hand_player_statistics WHERE id_player=" + p;
    const int mine = number(sessionsOfMine);
    // The total is kept beside the user's own count so that the test can tell "his sessions
    // stayed" from "nothing was purged".
    const int before = number("SELECT count(*) FROM holdem_table_session_summary");
    const std::string omaha = rowsOf("omaha", false);
    // No other condition is set on the page, so this box alone decides what is spared.
    holdem->getAdvObserved()->SetValue(true);
    click(holdem, WindowDialogPurgePanel::ID_ADV_PURGE);
    ASSERT_EQ(2u, m_boxes.boxes.size()) << m_boxes.boxes.back().message;
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption);
    EXPECT_EQ(mine, number(sessionsOfMine));
    // Without this check a purge that removed nothing would pass, as the user's own count would be
    // unchanged in that case too.
    EXPECT_LT(number("SELECT count(*) FROM holdem_table_session_summary"), before);
    expectCashAgrees("holdem");
    EXPECT_EQ(omaha, rowsOf("omaha", false));
}

// The limits list holds the dialog's database's limits with its own ids:
// ticking one in a database that is not the active one purges that limit's
// sessions only.
TEST_F(PurgeDialog, AdvancedLimitOfANonActiveDatabaseWithOtherIds)
{
    const wxString other = "PurgeOtherIds";
    // The returned value is passed as the second argument of number() and scalar() to query the
    // other database; calls without it read the test's own copy.
    const std::string second = copyWithOtherIds(other);
    ASSERT_FALSE(second.empty());

    WindowDialogPurge* dialog = openDialog(other);
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    wxCheckListBox* limits = holdem->getAdvLimits();
    // ids runs parallel to the list: entry i is the id_limit of the limit shown in row i.
    const Array<int>& ids = holdem->getIds(limits);
    ASSERT_EQ(number("SELECT count(*) FROM holdem_limit", second), static_cast<int>(limits->GetCount()));
    // Taken from the sessions and not from the limits table, so that the chosen limit has at least
    // one session to purge.
    const int limit = number("SELECT min(id_limit) FROM holdem_table_session_summary", second);
    int index = -1;
    for (int i = 0; i < ids.getSize(); ++i)
        if (ids.access(i) == limit)
            index = i;
    ASSERT_GE(index, 0);
    EXPECT_EQ(scalar("SELECT limit_name FROM holdem_limit WHERE id_limit=" + std::to_string(limit), second),
              limits->GetString(index).utf8_string());
    limits->Check(index);
    // Counted before the purge and compared with the whole table after it: with 10 sessions of
    // which 4 are at the limit, keep is 6, and exactly 6 must be left.
    const int keep = number("SELECT count(*) FROM holdem_table_session_summary WHERE id_limit <> " +
                                std::to_string(limit),
                            second);
    // The active database is compared before and after, which shows that the purge worked on the
    // dialog's database and not on the active one.
    const std::string active = rowsOf("holdem", false);
    click(holdem, WindowDialogPurgePanel::ID_ADV_PURGE);
    ASSERT_EQ(2u, m_boxes.boxes.size()) << m_boxes.boxes.back().message;
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_limit=" + std::to_string(limit),
                        second));
    EXPECT_EQ(keep, number("SELECT count(*) FROM holdem_table_session_summary", second));
    EXPECT_EQ(active, rowsOf("holdem", false));
}

// An unreachable database: the buy-ins cannot be read when the page is
// built, and each purge ends in "Unable to Purge" with the reason.
TEST_F(PurgeDialog, UnreachableDatabaseSaysWhy)
{
    // The entry names a database that does not exist on the server. The test's own copy is then
    // made the active one, so the errors below can only come from the dialog using the database it
    // was opened for.
    const wxString gone = dbtest::addDatabase("PurgeGone", "vl_no_such_database");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    WindowDialogPurge* dialog = openDialog(gone);
    // One box per game panel.
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Error Retrieving Buy-Ins", m_boxes.boxes[0].caption);
    EXPECT_TRUE(m_boxes.boxes[0].message.StartsWith("Unable to retrieve tournament buy-ins.\nReason: "));
    EXPECT_NE(wxString::npos, m_boxes.boxes[0].message.find("PurgeGone")) << m_boxes.boxes[0].message;
    // A session purge is confirmed once its extent is known: its failure
    // comes first.
    for (int id : {WindowDialogPurgePanel::ID_PURGE, WindowDialogPurgePanel::ID_PURGE_TNY,
                   WindowDialogPurgePanel::ID_ADV_PURGE, WindowDialogPurgePanel::ID_ADV_TNY_PURGE}) {
        m_boxes.reset();
        click(dialog->getHoldem(), id);
        const bool sessions = id == WindowDialogPurgePanel::ID_PURGE || id == WindowDialogPurgePanel::ID_ADV_PURGE;
        ASSERT_EQ(sessions ? 1u : 2u, m_boxes.boxes.size()) << id;
        // The last box is the failure in both cases: it stands alone for the session purges and
        // follows the confirmation for the tournament purges.
        const vltest::RecordingBoxes::Box& shown = m_boxes.boxes.back();
        EXPECT_EQ("Unable to Purge", shown.caption) << id;
        EXPECT_EQ(wxOK | wxICON_ERROR, shown.style);
        EXPECT_NE(wxString::npos, shown.message.find("PurgeGone")) << shown.message;
    }
    m_boxes.reset();
    click(dialog->getHoldem(), WindowDialogPurgePanel::ID_PURGE_PLAYERS);
    // Purging players asks for no confirmation, so the error is the only box.
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Unable to Purge Players", m_boxes.boxes[0].caption);
}

// A player without hands is added and must be the only one to go. The run shows no box when it
// succeeds, so the result is read from the table.
TEST_F(PurgeDialog, PlayersWithoutHandsGoAndTheListReloads)
{
    // One above the highest id cannot clash with an existing player.
    exec("INSERT INTO player (id_player, id_site, player_name) SELECT max(id_player) + 1, 100, 'Nobody Here' FROM "
         "player");
    // Counted with the added player included, so players - 1 below means that every player of the
    // fixtures stayed.
    const int players = number("SELECT count(*) FROM player");
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    listedSessions(holdem);
    click(holdem, WindowDialogPurgePanel::ID_PURGE_PLAYERS);
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.boxes[0].message;
    EXPECT_EQ(0, number("SELECT count(*) FROM player WHERE player_name = 'Nobody Here'"));
    EXPECT_EQ(players - 1, number("SELECT count(*) FROM player"));
    // The user's player is chosen again and his sessions are listed.
    EXPECT_FALSE(listedSessions(holdem).empty());
}

// The database manager's Purge button opens this dialog for its database.
TEST_F(PurgeDialog, OpenShowsTheDialogModally)
{
    // The callback has to be in place before open(), which does not return while the dialog is up;
    // the event sent here is what closes it and lets the test go on.
    OnModal<WindowDialogPurge> close([](WindowDialogPurge* d) {
        wxCommandEvent event(wxEVT_BUTTON, 16);
        d->GetEventHandler()->ProcessEvent(event);
    });
    WindowDialogPurge::open(nullptr, m_name);
    EXPECT_TRUE(close.seen());
}

} // namespace

namespace {

// Advanced tournament purge: a table type, a tournament filter option and
// "Observed Only" together pick the tournaments that have them, without the
// observed player's.
TEST_F(PurgeDialog, AdvancedTournamentPurgeByTableTypeFilterOptionAndObserved)
{
    // The fixtures' tournaments have no table type: the heads-up one gets one.
    const int tourney = number("SELECT id_tourney FROM tourney_holdem_summary s JOIN tourney_holdem_results r USING "
                               "(id_tourney) GROUP BY id_tourney HAVING count(*) = 2 ORDER BY id_tourney LIMIT 1");
    // Two result rows are what makes a tournament heads-up here, and taking the lowest id gives
    // the same one on every run.
    ASSERT_GT(tourney, 0);
    const std::string t = std::to_string(tourney);
    // An id above the highest in use, so this one tournament is the only one with the type.
    const int type = 1 + number("SELECT max(id_table_type) FROM tourney_table_type");
    exec("INSERT INTO tourney_table_type (id_table_type, description, val_tables, val_seats, val_speed, val_flags) "
         "VALUES (" + std::to_string(type) + ", 'Heads Up', 1, 2, 'N', 'N')");
    // Type and tournament are stored before the dialog opens, because the test looks for the new
    // id in the dialog's list of types.
    exec("UPDATE tourney_holdem_summary SET id_table_type=" + std::to_string(type) + " WHERE id_tourney=" + t);
    // The user played it.
    const int player = number("SELECT min(id_player) FROM tourney_holdem_results WHERE id_tourney=" + t);
    // This setting decides who the observed player is when the dialog is built, so it is changed
    // before openDialog(). Choosing a participant of the tournament is what lets "Observed Only"
    // protect it in the first run.
    ConnectionManager::inst()->setSetting(m_name, "my_player_id", wxString::Format("%d", player));

    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    EXPECT_EQ(player, holdem->getAdvTnyObsId());
    holdem->getPages()->SetSelection(2);
    holdem->getAdvPages()->SetSelection(1);
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(guitest::screenshot(dialog, "purge-advanced-tournaments"));

    wxCheckListBox* types = holdem->getAdvTnyTypes();
    const Array<int>& ids = holdem->getIds(types);
    for (int i = 0; i < ids.getSize(); ++i)
        if (ids.access(i) == type)
            types->Check(i);
    wxCheckListBox* seats = holdem->getFilterGroup().getList(TourneyFilterChoices::Seats);
    const int two = seats->FindString("2 max");
    // FindString() gives wxNOT_FOUND for a missing entry, which is not an index that Check() could
    // take.
    ASSERT_NE(wxNOT_FOUND, two);
    seats->Check(two);
    holdem->getAdvTnyObserved()->SetValue(true);

    const int before = number("SELECT count(*) FROM tourney_holdem_summary");
    const std::string cash = rowsOf("holdem", false);
    click(holdem, WindowDialogPurgePanel::ID_ADV_TNY_PURGE);
    ASSERT_EQ(2u, m_boxes.boxes.size()) << m_boxes.boxes.back().message;
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption);
    // The only tournament with the type was played by the observed player, so the conditions
    // together pick nothing and the count stays the same.
    EXPECT_EQ(before, number("SELECT count(*) FROM tourney_holdem_summary"));

    m_boxes.reset();
    // The ticks for type and seats remain from the first run. Only this box changes, so the
    // different outcome below is due to it.
    holdem->getAdvTnyObserved()->SetValue(false);
    click(holdem, WindowDialogPurgePanel::ID_ADV_TNY_PURGE);
    ASSERT_EQ(2u, m_boxes.boxes.size()) << m_boxes.boxes.back().message;
    EXPECT_EQ("Purge Complete", m_boxes.boxes[1].caption);
    EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_summary WHERE id_tourney=" + t));
    EXPECT_EQ(0, number("SELECT count(*) FROM tourney_holdem_hand_summary WHERE id_tourney=" + t));
    EXPECT_EQ(before - 1, number("SELECT count(*) FROM tourney_holdem_summary"));
    EXPECT_EQ(cash, rowsOf("holdem", false));
}

// While an import holds the database the purge is refused: its text is shown
// under "Errors During Purge", nothing goes and no completion follows.
TEST_F(PurgeDialog, RefusalWhileAnImportHoldsTheDatabase)
{
    using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    listedSessions(holdem);
    ASSERT_EQ(1, holdem->getSessions()->getReport()->getActiveRows().getSize());
    const std::string before = rowsOf("holdem", false);
    // Holding these variables is what makes the database count as being imported into; no import
    // has to run for it.
    DatabaseVariables* vars = DatabaseVariables::get(m_name, nullptr, false);
    click(holdem, WindowDialogPurgePanel::ID_PURGE);
    // Released before the first check, since a failing ASSERT would leave the test at once and the
    // database would stay held.
    DatabaseVariables::release(vars);
    // The refusal comes after the confirmation was answered with Yes, so it is the second box, in
    // the place where the completion would stand.
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Errors During Purge", m_boxes.boxes[1].caption);
    EXPECT_EQ(wxOK | wxICON_ERROR, m_boxes.boxes[1].style);
    // The text arrives escaped, so the quotes around the database's name are &quot;, and the error
    // ends with a line break of its own.
    EXPECT_EQ("There were errors during the purge:\n\nHands are being imported into database &quot;" + m_name +
                  "&quot;: wait until the import has ended, then try again. The live import goes on "
                  "until Stop Auto Import on the Import tab ends it.\n",
              m_boxes.boxes[1].message);
    EXPECT_EQ(before, rowsOf("holdem", false));
}

} // namespace


// A purge empties the game's statistics cache, and the status bar says so at
// once; the housekeeping that the completion recommends, run from there,
// fills the cache again, and the status bar says that too.
TEST_F(PurgeDialog, TheHousekeepingItRecommendsRefillsTheCacheAndTheStatusBarFollows)
{
    WindowMain* main = new WindowMain(nullptr, "Vantrel");
    // Set by hand before init(), as the test builds the main window directly.
    main->m_activeDatabaseValid = true;
    main->init();
    // Calls the refresh handler with a tick made by hand instead of waiting for a timer, then
    // reads the label. Each call is therefore one refresh, and the label shows what was known at
    // that moment.
    const auto status = [main] {
        wxTimer timer;
        wxTimerEvent tick(timer);
        main->tmrRefresh(tick);
        return main->getStatusbar()->getCacheStatusButton()->GetLabel().utf8_string();
    };
    // Joins the captions, each followed by a bar, so that one comparison covers the number of
    // boxes, their order and their kind.
    const auto captions = [this] {
        std::string all;
        for (const auto& b : m_boxes.boxes)
            all += b.caption.utf8_string() + "|";
        return all;
    };
    const std::string full = "Cache Status: Holdem: 100%   Holdem Tourney: 100%   Omaha: 100%";
    // The test asks for a new reading only here. The later calls of status() have no such request
    // before them, so the changed percentages they expect must be brought about by the purge and
    // the housekeeping.
    main->refreshCacheStatusSoon();
    ASSERT_EQ(full, status());

    // Tournaments purged, the housekeeping left for later.
    WindowDialogPurge* dialog = openDialog();
    WindowDialogPurgePanel* holdem = dialog->getHoldem();
    holdem->getPages()->SetSelection(1);
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getTournaments()); }, 30000));
    ASSERT_GE(holdem->getTournaments()->getReport()->getRowCount(), 1);
    holdem->getTournaments()->getReport()->setActiveRow(0, false, false, true);
    click(holdem, WindowDialogPurgePanel::ID_PURGE_TNY);
    EXPECT_EQ("Confirm Purge|Purge Complete|", captions());
    EXPECT_EQ(kComplete, m_boxes.boxes[1].message);
    EXPECT_EQ(wxYES_NO | wxICON_INFORMATION, m_boxes.boxes[1].style);
    // One tournament was highlighted, yet the whole tournament cache must be empty. The status
    // text below shows that the caches of the other kinds are untouched.
    EXPECT_EQ("0", scalar("SELECT count(*) FROM tourney_holdem_cache"));
    EXPECT_EQ("Cache Status: Holdem: 100%   Holdem Tourney: 0%   Omaha: 100%", status());

    // Sessions purged, and the housekeeping run from the completion.
    m_boxes.reset();
    // Replaces the No that the constructor set for this caption, so this completion starts the
    // housekeeping.
    m_boxes.answerCaption("Purge Complete", wxYES);
    holdem->getPages()->SetSelection(0);
    listedSessions(holdem);
    click(holdem, WindowDialogPurgePanel::ID_PURGE);
    EXPECT_EQ("Confirm Purge|Purge Complete|", captions()) << "no housekeeping error";
    // Each kind's cache holds each of its hands once, up to the newest.
    for (const char* kind : {"holdem", "tourney_holdem"}) {
        // The sum over an empty cache would be null; coalesce makes it 0, so a cache that was not
        // filled again shows up as a plain difference from the number of statistics rows.
        EXPECT_EQ(scalar(std::string("SELECT coalesce(sum(cnt_hands), 0) FROM ") + kind + "_cache"),
                  scalar(std::string("SELECT count(*) FROM ") + kind + "_hand_player_statistics"))
            << kind;
        // The setting holds the id of the newest hand in the cache, so it must equal the highest
        // id_hand, or 0 if the kind has no hands left.
        EXPECT_EQ(scalar(std::string("SELECT setting_value FROM settings WHERE setting_name = 'cache_update:") + kind +
                         "'"),
                  scalar(std::string("SELECT coalesce(max(id_hand), 0) FROM ") + kind + "_hand_summary"))
            << kind;
    }
    // The tournament cache was at 0% from the first purge and this one took only sessions, so full
    // percentages mean that the housekeeping filled both caches again.
    EXPECT_EQ(full, status());
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
}
