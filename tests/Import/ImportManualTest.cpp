// Manual import of files and folders through stand-in sites and writer: site
// detection, counters, messages and their log, refused and stopped runs.
#include "TestSupport.h"
#include "OwnerOnlyLog.h"

#include "Foundation/Exception.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "Import/ImportManual.h"
#include "Foundation/Profiler.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace vltest;

namespace {

struct Message
{
    wxString text;
    int kind;
    bool operator==(const Message& o) const { return text == o.text && kind == o.kind; }
};

std::ostream& operator<<(std::ostream& os, const Message& m)
{
    return os << m.kind << ":" << m.text.utf8_string();
}

// Takes messages until the run is over and its last message was taken.
std::vector<Message> messagesOfRun(int ms = 20000)
{
    std::vector<Message> all;
    for (int waited = 0; waited < ms; waited += 10) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        ImportManual::inst()->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i)
            all.push_back({texts.access(i), kinds.access(i)});
        if (!ImportManual::inst()->isImporting() && !ImportManual::inst()->isRunning())
            break;
        wxMilliSleep(10);
    }
    return all;
}

Array<wxString> paths(const std::vector<std::string>& files)
{
    Array<wxString> out;
    for (const std::string& f : files)
        out.append(wxString::FromUTF8(f));
    return out;
}

// What the run's thread lets go only at its own exit, as its thread-local
// state: it lets go slowly, and says when it is done.
std::atomic<bool> g_threadExitDone{false};
struct ThreadExitSentinel
{
    bool armed = false;
    ~ThreadExitSentinel()
    {
        if (!armed)
            return;
        wxMilliSleep(200);
        g_threadExitDone = true;
    }
};
thread_local ThreadExitSentinel t_exitSentinel;

// A writer that arms the sentinel of the thread that ends the run.
class SentinelWriter : public TestWriter
{
public:
    bool processEnd(wxString& err) override
    {
        t_exitSentinel.armed = true;
        return TestWriter::processEnd(err);
    }
};

SmartPointer<ImportWriter> makeSentinelWriter(bool)
{
    return SmartPointer<ImportWriter>(new SentinelWriter);
}

class ImportManualTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        standIns.registry.sites.push_back(&other);
        standIns.registry.sites.push_back(&site);
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        messagesOfRun();
    }

    // A file that takes far longer to import than a test waits.
    void writeBigFile()
    {
        std::string big;
        for (int i = 0; i < 200000; ++i)
            big += "HAND " + std::to_string(i + 1) + " T\n\n";
        writeFile(dir.file("big.txt"), big);
    }

    TempDir dir;
    ImportStandIns standIns;
    TestSite site{"TestSite", 900};
    // A site whose parser accepts nothing.
    class Refusing : public TestSite
    {
    public:
        Refusing() : TestSite("Other", 1000) {}
        SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(); }
    } other;
};

TEST_F(ImportManualTest, FilesAreRecognisedFedCountedAndSummed)
{
    writeFile(dir.file("a.txt"), "HAND 1 T\nx\n\nHAND 2 T\nERROR bad seat\n\nHAND 3 T\nWARN odd\n\nHAND 1 T\n\n");
    writeFile(dir.file("empty.txt"), "");
    writeFile(dir.file("notes.txt"), "Dear diary");
    // UTF-16 little-endian with a byte-order mark: "HAND 7 U\n\n".
    std::string utf16("\xFF\xFE", 2);
    for (char c : std::string("HAND 7 U\n\n"))
        utf16 += std::string(1, c) + std::string(1, '\0');
    writeFile(dir.file("u16.txt"), utf16);

    ImportManual* im = ImportManual::inst();
    EXPECT_EQ(im->startImportingFiles(paths({dir.file("a.txt"), dir.file("hands.zip"), dir.file("empty.txt"),
                                             dir.file("notes.txt"), dir.file("u16.txt")}),
                                      false),
              wxOK);
    EXPECT_EQ(im->getFileCount(), 4) << "the archive is left out";
    std::vector<Message> got = messagesOfRun();
    wxString a = wxString::FromUTF8(dir.file("a.txt"));
    std::vector<Message> expected{
        {"Import beginning", 0},
        {"Import file:\t" + a, 0},
        {"\t\tbad seat (Hand #2) (Line #5)", 1},
        {"\t\tWarning: odd (Line #8)", 2},
        {"\t\t+ Complete (1 hand, 1 error, 1 duplicate, 1 not stored)", 0},
        {"Import file:\t" + wxString::FromUTF8(dir.file("notes.txt")), 0},
        {"Unrecognized file format.", 2},
        {"Import file:\t" + wxString::FromUTF8(dir.file("u16.txt")), 0},
        {"\t\t+ Complete (1 hand, 0 errors, 0 duplicates)", 0},
        {"Import complete. 2 hands in 4 files were imported. (1 error, 1 duplicate, 2 not stored)", 0},
    };
    EXPECT_EQ(got, expected);
    // Every hand found has one outcome: hands 1 and 7 stored, hand 2 an
    // error, hand 1 again a duplicate; hand 3 (warned of) and the file of
    // another format not stored.
    EXPECT_EQ(im->getCurrentHands(), 2);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(im->getDuplicateCount(), 1);
    EXPECT_EQ(im->getNotStoredCount(), 2);
    {
        wxMutexLocker lock(storedLock());
        EXPECT_EQ(storedHands().count("3"), 0u) << "a hand warned of is not stored";
    }
    EXPECT_FALSE(im->isImporting());

    std::string log = readFile(ImportManual::getLogFileName().utf8_string());
    EXPECT_NE(log.find(": Warning: Unrecognized file format.\n"), std::string::npos);
    EXPECT_NE(log.find(": Info: Import complete. 2 hands in 4 files were imported. (1 error, 1 duplicate, 2 not stored)"),
              std::string::npos);
}

