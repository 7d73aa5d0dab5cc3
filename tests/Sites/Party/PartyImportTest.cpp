// The real partypoker files into a real database: the manual import of the
// fixture folders, once and again (duplicates only), and the auto-import of
// a file the client writes in pieces.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Import/ImportManual.h"
#include "Sites/Party/PartyInterface.h"
#include "Sites/Party/PartyOptions.h"

namespace {

class PartyIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        useSite(partySite, "PartyImport");
    }

    PartyInterface partySite;
};

TEST_F(PartyIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    const wxString root = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
    struct
    {
        const char* folder;
        int headers;    // hand headers of the folder's files
        int refused;    // hands not stored (the table of PartyRealFiles)
        int errors;     // of them reported as errors
        int duplicates; // hands stored already by an earlier file
        int otherFiles; // files without a stored hand and without an error
    } folders[] = {
        // Refused without an error: the Double Hold'em hand (a warning, its
        // file is the second file without hands beside the expectation
        // file). Two hands whose actions name players no seat line has are
        // refused with the line. Two converted files hold hand 1111111111
        // (a third, another program's export, is refused).
        {"cash/PartyPoker", 30, 9, 8, 1, 2},
        {"tour/PartyPoker", 27, 6, 6, 0, 0},
    };
    int total = 0;
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        const int hands = f.headers - f.refused - f.duplicates;
        EXPECT_EQ(im->getCurrentHands(), hands) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.duplicates) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.errors) << f.folder;
        EXPECT_EQ(im->getNotStoredCount(), f.otherFiles) << f.folder;
        total += hands;
    }
    EXPECT_EQ(storedHands(), total);

    // The sample against its expectation file: net won per player, rake
    // and stacks. romkarnb, seated without a single action (sitting out),
    // is not a player of the stored hand; the expectation file gives him 0.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won || '/' || d.amt_before, ' ' ORDER BY "
                     "p.player_name) FROM holdem_hand_player_statistics s JOIN holdem_hand_player_detail d ON "
                     "d.id_hand = s.id_hand AND d.id_player = s.id_player JOIN player p ON p.id_player = s.id_player "
                     "JOIN holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 9582251255"),
              "Hero=-0.30/2.06 Lisypoker=0.00/3.57 Tortozendo=-0.08/2.14 potikuus=0.00/0.44 suicini03=0.35/1.44");
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 9582251255"), "0.03");
    // "EDT" is read as it stands; "ET" in July is summer time.
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 9582251255"), "2010-08-30 20:08:09");

    // A second import adds nothing.
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.headers - f.refused) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}

TEST_F(PartyIntoDatabase, AutoImportStoresEveryHandOfAFileWrittenInPieces)
{
    // A cash session of real hands, one after the other; each ends with its
    // winner and the client writes the next one later.
    std::string bytes;
    for (const char* name : {"LHE-6max-USD-15-30-201104.live.second.sb.txt", "NLHE-USD-6max-0.02-0.04-201205.new.table.format.txt",
                             "NLHE-USD-0.01-0.02-20100731.bigBlindIsForcedAllIn.txt",
                             "NLHE-USD-0.02-0.04-20100804.smallBlindIsForcedAllIn.txt",
                             "NLHE-6max-USD-0.05-0.10-201608.fastforward.txt"})
        bytes += vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/PartyPoker/Flop/" + name) + "\n\n";
    int hands = 0;
    for (size_t at = bytes.find("***** Hand History"); at != std::string::npos; at = bytes.find("***** Hand History", at + 1))
        ++hands;
    ASSERT_EQ(hands, 5);
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    PartyOptions::handHistoryDirectories(folders);
    const std::string session = dir.file("Bolt.txt");

    // Pieces cut inside a seat line, an action and a winner line.
    const std::vector<size_t> cuts = {bytes.find("Seat ", bytes.size() / 4) + 3, bytes.find(" folds", bytes.size() / 2) + 2,
                                      bytes.find(" wins ", 3 * bytes.size() / 4) + 3, bytes.size()};
    ASSERT_TRUE(cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("PartyGaming", session, bytes, cuts, hands, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), hands);
    EXPECT_EQ(counts.imported, hands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

} // namespace
