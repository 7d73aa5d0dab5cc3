// The written Barriere samples into a real database: through the manual
// import (every hand stored once or refused with its reason counted, amounts
// as written, a second import that adds nothing) and through the auto-import
// of a file that grows while its folder is watched.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "BarriereSamples.h"
#include "SiteIntoDatabase.h"
#include "Sites/Barriere/BarriereInterface.h"
#include "Sites/Barriere/BarriereOptions.h"

#include <cstdlib>

namespace {

class BarriereIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "BarriereImport");
    }

    BarriereInterface m_siteInterface;
};

std::string renumbered(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(BarriereIntoDatabase, SamplesAreStoredOnceWithTheirAmounts)
{
    using namespace barrieresamples;
    vltest::TempDir dir;
    vltest::writeFile(dir.file("cash.txt"), std::string(kCash) + kOmaha + kFoldedToBlind);
    vltest::writeFile(dir.file("tourney.txt"), kTournament);
    // Refused: an unknown zone, five header fields, a seat 11, a hand cut off
    // by the next header; the hand after each is stored.
    std::string bad = renumbered(kCash, "CET", "XYZ");
    bad += renumbered(renumbered(kCash, "#1001", "#1101"), "\t6 Handed", "\tfive\t6 Handed");
    bad += renumbered(renumbered(kCash, "#1001", "#1102"), "Seat #5", "Seat #11");
    const std::string cash = kCash;
    bad += renumbered(cash.substr(0, cash.find("Bob bets")), "#1001", "#1103");
    bad += renumbered(kCash, "#1001", "#1104");
    vltest::writeFile(dir.file("bad.txt"), bad);

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 5);
    // The unknown zone, the seat and the cut-off hand; five header fields
    // are an old hand, a warning.
    EXPECT_EQ(im->getErrorCount(), 3);
    EXPECT_EQ(storedHands(), 5);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ' ORDER BY hand_no) FROM holdem_hand_summary"),
              "1001 1003 1104");

    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1001"),
              "Alice=0.00 Bob=1.35 Carl=-1.50");
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_pot || ' ' || amt_rake FROM holdem_hand_summary WHERE "
                     "hand_no = 1001"),
              "2009-03-15 20:09:43 3.00 0.15");
    // Folded to the big blind: the blind gets the small blind back.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1003"),
              "Alice=0.25 Bob=0.00 Carl=-0.25");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player"),
              "Dan=5.50 Eve=-6.00");
    EXPECT_EQ(scalar("SELECT count(*) FROM omaha_hand_summary h JOIN omaha_limit l ON l.id_limit = h.id_limit "
                     "WHERE l.flg_lo"),
              "1");
    EXPECT_EQ(scalar("SELECT t.tourney_no || ':' || count(*) FROM tourney_holdem_summary t JOIN "
                     "tourney_holdem_hand_summary h ON h.id_tourney = t.id_tourney GROUP BY t.tourney_no"),
              "777:1");

    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(storedHands(), 5);
}

TEST_F(BarriereIntoDatabase, AutoImportStoresEveryHandOfAFileWrittenInPieces)
{
    using namespace barrieresamples;
    std::string bytes;
    for (int i = 0; i < 6; ++i)
        bytes += renumbered(kCash, "#1001", "#300" + std::to_string(i));
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    BarriereOptions::handHistoryDirectories(folders);
    const std::string session = dir.file("Paris.txt");
    // The client appends each hand when it ends: two, then one, two and one.
    const size_t hand = bytes.size() / 6;
    const std::vector<size_t> cuts = {2 * hand, 3 * hand, 5 * hand, bytes.size()};
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("Barriere", session, bytes, cuts, 6, [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), 6);
    EXPECT_EQ(counts.imported, 6);
    EXPECT_EQ(counts.errors, 0);
}
