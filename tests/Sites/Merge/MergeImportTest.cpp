// The real Merge game files into a real database through the manual import:
// every game stored once or refused, a sample hand against its expectation
// file, and a second import that adds nothing.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "FixtureHands.h"
#include "SiteIntoDatabase.h"
#include "Sites/Merge/MergeOptions.h"
#include "Sites/Merge/MergeInterface.h"

#include <cstdlib>
#include <cstring>

namespace {

class MergeIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "MergeImport");
    }

    MergeInterface m_siteInterface;
};

} // namespace

TEST_F(MergeIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryGameOnce)
{
    const std::vector<FolderCounts> folders = {
        // Game 33325037-507 is in two files; the hero left one game
        // without a winner (a warning, not an error).
        {"cash/Merge", 20, 1, 2},
        {"tour/Merge", 56, 0, 1},
    };
    const int total = importFolders(folders);
    EXPECT_EQ(storedHands(), total);

    // The sample against its expectation file: the game's start time is read
    // as "EST" (the expectation file has 16:33 UTC, the client's clock).
    EXPECT_EQ(scalar("SELECT date_played FROM omaha_hand_summary WHERE hand_no = 3122637701375"),
              "2011-01-28 21:33:39");
    // Net won per player as the expectation file has it (204, -200, -25, 0, 0 cents).
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "omaha_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 3122637701375"),
              "Hero=2.04 Player1=-2.00 Player2=-0.25 Player5=0.00 Player6=0.00");

    importFoldersAgainAddsNothing(folders, total);
}

TEST_F(MergeIntoDatabase, AutoImportStoresEveryGameOfAGameFileWrittenInPieces)
{
    // A heads-up tournament of 22 games; the client appends each game as it ends.
    const std::string bytes = vltest::readFile(vltest::fixturesDir() +
                                               "/handhistories/tour/Merge/Flop/NLHE-HU-USD-5.75-STT-201208.new.header.format.txt");
    int games = 0;
    for (size_t at = bytes.find("<game "); at != std::string::npos; at = bytes.find("<game ", at + 1))
        ++games;
    ASSERT_EQ(games, 22);
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    MergeOptions::handHistoryDirectories(folders);
    const std::string session = dir.file("session.xml");

    // Pieces cut inside a game's players, inside an event and just after a game.
    const std::vector<size_t> cuts = {bytes.find("<player ", bytes.size() / 4) + 9,
                                      bytes.find("type=\"", bytes.size() / 2) + 3,
                                      bytes.find("</game>", 3 * bytes.size() / 4) + 7, bytes.size()};
    ASSERT_TRUE(cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("Merge", session, bytes, cuts, games, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), games);
    EXPECT_EQ(counts.imported, games);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

// A tournament game whose small blind is written twice: the pot holds 10
// chips more than its winner took. Tournament pots are not raked, so the
// game is refused as one whose pot and winnings disagree, with the figures
// its text gives (the later readings, which take the winner's amount as
// leaving out his posts, are not what it says), and the game as written is
// stored.
TEST_F(MergeIntoDatabase, ATournamentGameWhosePotAndWinningsDisagreeIsRefused)
{
    const std::string written =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/tour/Merge/Flop/PLO-USD-HUSNG-0.10-0.20-20110428.txt");
    std::string bytes = written;
    const size_t blind = bytes.find("type=\"SMALL_BLIND\"");
    ASSERT_NE(blind, std::string::npos);
    const size_t from = bytes.rfind('\n', blind) + 1;
    bytes.insert(from, bytes.substr(from, bytes.find('\n', blind) + 1 - from));
    vltest::TempDir dir;
    vltest::writeFile(dir.file("blind_twice.xml"), bytes);
    wxString said;
    ASSERT_TRUE(importFile(dir.file("blind_twice.xml"), said));
    ImportManual* im = ImportManual::inst();
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_TRUE(said.Contains("Invalid pot size/winnings for hand #3377788400001 (pot: $40.00; rake: $0.00; total "
                              "winnings: $30.00)"))
        << said;
    EXPECT_EQ(storedHands(), 0);
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());

    vltest::writeFile(dir.file("blind_twice.xml"), written);
    ASSERT_TRUE(importFile(dir.file("blind_twice.xml"), said));
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(scalar(vltest::unbalancedHandsQuery()), "");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}

// A seat or an event's player read by its first digit made up a player (one
// who paid another's call, or one with 999,999 chips in place of the seated
// player) and stored the game balanced: each such game is refused with the
// element named, the file's other games stored, no placeholder player made.
TEST_F(MergeIntoDatabase, AGameWithASeatOrPlayerThatDoesNotReadWholeIsRefused)
{
    const std::string written =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml");
    const struct
    {
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"timestamp=\"1302984207412\" player=\"6\"", "timestamp=\"1302984207412\" player=\"99\"",
         "holds a number that does not read whole (player=\"99\") in \"<event sequence=\\x224\\x22 type=\\x22CALL"},
        {"<player seat=\"6\"", "<player seat=\"99\"",
         "holds a number that does not read whole (seat=\"99\") in \"<player seat=\\x2299\\x22 "
         "nickname=\\x22keizerkarel7"},
    };
    vltest::TempDir dir;
    ImportManual* im = ImportManual::inst();
    for (const auto& c : cases) {
        std::string bytes = written;
        bytes.replace(bytes.find(c.from), std::strlen(c.from), c.to);
        vltest::writeFile(dir.file("damaged.xml"), bytes);
        wxString said;
        ASSERT_TRUE(importFile(dir.file("damaged.xml"), said));
        // With the game the hero left without a winner.
        EXPECT_EQ(im->getNotStoredCount(), 2) << said;
        EXPECT_TRUE(said.Contains(wxString::FromUTF8(c.said))) << said;
        EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name LIKE '\\_Unknown%'"), "0");
    }
    // The first import stored the eight other games, the second added none.
    EXPECT_EQ(storedHands(), 8);
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}
