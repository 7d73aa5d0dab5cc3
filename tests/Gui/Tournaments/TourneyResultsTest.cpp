// The tournament results editor under the test display, on copies of a
// database with real PokerStars and Full Tilt tournament and cash hands:
// opening, the fields a selection fills, the two saves read back from the
// database, the needing-results box, the hand window and the refusals.
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ManualImportRun.h"
#include "TournamentWindows.h"
#include "WindowManager.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Replay/WindowFrameReplayer.h"
#include "Gui/Stats/HOWindowFrameHandHistory.h"
#include "Gui/Tournaments/HOWindowDialogTourneyResults.h"
#include "Gui/Tournaments/WindowDialogAddTableType.h"
#include "Import/ImportManual.h"
#include "Tournaments/TourneyDetect.h"
#include "Query/FilterManager.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/listbase.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using guitest::OnModal;
using guitest::pumpUntil;

// Fixture for the editor tests. SetUp names a user and hooks the bell, openEditor hands over a
// loaded editor, and summaryRow and resultRow read the database directly, so a save is judged by
// what was stored and not by what the editor shows.
class TourneyResults : public TournamentWindows
{
protected:
    void SetUp() override
    {
        TournamentWindows::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here. Without the check the queries below would run with no database
        // prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The filter items ("Results Needed") the program loads at start-up.
        static const bool filters = [] {
            // The static initialiser runs once per process, although SetUp runs for each test, so
            // the filter items are loaded a single time.
            FilterManager::inst()->loadFilters();
            return true;
        }();
        (void)filters;
        // The user is the player with the most tournaments.
        m_me = number("SELECT id_player FROM tourney_holdem_results GROUP BY id_player ORDER BY count(*) DESC, "
                      "id_player LIMIT 1");
        // Has to be stored before a test opens an editor, because the editor uses it to choose the
        // result row. Equal tournament counts are settled by the lowest id_player, which keeps the
        // choice the same from run to run.
        ConnectionManager::inst()->setSetting(m_name, "my_player_id", wxString::Format("%d", m_me));
        // The hook captures this fixture, so it must not outlive it; TearDown clears it.
        vlxSetBellHook([this] { ++m_bells; });
    }
    void TearDown() override
    {
        // Cleared before the base tears down: a bell rung later would otherwise count into a
        // fixture that is gone.
        vlxSetBellHook({});
        TournamentWindows::TearDown();
    }

    // A shown editor whose tournament list and first tournament's results loaded.
    HOWindowDialogTourneyResults* openEditor()
    {
        // The tournament list is awaited first, since its first row decides which results are
        // loaded. The checks are EXPECT because the ASSERT macros return without a value and
        // cannot be used in a function that returns a pointer. The last pump has a condition that
        // is never true, so it just runs the event loop for 50 ms and lets pending events fill the
        // fields.
        auto* editor = new HOWindowDialogTourneyResults("Holdem");
        editor->Show();
        EXPECT_TRUE(pumpUntil([&] { return loaded(editor->getTournaments()); }, 30000));
        EXPECT_TRUE(pumpUntil([&] { return loaded(editor->getResults()); }, 30000));
        pumpUntil([] { return false; }, 50);
        return editor;
    }
    static ReportCtrl* grid(QueryReportCtrl* list) { return list->getReport(); }
    // Selects the row of the tournament list as a click does.
    static void selectTournament(HOWindowDialogTourneyResults* editor, int row, bool add = false)
    {
        // With add set, the row joins the present selection instead of replacing it. The waits
        // then mirror openEditor, so that the fields are settled when the caller reads them.
        grid(editor->getTournaments())->setActiveRow(row, true, add, true);
        pumpUntil([&] { return loaded(editor->getResults()); }, 30000);
        pumpUntil([] { return false; }, 50);
    }
    std::string summaryRow(const std::string& tourney)
    {
        // Joins the row as buy-in|rake|tourney type|table type|entrants, for example
        // "20.00|2.00|3|1|45". In SQL a null makes the whole concatenation null, hence the
        // coalesce on the columns that may be unset. The tests cut this text by position and
        // separator, so a change in the order of columns breaks them.
        return scalar("SELECT amt_buyin || '|' || amt_rake || '|' || coalesce(id_tourney_type, 0) || '|' || "
                      "coalesce(id_table_type, 0) || '|' || coalesce(cnt_players, 0) FROM tourney_holdem_summary "
                      "WHERE id_tourney = " + tourney);
    }
    std::string resultRow(const std::string& tourney, int player)
    {
        // The order is finish|won|rebuys|rebuy amount|add-ons|add-on amount|seat, with the flag
        // spelled as true or false. PlayerSaveAndItsFailure compares the whole text, so a value
        // written to the wrong column shows up.
        return scalar("SELECT coalesce(val_finish, 0) || '|' || coalesce(amt_won, 0) || '|' || coalesce(cnt_rebuy, 0) "
                      "|| '|' || coalesce(amt_rebuy, 0) || '|' || coalesce(cnt_addon, 0) || '|' || "
                      "coalesce(amt_addon, 0) || '|' || coalesce(flg_sat_seat, false) FROM tourney_holdem_results "
                      "WHERE id_tourney = " + tourney + " AND id_player = " + std::to_string(player));
    }
    std::string idOf(HOWindowDialogTourneyResults* editor, int row)
    {
        // Column 0 of the tournament list carries id_tourney, which lets a row be matched with the
        // database whatever the sort order is.
        return grid(editor->getTournaments())->getDataIndex(row, 0).utf8_string();
    }

