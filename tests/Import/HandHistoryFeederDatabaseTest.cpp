// The stored-hand feeder: hands read one by one through a query, each fed
// line by line with an empty line after it.
#include "TestSupport.h"

#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"
#include "Database/SQLiteConnection.h"

#include <vector>

namespace {

// These tests run the stored-hand feeder against a small SQLite table and record what reaches the
// parser. A result set supplies the keys, the feeder puts each key into the query text, and the
// rows found are split into lines that arrive one per call of process. The fixture opens a new
// database for each test, and keys builds the key list from an SQL fragment. Loading comes first,
// then process is repeated until isComplete reports the end.
class LineParser : public HandHistory
{
public:
    LineParser() : HandHistory("Lines", "TestSite", 0) {}
    void nextLine(const wxString& line) override
    {
        lines.push_back(line);
        // The put-back line must arrive before the rest of the stored text: after "PUSHBACK" comes
        // "again", then "nine".
        if (line == "PUSHBACK")
            pushLine("again", true);
    }
    std::vector<wxString> lines;
};

class FeederDatabaseTest : public ::testing::Test
{
protected:
    vltest::TempDir dir;
    // Declared after dir, so it is destroyed first and lets go of the database before the
    // directory object is destroyed.
    SmartPointer<Connection> connection;

    void SetUp() override
    {
        SQLiteConnection* c = new SQLiteConnection;
        connection = c;
        wxString err;
        ASSERT_TRUE(c->connect(dir.file("stored.db"), err, true)) << err;
        for (const char* sql : {"CREATE TABLE hands (id INTEGER, part INTEGER, body TEXT);",
                                "INSERT INTO hands VALUES (7, 1, 'Hand seven  ');",
                                "INSERT INTO hands VALUES (7, 2, 'seven again');",
                                "INSERT INTO hands VALUES (9, 1, 'PUSHBACK\nnine');"})
            ASSERT_FALSE(c->execute(sql, err).isNull()) << err;
    }

    // The first SELECT names the column v but yields no row, so an empty list is still valid SQL
    // with zero keys, and " UNION ALL SELECT 7" gives exactly one.
    SmartPointer<ResultSet> keys(const char* list)
    {
        wxString err;
        return connection->execute(wxString("SELECT v FROM (SELECT 0 AS v WHERE 0") + list + ");", err);
    }
};

const char* kQuery = "SELECT body FROM hands WHERE id = %d ORDER BY part;";

TEST_F(FeederDatabaseTest, FeedsEachStoredHandAndSkipsAMissingOne)
{
    HandHistoryFeederDatabase feeder;
    wxString err;
    ASSERT_TRUE(feeder.load(connection, keys(" UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9"), kQuery, err));
    EXPECT_EQ(feeder.getInfoProgress(), "0 out of 3");

    LineParser parser;
    int calls = 0;
    // The limit on calls turns a feeder that never completes into a failed expectation instead of
    // a hang.
    while (!feeder.isComplete() && calls < 100) {
        feeder.process(parser);
        ++calls;
        if (parser.lines.size() == 1) {
            EXPECT_EQ(feeder.getInfoProgress(), "1 out of 3 (id: 7)");
            EXPECT_EQ(feeder.bytesRead(), 1024);
        }
    }
    // Hand 7 has two rows, each followed by an empty line; key 8 has no row and
    // gives one empty line; the put-back line of hand 9 comes next.
    std::vector<wxString> expected{"Hand seven", "", "seven again", "", "", "PUSHBACK", "again", "nine", ""};
    EXPECT_EQ(parser.lines, expected);
    // The count advances by 1024 per key: 1024 while on hand 7, and 4096 once the position has
    // passed all three.
    EXPECT_EQ(feeder.bytesRead(), 4 * 1024); // one past the last key
    EXPECT_FALSE(feeder.canProcessNow());
    EXPECT_TRUE(feeder.atLastHand());
    EXPECT_TRUE(feeder.getFileName().empty());
}

TEST_F(FeederDatabaseTest, KeysPastTwoToTheThirtyFirstReachTheirHand)
{
    // Sites number their hands past 2^31; such a key read as an int would
    // fetch nothing and the hand would be lost without a word.
    wxString err;
    // Cut to 32 bits this key would be 1055903488, which matches no row.
    ASSERT_FALSE(connection->execute("INSERT INTO hands VALUES (258753941248, 1, 'big hand');", err).isNull()) << err;
    HandHistoryFeederDatabase feeder;
    ASSERT_TRUE(feeder.load(connection, keys(" UNION ALL SELECT 258753941248"), kQuery, err));
    LineParser parser;
    wxString progress;
    for (int calls = 0; !feeder.isComplete() && calls < 100; ++calls) {
        feeder.process(parser);
        // Taken while the first line is the only one, since the position moves on afterwards.
        if (parser.lines.size() == 1)
            progress = feeder.getInfoProgress();
    }
    EXPECT_EQ(parser.lines, (std::vector<wxString>{"big hand", ""}));
    EXPECT_EQ(progress, "1 out of 1 (id: 258753941248)");
}

TEST_F(FeederDatabaseTest, NoKeysCompletesAfterOneCall)
{
    HandHistoryFeederDatabase feeder;
    wxString err;
    ASSERT_TRUE(feeder.load(connection, keys(""), kQuery, err));
    // Even an empty key list is noticed only by process, not by load.
    EXPECT_FALSE(feeder.isComplete());
    LineParser parser;
    feeder.process(parser);
    EXPECT_TRUE(feeder.isComplete());
    EXPECT_TRUE(parser.lines.empty());
}

TEST_F(FeederDatabaseTest, RefusesMissingResultSetOrConnection)
{
    struct
    {
        bool withKeys;
        bool withConnection;
        const char* error;
    } cases[] = {
        {false, true, "Null ResultSet passed to database feeder"},
        {false, false, "Null ResultSet passed to database feeder"},
        {true, false, "Null Connection passed to database feeder"},
    };
    // With both missing, the expected text names the ResultSet, so that check has to come first.
    for (const auto& c : cases) {
        HandHistoryFeederDatabase feeder;
        wxString err;
        EXPECT_FALSE(feeder.load(c.withConnection ? connection : SmartPointer<Connection>(),
                                 c.withKeys ? keys(" UNION ALL SELECT 7") : SmartPointer<ResultSet>(), kQuery, err));
        EXPECT_EQ(err, c.error);
    }
}

} // namespace
