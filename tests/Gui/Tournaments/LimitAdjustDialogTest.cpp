// The limit adjust dialog under the test display, on copies of a database
// with real PokerStars and Full Tilt cash hands: the preview the controls
// compose, sessions moved to a new or an existing limit (read back with
// their hands), and a database that is not the active one.
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ManualImportRun.h"
#include "StoredRowsCheck.h"
#include "TournamentWindows.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Tournaments/WindowDialogLimitAdjust.h"
#include "Gui/Tournaments/WindowDialogLimitAdjustPanel.h"
#include "Import/DatabaseVariables.h"
#include "Import/ImportManual.h"
#include "Tournaments/CurrencyManager.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using guitest::OnModal;
using guitest::pumpUntil;

// Fixture for the dialog's tests. A test opens the dialog, waits in sessionsOf for the rows,
// drives the controls with hand-made events through choose, toggle and change, and then reads the
// result back with SQL. The message boxes go to m_boxes, which records them and gives the answers,
// so no box waits for a user.
class LimitAdjustDialog : public TournamentWindows
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has
        // to be asked for here before the database is queried.
        TournamentWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CurrencyManager::m_inst.loadCurrencies();
        // Takes the player seen in the most sessions, with the lowest id winning a tie, so every
        // run picks the same one and the list has rows to work on.
        m_me = number("SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player ORDER BY "
                      "count(DISTINCT id_session) DESC, id_player LIMIT 1");
        // Has to be stored before openDialog, because the page lists the sessions of the player
        // named by this setting.
        ConnectionManager::inst()->setSetting(m_name, "my_player_id", wxString::Format("%d", m_me));
    }
    WindowDialogLimitAdjust* openDialog(const wxString& database)
    {
        // Shown modeless and without a parent. The test keeps no ownership: the base TearDown
        // destroys whatever top-level windows are left.
        auto* dialog = new WindowDialogLimitAdjust(nullptr, database);
        dialog->Show();
        return dialog;
    }
    // The page's sessions once the user's player loaded them.
    static ReportCtrl* sessionsOf(WindowDialogLimitAdjustPanel* page)
    {
        // The rows arrive while the event loop runs, so the loop is pumped for up to 30 seconds. A
        // loaded grid with no rows does not count, as callers go on to pick row 0.
        const bool listed = pumpUntil([&] { return loaded(page->getSessions()) &&
                                                  page->getSessions()->getReport()->getRowCount() > 0; },
                                      30000);
        // Read only for the failure text, which tells a missing player apart from a player without
        // sessions.
        int player = -1, site = -1;
        wxString name, siteName;
        page->getPlayers()->getPlayerInfo(player, site, name, siteName);
        EXPECT_TRUE(listed) << "player " << player << " " << name << ": "
                            << page->getSessions()->getReport()->getEmptyText() << " players "
                            << page->getPlayers()->getList()->getReport()->getRowCount() << " "
                            << page->getPlayers()->getList()->getReport()->getEmptyText();
        // ASSERT macros need a void function, so a timeout is recorded by EXPECT_TRUE and the grid
        // is returned all the same.
        return page->getSessions()->getReport();
    }
    static void choose(WindowDialogLimitAdjustPanel* page, wxComboBox* box, const wxString& text)
    {
        // SetStringSelection changes the box without raising an event. The page recomposes its
        // preview in response to the event sent below, so both halves are needed.
        box->SetStringSelection(text);
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        page->GetEventHandler()->ProcessEvent(event);
    }
    static void toggle(WindowDialogLimitAdjustPanel* page, wxCheckBox* box)
    {
        // SetValue raises no event either. The box is flipped rather than set, so a second call
        // undoes the first, which the reset between the preview cases relies on.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        page->GetEventHandler()->ProcessEvent(event);
    }
    static void change(WindowDialogLimitAdjustPanel* page)
    {
        // ProcessEvent runs the handler before it returns, so callers can look at the recorded
        // boxes and the stored rows straight after this call.
        wxCommandEvent event(wxEVT_BUTTON, WindowDialogLimitAdjustPanel::ID_CHANGE);
        page->GetEventHandler()->ProcessEvent(event);
    }
    std::string limitOfSessions(const std::string& ids, const std::string& database = std::string())
    {
        // The distinct ids are joined into one text: sessions on one limit give "31", sessions on
        // two give "12,31". Comparing with a single id therefore proves that every listed session
        // has that limit.
        return scalar("SELECT string_agg(DISTINCT id_limit::text, ',') FROM holdem_table_session_summary WHERE "
                      "id_session IN (" + ids + ")", database);
    }
    std::string limitOfHands(const std::string& ids, const std::string& database = std::string())
    {
        // A hand carries its own id_limit beside the one of its session, so a move has to be
        // checked in both places. The hands are found through the player rows of the given
        // sessions.
        return scalar("SELECT string_agg(DISTINCT h.id_limit::text, ',') FROM holdem_hand_summary h WHERE h.id_hand IN "
                      "(SELECT id_hand FROM holdem_hand_player_statistics WHERE id_session IN (" + ids + "))",
                      database);
    }

    // Yes to the question before sessions sharing hands move.
    vltest::RecordingBoxes m_boxes{wxYES};
    // Kept for the test on a second database, which stores the same player for that one too.
    int m_me = -1;
};

