// PokerStars auto-import: the watched folders and the memory grabber's scan
// and filing of observed hands.
#include "TestSupport.h"

#include "ClientSettings.h"
#include "ImportFakes.h"
#include "Import/DirectoryMonitor.h"
#include "Import/ImportAuto.h"
#include "Sites/PokerStars/PokerStarsAutoImporter.h"
#include "Sites/PokerStars/PokerStarsMemoryGrabber.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

#include <wx/filename.h>

#include <sys/stat.h>

namespace {

std::vector<wxString> importMessages()
{
    return vltest::takeAutoImportMessages();
}

class PokerStarsAutoImportTest : public PokerStarsClientSettings
{
protected:
    void SetUp() override
    {
        PokerStarsClientSettings::SetUp();
        // Called for its side effect: what an earlier test left in the list is taken and thrown
        // away. NothingConfiguredIsRefused compares the whole list, so one leftover message would
        // fail it.
        importMessages();
        PokerStarsMemoryGrabber::m_hands = 0;
    }
    vltest::TempDir dir;
};

TEST_F(PokerStarsAutoImportTest, WatchesEveryFolderItCanAndFeedsItsTextFiles)
{
    ::mkdir(dir.file("one").c_str(), 0700);
    ::mkdir(dir.file("two").c_str(), 0700);
    ::mkdir(dir.file("two/deeper").c_str(), 0700);
    // Seven files count as text files: e.txt shows that subfolders are searched, f.TXT that the
    // extension's case does not matter. notes.doc below must stay out of the count.
    for (const char* f : {"one/a.txt", "one/b.txt", "one/c.txt", "two/d.txt", "two/deeper/e.txt", "two/f.TXT",
                          "two/g.txt"})
        vltest::writeFile(dir.file(f), "PokerStars Hand #1: test\n");
    vltest::writeFile(dir.file("one/notes.doc"), "x");
    Array<wxString> folders;
    // The folder that does not exist stands between the two good ones, so a total of 7 also shows
    // that its failure does not end the walk over the list.
    for (const char* f : {"one", "missing", "two"})
        folders.append(wxString::FromUTF8(dir.file(f)));
    PokerStarsOptions::handHistoryDirectories(folders);

    PokerStarsAutoImporter importer;
    wxString err;
    EXPECT_EQ(importer.getFileCount(err), 7);
    EXPECT_EQ(err, "Unable to monitor PokerStars directory: " + wxString::FromUTF8(dir.file("missing")));

    Array<SmartPointer<HandHistoryFeeder>> feeders;
    PokerStarsAutoImporter running;
    ASSERT_TRUE(running.load(err));
    running.getNewFeeders(feeders);
    EXPECT_EQ(feeders.getSize(), 7);
    std::vector<wxString> messages = importMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "PokerStars: Found 7 files to monitor."), messages.end());

    // Later passes take only new files.
    vltest::writeFile(dir.file("two/h.txt"), "PokerStars Hand #2: test\n");
    Array<SmartPointer<HandHistoryFeeder>> more;
    running.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(more.access(0)->getFileName(), wxString::FromUTF8(dir.file("two/h.txt")));
    // Both calls to stop write their message, even though the importer has already stopped at the
    // second. The list was emptied by the importMessages call above, so the 2 counted below come
    // from these two calls.
    running.stop();
    running.stop();
    messages = importMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "PokerStars: Stopping auto-import."), 2);
}

TEST_F(PokerStarsAutoImportTest, NothingConfiguredIsRefused)
{
    Array<wxString> none;
    PokerStarsOptions::handHistoryDirectories(none);
    PokerStarsAutoImporter importer;
    wxString err;
    EXPECT_EQ(importer.getFileCount(err), 0);
    EXPECT_EQ(err, "PokerStars auto-importer needs to be configured.");
    std::vector<wxString> messages = importMessages();
    // The whole list is compared: even a refused start is framed by its start and stop messages,
    // with nothing between.
    EXPECT_EQ(messages, (std::vector<wxString>{"PokerStars: Starting auto-import.",
                                               "PokerStars: Stopping auto-import."}));
}

// Builds a finished hand, from its header line to the pot line of the summary. The extra text goes
// between the table line and the seats, which is where a test puts a "Dealt to" line to make the
// hand one that must not be taken.
std::string hand(const std::string& number, const std::string& table, const std::string& extra = "")
{
    return "PokerStars Hand #" + number + ": Hold'em No Limit ($0.01/$0.02) - 2014/03/05 10:00:00 ET\n"
           "Table '" + table + "' 9-max Seat #1 is the button\n" + extra +
           "Seat 1: Alice ($2 in chips)\n*** SUMMARY ***\nTotal pot $0.05\n";
}

// Memory as the client holds it: texts with zero bytes between them, far
// enough apart that a candidate's copy of 4096 bytes holds only its own text.
std::string memoryOf(const std::vector<std::string>& texts)
{
    std::string bytes(64, '\0');
    for (const std::string& t : texts)
        bytes += t + std::string(4100, '\0');
    return bytes;
}

