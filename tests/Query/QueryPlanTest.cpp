// Queries built from report plans: summary kinds by column type, display
// columns (visibility, alignment, percentage parts), date-range grouping,
// default sort and the titles kept out of average summaries.
#include "QueryTestRows.h"

#include "TestSupport.h"

#include "Statistics/StatManager.h"

#include <memory>
#include <thread>
#include <vector>

namespace {

StatManager::qi_column column(const char* name, int type, const char* summary = "", const char* groupSummary = "")
{
    StatManager::qi_column c;
    c.name = name;
    c.type = type;
    c.summary = summary;
    c.groupSummary = groupSummary;
    return c;
}

StatManager::qi_stat stat(const char* title, const char* value, int width = 60, int align = 0,
                          const char* format = "", const char* summaryFormat = "")
{
    StatManager::qi_stat s;
    s.name = title;
    s.title = title;
    s.detail = wxString(title) + " detail";
    s.value = value;
    s.width = width;
    s.align = align;
    s.format = format;
    s.summaryFormat = summaryFormat;
    return s;
}

StatManager::query_info plan()
{
    StatManager::query_info p;
    p.name = "Holdem Cash Player Statistics/Test";
    p.sql = "SELECT a\r\n\tFROM  t\nWHERE 1=1";
    p.cacheSql = "SELECT * FROM c  WHERE ({sql})";
    p.hasSummary = true;
    return p;
}

} // namespace

TEST(QueryPlan, ColumnsWithoutASummarySumNumbersAndCountTheRest)
{
    StatManager::query_info p = plan();
    p.columns.append(column("i", Query::valtype_int));
    p.columns.append(column("b", Query::valtype_bigint));
    p.columns.append(column("f", Query::valtype_float));
    p.columns.append(column("s", Query::valtype_string));
    p.columns.append(column("d", Query::valtype_date));
    p.columns.append(column("m", Query::valtype_int, "MAX"));
    StatManager::qi_variable twice;
    twice.name = "twice";
    twice.value = "i * 2";
    p.variables.append(twice);
    for (const char* name : {"i", "b", "f", "s", "d", "m", "twice"})
        p.stats.append(stat(name, name, 60, 0, "/%.1f"));
    // A summary format of its own shows what the total row leaves blank.
    p.stats.append(stat("count", "s", 60, 0, "/%.1f", "/%.1f"));

    Query query(p);
    EXPECT_EQ(str(query.getName()), "Holdem Cash Player Statistics/Test");
    EXPECT_EQ(str(query.getSql()), "SELECT a FROM t WHERE 1=1");
    EXPECT_EQ(str(query.getCacheSql()), "SELECT * FROM c  WHERE ({sql})");
    feed(query, {{"1", "10", "0.5", "x", "2024-01-01 00:00:00", "7"}, {"2", "20", "1.5", "y", "2024-01-02 00:00:00", "3"}});
    std::vector<std::string> rows = readAll(query);
    ASSERT_EQ(rows.size(), 3u);
    // Texts, dates and variables without a summary count; the total row
    // leaves such a count blank unless the column has a summary format.
    EXPECT_EQ(rows[2], "=3.0|30.0|2.0|||7.0||2.0");
}

