// Full Tilt files into a real database through the manual import: a stored
// history is its hand's whole text, to the last line of its summary.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Import/ImportManual.h"
#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/FullTilt/FullTiltOptions.h"

namespace {

class FullTiltIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        FullTiltOptions::resetForTests();
        useSite(m_site, "FullTiltImport");
    }
    void TearDown() override
    {
        SiteIntoDatabase::TearDown();
        FullTiltOptions::resetForTests();
    }

    // Imports one fixture file of cash/FTP/Flop: it holds one hand, stored.
    std::string storedHistory(const std::string& name, const char* table)
    {
        wxString said;
        EXPECT_TRUE(importFile(vltest::fixturesDir() + "/handhistories/cash/FTP/Flop/" + name, said));
        EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 1) << name << "\n" << said;
        return scalar(std::string("SELECT string_agg(history, '') FROM ") + table);
    }

    FullTiltInterface m_site;
};

} // namespace

TEST_F(FullTiltIntoDatabase, AStoredHistoryIsTheHandsWholeText)
{
    // Run twice, with a side pot's line before the two boards' seat lists:
    // the hand ends after the second list's last seat, not one seat early.
    const std::string twice = "PLO-6max-USD-2.00-4.00-201211.RIT.side.pot.txt";
    const std::string twiceText = vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/FTP/Flop/" + twice);
    ASSERT_NE(twiceText.find("Seat 2: Player1  wins the side pot ($76.35)\n*** SUMMARY 1 ***"), std::string::npos);
    EXPECT_EQ(storedHistory(twice, "omaha_hand_histories"), twiceText);
    // Pot 1 and the side pot to Player1 (153.95, 64 put in), pot 2 to Player0
    // (77.60, 38.55 put in).
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player WHERE s.amt_won > 0"),
              "Player0=39.05 Player1=89.95");

    // A hand without seat lines is read again with seats made up from its
    // summary: its winner's line stays where it was written.
    const std::string unseated = "NLHE-6max-USD-25-50.200610.Observed.No.player.stacks.txt";
    std::string text = vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/FTP/Flop/" + unseated);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    text.insert(text.find('\n') + 1, "Seat 3: cinidy lynn (0)\nSeat 4: durrrr (0)\n");
    ASSERT_NE(text.find("cinidy lynn mucks\ncinidy lynn wins the pot ($100)\n*** SUMMARY ***"), std::string::npos);
    EXPECT_EQ(storedHistory(unseated, "holdem_hand_histories"), text + "\n");
    expectStoredRowsConsistent();
}
