// The real 888 Poker files into a real database through the manual import:
// every readable hand stored once, the refusals counted, a few hands'
// amounts as worked out by hand, and the tournament summaries' results.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Sites/Pacific/PacificInterface.h"

#include <cstdlib>

namespace {

class PacificIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "PacificImport");
    }

    std::string net(const char* table, const char* handNo)
    {
        const std::string summary = std::string(table) + "_hand_summary";
        const std::string stats = std::string(table) + "_hand_player_statistics";
        return scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM " +
                      stats + " s JOIN player p ON p.id_player = s.id_player JOIN " + summary +
                      " h ON h.id_hand = s.id_hand WHERE h.hand_no = " + handNo);
    }

    PacificInterface m_siteInterface;
};

TEST_F(PacificIntoDatabase, ManualImportOfTheFixtureFolders)
{
    ImportManual* im = ImportManual::inst();
    struct
    {
        const char* folder;
        int headers; // hand headers of the folder's files
        int stored;  // the refusals are listed in PacificRealFilesTest
        int duplicates;
    } folders[] = {
        // Hand 311162661 is in two files.
        {"cash/PacificPoker", 158, 99, 1},
        {"tour/PacificPoker", 146, 121, 0},
    };
    int total = 0;
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), f.stored) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.duplicates) << f.folder;
        total += f.stored;
    }
    EXPECT_EQ(storedHands(), total);

    // Pot-limit practice hands are stored under a "P" limit.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary h JOIN holdem_limit l ON l.id_limit = h.id_limit "
                     "WHERE l.limit_name LIKE 'P%'"),
              "12");

    // An all-in big blind (limit hold'em): Player0's $10 and the SB's $5 and
    // Hero's $10 called make $25, $23.75 after $1.25 rake; Hero's other $10
    // comes back.
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 418361264"), "1.25");
    EXPECT_EQ(net("holdem", "418361264"), "Hero=-10.00 Player0=13.75 Player1=0.00 Player2=-5.00");
    // The fourth skin's hand: misscecile's river raise is not called; he
    // wins $4.36 of the $4.59 pot.
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 6551093"), "0.23");
    EXPECT_EQ(net("holdem", "6551093"),
              "ABHISHEK4995=-2.12 Jkurs=-0.10 misscecile=2.24 runningquick=-0.25");

    // A second import adds nothing.
    for (const auto& f : folders)
        importFolder(f.folder);
    EXPECT_EQ(storedHands(), total);
    expectStoredRowsConsistent();
}

// A walk (the big blind folds to the small blind's post, which comes back
// uncalled: the pot is empty) is stored from its own text alone, whatever
// hand the reader read before it.
TEST_F(PacificIntoDatabase, AWalkAfterAnotherHand)
{
    const std::string hands = vltest::fixturesDir() + "/handhistories/cash/PacificPoker/Flop/";
    const std::string walk = vltest::readFile(hands + "888-LHE-HU-USD-10-20-201202.cancelled.hand.txt");
    const std::string other = vltest::readFile(hands + "888-FHE-USD-5-10-201203.all.in.blind.txt");
    ASSERT_NE(std::string::npos, walk.find("Game 414375633"));
    ASSERT_FALSE(other.empty());
    vltest::TempDir dir;
    vltest::writeFile(dir.file("two.txt"), other + "\r\n\r\n" + walk);
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(scalar("SELECT amt_pot || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 414375633"),
              "0.00 0.00");
    EXPECT_EQ(net("holdem", "414375633"), "Player0=0.00");
}

TEST_F(PacificIntoDatabase, TournamentSummaries)
{
    importFolder("summaries/PacificPoker");
    EXPECT_EQ(scalar("SELECT string_agg(t.tourney_no || ':' || coalesce(t.amt_buyin::text, '-') || '+' || "
                     "coalesce(t.amt_rake::text, '-') || ' ' || r.val_finish || '/' || coalesce(t.cnt_players, 0) || "
                     "' won ' || r.amt_won || ' rebuys ' || r.cnt_rebuy || '=' || r.amt_rebuy || ' addons ' || "
                     "r.cnt_addon || '=' || r.amt_addon, ' | ' ORDER BY t.tourney_no) FROM tourney_holdem_summary t "
                     "JOIN tourney_holdem_results r ON r.id_tourney = t.id_tourney"),
              // "Buy-In: 10 + 1" (practice), the Russian file's unreadable buy-in,
              // "$3 + $0.30", the rebuy and add-on at the buy-in's price,
              // "Free" with a prize, "20$ + 1$" and "0,09 € + 0,01 €" (byte 0x80).
              "28352940:10.00+1.00 39/175 won 0.00 rebuys 0=0.00 addons 0=0.00 | "
              "30390859:0.00+0.00 440/2323 won 0.00 rebuys 0=0.00 addons 0=0.00 | "
              "34471036:3.00+0.30 46/315 won 0.00 rebuys 0=0.00 addons 0=0.00 | "
              "34471040:3.15+0.35 59/468 won 0.00 rebuys 1=3.15 addons 1=3.15 | "
              "36216773:0.00+0.00 71/3854 won 0.30 rebuys 0=0.00 addons 0=0.00 | "
              "38377169:20.00+1.00 3/6 won 0.00 rebuys 0=0.00 addons 0=0.00 | "
              "39132902:0.09+0.01 3/6 won 0.00 rebuys 0=0.00 addons 0=0.00");
    // The summaries name no date: the times are unknown, not made up.
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary WHERE date_start IS NULL AND date_end IS NULL"), "7");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE date_start IS NULL AND date_end IS NULL"), "7");
    // A second import adds nothing.
    importFolder("summaries/PacificPoker");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results"), "7");
}

} // namespace
