// The real Everleaf files into a real database through the manual import:
// every hand stored once or refused with its reason counted, a sample hand
// against its expectation file, tournament hands under their tournament,
// and a second import that adds nothing.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Sites/Everleaf/EverleafInterface.h"

#include <wx/filename.h>

#include <cstdlib>

namespace {

class EverleafIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        useSite(m_siteInterface, "EverleafImport");
    }

    EverleafInterface m_siteInterface;
};

} // namespace

TEST_F(EverleafIntoDatabase, ManualImportOfTheFixtureFoldersStoresEveryHandOnce)
{
    ImportManual* im = ImportManual::inst();
    const struct
    {
        const char* folder;
        int stored;
        int errors; // refused hands (the reasons are in EverleafRealFiles)
    } folders[] = {
        {"cash/Everleaf", 114, 1},
        {"tour/Everleaf", 85, 0},
    };
    int total = 0;
    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), f.stored) << f.folder;
        EXPECT_EQ(im->getDuplicateCount(), 0) << f.folder;
        EXPECT_EQ(im->getErrorCount(), f.errors) << f.folder;
        total += f.stored;
    }
    EXPECT_EQ(storedHands(), total);
    // The French skin's hand is never stored under a made-up number.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = 0"), "0");

    // The sample against its expectation file (amounts in cents there): net
    // won per player; the header's summer time an hour earlier.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 190070009"),
              "Player1=-0.98 Player2=0.00 Player3=-0.02 Player4=0.96 Player5=-0.02 Player6=0.00 Player7=-0.03 "
              "Player8=0.00");
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 190070009"), "2010-08-03 16:00:00");

    // Tournament hands under their tournament (the number from the file name).
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_hand_summary h JOIN tourney_holdem_summary t ON "
                     "t.id_tourney = h.id_tourney WHERE t.tourney_no = 876731"),
              "10");
    // Omaha hi/lo hands of the two heads-up files.
    EXPECT_EQ(scalar("SELECT count(*) FROM omaha_hand_summary"), "97");

    for (const auto& f : folders) {
        importFolder(f.folder);
        EXPECT_EQ(im->getCurrentHands(), 0) << f.folder;
    }
    EXPECT_EQ(storedHands(), total);
}
