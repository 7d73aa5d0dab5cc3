// The real Winamax files into a real database through the manual import:
// every hand stored once or refused with its reason counted, a sample hand
// against its expectation file, the tournament summaries stored with their
// buy-in, place and prize, and a second import that adds nothing.
#include "TestSupport.h"
#include "ZoneGuard.h"

#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Sites/Winamax/WinamaxInterface.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <cstdlib>

namespace {

class WinamaxIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        m_zone.emplace("Europe/Paris");
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "WinamaxImport");
    }
    void TearDown() override
    {
        // A hero name a test configured stays with that test.
        WinamaxOptions::setHeroName("");
        SiteIntoDatabase::TearDown();
        m_zone.reset();
    }

    WinamaxInterface m_siteInterface;
    std::optional<ZoneGuard> m_zone;
};

} // namespace

TEST_F(WinamaxIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    const std::vector<FolderCounts> folders = {
        {"cash/Winamax", 67, 1, 3},
        {"tour/Winamax", 53, 0, 2},
    };
    const int total = importFolders(folders);
    EXPECT_EQ(storedHands(), total);

    // The sample against its expectation file (amounts in cents there): the
    // header's UTC time, net won per player, no rake.
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 2334898000436"),
              "2012-01-19 12:03:46 0.00");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 2334898000436"),
              // The players sitting out (Hero, SatOutToo) are none of the hand's,
              // as in the expectation file.
              "Player1=-1.00 Player2=1.00 Player3=0.00");
    // The button written "Seat 0000005".
    EXPECT_EQ(scalar("SELECT seat_button FROM holdem_hand_summary WHERE hand_no = 2334898000436"), "5");

    // Tournament hands under their tournament.
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_hand_summary h JOIN tourney_holdem_summary t ON "
                     "t.id_tourney = h.id_tourney WHERE t.tourney_no = 1853325"),
              "5");

    importFoldersAgainAddsNothing(folders, total);
}

TEST_F(WinamaxIntoDatabase, SummariesAreStoredWithBuyinPlaceAndPrize)
{
    // One summary names no player: the configured hero name stands in.
    WinamaxOptions::setHeroName("Hero");
    ImportManual* im = ImportManual::inst();
    importFolder("summaries/Winamax");
    const auto tourney = [&](const char* number) {
        return scalar(std::string("SELECT s.amt_buyin || ' ' || s.amt_rake || ' ' || r.val_finish || ' ' || "
                                  "r.amt_won FROM tourney_holdem_summary s JOIN tourney_holdem_results r ON "
                                  "r.id_tourney = s.id_tourney JOIN player p ON p.id_player = r.id_player WHERE "
                                  "p.player_name = 'Hero' AND s.tourney_no = ") +
                      number);
    };
    EXPECT_EQ(tourney("5142226"), "0.00 0.00 3497 0.00");
    // "You finished in ... place": no place.
    EXPECT_EQ(tourney("39203383"), "4.70 0.30 0 0.00");
    EXPECT_EQ(tourney("39061553"), "0.90 0.10 1012 0.00");
    EXPECT_EQ(tourney("26049887"), "0.00 0.00 5 0.00");
    const std::string summaries = scalar("SELECT count(*) FROM tourney_holdem_summary");
    EXPECT_EQ(summaries, "4");
    importFolder("summaries/Winamax");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary"), summaries);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results"), "4");
    (void)im;
}

TEST_F(WinamaxIntoDatabase, AutoImportStoresEveryHandOfAFileWrittenInPieces)
{
    // A cash session of real hands; the client appends each hand as it ends.
    const std::string bytes =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Winamax/Flop/PLO-FR-EUR-0.02-0.05-201009.Sample");
    int headers = 0;
    for (size_t at = bytes.find("Winamax Poker - "); at != std::string::npos;
         at = bytes.find("Winamax Poker - ", at + 1))
        ++headers;
    ASSERT_GT(headers, 20);
    const int hands = headers;
    vltest::TempDir dir;
    WinamaxOptions::handHistoryDirectory(wxString::FromUTF8(dir.path()));
    const std::string session = dir.file("20100919_Petit-Bourg_real_omaha_pot-limit.txt");

    // Pieces cut inside a seat line, an action and a summary line.
    const std::vector<size_t> cuts = {bytes.find("Seat ", bytes.size() / 4) + 3,
                                      bytes.find(" folds", bytes.size() / 2) + 2,
                                      bytes.find(" won ", 3 * bytes.size() / 4) + 3, bytes.size()};
    ASSERT_TRUE(cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("Winamax", session, bytes, cuts, hands, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), hands);
    EXPECT_EQ(counts.imported, hands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

TEST_F(WinamaxIntoDatabase, BadFilesAreReportedAndTheirGoodHandsStored)
{
    const std::string hand = vltest::readFile(
        vltest::fixturesDir() + "/handhistories/cash/Winamax/Flop/NLHE-5max-EUR-1-2-201201.Hero.Sitting.Out.txt");
    ASSERT_NE(hand.find("#2334898-436-"), std::string::npos);
    const auto numbered = [&](const char* middle) {
        std::string text = hand;
        text.replace(text.find("-436-"), 5, middle);
        return text;
    };
    vltest::TempDir dir;
    vltest::writeFile(dir.file("bom.txt"), "\xEF\xBB\xBF" + numbered("-501-"));
    vltest::writeFile(dir.file("empty.txt"), "");
    // Cut inside the betting: reported, and the next hand read.
    vltest::writeFile(dir.file("cut.txt"), numbered("-502-").substr(0, hand.find("Player1 folds")) +
                                               "\n\n" + numbered("-503-"));
    vltest::writeFile(dir.file("garbage.txt"), "\x01\x02garbage\n\n" + numbered("-504-") + "\nmore garbage\n");
    vltest::writeFile(dir.file("stars.txt"), "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02)\nTable: 'T' 9-max\n");

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 3);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "2334898000501 2334898000503 2334898000504");
}

