// 888 Poker hand-grabber folders on real folders (inotify): the feeder
// reads files present first, then new ones, waits for a file still being
// written, gives up a file that never completes, moves what it fed; the
// auto-importer hands such folders to it.
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Import/DirectoryMonitor.h"
#include "Import/ImportOptions.h"
#include "Sites/Pacific/PacificAutoImporter.h"
#include "Sites/Pacific/PacificHandHistory.h"
#include "Sites/Pacific/PacificHandHistoryFeeder.h"
#include "Sites/Pacific/PacificOptions.h"

#include <wx/dir.h>

#include <algorithm>

namespace {

// Time in milliseconds as the feeder sees it. The tests move it by hand, so waiting for an
// unfinished file takes no real time; SetUp puts it back to 1000 before each test.
int64_t g_now = 0;
int64_t fakeClock()
{
    return g_now;
}

// With complete false the text stops right after the summary heading, before the "collected" line.
// The feeder takes such a file for one still being written, so a test can produce both states of
// the same hand from one number.
std::string handText(int number, bool complete = true)
{
    std::string text = "#Game No : " + std::to_string(number) + "\n***** 888poker Hand History for Game " +
                       std::to_string(number) +
                       " *****\n$0.01/$0.02 Blinds No Limit Holdem - *** 28 05 2014 14:51:44\n"
                       "Table Lisbon (Real Money)\nSeat 1 is the button\nSeat 1: A ( $1 )\nSeat 2: B ( $1 )\n"
                       "A posts small blind [$0.01]\nB posts big blind [$0.02]\n** Dealing down cards **\nA folds\n"
                       "** Summary **\n";
    if (complete)
        text += "B collected [ $0.03 ]\n";
    return text;
}

// Bare names of the files in the folder itself, without subfolders. They are sorted because a
// directory is listed in no fixed order and the tests compare whole lists.
std::vector<std::string> namesIn(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &found, wxEmptyString, wxDIR_FILES);
    std::vector<std::string> names;
    for (const wxString& f : found)
        names.push_back(f.AfterLast('/').utf8_string());
    std::sort(names.begin(), names.end());
    return names;
}

class PacificGrabber : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        g_now = 1000;
        // The clock belongs to the class, not to one feeder, so it outlasts the test. TearDown has
        // to take it away again, or feeders made later would run on a time that stands still.
        PacificHandHistoryFeeder::setClockForTests(&fakeClock);
        ImportOptions::moveProcessedFiles(false);
    }
    void TearDown() override { PacificHandHistoryFeeder::setClockForTests(nullptr); }

    // One pass of the auto-import driver over the feeder: lines while it
    // can go on, when it is not complete.
    static void pass(HandHistoryFeeder& feeder, HandHistory& parser)
    {
        if (feeder.isComplete())
            return;
        // The bound turns a feeder that keeps saying it can go on into a failed expectation
        // instead of a test that hangs.
        for (int guard = 0; guard < 10000; ++guard) {
            feeder.process(parser);
            if (!feeder.canProcessNow())
                break;
        }
    }
    static std::vector<std::string> handsFed(ParserEvents& events)
    {
        // Cutting at the first bar keeps the event name and its first argument:
        // "HandBegin(1|2014-05-28 14:51:44|0)" becomes "HandBegin(1". Taking the events also
        // empties the record, so a check sees just what came since the one before it.
        std::vector<std::string> hands;
        for (const std::string& e : events.take({"HandBegin", "HandEnd"}))
            hands.push_back(e.substr(0, e.find('|')));
        return hands;
    }
};

} // namespace

