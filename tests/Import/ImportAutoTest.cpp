// Auto-import: the controller's worker, the import loop of an importer, and
// a watched folder whose files appear, grow and are renamed into it.
#include "TestSupport.h"

#include "Import/DirectoryMonitor.h"
#include "FreshSettings.h"
#include "Database/LookupManager.h"
#include "Import/AutoImporter.h"
#include "Import/ImportAuto.h"
#include "ImportFakes.h"
#include "OwnerOnlyLog.h"
#include "Foundation/Exception.h"
#include "Import/ImportOptions.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vltest;

namespace {

// An importer over one watched folder of "*.txt" files, as the site
// importers are.
class FolderImporter : public AutoImporter
{
public:
    static wxString folder;
    static SmartPointer<AutoImporter> make() { return SmartPointer<AutoImporter>(new FolderImporter); }

    int getFileCount(wxString&) override { return 0; }
    Array<wxString> getFileNames(wxString&) override { return Array<wxString>(); }
    bool load(wxString& err) override
    {
        m_id = DirectoryMonitor::inst()->monitorDirectory(folder, true);
        if (m_id < 0) {
            err = "cannot watch " + folder;
            return false;
        }
        DirectoryMonitor::inst()->addInclusion(m_id, "*.txt");
        return true;
    }
    void stop() override
    {
        if (m_id >= 0)
            DirectoryMonitor::inst()->stopMonitoring(m_id);
        m_id = -1;
    }
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override
    {
        Array<wxString> files = m_first ? DirectoryMonitor::inst()->getAllFiles(m_id, true, false)
                                        : DirectoryMonitor::inst()->getNewFiles(m_id);
        m_first = false;
        for (int i = 0; i < files.getSize(); ++i) {
            HandHistoryFeederUTF16* feeder = new HandHistoryFeederUTF16(false);
            SmartPointer<HandHistoryFeeder> held(feeder);
            wxString err;
            if (feeder->loadFile(files.access(i), false, err))
                feeders.append(held);
        }
    }
    SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(new TinyParser); }

private:
    int m_id = -1;
    bool m_first = true;
};
wxString FolderImporter::folder;

// An importer that hands out the given files once, loaded as complete (with
// skipping set, through a feeder that skips "SKIP" lines as unconvertible).
class ListImporter : public AutoImporter
{
public:
    explicit ListImporter(std::vector<std::string> files, bool skipping = false)
        : m_files(std::move(files)), m_skipping(skipping)
    {
    }
    int getFileCount(wxString&) override { return 0; }
    Array<wxString> getFileNames(wxString&) override { return Array<wxString>(); }
    bool load(wxString&) override { return true; }
    void stop() override {}
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override
    {
        for (const std::string& f : m_files) {
            SmartPointer<HandHistoryFeeder> feeder(m_skipping ? new SkippingFeeder : new HandHistoryFeederText);
            wxString err;
            if (feeder->loadFile(wxString::FromUTF8(f), true, err))
                feeders.append(feeder);
        }
        m_files.clear();
    }
    SmartPointer<HandHistory> getHandHistory() override
    {
        TinyParser* p = new TinyParser;
        parsers.push_back(p);
        return SmartPointer<HandHistory>(p);
    }
    std::vector<TinyParser*> parsers;

private:
    std::vector<std::string> m_files;
    bool m_skipping = false;
};

std::vector<wxString> takeMessages(std::vector<int>* types = nullptr)
{
    Array<wxString> texts;
    Array<ImportAuto::status_type_e> kinds;
    ImportAuto::inst()->getNextStatusMessages(texts, kinds);
    std::vector<wxString> out;
    for (int i = 0; i < texts.getSize(); ++i) {
        out.push_back(texts.access(i));
        if (types)
            types->push_back(kinds.access(i));
    }
    return out;
}

wxString join(const std::vector<wxString>& v)
{
    wxString all;
    for (const wxString& s : v)
        all += s + "\n";
    return all;
}

bool has(const std::vector<wxString>& messages, const wxString& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        wxMilliSleep(20);
    }
    return done();
}