    // Records the message boxes, so that a test can check caption, text and style. An answer other
    // than the default has to be queued with answerNext before the click that raises the box.
    vltest::RecordingBoxes m_boxes{wxOK};
    int m_me = -1;
    // Counted by the hook from SetUp and read by EmptyListsRingTheBell.
    int m_bells = 0;
};

TEST_F(TourneyResults, OpensFromTheMenuCommandsOfBothGames)
{
    for (const char* game : {"Holdem", "Omaha"}) {
        wxString title, query;
        // The handler must be in place before the display call, which runs the dialog modally and
        // returns once it has ended. EndModal at the end of the handler is what lets the test go
        // on.
        OnModal<HOWindowDialogTourneyResults> inspect([&](HOWindowDialogTourneyResults* d) {
            title = d->GetTitle();
            query = d->getTournaments()->getQueryName();
            d->EndModal(wxID_CANCEL);
        });
        ShellServices::inst()->hoWindowDialogTourneyResultsDisplay(game);
        EXPECT_TRUE(inspect.seen()) << game;
        EXPECT_EQ(wxString(game) + " Tournament Results", title);
        EXPECT_EQ(wxString(game) + " Tournament Tournament/Results-Tournaments-ByDate", query);
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(TourneyResults, EscapeClosesTheEditor)
{
    wxString title;
    OnModal<HOWindowDialogTourneyResults> press([&](HOWindowDialogTourneyResults* d) {
        title = d->GetTitle();
        // The key event is handed straight to the dialog's handler, so the test depends neither on
        // keyboard focus nor on a window manager.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(escape);
    });
    // If Escape did not end the dialog, the display call below would not return. The watchdog
    // bounds the wait to 30 seconds, and fired() tells that case from a proper close.
    guitest::LoopWatchdog watchdog(30000);
    ShellServices::inst()->hoWindowDialogTourneyResultsDisplay("Holdem");
    EXPECT_TRUE(press.seen());
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ("Holdem Tournament Results", title);
}

TEST_F(TourneyResults, SelectionFillsTheFieldsAndTheUsersRow)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    ReportCtrl* tournaments = grid(editor->getTournaments());
    // The second half of the test adds another tournament to the selection, so one row is not
    // enough.
    ASSERT_GE(tournaments->getRowCount(), 2);
    // The user's tournament: the list shows the newest first.
    const std::string mine = scalar("SELECT max(id_tourney) FROM tourney_holdem_results WHERE id_player = " +
                                    std::to_string(m_me));
    int row = -1;
    // Looks the row up by id instead of trusting the sort order. The row stays at -1 when the
    // tournament is not listed, which the next assertion catches.
    for (int i = 0; i < tournaments->getRowCount(); ++i)
        if (idOf(editor, i) == mine)
            row = i;
    ASSERT_GE(row, 0);
    selectTournament(editor, row);
    // The results being loaded is not enough: the user's row is made active and the player fields
    // are filled afterwards. Both are awaited, with "N/A" as the sign of fields not yet filled.
    ASSERT_TRUE(pumpUntil([&] { return grid(editor->getResults())->getActiveRow() >= 0 &&
                                       editor->getPlyPlayer()->GetValue() != "N/A"; }, 10000));

    EXPECT_EQ(scalar("SELECT tourney_no FROM tourney_holdem_summary WHERE id_tourney = " + mine),
              editor->getTnyNumber()->GetValue().utf8_string());
    // The format gives two decimals and at least one digit before the point, without padding, so
    // 20 becomes "20.00" and 0 becomes "0.00", the same text the field has to show.
    EXPECT_EQ(scalar("SELECT to_char(amt_buyin, 'FM999990.00') FROM tourney_holdem_summary WHERE id_tourney = " + mine),
              editor->getTnyBuyin()->GetValue().utf8_string());
    EXPECT_EQ(scalar("SELECT to_char(amt_rake, 'FM999990.00') FROM tourney_holdem_summary WHERE id_tourney = " + mine),
              editor->getTnyRake()->GetValue().utf8_string());
    // A tournament with no table type counts as type 0, so the join still finds a description to
    // compare with the choice.
    EXPECT_EQ(scalar("SELECT t.description FROM tourney_table_type t JOIN tourney_holdem_summary s ON "
                     "t.id_table_type = coalesce(s.id_table_type, 0) WHERE s.id_tourney = " + mine),
              editor->getTableType()->GetStringSelection().utf8_string());
    EXPECT_EQ(scalar("SELECT coalesce(cnt_players, 0) FROM tourney_holdem_summary WHERE id_tourney = " + mine),
              editor->getTnyEntrants()->GetValue().utf8_string());
    // my_player_id picks the user's own result row.
    EXPECT_EQ(scalar("SELECT player_name FROM player WHERE id_player = " + std::to_string(m_me)),
              editor->getPlyPlayer()->GetValue().utf8_string());
    EXPECT_EQ(scalar("SELECT coalesce(val_finish, 0) FROM tourney_holdem_results WHERE id_tourney = " + mine +
                     " AND id_player = " + std::to_string(m_me)),
              editor->getPlyFinish()->GetValue().utf8_string());
    EXPECT_TRUE(editor->getPlySaveButton()->IsEnabled());
    // The hands are a separate query, so they need their own wait before the rows are counted.
    EXPECT_TRUE(pumpUntil([&] { return loaded(editor->getHands()) && grid(editor->getHands())->getRowCount() > 0; },
                          30000));
    EXPECT_EQ(number("SELECT count(*) FROM tourney_holdem_hand_summary WHERE id_tourney = " + mine),
              grid(editor->getHands())->getRowCount());
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(editor), std::vector<wxString>{}) << "tourney-results-editor";
    EXPECT_TRUE(guitest::screenshot(editor, "tourney-results-editor"));

    // Two rows: the multiple-selection state.
    selectTournament(editor, row == 0 ? 1 : 0, true);
    // The row added to the selection is 1 when the user's row is 0 and otherwise 0, so two
    // different rows are selected here. No single tournament can be shown then, and the fields and
    // both dependent lists have to say so.
    EXPECT_EQ("[Multiple]", editor->getTnyNumber()->GetValue());
    EXPECT_EQ(0, grid(editor->getResults())->getRowCount());
    EXPECT_TRUE(grid(editor->getResults())->getEmptyText().Contains("Multiple tournaments selected.  Unable"));
    EXPECT_TRUE(grid(editor->getHands())->getEmptyText().Contains("Multiple tournaments selected.  Unable"));
    EXPECT_EQ("N/A", editor->getPlyFinish()->GetValue());
    EXPECT_FALSE(editor->getPlyFinish()->IsEnabled());
    EXPECT_FALSE(editor->getPlySaveButton()->IsEnabled());
}

