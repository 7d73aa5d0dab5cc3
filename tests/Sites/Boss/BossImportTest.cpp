// The real Boss Media files into a real database: the manual import of the
// fixture folders (again as duplicates only), and the auto-import of a
// session file that the client writes in pieces cut inside its hands.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Sites/Boss/BossInterface.h"
#include "Sites/Boss/BossOptions.h"

#include <wx/utils.h>

#include <cstdio>

namespace {

class BossIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // No client installed.
        Options::setString("Directories", "ClientApplicationSupport", wxString::FromUTF8(m_client.path()));
        useSite(bossSite, "BossImport");
    }
    // Net won per player of a stored hand: "Hero=-0.30 Villain=0.27".
    std::string netOf(const char* game, const char* handNo)
    {
        return scalar(std::string("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY "
                                  "p.player_name) FROM ") +
                      game + "_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN " + game +
                      "_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = " + handNo);
    }

    vltest::TempDir m_client;
    BossInterface bossSite;
};

TEST_F(BossIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    const wxString root = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
    // Every HISTORY element is stored, an error or not stored.
    struct
    {
        const char* folder;
        int elements;
        // The hand without results for its all-in players, and three that
        // pay out more than their pot.
        int errors;
        int refused;    // not stored: the Omaha variant GAME_OMATU
        int otherFiles; // not stored: the expectation files beside the hands
    } folders[] = {{"cash/Boss", 12, 0, 1, 2}, {"tour/Boss", 93, 4, 0, 0}};
    int total = 0;
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        EXPECT_EQ(im->getCurrentHands(), f.elements - f.errors - f.refused) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.errors) << f.folder;
        EXPECT_EQ(im->getNotStoredCount(), f.refused + f.otherFiles) << f.folder;
        total += f.elements - f.errors - f.refused;
    }
    EXPECT_EQ(storedHands(), total);

    // Net won and rake as the fixtures' expectation files give them (the
    // Omaha small blind's completion: see BossRealFiles).
    EXPECT_EQ(netOf("holdem", "2274477045"), "Hero=-0.30 Player2=0.00 Villain=0.27");
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 2274477045"), "0.03");
    EXPECT_EQ(netOf("omaha", "2258932267"), "Hero=-1.27 Player2=-0.10 Player3=-0.10 Player4=-0.47 Villain=1.78");
    EXPECT_EQ(scalar("SELECT amt_rake FROM omaha_hand_summary WHERE hand_no = 2258932267"), "0.16");

    // A second import adds nothing.
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.elements - f.errors - f.refused) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}

TEST_F(BossIntoDatabase, AutoImportStoresEveryHandOfASessionWrittenInPieces)
{
    // A session of the fixtures' cash hands (the Omaha variant left out).
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n";
    int hands = 0;
    for (const char* name : {"NLHE-CAD-0.02-0.04.Sample.espacejeux.com.txt", "NLHE-SEK-2.00-4.00-201307.add.call.txt",
                             "NLHE-SEK-5.00-10.00-201207.secondsb.txt", "NLHE-USD-0.05-0.10-Date-unknown.Sample.txt",
                             "PLO-EUR-0.05-0.10-Date-unknown.Sample.txt", "PLO-USD-0.15-0.30-201207.empy.string.name.txt",
                             "LO8-EUR-0.05-0.10-201207.xml"}) {
        const std::string text = vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Boss/Flop/" + name);
        for (size_t at = text.find("<HISTORY "); at != std::string::npos; at = text.find("<HISTORY ", at + 1)) {
            const size_t end = text.find("</HISTORY>", at);
            ASSERT_NE(end, std::string::npos) << name;
            bytes += text.substr(at, end + 10 - at) + "\n";
            ++hands;
        }
    }
    bytes += "</ROOT>\n";
    ASSERT_EQ(hands, 10);
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    BossOptions::handHistoryDirectories(folders);
    const std::string session = dir.file("session3072685.xml");

    // Pieces cut inside an action, a card and a player element.
    const std::vector<size_t> cuts = {bytes.find("<ACTION", bytes.size() / 4) + 4, bytes.find("<CARD", bytes.size() / 2) + 9,
                                      bytes.find("<PLAYER", 3 * bytes.size() / 4) + 12, bytes.size()};
    ASSERT_TRUE(cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("Boss Media", session, bytes, cuts, hands, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), hands);
    EXPECT_EQ(counts.imported, hands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

} // namespace

// A hole card whose number does not read whole lost all four of the
// player's cards: the hand is refused with the element named, and stored,
// its cards with it, once the file is whole.
TEST_F(BossIntoDatabase, AHandWithACardNumberThatDoesNotReadWholeIsRefused)
{
    const std::string written =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml");
    vltest::TempDir dir;
    ImportManual* im = ImportManual::inst();
    for (const char* link : {"99", "-1", "", "+48"}) {
        std::string bytes = written;
        bytes.replace(bytes.find("<CARD LINK=\"48\">"), 16, std::string("<CARD LINK=\"") + link + "\">");
        vltest::writeFile(dir.file("session1.xml"), bytes);
        wxString said;
        ASSERT_TRUE(importFile(dir.file("session1.xml"), said));
        EXPECT_EQ(im->getCurrentHands(), 0) << said;
        EXPECT_EQ(im->getNotStoredCount(), 1) << said;
        EXPECT_TRUE(said.Contains(wxString::FromUTF8(std::string("a number that does not read whole (LINK=\"") + link +
                                                     "\") in \"<CARD LINK=")))
            << said;
    }
    EXPECT_EQ(storedHands(), 0);
    vltest::writeFile(dir.file("session1.xml"), written);
    wxString said;
    ASSERT_TRUE(importFile(dir.file("session1.xml"), said));
    EXPECT_EQ(storedHands(), 1) << said;
    EXPECT_EQ(scalar("SELECT d.holecard_1 || ' ' || d.holecard_2 || ' ' || d.holecard_3 || ' ' || d.holecard_4 FROM "
                     "omaha_hand_player_detail d JOIN player p ON p.id_player = d.id_player WHERE p.player_name = "
                     "'Hero'"),
              "50 48 28 14");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}
