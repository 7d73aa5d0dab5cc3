// The auto-import following a client's folders: a file that the client
// writes over, replaces or makes again after its hands were stored, and a
// file that two configured folders list. Every hand written ends up stored
// once, without a restart, and reaches table tracking (the HUD) once.
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "StoredRowsCheck.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/ImportServices.h"

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class LiveFileChanges : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
    }
};

// Hands of the one cash table the client writes to table.txt.
std::string tableHands(long first, int count)
{
    return vltest::starsCashHands(first, count, 1);
}

// Writes 36 other hands over the file's hands 100002 to 100037, in place:
// its first two and last two hands, more than a kilobyte each way, stay.
void writeOverTheMiddle(const std::string& table)
{
    const std::string kept = tableHands(100000, 2), over = tableHands(100040, 36);
    ASSERT_EQ(over.size(), tableHands(100002, 36).size());
    ASSERT_GT(kept.size(), 1024u);
    FILE* f = std::fopen(table.c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fseek(f, static_cast<long>(kept.size()), SEEK_SET);
    std::fwrite(over.data(), 1, over.size(), f);
    std::fclose(f);
}

// Writes the byte over the one at offset at of the file's first text, then
// puts its access and modification times back as they were: only its change
// time tells of the write.
void writeByteKeepingTimes(const std::string& table, const std::string& text, size_t at, char byte)
{
    const size_t where = vltest::readFile(table).find(text);
    ASSERT_NE(where, std::string::npos);
    struct stat before;
    ASSERT_EQ(::stat(table.c_str(), &before), 0);
    FILE* f = std::fopen(table.c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fseek(f, static_cast<long>(where + at), SEEK_SET);
    std::fputc(byte, f);
    std::fclose(f);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, table.c_str(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(::stat(table.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(LiveFileChanges, EveryHandOfAFileWrittenOverReplacedOrMadeAgainIsStoredOnce)
{
    struct Case
    {
        const char* what;
        // Done to the file once its first 40 hands (100000 to 100039) are
        // stored: table is its path, spare a path outside the folder.
        std::function<void(const std::string& table, const std::string& spare)> change;
        // The hands stored in the end: 100000 and on.
        int stored;
    };
    const Case cases[] = {
        {"emptied and written with 30 other hands (fewer bytes)",
         [](const std::string& table, const std::string&) { vltest::writeFile(table, tableHands(100040, 30)); }, 70},
        {"emptied and written with 150 other hands (more bytes)",
         [](const std::string& table, const std::string&) { vltest::writeFile(table, tableHands(100040, 150)); }, 190},
        {"emptied and written with 40 other hands of the same length",
         [](const std::string& table, const std::string&) { vltest::writeFile(table, tableHands(100040, 40)); }, 80},
        {"its hands and 30 more written to table.txt.tmp, renamed over it, then 20 appended",
         [](const std::string& table, const std::string&) {
             vltest::writeFile(table + ".tmp", tableHands(100000, 70));
             ASSERT_EQ(std::rename((table + ".tmp").c_str(), table.c_str()), 0);
             vltest::appendToFile(table, tableHands(100070, 20));
         },
         90},
        {"a file of 30 other hands renamed over it",
         [](const std::string& table, const std::string& spare) {
             vltest::writeFile(spare, tableHands(100040, 30));
             ASSERT_EQ(std::rename(spare.c_str(), table.c_str()), 0);
         },
         70},
        {"36 of its hands written over in place, its first and last kilobyte kept (same length)",
         [](const std::string& table, const std::string&) { writeOverTheMiddle(table); }, 76},
        {"36 of its hands written over in place, its first and last kilobyte kept, then 20 appended (longer)",
         [](const std::string& table, const std::string&) {
             writeOverTheMiddle(table);
             vltest::appendToFile(table, tableHands(100076, 20));
         },
         96},
        {"one byte inside written over, its length and modification time kept (hand 100020 made 100040)",
         [](const std::string& table, const std::string&) { writeByteKeepingTimes(table, "#100020:", 5, '4'); },
         41},
        {"deleted, and made again a second later with 30 other hands",
         [](const std::string& table, const std::string&) {
             ASSERT_EQ(::unlink(table.c_str()), 0);
             wxMilliSleep(1000);
             vltest::writeFile(table, tableHands(100040, 30));
         },
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::TempDir prefs, folder, outside;
        const std::string table = folder.file("table.txt");
        vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveFiles");
        live.begin();
        vltest::appendToFile(table, tableHands(100000, 40));
        ASSERT_TRUE(live.waitForStored(40)) << live.allSaid();

        c.change(table, outside.file("other.txt"));
        EXPECT_TRUE(live.waitForStored(c.stored)) << live.allSaid();
        live.stop();
        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, c.stored)) << live.allSaid();
        const vltest::LiveStarsImport::Counts counts = live.counts();
        EXPECT_EQ(counts.imported, c.stored);
        EXPECT_EQ(counts.errors, 0);
        bool toldOfIt = false;
        for (const wxString& m : live.messages())
            toldOfIt = toldOfIt || (m.StartsWith("PokerStars: " + wxString::FromUTF8(table) + " ") &&
                                    m.EndsWith(": it is read again from its start; the hands already stored are "
                                               "skipped as duplicates."));
        EXPECT_TRUE(toldOfIt) << live.allSaid();
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
}

// A file the client only appends to, a hand at a time and one hand in two
// pieces, is never read again: no hand comes twice.
TEST_F(LiveFileChanges, AFileThatOnlyGrowsIsNotReadAgain)
{
    vltest::TempDir prefs, folder;
    const std::string table = folder.file("table.txt");
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveGrows");
    live.begin();
    vltest::appendToFile(table, tableHands(100000, 40));
    ASSERT_TRUE(live.waitForStored(40)) << live.allSaid();
    for (int i = 0; i < 5; ++i) {
        vltest::appendToFile(table, tableHands(100040 + i, 1));
        ASSERT_TRUE(live.waitForStored(41 + i)) << live.allSaid();
    }
    const std::string last = tableHands(100045, 1);
    vltest::appendToFile(table, last.substr(0, last.size() / 2));
    wxMilliSleep(300);
    vltest::appendToFile(table, last.substr(last.size() / 2));
    EXPECT_TRUE(live.waitForStored(46)) << live.allSaid();
    live.stop();
    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, 46));
    const vltest::LiveStarsImport::Counts counts = live.counts();
    EXPECT_EQ(counts.imported, 46);
    EXPECT_EQ(counts.duplicates, 0) << live.allSaid();
    EXPECT_EQ(counts.errors, 0);
    EXPECT_FALSE(live.said("read again from its start")) << live.allSaid();
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

// The hands handed to table tracking, by number.
std::map<wxString, int> g_trackedHands;
void countTrackedHand(HandHistoryDatabase& hand)
{
    ++g_trackedHands[hand.accessHandInfo().hand_no];
}

// A folder and its sub-folder, both configured: a file in the sub-folder,
// there before the start or made during the run, has one feeder.
TEST_F(LiveFileChanges, AFileThatTwoConfiguredFoldersListIsFedOnce)
{
    vltest::TempDir prefs, folder;
    const std::string sub = folder.file("sub");
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    const std::string before = sub + "/before.txt", during = sub + "/during.txt";
    vltest::writeFile(before, tableHands(100000, 10));
    g_trackedHands.clear();
    importSetTrackingForTests(&countTrackedHand);
    {
        vltest::LiveStarsImport live(prefs.path(), {folder.path(), sub}, "LiveFolders");
        live.begin();
        ASSERT_TRUE(live.waitForStored(10)) << live.allSaid();
        vltest::appendToFile(during, vltest::starsCashHands(200000, 10, 2));
        ASSERT_TRUE(live.waitForStored(20)) << live.allSaid();
        vltest::appendToFile(before, tableHands(100010, 5));
        EXPECT_TRUE(live.waitForStored(25)) << live.allSaid();
        live.stop();
        const vltest::LiveStarsImport::Counts counts = live.counts();
        EXPECT_EQ(counts.imported, 25);
        EXPECT_EQ(counts.duplicates, 0) << "no hand was read twice";
        EXPECT_EQ(counts.errors, 0);
        EXPECT_TRUE(live.said("PokerStars: Found 1 files to monitor.")) << live.allSaid();
        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, 15) + vltest::handNumbers(200000, 10));
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
    importSetTrackingForTests(nullptr);
    // The newest hand of each read went to tracking, each once.
    for (const char* last : {"100009", "200009", "100014"})
        EXPECT_EQ(g_trackedHands[last], 1) << last;
    for (const auto& [hand, times] : g_trackedHands)
        EXPECT_EQ(times, 1) << "hand " << hand;
}

} // namespace
