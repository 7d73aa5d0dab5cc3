// The Find Player dialog: its sites in name order without aliases, the
// incremental search over the loaded list, OK and Escape, and the look-ups
// by id.
#include "NotesFixture.h"

#include "Database/LookupManager.h"
#include "Gui/Notes/WindowDialogPlayerSearch.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {

using namespace notestest;

class PlayerSearch : public NotesWindows
{
protected:
    void SetUp() override
    {
        NotesWindows::SetUp();
        if (!m_db)
            return;
        // Players of two more sites; an alias and a player without an id
        // bring no site of their own.
        m_db->exec("INSERT INTO player (id_player, id_site, player_name, player_name_search, id_player_alias) VALUES "
                   "(900001, 200, 'Alice', 'alice', 0), (900002, 200, 'bob', 'bob', 0),"
                   "(900003, 200, 'Zoë', 'zoë', 0), (900004, 700, 'Gus', 'gus', 0),"
                   "(900005, 1200, 'Hidden', 'hidden', 900001), (-5, 1300, 'Nobody', 'nobody', 0);");
    }
    void TearDown() override
    {
        if (m_db)
            m_db->exec("DELETE FROM player WHERE id_player > 900000 OR id_player = -5;");
        NotesWindows::TearDown();
    }

    static std::string choices(WindowDialogPlayerSearch* d)
    {
        std::string out;
        for (unsigned i = 0; i < d->getSiteChoice()->GetCount(); ++i)
            out += d->getSiteChoice()->GetString(i).utf8_string() + "|";
        return out;
    }
    static bool loaded(WindowDialogPlayerSearch* d)
    {
        return pumpUntil([&] { return !d->getList()->isLoading(); }, 20000);
    }
    // Chooses a site as a user would.
    static void chooseSite(WindowDialogPlayerSearch* d, const wxString& name)
    {
        d->getSiteChoice()->SetStringSelection(name);
        wxCommandEvent event(wxEVT_COMBOBOX, d->getSiteChoice()->GetId());
        event.SetEventObject(d->getSiteChoice());
        d->getSiteChoice()->GetEventHandler()->ProcessEvent(event);
    }
    static wxString activeName(WindowDialogPlayerSearch* d)
    {
        ReportCtrl* grid = d->getList()->getReport();
        return grid->getActiveRow() < 0 ? wxString("-") : grid->getDataIndex(grid->getActiveRow(), 3);
    }
};

TEST_F(PlayerSearch, SitesByNameAfterAllSitesAndEachSiteListsItsPlayers)
{
    WindowDialogPlayerSearch d(nullptr, vltest::ImportedStarsHands::name(), -1, "");
    d.Show();
    // By display name, whatever the ids (100 PokerStars, 200 partypoker,
    // 700 Boss), and without regard to case.
    EXPECT_EQ("-All Sites-|GTECH G2 (Boss)|partypoker|PokerStars|", choices(&d));
    EXPECT_EQ("-All Sites-", d.getSiteChoice()->GetValue());
    ASSERT_TRUE(loaded(&d));
    const int all = d.getList()->getReport()->getRowCount();
    EXPECT_EQ(std::stoi(scalar("SELECT count(*) FROM player WHERE id_player > 0 AND id_player_alias = 0")), all);

    chooseSite(&d, "partypoker");
    ASSERT_TRUE(loaded(&d));
    std::string names;
    for (int r = 0; r < d.getList()->getReport()->getRowCount(); ++r)
        names += d.getList()->getReport()->getDataIndex(r, 3).utf8_string() + "|";
    EXPECT_EQ("Alice|bob|Zoë|", names);

    // The site shown already is not loaded again.
    dbtest::LogCapture log;
    chooseSite(&d, "partypoker");
    EXPECT_EQ(std::string::npos, log.text().find("Retrieving players for site"));
    chooseSite(&d, "-All Sites-");
    EXPECT_NE(std::string::npos, log.text().find("Retrieving players for site: -All Sites-"));
}

