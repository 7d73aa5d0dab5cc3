// The real Entraction files into a real database through the manual import:
// every hand stored once, the refusals named.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Sites/Entraction/EntractionInterface.h"

namespace {

class EntractionIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "EntractionImport");
    }

    EntractionInterface m_siteInterface;
};

TEST_F(EntractionIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    struct
    {
        const char* folder;
        int headers; // "Game # " lines of the folder's files
        int refused; // hands not stored (see the list below)
    } folders[] = {
        // Refused: the 5-card Omaha hand ("5-Card Omaha is not supported.").
        {"cash/Entraction", 5, 1},
        {"tour/Entraction", 2, 0},
    };
    int total = 0;
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), f.headers - f.refused) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.refused) << f.folder;
        total += f.headers - f.refused;
    }
    EXPECT_EQ(storedHands(), total);

    // Net won and rake of the heads-up limit hand (amounts in euros).
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 2145163746"),
              "Hero=-30.00 Player0=29.25");
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 2145163746"),
              "2011-03-26 13:19:18 0.75");
    // The hero's cards of the hand that writes "hero was dealt:".
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics s JOIN player p ON p.id_player = "
                     "s.id_player JOIN holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1850568849 "
                     "AND p.player_name = 'Hero' AND s.id_holecard > 0"),
              "1");
    // The sit-and-go's buy-in and fee from its table name.
    EXPECT_EQ(scalar("SELECT amt_buyin || ' ' || amt_rake FROM tourney_holdem_summary WHERE tourney_no = 12713943"),
              "10.00 1.00");

    // A second import adds nothing.
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.headers - f.refused) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}

TEST_F(EntractionIntoDatabase, BadFilesAreReportedAndTheirGoodHandsStored)
{
    const std::string hand =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Entraction/Flop/LHE-HU-EUR-10-20-201103.txt");
    ASSERT_NE(hand.find("Game # 2145163746 "), std::string::npos);
    const auto numbered = [&](const char* number) {
        std::string text = hand;
        text.replace(text.find("2145163746"), 10, number);
        return text;
    };
    std::string seat11 = numbered("2145163704");
    seat11.replace(seat11.find("in seat 5)"), 10, "in seat 4)");
    vltest::TempDir dir;
    vltest::writeFile(dir.file("bom.txt"), "\xEF\xBB\xBF" + numbered("2145163701"));
    vltest::writeFile(dir.file("empty.txt"), "");
    // A hand cut before its end, then a whole one: the cut hand is
    // reported, the next is stored.
    vltest::writeFile(dir.file("cut.txt"),
                      numbered("2145163702").substr(0, hand.size() / 2) + "\n" + numbered("2145163703"));
    // Two players in one seat: refused, the next hand stored.
    vltest::writeFile(dir.file("seat.txt"), seat11 + "\n" + numbered("2145163705"));
    // A file cut inside its only hand: the hand is refused as cut off.
    vltest::writeFile(dir.file("tail.txt"), numbered("2145163706").substr(0, hand.size() / 3));

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 3);
    EXPECT_EQ(im->getErrorCount(), 3);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "2145163701 2145163703 2145163705");
}

} // namespace