// Gathers the messages said into said until one of the texts is among them.
bool waitForSaid(std::vector<wxString>& said, std::initializer_list<const char*> texts)
{
    return waitFor([&] {
        const std::vector<wxString> m = takeMessages();
        said.insert(said.end(), m.begin(), m.end());
        return std::any_of(texts.begin(), texts.end(), [&said](const char* text) { return has(said, text); });
    });
}

int importedSoFar()
{
    int imported, errors, duplicates;
    ImportAuto::inst()->getInfo(imported, errors, duplicates);
    return imported;
}

std::vector<wxString> trackedHands;
void track(HandHistoryDatabase& hand)
{
    trackedHands.push_back(hand.accessHandInfo().hand_no);
}

class ImportAutoTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        FolderImporter::folder = wxString::FromUTF8(dir.file("hands"));
        ::mkdir(dir.file("hands").c_str(), 0700);
        ::mkdir(dir.file("processed").c_str(), 0700);
        ImportOptions::moveProcessedFiles(true);
        ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(dir.file("processed")));
        ImportOptions::moveProcessedFilesBySite(true);
        ImportOptions::moveProcessedFilesByDate(false);
        standIns.registry.sites.push_back(&site);
        trackedHands.clear();
        importSetTrackingForTests(&track);
        takeMessages();
    }
    void TearDown() override
    {
        ImportAuto::inst()->stopImport();
        importSetTrackingForTests(nullptr);
        takeMessages();
    }

    TempDir dir;
    ImportStandIns standIns;
    TestSite site{"TestSite", 900, &FolderImporter::make};
};

TEST_F(ImportAutoTest, WatchedFolderGrowingAndRenamedFilesAreImported)
{
    writeFile(dir.file("hands/table1.txt"), "HAND 1 Alpha\nline\n\n");
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting("TestSite");
    ASSERT_TRUE(waitFor([] { return importedSoFar() == 1; })) << join(takeMessages());
    EXPECT_TRUE(ia->isImporting("TestSite"));
    EXPECT_TRUE(ia->isRunning());

    // The client writes hand 2 in pieces, the last line cut in two, then hand 3.
    auto append = [&](const char* text) {
        FILE* f = std::fopen(dir.file("hands/table1.txt").c_str(), "ab");
        std::fputs(text, f);
        std::fclose(f);
    };
    append("HAND 2 Alpha\nha");
    wxMilliSleep(300);
    EXPECT_EQ(importedSoFar(), 1) << "hand 2 is not finished yet";
    append("lf line\n\nHAND 3 Alpha\n\n");
    ASSERT_TRUE(waitFor([] { return importedSoFar() == 3; })) << join(takeMessages());

    // A file written elsewhere and renamed into the watched folder.
    writeFile(dir.file("table2.part"), "HAND 10 Beta\n\n");
    ASSERT_EQ(std::rename(dir.file("table2.part").c_str(), dir.file("hands/table2.txt").c_str()), 0);
    ASSERT_TRUE(waitFor([] { return importedSoFar() == 4; })) << "the renamed file";

    ia->stopImport();
    EXPECT_FALSE(ia->isImporting());
    EXPECT_FALSE(ia->isRunning());
    std::vector<wxString> messages = takeMessages();
    EXPECT_EQ(messages.front(), "Auto-Import beginning");
    EXPECT_EQ(messages.back(), "Auto-Import stopped.");
    for (const char* m : {"TestSite: Hand Imported (#1) from Alpha", "TestSite: Hand Imported (#3) from Alpha",
                          "TestSite: Hand Imported (#10) from Beta"})
        EXPECT_TRUE(has(messages, m)) << m;
    // The last hand of each file was current: it went to table tracking.
    EXPECT_NE(std::find(trackedHands.begin(), trackedHands.end(), "3"), trackedHands.end());
    EXPECT_NE(std::find(trackedHands.begin(), trackedHands.end(), "10"), trackedHands.end());

    std::string log = readFile(AutoImporter::getLogFileName().utf8_string());
    EXPECT_NE(log.find(": Info: TestSite: Hand Imported (#10) from Beta\n"), std::string::npos);

    // Fed to their end, the files were copied to the processed-files folder;
    // written to in the last minutes, they also stay where they were.
    EXPECT_EQ(readFile(dir.file("processed/TestSite/table2.txt")), "HAND 10 Beta\n\n");
    EXPECT_EQ(readFile(dir.file("hands/table2.txt")), "HAND 10 Beta\n\n");
}