TEST_F(TourneyResults, TournamentSaveWritesExactlyTheChangedColumn)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    const std::string tourney = idOf(editor, 0);
    const std::string before = summaryRow(tourney);
    // A snapshot of the other tournaments. Comparing it again after the save proves that the
    // update was limited to the selected id.
    const std::string others = scalar("SELECT string_agg(id_tourney || '|' || amt_buyin || '|' || coalesce(cnt_players, 0), "
                                      "',') FROM tourney_holdem_summary WHERE id_tourney <> " + tourney);

    // Nothing changed: nothing written, nothing said.
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(before, summaryRow(tourney));

    editor->getTnyEntrants()->SetValue("77");
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    // The text after << is evaluated on failure alone, and failure here means that a box exists,
    // so reading boxes[0] is valid.
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.boxes[0].message;
    // Cuts at the last separator and puts the new entrants there: "20.00|2.00|3|1|45" becomes
    // "20.00|2.00|3|1|77". The other columns come from the earlier snapshot, so a second changed
    // column would fail the comparison.
    std::string expected = before.substr(0, before.rfind('|')) + "|77";
    EXPECT_EQ(expected, summaryRow(tourney));
    EXPECT_EQ(others, scalar("SELECT string_agg(id_tourney || '|' || amt_buyin || '|' || coalesce(cnt_players, 0), ',') FROM "
                             "tourney_holdem_summary WHERE id_tourney <> " + tourney));
    // The same tournament stays selected and shows what was stored.
    EXPECT_EQ(tourney, idOf(editor, grid(editor->getTournaments())->getActiveRow()));
    EXPECT_EQ("77", editor->getTnyEntrants()->GetValue());

    // A buy-in typed with its currency sign is read as its amount.
    editor->getTnyBuyin()->SetValue("$20");
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.boxes[0].message;
    // "20.00|" is six characters. Including the separator shows that the stored amount ends there,
    // where "20.00" alone would also match the start of a longer number.
    EXPECT_EQ("20.00|", summaryRow(tourney).substr(0, 6));

    // Letters in a number field: said by name, nothing written, the typed
    // text kept.
    const std::string stored = summaryRow(tourney);
    // Two fields are wrong, but one box is expected, naming the buy-in. The entrants are therefore
    // not reported in a second box.
    editor->getTnyBuyin()->SetValue("ten");
    editor->getTnyEntrants()->SetValue("many");
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Invalid Entry", m_boxes.boxes[0].caption);
    EXPECT_EQ(vlxMessageEscape("\"Buy-In\" must be an amount such as 12.50 or $12.50, not \"ten\"."),
              m_boxes.boxes[0].message);
    EXPECT_EQ(stored, summaryRow(tourney));
    EXPECT_EQ("ten", editor->getTnyBuyin()->GetValue());
}

