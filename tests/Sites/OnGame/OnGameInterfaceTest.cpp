// The OnGame descriptor, settings and auto-importer: table windows on
// made-up window lists, all-in expectation by river play, the client's
// folders found under a temporary home, and the files the auto-importer
// follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Sites/OnGame/OnGameAutoImporter.h"
#include "Sites/OnGame/OnGameInterface.h"
#include "Sites/OnGame/OnGameOptions.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Fixture for the tests below. Each test gets its own temporary directory, whose path is stored as
// the ClientHome option, so the search for client folders finds only what the test itself creates
// there.
class OnGameSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that ClientHome is written into the settings it has
        // prepared.
        FreshSettings::SetUp();
        Options::setString("Directories", "ClientHome", wxString::FromUTF8(m_home.path()));
        // The result is dropped on purpose: messages left from earlier would otherwise satisfy the
        // search for "OnGame: Starting auto-import." at the end of the auto-importer test.
        vltest::takeAutoImportMessages();
    }
    wxString home() const { return wxString::FromUTF8(m_home.path()); }
    vltest::TempDir m_home;
};

// Fills only the two fields the window tests depend on. The table string is read as UTF-8 and
// carries the table number in square brackets, as in "Aachen [123456]".
HandHistoryDatabase::hand_info handAt(const char* type, const char* table)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = wxString::FromUTF8(table);
    return hand;
}

// Keeps the order of the items; the check for the stored text "/a;/b;" relies on that.
Array<wxString> listOf(std::initializer_list<wxString> items)
{
    Array<wxString> out;
    for (const wxString& s : items)
        out.append(s);
    return out;
}

// Ten "x,y" pairs separated by "|", in the form pointsText gives. Both the window test and the
// settings test compare with it, so a change to the built-in normal points has to be made here
// too.
const char* const kNormalView = "46,72|226,17|369,16|547,18|721,54|724,397|552,429|400,428|226,431|51,397";

} // namespace

