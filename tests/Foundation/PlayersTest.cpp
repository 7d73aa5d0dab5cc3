/*
 * Checks the buddy marks on players, the text file that keeps them and the signals sent about
 * players. Players is one shared instance, so the fixture resets the old setting, the file and the
 * loaded list before each test. isBuddy with a third argument changes a mark, saves the list and
 * signals; without it, it only looks the player up. The tests compare the answers with the raw
 * text of the file and with what a Watcher collected.
 */
#include "TestSupport.h"

#include "Database/LookupManager.h"
#include "Foundation/Options.h"
#include "Foundation/Players.h"

#include <wx/filename.h>

#include <atomic>
#include <clocale>
#include <thread>

namespace {

std::string buddiesPath()
{
    return (Options::getConfigDirectory() + "/Buddies.cfg").utf8_string();
}

// Every test starts from an empty Buddies.cfg and no old setting.
class Buddies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        Options::setString("Players", "Buddies", "");
        vltest::writeFile(buddiesPath(), "");
        // Comes last because loading reads both the file and the old setting; without it, marks
        // from the previous test would stay in the shared instance.
        Players::inst()->loadBuddies();
    }

    // Writes each signal down as text, such as "Alice/100/Y ", so that one comparison checks the
    // arguments, the number and the order of the signals.
    struct Watcher
    {
        void onChange(wxString name, int site, bool buddy)
        {
            changes += name.utf8_string() + "/" + std::to_string(site) + "/" + (buddy ? "Y" : "N") + " ";
        }
        void onGoto(wxString name, int site) { gotos += name.utf8_string() + "@" + std::to_string(site) + " "; }
        std::string changes, gotos;
        // Declared last and so destroyed first, while the strings the slots write to still exist.
        SlotContainer slots;
    };
};

} // namespace

TEST_F(Buddies, MarksAreKeptPerEntryAndSignalled)
{
    Players* players = Players::inst();
    Watcher watcher;
    watcher.slots += players->sigBuddyWatcher().connect(&watcher, &Watcher::onChange);

    players->isBuddy("Alice", 100, true);
    players->isBuddy("alice", 100, true); // a second entry, not a lookup
    EXPECT_TRUE(players->isBuddy("ALICE", 100));
    EXPECT_FALSE(players->isBuddy("Alice", 200));
    // Removes one matching entry, not all of them, so it takes two calls to undo the two marks
    // above.
    players->isBuddy("Alice", 100, false);
    EXPECT_TRUE(players->isBuddy("Alice", 100)) << "one of the two entries remains";
    players->isBuddy("Alice", 100, false);
    EXPECT_FALSE(players->isBuddy("Alice", 100));
    players->isBuddy("Nobody", 100, false);
    // Each signal carries the name as the caller spelled it, and unmarking a player who was never
    // marked signals too.
    EXPECT_EQ(watcher.changes, "Alice/100/Y alice/100/Y Alice/100/N Alice/100/N Nobody/100/N ");
    EXPECT_EQ(vltest::readFile(buddiesPath()), "");

    players->isBuddy("Bob", 100, true);
    EXPECT_EQ(vltest::readFile(buddiesPath()), "100:true:\"Bob\";");
}

TEST_F(Buddies, NamesMatchWithoutCaseBeyondAsciiUnderTheCLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    Players* players = Players::inst();
    // The literal is split before "a" because a hex escape takes in every hex digit that follows,
    // and "a" is one.
    players->isBuddy(wxString::FromUTF8("Zo\xC3\xAB \xC3\x87" "a"), 100, true);
    EXPECT_TRUE(players->isBuddy(wxString::FromUTF8("ZO\xC3\x8B \xC3\x87" "A"), 100));
    EXPECT_TRUE(players->isBuddy(wxString::FromUTF8("zo\xC3\xAB \xC3\xA7" "a"), 100));
    // Only case is ignored; a letter without its accent is a different letter.
    EXPECT_FALSE(players->isBuddy(wxString::FromUTF8("zoe ca"), 100));
    players->isBuddy(wxString::FromUTF8("ZO\xC3\x8B \xC3\x87" "A"), 100, false);
    EXPECT_FALSE(players->isBuddy(wxString::FromUTF8("Zo\xC3\xAB \xC3\x87" "a"), 100)) << "removed by its upper-case name";
    setlocale(LC_ALL, saved.c_str());
}

