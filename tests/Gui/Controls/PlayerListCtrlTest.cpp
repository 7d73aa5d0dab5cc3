// The player chooser on a database of the test cluster: completion while
// typing, Find, the user's own player after a load, and the chosen player.
#include "QueryReportTestUtil.h"

#include "Gui/Controls/PlayerListCtrl.h"

#include <wx/textctrl.h>

using namespace reporttest;

namespace {

// Each test gets a chooser in a shown frame. The load runs while events are pumped, so the fixture
// counts the change and load signals in changes and loads, and tests compare these counters before
// and after a step.
class PlayerChooser : public ReportFixture, public wxEvtHandler
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A return here leaves frame null, which TearDown has to allow for.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->exec("INSERT INTO lookup_sites VALUES (100, 'PS', 'PokerStars'), (101, 'FT', 'Full Tilt');");
        // The ids run against the name order: Abc has id 3 but sorts before abd (2) and Abe (1),
        // so a completion of "ab" to Abc can't come from insertion order. The other names bring in
        // a non-ASCII letter, a quote and markup.
        m_db->exec("INSERT INTO player VALUES "
                   "(1, 100, 'Abe', 'abe', 0, 0, 0, false), (2, 101, 'abd', 'abd', 0, 0, 0, false),"
                   "(3, 100, 'Abc', 'abc', 0, 0, 0, false), (4, 101, 'Zed', 'zed', 0, 0, 0, false),"
                   "(5, 100, 'Élise', 'élise', 0, 0, 0, false), (6, 100, 'O''Neil <b>x</b>', 'o', 0, 0, 0, false),"
                   "(7, 101, 'Abe alias', 'abe alias', 1, 0, 0, false);");
        frame = new wxFrame(nullptr, wxID_ANY, "chooser", wxPoint(40, 40), wxSize(360, 320));
        chooser = new PlayerListCtrl(frame, wxID_ANY, "Holdem", m_database);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(chooser, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        pump(5);
        slots += chooser->m_sigChange.connect(this, &PlayerChooser::onChange);
        slots += chooser->getList()->sigLoaded()->connect(this, &PlayerChooser::onLoaded);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy() on a frame only queues the deletion. Pumping lets it happen before the base
        // fixture is torn down.
        pump(2);
        ReportFixture::TearDown();
    }

    void onChange(PlayerListCtrl* c)
    {
        EXPECT_EQ(c, chooser);
        ++changes;
    }
    void onLoaded(QueryReportCtrl*) { ++loads; }

    void retrieve(bool selectMine)
    {
        // Read before the load starts, so an earlier load can't satisfy the wait. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        const int before = loads;
        chooser->retrieve(m_database, selectMine);
        ASSERT_TRUE(pumpUntil([&] { return loads > before; }, 20000))
            << chooser->getList()->getReport()->getEmptyText();
        pump();
    }
    ReportCtrl* grid() { return chooser->getList()->getReport(); }
    wxString activeName()
    {
        const int row = grid()->getActiveRow();
        return row < 0 ? wxString("-") : grid()->getDataIndex(row, 3);
    }
    void find()
    {
        wxCommandEvent click(wxEVT_BUTTON, PlayerListCtrl::ID_FIND);
        chooser->GetEventHandler()->ProcessEvent(click);
    }
    // SetValue sends a text event as typing does (ChangeValue would not), and it replaces the
    // whole content, including a completed part.
    void type(const wxString& text) { chooser->getSearchBox()->SetValue(text); }

    wxFrame* frame = nullptr;
    PlayerListCtrl* chooser = nullptr;
    SlotContainer slots;
    int changes = 0;
    int loads = 0;
};

} // namespace

TEST_F(PlayerChooser, TypingCompletesToTheFirstMatchingNameOnce)
{
    retrieve(false);
    EXPECT_EQ(grid()->getRowCount(), 6) << "the alias is not listed";
    wxTextCtrl* box = chooser->getSearchBox();
    type("ab");
    EXPECT_EQ(box->GetValue(), "Abc");
    // Two characters were typed and "c" was added, so the selection 2 to 3 covers just the
    // addition and the next key would overwrite it.
    long from = -1, to = -1;
    box->GetSelection(&from, &to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);

    type("ab"); // the completed part deleted
    EXPECT_EQ(box->GetValue(), "ab") << "the typed text is not completed again";
    type("abe");
    EXPECT_EQ(box->GetValue(), "Abe");
    type(wxString::FromUTF8("él"));
    EXPECT_EQ(box->GetValue(), wxString::FromUTF8("Élise"));
    // The fourth value of this row is just 'o', so a match on "o'n" has to come from the name
    // itself.
    type("o'n");
    EXPECT_EQ(box->GetValue(), "O'Neil <b>x</b>");
    type("q");
    EXPECT_EQ(box->GetValue(), "q") << "no match changes nothing";

    type("zed");
    find();
    EXPECT_EQ(activeName(), "Zed");
    EXPECT_GE(changes, 1);
}

