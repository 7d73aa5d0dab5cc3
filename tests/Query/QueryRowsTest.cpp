// Row evaluation: values by type, summaries, weighted averages, grouping by
// date ranges, and the errors that name their expression.

#include "TestSupport.h"

#include "QueryTestRows.h"

#include "Query/Query.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

// Writes a token as its numeric type, a colon and its text, so a comparison fails when the
// accumulator has the right text but the wrong type. An integer 3 gives "1:3", while a string 3
// would give "0:3". The expected texts below therefore depend on the numeric values of QE_Token's
// type enum.
std::string show(const QE_Token& token)
{
    return std::to_string(int(token.getType())) + ":" + str(token.getValue());
}

} // namespace

// Folds values into a bare column record, without a query or rows, so each summary kind is checked
// apart from parsing, grouping and formatting.
TEST(QueryRowsTest, EachSummaryKindByValueType)
{
    using T = QE_Token;
    const T::type_e i = T::type_integer, n = T::type_number, s = T::type_string, b = T::type_bool;
    struct Case
    {
        const char* kind;
        // The column's declared type, which may differ from the type of the tokens. It decides how
        // min and max compare: "10" and "9" as valtype_int give 9 as the lowest, while string
        // tokens in a valtype_bigint column give "9" as the highest.
        Query::valtype_e type;
        std::vector<T> values;
        const char* expected; // "kind:text" of the accumulator
    };
    // The accumulator is checked as it stands after the last value, before any closing step. Three
    // rules are easy to miss: a sum over an int column turns into a number once a fraction arrives
    // (1 + 2 + 3.5 gives 6.500000), dates that are blank or cannot be read are passed over, and an
    // unknown kind such as "median" or a column of valtype_none leaves the accumulator an empty
    // string.
    const Case cases[] = {
        {"sum", Query::valtype_int, {T("1", i), T("2", i), T("3.5", n)}, "2:6.500000"},
        {"average", Query::valtype_float, {T("1", n), T("2", n)}, "2:3.000000"}, // divided at the end
        {"count", Query::valtype_string, {T("a", s), T("", s), T("c", s)}, "1:3"},
        {"countunique", Query::valtype_string, {T("a", s), T("b", s), T("a", s)}, "1:2"},
        // Values holding the old list separator still count apart.
        {"countunique", Query::valtype_string, {T("a|b", s), T("a", s), T("b", s), T("", s), T("", s)}, "1:4"},
        {"min", Query::valtype_int, {T("5", i), T("3", i), T("7", i)}, "1:3"},
        {"max", Query::valtype_int, {T("-4", i), T("-2", i)}, "1:-2"},
        {"min", Query::valtype_int, {T("10", i), T("9", i)}, "1:9"}, // numbers, not texts
        {"min", Query::valtype_string, {T("b", s), T("a", s), T("c", s)}, "0:a"},
        // An empty text is a value (a blank currency), lowest of all, whether
        // it comes first or later.
        {"min", Query::valtype_string, {T("", s), T("USD", s), T("EUR", s)}, "0:"},
        {"min", Query::valtype_string, {T("USD", s), T("", s), T("EUR", s)}, "0:"},
        {"max", Query::valtype_string, {T("", s), T("USD", s), T("", s)}, "0:USD"},
        {"max", Query::valtype_string, {T("", s), T("", s)}, "0:"},
        {"max", Query::valtype_bigint, {T("9", s), T("10", s)}, "0:9"}, // big integers compare as texts
        {"min", Query::valtype_float, {T("2.5", n), T("-1.25", n)}, "2:-1.25"},
        {"max", Query::valtype_float, {T("2.5", n), T("-1.25", n)}, "2:2.5"},
        {"min", Query::valtype_bool, {T("true", b), T("false", b)}, "0:min:BOOL"},
        {"max", Query::valtype_bool, {T("true", b)}, "0:max:BOOL"},
        {"min", Query::valtype_date, {T("2024/03/02 10:00:00", s), T("", s), T("2024/03/01 09:30:00", s)},
         "0:2024/03/01 09:30:00"},
        {"max", Query::valtype_date, {T("2024/03/01 09:30:00", s), T("junk", s), T("2024/03/02 10:00:00", s)},
         "0:2024/03/02 10:00:00"},
        {"copy", Query::valtype_int, {T("a", s), T("7", i)}, "1:7"},
        {"append", Query::valtype_string, {T("a", s), T("b", s)}, "0:a, b"},
        {"median", Query::valtype_int, {T("1", i)}, "0:"},
        {"min", Query::valtype_none, {T("1", i)}, "0:"},
    };
    for (const Case& c : cases) {
        // A new record for each case, because the accumulator carries over from one
        // calculateSummary call to the next.
        Query::resultset_info column;
        column.summaryKind = Query::summaryKind(c.kind);
        column.type = c.type;
        for (const T& value : c.values) {
            // calculateSummary takes its input from column.value and folds it into
            // column.accumulator, so the value has to be set before each call.
            column.value = value;
            Query::calculateSummary(column);
        }
        EXPECT_EQ(c.expected, show(column.accumulator)) << c.kind << " " << int(c.type);
    }
}

