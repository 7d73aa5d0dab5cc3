/*
 * Checks the SQLite driver against real database files in temporary directories. The fixture fills
 * a small table through the sqlite3 library itself, so the data does not depend on the driver
 * under test, and its open() hands out a connected driver that is read-only unless asked
 * otherwise. From there statements go through execute() to a ResultSet, whose next() must be
 * called before the first row is read. Failures are judged by a null result and the error text,
 * and where nothing may be written, by the file itself. The text rewrites and the fixed answers
 * for unsupported operations are tested on a driver that was never connected.
 */
#include "TestSupport.h"

#include "Database/SQLiteConnection.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"

#include <wx/app.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Runs SQL on a file through SQLite directly (creating it), outside the driver.
void sqliteExec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // ASSERT leaves only this helper, not the test that called it, and it needs a function
    // returning void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // On failure SQLite allocates the message, which must be released with sqlite3_free; on
    // success it stays null, and freeing null does nothing.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    // Closed before the driver opens the same file, so that no handle of the helper is left on it.
    sqlite3_close(db);
}

struct SQLiteFixture : ::testing::Test
{
    // Must stay above path, whose initializer calls dir.file(); members are initialized in the
    // order they are declared.
    vltest::TempDir dir;
    std::string path = dir.file("hands.db");

    void SetUp() override
    {
        // The rows hold a number beyond 32 bits, a fraction that truncates to zero, a doubled
        // quote around the word TRUE, and a row of nulls. The quote after \xAB also ends that hex
        // escape, which would otherwise take in any hex digit that followed.
        sqliteExec(path,
                   "CREATE TABLE t (id INTEGER, amount REAL, name TEXT, data BLOB, flag INTEGER);"
                   "INSERT INTO t VALUES (1099511627777, 2.5, 'Zo\xC3\xAB', x'0102', 1);"
                   "INSERT INTO t VALUES (-7, -0.25, 'it''s TRUE', NULL, 0);"
                   "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL);");
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value, so after a
    // failed connect the caller still gets a driver, one without a database. The false passed to
    // connect means that a missing file is not created.
    SmartPointer<SQLiteConnection> open(bool writable = false)
    {
        SmartPointer<SQLiteConnection> c(new SQLiteConnection);
        wxString err;
        EXPECT_TRUE(c->connect(path, err, false, writable)) << err;
        EXPECT_TRUE(err.empty());
        return c;
    }
};

TEST_F(SQLiteFixture, ReadsEveryCellTypeWithoutLosingDigits)
{
    SmartPointer<SQLiteConnection> c = open();
    wxString err;
    // Ordering by rowid gives the rows in the order SetUp inserted them, which the checks below
    // follow.
    SmartPointer<ResultSet> rs = c->execute("SELECT id, amount, name, data, flag FROM t ORDER BY rowid;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    EXPECT_EQ(rs->getRowCount(), 3);
    EXPECT_EQ(rs->getColumnCount(), 5);
    EXPECT_EQ(rs->getColumnName(2), wxString("name"));
    // The same type code is reported for integer, real, text and blob columns alike, so it can't
    // be used to tell them apart.
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(rs->getColumnType(col), 2);
    EXPECT_EQ(rs->getRowsAffected(), -1);

    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), wxString("1099511627777"));  // 2^40 + 1 kept exactly
    EXPECT_EQ(rs->getBigInt(0), wxString("1099511627777"));
    // A real number is written with six decimals, so 2.5 has a longer text than the one inserted.
    EXPECT_EQ(rs->getString(1), wxString("2.500000"));
    EXPECT_DOUBLE_EQ(rs->getDouble(1), 2.5);
    EXPECT_EQ(rs->getInt(1), 2);
    EXPECT_EQ(rs->getString(2), wxString::FromUTF8("Zo\xC3\xAB"));
    EXPECT_EQ(rs->getString(3), wxString());  // blob
    EXPECT_TRUE(rs->getBool(4));

    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), wxString("-7"));
    EXPECT_EQ(rs->getBigInt(0), wxString("-7"));
    EXPECT_EQ(rs->getInt(1), 0);  // -0.25 toward zero
    EXPECT_EQ(rs->getString(2), wxString("it's TRUE"));
    EXPECT_FALSE(rs->getBool(4));

    ASSERT_TRUE(rs->next());
    // Null reads as empty text, 0 and 0.0. The blob in the first row also gave empty text, so
    // getString alone can't tell the two apart.
    EXPECT_EQ(rs->getString(0), wxString());
    EXPECT_EQ(rs->getInt(0), 0);
    EXPECT_DOUBLE_EQ(rs->getDouble(1), 0.0);

    EXPECT_FALSE(rs->next());
    // Goes back to before the first row, even after next() has reported the end, so next() is
    // needed again before reading.
    rs->restart();
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), wxString("1099511627777"));
}

