// Betfair files into a real database through the manual import: the real
// fixture (pot, rake and winner as its text states) and written samples
// (stored hands are the headers less the refused ones), transcripts with
// their buy-in, fee and places, and a second import that adds nothing.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Sites/Betfair/BetfairInterface.h"
#include "Sites/Betfair/BetfairOptions.h"

#include <wx/utils.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

class BetfairIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        useSite(betfairSite, "BetfairImport");
    }

    BetfairInterface betfairSite;
};

std::string cashHand(const std::string& number, const std::string& seatOneName = "Ann")
{
    return "***** Betfair Poker Hand History for Game " + number +
           " *****\n"
           "NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n"
           "Table Oslo 6-max (Real Money)\n"
           "Seat 1 is the button\n"
           "Seat 1: " +
           seatOneName +
           " ( $5 )\n"
           "Seat 2: Bob ( $5 )\n" +
           seatOneName +
           " posts small blind [$0.05]\n"
           "Bob posts big blind [$0.10]\n"
           "** Dealing down cards **\n"
           "Dealt to Bob [ Ah, Kd ]\n" +
           seatOneName +
           " calls [$0.05]\n"
           "Bob checks\n"
           "** Dealing Flop ** [ 4d, 5d, 6d ]\n" +
           seatOneName +
           " bets [$0.20]\n"
           "Bob folds\n"
           "Returning uncalled bet [$0.20] to " +
           seatOneName +
           "\n"
           "** Hand Conclusion **\n" +
           seatOneName +
           " wins $0.19 from main pot\n"
           "************  Game " +
           number + " ends  ************\n\n";
}

} // namespace

TEST_F(BetfairIntoDatabase, TheFixtureAndSamplesAreStoredOnceWithTheirPotsAndTranscripts)
{
    ImportManual* im = ImportManual::inst();
    importFolder("cash/Betfair");
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(im->getErrorCount(), 0);
    // Two winner lines for Player4 (10.70); everyone else put in their
    // whole stake or folded: 11.26 in the pot, 0.56 kept as rake.
    EXPECT_EQ(scalar("SELECT amt_pot || ' ' || amt_rake FROM omaha_hand_summary WHERE hand_no = 100000000"),
              "11.26 0.56");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player WHERE s.amt_won > 0"),
              "Player4=6.57");

    vltest::TempDir dir;
    // Accents in names and tables, read as UTF-8.
    vltest::writeFile(dir.file("cash.txt"), cashHand("201") + cashHand("202", "J\xC3\xBCrgen"));
    // Refused: a play-money table, a hand cut short, a lost connection.
    vltest::writeFile(dir.file("refused.txt"),
                      "***** Betfair Poker Hand History for Game 301 *****\n"
                      "NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n"
                      "Table Oslo (Play Money)\n\n" +
                          cashHand("302").substr(0, cashHand("302").find("** Dealing Flop")) + "\n" +
                          "Connection Lost due to some reason\n" + cashHand("303"));
    // A transcript is known by the hand that follows it.
    vltest::writeFile(dir.file("transcript.txt"), "You requested a transcript of Tournament # 777.\n"
                                                  "Summary\n"
                                                  "Played on: Oct 18 2009 20:00:00 GMT\n"
                                                  "Buy-In: $10.00\n"
                                                  "Fee: $1.00\n"
                                                  "1st place - Ann - $60.00\n"
                                                  "2nd place - Bob - $30.00\n"
                                                  "3rd place - Cid - $0.00\n\n" +
                                                      cashHand("204"));
    vltest::writeFile(dir.file("empty.txt"), "");
    vltest::writeFile(dir.file("other.txt"), "PokerStars Hand #1: nothing Betfair wrote\n");
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 4);
    EXPECT_EQ(im->getDuplicateCount(), 0);
    EXPECT_EQ(storedHands(), 5);
    EXPECT_EQ(scalar("SELECT amt_pot || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 202"), "0.20 0.01");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name = 'J\xC3\xBCrgen'"), "1");
    EXPECT_EQ(scalar("SELECT s.amt_buyin || ' ' || s.amt_rake || ' ' || s.tourney_currency || ' ' || "
                     "string_agg(p.player_name || '=' || r.val_finish || '/' || r.amt_won, ' ' ORDER BY r.val_finish) "
                     "FROM tourney_holdem_summary s JOIN tourney_holdem_results r ON r.id_tourney = s.id_tourney "
                     "JOIN player p ON p.id_player = r.id_player WHERE s.tourney_no = 777 GROUP BY s.amt_buyin, "
                     "s.amt_rake, s.tourney_currency"),
              "10.00 1.00 USD Ann=1/60.00 Bob=2/30.00 Cid=3/0.00");

    // Again: nothing new.
    importFolder(wxString::FromUTF8(dir.path()));
    importFolder("cash/Betfair");
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(storedHands(), 5);
    expectStoredRowsConsistent();
}