TEST(QueryRowsTest, ValuesAreReadByTypeAndSummarisedOverTheRun)
{
    Query query("<query><sql><raw>x</raw>"
                "<select type='int' name='i' summary='min'/><select type='float' name='f' summary='average'/>"
                "<select type='bool' name='b' summary='max'/><select type='date' name='d' summary='min'/>"
                "<select type='string' name='s' summary='append'/>"
                "<variable type='int' name='twice' value='i * 2' summary='max'/></sql>"
                "<display hassummary='true'><column title='i' value='i'/><column title='f' value='f'/>"
                "<column title='b' value='b'/><column title='d' value='d'/><column title='s' value='s'/>"
                "<column title='t' value='twice'/></display></query>");
    const std::vector<std::vector<wxString>> rows = {
        {"5", "1.5", "t", "2024-03-02 10:00:00", "x"},
        {"3", "2", "f", "2024-03-01 09:30:00", "y"},
        {"7", "4", "t", "2024-03-05 00:00:00", "z"},
    };
    // Both runs use the same query object, and feed clears it in between. A summary left over from
    // the first run would show in the appended column as "x, y, z, x, y, z".
    for (int run = 0; run < 2; ++run) { // a second run starts afresh
        feed(query, rows);
        // The last entry is the summary row. Its average is (1.5 + 2 + 4) / 3 = 2.500000, and the
        // variable's maximum is 7 * 2 = 14. A bool column has no real minimum or maximum and shows
        // the fixed text "max:BOOL".
        EXPECT_EQ((std::vector<std::string>{"5|1.500000|true|2024/03/02 10:00:00|x|10",
                                            "3|2.000000|false|2024/03/01 09:30:00|y|6",
                                            "7|4.000000|true|2024/03/05 00:00:00|z|14",
                                            "=3|2.500000|max:BOOL|2024/03/01 09:30:00|x, y, z|14"}),
                  readAll(query))
            << run;
        EXPECT_EQ(Query::valtype_int, query.getDisplayColType(0));
        EXPECT_EQ(Query::valtype_float, query.getDisplayColType(1));
        // Reading to the end lets go of the result set, and a further next() must cope with that
        // and return false again.
        EXPECT_TRUE(query.getResultSet().isNull());
        EXPECT_FALSE(query.next());
        // The average is turned from a sum into a quotient when the rows run out. Dividing again
        // on the extra next() would give 2.5 / 3 = 0.833333.
        EXPECT_EQ("2.500000", str(query.getFormattedSummary(1))); // averaged once only
    }
}

// The weight column supplies the divisor in place of the row count; the values themselves are not
// multiplied by it. With weights 1 and 3 the result is (10 + 20) / (1 + 3) = 7.5, and without a
// weight it is 30 / 2 = 15.
TEST(QueryRowsTest, AveragesAreWeightedByTheWeightColumn)
{
    struct Case
    {
        const char* weight;
        const char* average;
    };
    // The column is declared as "w" and asked for as "W", so this also checks that the weight's
    // name is matched without regard to case.
    const Case cases[] = {{"W", "7.500000"}, {"", "15.000000"}};
    for (const Case& c : cases) {
        Query query(wxString("<query><sql><raw>x</raw><select type='float' name='v' summary='average'/>"
                             "<select type='float' name='w'/></sql><display hassummary='true' summaryweight='") +
                    c.weight + "'><column title='v' value='v'/></display></query>");
        feed(query, {{"10", "1"}, {"20", "3"}});
        const std::vector<std::string> rows = readAll(query);
        EXPECT_EQ(std::string("=") + c.average, rows.back()) << c.weight;
    }
}

