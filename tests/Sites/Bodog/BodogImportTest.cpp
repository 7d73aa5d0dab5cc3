// The Bodog samples through the manual import into a test database, and a
// second import of the same files.
#include "TestSupport.h"

#include "BodogSamples.h"
#include "SiteIntoDatabase.h"
#include "Sites/Bodog/BodogInterface.h"

#include <cstdlib>

namespace {

class BodogImport : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        useSite(m_bodog, "BodogImportDb");
    }
    BodogInterface m_bodog;
};

} // namespace

TEST_F(BodogImport, SamplesAreStoredOnce)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("cash.txt"), bodogsamples::kCash);
    vltest::writeFile(dir.file("tournament.txt"), bodogsamples::kTournament);
    std::string limit(bodogsamples::kFixedLimit);
    limit.append(bodogsamples::kPlayMoney);
    vltest::writeFile(dir.file("limit.txt"), limit);
    vltest::writeFile(dir.file("observed.txt"), bodogsamples::kObserved);
    // A file cut inside a hand, and an empty one.
    const std::string cash = bodogsamples::kCash;
    vltest::writeFile(dir.file("cut.txt"), wxString(cash.substr(0, cash.find("--- DEALING FLOP"))).utf8_string());
    vltest::writeFile(dir.file("empty.txt"), "");

    importFolder(wxString::FromUTF8(dir.path()));
    // Two cash hands, the tournament hand and the fixed-limit hand; the
    // observed hand is read but not stored as the user's; play money and
    // the cut hand are refused.
    EXPECT_EQ(storedHands(), 4);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_omaha_hand_summary"), "1");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1000000001"),
              "Alice=38.00 Bob=-2.00 Carl=-36.00");

    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(storedHands(), 4);
}
