// Manual import of files and folders through stand-in sites and writer: site
// detection, counters, messages and their log, refused and stopped runs.
#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "Import/ImportManual.h"
#include "Foundation/Profiler.h"

#include <wx/utils.h>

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
        {"\t\t+ Complete (2 hands, 1 errors, 1 duplicates)", 0},
        {"Import file:\t" + wxString::FromUTF8(dir.file("notes.txt")), 0},
        {"Unrecognized file format.", 2},
        {"Import file:\t" + wxString::FromUTF8(dir.file("u16.txt")), 0},
        {"\t\t+ Complete (1 hands, 0 errors, 0 duplicates)", 0},
        {"Import complete. 3 hands in 4 files were imported. (1 errors, 1 duplicates)", 0},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(im->getCurrentHands(), 3);
    EXPECT_EQ(im->getErrorCount(), 1);
    EXPECT_EQ(im->getDuplicateCount(), 1);
    EXPECT_FALSE(im->isImporting());

    std::string log = readFile(ImportManual::getLogFileName().utf8_string());
    EXPECT_NE(log.find(": Warning: Unrecognized file format.\n"), std::string::npos);
    EXPECT_NE(log.find(": Info: Import complete. 3 hands in 4 files"), std::string::npos);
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
    EXPECT_EQ(im->getTimeRemaining(), -1) << "under 15 seconds of writing";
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