TEST_F(LimitAdjustDialog, PreviewFollowsTheControls)
{
    WindowDialogLimitAdjust* dialog = openDialog(m_name);
    EXPECT_EQ("Adjust Limits - Database: " + m_name, dialog->GetTitle());
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    WindowDialogLimitAdjustPanel* omaha = dialog->getOmaha();
    // The Holdem page has no Hi/Lo box and returns null for it, so the shared loop below has to
    // check the pointer before using it.
    EXPECT_EQ(nullptr, holdem->getHiLo());
    ASSERT_NE(nullptr, omaha->getHiLo());
    // One step on a page. A null act leaves the page as it stands, an empty preview skips the text
    // comparison, and blinds is the number of entries the blinds list must then offer: 28 for a
    // fixed limit, 32 for no limit and pot limit.
    struct Case
    {
        const char* what;
        bool omahaPage;
        std::function<void(WindowDialogLimitAdjustPanel*)> act;
        const char* preview;
        unsigned blinds;
    };
    // Written as UTF-8 bytes, so the expected texts do not depend on the encoding the compiler
    // assumes for the source.
    const wxString euro = wxString::FromUTF8("\xe2\x82\xac");
    const Case cases[] = {
        {"a new Holdem page", false, nullptr, "$0.02/$0.04", 28},
        {"a new Omaha page", true, nullptr, "$0.02/$0.04 Hi", 28},
        {"no limit", false, [](auto* p) { choose(p, p->getStructure(), "No Limit"); }, "$0.02 NL", 32},
        {"pot limit resets the blinds", false,
         [](auto* p) {
             // The page is still on No Limit from the case before, so "$0.50" is on offer.
             // Changing the structure then refills the list and goes back to its first entry,
             // which is why "$0.02 PL" is expected and not "$0.50 PL".
             choose(p, p->getBlinds(), "$0.50");
             choose(p, p->getStructure(), "Pot Limit");
         },
         "$0.02 PL", 32},
        {"ante, cap, six max", false,
         [](auto* p) {
             // The structure comes first because changing it would reset the blinds. The parts
             // appear in a fixed order in the name, whatever the order of the clicks: blinds,
             // ante, structure, cap, seats. The ante is $0.50 / 5 = $0.10.
             choose(p, p->getStructure(), "No Limit");
             choose(p, p->getBlinds(), "$0.50");
             toggle(p, p->getAnte());
             choose(p, p->getMods(), "CAP");
             choose(p, p->getSeats(), "(6 max)");
         },
         "$0.50 Ante $0.10 NL CAP (6 max)", 32},
        {"ante on a fixed limit", false,
         [](auto* p) {
             // A fixed limit is named by two amounts and the ante is taken from the second: $1 / 5
             // = $0.20, where $0.50 would have given $0.10. The structure itself adds no word to
             // the name.
             choose(p, p->getStructure(), "Limit");
             choose(p, p->getBlinds(), "$0.50/$1");
             toggle(p, p->getAnte());
         },
         "$0.50/$1 Ante $0.20", 28},
        {"hi/lo", true,
         [](auto* p) {
             // An Omaha name ends in "Hi" by itself, as the second case shows; the box turns that
             // into "Hi/Lo".
             choose(p, p->getBlinds(), "$1/$2");
             toggle(p, p->getHiLo());
         },
         "$1/$2 Hi/Lo", 28},
        // The ante is a fifth of the big blind, in the limit's own sign.
        {"ante on a fixed limit in euros", false,
         [euro](auto* p) {
             // The currency has to be chosen first: it refills the blinds with euro amounts, and
             // only then can the next line find its entry by text.
             choose(p, p->getCurrency(), "EUR");
             choose(p, p->getBlinds(), euro + "0.50/" + euro + "1");
             toggle(p, p->getAnte());
         },
         "\xe2\x82\xac" "0.50/" "\xe2\x82\xac" "1 Ante \xe2\x82\xac" "0.20", 28},
        {"euro", false, [](auto* p) { choose(p, p->getCurrency(), "EUR"); }, "", 28},
    };
    // The cases share two open pages and depend on their order. Structure, currency and blinds
    // carry over from one to the next, so a case moved or inserted can change what later ones
    // expect.
    for (const Case& c : cases) {
        WindowDialogLimitAdjustPanel* page = c.omahaPage ? omaha : holdem;
        if (c.act)
            c.act(page);
        // Tests the first character, so an empty text means that this case checks the number of
        // blinds alone.
        if (*c.preview) {
            EXPECT_EQ(wxString::FromUTF8(c.preview), page->getPreview()->GetValue()) << c.what;
        }
        EXPECT_EQ(c.blinds, page->getBlinds()->GetCount()) << c.what;
        // Reset for the next case.
        if (page->getAnte()->GetValue())
            toggle(page, page->getAnte());
        if (page->getHiLo() && page->getHiLo()->GetValue())
            toggle(page, page->getHiLo());
        // The blank entry takes the cap and the seats out of the name again. These two, the ante
        // and Hi/Lo are the parts the loop clears.
        choose(page, page->getMods(), "");
        choose(page, page->getSeats(), "");
    }
    // The last case chose EUR while the page was already in euros at 0.50/1. The first blinds are
    // back, so choosing a currency resets the blinds even when it is the same one.
    EXPECT_EQ(euro + "0.02/" + euro + "0.04", holdem->getPreview()->GetValue());
    // Back to dollars and a fixed limit, which the composed name "$0.02/$0.04 (2 max)" further
    // down builds on.
    choose(holdem, holdem->getCurrency(), "USD");
    choose(holdem, holdem->getStructure(), "Limit");

    // An existing limit fills the preview; a custom change clears it again.
    ASSERT_GT(holdem->getExisting()->GetCount(), 0u);
    const wxString existing = holdem->getExisting()->GetString(0);
    choose(holdem, holdem->getExisting(), existing);
    EXPECT_EQ(existing, holdem->getPreview()->GetValue());
    choose(holdem, holdem->getSeats(), "(2 max)");
    // An editable combo box keeps its text apart from its selection, so both have to be seen
    // cleared.
    EXPECT_EQ(wxNOT_FOUND, holdem->getExisting()->GetSelection());
    EXPECT_EQ("", holdem->getExisting()->GetValue());
    // The name is composed anew from the controls. The seats are not appended to the existing
    // limit's name that stood in the preview a moment ago.
    EXPECT_EQ("$0.02/$0.04 (2 max)", holdem->getPreview()->GetValue());
    // Waits for the session rows, so that the picture below shows a filled grid.
    sessionsOf(holdem);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "limit-adjust";
    EXPECT_TRUE(guitest::screenshot(dialog, "limit-adjust"));
    // Composing a name asks and reports nothing; boxes belong to the change itself.
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(LimitAdjustDialog, SessionsMoveToANewLimit)
{
    WindowDialogLimitAdjust* dialog = openDialog(m_name);
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    ReportCtrl* grid = sessionsOf(holdem);
    ASSERT_GE(grid->getRowCount(), 2);
    // The third argument decides how the row joins the selection: false selects this row alone,
    // true on the next line adds row 1 to it. The message about "2 chosen sessions" confirms that
    // both are in.
    grid->setActiveRow(0, false, false, true);
    grid->setActiveRow(1, false, true, true);
    // Column 0 of the row data is the session id. The ids are taken now, because the sessions are
    // loaded again after the change, and the joined text fits straight into an SQL IN list.
    const std::string ids = (grid->getDataIndex(0, 0) + "," + grid->getDataIndex(1, 0)).utf8_string();
    const int limits = number("SELECT count(*) FROM holdem_limit");
    // A new limit is expected to take the highest id plus one. It stays text, as it is both
    // spliced into SQL and compared with the joined ids.
    const std::string next = scalar("SELECT max(id_limit) + 1 FROM holdem_limit");

    // ChangeValue sets the text without a text event, so this stands for a name typed by hand that
    // the controls did not compose.
    holdem->getPreview()->ChangeValue("$0.50 NL");
    change(holdem);
    // Two boxes in order: the question, answered Yes by the default of m_boxes, and then the
    // completion notice.
    ASSERT_EQ(2u, m_boxes.boxes.size()) << m_boxes.boxes[0].message;
    EXPECT_EQ("Confirm Limit Change", m_boxes.boxes[0].caption);
    EXPECT_TRUE(m_boxes.boxes[0].message.StartsWith("The 2 chosen sessions share hands with other sessions, which move "
                                                    "with them: the change moves "))
        << m_boxes.boxes[0].message;
    EXPECT_EQ("Limit Adjust Complete", m_boxes.boxes[1].caption);
    EXPECT_EQ("Change complete. You will now need to update the cache.", m_boxes.boxes[1].message);
    EXPECT_EQ(limits + 1, number("SELECT count(*) FROM holdem_limit"));
    // The columns are read out of the name: "$0.50 NL" has one amount, so the big blind is 0.50
    // and the small blind 0.00, NL sets the flag with a multiplier of 2, and the dollar sign gives
    // USD.
    EXPECT_EQ("$0.50 NL|0.00|0.50|true|2|USD",
              scalar("SELECT limit_name || '|' || amt_sb || '|' || amt_bb || '|' || flg_nlpl || '|' || val_nlpl_mult || "
                     "'|' || limit_currency FROM holdem_limit WHERE id_limit = " + next));
    EXPECT_EQ(next, limitOfSessions(ids));
    EXPECT_EQ(next, limitOfHands(ids));
    // The lookup cache has to know the new limit too, without being loaded again by the test.
    EXPECT_EQ(wxAtoi(next), LookupManager::inst()->getLimitId("$0.50 NL"));

    // The same name again, now an existing limit: no further row.
    m_boxes.reset();
    // The change started another load of the sessions. Row 0 is picked once that has ended, so
    // that the selection refers to the new rows.
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getSessions()); }, 30000));
    grid->setActiveRow(0, false, false, true);
    change(holdem);
    EXPECT_EQ("Limit Adjust Complete", m_boxes.boxes.back().caption);
    // Still one more than at the start: the second change found "$0.50 NL" by name and used its
    // row.
    EXPECT_EQ(limits + 1, number("SELECT count(*) FROM holdem_limit"));
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
}

