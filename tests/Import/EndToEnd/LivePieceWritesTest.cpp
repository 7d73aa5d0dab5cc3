// The auto-import following a file that the client writes in small pieces
// through one handle, so that the import often reads it in the middle of a
// line and the file has grown again by the time it looks at its length.
// Every hand is stored once, as the same hands appended whole are: no line
// is handed to the reader before its end.
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "StoredRowsCheck.h"

#include "Import/HandHistoryFeeder.h"

#include <chrono>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

class LivePieceWrites : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
    }
    void TearDown() override
    {
        HandHistoryFeederText::setSettleForTests(15000);
        FreshSettings::TearDown();
    }
};

// What the import stored of each hand: every player row with all its figures
// (the keys, which depend on the order of the writes, left out) and the
// stored text, by hand number and player name.
std::string storedHands(const vltest::PgTestDatabase& db)
{
    return db.scalar("SELECT string_agg(s.hand_no || ' ' || p.player_name || ' ' || "
                     "(to_jsonb(hps) - 'id_hand' - 'id_player' - 'id_player_real' - 'id_session')::text, "
                     "E'\\n' ORDER BY s.hand_no, p.player_name) "
                     "FROM holdem_hand_player_statistics hps JOIN holdem_hand_summary s USING (id_hand) "
                     "JOIN player p ON p.id_player = hps.id_player") +
           "\n" +
           db.scalar("SELECT string_agg(s.hand_no || E'\\n' || h.history, E'\\n' ORDER BY s.hand_no) "
                     "FROM holdem_hand_histories h JOIN holdem_hand_summary s USING (id_hand)");
}

// The hands appended to a followed file whole, as stored.
std::string storedWhenAppendedWhole(const std::string& hands, int count)
{
    vltest::TempDir prefs, folder;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveWhole");
    live.begin();
    vltest::appendToFile(folder.file("table.txt"), hands);
    EXPECT_TRUE(live.waitForStored(count)) << live.allSaid();
    live.stop();
    return storedHands(*live.db);
}

// Writes bytes to path through one handle, in pieces of 1 to largest bytes
// (sizes drawn from seed), each a write of its own with a pause of some
// microseconds after it, as a client that flushes as it goes.
void writeInPieces(const std::string& path, const std::string& bytes, size_t largest, unsigned seed)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    std::mt19937 draw(seed);
    std::uniform_int_distribution<size_t> size(1, largest);
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min(size(draw), bytes.size() - at);
        ASSERT_EQ(::write(fd, bytes.data() + at, piece), static_cast<ssize_t>(piece));
        at += piece;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(15);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    ::close(fd);
}

TEST_F(LivePieceWrites, HandsWrittenAByteOrAFewBytesAtATimeAreStoredAsWhenAppendedWhole)
{
    const int count = 40;
    const std::string hands = vltest::starsCashHands(100000, count, 1);
    const std::string whole = storedWhenAppendedWhole(hands, count);
    ASSERT_NE(whole.find("\"amt_won\""), std::string::npos) << whole;

    struct Writer
    {
        const char* what;
        size_t largest;
    };
    for (const Writer writer : {Writer{"a byte at a time", 1}, Writer{"pieces of 1 to 7 bytes", 7}}) {
        for (unsigned run = 0; run < 10; ++run) {
            SCOPED_TRACE(std::string(writer.what) + ", run " + std::to_string(run));
            vltest::TempDir prefs, folder;
            const std::string table = folder.file("table.txt");
            vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LivePieces");
            live.begin();
            writeInPieces(table, hands, writer.largest, run);
            EXPECT_TRUE(live.waitForStored(count)) << live.allSaid();
            live.stop();
            const vltest::LiveStarsImport::Counts counts = live.counts();
            EXPECT_EQ(counts.imported, count);
            EXPECT_EQ(counts.errors, 0) << live.allSaid();
            EXPECT_EQ(counts.duplicates, 0);
            EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, count));
            EXPECT_EQ(storedHands(*live.db), whole);
            EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
            if (HasFailure())
                return;
        }
    }
}

// A last line that the client never ends (the file stops growing before its
// line end) is still read once the file stayed unchanged for the settle
// time, and its hand stored as the same hand written whole.
TEST_F(LivePieceWrites, ALastLineWithoutItsEndIsReadWhenTheFileStopsGrowing)
{
    HandHistoryFeederText::setSettleForTests(300);
    std::string hands = vltest::starsCashHands(100000, 4, 1);
    while (!hands.empty() && hands.back() == '\n')
        hands.pop_back();
    ASSERT_EQ(hands.substr(hands.rfind('\n') + 1), "Seat 3: Cid1 (big blind) folded on the Flop");
    const std::string whole = storedWhenAppendedWhole(vltest::starsCashHands(100000, 4, 1), 4);

    vltest::TempDir prefs, folder;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveLastLine");
    live.begin();
    vltest::appendToFile(folder.file("table.txt"), hands);
    EXPECT_TRUE(live.waitForStored(4, 20000)) << live.allSaid();
    live.stop();
    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, 4));
    EXPECT_EQ(live.counts().errors, 0) << live.allSaid();
    EXPECT_EQ(storedHands(*live.db), whole);
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

} // namespace
