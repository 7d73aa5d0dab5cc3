// A real PokerStars hand-history file into a real database: the manual import
// with the hand writer, and the same file again as duplicates only.
#include "TestSupport.h"

#include "AutoImportRun.h"
#include "PgSupport.h"
#include "ImportFakes.h"
#include "ClientSettings.h"
#include "Import/ImportAuto.h"
#include "Foundation/NumberUtil.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Database/ConnectionManager.h"
#include "Sites/GenericInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"

#include <algorithm>
#include <vector>

#include <wx/dir.h>
#include <wx/utils.h>

namespace {

// Fixture for imports into a real database. A test gets a new database, so row counts start at
// zero, and a site registry built from the fixture's own members.
class StarsIntoDatabase : public PokerStarsClientSettings
{
protected:
    void SetUp() override
    {
        PokerStarsClientSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        wxString name = dbtest::addDatabase("StarsImport", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        registry.sites.push_back(&stars);
        registry.generic = &generic;
        ImportSites::setForTests(&registry);
    }
    void TearDown() override
    {
        // ImportSites was given the address of a member, so it has to let go before the fixture is
        // destroyed.
        ImportSites::setForTests(nullptr);
        PokerStarsClientSettings::TearDown();
    }

    // Runs a manual import of the files and returns its messages.
    std::vector<wxString> importFiles(const std::vector<std::string>& paths)
    {
        ImportManual* im = ImportManual::inst();
        Array<wxString> files;
        for (const std::string& path : paths)
            files.append(wxString::FromUTF8(path));
        im->startImportingFiles(files, false);
        std::vector<wxString> said;
        // Waits about 60 seconds at most, 3000 rounds of 20 ms. Messages are fetched before the
        // end is tested, so a run that is already over still has its messages collected once. A
        // timeout raises no failure here; the caller gets what was said so far.
        for (int waited = 0; waited < 60000; waited += 20) {
            Array<wxString> texts;
            Array<ImportManual::status_type_e> kinds;
            im->getNextStatusMessages(texts, kinds);
            for (int i = 0; i < texts.getSize(); ++i)
                said.push_back(texts.access(i));
            if (!im->isImporting() && !im->isRunning())
                break;
            wxMilliSleep(20);
        }
        return said;
    }
    // Runs a manual import of the file and returns its last message.
    wxString importFile(const std::string& path)
    {
        const std::vector<wxString> said = importFiles({path});
        return said.empty() ? wxString() : said.back();
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    // Order matters: the RegisteredSite members are given the addresses of the sites above them,
    // and members are destroyed in reverse, so the sites outlive what refers to them.
    PokerStarsInterface starsSite;
    GenericInterface genericSite;
    RegisteredSite stars{&starsSite};
    RegisteredSite generic{&genericSite};
    vltest::TestSites registry;
};

TEST_F(StarsIntoDatabase, HandsAreStoredOnceAndComeBackAsDuplicates)
{
    std::string file = vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";
    wxString summary = importFile(file);
    int hands = ImportManual::inst()->getCurrentHands();
    ASSERT_GT(hands, 0) << summary;
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), std::to_string(hands));
    // The summary below is spelled with the plural "hands", so more than one is required before it
    // is compared. The error count is not required to be zero, just carried into the expected
    // text.
    ASSERT_GT(hands, 1);
    EXPECT_EQ(summary, wxString::Format("Import complete. %d hands in 1 file were imported. (%s, 0 duplicates)", hands,
                                        vlxCountText(ImportManual::inst()->getErrorCount(), "error", "errors")));

    // The counters belong to one run: the second import gives 0 new hands and counts all of the
    // first run's as duplicates, while the table keeps its number of rows.
    importFile(file);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 0);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), hands);
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), std::to_string(hands));
}

// The files are parsed ahead while the writer begins; a writer that cannot
// begin (its database takes no connections) ends the run with nothing stored,
// every file left where it was though processed files are moved, and no start
// time for the run.
TEST_F(StarsIntoDatabase, AWriterThatCannotBeginLeavesEveryFileWhereItWas)
{
    const std::string bytes =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt");
    // With an empty fixture the comparisons at the end would hold for two empty files and prove
    // nothing.
    ASSERT_FALSE(bytes.empty());
    vltest::TempDir dir, archive;
    vltest::writeFile(dir.file("a.txt"), bytes);
    vltest::writeFile(dir.file("b.txt"), bytes);
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(archive.path()));
    // Changed from another database: a session cannot shut its own out.
    vltest::PgTestDatabase other(false);
    // The order counts: the test's own session is closed first, then new connections are
    // forbidden, then the open ones are ended. Ending them before the ban would let a client
    // connect again in between.
    m_db->closeSession();
    other.exec("ALTER DATABASE \"" + m_db->name() + "\" WITH ALLOW_CONNECTIONS false");
    other.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + m_db->name() + "'");

    const std::vector<wxString> said = importFiles({dir.file("a.txt"), dir.file("b.txt")});
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const wxString& text) {
        return text.StartsWith("Fatal Exception: Connection Lost to Database");
    }));
    ImportManual* im = ImportManual::inst();
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(im->getStartTime(), 0);
    EXPECT_EQ(vltest::readFile(dir.file("a.txt")), bytes);
    EXPECT_EQ(vltest::readFile(dir.file("b.txt")), bytes);
    // A folder that could not be opened has no files to show either, so opening is checked first.
    EXPECT_TRUE(wxDir(wxString::FromUTF8(archive.path())).IsOpened());
    EXPECT_FALSE(wxDir(wxString::FromUTF8(archive.path())).HasFiles());
    EXPECT_FALSE(wxDir(wxString::FromUTF8(archive.path())).HasSubDirs());

    // The database takes connections again for the fixture's end.
    other.exec("ALTER DATABASE \"" + m_db->name() + "\" WITH ALLOW_CONNECTIONS true");
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "0");
}