// Sessions sharing hands: the count comes first, and No moves nothing and
// writes no limit row.
TEST_F(LimitAdjustDialog, SharedHandsAreCountedFirstAndNoChangesNothing)
{
    WindowDialogLimitAdjust* dialog = openDialog(m_name);
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    ReportCtrl* grid = sessionsOf(holdem);
    grid->setActiveRow(0, false, false, true);
    const std::string all = rowsOf("holdem", false);
    // Ids and names of the whole table in one text. The ORDER BY inside the aggregate fixes the
    // order, so a difference later means a changed table and not another row order.
    const std::string limitRows = scalar("SELECT string_agg(id_limit || limit_name, ',' ORDER BY id_limit) FROM "
                                         "holdem_limit");
    holdem->getPreview()->ChangeValue("$0.50 NL");
    // Replaces the default Yes for the next box only.
    m_boxes.answerNext(wxNO);
    change(holdem);
    // A single box: after No there is neither an error nor a completion notice.
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Confirm Limit Change", m_boxes.boxes[0].caption);
    EXPECT_EQ(wxYES_NO | wxICON_EXCLAMATION, m_boxes.boxes[0].style);
    // The wording follows the number chosen: "The chosen session shares" for one, "The 2 chosen
    // sessions share" for two.
    EXPECT_TRUE(m_boxes.boxes[0].message.StartsWith("The chosen session shares hands with other sessions, which move "
                                                    "with it: the change moves "))
        << m_boxes.boxes[0].message;
    // The counts between the start and the end of the message depend on the fixture hands, so they
    // are left out of the comparison.
    EXPECT_TRUE(m_boxes.boxes[0].message.EndsWith(" hands in all to the new limit.\n\nDo you want to go on?"))
        << m_boxes.boxes[0].message;
    EXPECT_EQ(all, rowsOf("holdem", false));
    EXPECT_EQ(limitRows, scalar("SELECT string_agg(id_limit || limit_name, ',' ORDER BY id_limit) FROM holdem_limit"));
}