// Each case offers a list of titles to locateTableWindow and names the one to be taken. A title
// fits when it starts with the table name and ", " and also contains the number: for "Aachen
// [123456]", "Aachen 2, ..." fails on the name, "... - 654321" on the number and "Aachen - 123456"
// on the missing comma.
TEST_F(OnGameSettings, TableWindows)
{
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        // The order counts: windows are offered in this order, and where two titles fit, the
        // earlier one must be taken.
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
    } cases[] = {
        {"name and number", handAt("Cash", "Aachen [123456]"),
         {"Aachen 2, $1/$2 NL - 123456", "Aachen, $1/$2 NL - 654321", "Aachen, $1/$2 NL - 123456"},
         "Aachen, $1/$2 NL - 123456"},
        {"no window", handAt("Cash", "Aachen [123456]"), {"Aachen 2, $1/$2 NL - 123456", "Aachen - 123456"}, ""},
        // An accented letter matches whatever the title's encoding made of it.
        {"accented name", handAt("Cash", "K\xC3\xB6ln [42]"), {"K\xC3\x83\xC2\xB6ln, $1/$2 NL - 42"},
         "K\xC3\x83\xC2\xB6ln, $1/$2 NL - 42"},
        // No number in brackets: only a title starting with ", " fits.
        {"no brackets", handAt("Cash", "Aachen"), {"Aachen, $1/$2 NL - 1", ", lobby"}, ", lobby"},
        {"first of two", handAt("Tournament", "Table #3 [77]"), {"Table #3, 10/20 - 77", "Table #3, 10/20 - 77 b"},
         "Table #3, 10/20 - 77"},
    };
    for (auto& c : cases) {
        // A new interface and new window list per case, so no claimed flag carries over into the
        // next one.
        OnGameInterface site;
        Array<WindowManager::window_detail> windows;
        for (const char* t : c.titles) {
            WindowManager::window_detail w;
            w.name = wxString::FromUTF8(t);
            windows.append(w);
        }
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> found;
        site.locateTableWindow(c.hand, windows, matched, found);
        // An empty expected title means no match. Sizes are not negative, so a sum of 0 shows that
        // both output lists stayed empty.
        if (!*c.matched) {
            EXPECT_EQ(matched.getSize() + found.getSize(), 0) << c.name;
            continue;
        }
        // ASSERT rather than EXPECT, because access(0) below needs an element. A failure here ends
        // the whole test, including the cases still to come.
        ASSERT_EQ(matched.getSize(), 1) << c.name;
        ASSERT_EQ(found.getSize(), 1) << c.name;
        EXPECT_EQ(matched.access(0).name, wxString::FromUTF8(c.matched)) << c.name;
        // The window taken is claimed; any later one that fits is not.
        int claimed = 0;
        for (int i = 0; i < windows.getSize(); ++i)
            claimed += windows.access(i).flag ? 1 : 0;
        EXPECT_EQ(claimed, 1) << c.name;
        const TableManager::table_detail& t = found.access(0);
        EXPECT_EQ(t.m_uniqueDesc, "OnGame - " + c.hand.table_type) << c.name;
        EXPECT_EQ(vltest::pointsText(t.m_centerPoints), kNormalView) << c.name;
        EXPECT_EQ(t.m_tableRect.width, 1004);
        EXPECT_EQ(t.m_tableRect.height, 554);
        EXPECT_FALSE(t.m_scaleWidth);
        EXPECT_TRUE(t.m_scaleHeight);
        EXPECT_EQ(t.m_titleBar, wxString::FromUTF8(c.matched));
        // No seat chosen: tournaments put the hero in seat 8.
        EXPECT_EQ(t.m_playerSeat, c.hand.table_type == "Tournament" ? 8 : 0) << c.name;
    }

    // Stored only after the loop, since the loop expects the defaults. The chosen seat 3 now
    // replaces the tournament default of 8.
    OnGameOptions::preferredSeat(10, 3);
    OnGameOptions::alwaysOnTop(true);
    OnGameInterface site;
    const vltest::LocatedTable located = vltest::locateTable(
        site, handAt("Tournament", "Table #3 [77]"), vltest::windowsTitled({"Table #3, 10/20 - 77"}));
    EXPECT_EQ(located.table.m_playerSeat, 3);
    EXPECT_TRUE(located.table.m_alwaysOnTop);
}

// Every case has an all-in on the turn, which alone must leave the expectation valid. What makes
// it invalid is any one of three flags on a river round: all-in, faced an all-in, or an all-in
// after the player's action.
TEST_F(OnGameSettings, AllinExpectationIsLeftOutForRiverAllins)
{
    const struct
    {
        const char* name;
        bool allin, faced, afterAction;
        bool riverAction;
        bool valid;
    } cases[] = {
        {"no river action (all-in on the turn)", false, false, false, false, true},
        {"a plain river call", false, false, false, true, true},
        {"went all-in on the river", true, false, false, true, false},
        {"called a river all-in", false, true, false, true, false},
        {"bet, then an all-in came", false, false, true, true, false},
    };
    OnGameInterface site;
    for (const auto& c : cases) {
        HandHistoryDatabase::hand_info hand;
        HandHistoryDatabase::player_info other, player;
        HandHistoryDatabase::round_info turn;
        turn.allin = true;
        player.turn_rounds.append(turn);
        if (c.riverAction) {
            HandHistoryDatabase::round_info river;
            river.allin = c.allin;
            river.faced_allin = c.faced;
            river.allin_after_action = c.afterAction;
            // A plain round goes in before the flagged one, so the answer has to take in more than
            // the player's first river round.
            HandHistoryDatabase::round_info first;
            player.river_rounds.append(first);
            player.river_rounds.append(river);
        }
        // The order of appending sets the index passed to validAllinExp: 0 is a player without any
        // rounds, who must stay valid in every case, and 1 is the player under test.
        hand.players.append(other);
        hand.players.append(player);
        EXPECT_EQ(site.validAllinExp(1, hand), c.valid) << c.name;
        EXPECT_TRUE(site.validAllinExp(0, hand)) << c.name;
    }
}