TEST(PokerStarsMemoryScan, TakesCompleteObservedHandsOnce)
{
    PokerStarsMemoryGrabber::m_hands = 0;
    PokerStarsMemoryGrabber grabber{PokerStarsMemoryGrabber::NoThread()};
    // The euro sign is the single byte 80 here and three UTF-8 bytes in the expected text. The
    // literals are split after \x80 because a hex escape runs on over following hex digits and
    // would swallow the 0 of 0.01.
    std::string euroHeader = "PokerStars Hand #7: Hold'em No Limit (\x80" "0.01/\x80" "0.02)\nTable 'Euro' 6-max\n"
                             "Seat 1: Bob (\x80" "2)\n*** SUMMARY ***\n";
    std::string badHeader = "PokerStars Hand #8: Hold'em \xE9t\xE9\nTable 'Bad'\n*** SUMMARY ***\n";
    std::string home = "PokerStars Home Game #9: Club\nTable 'Home'\n*** SUMMARY ***\n";
    // Of these eight texts, 1, 7 and 9 are taken. Hand 2 has a "Dealt to" line, 3 has no summary,
    // 8 has E9 bytes in its header and the second 1 repeats a header. Those four are still
    // candidates, which with the three taken makes 7; #x has no number and is not one.
    std::string memory = memoryOf({hand("1", "Alhena III"), hand("2", "Mine", "Dealt to Alice [Ah Kh]\n"),
                                   "PokerStars Hand #3: unfinished\nTable 'Open'\n", euroHeader, badHeader, home,
                                   hand("1", "Alhena III"), "PokerStars Hand #x: no number\n"});
    std::vector<std::string> found;
    int candidates = 0;
    grabber.scanRegion(reinterpret_cast<const unsigned char*>(memory.data()), memory.size(), found, candidates);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], hand("1", "Alhena III"));
    EXPECT_EQ(found[1], "PokerStars Hand #7: Hold'em No Limit (\xE2\x82\xAC" "0.01/\xE2\x82\xAC" "0.02)\n"
                        "Table 'Euro' 6-max\nSeat 1: Bob (\xE2\x82\xAC" "2)\n*** SUMMARY ***\n");
    EXPECT_EQ(found[2], home);
    EXPECT_EQ(candidates, 7) << "every header with a number is a candidate";

    // A later scan does not take the same header again.
    found.clear();
    grabber.scanRegion(reinterpret_cast<const unsigned char*>(memory.data()), memory.size(), found, candidates);
    EXPECT_TRUE(found.empty());
}

TEST(PokerStarsMemoryScan, FilesTablesCountsHandsAndStopsAtTheLimit)
{
    PokerStarsMemoryGrabber::m_hands = 0;
    PokerStarsMemoryGrabber::m_limitBoxesShown = 0;
    // Declared outside the block so that the name outlives the grabber, whose destruction the last
    // check looks at.
    wxString file;
    {
        PokerStarsMemoryGrabber grabber{PokerStarsMemoryGrabber::NoThread()};
        EXPECT_EQ(grabber.getTableFile("Alhena III"), "");
        grabber.fileTexts({hand("10", "Alhena III"), "no table here"});
        file = grabber.getTableFile("Alhena III");
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(wxFileName(file).GetFullName().StartsWith("VL3STARS"));
        EXPECT_EQ(PokerStarsMemoryGrabber::m_hands, 0) << "a table's first scan is not counted";

        // After hand 10, 11 is higher and taken, 9 is below 11 and dropped, and the second 11 is
        // equal and taken: two counted.
        grabber.fileTexts({hand("11", "Alhena III"), hand("9", "Alhena III"), hand("11", "Alhena III")});
        EXPECT_EQ(PokerStarsMemoryGrabber::m_hands, 2) << "a lower number is dropped, an equal one taken";
        // The table's first text gets the OBSERVED mark; the two filed later are appended bare,
        // between the same separator lines.
        EXPECT_EQ(vltest::readFile(file.utf8_string()),
                  "---\r\n\r\nOBSERVED " + hand("10", "Alhena III") + "\r\n\r\n---\r\n" + "---\r\n\r\n" +
                      hand("11", "Alhena III") + "\r\n\r\n---\r\n" + "---\r\n\r\n" + hand("11", "Alhena III") +
                      "\r\n\r\n---\r\n");

        Array<wxString> got = grabber.getNewTables();
        EXPECT_EQ(got.getSize(), 1);
        EXPECT_EQ(grabber.getNewTables().getSize(), 0) << "each table is reported once";

        // At 29 counted hands, three more: all stored, the box shown once, at
        // the 31st.
        PokerStarsMemoryGrabber::m_hands = 29;
        grabber.fileTexts({hand("12", "Alhena III"), hand("13", "Alhena III"), hand("14", "Alhena III")});
        EXPECT_EQ(PokerStarsMemoryGrabber::m_hands, 32);
        EXPECT_EQ(PokerStarsMemoryGrabber::m_limitBoxesShown, 1);
        EXPECT_FALSE(Options::getString("Site.PokerStars", "PSMG", "").empty());
        // A new table's text right after the 31st leaves the count at 31: the
        // message repeats.
        PokerStarsMemoryGrabber::m_hands = 29;
        // Hand 15 makes 30 and 16 makes 31, which shows the second box. The Nembus hand is a first
        // scan and not counted, so the count is still 31 after it and the third box follows.
        grabber.fileTexts({hand("15", "Alhena III"), hand("16", "Alhena III"), hand("1", "Nembus")});
        EXPECT_EQ(PokerStarsMemoryGrabber::m_hands, 31);
        EXPECT_EQ(PokerStarsMemoryGrabber::m_limitBoxesShown, 3);

        // From the next scan on every text carries the mark.
        std::string memory = memoryOf({hand("17", "Alhena III")});
        std::vector<std::string> found;
        int candidates = 0;
        grabber.scanRegion(reinterpret_cast<const unsigned char*>(memory.data()), memory.size(), found, candidates);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], "OBSERVED " + hand("17", "Alhena III"));
    }
    EXPECT_FALSE(wxFileExists(file)) << "the grabber removes its files";
}

} // namespace