// Each row's cells are read with that row's own types: a column whose first
// value is null still gives the numbers and texts of later rows.
TEST_F(SQLiteFixture, EachRowKeepsItsOwnTypes)
{
    SmartPointer<SQLiteConnection> c = open();
    wxString err;
    // id IS NOT NULL is 0 for the null row and 1 for the others, so the order is null, -7,
    // 1099511627777.
    SmartPointer<ResultSet> rs =
        c->execute("SELECT id, name FROM t ORDER BY id IS NOT NULL, id;", err);  // the null row first
    ASSERT_FALSE(rs.isNull()) << err;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), wxString());
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), wxString("-7"));
    EXPECT_EQ(rs->getString(1), wxString("it's TRUE"));
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getBigInt(0), wxString("1099511627777"));
}

TEST(SQLiteConnection, BooleanWordsBecomeNumbersOutsideQuotes)
{
    // Words are matched whole and in any letter case, and an underscore counts as part of a word,
    // so is_true stays. Single and double quotes both protect their content. A doubled quote does
    // not end the text, and an unterminated quote protects everything to the end.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT TRUE, false, True", "SELECT 1, 0, 1"},
        {"WHERE flag = TRUE AND name = 'TRUE'", "WHERE flag = 1 AND name = 'TRUE'"},
        {"SELECT 'it''s false', \"True\" FROM t", "SELECT 'it''s false', \"True\" FROM t"},
        {"SELECT is_true, truevalue, false_count FROM t", "SELECT is_true, truevalue, false_count FROM t"},
        {"SELECT (FALSE)", "SELECT (0)"},
        {"SELECT 'unterminated TRUE", "SELECT 'unterminated TRUE"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SQLiteConnection::rewriteBooleans(in), wxString(out)) << in;
}

TEST_F(SQLiteFixture, StatementsRunOneAtATimeAndEmptyResultsKnowTheirColumns)
{
    SmartPointer<SQLiteConnection> c = open(true);
    wxString err;
    // Only the first statement of a text is run. The second INSERT is neither executed nor
    // reported as an error, so callers must send statements one by one.
    ASSERT_FALSE(c->execute("INSERT INTO t (id, flag) VALUES (5, TRUE); INSERT INTO t (id) VALUES (6);", err).isNull())
        << err;
    SmartPointer<ResultSet> rs = c->execute("SELECT flag FROM t WHERE id IN (5, 6);", err);
    ASSERT_FALSE(rs.isNull());
    // Only id 5 is found, since the INSERT of id 6 never ran. Its flag reads 1 because TRUE was
    // rewritten to a number.
    ASSERT_EQ(rs->getRowCount(), 1);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 1);

    rs = c->execute("SELECT id, name FROM t WHERE id = 12345;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    EXPECT_EQ(rs->getRowCount(), 0);
    // An empty result counts 0 columns but still knows their names, so a loop up to
    // getColumnCount() would list none of them.
    EXPECT_EQ(rs->getColumnCount(), 0);
    EXPECT_EQ(rs->getColumnName(1), wxString("name"));
    EXPECT_FALSE(rs->next());

    // The quoted text is stored as written.
    ASSERT_FALSE(c->execute("INSERT INTO t (id, name) VALUES (7, 'true story');", err).isNull());
    // A rewrite inside the quotes would have stored '1 story'.
    rs = c->execute("SELECT name FROM t WHERE id = 7;", err);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), wxString("true story"));
}

TEST_F(SQLiteFixture, FailuresGiveNullAndAnErrorTextAndLeaveTheConnectionUsable)
{
    SmartPointer<SQLiteConnection> c = open();
    wxString err = "stale";
    EXPECT_TRUE(c->execute("SELECT col FROM nowhere;", err).isNull());
    // Errors found while preparing quote the statement; those found while stepping through rows,
    // as further below, have a different opening text.
    EXPECT_TRUE(err.StartsWith("Unable to prepare SQL Statement: SELECT col FROM nowhere; [")) << err;
    EXPECT_TRUE(err.Contains("no such table")) << err;

    // A successful statement clears the error text the caller passed in.
    err = "stale";
    EXPECT_FALSE(c->execute("SELECT 1;", err).isNull());
    EXPECT_TRUE(err.empty());

    err.clear();
    // The smallest 64-bit integer has no positive counterpart, so abs fails. It is written as a
    // subtraction because 9223372036854775808 is too large for an integer literal and would be
    // read as a real number.
    EXPECT_TRUE(c->execute("SELECT abs(-9223372036854775807 - 1);", err).isNull());  // integer overflow at step
    EXPECT_TRUE(err.StartsWith("Unable to process query [error]. Reason: ")) << err;
}

