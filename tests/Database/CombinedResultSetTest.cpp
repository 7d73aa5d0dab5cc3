/*
 * Builds CombinedResultSet objects over in-memory result sets and compares what they return with
 * literal tables, so no server takes part. FakeResultSet plays one database's answer, sources()
 * wraps several of them into the array the constructor takes, and rowsOf() rewinds a combined set
 * and drains it as text. The SQL text goes in beside the sources because it steers the merge: with
 * GROUP BY, rows with equal keys become one, without it they are strung together. One test calls
 * the statement reader directly, and the last ones cover statements without rows, missing columns
 * and typed reads.
 */
#include "TestSupport.h"

#include "Database/CombinedResultSet.h"

#include <vector>

namespace {

// A member database's result: fixed column types and rows of texts.
class FakeResultSet : public ResultSet
{
public:
    // Both arguments are taken by value and moved into the members, so a test can pass braced
    // lists directly. The number of types is the column count; the rows are not compared with it
    // here.
    FakeResultSet(std::vector<int> types, std::vector<std::vector<wxString> > rows)
        : m_types(std::move(types)), m_rows(std::move(rows))
    {
    }
    int getRowCount() override { return int(m_rows.size()); }
    int getColumnCount() override { return int(m_types.size()); }
    int getRowsAffected() override { return 0; }
    // The cursor starts at -1, before the first row, so next() has to succeed once before a cell
    // can be read. restart() returns to that same state.
    bool next() override { return ++m_row < int(m_rows.size()); }
    void restart() override { m_row = -1; }
    int getInt(int col) override { return wxAtoi(cell(col)); }
    double getDouble(int col) override { return wxAtof(cell(col)); }
    wxString getString(int col) override { return cell(col); }
    bool getBool(int col) override { return cell(col) == "t"; }
    wxDateTime getDateTime(int) override { return wxDateTime(); }
    wxString getBigInt(int col) override { return cell(col); }
    wxString getColumnName(int col) override { return wxString::Format("c%d", col); }
    int getColumnType(int col) override { return m_types.at(col); }

private:
    // The EXPECT lines record a failure but do not return, so the at() calls are what stop a stray
    // read: a row of -1 turns into a huge index and throws std::out_of_range.
    wxString cell(int col)
    {
        // A merge must never read outside the row.
        EXPECT_GE(m_row, 0);
        EXPECT_LT(m_row, int(m_rows.size()));
        EXPECT_LT(col, int(m_types.size()));
        return m_rows.at(m_row).at(col);
    }
    std::vector<int> m_types;
    std::vector<std::vector<wxString> > m_rows;
    int m_row = -1;
};

// Each raw pointer goes straight into a SmartPointer, which is why callers can write new
// expressions in the list and never delete them.
Array<SmartPointer<ResultSet> > sources(std::initializer_list<ResultSet*> list)
{
    Array<SmartPointer<ResultSet> > a;
    for (ResultSet* rs : list)
        a.append(SmartPointer<ResultSet>(rs));
    return a;
}

// Rewinds first, so the result does not depend on earlier reads. The caller gives the column
// count, which lets a test ask for more columns than the sources return.
std::vector<std::vector<wxString> > rowsOf(CombinedResultSet& crs, int columns)
{
    std::vector<std::vector<wxString> > out;
    crs.restart();
    while (crs.next()) {
        std::vector<wxString> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(crs.getString(c));
        out.push_back(row);
    }
    return out;
}

using Rows = std::vector<std::vector<wxString> >;

TEST(CombinedResultSet, GroupedRowsOfSeveralDatabasesAreMerged)
{
    // Player 1 with name "a" is in both sources: 10 + 4294967296 = 4294967306 needs more than 32
    // bits, and 1.5 + 2 comes out as "3.5000". Player 2 is in one source, so its "2" keeps the
    // text it arrived with.
    const char* sql = "SELECT id_player, cnt_hands, amt_won, str_name FROM player_stats GROUP BY id_player, str_name;";
    CombinedResultSet crs(sql, sources({
                                   new FakeResultSet({0, 5, 1, 2}, {{"1", "10", "1.5", "a"}, {"2", "5", "2", "b"}}),
                                   new FakeResultSet({0, 5, 1, 2}, {{"1", "4294967296", "2", "a"}, {"3", "7", "1", "c"}}),
                               }));
    EXPECT_EQ(rowsOf(crs, 4), (Rows{{"1", "4294967306", "3.5000", "a"}, {"2", "5", "2", "b"}, {"3", "7", "1", "c"}}));
    EXPECT_EQ(crs.getRowCount(), 3);
    EXPECT_EQ(crs.getColumnCount(), 4);
    // The combined set answers -1 by itself; the fakes would both say 0.
    EXPECT_EQ(crs.getRowsAffected(), -1);
    EXPECT_EQ(crs.getColumnName(1), wxString("c1"));
    EXPECT_EQ(crs.getColumnType(2), 1);

    // Without GROUP BY the databases' rows follow one another.
    CombinedResultSet plain("SELECT id_player, cnt_hands, amt_won, str_name FROM player_stats;",
                            sources({
                                new FakeResultSet({0, 5, 1, 2}, {{"1", "10", "1.5", "a"}}),
                                new FakeResultSet({0, 5, 1, 2}, {{"1", "4", "2", "a"}}),
                            }));
    EXPECT_EQ(rowsOf(plain, 4), (Rows{{"1", "10", "1.5", "a"}, {"1", "4", "2", "a"}}));
}

TEST(CombinedResultSet, IconComesFromTheDatabaseWithMoreHands)
{
    // val_icon stands in the GROUP BY list, yet rows that differ in the icon alone must still
    // become one. The hand counts are added, 10 + 20 = 30 and 9 + 9 = 18, while the icon is picked
    // and not summed.
    const char* sql = "SELECT id_player, val_icon, cnt_hands FROM p GROUP BY id_player, val_icon;";
    CombinedResultSet crs(sql, sources({
                                   new FakeResultSet({0, 0, 0}, {{"1", "3", "10"}, {"2", "4", "9"}}),
                                   new FakeResultSet({0, 0, 0}, {{"1", "5", "20"}, {"2", "6", "9"}}),
                               }));
    // player 1: icon of the second database (20 > 10); player 2: equal counts keep the first.
    EXPECT_EQ(rowsOf(crs, 3), (Rows{{"1", "5", "30"}, {"2", "4", "18"}}));
}

TEST(CombinedResultSet, StatementReaderFindsSelectAndGroupLists)
{
    struct Case
    {
        const char* sql;
        std::vector<const char*> select;
        std::vector<const char*> group;
    };
    // The alias is cut from sum(b) but kept on the grouped column c. Commas inside brackets do not
    // split an item, and the brackets come back as parentheses. HAVING and ORDER BY end the group
    // list. Grouping over a subselect counts when it is called CacheTable, but gives an empty list
    // for Other.
    const Case cases[] = {
        {"SELECT a, sum(b) as \"Total\", c as \"C\" FROM t GROUP BY a, c ORDER BY a",
         {"a", "sum(b)", "c as \"C\""},
         {"a", "c"}},
        {"SELECT if[x, y, z], d FROM t GROUP BY if[x, y, z]", {"if(x, y, z)", "d"}, {"if(x, y, z)"}},
        {"select a, b from t group by a having count(*) > 1", {"a", "b"}, {"a"}},
        {"SELECT a, b FROM (SELECT a, b FROM x GROUP BY a) CacheTable GROUP BY a", {"a", "b"}, {"a"}},
        {"SELECT a, b FROM (SELECT a, b FROM x) Other GROUP BY a", {"a", "b"}, {}},
        {"SELECT a, (SELECT max(z) FROM y) FROM t", {"a", "(SELECT max(z) FROM y)"}, {}},
        {"SELECT a FROM t JOIN u ON t.k = u.k GROUP BY a", {"a"}, {"a"}},
    };
    // The lists are copied into vectors so that one comparison covers length, order and text, and
    // the SQL is printed with a mismatch.
    for (const Case& c : cases) {
        Array<wxString> select, group;
        CombinedResultSet::parseStatement(c.sql, select, group);
        std::vector<wxString> s, g;
        for (int i = 0; i < select.getSize(); ++i)
            s.push_back(select.access(i));
        for (int i = 0; i < group.getSize(); ++i)
            g.push_back(group.access(i));
        EXPECT_EQ(s, std::vector<wxString>(c.select.begin(), c.select.end())) << c.sql;
        EXPECT_EQ(g, std::vector<wxString>(c.group.begin(), c.group.end())) << c.sql;
    }
}

TEST(CombinedResultSet, ChangingStatementsHaveNoRowsAndShortRowsAreNotOverread)
{
    // The source does hold a row, so a count of 0 comes from the statement's text and not from an
    // empty source.
    for (const char* sql : {"INSERT INTO t VALUES (1)", "UPDATE t SET a=1", "BEGIN;", "COMMIT;", "ROLLBACK;"}) {
        CombinedResultSet crs(sql, sources({new FakeResultSet({0}, {{"1"}})}));
        EXPECT_EQ(crs.getRowCount(), 0) << sql;
    }
    // The lower-case insert is not taken for a changing statement, so its row is counted.
    CombinedResultSet lower("insert into t select 1 as a", sources({new FakeResultSet({0}, {{"1"}})}));
    EXPECT_EQ(lower.getRowCount(), 1);

    // The statement names three columns, the sources return two: the third
    // value stays empty and nothing past the rows is read.
    CombinedResultSet crs("SELECT a, b, c FROM t GROUP BY a", sources({
                                                                  new FakeResultSet({0, 0}, {{"1", "2"}}),
                                                                  new FakeResultSet({0, 0}, {{"1", "3"}}),
                                                              }));
    // Both rows have the key "1", so column b is added: 2 + 3 = 5.
    EXPECT_EQ(rowsOf(crs, 3), (Rows{{"1", "5", ""}}));
    EXPECT_EQ(crs.getString(7), wxString());

    CombinedResultSet none("SELECT a FROM t", Array<SmartPointer<ResultSet> >());
    EXPECT_EQ(none.getColumnCount(), 0);
    // With no source to ask, the type falls back to 2, the number the first test gives its text
    // column str_name.
    EXPECT_EQ(none.getColumnType(0), 2);
    EXPECT_EQ(none.getColumnName(0), wxString());
}

TEST(CombinedResultSet, TypedReadsOfMergedTexts)
{
    // The fake's own getters would read these texts differently: its getInt gives 1 for "1,234",
    // its getBool knows just "t", and its getDateTime is invalid. The expected values therefore
    // show that the combined set converts the text itself.
    CombinedResultSet crs("SELECT a, b, c, d FROM t", sources({new FakeResultSet(
                                                           {0, 3, 4, 1}, {{"1,234", "True", "2024-05-06 07:08:09+02", "x"}})}));
    ASSERT_TRUE(crs.next());
    EXPECT_EQ(crs.getInt(0), 1234);
    EXPECT_TRUE(crs.getBool(1));
    wxDateTime when = crs.getDateTime(2);
    ASSERT_TRUE(when.IsValid());
    // The hour is the one written in the text; the +02 offset does not shift it.
    EXPECT_EQ(when.GetHour(), 7);
    EXPECT_DOUBLE_EQ(crs.getDouble(3), 0.0);
    // getBigInt hands the text through with its comma, unlike getInt, which drops it.
    EXPECT_EQ(crs.getBigInt(0), wxString("1,234"));
}

} // namespace