// The day's log holds every file name and e-mail subject of its runs: only
// its owner may read it, a file of an earlier run included, which is kept
// and added to.
TEST_F(ImportManualTest, ARunSeenOverHasNoThreadLeftEnding)
{
    // Once the status poll sees the run over, the run's thread has ended
    // whole, its own exit included: a program may end then.
    ImportWriter::setFactoryForTests(&makeSentinelWriter);
    g_threadExitDone = false;
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(paths({dir.file("a.txt")}), false), wxOK);
    messagesOfRun();
    ASSERT_FALSE(ImportManual::inst()->isRunning());
    EXPECT_TRUE(g_threadExitDone) << "the run's thread was still ending";
}

TEST_F(ImportManualTest, TheDaysLogIsReadableByItsOwnerOnly)
{
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    vltest::expectOwnerOnlyLog(
        ImportManual::getLogFileName().utf8_string(),
        [&] {
            ASSERT_EQ(ImportManual::inst()->startImportingFiles(paths({dir.file("a.txt")}), false), wxOK);
            messagesOfRun();
        },
        [](const std::string& text, bool) { EXPECT_NE(text.find(": Info: Import complete."), std::string::npos) << text; });
}

TEST_F(ImportManualTest, SecondRunIsRefusedAndAStopInterrupts)
{
    writeBigFile();
    ImportManual* im = ImportManual::inst();
    im->startImportingFiles(paths({dir.file("big.txt")}), false);
    for (bool directory : {false, true}) {
        try {
            if (directory)
                im->startImportingDirectory(wxString::FromUTF8(dir.path()), false, false);
            else
                im->startImportingFiles(paths({dir.file("big.txt")}), false);
            ADD_FAILURE() << "a second run started";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Manual import is already running.");
        }
    }
    im->stopImport();
    std::vector<Message> got = messagesOfRun();
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(got.back().text.StartsWith("Import interrupted. ")) << got.back();
    EXPECT_TRUE(got.back().text.Contains(" hands in 1 file were imported.")) << got.back();
    EXPECT_LT(im->getCurrentHands(), 200000);
}

TEST_F(ImportManualTest, PauseFreezesRunTimeAndHasNoEstimate)
{
    writeBigFile();
    ImportManual* im = ImportManual::inst();
    im->startImportingFiles(paths({dir.file("big.txt")}), false);
    for (int waited = 0; im->getRunTime() == 0 && waited < 5000; ++waited)
        wxMilliSleep(1); // writing has begun
    im->pauseImport();
    EXPECT_TRUE(im->isPaused());
    EXPECT_EQ(im->getTimeRemaining(), -2) << "paused before any estimate";
    int before = im->getRunTime();
    Profiler::advanceForTests(600);
    EXPECT_NEAR(im->getRunTime(), before, 50);
    im->resumeImport();
    EXPECT_FALSE(im->isPaused());
    EXPECT_NEAR(im->getRunTime(), before, 50) << "the pause does not count";
    EXPECT_EQ(im->getTimeRemaining(), -1) << "no estimate yet: under a second of writing, the pause not counted";
    im->stopImport();
    std::vector<Message> got = messagesOfRun();
    std::vector<wxString> texts;
    for (const Message& m : got)
        texts.push_back(m.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Import paused."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Import resumed."), texts.end());
}