TEST_F(OnGameSettings, DescriptorAnswers)
{
    OnGameInterface site;
    EXPECT_EQ(site.getSiteID(), 600);
    EXPECT_EQ(site.getSiteAbbr(), "PR");
    EXPECT_EQ(site.getSiteName(), "OnGame");
    EXPECT_EQ(site.getSiteDisplayName(), "OnGame Network");
    EXPECT_EQ(site.getSiteExportEncoding(), 1);
    // With 100.0 paid in, a first argument of 2 gives 30 percent and 4 gives nothing.
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100.0), 30.0);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100.0), 0.0);
    EXPECT_TRUE(site.supportsAutoImport());
    EXPECT_FALSE(site.canOpenTable(1));
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    // Fills four parallel arrays; index 0 in each belongs to the same entry.
    site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(codes.getSize(), 1);
    EXPECT_EQ(codes.access(0), 512);
    EXPECT_EQ(names.access(0), "OnGame");
    EXPECT_EQ(codes2.access(0), 10);
    EXPECT_EQ(ids.access(0), 600);
    EXPECT_EQ(site.getHandHistory()->getPokerSiteID(), 600);

    // The temporary home is still empty and no list is stored, so there is nothing to suggest.
    // Storing a folder list is enough to turn the answer to true.
    EXPECT_FALSE(site.autoStartSuggestion());
    OnGameOptions::handHistoryDirectories(listOf({"/a"}));
    EXPECT_TRUE(site.autoStartSuggestion());
}

