// The aliases dialog: refused while an import runs, adding through the
// player search and removing, the connection manager's refusals shown as
// they come, and the views reloaded once after changes only.
#include "NotesFixture.h"

#include "Gui/Notes/WindowDialogAliases.h"
#include "Gui/Notes/WindowDialogPlayerSearch.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportManual.h"
#include "ManualImportRun.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

using namespace notestest;


// Fixture that seeds three players with ids above 900000 beside the imported ones. 900001 has no
// alias ties and can be added. 900002 is the name 900003 is aliased to, so aliasing it has to be
// refused.
class AliasesDialog : public NotesWindows
{
protected:
    // When the base fixture leaves no database connection, nothing is seeded and m_main stays as
    // constructed.
    void SetUp() override
    {
        NotesWindows::SetUp();
        if (!m_db)
            return;
        m_main = player();
        // Screen names without hands of their own, and one that already
        // has an alias.
        m_db->exec(wxString::Format("INSERT INTO player (id_player, id_site, player_name, player_name_search, "
                                    "id_player_alias) VALUES (900001, %d, 'Second Name', 'second name', 0),"
                                    "(900002, %d, 'Third Name', 'third name', 0),"
                                    "(900003, %d, 'Thirds Alias', 'thirds alias', 900002);",
                                    m_main.site, m_main.site, m_main.site)
                       .utf8_string());
    }
    void TearDown() override
    {
        // Deletes by id range, so a seeded row goes even after a test has changed its name, site
        // or alias. It runs before the base tear-down, while the connection is still there.
        if (m_db)
            m_db->exec("DELETE FROM player WHERE id_player > 900000;");
        NotesWindows::TearDown();
    }

    // Picks the player whose name begins with the text in the search.
    static void pickInSearch(WindowDialogPlayerSearch* d, const wxString& text)
    {
        // The list loads in the background, so the text is set once the rows are there. The result
        // of the wait is not checked; a timeout shows up later as a wrong or missing pick.
        pumpUntil([&] { return !d->getList()->isLoading(); }, 20000);
        d->getSearchBox()->SetValue(text);
        click(d, WindowDialogPlayerSearch::ID_OK);
    }
    // Joins the names in grid order, each closed by a bar, so an empty list gives "" and two
    // aliases give "A|B|". It waits first, because a click just before may have started a new
    // load.
    static std::string listed(WindowDialogAliases* d)
    {
        pumpUntil([&] { return !d->getList()->isLoading(); }, 20000);
        ReportCtrl* grid = d->getList()->getReport();
        std::string out;
        for (int r = 0; r < grid->getRowCount(); ++r)
            out += grid->getDataIndex(r, 1).utf8_string() + "|";
        return out;
    }
    // Reads the table and not the dialog; "0" means the player is no alias of anyone.
    std::string aliasOf(int id) { return scalar("SELECT id_player_alias FROM player WHERE id_player=" + std::to_string(id)); }

    Player m_main;
};

