// The manual import and auto-import while the database server is stopped
// under them (at once, as a crash or a power cut would stop it) and started
// again: the program goes on; a manual run ends with the loss and reports
// exactly the hands that were committed, and the next import stores the
// rest; the auto-import holds what it could not store and stores it, and
// all the client wrote meanwhile, once the server is back. The test stops
// the whole test server, so it runs alone.
#include "PgSupport.h"
#include "FixtureFiles.h"
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "ManualImportRun.h"

#include "Database/ConnectionManager.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "StarsHandText.h"
#include "StoredRowsCheck.h"
#include "TestServer.h"

#include <wx/utils.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

class ImportServerStop : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        if (!getenv("VL_PG_CTL"))
            GTEST_SKIP() << "no pg_ctl for the test server (run scripts/test)";
        vltest::useStarsSite(m_prefs.path());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The test cluster answers a COMMIT before its record is written,
        // which an immediate stop may then lose; here a committed batch
        // must stay committed, as it does on a normal server.
        m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET synchronous_commit = on;");
        m_name = dbtest::addDatabase("ServerStop", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        ImportOptions::moveProcessedFiles(false);
    }
    void TearDown() override
    {
        if (!getenv("VL_PG_CTL"))
            return;
        // Whatever happened, the next tests find the server running.
        if (!testServerControl("status"))
            testServerControl("start");
        ImportAuto::inst()->stopImport();
        ImportManual::inst()->stopImport();
        runMessages();
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        PokerStarsOptions::resetForTests();
    }

    int stored() { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")); }
    int storedTwice()
    {
        return std::stoi(m_db->scalar("SELECT count(*) FROM (SELECT hand_no FROM holdem_hand_summary GROUP BY "
                                      "hand_no HAVING count(*) > 1) twice"));
    }

    // The messages of the manual run until it has ended (at most 5 minutes).
    std::vector<wxString> runMessages()
    {
        std::vector<wxString> all;
        EXPECT_TRUE(vltest::waitForManualImport(300000, &all)) << "the import did not end";
        return all;
    }

    // A manual run of every file; with a threshold the server is stopped
    // once that many hands were reported imported, and started again when
    // the run has ended. The messages of the run.
    std::vector<wxString> importAll(int stopAfter)
    {
        Array<wxString> files;
        for (const std::string& f : m_files)
            files.append(wxString::FromUTF8(f));
        ImportManual* im = ImportManual::inst();
        EXPECT_EQ(im->startImportingFiles(files, false), wxOK);
        if (stopAfter < 0)
            return runMessages();
        while (im->isImporting() && im->getCurrentHands() < stopAfter)
            wxMilliSleep(1);
        EXPECT_TRUE(testServerControl("stop", "immediate"));
        std::vector<wxString> messages = runMessages();
        EXPECT_TRUE(testServerControl("start"));
        return messages;
    }

    // Cash tables of their own, one file each, added to the run's files.
    void writeTables(int count, int hands)
    {
        for (int f = 0; f < count; ++f) {
            m_files.push_back(m_input.file("table" + std::to_string(f) + ".txt"));
            vltest::writeFile(m_files.back(), vltest::starsCashHands(100000L * (f + 1), hands, f));
        }
    }

    vltest::TempDir m_prefs;
    vltest::TempDir m_input;
    std::vector<std::string> m_files;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
};

bool contains(const std::vector<wxString>& messages, const wxString& start)
{
    for (const wxString& m : messages)
        if (m.StartsWith(start))
            return true;
    return false;
}

// The hands a run named as in doubt, over all its warnings (0 when it named
// none).
int inDoubt(const std::vector<wxString>& messages)
{
    const wxString lead = "Warning: ";
    int total = 0;
    for (const wxString& m : messages) {
        const int at = m.Find(lead);
        if (at == wxNOT_FOUND || !m.Contains(" hands were being committed when the connection was lost"))
            continue;
        wxString digits = m.Mid(at + lead.length()).BeforeFirst(' ');
        digits.Replace(",", "");
        long count = 0;
        if (digits.ToLong(&count))
            total += static_cast<int>(count);
    }
    return total;
}

std::string joined(const std::vector<wxString>& messages)
{
    std::string text;
    for (const wxString& m : messages)
        text += m.utf8_string() + "\n";
    return text;
}

} // namespace