TEST_F(Buddies, FileFormatAndAwkwardNamesSurviveARoundTrip)
{
    // The last two pieces are not valid entries, one having no fields and the other no site
    // number, and loading drops them. The entry marked false is kept, though its player is no
    // buddy.
    vltest::writeFile(buddiesPath(), "100:true:\"Bob\";200:false:\"semi;colon\";7:true:\"Jos\xC3\xA9\";junk;:true:\"x\";");
    Players* players = Players::inst();
    players->loadBuddies();
    EXPECT_TRUE(players->isBuddy("bob", 100));
    EXPECT_FALSE(players->isBuddy("semi;colon", 200));
    EXPECT_TRUE(players->isBuddy(wxString::FromUTF8("JOS\xC3\xA9"), 7));

    // These names contain the format's own separators and quotes. The fourth would, if written
    // without escaping, end its entry early and add a player "y" on site 1.
    const char* awkward[] = {"a:b", "say \"hi\"", "\"", "x\";1:true:\"y", "::", "end;"};
    for (const char* name : awkward)
        players->isBuddy(wxString::FromUTF8(name), 300, true);
    // Reloading makes the answers below come from the saved text rather than from memory.
    players->loadBuddies();
    for (const char* name : awkward)
        EXPECT_TRUE(players->isBuddy(wxString::FromUTF8(name), 300)) << name;
    EXPECT_FALSE(players->isBuddy("y", 1));
    Array<Players::player_info> list = Players::parseBuddies(wxString::FromUTF8(vltest::readFile(buddiesPath())));
    // Three valid entries from the file plus the six awkward names.
    EXPECT_EQ(list.getSize(), 3 + 6);
    // rfind with position 0 tests only the start of the file; quotes inside a name are saved
    // doubled.
    EXPECT_EQ(vltest::readFile(buddiesPath()).rfind("100:true:\"Bob\";200:false:\"semi;colon\";7:true:\"Jos\xC3\xA9\";"
                                                    "300:true:\"a:b\";300:true:\"say \"\"hi\"\"\";",
                                                    0),
              0u);
}

TEST_F(Buddies, SitesByName)
{
    LookupManager::inst()->addSite(100, "PS", "PokerStars", "PokerStars");
    Players* players = Players::inst();
    players->isBuddy("Frank", "PokerStars", true);
    EXPECT_TRUE(players->isBuddy("Frank", 100));
    EXPECT_TRUE(players->isBuddy("frank", "pokerstars"));
    EXPECT_FALSE(players->isBuddy("Frank", "NoSuchSite"));
    players->isBuddy("Grace", "NoSuchSite", true); // nothing to mark it on
    EXPECT_EQ(vltest::readFile(buddiesPath()), "100:true:\"Frank\";");
    // The short name finds the same site as the full one, so this removes the mark set above.
    players->isBuddy("Frank", "PS", false);
    EXPECT_FALSE(players->isBuddy("Frank", 100));
}

TEST_F(Buddies, OldSettingMovesToTheFileAtTheFirstSave)
{
    Options::setString("Players", "Buddies", "100:true:\"Carol\";");
    Players* players = Players::inst();
    players->loadBuddies();
    EXPECT_TRUE(players->isBuddy("Carol", 100));
    players->isBuddy("Dave", 100, true);
    // Getting the default back shows that the save removed the old setting, not just its value.
    EXPECT_EQ(Options::getString("Players", "Buddies", "unset"), "unset");
    EXPECT_EQ(vltest::readFile(buddiesPath()), "100:true:\"Carol\";100:true:\"Dave\";");
}

TEST_F(Buddies, MissingFileGivesAnEmptyList)
{
    wxRemoveFile(wxString::FromUTF8(buddiesPath()));
    Players::inst()->loadBuddies();
    EXPECT_FALSE(Players::inst()->isBuddy("Bob", 100));
}

TEST_F(Buddies, WorkersReadWhileTheListChanges)
{
    Players* players = Players::inst();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            // The answer depends on timing and is dropped; what matters is that lookups run while
            // the other thread edits the list.
            players->isBuddy("Stable", 1);
            ++reads;
        }
    });
    players->isBuddy("Stable", 1, true);
    for (int i = 0; i < 200; ++i)
        players->isBuddy(wxString::Format("P%d", i), 2, true);
    // Must be set before join, or the reader would never leave its loop.
    done = true;
    reader.join();
    EXPECT_TRUE(players->isBuddy("Stable", 1));
    EXPECT_GT(reads, 0);
}

TEST_F(Buddies, GotoPlayerReachesOnlyTheExactPairOfKeys)
{
    Players* players = Players::inst();
    Watcher holdemCash, omahaCash;
    holdemCash.slots += players->sigGotoPlayer("Holdem", "Cash").connect(&holdemCash, &Watcher::onGoto);
    omahaCash.slots += players->sigGotoPlayer("Omaha", "Cash").connect(&omahaCash, &Watcher::onGoto);
    // The same keys have to give the same signal object, or gotoPlayer would miss those who
    // connected earlier.
    EXPECT_EQ(&players->sigGotoPlayer("Holdem", "Cash"), &players->sigGotoPlayer("Holdem", "Cash"));

    players->gotoPlayer("Eve", 100, "Holdem", "Cash");
    // Unlike player names, these keys are compared with case, so this call reaches neither
    // watcher, and nor does the next with its other second key.
    players->gotoPlayer("Eve", 100, "holdem", "Cash");
    players->gotoPlayer("Eve", 100, "Holdem", "Tournament");
    EXPECT_EQ(holdemCash.gotos, "Eve@100 ");
    EXPECT_EQ(omahaCash.gotos, "");
}
