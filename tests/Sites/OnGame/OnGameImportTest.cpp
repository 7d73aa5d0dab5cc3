// The real OnGame P5 files into a real database through the manual import:
// every hand stored once, the refusals named, one hand's results as the
// client reported them.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Sites/OnGame/OnGameInterface.h"
#include "Tournaments/CurrencyManager.h"

namespace {

class OnGameIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()).BeforeLast('/'));
        CurrencyManager::m_inst.load();
        useSite(m_siteInterface, "OnGameImport");
    }

    // The fixture's limit hand with its number (R5-75443872-61) made number.
    static std::string limitHand(const char* number)
    {
        std::string text = vltest::readFile(vltest::fixturesDir() +
                                            "/handhistories/cash/OnGame/Flop/"
                                            "LHE-9max-USD-0.50-1.00-201008.All-in.with.showdown.txt");
        EXPECT_NE(text.find("R5-75443872-61"), std::string::npos);
        const std::string with = number;
        for (size_t at = text.find("R5-75443872-61"); at != std::string::npos;
             at = text.find("R5-75443872-61", at + with.size()))
            text.replace(at, 14, with);
        return text;
    }

    OnGameInterface m_siteInterface;
};

TEST_F(OnGameIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    // Refused: the play-money table of cash/OnGame (not stored, no error)
    // and the tournament hand of tour/OnGame without a tournament number.
    const std::vector<FolderCounts> folders = {{"cash/OnGame", 21, 0, 0}, {"tour/OnGame", 145, 0, 1}};
    const int total = importFolders(folders);
    EXPECT_EQ(storedHands(), total);

    // The limit hand with an all-in and a showdown, as the client's own
    // figures give it: net won per player and the rake.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 57544387261"),
              "Hero=2.20 player1=-1.05 player2=0.00 player4=-0.25 player5=-1.05");
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 57544387261"),
              "2010-08-18 18:32:32 0.15");
    // The tournament number follows the quoted name ("Tournoi gratuit 10 000€", R-279-4).
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary WHERE tourney_no = 2794"), "1");

    importFoldersAgainAddsNothing(folders, total);
}

TEST_F(OnGameIntoDatabase, CutFilesAreReportedAndTheirGoodHandsStored)
{
    vltest::TempDir dir;
    const size_t handSize = limitHand("R5-75443872-61").size();
    // A hand cut in its summary, then a whole one: the cut hand is
    // reported, the next one stored.
    const std::string cut = limitHand("R5-75443872-71");
    vltest::writeFile(dir.file("cut.txt"), cut.substr(0, cut.find("Rake taken")) + limitHand("R5-75443872-72"));
    // A file cut inside its only hand: reported too, and no hang.
    vltest::writeFile(dir.file("tail.txt"), limitHand("R5-75443872-73").substr(0, handSize / 3));
    vltest::writeFile(dir.file("empty.txt"), "");

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(im->getErrorCount(), 2);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "57544387272");
}

// Zero bytes in a file (in the closing stars of a hand's header, inside an
// action line): they are no part of the text. The hands are stored as the
// same file without them stores them, and a second import of that file
// finds them all.
TEST_F(OnGameIntoDatabase, ZeroBytesInTheTextAreDroppedAndTheHandsStored)
{
    const std::string clean = limitHand("R5-75443872-81") + limitHand("R5-75443872-82");
    ASSERT_NE(clean.find("R5-75443872-82 *****"), std::string::npos);
    ASSERT_NE(clean.find("player1 calls 1"), std::string::npos);
    std::string damaged = clean;
    damaged.insert(damaged.find("player1 calls 1") + 9, std::string(2, '\0'));
    damaged.insert(damaged.find("R5-75443872-82 *****") + 17, 1, '\0');
    vltest::TempDir dir;
    vltest::writeFile(dir.file("zeros.txt"), damaged);
    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 2);
    EXPECT_EQ(im->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "57544387281 57544387282");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_histories WHERE history LIKE '%player1 calls 1%'"), "2");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());

    vltest::TempDir cleanDir;
    vltest::writeFile(cleanDir.file("clean.txt"), clean);
    importFolder(wxString::FromUTF8(cleanDir.path()));
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(im->getDuplicateCount(), 2);
}

TEST_F(OnGameIntoDatabase, ConvertedTextIsStoredWithTheClientsFigures)
{
    // The text the database feeder writes for one cash hand.
    vltest::TempDir dir;
    vltest::writeFile(dir.file("converted.txt"),
                      "Texas Hold'em $0.50-$1 NL (real money), hand #1234567\r\nTable Mercury, 5 Mar 2012 2:07 PM\r\n"
                      "\r\nSeat 1: alice ($50 in chips)\r\nSeat 2: bob [ AS,KD ] ($25 in chips)\r\nSeat 4: carol "
                      "($100 in chips)\r\nANTES/BLINDS\r\nbob posts blind ($0.25), carol posts blind ($0.50).\r\n\r\n"
                      "PRE-FLOP\r\nalice folds, bob calls $0.25, carol checks.\r\n\r\nFLOP [board cards 2C,7H,10S ]"
                      "\r\nbob checks, carol bets $1, bob folds.\r\n\r\nSHOWDOWN\r\ncarol wins $1.90.\r\n\r\n"
                      "SUMMARY\r\nDealer: alice\r\nPot: $2, (including rake: $0.10)\r\nalice loses $0\r\nbob loses "
                      "$0.50\r\ncarol bets $1.50, collects $1.90, net $0.40\r\n\r\n");
    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(im->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1234567"),
              "alice=0.00 bob=-0.50 carol=0.40");
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 1234567"), "0.10");
}

} // namespace