TEST_F(PacificGrabber, FeedsPresentFilesThenNewOnesAndWaitsForIncompleteOnes)
{
    vltest::TempDir grabber;
    vltest::writeFile(grabber.file("hand_1.txt"), handText(1));
    vltest::writeFile(grabber.file("hands.txt"), handText(9)); // not a grabber file name
    PacificHandHistory parser;
    ParserEvents events(parser);
    // Kept outside the block because the id is used once more after the feeder that started the
    // watch is gone.
    int watch = -1;
    {
        PacificHandHistoryFeeder feeder;
        wxString error;
        ASSERT_TRUE(feeder.monitorDirectory(wxString::FromUTF8(grabber.path()), error)) << error;
        watch = feeder.watchId();
        EXPECT_FALSE(feeder.isComplete());
        pass(feeder, parser);
        EXPECT_EQ(handsFed(events), (std::vector<std::string>{"HandBegin(1", "HandEnd(0"}));
        EXPECT_EQ(feeder.getFileName(), wxString::FromUTF8(grabber.file("hand_1.txt")));
        EXPECT_TRUE(feeder.isComplete());

        // A file caught while it is written: not fed, not lost.
        vltest::writeFile(grabber.file("hand_2.txt"), handText(2, false));
        // No pass has run since the file was written, so isComplete() itself has to notice new
        // files. pass() depends on this: it returns at once when the feeder reports that it is
        // complete.
        EXPECT_FALSE(feeder.isComplete());
        pass(feeder, parser);
        EXPECT_TRUE(handsFed(events).empty());
        g_now += 5000;
        // The whole text replaces the half-written one. A single HandBegin for hand 2 shows that
        // the feeder reads the file from its start and had passed on nothing of the first version.
        vltest::writeFile(grabber.file("hand_2.txt"), handText(2));
        pass(feeder, parser);
        EXPECT_EQ(handsFed(events), (std::vector<std::string>{"HandBegin(2", "HandEnd(0"}));

        // One that never completes is given up after the limit, by name, and left in place.
        vltest::writeFile(grabber.file("hand_3.txt"), handText(3, false));
        // Throws away messages from the steps before, so that the comparison below sees the giving
        // up and nothing else.
        vltest::takeAutoImportMessages();
        EXPECT_FALSE(feeder.isComplete());
        pass(feeder, parser);
        // The wait runs from the pass that first saw the unfinished file. One millisecond short of
        // the limit the file is still pending; at exactly the limit it is given up.
        g_now += PacificHandHistoryFeeder::kUnchangedLimitMs - 1;
        pass(feeder, parser);
        EXPECT_FALSE(feeder.isComplete());
        g_now += 1;
        pass(feeder, parser);
        EXPECT_TRUE(feeder.isComplete());
        EXPECT_EQ(vltest::takeAutoImportMessages(),
                  std::vector<wxString>{"888 Poker: File not complete, not imported: " +
                                        wxString::FromUTF8(grabber.file("hand_3.txt"))});
        EXPECT_TRUE(handsFed(events).empty());

        // A file gone before it is read.
        vltest::writeFile(grabber.file("hand_4.txt"), handText(4));
        EXPECT_FALSE(feeder.isComplete());
        // Removed after isComplete() has reported it, so the next pass meets a name with no file
        // behind it. The feeder must drop the name, with no event and without waiting for the
        // file.
        wxRemoveFile(wxString::FromUTF8(grabber.file("hand_4.txt")));
        pass(feeder, parser);
        EXPECT_TRUE(feeder.isComplete());
        EXPECT_TRUE(handsFed(events).empty());
    }
    // Moving is off: every file stays; the watch ended with the feeder.
    EXPECT_EQ(namesIn(grabber.path()), (std::vector<std::string>{"hand_1.txt", "hand_2.txt", "hand_3.txt", "hands.txt"}));
    // Four files are still in the folder, so a size of 0 means that the watch has gone, not that
    // there was nothing to list.
    EXPECT_EQ(DirectoryMonitor::inst()->getAllFiles(watch, true, false).getSize(), 0);
}