TEST_F(AliasesDialog, AddAndRemoveAnAlias)
{
    WindowDialogAliases d(m_main.id);
    d.Show();
    EXPECT_EQ("Aliases for " + m_main.name + " (PokerStars)", d.GetTitle());
    EXPECT_EQ("", listed(&d));

    // The answer and the modal handler have to be in place before the click, because the click
    // runs the search and the question to their end before it returns.
    m_boxes.answers.push_back(wxYES);
    OnModal<WindowDialogPlayerSearch> search([](WindowDialogPlayerSearch* s) { pickInSearch(s, "second"); });
    click(&d, WindowDialogAliases::ID_ADD);
    ASSERT_TRUE(search.seen());
    ASSERT_EQ("Confirm Alias|", m_boxes.captions());
    EXPECT_TRUE(m_boxes.boxes[0].message.StartsWith("Are you sure you want to have 'Second Name' (PokerStars) aliased"))
        << m_boxes.boxes[0].message;
    // The added name points to the main player's id; the main player's own row is not what
    // changes.
    EXPECT_EQ(std::to_string(m_main.id), aliasOf(900001));
    EXPECT_EQ("Second Name|", listed(&d));
    EXPECT_TRUE(d.isChanged());

    // Remove: No keeps it, Yes separates it.
    d.getList()->getReport()->setActiveRow(0, true, false, false);
    // The answers are used in order: No for the first click on remove, Yes for the second.
    m_boxes.answers = {wxNO, wxYES};
    click(&d, WindowDialogAliases::ID_REMOVE);
    EXPECT_EQ(std::to_string(m_main.id), aliasOf(900001));
    click(&d, WindowDialogAliases::ID_REMOVE);
    EXPECT_EQ("Confirm Alias|Confirm Alias Removal|Confirm Alias Removal|", m_boxes.captions());
    EXPECT_EQ("0", aliasOf(900001));
    EXPECT_EQ("", listed(&d));
    // Nothing selected: nothing asked.
    click(&d, WindowDialogAliases::ID_REMOVE);
    // Still the three boxes from before, one for the add and two for the removal.
    EXPECT_EQ(3u, m_boxes.boxes.size());
}

// At its first size the dialog shows its texts whole, the list's columns
// among them.
TEST_F(AliasesDialog, ScreenshotShowsEveryColumnWhole)
{
    // An alias may be a player of another site, and a screen name long.
    m_db->exec(wxString::Format("UPDATE player SET id_player_alias = %d WHERE id_player IN (900001, 900002);"
                                "UPDATE player SET id_site = 200, player_name = 'Third Name At The Other Site' "
                                "WHERE id_player = 900002;",
                                m_main.id)
                   .utf8_string());
    WindowDialogAliases d(m_main.id);
    d.Show();
    EXPECT_EQ("Second Name|Third Name At The Other Site|", listed(&d));
    // The condition is never true, so this runs the event loop for the full 300 ms and lets the
    // window lay out and paint before its texts are measured.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(&d), std::vector<wxString>{});
    EXPECT_TRUE(guitest::windowShot(&d, "aliases-dialog"));
}

TEST_F(AliasesDialog, TheRefusalsOfTheDatabaseAreShownAsTheyCome)
{
    WindowDialogAliases d(m_main.id);
    d.Show();
    m_boxes.answers.push_back(wxYES);
    // "third n" finds 'Third Name' but not 'Thirds Alias', whose seventh character differs;
    // "third" alone would fit both.
    OnModal<WindowDialogPlayerSearch> search([](WindowDialogPlayerSearch* s) { pickInSearch(s, "third n"); });
    click(&d, WindowDialogAliases::ID_ADD);
    // The refusal comes after the user has said Yes, so it is the second box, at index 1.
    ASSERT_EQ("Confirm Alias|Unable to Create Alias|", m_boxes.captions());
    EXPECT_EQ("You cannot alias a screen name that has aliases.", m_boxes.boxes[1].message);
    EXPECT_EQ("0", aliasOf(900002));
    EXPECT_EQ("", listed(&d));
    // A refused add must not count as a change, or closing the dialog would reload the views for
    // nothing.
    EXPECT_FALSE(d.isChanged());

    // Two players of the same hand.
    const std::string other = scalar(
        "SELECT min(b.id_player) FROM holdem_hand_player_statistics a JOIN holdem_hand_player_statistics b "
        "ON a.id_hand = b.id_hand AND b.id_player <> a.id_player WHERE a.id_player = " +
        std::to_string(m_main.id));
    // Joins the hand statistics with themselves to find players who sat in the same hand as the
    // main player. min() brings the many matches down to one id, the same on each run; an empty
    // result would leave the case below without a player to try.
    ASSERT_FALSE(other.empty());
    const wxString otherName =
        wxString::FromUTF8(scalar("SELECT player_name FROM player WHERE id_player=" + other));
    // Cleared so that the captions and index 1 below belong to this second attempt.
    m_boxes.boxes.clear();
    m_boxes.answers.push_back(wxYES);
    OnModal<WindowDialogPlayerSearch> again([&](WindowDialogPlayerSearch* s) { pickInSearch(s, otherName); });
    click(&d, WindowDialogAliases::ID_ADD);
    ASSERT_EQ("Confirm Alias|Unable to Create Alias|", m_boxes.captions());
    EXPECT_EQ("You cannot alias a screen name that has played hands against the player.", m_boxes.boxes[1].message);
    EXPECT_FALSE(d.isChanged());
}

