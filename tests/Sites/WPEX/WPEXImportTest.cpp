// The written WPEX samples, stored as the client writes them (UTF-16), into
// a real database through the manual import: every hand stored once or
// refused with its reason counted, tournament hands under their tournament,
// bad files reported with their good hands kept, and a second import that
// adds nothing.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Foundation/TextUtil.h"
#include "Sites/WPEX/WPEXInterface.h"
#include "WPEXSamples.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

class WPEXIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "WPEXImport");
    }

    WPEXInterface m_siteInterface;
};

std::string renumbered(const char* sample, const char* from, const char* to)
{
    return wxReplace(wxString::FromUTF8(sample), wxString::FromUTF8(from), wxString::FromUTF8(to)).utf8_string();
}

} // namespace

TEST_F(WPEXIntoDatabase, SamplesAreStoredOnceWithTheirTournaments)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("Tournament_77").c_str(), 0700);
    std::string cash(wpexsamples::kCash);
    cash.append(wpexsamples::kOmahaHiLo);
    vltest::writeFile(dir.file("cash.txt"), wpexsamples::utf16(cash.c_str()));
    vltest::writeFile(dir.file("Tournament_77/t.txt"), wpexsamples::utf16(wpexsamples::kTournament));
    vltest::writeFile(dir.file("named.txt"), wpexsamples::utf16(wpexsamples::kNamedTournament));
    vltest::writeFile(dir.file("refused.txt"), wpexsamples::utf16(wpexsamples::kRefused));

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 4);
    // The hand cut short by a header; play money and the cancelled hand are
    // warnings.
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(storedHands(), 4);

    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1001"),
              "Alice=-1.50 Bob=1.75 Carl=-0.25");
    // "EST" written in summer is Eastern summer time.
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 1001"), "2008-03-16 01:43:12");
    // Seats numbered from 0 are stored from 1 (the button written "Seat 0");
    // the player's location is not part of the name; the game is hi/lo.
    EXPECT_EQ(scalar("SELECT seat_button FROM omaha_hand_summary"), "1");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player"),
              "Dee Eve");
    EXPECT_EQ(scalar("SELECT count(*) FROM omaha_hand_summary h JOIN omaha_limit l ON l.id_limit = h.id_limit "
                     "WHERE l.flg_lo"),
              "1");
    // Each tournament hand under its tournament, with its buy-in.
    EXPECT_EQ(scalar("SELECT string_agg(t.tourney_no || ':' || t.amt_buyin || '+' || t.amt_rake, ' ' ORDER BY "
                     "t.tourney_no) FROM tourney_holdem_summary t"),
              "77:10.00+1.00 555:5.00+0.50");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_hand_summary"), "2");

    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(storedHands(), 4);
}

TEST_F(WPEXIntoDatabase, BadFilesAreReportedAndTheirGoodHandsStored)
{
    const std::string hand = wpexsamples::kCash;
    vltest::TempDir dir;
    vltest::writeFile(dir.file("empty.txt"), "");
    // Garbage before a hand; a hand cut inside the flop, then a whole one.
    vltest::writeFile(dir.file("garbage.txt"),
                      wpexsamples::utf16(("Hand ID  penalty \x01\x02 garbage [\n\n" +
                                          renumbered(hand.c_str(), "1001", "2001"))
                                             .c_str()));
    vltest::writeFile(dir.file("cut.txt"),
                      wpexsamples::utf16((renumbered(hand.c_str(), "1001", "2002").substr(0, hand.find("Alice: Check")) +
                                          "\n" + renumbered(hand.c_str(), "1001", "2003"))
                                             .c_str()));
    // Names with "(" and a no-break space.
    std::string names = renumbered(hand.c_str(), "1001", "2004");
    names = renumbered(names.c_str(), "Seat 3 (in): Carl,", "Seat 3 (in): Carl (NY),");
    names = renumbered(names.c_str(), "Alice", "Al\xC2\xA0ice");
    vltest::writeFile(dir.file("names.txt"), wpexsamples::utf16(names.c_str()));
    vltest::writeFile(dir.file("stars.txt"), "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02)\nTable: 'T' 9-max\n");

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 3);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "2001 2003 2004");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name, '|' ORDER BY p.player_name) FROM player p JOIN "
                     "holdem_hand_player_statistics s ON s.id_player = p.id_player JOIN holdem_hand_summary h ON "
                     "h.id_hand = s.id_hand WHERE h.hand_no = 2004"),
              "Al\xC2\xA0ice|Bob|Carl");
}

// A summary file, written as the client writes its files, stores its
// tournament with the buy-in and every place.
TEST_F(WPEXIntoDatabase, ASummaryIsStoredWithItsPlaces)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("summary.txt"),
                      wpexsamples::utf16("***** Tournament summary for tournament #4567 - Texas Hold'em (No Limit) *****\n"
                                         "Buy-In $10 + $1\n"
                                         "Tournament started 20:00:00 15/01/2008 EST\n"
                                         "3 players\n"
                                         "1: Alice (Leeds), $20.00\n"
                                         "2: Bob (York), $10.00\n"
                                         "3: Carl (Ely), $0\n"
                                         "\n"));
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT tourney_no || ' ' || amt_buyin || ' ' || amt_rake || ' ' || date_start FROM "
                     "tourney_holdem_summary"),
              "4567 10.00 1.00 2008-01-16 01:00:00");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || ':' || r.val_finish || ':' || r.amt_won, ' ' ORDER BY "
                     "r.val_finish) FROM tourney_holdem_results r JOIN player p ON p.id_player = r.id_player"),
              "Alice:1:20.00 Bob:2:10.00 Carl:3:0.00");
}