// Stopped while the database is away, the auto-import counts the hand it
// could not store among its errors, as the Import window shows them.
TEST_F(ImportAutoTest, AHandStillUnstoredWhenAutoImportStopsCountsAsAnError)
{
    writeFile(dir.file("hands/table1.txt"), "HAND 1 Alpha\n\nHAND 2 Alpha\nLOST\n\nHAND 3 Alpha\n\n");
    TestWriter::unreachableTries = 1 << 30;
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting("TestSite");
    std::vector<wxString> said;
    ASSERT_TRUE(waitForSaid(said, {"TestSite: The database cannot be reached: auto-import goes on when it can, "
                                   "beginning with the hands it has read and not stored."}))
        << join(said);
    ia->stopImport();
    int imported = 0, errors = 0, duplicates = 0;
    ia->getInfo(imported, errors, duplicates);
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(has(takeMessages(), "TestSite: Unable to import hand (#2). Reason: the database could not be reached."));
}

// A file read to its end whose hands are not all known to be stored when
// the auto-import stops (one lost with the database, hands held back that
// went with it, or hands the writer has in doubt) is neither copied to the
// processed-files folder nor removed: the next start reads it again.
TEST_F(ImportAutoTest, AFileWithHandsNotKnownStoredAtTheStopStaysWhereItIs)
{
    struct Case
    {
        const char* what;
        const char* text;
        int unreachable;
        int doubt;
        bool heldLoss;
    };
    const Case cases[] = {
        {"a hand lost with the database", "HAND 1 Alpha\n\nHAND 2 Alpha\nLOST\n\n", 1 << 30, 0, false},
        {"hands held back lost with it", "HAND 1 Alpha\n\nHAND 2 Alpha\nLOST\n\n", 0, 0, true},
        {"hands in doubt", "HAND 1 Alpha\n\nHAND 2 Alpha\n\n", 0, 1, false},
    };
    // The database stays away until the stop.
    AutoImporter::setRetryWaitsForTests(60000, 60000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("hands/table1.txt");
        writeFile(file, c.text);
        TestWriter::unreachableTries = c.unreachable;
        TestWriter::doubtAtEnd = c.doubt;
        TestWriter::heldLoss = c.heldLoss;
        ImportAuto* ia = ImportAuto::inst();
        ia->startImporting();
        ia->startImporting("TestSite");
        std::vector<wxString> said;
        ASSERT_TRUE(waitForSaid(said, {"TestSite: The database cannot be reached: auto-import goes on when it can, "
                                       "beginning with the hands it has read and not stored.",
                                       "TestSite: Hand Imported (#2) from Alpha"}))
            << join(said);
        ia->stopImport();
        TestWriter::unreachableTries = 0;
        TestWriter::doubtAtEnd = 0;
        TestWriter::heldLoss = false;
        EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.file("processed/TestSite/table1.txt"))));
        EXPECT_EQ(readFile(file), c.text);
        wxRemoveFile(wxString::FromUTF8(file));
        storedHands().clear();
    }
    AutoImporter::setRetryWaitsForTests(500, 5000);
}