// A client's database is read without ever being written.
TEST_F(SQLiteFixture, ReadOnlyByDefaultWritableOnRequest)
{
    std::string before = vltest::readFile(path);
    {
        // The inner block destroys the connection before the file is read again, so the comparison
        // sees what remains after closing.
        SmartPointer<SQLiteConnection> c = open();
        wxString err;
        EXPECT_TRUE(c->execute("DELETE FROM t;", err).isNull());
        EXPECT_FALSE(err.empty());
    }
    // Compares the bytes of the file, which would also show a change that leaves the rows alone.
    EXPECT_EQ(vltest::readFile(path), before);

    SmartPointer<SQLiteConnection> c = open(true);
    wxString err;
    ASSERT_FALSE(c->execute("DELETE FROM t;", err).isNull()) << err;
    SmartPointer<ResultSet> rs = c->execute("SELECT count(*) FROM t;", err);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 0);
}

TEST(SQLiteConnection, MissingCorruptAndUnconfiguredFilesFailWithoutWriting)
{
    vltest::TempDir dir;
    SQLiteConnection c;
    wxString err;

    std::string missing = dir.file("missing.db");
    // A path without a file is taken for the name of a configured database, hence the error about
    // configuration. SQLite can create a missing file when opening it, so its absence is checked
    // as well.
    EXPECT_FALSE(c.connect(missing, err));
    EXPECT_EQ(err, "No configuration found for database: " + wxString(missing));
    EXPECT_FALSE(wxFileExists(missing));

    std::string corrupt = dir.file("corrupt.db");
    // SQLite does not read a file's header until it first needs the content, so an error at
    // connect means that connect itself has read from the file.
    std::string junk(4096, 'x');
    vltest::writeFile(corrupt, junk);
    err.clear();
    EXPECT_FALSE(c.connect(corrupt, err));
    EXPECT_TRUE(err.StartsWith("Unable to open database '" + wxString(corrupt) + "'. Reason: ")) << err;
    EXPECT_EQ(vltest::readFile(corrupt), junk);
    // After a failed connect the object can still be used: execute gives null, and a later connect
    // may succeed, as it does below.
    EXPECT_TRUE(c.execute("SELECT 1;", err).isNull());

    // Creating is an explicit request.
    std::string created = dir.file("new.db");
    err.clear();
    EXPECT_TRUE(c.connect(created, err, true)) << err;
    // The create argument alone is enough to write; the writable argument is not passed here.
    EXPECT_FALSE(c.execute("CREATE TABLE x (a INTEGER);", err).isNull()) << err;
    EXPECT_TRUE(wxFileExists(created));
}

// A name that is no file is looked up among the configured databases.
TEST_F(SQLiteFixture, ConfiguredDatabaseIsOpenedByItsName)
{
    if (wxTheApp)
        wxTheApp->SetAppName("Vantrel");
    Options::Initialize();
    vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
    // The index ties together the settings of one database: entry 0 points to the fixture's file,
    // entry 1 to a file that does not exist.
    DatabaseOptions::name(0, "Client hands");
    DatabaseOptions::type(0, "sqlite");
    DatabaseOptions::sqliteDatabase(0, path);
    DatabaseOptions::name(1, "Gone");
    DatabaseOptions::type(1, "sqlite");
    DatabaseOptions::sqliteDatabase(1, dir.file("gone.db"));

    SQLiteConnection c;
    wxString err;
    ASSERT_TRUE(c.connect("Client hands", err)) << err;
    SmartPointer<ResultSet> rs = c.execute("SELECT count(*) FROM t;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 3);

    // The name is configured this time, so the error is about the file and not about a missing
    // configuration, and the file is still not created.
    EXPECT_FALSE(c.connect("Gone", err));
    EXPECT_EQ(err, "Database file does not exist: " + wxString(dir.file("gone.db")));
    EXPECT_FALSE(wxFileExists(dir.file("gone.db")));
}

// A database another program holds locked is retried 1 ms apart: it is read
// once the lock is gone, and reported as busy when it stays locked.
TEST_F(SQLiteFixture, LockedDatabaseIsRetriedABoundedNumberOfTimes)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading too. The new flag value stays
    // uncommitted until the thread below ends the transaction.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE t SET flag = 2;", nullptr, nullptr, nullptr), SQLITE_OK);

    // Connecting has to succeed while the lock is already held; only the statements run into it.
    SmartPointer<SQLiteConnection> c = open();
    // 20 retries at 1 ms give up after roughly 20 ms, while the lock is still held.
    c->setBusyRetryLimit(20);
    wxString err;
    SmartPointer<ResultSet> locked = c->execute("SELECT count(*) FROM t;", err);
    EXPECT_TRUE(locked.isNull()) << (locked.isNull() ? 0 : locked->getRowCount());
    EXPECT_TRUE(err.Contains("database is locked")) << err;

    // At 1 ms each this allows about 100 s, far more than the 100 ms after which the lock is
    // released.
    c->setBusyRetryLimit(100000);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    SmartPointer<ResultSet> rs = c->execute("SELECT max(flag) FROM t;", err);
    // Must come before sqlite3_close, as the thread uses the same handle, and before the ASSERT,
    // since leaving the test with a joinable thread would terminate the program.
    release.join();
    sqlite3_close(other);
    ASSERT_FALSE(rs.isNull()) << err;
    ASSERT_TRUE(rs->next());
    // Every flag was 0, 1 or null before the other connection's UPDATE, so 2 shows that the read
    // came after its COMMIT.
    EXPECT_EQ(rs->getInt(0), 2);
}

