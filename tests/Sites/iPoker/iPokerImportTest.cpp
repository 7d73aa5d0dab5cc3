// The real iPoker files into a real database: the manual import of the
// fixture folders (again as duplicates only, summaries included), and the
// auto-import of a session file that the client writes in pieces cut inside
// its games.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Sites/iPoker/iPokerInterface.h"
#include "Sites/iPoker/iPokerOptions.h"

#include <wx/utils.h>

#include <cstdio>

namespace {

class iPokerIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        useSite(ipokerSite, "iPokerImport");
    }

    iPokerInterface ipokerSite;
};

TEST_F(iPokerIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryGameOnce)
{
    ImportManual* im = ImportManual::inst();
    const wxString root = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
    struct
    {
        const char* folder;
        int games;      // "<game " elements of the folder's files
        int errors;     // refusals reported, one per game
        int refused;    // games not stored
        int otherFiles; // files without hands: the expectation files beside the Spanish sample
        int summaries;  // tournament summaries written by the converter, one per file
    } folders[] = {
        // Refused: the three 5-card Omaha files (4 games, "Unknown gametype");
        // the partial format file (31 games without dates or results:
        // "Invalid date specified in hand history").
        {"cash/iPoker", 114, 35, 35, 3, 0},
        {"tour/iPoker", 51, 0, 0, 0, 8},
    };
    int total = 0;
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        EXPECT_EQ(im->getCurrentHands(), f.games - f.refused) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.errors) << f.folder;
        EXPECT_EQ(im->getNotStoredCount(), f.otherFiles) << f.folder;
        total += f.games - f.refused;
    }
    EXPECT_EQ(storedHands(), total);

    // Dates in the day-month-name form.
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 2606454888"), "2011-01-22 21:25:31");
    EXPECT_EQ(scalar("SELECT date_played FROM tourney_holdem_hand_summary WHERE hand_no = 5631758947"),
              "2014-04-07 00:57:23");
    // The Spanish sample against its expectation files: start, table size,
    // net won per player and rake.
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 3013573623"), "2011-11-04 18:46:19");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 3013573623"),
              "Hero=-0.02 Player3=0.00 Player6=0.02");
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 3013573623"), "0.00");
    // A big blind's uncalled half, paid back apart by the newer client, is no rake.
    EXPECT_EQ(scalar("SELECT amt_rake FROM omaha_hand_summary WHERE hand_no = 4419495872"), "0.00");
    // A small blind's raise to 15.00 that nobody calls (the client wrote its
    // bet as 17.50): 10.00 comes back, the blinds are won.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "omaha_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 4419495882"),
              "norjak=-5.00 vecchiolupo22=5.00");
    EXPECT_EQ(scalar("SELECT amt_rake FROM omaha_hand_summary WHERE hand_no = 4419495882"), "0.00");
    // A player who posts the small and the big blind at once (7.50 at $5/$10,
    // 0.30 at $0.10/$0.20): the dead part is in the pot, the hand is stored
    // as written, with the rake it shows.
    const auto netAndRake = [&](const char* handNo) {
        return scalar(std::string("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) "
                                  "|| ' rake ' || min(h.amt_rake) FROM holdem_hand_player_statistics s JOIN player p "
                                  "ON p.id_player = s.id_player JOIN holdem_hand_summary h ON h.id_hand = s.id_hand "
                                  "WHERE s.amt_won <> 0 AND h.hand_no = ") +
                      handNo);
    };
    EXPECT_EQ(netAndRake("3232378938"), "Hero=15.00 Player0=-2.50 Player1=-5.00 Player2=-7.50 rake 0.00");
    EXPECT_EQ(netAndRake("3056022611"), "Player6=0.73 Player8=-0.70 Player9=-0.10 rake 0.07");
    // A small blind raising to 0.04 whose bet the client wrote as 0.05: the
    // pot is what the actions put in, no rake.
    EXPECT_EQ(netAndRake("3858162748"), "Hero=-0.02 Player0=0.08 Player1=-0.04 Player2=-0.02 rake 0.00");

    // Tournament rows from the generated summaries: buy-in, fee, the hero's place.
    const auto tourney = [&](const char* number) {
        return scalar(std::string("SELECT s.amt_buyin || ' ' || s.amt_rake || ' ' || r.val_finish FROM "
                                  "tourney_holdem_summary s JOIN tourney_holdem_results r ON r.id_tourney = "
                                  "s.id_tourney JOIN player p ON p.id_player = r.id_player WHERE p.player_name = "
                                  "'Hero' AND s.tourney_no = ") +
                      number);
    };
    EXPECT_EQ(tourney("5945331139"), "2000.00 50.00 2");
    EXPECT_EQ(tourney("6231386447"), "0.67 0.33 3");
    // Paid in points: nothing in money.
    EXPECT_EQ(tourney("6216361196"), "0.00 0.00 7");

    const std::string summaries = scalar("SELECT count(*) FROM tourney_holdem_summary");

    // A second import adds nothing.
    for (const auto& f : folders) {
        ASSERT_EQ(im->startImportingDirectory(root + f.folder, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.games - f.refused + f.summaries) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary"), summaries);
}

TEST_F(iPokerIntoDatabase, AutoImportStoresEveryGameOfASessionWrittenInPieces)
{
    const std::string bytes = vltest::readFile(vltest::fixturesDir() +
                                               "/handhistories/cash/iPoker/Flop/LHE-10max-USD-0.10-0.20-201107.player.sitting.out.xml");
    int games = 0;
    for (size_t at = bytes.find("<game "); at != std::string::npos; at = bytes.find("<game ", at + 1))
        ++games;
    ASSERT_EQ(games, 30);
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    iPokerOptions::handHistoryDirectories(folders);
    const std::string session = dir.file("Gary.xml");

    // Pieces cut inside an action, a cards element and a player element.
    const std::vector<size_t> cuts = {bytes.find("<action", bytes.size() / 4) + 4, bytes.find("<cards", bytes.size() / 2) + 9,
                                      bytes.find("<player ", 3 * bytes.size() / 4) + 12, bytes.size()};
    ASSERT_TRUE(cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("iPoker", session, bytes, cuts, games, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), games);
    EXPECT_EQ(counts.imported, games);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

} // namespace