TEST_F(OnGameSettings, SeatsPointsAndFolders)
{
    // With one argument preferredSeat reads, with two it stores. The first argument is the table
    // size, and seat 0 stands for no choice, so storing 0 undoes the 7.
    EXPECT_EQ(OnGameOptions::preferredSeat(10), 0);
    OnGameOptions::preferredSeat(10, 7);
    EXPECT_EQ(OnGameOptions::preferredSeat(10), 7);
    OnGameOptions::preferredSeat(10, 0);
    EXPECT_EQ(OnGameOptions::preferredSeat(10), 0);
    EXPECT_FALSE(OnGameOptions::alwaysOnTop());
    OnGameOptions::alwaysOnTop(true);
    EXPECT_TRUE(OnGameOptions::alwaysOnTop());

    // Ten built-in points whatever the size; a stored list of one point per seat wins.
    EXPECT_EQ(vltest::pointsText(OnGameOptions::centerPoints(6, false)), kNormalView);
    EXPECT_EQ(vltest::pointsText(OnGameOptions::centerPoints(10, true)),
              "47,53|147,42|251,40|350,39|451,48|450,244|353,257|249,257|150,258|47,245");
    // The key holds the table size, with ".Mini" added for the list read when the second argument
    // is true. For 2 seats, the two points "1,2|3,4" are accepted, while the three points under
    // the plain key do not fit the size and the built-in ones are returned.
    Options::setString("Site.OnGame", "CenterPoints.2.Mini", "1,2|3,4");
    Options::setString("Site.OnGame", "CenterPoints.2", "1,2|3,4|5,6");
    EXPECT_EQ(vltest::pointsText(OnGameOptions::centerPoints(2, true)), "1,2|3,4");
    EXPECT_EQ(vltest::pointsText(OnGameOptions::centerPoints(2, false)), kNormalView);

    // Nothing stored and no client folders: none.
    EXPECT_EQ(OnGameOptions::handHistoryDirectories(false).getSize(), 0);
    // The search looks for folders named handhistory at different depths: one level below .P5 and
    // two below P5JavaClientSettings. The folder .P5/other has none and must not turn up.
    wxMkPath(home() + "/.P5/skin/handhistory");
    wxMkPath(home() + "/P5JavaClientSettings/a/b/handhistory");
    wxMkPath(home() + "/.P5/other");
    Array<wxString> found = OnGameOptions::handHistoryDirectories(false);
    ASSERT_EQ(found.getSize(), 2);
    EXPECT_EQ(found.access(0), home() + "/.P5/skin/handhistory");
    EXPECT_EQ(found.access(1), home() + "/P5JavaClientSettings/a/b/handhistory");
    // The search only returns what it found; the option stays unset, so a later call searches
    // again.
    EXPECT_EQ(Options::getString("Site.OnGame", "HandHistoryDirectories", ""), "");

    // An empty list stored is no request for the search; detect ignores it.
    OnGameOptions::handHistoryDirectories(Array<wxString>());
    // "-" marks a list stored as empty, which keeps it apart from the unset "" that starts the
    // search. Both client folders still exist here, yet only the call with true returns them.
    EXPECT_EQ(Options::getString("Site.OnGame", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(OnGameOptions::handHistoryDirectories(false).getSize(), 0);
    EXPECT_EQ(OnGameOptions::handHistoryDirectories(true).getSize(), 2);
    OnGameOptions::handHistoryDirectories(listOf({"/a", "/b"}));
    EXPECT_EQ(Options::getString("Site.OnGame", "HandHistoryDirectories", ""), "/a;/b;");
    // The marker followed by the list separator also reads as an empty list, not as a folder
    // called "-".
    Options::setString("Site.OnGame", "HandHistoryDirectories", "-;");
    EXPECT_EQ(OnGameOptions::handHistoryDirectories(false).getSize(), 0);
}

// Runs the importer through its whole life: a load refused without folders, a first pass over
// existing files, a file that appears later, and the stop.
TEST_F(OnGameSettings, AutoImporterFollowsTextFilesButNotLockFiles)
{
    // Unconfigured and no client folders.
    OnGameAutoImporter unconfigured;
    wxString err;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "OnGame auto-importer needs to be configured.");

    vltest::TempDir dir;
    // A database copy of a feeder ("*.xb") and lock files are never fed.
    for (const char* f : {"poker.db", "poker.0000beef.xb", "hh.txt", "hh.txt.lck", "hh.txt.1", "client.log",
                          "other.xml"})
        vltest::writeFile(dir.file(f), "x\n");
    OnGameOptions::handHistoryDirectories(listOf({wxString::FromUTF8(dir.path())}));

    OnGameAutoImporter importer;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // Sorted because the order in which a directory lists its files is not fixed. Of the seven
    // files written, four remain; "hh.txt.1" is among them although it does not end in ".txt".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"client.log", "hh.txt", "hh.txt.1", "poker.db"}));

    // A file written later in a new sub-folder is followed too.
    ::mkdir(dir.file("later").c_str(), 0700);
    vltest::writeFile(dir.file("later/new.txt"), "x\n");
    vltest::writeFile(dir.file("later/new.txt.lck"), "x\n");
    Array<SmartPointer<HandHistoryFeeder>> more;
    // The new folder may not be noticed at once, so this polls up to 50 times with 20 ms between
    // tries, about one second in all, and ends at the first feeder.
    for (int tries = 0; tries < 50 && more.getSize() == 0; ++tries) {
        importer.getNewFeeders(more);
        if (more.getSize() == 0)
            wxMilliSleep(20);
    }
    // Exactly one: the four files handed out earlier are not returned again, and the lock file
    // beside new.txt is left out.
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(wxFileName(more.access(0)->getFileName()).GetFullName(), "new.txt");
    importer.stop();

    // Taken after stop(), since the stopping message is among those looked for. Other messages may
    // be present; only the presence of these four is checked, not their order.
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("OnGame: Starting auto-import."), wxString("OnGame: Found 4 files to monitor."),
                              "OnGame: Loading hand history file: " + wxString::FromUTF8(dir.file("later/new.txt")),
                              wxString("OnGame: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;
    EXPECT_EQ(importer.getHandHistory()->getPokerSiteID(), 600);
}
