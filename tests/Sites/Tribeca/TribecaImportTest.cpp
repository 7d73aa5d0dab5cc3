// The written Tribeca samples, stored as the client writes them (UTF-16),
// into a real database through the manual import: the year asked once for
// the import, hands stored once with their amounts, a cut-off hand refused,
// and a second import that adds nothing.
#include "TestSupport.h"

#include "../WPEX/WPEXSamples.h"
#include "SiteIntoDatabase.h"
#include "Sites/Tribeca/TribecaInterface.h"
#include "Sites/Tribeca/TribecaYear.h"
#include "TribecaSamples.h"

#include <cstdlib>

namespace {

class YearAsker : public TribecaYearAsker
{
public:
    int display() override
    {
        ++asked;
        if (stopWhileAsked) {
            // The user stops the import while the dialog is up: it closes.
            ImportManual::inst()->stopImport();
            return 5101;
        }
        Options::setString("Site.Tribeca", "Year", "2008");
        return 4;
    }
    int asked = 0;
    bool stopWhileAsked = false;
};

class TribecaIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "TribecaImport");
        setTribecaYearAsker(&m_asker);
    }
    void TearDown() override
    {
        ImportManual::startNextRunAtForTests(-1);
        setTribecaYearAsker(nullptr);
        SiteIntoDatabase::TearDown();
    }

    TribecaInterface m_siteInterface;
    YearAsker m_asker;
};

} // namespace

TEST_F(TribecaIntoDatabase, SamplesAreStoredOnceWithTheYearAskedOnce)
{
    using namespace tribecasamples;
    vltest::TempDir dir;
    vltest::writeFile(dir.file("a.txt"), wpexsamples::utf16(kCash));
    const std::string cash = kCash;
    std::string cut = cash.substr(0, cash.find("[Jan 15 21:09:55]")) + "Stage #9 - restarted\n" + kOmaha;
    vltest::writeFile(dir.file("b.txt"), wpexsamples::utf16(cut.c_str()));

    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(m_asker.asked, 1);
    EXPECT_EQ(im->getCurrentHands(), 2);
    // The cut-off copy of the cash hand.
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(storedHands(), 2);
    EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_pot || ' ' || amt_rake FROM holdem_hand_summary WHERE "
                     "hand_no = 12345"),
              "2008-01-15 21:09:43 3.00 0.15");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player"),
              "Alice=0.00 Bob=1.35 Carl=-1.50");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "omaha_hand_player_statistics s JOIN player p ON p.id_player = s.id_player"),
              "Dan=2.75 Eve=-3.00");

    // Another import asks again: its start is another millisecond of the
    // program clock.
    wxMilliSleep(5);
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(m_asker.asked, 2);
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(storedHands(), 2);
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}

// An import stopped while it asks for the year reads that file no further:
// none of its hands is stored under a year nobody chose.
TEST_F(TribecaIntoDatabase, AnImportStoppedWhileItAsksForTheYearRefusesTheFile)
{
    using namespace tribecasamples;
    vltest::TempDir dir;
    vltest::writeFile(dir.file("a.txt"), wpexsamples::utf16(kCash));
    m_asker.stopWhileAsked = true;
    // The question is asked once per import start: this import begins in
    // another millisecond of the program clock than an earlier test's.
    wxMilliSleep(5);
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(m_asker.asked, 1);
    EXPECT_EQ(storedHands(), 0);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 0);
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}

// An import that begins in the program clock's first millisecond asks for the
// year too: its start is not taken for the none seen before any import.
TEST_F(TribecaIntoDatabase, AnImportBegunInTheClocksFirstMillisecondAsksForTheYear)
{
    using namespace tribecasamples;
    vltest::TempDir dir;
    vltest::writeFile(dir.file("a.txt"), wpexsamples::utf16(kCash));
    ImportManual::startNextRunAtForTests(0);
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(m_asker.asked, 1);
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 12345"), "2008-01-15 21:09:43");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());
}