TEST_F(PlayerChooser, FindWithAnEmptyBoxNeedsTheIndex)
{
    retrieve(false);
    // The fill makes a row active, so it is cleared first; otherwise a Find that does nothing
    // could not be told from one that selects.
    grid()->setActiveRow(-1, false, false, true);
    find();
    EXPECT_EQ(grid()->getActiveRow(), -1) << "no index yet: Find does nothing";

    type("z"); // builds the index
    type("");
    find();
    EXPECT_NE(grid()->getActiveRow(), -1) << "every record begins with the empty text";
}

TEST_F(PlayerChooser, TheUsersOwnPlayerIsChosenWhereverTheSortPutsIt)
{
    m_db->exec("INSERT INTO settings VALUES ('my_player_id', '3');");
    retrieve(false);
    // In name order Abc would be the first row, which the fill selects anyway. By site, abd and
    // Zed of Full Tilt go ahead of it.
    grid()->sort(4, true, false); // by site: Full Tilt first
    const int before = changes;
    retrieve(true);
    EXPECT_EQ(activeName(), "Abc");
    EXPECT_GT(changes, before);
    int id = -9, site = -9;
    wxString name = "?", siteName = "?";
    chooser->getPlayerInfo(id, site, name, siteName);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(name, "Abc");

    // Only the load that retrieve(true) started selects.
    grid()->setActiveRow(grid()->getRowCount() - 1, true, false, false);
    wxString err;
    ASSERT_TRUE(chooser->getList()->reload(err));
    // The two retrieves account for two loads, so the third is this reload.
    ASSERT_TRUE(pumpUntil([&] { return chooser->getList()->isLoaded() && loads >= 3; }, 20000));
    EXPECT_NE(activeName(), "Abc");
}

TEST_F(PlayerChooser, AMissingOrBadOwnPlayerSelectsNothingMore)
{
    for (const char* value : {"", "-1", "0", "abc", "99"}) {
        SCOPED_TRACE(value);
        m_db->exec("DELETE FROM settings WHERE setting_name = 'my_player_id';");
        // An empty value inserts nothing, which tests the missing setting; 99 is a valid number
        // with no such player.
        if (*value)
            m_db->exec(std::string("INSERT INTO settings VALUES ('my_player_id', '") + value + "');");
        retrieve(true);
        EXPECT_EQ(grid()->getActiveRow(), 0) << "the fill's own first row stays";
    }
}

TEST_F(PlayerChooser, PlayerInfoBeforeTheLoadLeavesTheCallersValues)
{
    // Calls the chooser directly, as the fixture's retrieve would wait for the load to finish.
    chooser->retrieve(m_database, false);
    int id = -9, site = -9;
    wxString name = "?", siteName = "?";
    chooser->getPlayerInfo(id, site, name, siteName);
    EXPECT_EQ(id, -9);
    EXPECT_EQ(site, -9);
    EXPECT_EQ(name, "?");
    EXPECT_EQ(siteName, "?");
    ASSERT_TRUE(pumpUntil([&] { return loads == 1; }, 20000));
}

TEST_F(PlayerChooser, RetrieveAgainSearchesTheNewRows)
{
    retrieve(false);
    type("ze");
    EXPECT_EQ(chooser->getSearchBox()->GetValue(), "Zed");
    m_db->exec("DELETE FROM player WHERE id_player = 4;");
    retrieve(false);
    // Clears the remembered text. The same text typed twice running is not completed again, so
    // without this "ze" would stay as it is even if Zed were still offered.
    type("");
    type("ze");
    EXPECT_EQ(chooser->getSearchBox()->GetValue(), "ze") << "the removed player is no longer offered";
    type("abd");
    find();
    EXPECT_EQ(activeName(), "abd");
}

TEST_F(PlayerChooser, Screenshot)
{
    retrieve(false);
    type("ab");
    pumpFor(200);
    screenshotWindow(frame, "player-chooser");
    EXPECT_EQ(chooser->getSearchBox()->GetValue(), "Abc");
}