TEST_F(LimitAdjustDialog, OmahaHiLoAndTheRefusals)
{
    WindowDialogLimitAdjust* dialog = openDialog(m_name);
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    ReportCtrl* grid = sessionsOf(holdem);
    // No highlighted session.
    grid->setActiveRow(grid->getActiveRows().access(0), false, true, true);
    ASSERT_EQ(0, grid->getActiveRows().getSize());
    change(holdem);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("No Sessions Selected", m_boxes.boxes[0].caption);
    EXPECT_EQ("Please select the session whose limit you wish to change.", m_boxes.boxes[0].message);

    // A name without an amount writes nothing and moves nothing.
    m_boxes.reset();
    grid->setActiveRow(0, false, false, true);
    const std::string session = grid->getDataIndex(0, 0).utf8_string();
    const std::string before = limitOfSessions(session);
    const int limits = number("SELECT count(*) FROM holdem_limit");
    // A structure without an amount gives no blinds to store.
    holdem->getPreview()->ChangeValue("NL");
    change(holdem);
    // The question comes before the limit is added, so the refusal of the name shows up as the
    // second box, after the user has said Yes.
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Confirm Limit Change", m_boxes.boxes[0].caption);
    EXPECT_EQ("Error", m_boxes.boxes[1].caption);
    EXPECT_TRUE(m_boxes.boxes[1].message.StartsWith("Error adding new limit to database.")) << m_boxes.boxes[1].message;
    EXPECT_EQ(limits, number("SELECT count(*) FROM holdem_limit"));
    EXPECT_EQ(before, limitOfSessions(session));

    // An Omaha Hi/Lo limit.
    m_boxes.reset();
    WindowDialogLimitAdjustPanel* omaha = dialog->getOmaha();
    dialog->getNotebook()->SetSelection(1);
    ReportCtrl* omahaGrid = nullptr;
    // Omaha gets a player of its own, the one with the most Omaha rows, since the player chosen in
    // SetUp was picked by Holdem sessions alone.
    const int omahaPlayer = number("SELECT id_player FROM omaha_hand_player_statistics GROUP BY id_player ORDER BY "
                                   "count(*) DESC, id_player LIMIT 1");
    ConnectionManager::inst()->setSetting(m_name, "my_player_id", wxString::Format("%d", omahaPlayer));
    // The dialog was opened with the earlier player, so the page's player list has to be fetched
    // again before it takes up the changed setting.
    omaha->getPlayers()->retrieve(m_name, true);
    omahaGrid = sessionsOf(omaha);
    omahaGrid->setActiveRow(0, false, false, true);
    const std::string omahaSession = omahaGrid->getDataIndex(0, 0).utf8_string();
    choose(omaha, omaha->getBlinds(), "$1/$2");
    toggle(omaha, omaha->getHiLo());
    EXPECT_EQ("$1/$2 Hi/Lo", omaha->getPreview()->GetValue());
    change(omaha);
    EXPECT_EQ("Limit Adjust Complete", m_boxes.boxes.back().caption) << m_boxes.boxes.back().message;
    // Found through the session and not by name, so one query checks both the stored limit and the
    // move: blinds 1.00 and 2.00, not NL or PL, with the low half of the pot.
    EXPECT_EQ("1.00|2.00|false|true", scalar("SELECT amt_sb || '|' || amt_bb || '|' || flg_nlpl || '|' || flg_lo FROM "
                                             "omaha_limit l JOIN omaha_table_session_summary s USING (id_limit) WHERE "
                                             "s.id_session = " + omahaSession));
}