TEST_F(ImportManualTest, RefusedStarts)
{
    ImportManual* im = ImportManual::inst();
    try {
        im->startImportingFiles(Array<wxString>(), false);
        ADD_FAILURE() << "an empty list started";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "There are no files to import.");
    }
    EXPECT_FALSE(im->isImporting());

    // With no main window the confirmation box answers Cancel: nothing starts.
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    EXPECT_EQ(im->startImportingFiles(paths({dir.file("a.txt")}), true), wxCANCEL);
    EXPECT_FALSE(im->isImporting());

    ImportManual::failNextThreadForTests();
    EXPECT_THROW(im->startImportingFiles(paths({dir.file("a.txt")}), false), Exception);
    EXPECT_FALSE(im->isImporting());
    EXPECT_FALSE(im->isRunning());

    // Outside a run messages are dropped.
    im->addMessage("stray", ImportManual::status_info);
    EXPECT_FALSE(im->isImporting());
}

// Files that cannot be read are errors of their own with the reason, and
// nothing that is not a regular file is opened: a named pipe would wait for
// a writer for ever.
TEST_F(ImportManualTest, FilesThatCannotBeReadAreErrorsWithTheirReason)
{
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink(dir.file("gone.txt").c_str(), dir.file("dangling.txt").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("folder.txt").c_str(), 0700), 0);
    const std::string removed = dir.file("removed/b.txt");

    ImportManual* im = ImportManual::inst();
    im->startImportingFiles(paths({dir.file("pipe.txt"), dir.file("dangling.txt"), dir.file("folder.txt"), removed,
                                   dir.file("a.txt")}),
                            false);
    std::vector<Message> got = messagesOfRun();
    auto fault = [](const std::string& path, const char* reason) {
        return std::vector<Message>{{"Import file:\t" + wxString::FromUTF8(path), 0},
                                    {"Unable to read file: " + wxString::FromUTF8(path) + " (" + reason + ")", 1}};
    };
    std::vector<Message> expected{{"Import beginning", 0}};
    for (const auto& part : {fault(dir.file("pipe.txt"), "not a regular file"),
                             fault(dir.file("dangling.txt"), "No such file or directory"),
                             fault(dir.file("folder.txt"), "not a regular file"),
                             fault(removed, "No such file or directory")})
        expected.insert(expected.end(), part.begin(), part.end());
    expected.push_back({"Import file:\t" + wxString::FromUTF8(dir.file("a.txt")), 0});
    expected.push_back({"\t\t+ Complete (1 hand, 0 errors, 0 duplicates)", 0});
    expected.push_back({"Import complete. 1 hand in 5 files was imported. (4 errors, 0 duplicates)", 0});
    EXPECT_EQ(got, expected);
}

// Read rights are checked by the system only for other users than root.
TEST_F(ImportManualTest, UnreadableFilesAndFoldersAreErrors)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    writeFile(dir.file("locked.txt"), "HAND 2 T\n\n");
    ASSERT_EQ(chmod(dir.file("locked.txt").c_str(), 0), 0);
    ASSERT_EQ(mkdir(dir.file("closed").c_str(), 0700), 0);
    writeFile(dir.file("closed/c.txt"), "HAND 3 T\n\n");
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0), 0);

    ImportManual* im = ImportManual::inst();
    im->startImportingDirectory(wxString::FromUTF8(dir.path()), true, false);
    std::vector<Message> got = messagesOfRun();
    chmod(dir.file("closed").c_str(), 0700);
    std::vector<wxString> errors;
    for (const Message& m : got)
        if (m.kind == 1)
            errors.push_back(m.text);
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<wxString>{
                          "Unable to read file: " + wxString::FromUTF8(dir.file("locked.txt")) + " (Permission denied)",
                          "Unable to read folder: " + wxString::FromUTF8(dir.file("closed")) + " (Permission denied)"}));
    EXPECT_EQ(im->getErrorCount(), 2);
    EXPECT_EQ(im->getCurrentHands(), 1);
}

// A line longer than any hand history holds is its hand's error; the file
// goes on with the next hand.
TEST_F(ImportManualTest, OverLongLineIsItsHandsError)
{
    writeFile(dir.file("a.txt"),
              "HAND 1 T\n" + std::string(3 * HandHistoryFeeder::kLongestLine, 'x') + "\nmore of hand 1\n\nHAND 2 T\n\n");
    ImportManual::inst()->startImportingFiles(paths({dir.file("a.txt")}), false);
    std::vector<Message> got = messagesOfRun();
    std::vector<Message> expected{
        {"Import beginning", 0},
        {"Import file:\t" + wxString::FromUTF8(dir.file("a.txt")), 0},
        {"\t\tLine too long (more than 65536 characters) (Hand #1) (Line #2)", 1},
        {"\t\t+ Complete (1 hand, 1 error, 0 duplicates)", 0},
        {"Import complete. 1 hand in 1 file was imported. (1 error, 0 duplicates)", 0},
    };
    EXPECT_EQ(got, expected);
    wxMutexLocker lock(storedLock());
    EXPECT_EQ(storedHands(), (std::set<wxString>{"2"}));
}