TEST_F(TourneyResults, SeveralTournamentsAllChangedOrCancel)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    ASSERT_GE(grid(editor->getTournaments())->getRowCount(), 2);
    const std::string first = idOf(editor, 0);
    const std::string second = idOf(editor, 1);
    // openEditor leaves row 0 selected, so adding row 1 gives the two rows asserted next.
    selectTournament(editor, 1, true);
    ASSERT_EQ(2, grid(editor->getTournaments())->getActiveRows().getSize());
    const std::string a = summaryRow(first);
    const std::string b = summaryRow(second);

    // "Changed Settings" with nothing changed.
    m_boxes.answerNext(wxNO);
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    // The answer wxNO means "Changed Settings", wxYES "All Settings" and wxCANCEL no save. The
    // question comes first even when nothing was changed, and the notice about that follows as the
    // second box.
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Apply to All?", m_boxes.boxes[0].caption);
    EXPECT_EQ("No Changes", m_boxes.boxes[1].caption);
    EXPECT_EQ("There are no changes to apply.", m_boxes.boxes[1].message);

    // Cancel writes nothing.
    m_boxes.reset();
    editor->getTnyRake()->SetValue("3.5");
    m_boxes.answerNext(wxCANCEL);
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    EXPECT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(a, summaryRow(first));
    EXPECT_EQ(b, summaryRow(second));

    // "Changed Settings": the rake alone, on both.
    m_boxes.reset();
    m_boxes.answerNext(wxNO);
    // The rake is not typed again: a cancelled save leaves "3.5" in the field, still counted as a
    // change, and this click stores it.
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    // Replaces the second column of a summaryRow text. In "20.00|2.00|3|1|45" the separators are
    // at 5 and 10, so the result is "20.00|" + "3.50" + "|3|1|45". The buy-in, types and entrants
    // stay as each tournament had them, which shows that the save did not copy them across.
    auto withRake = [](const std::string& row, const std::string& rake) {
        const size_t one = row.find('|');
        const size_t two = row.find('|', one + 1);
        return row.substr(0, one + 1) + rake + row.substr(two);
    };
    EXPECT_EQ(withRake(a, "3.50"), summaryRow(first));
    EXPECT_EQ(withRake(b, "3.50"), summaryRow(second));
    // Both stay selected.
    EXPECT_EQ(2, grid(editor->getTournaments())->getActiveRows().getSize());

    // "All Settings": every field of the active row, on both.
    m_boxes.reset();
    editor->getTnyEntrants()->SetValue("12");
    m_boxes.answerNext(wxYES);
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    // Compared from the first separator on, that is rake, both types and entrants, which must now
    // be equal in the two rows. The buy-in in front of it is not part of this comparison.
    EXPECT_EQ(summaryRow(first).substr(summaryRow(first).find('|')), summaryRow(second).substr(summaryRow(second).find('|')));
    EXPECT_EQ("12", summaryRow(first).substr(summaryRow(first).rfind('|') + 1));
    EXPECT_EQ(1u, m_boxes.boxes.size());
}

TEST_F(TourneyResults, PlayerSaveAndItsFailure)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    ASSERT_TRUE(pumpUntil([&] { return grid(editor->getResults())->getActiveRow() >= 0; }, 10000));
    ReportCtrl* results = grid(editor->getResults());
    const int row = results->getActiveRow();
    // The first two sort columns of a result row hold the tournament id and the player id, which
    // together name the database row the save must change.
    const std::string tourney = results->getSortDataIndex(row, 0).utf8_string();
    const int player = wxAtoi(results->getSortDataIndex(row, 1));

    // A field that is no number: said by name, nothing written.
    const std::string before = resultRow(tourney, player);
    // Of the seven fields just "Add-ons" is invalid. The row being unchanged afterwards shows that
    // one bad field holds back the valid ones too, instead of leaving a half-written result.
    editor->getPlyFinish()->SetValue("2");
    editor->getPlyWon()->SetValue("36.4");
    editor->getPlyRebuys()->SetValue("1");
    editor->getPlyRebuyAmt()->SetValue("$5");
    editor->getPlyAddons()->SetValue("x");
    editor->getPlyAddonAmt()->SetValue("0");
    editor->getPlySatSeat()->SetValue(true);
    click(editor, HOWindowDialogTourneyResults::ID_PLY_SAVE);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Invalid Entry", m_boxes.boxes[0].caption);
    EXPECT_EQ(vlxMessageEscape("\"Add-ons\" must be a whole number, not \"x\"."), m_boxes.boxes[0].message);
    EXPECT_EQ(before, resultRow(tourney, player));
    m_boxes.reset();

    // The rebuy amount typed with its currency sign is read as its amount.
    editor->getPlyAddons()->SetValue("0");
    // The other fields still hold what was typed before the refusal, so correcting the one field
    // is enough for this save to store all seven.
    click(editor, HOWindowDialogTourneyResults::ID_PLY_SAVE);
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.boxes[0].message;
    // Amounts come back with two decimals: "36.4" is stored as 36.40 and "$5" as 5.00, and the
    // ticked seat box as true.
    EXPECT_EQ("2|36.40|1|5.00|0|0.00|true", resultRow(tourney, player));
    // Once reloaded the saved player's row is selected and shows the values.
    ASSERT_TRUE(pumpUntil([&] { return loaded(editor->getResults()); }, 30000));
    // The row is selected after the list has loaded, so the event loop gets a little longer before
    // the active row is read.
    pumpUntil([] { return false; }, 100);
    ASSERT_GE(results->getActiveRow(), 0);
    // Matched by player id and not by row number, because a new finish position may move the
    // player within the list.
    EXPECT_EQ(player, wxAtoi(results->getSortDataIndex(results->getActiveRow(), 1)));
    // The fields keep what was typed.
    EXPECT_EQ("36.4", editor->getPlyWon()->GetValue());
    EXPECT_EQ("2", editor->getPlyFinish()->GetValue());

    // A statement the server refuses: "Database Error", the typed values kept.
    exec("ALTER TABLE tourney_holdem_results ADD CONSTRAINT finish_small CHECK (val_finish < 1000)");
    // 5000 is a proper whole number, so it passes the editor's own field check and is turned down
    // by the finish_small constraint on the server. The boxes were empty after the last save, so
    // the count of one below needs no reset.
    editor->getPlyFinish()->SetValue("5000");
    click(editor, HOWindowDialogTourneyResults::ID_PLY_SAVE);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Database Error", m_boxes.boxes[0].caption);
    EXPECT_EQ(wxOK | wxICON_ERROR, m_boxes.boxes[0].style);
    EXPECT_EQ("5000", editor->getPlyFinish()->GetValue());
    EXPECT_EQ("2|36.40|1|5.00|0|0.00|true", resultRow(tourney, player));
}