// A hand's header on the line right after the previous hand's last line
// (no blank line between, or blank lines whose CR CR LF reads as one line
// end) begins the next hand, even where the hand before it seats a player
// whom its summary does not name. A hand cut inside its betting by the next
// header is refused, and the next hand stored.
TEST_F(WinamaxIntoDatabase, AHandHeaderRightAfterAHandsLastLineBeginsTheNextHand)
{
    // Five seated, three summary seat lines: counting them never ends it.
    const std::string hand = vltest::readFile(
        vltest::fixturesDir() + "/handhistories/cash/Winamax/Flop/NLHE-5max-EUR-1-2-201201.Hero.Sitting.Out.txt");
    ASSERT_NE(hand.find("#2334898-436-"), std::string::npos);
    const auto numbered = [&](int middle, const std::string& lineEnd) {
        std::string text = hand;
        text.replace(text.find("-436-"), 5, "-" + std::to_string(middle) + "-");
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + lineEnd.size()))
            text.replace(at, 1, lineEnd);
        return text;
    };
    vltest::TempDir dir;
    vltest::writeFile(dir.file("lf.txt"), numbered(601, "\n") + numbered(602, "\n") + numbered(603, "\n"));
    // The last line of the first hand ends in CR CR LF.
    vltest::writeFile(dir.file("crcrlf.txt"),
                      numbered(611, "\n").substr(0, hand.size() - 1) + "\r\r\n" + numbered(612, "\r\n"));
    vltest::writeFile(dir.file("cut.txt"),
                      numbered(621, "\n").substr(0, hand.find("Player1 folds")) + numbered(622, "\n"));

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 6);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "2334898000601 2334898000602 2334898000603 2334898000611 2334898000612 2334898000622");
    // Each hand's text is its own: one header, and the same players as the others.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_histories WHERE history LIKE '%Winamax Poker - %Winamax "
                     "Poker - %' OR rtrim(history, E' \\r\\n') NOT LIKE '%Seat 5: Player3 (button) folded on the "
                     "pre-flop'"),
              "0");
    EXPECT_EQ(scalar("SELECT count(DISTINCT n) FROM (SELECT count(*) n FROM holdem_hand_player_statistics GROUP BY "
                     "id_hand) p"),
              "1");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}

// A page of the site's web pages saved as a file (the results of tournament
// 17045686, its prizes tickets of no stated value) holds no hand and no
// summary of the client, though it names the site: it is refused, the
// message naming the file, and counted as a file not stored.
TEST_F(WinamaxIntoDatabase, APageOfTheWebSiteIsRefusedByName)
{
    const std::string page =
        vltest::fixturesDir() + "/handhistories/summaries/Winamax/17045686.Freeroll.Ticket.with.no.specified.value.txt";
    wxString said;
    ASSERT_TRUE(importFile(page, said));
    // Said once, and the file's own outcome after its name.
    const wxString why = "Not a hand history or tournament summary of the Winamax client: " +
                         wxString::FromUTF8(page) + " is a page of the Winamax web site.\n";
    EXPECT_NE(said.Find(why), wxNOT_FOUND) << said;
    EXPECT_EQ(said.find(why), said.rfind(why)) << said;
    EXPECT_NE(said.Find("Import file:\t" + wxString::FromUTF8(page) + "\nUnrecognized file format.\n"), wxNOT_FOUND)
        << said;
    ImportManual* im = ImportManual::inst();
    EXPECT_EQ(im->getNotStoredCount(), 1);
    EXPECT_EQ(im->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary"), "0");
    expectStoredRowsConsistent();
}

// An Omaha hi/lo hand whose winner takes both halves: his seat has a summary
// line for each, and the hand ends after the second, not at the count of its
// seats. Both halves are won, the rake is the one written, and the stored
// text is the hand's whole text.
TEST_F(WinamaxIntoDatabase, AHiLoHandEndsAfterItsLowHalfsLine)
{
    const std::string path =
        vltest::fixturesDir() + "/handhistories/cash/Winamax/Flop/PLO8-6max-EUR-1.00-2.00-201611.txt";
    const std::string text = vltest::readFile(path);
    ASSERT_EQ(text.substr(text.size() - 14), "High card : 7\n");
    wxString said;
    ASSERT_TRUE(importFile(path, said));
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 1) << said;
    EXPECT_EQ(scalar("SELECT amt_pot || ' ' || amt_rake FROM omaha_hand_summary WHERE hand_no = 9247976000238"),
              "10.60 0.69");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player"),
              "Hero=4.61 Player0=-5.30");
    EXPECT_EQ(scalar("SELECT history FROM omaha_hand_histories"), text);
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}