TEST_F(LimitAdjustDialog, AnotherDatabaseLeavesTheActiveOneAlone)
{
    // Two names are in play from here on: "LimitsElsewhere" is the one used for settings and the
    // dialog, while the returned text is what the SQL helpers take.
    const std::string other = copyWithOtherIds("LimitsElsewhere");
    ASSERT_FALSE(other.empty());
    // The setting is kept per database, so the one stored in SetUp for the active database does
    // not serve this one.
    ConnectionManager::inst()->setSetting("LimitsElsewhere", "my_player_id", wxString::Format("%d", m_me));
    const std::string activeLimits = scalar("SELECT string_agg(id_limit || limit_name, ',' ORDER BY id_limit) FROM "
                                            "holdem_limit");
    // The next id the cache of the active database would give out. Adding a limit to the other
    // database must not use it up.
    const int nextBefore = LookupManager::inst()->getNextLimitId();

    WindowDialogLimitAdjust* dialog = openDialog("LimitsElsewhere");
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    // Its own limits are offered.
    EXPECT_EQ(static_cast<unsigned>(number("SELECT count(*) FROM holdem_limit", other)),
              holdem->getExisting()->GetCount());
    ReportCtrl* grid = sessionsOf(holdem);
    grid->setActiveRow(0, false, false, true);
    const std::string session = grid->getDataIndex(0, 0).utf8_string();
    const std::string next = scalar("SELECT max(id_limit) + 1 FROM holdem_limit", other);
    // The apostrophe checks that a typed name reaches the SQL as data; it has to come back as a
    // single character.
    holdem->getPreview()->ChangeValue("$3/$6 Joe's");
    change(holdem);
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Limit Adjust Complete", m_boxes.boxes[1].caption) << m_boxes.boxes[1].message;
    EXPECT_EQ("$3/$6 Joe's", scalar("SELECT limit_name FROM holdem_limit WHERE id_limit = " + next, other));
    EXPECT_EQ(next, limitOfSessions(session, other));
    EXPECT_EQ(next, limitOfHands(session, other));

    // An existing limit of that database, by its own id there.
    m_boxes.reset();
    ASSERT_TRUE(pumpUntil([&] { return loaded(holdem->getSessions()); }, 30000));
    grid->setActiveRow(0, false, false, true);
    const std::string session0 = grid->getDataIndex(0, 0).utf8_string();
    // Ids below next leave out the limit added above, so this is one that the database already
    // had.
    const std::string name = scalar("SELECT limit_name FROM holdem_limit WHERE id_limit < " + next +
                                    " ORDER BY id_limit LIMIT 1", other);
    // Limit names need not be unique, so the row with the lowest id is the one expected to be
    // used.
    const std::string id = scalar("SELECT min(id_limit) FROM holdem_limit WHERE limit_name = '" + name + "'", other);
    choose(holdem, holdem->getExisting(), wxString::FromUTF8(name));
    change(holdem);
    EXPECT_EQ(id, limitOfSessions(session0, other));

    // The active database and its lookup cache are as they were.
    EXPECT_EQ(activeLimits, scalar("SELECT string_agg(id_limit || limit_name, ',' ORDER BY id_limit) FROM holdem_limit"));
    EXPECT_EQ(nextBefore, LookupManager::inst()->getNextLimitId());
    // The cache answers -1 for a name it does not hold.
    EXPECT_EQ(-1, LookupManager::inst()->getLimitId("$3/$6 Joe's"));
}