TEST_F(ImportAutoTest, SitesThatCannotStartAreReportedAndLeftOut)
{
    standIns.registry.sites.push_back(new TestSite("NoImporter", 1000)); // leaks with the test: fine
    FolderImporter::folder = wxString::FromUTF8(dir.file("missing"));
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting("Nowhere");
    ia->startImporting("NoImporter");
    ia->startImporting("TestSite");
    ASSERT_TRUE(waitFor([&] {
        std::vector<wxString> m = takeMessages();
        static std::vector<wxString> all;
        all.insert(all.end(), m.begin(), m.end());
        return has(all, "Unable to launch auto-import for site: Nowhere. Reason: Could not find interface.") &&
               has(all, "Unable to launch auto-import for site: NoImporter. Reason: Count not obtain auto-importer.") &&
               has(all, "Unable to launch auto-import for site: TestSite. Reason: cannot watch " +
                            FolderImporter::folder);
    }));
    EXPECT_EQ(ia->sitesImporting(), 0);
    EXPECT_TRUE(ia->isImporting()) << "auto-import itself stays on";
}

TEST_F(ImportAutoTest, WorkerThatCannotStartLeavesAutoImportOff)
{
    ImportAuto::failNextWorkerForTests();
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting("TestSite");
    EXPECT_FALSE(ia->isImporting());
    EXPECT_FALSE(ia->isRunning());
    std::vector<int> types;
    std::vector<wxString> messages = takeMessages(&types);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(types[0], ImportAuto::status_error);

    // The next start works.
    ia->startImporting();
    EXPECT_TRUE(ia->isImporting());
    ia->stopImport();
    EXPECT_FALSE(ia->isImporting());
}

// An importer whose search for new files fails.
class ThrowingImporter : public FolderImporter
{
public:
    static SmartPointer<AutoImporter> make() { return SmartPointer<AutoImporter>(new ThrowingImporter); }
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>&) override { throw Exception("folder vanished"); }
};

TEST_F(ImportAutoTest, FatalErrorEndsTheRunAndANewStartWorks)
{
    TestSite thrower("Thrower", 1100, &ThrowingImporter::make);
    standIns.registry.sites.push_back(&thrower);
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting("Thrower");
    std::vector<wxString> all;
    ASSERT_TRUE(waitFor([&] {
        std::vector<wxString> m = takeMessages();
        all.insert(all.end(), m.begin(), m.end());
        return !ia->isImporting();
    }));
    std::vector<wxString> rest = takeMessages();
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_TRUE(has(all, "Fatal Exception during Auto-Import process: folder vanished")) << join(all);
    EXPECT_EQ(all.back(), "Auto-Import stopped.");

    ia->startImporting();
    EXPECT_TRUE(ia->isImporting());
    EXPECT_TRUE(waitFor([&] { return ia->isRunning(); }));
}

TEST_F(ImportAutoTest, StoppedSiteIsEndedThenDropped)
{
    ImportAuto* ia = ImportAuto::inst();
    ia->stopImporting("TestSite"); // auto-import is off: ignored
    ia->startImporting("TestSite");
    ia->startImporting("TestSite");
    ASSERT_TRUE(waitFor([&] { return ia->sitesImporting() == 1; }));
    ia->stopImporting("TestSite");
    ASSERT_TRUE(waitFor([&] { return ia->sitesImporting() == 0; }));
    EXPECT_FALSE(ia->isImporting("TestSite"));
    EXPECT_TRUE(ia->isImporting());
}

struct ImportCounts
{
    int imported = 0;
    int errors = 0;
    int duplicates = 0;
};

// Starts an importer and calls its loop twenty times.
ImportCounts importTwentyCalls(AutoImporter& importer)
{
    ImportCounts counts;
    wxString err;
    EXPECT_TRUE(importer.start("main", "observed", err)) << err;
    for (int i = 0; i < 20; ++i)
        importer.process(counts.imported, counts.errors, counts.duplicates);
    return counts;
}

// The import loop of one importer, called directly while the controller runs.
class ImportLoopTest : public ImportAutoTest
{
protected:
    void SetUp() override
    {
        ImportAutoTest::SetUp();
        ImportAuto::inst()->startImporting();
        takeMessagesUntilBegun();
    }
    void takeMessagesUntilBegun()
    {
        waitFor([] { return has(takeMessages(), "Auto-Import beginning"); });
    }
};