TEST_F(ImportServerStop, ManualImportEndsWithTheLossAndCountsWhatWasCommitted)
{
    const int perFile = 1000;
    const int fileCount = 10;
    writeTables(fileCount, perFile);
    const int total = perFile * fileCount;

    // The server goes away early in the first file, in the middle of the
    // import, and later on (with enough left that the run is still going
    // when the stop takes effect: stopping the server takes a while, and
    // with fewer files a loaded machine finished the run meanwhile, the
    // loss then met by the writer's end); each time the next run goes on
    // from there.
    int before = 0;
    for (double share : {0.05, 0.3, 0.55}) {
        const int left = total - before;
        dbtest::LogCapture log;
        std::vector<wxString> messages = importAll(static_cast<int>(left * share));
        ImportManual* im = ImportManual::inst();
        const int now = stored();
        SCOPED_TRACE(testing::Message() << "stop after " << share << " of what was left");
        EXPECT_TRUE(contains(messages, "Fatal Exception: Connection Lost to Database: "));
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages.back().StartsWith("Import interrupted. ")) << messages.back();
        EXPECT_TRUE(contains(messages, "\t\t+ Interrupted (")) << "the file in progress has its counts";
        // Reported is what is on disk: hands and duplicates. The batches
        // whose COMMIT the server may have carried out, or answered without
        // writing it to disk, before it went are named as such: some of
        // them may be stored, never a hand more.
        const int reported = im->getCurrentHands();
        const int doubt = inDoubt(messages);
        EXPECT_TRUE(now - before >= reported && now - before <= reported + doubt)
            << "stored " << now - before << ", reported " << reported << ", in doubt " << doubt << "\n"
            << joined(messages);
        EXPECT_LE(im->getDuplicateCount(), before);
        EXPECT_EQ(im->getErrorCount(), 0);
        EXPECT_EQ(storedTwice(), 0);
        // The run stops at the loss and says so; the writer's statements
        // lost with the connection add at most one box.
        EXPECT_LE(log.boxes("Fatal Error"), 1);
        before = now;
    }

    // With the server up the next import stores exactly what is missing.
    std::vector<wxString> messages = importAll(-1);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().StartsWith("Import complete. ")) << messages.back();
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), total - before);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), before);
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
    EXPECT_EQ(stored(), total);
    EXPECT_EQ(storedTwice(), 0);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// Every session of the run's database ends under it (as a server that starts
// again ends them) just after a batch's COMMIT was answered without waiting
// for the disk: no session is left that saw that batch on disk, so it is
// looked up again before it is counted. Every hand counted is stored, those
// not counted are named in doubt or left with their file, and the next
// import stores exactly the rest.
TEST_F(ImportServerStop, ARunWhoseSessionsEndCountsOnlyHandsOnDisk)
{
    const int perFile = 300;
    const int fileCount = 5;
    writeTables(fileCount, perFile);
    const int total = perFile * fileCount;
    auto answered = std::make_shared<std::atomic<int>>(0);
    const std::string database = m_db->name();
    HandHistoryDatabaseImport::setCommitHookForTests([answered, database](bool committed) {
        if (!committed || ++*answered != 3)
            return;
        PGconn* admin = PQconnectdb(vltest::pgConninfo("postgres").c_str());
        PQclear(PQexec(admin, ("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database +
                               "' AND pid <> pg_backend_pid()")
                                  .c_str()));
        PQfinish(admin);
    });
    std::vector<wxString> messages = importAll(-1);
    HandHistoryDatabaseImport::setCommitHookForTests(nullptr);
    ImportManual* im = ImportManual::inst();
    const int reported = im->getCurrentHands();
    const int doubt = inDoubt(messages);
    const int now = stored();
    EXPECT_GT(reported, 0) << joined(messages);
    EXPECT_TRUE(now >= reported && now <= reported + doubt)
        << "stored " << now << ", reported " << reported << ", in doubt " << doubt << "\n"
        << joined(messages);
    EXPECT_EQ(storedTwice(), 0);

    ConnectionManager::inst()->clearConnections(true);
    messages = importAll(-1);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().StartsWith("Import complete. ")) << joined(messages);
    EXPECT_EQ(im->getCurrentHands(), total - now);
    EXPECT_EQ(im->getDuplicateCount(), now);
    EXPECT_EQ(im->getErrorCount(), 0);
    EXPECT_EQ(stored(), total);
    EXPECT_EQ(storedTwice(), 0);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A second import of the PokerStars cash files and of five long tables,