TEST(QueryRowsTest, DateRangeGroupsJoinRowsWithinHalfAnHour)
{
    // groupsummary folds the rows inside one group, and summary then folds the finished groups.
    // For n the groups sum to 1 + 2 = 3 and 4 + 8 = 12, and the total averages those two: 15 / 2 =
    // 7.5, not 15 / 4 over the source rows.
    Query query("<query><sql><raw>x</raw><select type='date' name='start'/><select type='date' name='end'/>"
                "<select type='int' name='n' summary='average' groupsummary='sum'/>"
                "<select type='string' name='who' summary='countunique'/>"
                "<select type='string' name='cur' summary='min' groupsummary='min'/>"
                "<variable type='string' name='names' value='who' summary='append' groupsummary='append'/>"
                "<grouping value='start, end'/></sql>"
                "<display hassummary='true'><column title='s' value='start'/><column title='e' value='end'/>"
                "<column title='n' value='n'/><column title='who' value='who'/><column title='cur' value='cur'/>"
                "<column title='names' value='names'/><column title='r' value='row_count'/></display></query>");
    // The lowest currency of each group and of all: a blank one is lowest,
    // and each group starts without the one before.
    feed(query, {
                    {"2024-03-01 10:00:00", "2024-03-01 10:30:00", "1", "ann", "USD"},
                    // Starts 20 minutes after the group ends: joins, the end moves.
                    {"2024-03-01 10:50:00", "2024-03-01 11:10:00", "2", "bob", ""},
                    // Starts 40 minutes after: a new group.
                    {"2024-03-01 11:50:00", "2024-03-01 12:00:00", "4", "ann", "USD"},
                    // Starts before that group and ends after it: joins.
                    {"2024-03-01 11:00:00", "2024-03-01 12:40:00", "8", "ann", "EUR"},
                });
    // A row is compared with the group being built, not with earlier ones. The last row starts at
    // 11:00, which also lies inside the first group's range, yet it joins the second group and
    // moves both of its ends, from 11:50-12:00 to 11:00-12:40. The row_count column numbers the
    // groups from 1.
    EXPECT_EQ((std::vector<std::string>{
                  "2024/03/01 10:00:00|2024/03/01 11:10:00|3.000000|2||ann, bob|1",
                  "2024/03/01 11:00:00|2024/03/01 12:40:00|12.000000|1|EUR|ann, ann|2",
                  // The ranges are the rows' keys: the total row has none.
                  "=||7.500000|2||ann, bob, ann, ann|2",
              }),
              readAll(query));
    // Reading past the end again leaves the summaries as they are.
    EXPECT_FALSE(query.next());
    // A second division by the two groups would show here as 3.750000.
    EXPECT_EQ("7.500000", str(query.getFormattedSummary(2)));
}

// Only a grouping over two dates forms ranges. A grouping over a text column does not separate its
// values: "a" and "b" end up in the same row.
TEST(QueryRowsTest, OtherGroupingMergesEveryRowIntoOne)
{
    Query query("<query><sql><raw>x</raw><select type='string' name='k'/><select type='int' name='n'/>"
                "<grouping value='k'/></sql>"
                "<display><column title='k' value='k'/><column title='n' value='n'/>"
                "<column title='r' value='row_count'/></display></query>");
    feed(query, {{"a", "1"}, {"b", "2"}, {"a", "3"}});
    // Neither column names a summary, so the text column counts its values (3, with the repeated
    // "a" counted twice) and the int column sums them to 6. row_count stays at 0 here, unlike with
    // date ranges.
    EXPECT_EQ((std::vector<std::string>{"3|6.000000|0"}), readAll(query));

    // No rows at all: one row of empty values, then the end.
    feed(query, {});
    // A merged row is produced even from an empty result set, so a caller cannot take a first
    // successful next() as proof that rows were found.
    EXPECT_EQ((std::vector<std::string>{"||0"}), readAll(query));
    EXPECT_FALSE(query.next());
}