TEST_F(PacificGrabber, FedFilesAreMovedWithFreeNames)
{
    vltest::TempDir grabber, processed;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(processed.path()));
    // Both names are occupied, so the search for a free one has to go two steps: hand_7.txt is
    // taken, hand_7_1.txt is taken, hand_7_2.txt is used. Neither older file may be overwritten.
    vltest::writeFile(processed.file("hand_7.txt"), "older");
    vltest::writeFile(processed.file("hand_7_1.txt"), "older");
    vltest::writeFile(grabber.file("hand_7.txt"), handText(7));
    vltest::writeFile(grabber.file("hand_8.txt"), handText(8, false));
    {
        PacificHandHistory parser;
        PacificHandHistoryFeeder feeder;
        wxString error;
        ASSERT_TRUE(feeder.monitorDirectory(wxString::FromUTF8(grabber.path()), error));
        // The clock stands still between the two passes, so hand_8.txt is still within its waiting
        // time when the feeder is destroyed.
        pass(feeder, parser);
        pass(feeder, parser);
    }
    // Only the fed file moves; the incomplete one waits for the next run.
    EXPECT_EQ(namesIn(grabber.path()), std::vector<std::string>{"hand_8.txt"});
    EXPECT_EQ(namesIn(processed.path()), (std::vector<std::string>{"hand_7.txt", "hand_7_1.txt", "hand_7_2.txt"}));
    EXPECT_EQ(vltest::readFile(processed.file("hand_7_2.txt")), handText(7));
}

TEST_F(PacificGrabber, FeederRefusesFilesAndMissingFolders)
{
    PacificHandHistoryFeeder feeder;
    wxString error;
    EXPECT_FALSE(feeder.loadFile("/tmp/x.txt", true, error));
    EXPECT_EQ(error, "The Pacific hand history feeder does not load files");
    // The importer test below expects this same sentence again, as the reason inside its own
    // message.
    EXPECT_FALSE(feeder.monitorDirectory("/no/such/grabber", error));
    EXPECT_EQ(error, "Unable to monitor directory for file changes: /no/such/grabber");
}

TEST_F(PacificGrabber, AutoImporterGivesGrabberFoldersTheirOwnFeeder)
{
    vltest::TempDir home;
    const std::string history = home.path() + "/888/HandHistory", grabber = home.path() + "/HandGrabber";
    wxFileName::Mkdir(wxString::FromUTF8(history), 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(wxString::FromUTF8(grabber), 0700, wxPATH_MKDIR_FULL);
    vltest::writeFile(history + "/session.txt", handText(1));
    vltest::writeFile(grabber + "/hand_2.txt", handText(2));
    // Written in lower case, unlike "HandGrabber" above. The reason expected for it is the grabber
    // feeder's own, so the folder name must be recognised in either spelling.
    const wxString missing = wxString::FromUTF8(home.path() + "/gone/handgrabber");
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(history));
    folders.append(wxString::FromUTF8(grabber));
    folders.append(missing);
    PacificOptions::handHistoryDirectories(folders);

    vltest::takeAutoImportMessages();
    PacificAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    // One feeder for session.txt and one for the grabber folder. The missing folder gives a
    // message but no feeder, and load() still succeeds.
    EXPECT_EQ(feeders.getSize(), 2);
    // "Found 1 files" counts session.txt alone; hand_2.txt is left to the feeder of its folder.
    // The messages are compared in order, so the grabber folders are reported before the first
    // ordinary file is loaded.
    EXPECT_EQ(vltest::takeAutoImportMessages(),
              (std::vector<wxString>{"888 Poker: Starting auto-import.", "888 Poker: Found 1 files to monitor.",
                                     "Monitoring hand grabber directory: " + wxString::FromUTF8(grabber),
                                     "Unable to monitor directory: " + missing +
                                         " (Reason: Unable to monitor directory for file changes: " + missing + ")",
                                     "888 Poker: Loading hand history file: " + wxString::FromUTF8(history) +
                                         "/session.txt"}));
    importer.stop();

    PacificOptions::handHistoryDirectories(Array<wxString>());
    PacificAutoImporter none;
    EXPECT_FALSE(none.load(err));
    EXPECT_EQ(err, "888 Poker auto-importer needs to be configured.");
}