TEST_F(AliasesDialog, TheViewsReloadOnceAfterChangesAndNotAfterCancelledOnes)
{
    MainWithView views;
    CountingView* view = views.view;

    {
        // The search cancelled, then the question answered No.
        WindowDialogAliases d(m_main.id);
        // Escape leaves the search before any question is asked, so the one caption checked below
        // comes from the second attempt.
        OnModal<WindowDialogPlayerSearch> cancel([](WindowDialogPlayerSearch* s) { pressEscape(s); });
        click(&d, WindowDialogAliases::ID_ADD);
        m_boxes.answers.push_back(wxNO);
        OnModal<WindowDialogPlayerSearch> search([](WindowDialogPlayerSearch* s) { pickInSearch(s, "second"); });
        click(&d, WindowDialogAliases::ID_ADD);
        EXPECT_EQ("Confirm Alias|", m_boxes.captions());
    }
    // The dialog was destroyed at the end of the block, so a reload made on its way out would
    // already be counted here.
    EXPECT_EQ(0, view->reloads);
    {
        // Added and removed again: one reload when the dialog goes.
        WindowDialogAliases d(m_main.id);
        d.Show();
        // The first Yes confirms the add, the second the removal.
        m_boxes.answers = {wxYES, wxYES};
        OnModal<WindowDialogPlayerSearch> search([](WindowDialogPlayerSearch* s) { pickInSearch(s, "second"); });
        click(&d, WindowDialogAliases::ID_ADD);
        ASSERT_EQ("Second Name|", listed(&d));
        d.getList()->getReport()->setActiveRow(0, true, false, false);
        click(&d, WindowDialogAliases::ID_REMOVE);
        ASSERT_EQ("", listed(&d));
        EXPECT_EQ(0, view->reloads);
    }
    // The player ends up as it began, yet the views reload: what counts is that a change was made,
    // not the net result. Two changes still give one reload.
    EXPECT_EQ(1, view->reloads);
}

TEST_F(AliasesDialog, RefusedWhileAManualImportRuns)
{
    // An import of its own, held paused, into another database.
    vltest::PgTestDatabase other;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Other", other.name()), true));
    ImportManual* im = ImportManual::inst();
    ASSERT_EQ(wxOK, im->startImportingDirectory(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars"),
                                                true, false));
    // Paused so that the import is certain to be running when the dialog is asked for; a short one
    // could otherwise finish first.
    im->pauseImport();
    ASSERT_TRUE(im->isRunning());

    // Goes through open() and not the constructor the other tests use, as the refusal has to come
    // without a dialog being left behind.
    WindowDialogAliases::open(m_main.id);
    EXPECT_EQ("Unable to Change Aliases|", m_boxes.captions());
    EXPECT_EQ("You cannot set aliases when an import is running", m_boxes.boxes[0].message);
    EXPECT_EQ(nullptr, m_boxes.boxes[0].parent);
    bool dialog = false;
    // Looks through the open top-level windows, since open() hands back nothing that could be
    // checked here.
    for (wxWindow* w : wxTopLevelWindows)
        dialog = dialog || dynamic_cast<WindowDialogAliases*>(w) != nullptr;
    EXPECT_FALSE(dialog);
    // Resumed before it is stopped, then waited for, so that the import has ended before its
    // database goes out of scope.
    im->resumeImport();
    im->stopImport();
    EXPECT_TRUE(vltest::waitForManualImport(120000));
}

} // namespace