TEST_F(ImportLoopTest, ProblemHandsAreReportedLoggedAndNotWritten)
{
    writeFile(dir.file("a.txt"), "HAND 1 T1\nx\n\n"
                                  "HAND 2 T1\nWARN odd stack\n\n"
                                  "HAND 3 T1\nERROR broken hand 3\n\n"
                                  "HAND 1 T1\n\n"
                                  "HAND 4 T1\nOBSERVED\n\n"
                                  "HAND 5 T1\nFAIL\n\n"
                                  "HAND 6 T1\n" + std::string(150, 'y') + "\n\n");
    ListImporter importer({dir.file("a.txt")});
    const ImportCounts counts = importTwentyCalls(importer);
    EXPECT_EQ(counts.imported, 2);
    EXPECT_EQ(counts.errors, 2);
    EXPECT_EQ(counts.duplicates, 1);

    std::vector<int> types;
    std::vector<wxString> messages = takeMessages(&types);
    std::vector<std::pair<wxString, int>> got;
    for (size_t i = 0; i < messages.size(); ++i)
        got.emplace_back(messages[i], types[i]);
    std::vector<std::pair<wxString, int>> expected{
        {"TestSite: Hand Imported (#1) from T1", 0},
        {"TestSite: Warning: odd stack (Hand #2)", 0},
        {"TestSite: Error: broken hand 3", 1},
        {"TestSite: Hand observed but not imported (#4) from T1", 0},
        {"TestSite: Unable to import hand (#5). Reason: refused", 1},
        {"TestSite: Hand Imported (#6) from T1", 0},
    };
    EXPECT_EQ(got, expected);

    std::string log = readFile(AutoImporter::getLogFileName().utf8_string());
    EXPECT_NE(log.find("WARN odd stack"), std::string::npos) << "the warned hand's text";
    EXPECT_NE(log.find("ERROR broken hand 3"), std::string::npos) << "the failed hand's text";
    // Observed hands always reach table tracking; of the imported ones only
    // the file's last hand does (hand 1 was followed by more than 128 bytes).
    EXPECT_EQ(trackedHands, (std::vector<wxString>{"4", "6"}));
    importer.end();
}

// A site whose windows show another name than its parser's (partypoker and
// PartyGaming) is named in the messages as the windows name it.
TEST_F(ImportLoopTest, MessagesNameTheSiteAsTheWindowsShowIt)
{
    LookupManager::inst()->addSite(902, "PTY", "PartyGaming", "partypoker");
    struct NamedImporter : ListImporter
    {
        using ListImporter::ListImporter;
        SmartPointer<HandHistory> getHandHistory() override
        {
            return SmartPointer<HandHistory>(new TinyParser("PartyGaming", 902));
        }
    };
    writeFile(dir.file("a.txt"), "HAND 1 T1\nx\n\nHAND 2 T1\nWARN odd stack\n\n");
    NamedImporter importer({dir.file("a.txt")});
    importTwentyCalls(importer);
    const std::vector<wxString> messages = takeMessages();
    EXPECT_TRUE(has(messages, "partypoker: Hand Imported (#1) from T1")) << join(messages);
    EXPECT_TRUE(has(messages, "partypoker: Warning: odd stack (Hand #2)")) << join(messages);
    importer.end();
}