// every hand of them stored, stopped by the server going away in its middle
// (as a crash stops it): the database it leaves has every session equal to
// its hands, and no session or player row was written again.
TEST_F(ImportServerStop, AReimportStoppedByTheServerLeavesEveryRowAsItWas)
{
    VLTEST_REQUIRE_FIXTURES();
    const Array<wxString> files = vltest::fixtureTextFiles({"cash/Stars"});
    ASSERT_GT(files.getSize(), 0);
    for (int i = 0; i < files.getSize(); ++i)
        m_files.push_back(files.access(i).utf8_string());
    writeTables(5, 1000);
    importAll(-1);
    ImportManual* im = ImportManual::inst();
    const int imported = im->getCurrentHands();
    ASSERT_GT(imported, 5000);
    const std::string versions =
        "SELECT concat_ws(' ', (SELECT count(*) || ':' || md5(string_agg(ctid::text || xmin::text, ',' ORDER BY "
        "ctid)) FROM holdem_table_session_summary), (SELECT count(*) || ':' || md5(string_agg(ctid::text || "
        "xmin::text, ',' ORDER BY ctid)) FROM player))";
    const std::string before = m_db->scalar(versions);

    Array<wxString> all;
    for (const std::string& f : m_files)
        all.append(wxString::FromUTF8(f));
    ASSERT_EQ(im->startImportingFiles(all, false), wxOK);
    while (im->isImporting() && im->getDuplicateCount() < imported / 3)
        wxMilliSleep(1);
    ASSERT_TRUE(im->isImporting()) << "the import ended before the stop";
    EXPECT_TRUE(testServerControl("stop", "immediate"));
    const std::vector<wxString> messages = runMessages();
    EXPECT_TRUE(testServerControl("start"));
    EXPECT_TRUE(contains(messages, "Fatal Exception: Connection Lost to Database: ")) << joined(messages);
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(std::stoi(m_db->scalar(vltest::storedHandsQuery())), imported);
    EXPECT_EQ(m_db->scalar(versions), before);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The client plays on while the server is away for a few seconds (stopped
// fast, or at once as a crash stops it) and back: a second table's first
// hand (new players, a new table) is the first hand written once the server
// is gone. The auto-import holds the hand it could not store and reads
// nothing more meanwhile, then stores everything, without a restart; the
// status says that the database could not be reached, which hand waited,
// and that it is back.
TEST_F(ImportServerStop, AutoImportStoresWhatTheClientWroteWhileTheServerWasAway)
{
    AutoImporter::setRetryWaitsForTests(200, 1000);
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        vltest::TempDir watched;
        dbtest::LogCapture log;
        // A committed batch stays committed through an immediate stop.
        vltest::LiveStarsImport live(m_prefs.path(), {watched.path()}, "LiveOutage", "synchronous_commit = on");
        const std::string one = watched.file("table1.txt"), two = watched.file("table2.txt");
        // The i-th hand of each table; the second table begins at the 20th,
        // alone for a moment.
        auto play = [&](int first, int hands, int pauseMs) {
            for (int i = first; i < first + hands; ++i) {
                if (i >= 20)
                    vltest::appendToFile(two, vltest::starsCashHand(200000 + i - 20, 2, i));
                if (i == 20)
                    wxMilliSleep(300);
                vltest::appendToFile(one, vltest::starsCashHand(100000 + i, 1, i));
                wxMilliSleep(pauseMs);
            }
        };
        vltest::writeFile(two, "");
        live.begin();
        play(0, 20, 5);
        ASSERT_TRUE(live.waitForStored(20)) << live.allSaid();
        ASSERT_TRUE(testServerControl("stop", mode));
        play(20, 30, 100);
        ASSERT_TRUE(testServerControl("start"));
        play(50, 20, 5);
        EXPECT_TRUE(live.waitForStored(120)) << live.allSaid();
        live.stop();

        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, 70) + vltest::handNumbers(200000, 50))
            << live.allSaid();
        const vltest::LiveStarsImport::Counts counts = live.counts();
        EXPECT_EQ(counts.imported, 120);
        EXPECT_EQ(counts.errors, 0);
        EXPECT_EQ(counts.duplicates, 0);
        int lost = 0, away = 0, back = 0;
        for (const wxString& m : live.messages()) {
            lost += m.StartsWith("PokerStars: Connection Lost to Database: ") && m.Contains(" (Line #") &&
                    m.Contains("): hand #") &&
                    (m.EndsWith(" was not stored; it is stored once the database can be reached again.") ||
                     m.EndsWith(" unless it was."));
            away += m.StartsWith("PokerStars: The database cannot be reached: auto-import goes on when it can");
            back += m == "PokerStars: The database can be reached again: auto-import goes on.";
        }
        EXPECT_GE(lost, 1) << live.allSaid();
        EXPECT_EQ(away, 1) << live.allSaid();
        EXPECT_EQ(back, 1) << live.allSaid();
        // One box for the outage, however many statements it took.
        EXPECT_EQ(log.boxes("Fatal Error"), 1);
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
    AutoImporter::setRetryWaitsForTests(500, 5000);
}
