// The real Everest files into a real database: the manual import of the
// fixture folders (again as duplicates only), and the auto-import of a
// session file that the client writes in pieces cut inside its hands.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Sites/Everest/EverestInterface.h"
#include "Sites/Everest/EverestOptions.h"

namespace {

class EverestIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        useSite(everestSite, "EverestImport");
    }

    EverestInterface everestSite;
};

TEST_F(EverestIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    // Every HAND element is stored; the 0-byte penalty.txt holds none.
    const std::vector<FolderCounts> folders = {{"cash/Everest", 3, 0, 0}, {"tour/Everest", 3, 0, 0}};
    const int total = importFolders(folders);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(storedHands(), total);

    // Net won per player and the rake, as the fixtures' expectation files
    // give them (in cents).
    const auto nets = [&](const char* table, const char* handNo) {
        return scalar(std::string("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) "
                                  "FROM ") +
                      table + "_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN " + table +
                      "_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = " + handNo);
    };
    EXPECT_EQ(nets("omaha", "6351562000"), "Hero=-90.00 Villain=87.50");
    EXPECT_EQ(scalar("SELECT amt_rake FROM omaha_hand_summary WHERE hand_no = 6351562000"), "2.50");
    // Player4, sitting out (no cards dealt), has no statistics row.
    EXPECT_EQ(nets("holdem", "6754716931"), "Hero=-0.02 Player1=-0.02 Player2=0.08 Player5=-0.02 Player6=-0.02");
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 6754716931"), "0.00");
    // The session's time, written in local time and read back as such.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = 7526266449 AND date_played = "
                     "to_timestamp(1335014414) AT TIME ZONE current_setting('TIMEZONE')"),
              "1");

    // The MTT file's prize: place 8, 90 won.
    EXPECT_EQ(scalar("SELECT r.val_finish || ' ' || r.amt_won FROM tourney_holdem_results r JOIN player p ON "
                     "p.id_player = r.id_player JOIN tourney_holdem_summary s ON s.id_tourney = r.id_tourney WHERE "
                     "p.player_name = 'NIKKKEI' AND s.tourney_no = 52919861"),
              "8 90.00");

    importFoldersAgainAddsNothing(folders, total);
}

TEST_F(EverestIntoDatabase, AutoImportStoresEveryHandOfASessionWrittenInPieces)
{
    // A session of four hands made from the real cash sample, renumbered.
    const std::string sample =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt");
    const size_t handAt = sample.find("<HAND ");
    ASSERT_NE(handAt, std::string::npos);
    std::string bytes = sample.substr(0, handAt);
    const std::string hand = sample.substr(handAt);
    const int hands = 4;
    for (int i = 0; i < hands; ++i) {
        std::string h = hand;
        h.replace(h.find("7526266449"), 10, std::to_string(7526266449LL + 10 * i));
        bytes += h;
    }
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    EverestOptions::handHistoryDirectories(folders);
    const std::string session = dir.file("Kitwe-5.xml");

    // Pieces cut inside a BET element, inside a HOLE and inside a closing tag.
    const std::vector<size_t> cuts = {bytes.find("<BET", bytes.size() / 3) + 6, bytes.find("<HOLE", bytes.size() / 2) + 12,
                                      bytes.rfind("</HAND>") + 3, bytes.size()};
    ASSERT_TRUE(cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("Everest", session, bytes, cuts, hands, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), hands);
    EXPECT_EQ(counts.imported, hands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

} // namespace

// An empty position read as 0 gave the pot, or a seat, to the player of
// position 0: the hand is refused with the element named, and stored once
// the file is whole.
TEST_F(EverestIntoDatabase, AHandWithAnEmptyPositionIsRefusedNamingItsElement)
{
    const std::string written =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt");
    const struct
    {
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"<WIN position=\"2\"", "<WIN position=\"\"",
         "a seat position outside 0 to 9 (position=\"\") in \"<WIN position=\\x22\\x22 amount="},
        {"<SEAT position=\"2\"", "<SEAT position=\"\"",
         "a seat position outside 0 to 9 (position=\"\") in \"<SEAT position=\\x22\\x22 name=\\x22Hero"},
    };
    vltest::TempDir dir;
    ImportManual* im = ImportManual::inst();
    for (const auto& c : cases) {
        std::string bytes = written;
        bytes.replace(bytes.find(c.from), std::string(c.from).size(), c.to);
        vltest::writeFile(dir.file("session.txt"), bytes);
        wxString said;
        ASSERT_TRUE(importFile(dir.file("session.txt"), said));
        EXPECT_EQ(im->getCurrentHands(), 0) << said;
        EXPECT_EQ(im->getNotStoredCount(), 1) << said;
        EXPECT_TRUE(said.Contains(wxString::FromUTF8(c.said))) << said;
        EXPECT_EQ(storedHands(), 0);
    }
    vltest::writeFile(dir.file("session.txt"), written);
    wxString said;
    ASSERT_TRUE(importFile(dir.file("session.txt"), said));
    EXPECT_EQ(storedHands(), 1) << said;
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}
