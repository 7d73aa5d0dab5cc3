// The auto-import following a client's folder while the client writes over,
// replaces or makes again a file whose hands were stored already: every hand
// written ends up stored once without a restart, and the status says that
// the file was read again from its start.
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "StoredRowsCheck.h"

#include <cstdio>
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

} // namespace
