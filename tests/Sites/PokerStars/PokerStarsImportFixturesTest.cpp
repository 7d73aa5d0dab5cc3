// The real PokerStars hand histories through both imports: the manual import
// of the fixture folder, and auto-import of a fixture file written into a
// watched folder in two pieces. The hands go to a writer that stores nothing
// but tells new hands from repeated ones.
#include "TestSupport.h"

#include "ImportFakes.h"
#include "ClientSettings.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "StarsRun.h"
#include "Sites/GenericInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"

#include <wx/dir.h>
#include <wx/utils.h>

#include <iostream>
#include <regex>

using namespace vltest;

namespace {

class StarsImportFixtures : public PokerStarsClientSettings
{
protected:
    void SetUp() override
    {
        PokerStarsClientSettings::SetUp();
        ImportSites::setForTests(&registry);
        ImportWriter::setFactoryForTests(&makeModelWriter);
        registry.sites.push_back(&stars);
        registry.generic = &generic;
        wxMutexLocker lock(storedLock());
        storedHands().clear();
    }
    void TearDown() override
    {
        ImportAuto::inst()->stopImport();
        ImportSites::setForTests(nullptr);
        ImportWriter::setFactoryForTests(nullptr);
        PokerStarsClientSettings::TearDown();
    }

    PokerStarsInterface starsSite;
    GenericInterface genericSite;
    RegisteredSite stars{&starsSite};
    RegisteredSite generic{&genericSite};
    TestSites registry;
};

TEST_F(StarsImportFixtures, ManualImportOfTheCashFolder)
{
    VLTEST_REQUIRE_FIXTURES();
    std::string folder = fixturesDir() + "/handhistories/cash/Stars";
    ImportManual* im = ImportManual::inst();
    ASSERT_EQ(im->startImportingDirectory(wxString::FromUTF8(folder), true, false), wxOK);
    std::vector<wxString> messages;
    for (int waited = 0; waited < 120000; waited += 20) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        im->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i)
            messages.push_back(texts.access(i));
        if (!im->isImporting() && !im->isRunning())
            break;
        wxMilliSleep(20);
    }
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().StartsWith("Import complete. ")) << messages.back();
    int unrecognised = static_cast<int>(std::count(messages.begin(), messages.end(), "Unrecognized file format."));
    // The counts add up to what the folder holds: every hand header is
    // stored, an error, a duplicate or not stored (a cancelled hand, a game
    // that is not stored), and every file of another format is not stored.
    static const std::regex header("(^|\\n)(\\xEF\\xBB\\xBF)?(OBSERVED )?PokerStars (Hand|Game|Zoom Hand|Home Game) #",
                                   std::regex::icase);
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    int headers = 0;
    for (const wxString& file : files) {
        const std::string bytes = readFile(file.utf8_string());
        headers += (int)std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), header), std::sregex_iterator());
    }
    EXPECT_EQ(im->getCurrentHands() + im->getErrorCount() + im->getDuplicateCount() + im->getNotStoredCount(),
              headers + unrecognised)
        << im->getCurrentHands() << " hands, " << im->getErrorCount() << " errors, " << im->getDuplicateCount()
        << " duplicates, " << im->getNotStoredCount() << " not stored";
    EXPECT_EQ(im->getNotStoredCount(), unrecognised + 3) << "the cancelled hand and two Courchevel hands";
    EXPECT_GT(im->getCurrentHands(), 100);
    EXPECT_LE(im->getPercentComplete(), 100) << "unrecognised files leave the total";
}