TEST_F(StarsIntoDatabase, AutoImportStoresAFileAsTheClientWritesIt)
{
    std::string source = vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    PokerStarsOptions::handHistoryDirectories(folders);
    // The file has to stay in its folder, since the rest of it is appended there later.
    ImportOptions::moveProcessedFiles(false);

    std::string bytes = vltest::readFile(source);
    // The first piece ends just before a flop marker in the second half of the file, so it holds
    // whole hands and then one that breaks off after its preflop action.
    size_t cut = bytes.find("*** FLOP ***", bytes.size() / 2);
    ASSERT_NE(cut, std::string::npos);
    vltest::writeFile(dir.file("table.txt"), bytes.substr(0, cut));
    auto stored = [&] { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")); };

    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting("PokerStars");
    for (int waited = 0; waited < 20000 && stored() == 0; waited += 50)
        wxMilliSleep(50);
    int first = stored();
    EXPECT_GT(first, 0);

    FILE* f = std::fopen(dir.file("table.txt").c_str(), "ab");
    std::fwrite(bytes.data() + cut, 1, bytes.size() - cut, f);
    std::fclose(f);
    int imported = 0, errors = 0, duplicates = 0;
    for (int waited = 0; waited < 20000; waited += 50) {
        ia->getInfo(imported, errors, duplicates);
        // Both conditions are needed: the counter must have passed the count seen before the
        // append, and the database must agree with it.
        if (imported > first && imported == stored())
            break;
        wxMilliSleep(50);
    }
    // Leaves time for a late hand or a duplicate to be counted; the counters are read again after
    // the stop, so the checks use the final figures.
    wxMilliSleep(300);
    ia->stopImport();
    ia->getInfo(imported, errors, duplicates);
    EXPECT_GT(imported, first) << "the hands written after the start";
    EXPECT_EQ(stored(), imported) << "every counted hand is in the database, once";
    EXPECT_EQ(duplicates, 0);
}

TEST_F(StarsIntoDatabase, AutoImportStoresEveryHandOfAFileWrittenInPiecesCutInsideHands)
{
    const std::string bytes =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt");
    int hands = 0;
    // Counts headers in the raw bytes, independent of the parser; going on from at + 1 keeps the
    // search from finding the same header again.
    for (size_t at = bytes.find("PokerStars Game #"); at != std::string::npos;
         at = bytes.find("PokerStars Game #", at + 1))
        ++hands;
    ASSERT_GT(hands, 60);
    vltest::TempDir dir;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    PokerStarsOptions::handHistoryDirectories(folders);
    ImportOptions::moveProcessedFiles(false);

    // The first piece is read whole on the first read: it ends inside a seat
    // line, the next ones at a line end inside a hand and inside an action.
    const size_t lineEnd = bytes.find('\n', bytes.find("*** FLOP ***", bytes.size() / 2)) + 1;
    // In a line like "Seat 1: Name" the first cut falls after the digit, six characters in; in ":
    // calls " the third falls after "ca". The last entry is the file's end, so the pieces together
    // give the whole file.
    const std::vector<size_t> cuts = {bytes.find("Seat ", bytes.size() / 4) + 6, lineEnd,
                                      bytes.find(": calls ", 3 * bytes.size() / 4) + 4, bytes.size()};
    // Also catches a search that found nothing for the flop line or the call: npos + 1 wraps round
    // to 0 and npos + 4 to 3, which breaks the rising order.
    ASSERT_TRUE(cuts[0] < 65536 && cuts[0] < cuts[1] && cuts[1] < cuts[2] && cuts[2] < cuts[3]);
    auto stored = [&] { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")); };
    const vltest::AutoImportCounts counts =
        vltest::followSessionInPieces("PokerStars", dir.file("table.txt"), bytes, cuts, hands, stored);
    // Headers, rows and the importer's counter must agree: a hand lost at a cut would lower the
    // counts, and one read twice would show as a duplicate.
    EXPECT_EQ(stored(), hands);
    EXPECT_EQ(counts.imported, hands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
}

} // namespace
