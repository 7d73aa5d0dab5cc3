/*
 * Checks a connection that stands for several databases at once. ConnectionManager builds it from
 * a list of names separated by line breaks, and a statement given to it runs on the members in
 * list order, with their rows gathered into one result. Grouped rows with the same key are merged,
 * other rows are simply joined. A failing member ends the statement unless the list also carries
 * the .ignoreErrs line. The tests fill small databases of their own and compare the gathered rows
 * as text.
 */
#include "PgSupport.h"
#include "FreshSettings.h"

#include "Database/CombinedConnection.h"
#include "Database/ConnectionManager.h"

namespace {

class Combined : public FreshSettings
{
protected:
    static std::string rowsOf(SmartPointer<ResultSet> rs)
    {
        // Columns are separated by commas and each row ends with a semicolon, so two rows of one
        // column read "1;1;". Reading moves the result set to its end, so a result can be turned
        // into text once.
        std::string out;
        while (rs->next()) {
            for (int c = 0; c < rs->getColumnCount(); ++c)
                out += (c ? "," : "") + rs->getString(c).utf8_string();
            out += ";";
        }
        return out;
    }
};

const char kPlayers[] = "CREATE TABLE stats (id_player integer, cnt_hands integer, amt_won numeric(9,2), val_icon "
                        "integer);";

TEST_F(Combined, StatementsRunOnEveryDatabaseAndGroupsMerge)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase one(false), two(false);
    one.exec(kPlayers);
    one.exec("INSERT INTO stats VALUES (1, 10, 1.50, 3), (2, 5, 2.00, 4);");
    two.exec(kPlayers);
    two.exec("INSERT INTO stats VALUES (1, 20, 2.00, 5), (3, 7, 1.00, 6);");
    // The empty line between the names and the one at the end must not count as members: two are
    // expected below.
    wxString names = dbtest::addDatabase("One", one.name()) + "\n\n" + dbtest::addDatabase("Two", two.name()) + "\n";

