// The real Merge game files into a real database through the manual import:
// every game stored once or refused, a sample hand against its expectation
// file, and a second import that adds nothing.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Sites/Merge/MergeInterface.h"

#include <cstdlib>

namespace {

class MergeIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "MergeImport");
    }

    MergeInterface m_siteInterface;
};

} // namespace

TEST_F(MergeIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryGameOnce)
{
    ImportManual* im = ImportManual::inst();
    struct
    {
        const char* folder;
        int stored;
        int duplicates;
        int errors; // refused games (the list is in MergeRealFiles)
    } folders[] = {
        // Game 33325037-507 is in two files; the hero left one game
        // without a winner (a warning, not an error).
        {"cash/Merge", 20, 1, 2},
        {"tour/Merge", 56, 0, 1},
    };
    int total = 0;
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), f.stored) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), f.duplicates) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.errors) << f.folder;
        total += f.stored;
    }
    EXPECT_EQ(storedHands(), total);

    // The sample against its expectation file: the game's start time is read
    // as "EST" (the expectation file has 16:33 UTC, the client's clock).
    EXPECT_EQ(scalar("SELECT date_played FROM omaha_hand_summary WHERE hand_no = 3122637701375"),
              "2011-01-28 21:33:39");
    // Net won per player as the expectation file has it (204, -200, -25, 0, 0 cents).
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "omaha_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 3122637701375"),
              "Hero=2.04 Player1=-2.00 Player2=-0.25 Player5=0.00 Player6=0.00");

    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}