TEST_F(TourneyResults, ServerGoneBeforeASaveKeepsTheTypedValues)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    const std::string tourney = idOf(editor, 0);
    const std::string before = summaryRow(tourney);
    // Registers the same name again with settings that do not reach the server. It has to come
    // after openEditor, which needs a working connection to load the lists. The fixture's own
    // queries still work, as the summaryRow check at the end requires.
    dbtest::addDatabase(m_name, m_copy, "postgres", 1);
    editor->getTnyBuyin()->SetValue("55");
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Database Error", m_boxes.boxes[0].caption);
    // The text comes from the failed connection and can differ between systems, so the test asks
    // just that there is one.
    EXPECT_FALSE(m_boxes.boxes[0].message.empty());
    EXPECT_EQ("55", editor->getTnyBuyin()->GetValue());
    EXPECT_EQ(before, summaryRow(tourney));
}

TEST_F(TourneyResults, EmptyListsRingTheBell)
{
    // A stored summary on every tournament means that none needs results. Together with the
    // setting below, the list must come up empty. Both are written before the editor is built,
    // since it takes the setting when it opens.
    exec("UPDATE tourney_holdem_summary SET summary = 'stored'");
    ConnectionManager::inst()->setSetting(m_name, "tourney_result_only", "true");
    HOWindowDialogTourneyResults* editor = openEditor();
    EXPECT_TRUE(editor->getTnyOnly()->GetValue());
    EXPECT_EQ(0, grid(editor->getTournaments())->getRowCount());
    EXPECT_EQ("", editor->getTnyNumber()->GetValue());
    EXPECT_EQ(0, grid(editor->getResults())->getRowCount());
    // With no tournament and no player selected, each save rings the bell once and shows no box,
    // which makes the count of two below.
    click(editor, HOWindowDialogTourneyResults::ID_TNY_SAVE);
    click(editor, HOWindowDialogTourneyResults::ID_PLY_SAVE);
    EXPECT_EQ(2, m_bells);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(TourneyResults, NeedingResultsBoxIsStoredAndFilters)
{
    // One tournament is left without a summary and the rest are given one, so the filtered list
    // must hold exactly this id.
    const std::string missing = scalar("SELECT min(id_tourney) FROM tourney_holdem_summary");
    exec("UPDATE tourney_holdem_summary SET summary = 'stored' WHERE id_tourney <> " + missing);
    exec("UPDATE tourney_holdem_summary SET summary = NULL WHERE id_tourney = " + missing);
    HOWindowDialogTourneyResults* editor = openEditor();
    EXPECT_FALSE(editor->getTnyOnly()->GetValue());
    const int all = grid(editor->getTournaments())->getRowCount();
    ASSERT_GE(all, 2);

    // SetValue on a wxCheckBox sends no event, so the tick is sent by hand. The event carries no
    // checked state of its own and is used again for the untick, so the result rests on the value
    // of the box, which must be set first.
    editor->getTnyOnly()->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, HOWindowDialogTourneyResults::ID_TNY_ONLY);
    editor->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ("true", ConnectionManager::inst()->getSetting(m_name, "tourney_result_only", ""));
    // The query starts again after each change of the box, and the row count means something once
    // the list has reloaded.
    ASSERT_TRUE(pumpUntil([&] { return loaded(editor->getTournaments()); }, 30000));
    ASSERT_EQ(1, grid(editor->getTournaments())->getRowCount());
    EXPECT_EQ(missing, idOf(editor, 0));

    editor->getTnyOnly()->SetValue(false);
    editor->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ("false", ConnectionManager::inst()->getSetting(m_name, "tourney_result_only", ""));
    ASSERT_TRUE(pumpUntil([&] { return loaded(editor->getTournaments()); }, 30000));
    EXPECT_EQ(all, grid(editor->getTournaments())->getRowCount());
}

TEST_F(TourneyResults, StoredFilterShowsOnTheButton)
{
    // The filter is stored in its saved text form before the editor opens, which has to read it
    // back, apply it and mark the button. This path is separate from the tourney_result_only
    // setting of the box.
    Filter filter(wxString("Holdem Tournament"));
    filter.appendFilter("Results Needed", Array<wxString>(), "Results Needed");
    ConnectionManager::inst()->setSetting(m_name, "tourney_result_filter", filter.save());
    exec("UPDATE tourney_holdem_summary SET summary = 'stored'");
    HOWindowDialogTourneyResults* editor = openEditor();
    // The ampersand marks the keyboard shortcut and is part of what GetLabel returns.
    EXPECT_EQ("&Filters ON", editor->getFilterButton()->GetLabel());
    EXPECT_EQ(wxColour(0, 0, 255), editor->getFilterButton()->GetForegroundColour());
    // All tournaments have a summary by now, so an empty list shows that the filter was applied
    // and not merely shown on the button.
    EXPECT_EQ(0, grid(editor->getTournaments())->getRowCount());
}