// The connection goes while hand 2 is written: nothing more is read until
// the database is back (tried again after each wait, which tests make 0),
// then hand 2 is stored before the hands after it; the messages say what
// happened to which hand. Stopped while the database is still away, the
// hand kept is an error with its number.
TEST_F(ImportLoopTest, AHandALostConnectionLeftUnstoredWaitsForTheDatabaseWithTheRestOfItsFile)
{
    AutoImporter::setRetryWaitsForTests(0, 0);
    writeFile(dir.file("a.txt"), "HAND 1 T1\n\nHAND 2 T1\nLOST\n\nHAND 3 T1\n\n");
    const wxString lost = "TestSite: Connection Lost to Database: main (Line #5): ";
    const wxString away = "TestSite: The database cannot be reached: auto-import goes on when it can, beginning with "
                          "the hands it has read and not stored.";
    struct Case
    {
        ImportWriter::lost_hand_e kind;
        int unreachableTries;
        std::vector<wxString> said;
        int imported;
        int errors;
    };
    const Case cases[] = {
        {ImportWriter::lostUnstored,
         3,
         {"TestSite: Hand Imported (#1) from T1",
          lost + "hand #2 was not stored; it is stored once the database can be reached again.", away,
          "TestSite: The database can be reached again: auto-import goes on.", "TestSite: Hand Imported (#2) from T1",
          "TestSite: Hand Imported (#3) from T1"},
         3,
         0},
        {ImportWriter::lostUnanswered,
         1,
         {"TestSite: Hand Imported (#1) from T1",
          lost + "whether hand #2 was stored is not known (its COMMIT was not answered); it is stored once the "
                 "database can be reached again, unless it was.",
          away, "TestSite: The database can be reached again: auto-import goes on.",
          "TestSite: Hand Imported (#2) from T1", "TestSite: Hand Imported (#3) from T1"},
         3,
         0},
        {ImportWriter::lostUnstored,
         1000,
         {"TestSite: Hand Imported (#1) from T1",
          lost + "hand #2 was not stored; it is stored once the database can be reached again.", away,
          "TestSite: Unable to import hand (#2). Reason: the database could not be reached.",
          "TestSite: Auto-import stopped while the database could not be reached: what the client wrote since is "
          "read at the next start."},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreachableTries);
        {
            wxMutexLocker lock(storedLock());
            storedHands().clear();
        }
        TestWriter::lostKind = c.kind;
        TestWriter::unreachableTries = c.unreachableTries;
        ListImporter importer({dir.file("a.txt")});
        ImportCounts counts = importTwentyCalls(importer);
        importer.end(counts.imported, counts.errors, counts.duplicates);
        EXPECT_EQ(counts.imported, c.imported);
        EXPECT_EQ(counts.errors, c.errors);
        EXPECT_EQ(counts.duplicates, 0);
        std::vector<wxString> said = takeMessages();
        EXPECT_EQ(join(said).utf8_string(), join(c.said).utf8_string());
    }
    TestWriter::unreachableTries = 0;
    AutoImporter::setRetryWaitsForTests(500, 5000);
    EXPECT_NE(readFile(AutoImporter::getLogFileName().utf8_string()).find("LOST"), std::string::npos)
        << "the hand given up on is in the daily log";
}

// A file whose writer cannot begin (no connection to the database when the
// file appears) is said once and read once its writer can begin.
TEST_F(ImportLoopTest, AFileWhoseWriterCannotBeginIsReadOnceItCan)
{
    AutoImporter::setRetryWaitsForTests(0, 0);
    writeFile(dir.file("a.txt"), "HAND 1 T1\n\n");
    TestWriter::refuseBegin = true;
    ListImporter importer({dir.file("a.txt")});
    ImportCounts counts = importTwentyCalls(importer);
    EXPECT_EQ(counts.imported, 0);
    EXPECT_EQ(takeMessages(), std::vector<wxString>{"Unable to begin feeder import process. Reason: no database (the "
                                                    "file is read once its import can begin)"});
    TestWriter::refuseBegin = false;
    for (int i = 0; i < 3; ++i)
        importer.process(counts.imported, counts.errors, counts.duplicates);
    EXPECT_EQ(counts.imported, 1);
    EXPECT_EQ(takeMessages(), (std::vector<wxString>{"TestSite: The import of " + dir.file("a.txt") + " begins.",
                                                     "TestSite: Hand Imported (#1) from T1"}));
    importer.end();
    AutoImporter::setRetryWaitsForTests(500, 5000);
}