TEST(SQLiteConnection, FixRewritesThePortableDialect)
{
    SQLiteConnection c;
    // Markers are matched in any letter case, and blanks around the arguments of if are dropped,
    // unlike in the PostgreSQL rewrite. A literal in datefix_fromutc is cut to the minute:
    // 10:20:30 becomes 10:20. div_protect and an unclosed if stay as written, but blanks and line
    // ends after the statement are removed.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT if[a > 1,'x',y] FROM t", "SELECT (case when(a > 1) then 'x' else y end) FROM t"},
        {"SELECT IF[a,1,0], if[b,2,3]", "SELECT (case when(a) then 1 else 0 end), (case when(b) then 2 else 3 end)"},
        {"SELECT dateextract_year[date_played] FROM t", "SELECT strftime('%Y', date_played) FROM t"},
        {"SELECT DateExtract_Month[d], dateextract_day[d], dateextract_date[d]",
         "SELECT strftime('%m', d), strftime('%d', d), strftime('%Y-%m-%d', d)"},
        {"SELECT x dateextract_hour[d] FROM t", "SELECT x  FROM t"},
        {"SELECT datefix_toutc[d] FROM t", "SELECT date(d, '0 hours') FROM t"},
        {"WHERE d > datefix_fromutc['2014/07/30 10:20:30']", "WHERE d > '2014/07/30 10:20'"},
        {"SELECT div_protect[a,b] FROM t  \n", "SELECT div_protect[a,b] FROM t"},
        {"SELECT if[broken", "SELECT if[broken"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(c.fix(in), wxString(out)) << in;
}

TEST(SQLiteConnection, UnsupportedOperationsAnswerWithFixedResults)
{
    SQLiteConnection c;
    wxString err;
    EXPECT_TRUE(c.executeCopy("COPY t FROM STDIN;", "1\n", err).isNull());
    EXPECT_EQ(err, "This SQLite driver does not support COPY");
    bool done = false;
    EXPECT_FALSE(c.checkResults(done, err, true));
    EXPECT_EQ(err, "This SQLite driver does not support asynchronous queries");
    SmartPointer<ResultSet> rs;
    err.clear();
    EXPECT_FALSE(c.checkResults(done, err, rs, false));
    EXPECT_EQ(err, "This SQLite driver does not support asynchronous queries");
    EXPECT_FALSE(c.cancel(err));
    EXPECT_EQ(err, "This SQLite driver does not support cancelling queries");
    // Unlike the calls above, prepare returns null without setting an error text, so a caller sees
    // its own text unchanged.
    err = "kept";
    EXPECT_TRUE(c.prepare("SELECT 1;", Array<PreparedStatement::datatype_e>(), err).isNull());
    EXPECT_EQ(err, "kept");
    EXPECT_EQ(c.begin(), wxString("BEGIN TRANSACTION;"));
    EXPECT_EQ(c.commit(), wxString("COMMIT;"));
    // Matches execute, which runs only the first statement of a text.
    EXPECT_FALSE(c.multipleStatements());
    EXPECT_FALSE(c.threadedInserts());
    EXPECT_TRUE(c.transactions());
    // These maintenance calls report success even though this object was never connected.
    EXPECT_TRUE(c.reconnect(err));
    EXPECT_TRUE(c.cluster(err) && c.analyze(err) && c.reindex(err));
    EXPECT_FALSE(c.needsUpdate(1));
}

TEST_F(SQLiteFixture, VacuumNeedsAWritableDatabase)
{
    wxString err;
    // The temporary pointer keeps the driver alive until the end of the statement, so this
    // connection is gone before the writable one is opened. VACUUM rewrites the database file and
    // therefore fails on a read-only connection.
    EXPECT_FALSE(open()->vacuum(err));
    EXPECT_FALSE(err.empty());
    err.clear();
    EXPECT_TRUE(open(true)->vacuum(err)) << err;
}

} // namespace