TEST_F(TourneyResults, AddedTableTypeIsOfferedAndChosen)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    // Count and selection are taken before the dialog opens, because adding a type changes both.
    const unsigned before = editor->getTableType()->GetCount();
    const wxString shown = editor->getTableType()->GetStringSelection();
    wxString preset;
    // The handler calls no EndModal: pressing the add button has to store the type and close the
    // dialog by itself.
    OnModal<WindowDialogAddTableType> add([&](WindowDialogAddTableType* d) {
        preset = d->getType()->GetValue();
        d->getTables()->SetValue("13");
        wxCommandEvent press(wxEVT_BUTTON, WindowDialogAddTableType::ID_ADD);
        d->GetEventHandler()->ProcessEvent(press);
    });
    // The handler of the link runs the dialog modally, so ProcessEvent returns after it has closed
    // and the checks can follow at once.
    wxHyperlinkEvent link(editor, HOWindowDialogTourneyResults::ID_ADD_TABLE_TYPE, "");
    editor->GetEventHandler()->ProcessEvent(link);
    ASSERT_TRUE(add.seen());
    // The dialog started from the type the editor showed.
    int tables = 0, seats = 0;
    wxString speed, flags;
    // The shown description is split into tables, seats, speed and flags and then built again. The
    // dialog's starting text has to equal that rebuilt form.
    TourneyDetect::detectTableTypeInfo(shown, tables, seats, speed, flags);
    EXPECT_EQ(TourneyDetect::getTableTypeDesc(tables, seats, speed, flags), preset);
    EXPECT_EQ(before + 1, editor->getTableType()->GetCount());
    // Just the beginning is matched, since the rest of the description follows from the type the
    // dialog started with. The count of 1 also rules out a duplicate.
    EXPECT_EQ("1", scalar("SELECT count(*) FROM tourney_table_type WHERE description LIKE 'MTT 13-Table%'"));
    EXPECT_TRUE(editor->getTableType()->GetStringSelection().StartsWith("MTT 13-Table"))
        << editor->getTableType()->GetStringSelection();
}

TEST_F(TourneyResults, HandKeyOpensTheHandWindow)
{
    HOWindowDialogTourneyResults* editor = openEditor();
    ASSERT_TRUE(pumpUntil([&] { return loaded(editor->getHands()) && grid(editor->getHands())->getRowCount() > 0; },
                          30000));
    const wxString key = grid(editor->getHands())->getSortDataIndex(0, 0);
    ASSERT_TRUE(key.EndsWith("-T")) << key;
    // Activation is sent as an event with row 0 in it, as a double click or Enter on the list
    // would do, so no real mouse input is needed.
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, HOWindowDialogTourneyResults::ID_HANDS);
    event.SetIndex(0);
    editor->GetEventHandler()->ProcessEvent(event);
    pumpUntil([] { return false; }, 200);
    int frames = 0;
    // Each match adds 1, so a hand opened twice would give 2 and fail.
    for (wxWindow* w : wxTopLevelWindows)
        frames += dynamic_cast<HOWindowFrameHandHistory*>(w) != nullptr;
    EXPECT_EQ(1, frames);
}

// The shown window of the class that opened last, or null.
template <class Window>
Window* shownWindow()
{
    // Later matches replace earlier ones, and new windows are appended to wxTopLevelWindows, so
    // the newest one wins. Windows being deleted are passed over, because wxWidgets destroys a
    // frame some time after its close and it can still be in the list.
    Window* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* window = dynamic_cast<Window*>(w))
            if (!w->IsBeingDeleted() && w->IsShownOnScreen())
                found = window;
    return found;
}

// The button of the window whose tip is the text.
wxWindow* buttonTipped(wxWindow* window, const wxString& tip)
{
    // Looks at direct children alone; a button inside a nested panel gives null.
    for (wxWindow* child : window->GetChildren())
        if (child->GetToolTipText() == tip)
            return child;
    return nullptr;
}