TEST_F(LimitAdjustDialog, ImportRunningIntoTheDatabaseRefusesTheChange)
{
    WindowDialogLimitAdjust* dialog = openDialog(m_name);
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    ReportCtrl* grid = sessionsOf(holdem);
    grid->setActiveRow(0, false, false, true);
    const std::string session = grid->getDataIndex(0, 0).utf8_string();
    const std::string before = limitOfSessions(session);
    // An existing limit needs no new row, so the refusal comes from the update of the sessions and
    // not from adding a limit.
    choose(holdem, holdem->getExisting(), holdem->getExisting()->GetString(0));

    ImportManual* im = ImportManual::inst();
    ASSERT_EQ(wxOK, im->startImportingDirectory(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars"),
                                                true, false));
    // The refusal holds once the import has taken up the database, which
    // its thread does after the start returns.
    ASSERT_TRUE(pumpUntil([&] { return HandHistoryDatabaseImport::DatabaseVariables::hasState(m_name, ""); }, 60000));
    // Paused, the import keeps hold of the database for as long as the change is tried. Left
    // running, it could end first and the change would go through.
    im->pauseImport();
    ASSERT_TRUE(im->isRunning());
    change(holdem);
    // Resumed, stopped and then waited for, so that the import thread has ended before the rows
    // are compared and the fixture is taken down.
    im->resumeImport();
    im->stopImport();
    EXPECT_TRUE(vltest::waitForManualImport(120000));
    ASSERT_EQ(2u, m_boxes.boxes.size());
    EXPECT_EQ("Confirm Limit Change", m_boxes.boxes[0].caption);
    EXPECT_EQ("Errors During Update", m_boxes.boxes[1].caption);
    EXPECT_TRUE(m_boxes.boxes[1].message.StartsWith("There were errors during the update:\n\n"))
        << m_boxes.boxes[1].message;
    // The message must be longer than its heading, which means that a reason follows it.
    EXPECT_GT(m_boxes.boxes[1].message.length(), wxString("There were errors during the update:\n\n").length());
    EXPECT_EQ(before, limitOfSessions(session));
}