// Hands a converting feeder cannot pass on are counted as not stored, each
// with its reason, while the hand around them is stored.
TEST_F(ImportManualTest, HandsTheFeederSkipsAreNotStoredWithTheirReason)
{
    class ConvertingSite : public TestSite
    {
    public:
        ConvertingSite() : TestSite("Converting", 902) {}
        SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override
        {
            return SmartPointer<HandHistoryFeeder>(new SkippingFeeder);
        }
    } converting;
    standIns.registry.sites.insert(standIns.registry.sites.begin(), &converting);

    writeFile(dir.file("a.txt"), "HAND 1 T\nx\nSKIP No winner found for hand #2\n\nHAND 3 T\n\n"
                                 "SKIP Unable to locate dealer for hand #4\n");
    ImportManual* im = ImportManual::inst();
    im->startImportingFiles(paths({dir.file("a.txt")}), false);
    std::vector<Message> got = messagesOfRun();
    std::vector<Message> problems;
    for (const Message& m : got)
        if (m.kind != 0)
            problems.push_back(m);
    EXPECT_EQ(problems, (std::vector<Message>{
                            {"\t\tHand not stored. Reason: No winner found for hand #2 (Line #1)", 2},
                            {"\t\tHand not stored. Reason: Unable to locate dealer for hand #4 (Line #1)", 2},
                        }));
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2].text, "\t\t+ Complete (2 hands, 0 errors, 0 duplicates, 2 not stored)");
    EXPECT_EQ(im->getCurrentHands(), 2) << "the hand the skipped record sat in is stored whole";
    EXPECT_EQ(im->getNotStoredCount(), 2);
    EXPECT_EQ(im->getErrorCount(), 0);
}

// A file that shrinks while it is read: what was read is counted, and the
// file has its error instead of a silent end.
TEST_F(ImportManualTest, FileCutShortWhileReadIsAnError)
{
    // The parser cuts the file down when it reads "CUT"; by then the feeder
    // holds only the file's first chunk.
    class CuttingParser : public TinyParser
    {
    public:
        explicit CuttingParser(std::string path) : TinyParser("Cutting", 901), m_path(std::move(path)) {}
        bool supportsHistory(wxString, wxString head, bool&) override { return head.StartsWith("HAND 1 CUT"); }
        void nextLine(const wxString& line) override
        {
            if (line == "CUT") {
                EXPECT_EQ(truncate(m_path.c_str(), 10), 0);
            }
            TinyParser::nextLine(line);
        }

    private:
        std::string m_path;
    };
    class CuttingSite : public TestSite
    {
    public:
        explicit CuttingSite(std::string path) : TestSite("Cutting", 901), m_path(std::move(path)) {}
        SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(new CuttingParser(m_path)); }

    private:
        std::string m_path;
    } cutting(dir.file("a.txt"));
    standIns.registry.sites.insert(standIns.registry.sites.begin(), &cutting);

    std::string text = "HAND 1 CUT\nCUT\n\n";
    for (int i = 2; text.size() < 200000; ++i)
        text += "HAND " + std::to_string(i) + " T\n\n";
    writeFile(dir.file("a.txt"), text);
    ImportManual* im = ImportManual::inst();
    im->startImportingFiles(paths({dir.file("a.txt")}), false);
    std::vector<Message> got = messagesOfRun();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3],
              (Message{"\t\tUnable to read file: " + wxString::FromUTF8(dir.file("a.txt")) +
                           " (The file became shorter while it was read.)",
                       1}));
    EXPECT_TRUE(got[got.size() - 2].text.StartsWith("\t\t+ Complete (")) << got[got.size() - 2];
    // The file's error, and the hand that its cut left unfinished.
    EXPECT_EQ(im->getErrorCount(), 2);
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const Message& m) {
        return m.text.Contains("Encountered unexpected end of hand history.");
    }));
    EXPECT_GT(im->getCurrentHands(), 1);
    EXPECT_LT(im->getCurrentHands(), 20000);
}

TEST_F(ImportManualTest, WriterThatCannotBeginEndsTheRun)
{
    TestWriter::refuseBegin = true;
    writeFile(dir.file("a.txt"), "HAND 1 T\n\n");
    ImportManual::inst()->startImportingFiles(paths({dir.file("a.txt")}), false);
    std::vector<Message> got = messagesOfRun();
    std::vector<Message> expected{{"Import beginning", 0}, {"Unable to begin import process. Reason: no database", 1}};
    EXPECT_EQ(got, expected);
}

} // namespace