TEST_F(PlayerSearch, TypingCompletesTheNameAndMovesTheList)
{
    WindowDialogPlayerSearch d(nullptr, vltest::ImportedStarsHands::name(), -1, "");
    d.Show();
    chooseSite(&d, "partypoker");
    ASSERT_TRUE(loaded(&d));
    struct Case
    {
        const char* typed; // one keystroke after the other
        const char* box;
        long selectedFrom;
        const char* active;
    } cases[] = {
        {"ali", "Alice", 3, "Alice"},
        {"B", "bob", 1, "bob"},
        {"ALI", "Alice", 3, "Alice"},
        {"zo", "Zoë", 2, "Zoë"},
        {"zoë", "Zoë", 3, "Zoë"},
        // No name begins so: the box keeps what was typed, the list stays.
        {"q", "q", 1, "Zoë"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const wxString typed = wxString::FromUTF8(c.typed);
        for (size_t n = 1; n <= typed.length(); ++n)
            d.getSearchBox()->SetValue(typed.Left(n));
        EXPECT_EQ(wxString::FromUTF8(c.box), d.getSearchBox()->GetValue());
        long from = 0, to = 0;
        d.getSearchBox()->GetSelection(&from, &to);
        if (std::string(c.typed) != "q") {
            EXPECT_EQ(c.selectedFrom, from);
            EXPECT_EQ(long(wxString::FromUTF8(c.box).length()), to);
        }
        EXPECT_EQ(wxString::FromUTF8(c.active), activeName(&d));
    }
}

TEST_F(PlayerSearch, OkGivesTheActivePlayerAndEscapeGivesNone)
{
    // OK takes the active row.
    OnModal<WindowDialogPlayerSearch> pick([&](WindowDialogPlayerSearch* d) {
        chooseSite(d, "partypoker");
        loaded(d);
        d->getSearchBox()->SetValue("b");
        click(d, WindowDialogPlayerSearch::ID_OK);
    });
    EXPECT_EQ(900002, WindowDialogPlayerSearch::find(nullptr, vltest::ImportedStarsHands::name(), -1, ""));

    // A database without players: OK rings and stays, Escape cancels.
    vltest::PgTestDatabase empty;
    const wxString name = dbtest::addDatabase("Empty", empty.name());
    int bellsInside = -1;
    bool stillOpen = false;
    OnModal<WindowDialogPlayerSearch> cancel([&](WindowDialogPlayerSearch* d) {
        loaded(d);
        const int before = m_bells;
        click(d, WindowDialogPlayerSearch::ID_OK);
        bellsInside = m_bells - before;
        stillOpen = d->IsModal();
        pressEscape(d);
    });
    EXPECT_EQ(-1, WindowDialogPlayerSearch::find(nullptr, name, -1, ""));
    EXPECT_EQ(1, bellsInside);
    EXPECT_TRUE(stillOpen);
    ConnectionManager::inst()->clearConnections(true);
}

// At its first size the dialog shows its texts whole, the list's columns
// among them: three players of one name on three sites are told apart by
// their sites.
TEST_F(PlayerSearch, ScreenshotShowsEveryColumnWhole)
{
    const std::string winamax = scalar("SELECT id_site FROM lookup_sites WHERE site_name ILIKE 'winamax%'");
    ASSERT_FALSE(winamax.empty());
    m_db->exec("INSERT INTO player (id_player, id_site, player_name, player_name_search, id_player_alias) VALUES "
               "(900011, 200, 'Hero', 'hero', 0), (900012, 100, 'Hero', 'hero', 0), (900013, " + winamax +
               ", 'Hero', 'hero', 0);");
    WindowDialogPlayerSearch d(nullptr, vltest::ImportedStarsHands::name(), -1, "");
    d.Show();
    ASSERT_TRUE(loaded(&d));
    d.getSearchBox()->SetValue("Hero");
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(&d), std::vector<wxString>{});
    EXPECT_TRUE(guitest::windowShot(&d, "find-player"));
}

TEST_F(PlayerSearch, LookUpsByIdAndAnUnknownDatabase)
{
    EXPECT_EQ(200, WindowDialogPlayerSearch::getSite(900002, vltest::ImportedStarsHands::name()));
    EXPECT_EQ(wxString::FromUTF8("Zoë"), WindowDialogPlayerSearch::getName(900003, vltest::ImportedStarsHands::name()));
    EXPECT_EQ(-1, WindowDialogPlayerSearch::getSite(987654, vltest::ImportedStarsHands::name()));
    EXPECT_EQ("", WindowDialogPlayerSearch::getName(987654, vltest::ImportedStarsHands::name()));
    EXPECT_EQ(-1, WindowDialogPlayerSearch::getSite(900002, "No Such Database"));

    // A database that cannot be reached: the box, an empty dialog.
    WindowDialogPlayerSearch d(nullptr, "No Such Database", -1, "");
    EXPECT_EQ("Unable to Load Players|", m_boxes.captions());
    EXPECT_EQ(0u, d.getSiteChoice()->GetCount());
}

} // namespace