TEST(QueryPlan, DisplayColumnsFollowTheStatistics)
{
    StatManager::query_info p = plan();
    p.columns.append(column("won", Query::valtype_int));
    p.columns.append(column("hands", Query::valtype_int));
    p.stats.append(stat("Hidden", "won", 0));
    p.stats.append(stat("Centre", "won", 40, 1));
    p.stats.append(stat("Right", "won", 40, 32));
    p.stats.append(stat("Pct", "(won / (hands / 2)) * 100", 50, 2, "/%.0f"));
    p.stats.append(stat("NoSplit", "(won) * 100", 50));

    Query query(p);
    ASSERT_EQ(query.getDisplayColCount(), 5);
    EXPECT_FALSE(query.getDisplayColVisible(0));
    EXPECT_TRUE(query.getDisplayColVisible(1));
    EXPECT_EQ(query.getDisplayColWidth(1), 40);
    EXPECT_EQ(str(query.getDisplayColDetail(1)), "Centre detail");
    const char* aligns[] = {"left", "center", "right", "left", "left"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(str(query.getDisplayColAlign(c)), aligns[c]) << c;

    feed(query, {{"3", "12"}});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(str(query.getFormatted(3)), "50");
    // The denominator is the whole parenthesised division.
    EXPECT_EQ(str(query.getPercentDetails(3)), "3/6");
    EXPECT_EQ(str(query.getPercentDetails(4)), "");
}

TEST(QueryPlan, TwoGroupingDatesJoinRowsIntoRanges)
{
    StatManager::query_info p = plan();
    p.columns.append(column("start", Query::valtype_date));
    p.columns.append(column("finish", Query::valtype_date));
    p.columns.append(column("n", Query::valtype_int, "", "sum"));
    p.grouping = "start, finish";
    p.stats.append(stat("S", "start"));
    p.stats.append(stat("E", "finish"));
    p.stats.append(stat("N", "n"));
    p.hasSummary = false;

    Query query(p);
    feed(query, {{"2024-03-01 10:00:00", "2024-03-01 10:30:00", "1"},
                 {"2024-03-01 10:40:00", "2024-03-01 11:00:00", "2"},
                 {"2024-03-01 13:00:00", "2024-03-01 13:10:00", "4"}});
    EXPECT_EQ(readAll(query), (std::vector<std::string>{"2024/03/01 10:00:00|2024/03/01 11:00:00|3.000000",
                                                         "2024/03/01 13:00:00|2024/03/01 13:10:00|4.000000"}));

    // The same grouping over numbers merges every row into one.
    StatManager::query_info numbers = plan();
    numbers.columns.append(column("a", Query::valtype_int));
    numbers.columns.append(column("b", Query::valtype_int));
    numbers.grouping = "a, b";
    numbers.stats.append(stat("A", "a"));
    numbers.hasSummary = false;
    Query merged(numbers);
    feed(merged, {{"1", "2"}, {"5", "6"}});
    EXPECT_EQ(readAll(merged).size(), 1u);
}

TEST(QueryPlan, SortAndAverageSummaryOptions)
{
    StatManager::query_info p = plan();
    p.columns.append(column("n", Query::valtype_int));
    p.stats.append(stat("One", "n", 60, 0, "", "/%.1f"));
    p.stats.append(stat("Two", "n", 60, 0, "", "/%.1f"));
    p.stats.append(stat("Two", "n", 60, 0, "", "/%.1f"));
    p.sortStats = "2:desc, 0:asc 1";
    p.averageSummary = true;
    p.averageSummaryIgnore = "Two,Missing";

    Query query(p);
    Array<int> sort = query.getDisplayColSort();
    ASSERT_EQ(sort.getSize(), 3);
    EXPECT_EQ(sort.access(0), 2);
    EXPECT_EQ(sort.access(1), 0);
    // A piece without ":" reads as column 0.
    EXPECT_EQ(sort.access(2), 0);
    Array<bool> ascending = query.getDisplayColSortAsc();
    ASSERT_EQ(ascending.getSize(), 3);
    EXPECT_FALSE(ascending.access(0));
    EXPECT_TRUE(ascending.access(1));
    EXPECT_FALSE(ascending.access(2));

    feed(query, {{"3"}, {"5"}});
    std::vector<std::string> rows = readAll(query);
    ASSERT_EQ(rows.size(), 3u);
    // Averaged, except the first column titled "Two", which keeps its sum.
    EXPECT_EQ(rows[2], "=4.0|8.0|4.0");
}

TEST(QueryPlan, ExpressionErrorsBecomeErrorDisplays)
{
    StatManager::query_info p = plan();
    p.columns.append(column("n", Query::valtype_int));
    p.stats.append(stat("Broken", "n +* )"));
    Query query(p);
    feed(query, {{"1"}});
    ASSERT_TRUE(query.next());
    EXPECT_FALSE(str(query.getFormatted(0)).empty());
}

// Queries built from one plan take the expressions its first query parsed:
// each gives what a query built alone gives, keeps rows and values of its
// own (also while another runs on a second thread), and a plan that reads
// otherwise than the one that filled the parsed plan is parsed as usual.
TEST(QueryPlan, QueriesOfOnePlanShareTheParsedExpressionsSafely)
{
    StatManager::query_info p = plan();
    p.columns.append(column("won", Query::valtype_int));
    p.columns.append(column("hands", Query::valtype_int));
    StatManager::qi_variable twice;
    twice.name = "twice";
    twice.value = "won * 2";
    p.variables.append(twice);
    p.stats.append(stat("Twice", "twice"));
    p.stats.append(stat("Pct", "(won / (hands / 2)) * 100", 50, 2, "/%.0f"));
    p.stats.append(stat("Fmt", "won", 50, 0, "format_number(won / 3, 2, false, false)"));
    p.stats.append(stat("Broken", "won +* )"));
    p.rowColor = "if(won > 2, '{CLR:FF0000}', '{CLR:0000FF}')";

    auto rows = [](int first, int count) {
        std::vector<std::vector<wxString>> out;
        for (int i = first; i < first + count; ++i)
            out.push_back({wxString::Format("%d", i), wxString::Format("%d", 2 * i + 4)});
        return out;
    };
    // One row's cells and colour; false after the last row.
    auto readRow = [](Query& query, std::vector<std::string>& out) {
        if (!query.next())
            return false;
        std::string row;
        for (int c = 0; c < query.getDisplayColCount(); ++c)
            row += str(query.getFormatted(c)) + "|";
        out.push_back(row + str(query.getDisplayRowColorText()));
        return true;
    };
    auto cellsOf = [&](Query& query, int first, int count) {
        feed(query, rows(first, count));
        std::vector<std::string> cells;
        while (readRow(query, cells))
            ;
        cells.push_back("=" + str(query.getFormattedSummary(0)) + "|" + str(query.getFormattedSummary(1)));
        return cells;
    };

    Query alone(p);
    const std::vector<std::string> expected = cellsOf(alone, 1, 3);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(expected[0], "2|33|0.33|{CLR:990000}Mismatched parenthesis in expression|0000FF");
    EXPECT_EQ(expected[2], "6|60|1.00|{CLR:990000}Mismatched parenthesis in expression|FF0000");

    std::shared_ptr<const Query::parsed_plan> parsed;
    Query first(p, parsed);
    ASSERT_TRUE(parsed);
    const Query::parsed_plan* filled = parsed.get();
    Query second(p, parsed);
    EXPECT_EQ(parsed.get(), filled);
    EXPECT_EQ(cellsOf(first, 1, 3), expected);
    EXPECT_EQ(cellsOf(second, 1, 3), expected);

    // Rows read in turn: each query keeps its own row and values.
    Query tenAlone(p);
    const std::vector<std::string> ten = cellsOf(tenAlone, 10, 3);
    feed(first, rows(1, 3));
    feed(second, rows(10, 3));
    std::vector<std::string> firstCells, secondCells;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(readRow(first, firstCells));
        ASSERT_TRUE(readRow(second, secondCells));
    }
    EXPECT_EQ(firstCells, std::vector<std::string>(expected.begin(), expected.begin() + 3));
    EXPECT_EQ(secondCells, std::vector<std::string>(ten.begin(), ten.begin() + 3));

    // Two threads at once, each over rows of its own.
    std::vector<std::string> both[2];
    std::thread other([&] { both[1] = cellsOf(second, 5, 2000); });
    both[0] = cellsOf(first, 7, 2000);
    other.join();
    Query check(p);
    EXPECT_EQ(both[0], cellsOf(check, 7, 2000));
    EXPECT_EQ(both[1], cellsOf(check, 5, 2000));

    // Plans that read otherwise: another text in the same place, and the
    // same texts with other functions (no variable "twice", so that "twice"
    // does not parse). Each gives what it gives when built alone.
    StatManager::query_info thrice = p;
    thrice.variables = Array<StatManager::qi_variable>();
    twice.value = "won * 3";
    thrice.variables.append(twice);
    StatManager::query_info without = p;
    without.variables = Array<StatManager::qi_variable>();
    for (const StatManager::query_info* changed : {&thrice, &without}) {
        Query reference(*changed);
        Query fromParsed(*changed, parsed);
        const std::vector<std::string> cells = cellsOf(fromParsed, 1, 3);
        EXPECT_EQ(cells, cellsOf(reference, 1, 3));
        EXPECT_NE(cells, expected);
    }
    EXPECT_EQ(parsed.get(), filled);
}