// On a desktop, the editor running modally: the windows it opens answer real
// input while it runs. The hand window's Replay Hand button opens the
// replayer of the hand; the replayer's Forward button steps it and its End
// key plays it to the end; the window manager's close request closes the
// replayer, then the hand window; and the editor takes its own close
// request again.
TEST_F(TourneyResults, WindowsOpenedFromTheModalEditorTakeInput)
{
    // Real clicks, keys and close requests need a window manager, so this is settled before a
    // window opens.
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    // The handler records what happened and the test judges it after the dialog has ended. An
    // ASSERT inside the handler would return from it without ending the modal loop.
    bool opened = false, replaying = false, handClosed = false, replayerClosed = false;
    int stepBefore = -1, stepAfter = -1;
    bool endReached = false, editorClosed = false;
    OnModal<HOWindowDialogTourneyResults> inspect([&](HOWindowDialogTourneyResults* editor) {
        pumpUntil([&] { return loaded(editor->getHands()) && grid(editor->getHands())->getRowCount() > 0; }, 30000);
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, HOWindowDialogTourneyResults::ID_HANDS);
        event.SetIndex(0);
        editor->GetEventHandler()->ProcessEvent(event);
        HOWindowFrameHandHistory* hand = nullptr;
        // The assignment inside the condition keeps the window that was found, and a time-out
        // leaves null.
        pumpUntil([&] { return (hand = shownWindow<HOWindowFrameHandHistory>()) != nullptr; });
        opened = hand != nullptr;
        // Each early way out has to end the dialog, or the display call below would not return.
        if (!hand)
            return editor->EndModal(wxID_CANCEL);
        // Away from the editor, so that a click can reach no other window.
        hand->SetPosition(wxPoint(900, 20));
        // A move is carried out by the window manager some time later. The pause lets it finish,
        // as the click is aimed at the button's position on the screen.
        pumpUntil([] { return false; }, 300);
        guitest::clickOn(hand->FindWindow(HOWindowFrameHandHistory::ID_REPLAY));
        WindowFrameReplayer* replayer = nullptr;
        pumpUntil([&] { return (replayer = shownWindow<WindowFrameReplayer>()) != nullptr; }, 3000);
        replaying = replayer != nullptr;
        if (replayer) {
            replayer->SetPosition(wxPoint(200, 300));
            pumpUntil([] { return false; }, 300);
            // The step is compared with its own earlier value, so the test does not depend on
            // where the replayer starts.
            stepBefore = replayer->m_step;
            guitest::clickOn(buttonTipped(replayer, "Forward One Step"));
            pumpUntil([&] { return replayer->m_step != stepBefore; }, 2000);
            stepAfter = replayer->m_step;
            wxUIActionSimulator keys;
            // Simulated keys go to the window with the focus, which the click on the Forward
            // button has just given to the replayer.
            keys.Char(WXK_END);
            endReached = pumpUntil([&] { return replayer->m_handDone; }, 3000);
            // The windows are closed in the reverse order of opening, and each is awaited before
            // the next request, so a window that ignores its request is told apart from the
            // others.
            vltest::WindowManager::requestClose(replayer);
            replayerClosed = pumpUntil([] { return shownWindow<WindowFrameReplayer>() == nullptr; }, 3000);
        }
        vltest::WindowManager::requestClose(hand);
        handClosed = pumpUntil([] { return shownWindow<HOWindowFrameHandHistory>() == nullptr; }, 3000);
        vltest::WindowManager::requestClose(editor);
        // Should the request be ignored, the handler ends the dialog itself, so the failure is
        // reported instead of hanging the run.
        editorClosed = pumpUntil([&] { return !editor->IsModal(); }, 3000);
        if (!editorClosed)
            editor->EndModal(wxID_CANCEL);
    });
    HOWindowDialogTourneyResults::display("Holdem");
    ASSERT_TRUE(inspect.seen());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(replaying) << "the hand window's Replay Hand button did not answer";
    // Both values start at -1, so a replayer that did not open fails here as well: -1 is not -1 +
    // 1.
    EXPECT_EQ(stepAfter, stepBefore + 1) << "the replayer's Forward button did not answer";
    EXPECT_TRUE(endReached) << "the replayer's End key did not answer";
    EXPECT_TRUE(replayerClosed) << "the replayer ignored the window manager's close request";
    EXPECT_TRUE(handClosed) << "the hand window ignored the window manager's close request";
    EXPECT_TRUE(editorClosed) << "the editor ignored the window manager's close request";
    // Gives the closed windows time to be destroyed before TearDown runs.
    pumpUntil([] { return false; }, 100);
}

// The middle of a row's first cell of the list, on the screen.
wxPoint rowOnScreen(ReportCtrl* list, int row)
{
    // Works in the coordinates of the list body and converts at the end. With offsets of 0, a row
    // height of 20 and a first column 100 wide, row 1 gives x = 50 and y = 0 + 20 + 10 = 30, the
    // middle of the cell. The offsets have to be added, or a scrolled list would be clicked on the
    // wrong row.
    ReportCtrlScrollWindow* body = list->getBodyWindow();
    const int height = list->model().layout.rowHeight;
    return body->ClientToScreen(wxPoint(body->offsetX + list->getColumnWidth(0) / 2,
                                        body->offsetY + row * height + height / 2));
}

void clickAt(wxPoint at)
{
    // The pauses let the window under the pointer handle the move before the button goes down, and
    // the click before the caller looks at its effect.
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    pumpUntil([] { return false; }, 100);
    mouse.MouseClick();
    pumpUntil([] { return false; }, 100);
}