TEST_F(ImportLoopTest, HandsTheFeederSkipsAreReportedWithTheirReason)
{
    writeFile(dir.file("a.txt"), "HAND 1 T1\nSKIP No winner found for hand #2\nx\n\nHAND 3 T1\n\n");
    ListImporter importer({dir.file("a.txt")}, true);
    const ImportCounts counts = importTwentyCalls(importer);
    EXPECT_EQ(counts.imported, 2);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(takeMessages(), (std::vector<wxString>{"TestSite: Hand not stored. Reason: No winner found for hand #2",
                                                     "TestSite: Hand Imported (#1) from T1",
                                                     "TestSite: Hand Imported (#3) from T1"}));
    EXPECT_NE(readFile(AutoImporter::getLogFileName().utf8_string()).find("No winner found for hand #2"),
              std::string::npos);
    importer.end();
}

TEST_F(ImportLoopTest, EachCallFeedsOneFileForAtMostFiftyThousandLines)
{
    std::string big;
    for (int i = 0; i < 120000; ++i)
        big += "x\n";
    writeFile(dir.file("big.txt"), big);
    writeFile(dir.file("small.txt"), "HAND 1 T\n\n");
    ListImporter importer({dir.file("big.txt"), dir.file("small.txt")});
    wxString err;
    ASSERT_TRUE(importer.start("main", "observed", err));
    int imported = 0, errors = 0, duplicates = 0;
    std::vector<std::pair<int, int>> lines;
    for (int call = 0; call < 6; ++call) {
        importer.process(imported, errors, duplicates);
        lines.emplace_back(importer.parsers[0]->lines, importer.parsers[1]->lines);
    }
    // The big file takes three turns (its end adds two empty lines); the small
    // one is fed whole in its first turn.
    std::vector<std::pair<int, int>> expected{{50000, 0}, {50000, 2}, {100000, 2}, {100000, 2}, {120002, 2}, {120002, 2}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(imported, 1);
    importer.end();
}

// What went wrong with a file while it was read is said, once.
TEST_F(ImportLoopTest, AFileThatShrinksWhileItIsReadIsSaidOnce)
{
    std::string big;
    for (int i = 0; i < 120000; ++i)
        big += "x\n";
    writeFile(dir.file("big.txt"), big);
    ListImporter importer({dir.file("big.txt")});
    wxString err;
    ASSERT_TRUE(importer.start("main", "observed", err));
    int imported = 0, errors = 0, duplicates = 0;
    importer.process(imported, errors, duplicates);
    EXPECT_EQ(takeMessages(), std::vector<wxString>{});
    ASSERT_EQ(truncate(dir.file("big.txt").c_str(), 10), 0);
    for (int call = 0; call < 3; ++call)
        importer.process(imported, errors, duplicates);
    EXPECT_EQ(takeMessages(), std::vector<wxString>{"TestSite: " + dir.file("big.txt") +
                                                    ": The file became shorter while it was read."});
    importer.end();
}

// The worker's turn of an importer: every file once, so that a hand written
// to any of them is stored in that turn; a bound that ends the round early
// leaves the rest to the next turn, which goes on where it stopped.
TEST_F(ImportLoopTest, ARoundFeedsEachFileOnceUnlessItsBoundEndsIt)
{
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    writeFile(dir.file("b.txt"), "HAND 2 T\n\n");
    writeFile(dir.file("c.txt"), "HAND 3 T\n\n");
    struct Case
    {
        int boundMs;
        std::vector<int> importedAfterEachCall;
    };
    const Case cases[] = {{600000, {3, 3}}, {0, {1, 2, 3, 3}}};
    for (const Case& c : cases) {
        {
            wxMutexLocker lock(storedLock());
            storedHands().clear();
        }
        ListImporter importer({dir.file("a.txt"), dir.file("b.txt"), dir.file("c.txt")});
        wxString err;
        ASSERT_TRUE(importer.start("main", "observed", err)) << err;
        int imported = 0, errors = 0, duplicates = 0;
        std::vector<int> got;
        for (size_t call = 0; call < c.importedAfterEachCall.size(); ++call) {
            importer.processRound(imported, errors, duplicates, c.boundMs);
            got.push_back(imported);
        }
        EXPECT_EQ(got, c.importedAfterEachCall) << "bound " << c.boundMs;
        EXPECT_EQ(errors + duplicates, 0);
        importer.end();
        takeMessages();
    }
}

// An importer with tournaments waiting for detection.
class QueueImporter : public ListImporter
{
public:
    QueueImporter() : ListImporter({}) {}
    void queue(const wxString& tourney, int secondsAgo)
    {
        detect_info d;
        d.site = "TestSite";
        d.siteId = 900;
        d.tourneyNo = tourney;
        d.game = "Holdem";
        d.queued = wxDateTime::Now() - wxTimeSpan::Seconds(secondsAgo);
        m_detectQueue.append(d);
    }
};

TEST_F(ImportLoopTest, TournamentsAreDetectedOneAPassOnceOldEnoughAndAllAtTheEnd)
{
    ImportOptions::autoTourneyDetect(true);
    QueueImporter importer;
    wxString err;
    ASSERT_TRUE(importer.start("main", "observed", err));
    importer.queue("A", 10);
    importer.queue("B", 100);
    importer.queue("C", 95);
    importer.queue("D", 20);
    int imported = 0, errors = 0, duplicates = 0;
    std::vector<wxString> passes;
    for (int pass = 0; pass < 3; ++pass) {
        importer.process(imported, errors, duplicates);
        passes.push_back(join(takeMessages()));
    }
    EXPECT_EQ(passes, (std::vector<wxString>{"TestSite: Processing Tournament #B.\n",
                                             "TestSite: Processing Tournament #C.\n", ""}));
    importer.end();
    EXPECT_EQ(join(takeMessages()), "TestSite: Processing Tournament #A.\nTestSite: Processing Tournament #D.\n");

    // With detection switched off nothing is processed.
    ImportOptions::autoTourneyDetect(false);
    QueueImporter off;
    ASSERT_TRUE(off.start("main", "observed", err));
    off.queue("E", 100);
    off.process(imported, errors, duplicates);
    off.end();
    EXPECT_EQ(join(takeMessages()), "");
}

} // namespace