TEST(QueryRowsTest, ExpressionErrorsNameTheirColumn)
{
    // Leaves the sql element open; each body below closes it, after adding variables or a grouping
    // where it needs them.
    const char* head = "<query><sql><raw>x</raw><select type='string' name='s'/>";
    const std::string bad = "Expression: Invalid parameter passed to sqrt: 'abc'";
    struct Case
    {
        std::string body;
        std::string error;
    };
    // The position in each message counts from 1 within its own kind, so the second variable is
    // "Variable column 2". The expression is quoted as written, including the blanks in "sqrt( s
    // )", and a graph error quotes the datapoint's display expression too. The last case reaches
    // the same variable error through the merging path.
    const Case cases[] = {
        {"<variable type='int' name='ok' value='1'/><variable type='int' name='v' value='sqrt(s)'/></sql>",
         bad + " (Variable column 2: \"sqrt(s)\")"},
        {"</sql><display><column title='a' value='s'/><column title='b' value='sqrt( s )'/></display>",
         bad + " (Display column 2: \"sqrt( s )\")"},
        {"</sql><graph><datapoint display='s' value='sqrt(s)'/></graph>",
         bad + " (Graph X Axis 1: \"sqrt(s)\" ; \"s\")"},
        {"<variable type='int' name='v' value='sqrt(s)'/><grouping value='s'/></sql>",
         bad + " (Variable column 1: \"sqrt(s)\")"},
    };
    for (const Case& c : cases) {
        Query query(head + c.body + "</query>");
        feed(query, {{"abc"}});
        // Construction and feeding stay outside thrownBy: sqrt(s) parses without trouble and fails
        // when next() evaluates it on the row's "abc".
        EXPECT_EQ(c.error, thrownBy([&] { query.next(); })) << c.body;
    }
}

TEST(QueryRowsTest, CellsAreFormattedWhileAnotherThreadReadsRows)
{
    Query query("<query><sql><raw>x</raw><select type='int' name='a'/><select type='string' name='s'/></sql>"
                "<display hassummary='true'><column title='a' value='a' format='format(\"{1}-{2}\", a, s)'/>"
                "<column title='b' value='a * 2' format='/%.1f' detail='twice'/></display></query>");
    // Both cells of a row carry the same number, so a text mixed from two rows, such as "7-s8",
    // can be told from a whole one. The large row count gives the two threads time to overlap.
    std::vector<std::vector<wxString>> rows;
    for (int i = 0; i < 20000; ++i)
        rows.push_back({wxString::Format("%d", i), wxString::Format("s%d", i)});
    feed(query, rows);

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread formatter([&] {
        while (!done) {
            // Each cell must be one whole row's text: "n-sn".
            const wxString cell = query.getFormatted(0);
            const wxString tip = query.getToolTip(1);
            // Before the first row the values are empty; after the last one
            // the columns stand for their summaries.
            const wxString number = cell.BeforeFirst('-');
            // Three texts are allowed: a whole row ("7-s7"), "-" while both values are still
            // empty, and the summaries after the last row, where a sums to 19999 * 20000 / 2 =
            // 199990000 and the text column counts 20000 values.
            if (cell != number + "-s" + number && cell != "-" && cell != "199990000-20000")
                ++bad;
            if (!tip.empty() && !tip.StartsWith("twice\nValue: "))
                ++bad;
        }
    });
    int read = 0;
    // Use EXPECT rather than ASSERT until the thread is joined: a failed ASSERT returns from the
    // test, and destroying a std::thread that is still joinable ends the whole program.
    while (query.next()) {
        EXPECT_EQ(wxString::Format("%d-s%d", read, read), query.getFormatted(0));
        ++read;
    }
    done = true;
    // The join comes before bad is checked, so the count is final, and before the locals that the
    // thread holds by reference go away.
    formatter.join();
    EXPECT_EQ(20000, read);
    EXPECT_EQ(0, bad.load());
    // The second column's summary is a * 2 worked out on the summed a: 2 * 199990000.
    EXPECT_EQ("399980000.0", str(query.getFormattedSummary(1)));
}

TEST(QueryRowsTest, TheLockIsReentrant)
{
    // getToolTip formats the cell under the lock it already holds.
    Query query("<query><sql><raw>x</raw><select type='int' name='a'/></sql>"
                "<display><column title='a' value='a' detail='d'/></display></query>");
    feed(query, {{"4"}});
    ASSERT_TRUE(query.next());
    // With a lock that is not reentrant this call would most likely hang instead of failing the
    // comparison.
    EXPECT_EQ("d\nValue: 4", str(query.getToolTip(0)));
}
