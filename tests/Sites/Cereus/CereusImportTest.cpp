// The real Cereus files (Absolute and UltimateBet skins) into a real
// database through the manual import: every hand stored once, the
// refusals named, the tournament's hands under their tournament.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Sites/Cereus/CereusInterface.h"
#include "Sites/Cereus/CereusOptions.h"

#include <cstdlib>

namespace {

class CereusIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        // Header times are read in the zone they name, whatever the machine's.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "CereusImport");
    }

    CereusInterface m_siteInterface;
};

TEST_F(CereusIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    struct
    {
        const char* folder;
        int headers;    // "Stage #" lines of the folder's files
        int refused;    // hands not stored (see the list below)
        int otherFiles; // files without hands: the .hp expectation files
    } folders[] = {
        {"cash/Absolute", 9, 0, 1},
        {"tour/Absolute", 87, 0, 0},
        {"cash/UltimateBet", 1, 0, 1},
    };
    int total = 0;
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), f.headers - f.refused) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.refused) << f.folder;
        EXPECT_EQ(im->getNotStoredCount(), f.otherFiles) << f.folder;
        total += f.headers - f.refused;
    }
    EXPECT_EQ(storedHands(), total);

    // The two samples against their expectation files: start (the header's
    // Eastern summer time), net won per player and rake. Names are compared
    // without case: players are one across the files whatever case a file
    // writes them in.
    const auto net = [&](const char* handNo) {
        static const std::string query =
            "SELECT string_agg(lower(p.player_name) || '=' || s.amt_won, ' ' ORDER BY lower(p.player_name)) FROM "
            "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN holdem_hand_summary h "
            "ON h.id_hand = s.id_hand WHERE s.amt_won <> 0 AND h.hand_no = ";
        std::string sql = query;
        sql.append(handNo);
        return scalar(sql);
    };
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 1483940000"),
              "2009-06-10 07:10:00 0.00");
    EXPECT_EQ(net("1483940000"), "hero=-0.02 player1=-0.02 player2=0.04");
    // "C241220000": the letters read as numbers, 10^12 added.
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 1012241220000"),
              "2010-11-06 19:00:00 0.00");
    EXPECT_EQ(net("1012241220000"), "hero=-0.02 player1=-0.02 player9=-0.01 villain1=-0.02 villain2=0.07");

    // The tournament's hands, under their tournament and its two tables.
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_hand_summary h JOIN tourney_holdem_summary t ON "
                     "t.id_tourney = h.id_tourney WHERE t.tourney_no = 5945889"),
              "87");
    EXPECT_EQ(scalar("SELECT string_agg(name || '=' || n, ' ' ORDER BY name) FROM (SELECT tt.table_name AS name, "
                     "count(*) AS n FROM tourney_holdem_hand_summary h JOIN holdem_table tt ON tt.id_table = "
                     "h.id_table GROUP BY tt.table_name) x"),
              "5945889-15=35 5945889-37=52");

    // A second import adds nothing.
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.headers - f.refused) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}

TEST_F(CereusIntoDatabase, BadFilesAreReportedAndTheirGoodHandsStored)
{
    const std::string hand = vltest::readFile(
        vltest::fixturesDir() +
        "/handhistories/cash/Absolute/Flop/IHH20090610 Chile Way - Hold'em No Limit $0.02(Real Money) Table 9339866.txt");
    ASSERT_NE(hand.find("Stage #1483940000:"), std::string::npos);
    const auto numbered = [&](const char* number) {
        std::string text = hand;
        text.replace(text.find("1483940000"), 10, number);
        return text;
    };
    std::string seat11 = numbered("1483940004");
    seat11.replace(seat11.find("Seat 6 - "), 6, "Seat 11");
    vltest::TempDir dir;
    vltest::writeFile(dir.file("bom.txt"), "\xEF\xBB\xBF" + numbered("1483940001"));
    vltest::writeFile(dir.file("empty.txt"), "");
    vltest::writeFile(dir.file("cut.txt"), numbered("1483940002").substr(0, hand.size() / 2));
    vltest::writeFile(dir.file("garbage.txt"), "\x01\x02garbage\n\n" + numbered("1483940003") + "more garbage\n");
    vltest::writeFile(dir.file("seat11.txt"), seat11 + "\n" + numbered("1483940005"));
    vltest::writeFile(dir.file("stars.txt"), "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02)\nTable: 'T' 9-max\n");

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    // Stored: the hands of bom, garbage and the second of seat11. Refused:
    // the cut hand and the hand with seat 11.
    EXPECT_EQ(im->getCurrentHands(), 3);
    EXPECT_EQ(im->getErrorCount(), 2);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "1483940001 1483940003 1483940005");
}

TEST_F(CereusIntoDatabase, AutoImportStoresEveryHandOfAFileWrittenInPieces)
{
    // The tournament file as the client writes it during play.
    const std::string name = "IHH20110116 $1K Special Sunday FR 3 Tourney ID 5945889 No Limit Hold'em Freeroll(Real "
                             "Money).txt";
    const std::string bytes = vltest::readFile(vltest::fixturesDir() + "/handhistories/tour/Absolute/Flop/" + name);
    int hands = 0;
    for (size_t at = bytes.find("Stage #"); at != std::string::npos; at = bytes.find("Stage #", at + 1))
        ++hands;
    ASSERT_EQ(hands, 87);
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    CereusOptions::handHistoryDirectories(folders);

    // The first piece, read whole on the first read, ends with a seat line
    // of a hand; the next ones inside an action and inside a summary line.
    const size_t seatLine = bytes.find("\nSeat 3 - ", bytes.size() / 8) + 1;
    const std::vector<size_t> cuts = {bytes.find('\n', seatLine) + 1, bytes.find(" - Folds", bytes.size() / 2) + 4,
                                      bytes.find("Seat 2: ", 3 * bytes.size() / 4) + 9, bytes.size()};
    ASSERT_TRUE(cuts[0] < 65536 && cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    const vltest::AutoImportCounts counts = vltest::followSessionInPieces(
        "Cereus Network", dir.file(name), bytes, cuts, hands, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), hands);
    EXPECT_EQ(counts.imported, hands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

} // namespace