// The day's live-import log is its owner's only, as the program's own log
// is; a file of an earlier day left with wider rights is narrowed and kept.
TEST(AutoImportLog, IsReadableByItsOwnerOnly)
{
    vltest::expectOwnerOnlyLog(
        AutoImporter::getLogFileName().utf8_string(), [] { AutoImporter::appendToLog("a line\n"); },
        [](const std::string& text, bool earlier) {
            EXPECT_EQ(text, earlier ? "earlier run\na line\n" : "a line\n");
        });
}

// The day's log stays open from one write to the next: a file removed,
// renamed away, replaced under its name or given wider rights between two
// writes (a user clearing or turning over his logs) has the next lines
// written to the file at the name, its owner's only, and none lost.
TEST(AutoImportLog, TheNextLinesGoToTheFileAtItsNameWhateverBecameOfTheOneBefore)
{
    const std::string path = AutoImporter::getLogFileName().utf8_string();
    const std::string aside = path + ".old";
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* atName;
        const char* asideText;
    };
    const Case cases[] = {
        {"removed", [&] { ::unlink(path.c_str()); }, "second\n", nullptr},
        {"renamed away", [&] { ::rename(path.c_str(), aside.c_str()); }, "second\n", "first\n"},
        {"replaced",
         [&] {
             vltest::writeFile(aside, "another\n");
             ::rename(aside.c_str(), path.c_str());
         },
         "another\nsecond\n", nullptr},
        {"readable by others", [&] { ::chmod(path.c_str(), 0644); }, "first\nsecond\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path.c_str());
        ::unlink(aside.c_str());
        AutoImporter::appendToLog("first\n");
        c.change();
        AutoImporter::appendToLog("second\n");
        EXPECT_EQ(vltest::readFile(path), c.atName);
        struct stat st{};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        if (c.asideText) {
            EXPECT_EQ(vltest::readFile(aside), c.asideText);
        }
    }
    ::unlink(aside.c_str());
}
