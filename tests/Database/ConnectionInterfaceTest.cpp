// The defaults of the Connection interface that every driver inherits.
#include "TestSupport.h"

#include "Database/Connection.h"

namespace {

// A connection that overrides nothing but the statement it needs for the
// forms that drop the error text.
class RecordingConnection : public Connection
{
public:
    using Connection::execute;
    // Declaring this overload would hide the one-argument execute() of the base, hence the using
    // line above. It returns an empty pointer and an error text, so the forms under test have an
    // error to drop.
    SmartPointer<ResultSet> execute(const wxString& sql, wxString& error) override
    {
        executed.append(sql);
        error = "failed: " + sql;
        return SmartPointer<ResultSet>();
    }
    Array<wxString> executed;
};

} // namespace

TEST(ConnectionInterface, DefaultsOfTheBaseConnection)
{
    RecordingConnection connection;
    EXPECT_EQ(connection.begin(), "BEGIN;");
    EXPECT_EQ(connection.commit(), "COMMIT;");
    EXPECT_EQ(connection.rollback(), "ROLLBACK;");
    EXPECT_EQ(connection.executed.getSize(), 0) << "begin() only returns the text";
    EXPECT_TRUE(connection.transactions());
    EXPECT_TRUE(connection.multipleStatements());
    EXPECT_TRUE(connection.threadedInserts());
    EXPECT_FALSE(connection.isAsync());
    EXPECT_FALSE(connection.needsUpdate(1));
    wxString error = "untouched";
    EXPECT_TRUE(connection.update(error));
    EXPECT_EQ(connection.version(), 0);
    EXPECT_EQ(connection.size(), "unknown");

    // The base class prepares nothing: the caller gets an empty pointer, and the error text keeps
    // its earlier value.
    EXPECT_TRUE(connection.prepare("SELECT 1", Array<PreparedStatement::datatype_e>(), error).isNull());
    EXPECT_EQ(error, "untouched");

    wxString name = connection.getDatabaseName();
    EXPECT_EQ(name.length(), 8u);
    EXPECT_EQ(name, name.Lower());
    // The name is the object's own address, cut to its low 32 bits by the cast and padded to eight
    // lower-case hex digits.
    EXPECT_EQ(name, wxString::Format("%08x", (unsigned)(uintptr_t)&connection));
}

TEST(ConnectionInterface, ConvenienceFormsRunTheStatementAndDropTheError)
{
    RecordingConnection connection;
    EXPECT_TRUE(connection.execute("SELECT 1").isNull());
    connection.executeAsync("SELECT 2");
    connection.executeNoResults("SELECT 3");
    // All three forms end in the recorded override. The asynchronous one has run by the time it
    // returns, since nothing waits before the count.
    ASSERT_EQ(connection.executed.getSize(), 3);
    EXPECT_EQ(connection.executed.access(0), "SELECT 1");
    EXPECT_EQ(connection.executed.access(2), "SELECT 3");
}

TEST(ConnectionInterface, MissingOverridesReportAndThrow)
{
    RecordingConnection connection;
    wxString error;
    EXPECT_THROW(connection.executeCopy("COPY t FROM STDIN", "1\n", error), Exception);
    EXPECT_THROW(connection.fix("SELECT 1"), Exception);
    // The base ResultSet can be created as it is, so a driver that forgets next() compiles and
    // fails at run time.
    ResultSet rows;
    EXPECT_THROW(rows.next(), Exception);
}

TEST(ConnectionInterface, LostConnectionIsAnExceptionWithItsMessage)
{
    try {
        throw ConnectionLostException("Connection Lost to Database: hands");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Connection Lost to Database: hands");
    }
}