// On a desktop, with a hand window open beside the running editor: the
// editor takes clicks and keys (a click picks a tournament, the Up key the
// one above), the hand window takes clicks, a second hand window (of another
// tournament) takes the Escape that closes it, and Escape closes the editor
// while the first hand window stays open, which then takes the click on its
// Close button.
TEST_F(TourneyResults, TheEditorTakesInputBesideItsHandWindow)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    int rows = 0, picked = -1, stepped = 0, pickedAgain = -1;
    bool handTookClick = false, secondOpened = false, secondClosed = false, editorClosed = false;
    // Declared outside the handler because the window outlives the editor and is checked and
    // closed after the dialog has ended.
    HOWindowFrameHandHistory* hand = nullptr;
    OnModal<HOWindowDialogTourneyResults> inspect([&](HOWindowDialogTourneyResults* editor) {
        pumpUntil([&] { return loaded(editor->getHands()) && grid(editor->getHands())->getRowCount() > 0; }, 30000);
        ReportCtrl* tournaments = grid(editor->getTournaments());
        rows = tournaments->getRowCount();
        if (rows < 2)
            return editor->EndModal(wxID_CANCEL);
        editor->SetPosition(wxPoint(0, 0));
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, HOWindowDialogTourneyResults::ID_HANDS);
        event.SetIndex(0);
        editor->GetEventHandler()->ProcessEvent(event);
        pumpUntil([&] { return (hand = shownWindow<HOWindowFrameHandHistory>()) != nullptr; });
        if (!hand)
            return editor->EndModal(wxID_CANCEL);
        // Beside the editor, where no click on one can reach the other.
        const wxRect room = editor->GetScreenRect();
        // The window starts 20 pixels right of the editor and its width makes it end at 1580
        // whatever the editor's size: with a right edge at 999 it starts at 1019 and is 561 wide.
        hand->SetSize(room.GetRight() + 20, 20, 1560 - room.GetRight(), 560);
        pumpUntil([] { return false; }, 300);

        clickAt(rowOnScreen(tournaments, 1));
        pumpUntil([&] { return tournaments->getActiveRow() == 1; }, 2000);
        picked = tournaments->getActiveRow();
        wxUIActionSimulator keys;
        const int before = tournaments->getActiveRow();
        keys.Char(WXK_UP);
        pumpUntil([&] { return tournaments->getActiveRow() != before; }, 2000);
        // From row 1 the Up key leads to row 0, so this gives 1. An ignored key gives 0, and a
        // move down a negative number.
        stepped = before - tournaments->getActiveRow();

        // A click on the hand window's hand number gives it the focus.
        wxWindow* number = nullptr;
        // The number field is found by walking back from the replay button to the nearest text
        // control before it, so this depends on the order in which the window creates its
        // children.
        for (wxWindow* w = hand->FindWindow(HOWindowFrameHandHistory::ID_REPLAY); w && !number;
             w = w->GetPrevSibling())
            if (dynamic_cast<wxTextCtrl*>(w))
                number = w;
        if (number) {
            guitest::clickOn(number);
            handTookClick = pumpUntil([&] { return wxWindow::FindFocus() == number; }, 2000);
        }

        // The Up key left row 0 active, so a click on row 1 is again a visible change and proves
        // that the editor takes input after the other window had the focus.
        clickAt(rowOnScreen(tournaments, 1));
        pumpUntil([&] { return tournaments->getActiveRow() == 1; }, 2000);
        pickedAgain = tournaments->getActiveRow();

        // A second hand window, of the tournament picked now.
        pumpUntil([&] { return loaded(editor->getHands()) && grid(editor->getHands())->getRowCount() > 0; }, 30000);
        // The same event is sent again, still with index 0, and now means the first hand of the
        // newly picked tournament.
        editor->GetEventHandler()->ProcessEvent(event);
        HOWindowFrameHandHistory* second = nullptr;
        // The first hand window is still shown, so a window that is not null is not enough: it
        // must also differ from that one. After a time-out it may still be the first, hence the
        // same test again below.
        pumpUntil([&] { return (second = shownWindow<HOWindowFrameHandHistory>()) != hand && second; });
        if (second && second != hand) {
            secondOpened = true;
            // Escape goes to whichever window is active. Sent too early it could close the editor
            // or the first hand window instead.
            pumpUntil([&] { return second->IsActive(); }, 2000);
            keys.Char(WXK_ESCAPE);
            // With the second window gone, the search finds the first one again, which also shows
            // that Escape did not close that one.
            secondClosed = pumpUntil([&] { return shownWindow<HOWindowFrameHandHistory>() == hand; }, 3000);
        }

        // The editor has the focus again.
        pumpUntil([&] { return editor->IsActive(); }, 2000);
        keys.Char(WXK_ESCAPE);
        editorClosed = pumpUntil([&] { return !editor->IsModal(); }, 3000);
        if (!editorClosed)
            editor->EndModal(wxID_CANCEL);
    });
    HOWindowDialogTourneyResults::display("Holdem");
    ASSERT_TRUE(inspect.seen());
    ASSERT_GE(rows, 2);
    ASSERT_NE(hand, nullptr) << "no hand window opened";
    EXPECT_EQ(picked, 1) << "the editor took no click while its hand window was open";
    EXPECT_EQ(stepped, 1) << "the editor took no key while its hand window was open";
    EXPECT_TRUE(handTookClick) << "the hand window took no click beside the editor";
    EXPECT_EQ(pickedAgain, 1) << "the editor took no click after the hand window had the focus";
    EXPECT_TRUE(secondOpened) << "the editor opened no second hand window";
    EXPECT_TRUE(secondClosed) << "a second hand window did not close on Escape";
    EXPECT_TRUE(editorClosed) << "the editor did not close on Escape while a hand window was open";

    // The editor is gone, the hand window is still open and takes its input.
    ASSERT_EQ(shownWindow<HOWindowFrameHandHistory>(), hand);
    guitest::clickOn(hand->FindWindow(HOWindowFrameHandHistory::ID_CLOSE));
    EXPECT_TRUE(pumpUntil([] { return shownWindow<HOWindowFrameHandHistory>() == nullptr; }, 3000))
        << "the hand window took no click once the editor had closed";
    pumpUntil([] { return false; }, 100);
}

TEST_F(TourneyResults, RefusedWhileAnImportRuns)
{
    // The import is given a database of its own, so the tournament copy used by the other tests is
    // not the one written to.
    vltest::PgTestDatabase other;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Other", other.name()), true));
    ImportManual* im = ImportManual::inst();
    ASSERT_EQ(wxOK, im->startImportingDirectory(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars"),
                                                true, false));
    // A paused import still counts as running and cannot finish meanwhile, so the refusal does not
    // depend on how fast the files are read.
    im->pauseImport();
    ASSERT_TRUE(im->isRunning());
    // No handler for a modal dialog is prepared, because the refusal has to return before the
    // editor is shown.
    HOWindowDialogTourneyResults::display("Holdem");
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Unable to Open", m_boxes.boxes[0].caption);
    EXPECT_EQ("You cannot change tournament results while an import is running.", m_boxes.boxes[0].message);
    EXPECT_EQ(wxOK | wxICON_WARNING, m_boxes.boxes[0].style);
    // The import is let go before it is stopped, and its end is awaited because the local database
    // is removed when the test returns.
    im->resumeImport();
    im->stopImport();
    EXPECT_TRUE(vltest::waitForManualImport(120000));
}

} // namespace