TEST_F(LimitAdjustDialog, NoConnectionIsSaidAsADatabaseError)
{
    WindowDialogLimitAdjust* dialog = openDialog(m_name);
    WindowDialogLimitAdjustPanel* holdem = dialog->getHoldem();
    ReportCtrl* grid = sessionsOf(holdem);
    grid->setActiveRow(0, false, false, true);
    const std::string session = grid->getDataIndex(0, 0).utf8_string();
    const std::string before = limitOfSessions(session);
    // The database's server can no longer be reached.
    dbtest::addDatabase(m_name, m_copy, "postgres", 1);
    holdem->getPreview()->ChangeValue("$7/$14");
    change(holdem);
    // The failed connection is reported before any question about shared hands, so there is one
    // box and not two.
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Database Error", m_boxes.boxes[0].caption);
    EXPECT_FALSE(m_boxes.boxes[0].message.empty());
    // The SQL helpers still reach the copy, because they do not go through the connection entry
    // replaced above.
    EXPECT_EQ(before, limitOfSessions(session));
    EXPECT_EQ("0", scalar("SELECT count(*) FROM holdem_limit WHERE limit_name = '$7/$14'"));
}

TEST_F(LimitAdjustDialog, OpensFromTheDatabaseManagersButton)
{
    wxString title;
    // Has to exist before the call below, which blocks in the modal loop. The lambda runs while
    // the dialog is open and must end it, or the call would not return.
    OnModal<WindowDialogLimitAdjust> inspect([&](WindowDialogLimitAdjust* d) {
        title = d->GetTitle();
        d->EndModal(16);
    });
    ShellServices::inst()->windowDialogLimitAdjustOpen(nullptr, m_name);
    // Without this check, a dialog that did not open would be noticed only as an empty title.
    EXPECT_TRUE(inspect.seen());
    EXPECT_EQ("Adjust Limits - Database: " + m_name, title);
}

} // namespace