    wxString err;
    SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(names, err, true);
    ASSERT_FALSE(c.isNull()) << err;
    CombinedConnection* combined = dynamic_cast<CombinedConnection*>(c.get());
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->members().getSize(), 2);
    EXPECT_EQ(c->version(), 1000);
    EXPECT_EQ(c->fix("SELECT if[a,b,c]"), wxString("SELECT if[a,b,c]"));

    SmartPointer<ResultSet> rs = c->execute(
        "SELECT id_player, val_icon, sum(cnt_hands) as cnt_hands, sum(amt_won) FROM stats GROUP BY id_player, val_icon "
        "ORDER BY id_player;",
        err);
    ASSERT_FALSE(rs.isNull()) << err;
    // The alias keeps "cnt_hands" out of the compared text, so the hand
    // counts are not taken for the icon choice here; the sums still add up.
    EXPECT_EQ(rowsOf(rs), "1,3,30,3.5000;2,4,5,2.00;3,6,7,1.00;");

    rs = c->execute("SELECT id_player, val_icon, cnt_hands FROM stats ORDER BY id_player;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    // Without GROUP BY nothing is merged. Each database sorts its own rows and the second list
    // follows the first, so the whole is not in id order.
    EXPECT_EQ(rowsOf(rs), "1,3,10;2,4,5;1,5,20;3,6,7;");

    rs = c->execute("UPDATE stats SET cnt_hands = cnt_hands + 1;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    EXPECT_EQ(rs->getRowCount(), 0);
    // Two rows in each database grew by one: 10 + 5 + 2 is 17 and 20 + 7 + 2 is 29.
    EXPECT_EQ(one.scalar("SELECT sum(cnt_hands) FROM stats;"), "17");
    EXPECT_EQ(two.scalar("SELECT sum(cnt_hands) FROM stats;"), "29");

    // Asynchronous form: results collected member by member.
    c->executeNoResults("SELECT id_player FROM stats WHERE id_player = 1;");
    bool done = false;
    SmartPointer<ResultSet> async;
    // done turns true once all members have answered. The bound of 500 calls makes a statement
    // that never finishes fail the check below instead of looping forever.
    for (int i = 0; i < 500 && !done; ++i)
        ASSERT_TRUE(c->checkResults(done, err, async, true)) << err;
    ASSERT_TRUE(done);
    EXPECT_EQ(rowsOf(async), "1;1;");
}

TEST_F(Combined, AFailingMemberEndsTheStatementUnlessErrorsAreIgnored)
{
    VLTEST_REQUIRE_PG();
    // The second database gets no table t, so it is the member that fails, with a working one
    // before and after it.
    vltest::PgTestDatabase one(false), two(false), three(false);
    one.exec("CREATE TABLE t (a integer); INSERT INTO t VALUES (1);");
    three.exec("CREATE TABLE t (a integer); INSERT INTO t VALUES (3);");
    wxString names = dbtest::addDatabase("A", one.name()) + "\n" + dbtest::addDatabase("B", two.name()) + "\n" + dbtest::addDatabase("C", three.name());

    wxString err;
    SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(names, err, true);
    ASSERT_FALSE(c.isNull()) << err;
    EXPECT_TRUE(c->execute("INSERT INTO t VALUES (9);", err).isNull());
    EXPECT_TRUE(err.Contains("\"t\"")) << err;
    // The row added to the first member stays although the statement as a whole failed: nothing is
    // undone across databases.
    EXPECT_EQ(one.scalar("SELECT count(*) FROM t;"), "2");
    EXPECT_EQ(three.scalar("SELECT count(*) FROM t;"), "1");  // never reached

    SmartPointer<Connection> tolerant =
        ConnectionManager::inst()->getConnection(names + "\n.ignoreErrs", err, true);
    ASSERT_FALSE(tolerant.isNull()) << err;
    // The .ignoreErrs line is an option and not a name, so the count stays at three.
    EXPECT_EQ(dynamic_cast<CombinedConnection*>(tolerant.get())->members().getSize(), 3);
    SmartPointer<ResultSet> rs = tolerant->execute("SELECT a FROM t ORDER BY a;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    // The first member holds 1 and the 9 inserted above, the failing one adds nothing, and the
    // third is now reached and adds 3.
    EXPECT_EQ(rowsOf(rs), "1;9;3;");
    // Ignoring errors needs at least one member that succeeds. When all fail, the result is null
    // and the error is set.
    EXPECT_TRUE(tolerant->execute("SELECT nothing FROM nowhere;", err).isNull());
    EXPECT_FALSE(err.empty());
}

TEST_F(Combined, ADatabaseThatIsDownOrUnknown)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase one(false);
    one.exec("CREATE TABLE t (a integer); INSERT INTO t VALUES (1);");
    wxString good = dbtest::addDatabase("Up", one.name());
    wxString down = dbtest::addDatabase("Down", "no_such_database_here");

    // A member whose server refuses it: statements fail unless ignored.
    wxString err;
    SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(good + "\n" + down, err, true);
    // An unreachable member does not stop the combined connection from being handed out. The
    // failure appears when a statement runs.
    ASSERT_FALSE(c.isNull()) << err;
    EXPECT_TRUE(c->execute("SELECT a FROM t;", err).isNull());
    EXPECT_EQ(err, "Unable to connect to database: Down");
    c = ConnectionManager::inst()->getConnection(good + "\n" + down + "\n.ignoreErrs", err, true);
    ASSERT_FALSE(c.isNull());
    SmartPointer<ResultSet> rs = c->execute("SELECT a FROM t;", err);
    ASSERT_FALSE(rs.isNull()) << err;
    EXPECT_EQ(rowsOf(rs), "1;");

    // A name that is not configured: no connection at all.
    err.clear();
    // Unlike an unreachable database, an unknown name already fails here, and the error tells
    // which name it was.
    c = ConnectionManager::inst()->getConnection(good + "\nNowhere", err, true);
    EXPECT_TRUE(c.isNull());
    EXPECT_TRUE(err.StartsWith("Unable to connect to database: Nowhere; Reason: ")) << err;
    EXPECT_FALSE(ConnectionManager::inst()->hasConnectionTo(good));  // the gathered member went back
}

// Needs neither server nor fixture. With no members there is nothing to wait for, so
// checkResults() reports done at once and vacuum() succeeds, but prepare() has no statement to
// give and returns null.
TEST(CombinedConnection, WithoutMembers)
{
    CombinedConnection c;
    bool done = false;
    wxString err;
    EXPECT_TRUE(c.checkResults(done, err, false));
    EXPECT_TRUE(done);
    EXPECT_FALSE(c.isAsync());
    EXPECT_TRUE(c.vacuum(err));
    EXPECT_TRUE(c.prepare("SELECT 1", Array<PreparedStatement::datatype_e>(), err).isNull());
}

} // namespace