// A seat whose name is blanks: the reader, looking for the seat of the
// blind that name posts, never gets past the line after it. The import
// still ends: that hand is refused with the line, and the next hand is
// stored.
TEST_F(BetfairIntoDatabase, AHandTheReaderNeverGetsPastIsRefusedAndTheImportEnds)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("blank.txt"), cashHand("401", "  ") + cashHand("402"));
    wxString said;
    ASSERT_TRUE(importFile(dir.file("blank.txt"), said, 20000)) << "the import did not end";
    ImportManual* im = ImportManual::inst();
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_TRUE(said.Contains("The line cannot be read: ** Dealing down cards ** (Hand #401)")) << said;
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ') FROM holdem_hand_summary"), "402");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}

// The client writes a hand's lines as it goes: wherever it pauses, the hand
// followed live is stored when its own end line comes, with every winner
// line before it. The real split pot (Player4 wins a side pot and the main
// pot, 6.57 net) written with a pause right after its first winner line,
// short or long, and a byte at a time; each file a hand numbered apart.
TEST_F(BetfairIntoDatabase, AHandFollowedLiveIsStoredToItsLastWinnerWhereverTheClientPauses)
{
    const std::string fixture = vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Betfair/Flop/"
                                                                         "PLO-6max-USD-0.05-0.10-200909.All.in.river.splitpot.txt");
    const std::string firstWinner = "Player4 wins $6.26 from side pot #1";
    ASSERT_NE(fixture.find(firstWinner + " with a straight flush, Seven to Three\nPlayer4 wins $4.44 from main pot"),
              std::string::npos);
    struct
    {
        const char* what;
        int pauseMs;    // after the first winner line and its line end
        size_t largest; // bytes written at a time (0: the rest at once)
    } cases[] = {
        {"a pause of 0.05 s after the first winner", 50, 0},
        {"a pause of 1 s after the first winner", 1000, 0},
        {"a byte at a time", 0, 1},
    };
    vltest::TempDir folder;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(folder.path()));
    BetfairOptions::handHistoryDirectories(folders);
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting("Betfair");

    const auto numbered = [&](size_t k) {
        std::string text = fixture;
        for (size_t at = text.find("Game 100000000"); at != std::string::npos; at = text.find("Game 100000000", at))
            text.replace(at, 14, "Game 20000000" + std::to_string(k));
        return text;
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        const std::string text = numbered(k);
        const std::string path = folder.file("table" + std::to_string(k) + ".txt");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const size_t pauseAt = text.find('\n', text.find(firstWinner)) + 1;
        for (size_t at = 0; at < text.size();) {
            size_t piece = cases[k].largest ? cases[k].largest : (at < pauseAt ? pauseAt : text.size()) - at;
            piece = std::min(piece, text.size() - at);
            ASSERT_EQ(::write(fd, text.data() + at, piece), static_cast<ssize_t>(piece));
            at += piece;
            if (at == pauseAt && cases[k].pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(cases[k].pauseMs));
        }
        ::close(fd);
        for (int waited = 0; waited < 20000 && storedHands() < static_cast<int>(k) + 1; waited += 20)
            wxMilliSleep(20);
        const std::string handNo = "20000000" + std::to_string(k);
        EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                         "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                         "omaha_hand_summary h ON h.id_hand = s.id_hand WHERE s.amt_won > 0 AND h.hand_no = " +
                         handNo),
                  "Player4=6.57");
        EXPECT_EQ(scalar("SELECT amt_pot || ' ' || amt_rake FROM omaha_hand_summary WHERE hand_no = " + handNo),
                  "11.26 0.56");
        EXPECT_EQ(scalar("SELECT t.history FROM omaha_hand_histories t JOIN omaha_hand_summary h USING (id_hand) "
                         "WHERE h.hand_no = " + handNo),
                  text);
    }
    wxMilliSleep(300);
    ia->stopImport();
    int imported = 0, errors = 0, duplicates = 0;
    ia->getInfo(imported, errors, duplicates);
    EXPECT_EQ(imported, 3);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(storedHands(), 3);
    expectStoredRowsConsistent();
}