// A refused hand has one outcome: its error. It is neither rebuilt without
// its number and passed on, nor passed on when a check of its end refuses
// it after it was complete.
TEST_F(StarsImportFixtures, RefusedHandsAreErrorsOnlyAndNeverWritten)
{
    auto hand = [](const char* number, const char* winnerLine) {
        return std::string("PokerStars Hand #") + number +
               ":  Hold'em No Limit ($0.05/$0.10 USD) - 2009/11/25 6:21:05 ET\n"
               "Table 'Alpha' 6-max Seat #1 is the button\n"
               "Seat 1: Ann ($10 in chips)\nSeat 2: Bob ($10 in chips)\n"
               "Ann: posts small blind $0.05\nBob: posts big blind $0.10\n*** HOLE CARDS ***\nAnn: folds\n"
               "Uncalled bet ($0.05) returned to Bob\nBob collected $0.10 from pot\n*** SUMMARY ***\n"
               "Total pot $0.10 | Rake $0\nSeat 1: Ann (button) (small blind) folded before Flop\n" +
               winnerLine + "\n\n\n";
    };
    TempDir dir;
    writeFile(dir.file("hands.txt"), hand("12a34", "Seat 2: Bob (big blind) collected ($0.10)") +
                                         // The winnings without their brackets are not read: the pot
                                         // check at the hand's end refuses it.
                                         hand("1002", "Seat 2: Bob (big blind) collected $0.10") +
                                         hand("1003", "Seat 2: Bob (big blind) collected ($0.10)"));
    ImportManual* im = ImportManual::inst();
    Array<wxString> files;
    files.append(wxString::FromUTF8(dir.file("hands.txt")));
    ASSERT_EQ(im->startImportingFiles(files, false), wxOK);
    std::vector<std::string> errors;
    for (int waited = 0; waited < 60000; waited += 20) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        im->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i)
            if (kinds.access(i) == ImportManual::status_error)
                errors.push_back(texts.access(i).utf8_string());
        if (!im->isImporting() && !im->isRunning())
            break;
        wxMilliSleep(20);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "\t\tInvalid hand number: 12a34 (Line #1)",
                          "\t\tInvalid pot size/winnings for hand #1002 (pot: $0.10; no winner) (Line #30)"}));
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(im->getErrorCount(), 2);
    wxMutexLocker lock(storedLock());
    EXPECT_EQ(storedHands(), (std::set<wxString>{"100:1003"}));
}

TEST_F(StarsImportFixtures, AutoImportFollowsAFixtureWrittenInTwoPieces)
{
    VLTEST_REQUIRE_FIXTURES();
    std::string source = fixturesDir() + "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";
    StarsRun whole;
    ASSERT_TRUE(whole.file(source));
    int expected = static_cast<int>(whole.hands.size());
    ASSERT_GT(expected, 2);

    TempDir dir;
    ::mkdir(dir.file("hands").c_str(), 0700);
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.file("hands")));
    PokerStarsOptions::handHistoryDirectories(folders);
    ImportOptions::moveProcessedFiles(false);

    // The first piece ends inside a hand, past the middle of the file.
    std::string bytes = readFile(source);
    size_t cut = bytes.find("*** FLOP ***", bytes.size() / 2);
    ASSERT_NE(cut, std::string::npos);
    writeFile(dir.file("hands/table.txt"), bytes.substr(0, cut));

    auto imported = [] {
        int n, e, d;
        ImportAuto::inst()->getInfo(n, e, d);
        return n;
    };
    ImportAuto::inst()->startImporting();
    ImportAuto::inst()->startImporting("PokerStars");
    int before = 0;
    for (int waited = 0; waited < 20000 && (before = imported()) == 0; waited += 20)
        wxMilliSleep(20);
    wxMilliSleep(300);
    before = imported();
    EXPECT_GT(before, 0);
    EXPECT_LT(before, expected);

    FILE* f = std::fopen(dir.file("hands/table.txt").c_str(), "ab");
    std::fwrite(bytes.data() + cut, 1, bytes.size() - cut, f);
    std::fclose(f);
    for (int waited = 0; waited < 20000 && imported() < expected - 1; waited += 20)
        wxMilliSleep(20);
    wxMilliSleep(500);
    // The hand cut in two may be lost or counted once; no hand counts twice.
    EXPECT_GE(imported(), expected - 1);
    EXPECT_LE(imported(), expected);
    ImportAuto::inst()->stopImport();
}

} // namespace
