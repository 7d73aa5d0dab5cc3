// The grid's data model: rows by id and index, cells, sorting, hidden rows,
// active rows, layout numbers and the export.
#include "TestSupport.h"

#include "Controls/ReportModel.h"
#include "Foundation/NumberUtil.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <random>
#include <string>

namespace {

ReportModel modelWithColumns(int n, int width = 50)
{
    ReportModel m;
    for (int i = 0; i < n; ++i) {
        col_info c;
        c.name = wxString::Format("C%d", i);
        c.width = width;
        m.addColumn(c);
    }
    return m;
}

std::vector<wxString> columnTexts(const ReportModel& m, int col)
{
    std::vector<wxString> out;
    for (int i = 0; i < m.getRowCount(); ++i)
        out.push_back(m.getDataIndex(i, col));
    return out;
}

// The row ids in display order.
std::vector<int> rowIds(const ReportModel& m)
{
    std::vector<int> ids;
    for (int i = 0; i < m.getRowCount(); ++i)
        ids.push_back(m.getRowID(i));
    return ids;
}

void fill(ReportModel& m, const std::vector<std::vector<wxString>>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        int index = m.addRow(static_cast<int>(r));
        for (size_t c = 0; c < rows[r].size(); ++c)
            m.setDataIndex(index, static_cast<int>(c), rows[r][c], wxString(), wxString());
    }
}

} // namespace

TEST(ReportModel, CellsKeepTheirTextsAndRejectOutOfRangeAddresses)
{
    ReportModel m = modelWithColumns(3);
    m.addRow(7);
    wxString longText(wxUniChar(0x00EB), 100000); // ë, two bytes each
    wxString astral = wxString::FromUTF8("\xF0\x9F\x82\xA1 A\u2660");
    m.setDataIndex(0, 0, wxString::FromUTF8("{CLR:FF0000}Zoë"), "", "tip");
    m.setDataIndex(0, 1, longText, "1", "");
    m.setDataIndex(0, 2, astral, astral, "");
    m.setDataIndex(1, 0, "no row", "", "");
    m.setDataIndex(0, 3, "no column", "", "");
    m.setDataIndex(-1, 0, "no row", "", "");

    EXPECT_EQ(m.getDataIndex(0, 0), wxString::FromUTF8("{CLR:FF0000}Zoë"));
    EXPECT_EQ(m.getSortDataIndex(0, 0), wxString::FromUTF8("{CLR:FF0000}Zoë")) << "empty sort text: the display text";
    EXPECT_EQ(m.getToolTipIndex(0, 0), "tip");
    EXPECT_EQ(m.getDataIndex(0, 1), longText);
    EXPECT_EQ(m.getSortDataIndex(0, 1), "1");
    EXPECT_EQ(m.getDataIndex(0, 2), astral);
    for (auto [row, col] : std::vector<std::pair<int, int>>{{1, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(m.getDataIndex(row, col), "");
        EXPECT_EQ(m.getSortDataIndex(row, col), "");
    }
    EXPECT_EQ(m.getRowID(0), 7);
    EXPECT_EQ(m.getRowID(1), -1);
    EXPECT_EQ(m.getColumnWidth(3), -1);
}

TEST(ReportModel, OverwrittenTextsDoNotGrowTheStoreForEver)
{
    ReportModel m = modelWithColumns(1);
    m.addRow(0);
    m.addRow(1);
    m.setDataIndex(1, 0, "kept", "", "");
    wxString big(wxUniChar('x'), 4000);
    for (int i = 0; i < 60000; ++i) // 240 MB written over one cell
        m.setDataIndex(0, 0, big + wxString::Format("%d", i), "", "");
    EXPECT_EQ(m.getDataIndex(0, 0), big + "59999");
    EXPECT_EQ(m.getDataIndex(1, 0), "kept");
    EXPECT_LT(m.memoryBytes(), size_t(160) << 20);
}

TEST(ReportTextStore, SmallListsHoldLittleAndLargeOnesReadBackAcrossBlocks)
{
    ReportTextStore store;
    std::vector<uint32_t> refs;
    for (int i = 0; i < 10; ++i)
        refs.push_back(store.add(wxString::Format("row %d", i)));
    EXPECT_LT(store.capacityBytes(), size_t(1) << 20) << "a ten-row list takes no large block";
    // Enough text for several growing blocks, one text larger than a block.
    const wxString huge(wxUniChar('h'), (size_t(5) << 20));
    for (int i = 10; i < 400000; ++i)
        refs.push_back(i == 200000 ? store.add(huge) : store.add(wxString::FromUTF8("Zoë ") + wxString::Format("%d", i)));
    EXPECT_EQ(store.get(refs[3]), "row 3");
    EXPECT_EQ(store.get(refs[200000]), huge);
    for (int i : {10, 199999, 200001, 399999})
        EXPECT_EQ(store.get(refs[i]), wxString::FromUTF8("Zoë ") + wxString::Format("%d", i)) << i;
    store.clear();
    EXPECT_EQ(store.get(store.add("again")), "again");
}

// A cell's three texts make one record: each reads back whichever of them
// the cell has, at lengths whose byte counts take one or several bytes.
TEST(ReportModel, EachCellReadsBackItsDisplaySortAndToolTipTexts)
{
    const wxString d31(wxUniChar('d'), 31), d32(wxUniChar('d'), 32), s200(wxUniChar(0x00E9), 200);
    const wxString spade = wxString::FromUTF8("\xF0\x9F\x82\xA1");
    struct Case
    {
        wxString display, sort, tip;
        wxString sortRead; // what getSortDataIndex gives
    };
    const std::vector<Case> cases = {
        {"plain", "", "", "plain"},
        {"12.5%", "12.5", "", "12.5"},
        {"", "", "only a tip", ""},
        {"", "7", "", "7"},
        {"", "7", "and a tip", "7"},
        {"shown", "shown", "tip", "shown"},
        {d31, d32, d32, d32},
        {d32, s200, s200 + spade, s200},
        {spade, "", wxString(wxUniChar('t'), 20000), spade},
        {wxString(wxUniChar('x'), 70000), "1", "2", "1"},
        // Larger than a block of the store, and a one-character text that
        // fits the room left behind it.
        {wxString(wxUniChar('h'), (size_t(5) << 20)), "", "", wxString(wxUniChar('h'), (size_t(5) << 20))},
        {"a", "", "", "a"},
    };
    ReportModel m = modelWithColumns(2);
    // The same texts in two columns, the second written twice.
    for (size_t i = 0; i < cases.size(); ++i)
        m.setDataIndex(m.addRow(static_cast<int>(i)), 1, "before", "b", "t");
    for (size_t i = 0; i < cases.size(); ++i)
        for (int col : {0, 1})
            m.setDataIndex(static_cast<int>(i), col, cases[i].display, cases[i].sort, cases[i].tip);
    for (size_t i = 0; i < cases.size(); ++i)
        for (int col : {0, 1}) {
            const int row = static_cast<int>(i);
            EXPECT_EQ(m.getDataIndex(row, col), cases[i].display) << i;
            EXPECT_EQ(m.getSortDataIndex(row, col), cases[i].sortRead) << i;
            EXPECT_EQ(m.getToolTipIndex(row, col), cases[i].tip) << i;
        }
}

// A cell costs its reference and its texts with a byte of length each, so a
// large list stays small; cells keep their three texts when the store is
// compacted after many texts were written over.
TEST(ReportModel, CellsCostTheirTextsAndKeepThemThroughCompaction)
{
    const int rows = 400000;
    ReportModel m = modelWithColumns(3);
    m.setRowCount(rows);
    auto expected = [](int row, int col) {
        return wxString::Format(col == 0 ? "site %05d" : col == 1 ? "%08d" : "2014-01-%02d", row % 100000 + col);
    };
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 3; ++col)
            m.setDataIndex(row, col, expected(row, col), col == 1 ? "#" + expected(row, col) : wxString(),
                           row % 7 == 0 ? wxString("seven") : wxString());
    // Texts: 10, 8 (and 10 for the sort text) and 10 bytes, a byte of length
    // each; 16 bytes a row for the row itself, 4 a cell for its reference.
    const size_t texts = size_t(rows) * (11 + 9 + 11 + 11) + size_t(rows / 7 + 1) * 3 * 6;
    EXPECT_LT(m.memoryBytes(), size_t(rows) * (16 + 3 * 4) + texts + (size_t(4) << 20));

    // Written over until the dropped texts are compacted away.
    const wxString big(wxUniChar('z'), 3000);
    for (int i = 0; i < 30000; ++i)
        m.setDataIndex(5, 2, big + wxString::Format("%d", i), "", "");
    EXPECT_LT(m.memoryBytes(), size_t(160) << 20);
    for (int row : {0, 1, 5, 7, 99999, rows - 1})
        for (int col = 0; col < 3; ++col) {
            if (row == 5 && col == 2) {
                EXPECT_EQ(m.getDataIndex(row, col), big + "29999");
                continue;
            }
            EXPECT_EQ(m.getDataIndex(row, col), expected(row, col)) << row << "," << col;
            EXPECT_EQ(m.getSortDataIndex(row, col), col == 1 ? "#" + expected(row, col) : expected(row, col));
            EXPECT_EQ(m.getToolTipIndex(row, col), row % 7 == 0 ? "seven" : "");
        }
}

TEST(ReportModel, RowsAreFoundByIdFirstOrLastAcrossRemovalsAndSorts)
{
    ReportModel m = modelWithColumns(1);
    int n = 0;
    for (int id : {5, 3, 5, 9, 3}) {
        int index = m.addRow(id);
        m.setDataIndex(index, 0, wxString::Format("%d", ++n), "", "");
    }
    // Cells hold 1..5 by insertion.
    EXPECT_EQ(m.findRow(5), 0);
    EXPECT_EQ(m.findLastRow(5), 2);
    EXPECT_EQ(m.findRow(3), 1);
    EXPECT_EQ(m.findLastRow(3), 4);
    EXPECT_EQ(m.findRow(9), 3);
    EXPECT_EQ(m.findRow(42), -1);

    m.removeRowIndex(0); // first 5 goes: one 5 left
    EXPECT_EQ(m.findRow(5), 1);
    EXPECT_EQ(m.findLastRow(5), 1);
    EXPECT_EQ(m.findRow(9), 2);
    m.removeRowIndex(1);
    EXPECT_EQ(m.findRow(5), -1);

    // Descending by the cell text: 5 (id 3), 4 (id 9), 2 (id 3).
    m.setSortKey(0, false, false);
    m.sortRows();
    EXPECT_EQ(columnTexts(m, 0), (std::vector<wxString>{"5", "4", "2"}));
    EXPECT_EQ(m.findRow(9), 1);
    EXPECT_EQ(m.findRow(3), 0);
    EXPECT_EQ(m.findLastRow(3), 2);

    m.setRowCount(4);
    EXPECT_EQ(m.getRowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.getRowID(i), i);
        EXPECT_EQ(m.findRow(i), i);
        EXPECT_EQ(m.getDataIndex(i, 0), "");
    }
    m.resetRowCount(2);
    EXPECT_EQ(m.getRowCount(), 2);
    EXPECT_EQ(m.findRow(3), -1);
    EXPECT_EQ(m.findRow(1), 1);
}

// Rows made apart from the model (as the grid makes them before it takes its
// lock) replace every row; rows made for another column count are made again
// for the model's, so that every cell of a row has its own place.
TEST(ReportModel, RowsMadeApartReplaceTheRowsAndFitTheModelsColumns)
{
    ReportModel m = modelWithColumns(2);
    m.setRowCount(3);
    m.setDataIndex(0, 0, "old", "", "tip");
    m.setDataIndex(2, 1, "older", "", "");

    ReportModel::FreshRows fresh = ReportModel::makeRows(5, 2);
    m.setRowCount(fresh);
    ASSERT_EQ(m.getRowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.getRowID(i), i);
        EXPECT_EQ(m.findRow(i), i);
        EXPECT_EQ(m.getDataIndex(i, 0), "");
        EXPECT_EQ(m.getDataIndex(i, 1), "");
        EXPECT_EQ(m.getToolTipIndex(i, 0), "");
    }

    for (int columns : {1, 3, 0}) {
        SCOPED_TRACE(columns);
        ReportModel::FreshRows other = ReportModel::makeRows(4, columns);
        m.setRowCount(other);
        ASSERT_EQ(m.getRowCount(), 4);
        for (int i = 0; i < 4; ++i) {
            m.setDataIndex(i, 0, wxString::Format("a%d", i), "", "");
            m.setDataIndex(i, 1, wxString::Format("b%d", i), "", "");
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m.getDataIndex(i, 0), wxString::Format("a%d", i));
            EXPECT_EQ(m.getDataIndex(i, 1), wxString::Format("b%d", i));
            EXPECT_EQ(m.findRow(i), i);
        }
    }
}

// Ids looked up after mixed row operations agree with a walk over the rows:
// grids start from setRowCount or from rows added with the ids 0, 1, 2 ...
// (kept as a run) and then get rows that break the run in every way.
TEST(ReportModel, RowsAreFoundByIdAfterRunsOfIdsAreBroken)
{
    struct Step
    {
        char op; // s: setRowCount(n), a: addRow(n), r: removeRowIndex(n), t: resetRowCount(n), o: sort descending
        int n;
    };
    const std::vector<std::vector<Step>> cases = {
        {{'s', 6}, {'a', 6}, {'a', 7}},                        // the run goes on
        {{'s', 6}, {'a', 3}},                                  // a duplicate inside the run
        {{'s', 6}, {'a', 9}, {'a', 6}},                        // a gap, then the missing id
        {{'s', 6}, {'r', 5}, {'r', 4}, {'a', 4}},              // the end removed, then taken again
        {{'s', 6}, {'r', 2}, {'a', 2}},                        // a middle row removed and its id added again
        {{'s', 6}, {'t', 3}, {'a', 3}, {'a', 1}},              // shortened, added to, duplicated
        {{'s', 6}, {'o', 0}, {'t', 2}, {'a', 5}},              // sorted, then cut
        {{'a', 0}, {'a', 1}, {'a', 2}, {'a', 1}, {'r', 1}},    // added rows make a run too
        {{'a', 1}, {'a', 0}, {'r', 0}, {'a', 2}},              // rows that never make one
        {{'a', -1}, {'a', 0}, {'a', 1}},                       // a negative id first
        {{'s', 4}, {'s', 2}, {'a', 2}, {'r', 0}, {'r', 0}},    // a second setRowCount
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        ReportModel m = modelWithColumns(1);
        for (const Step& step : cases[k]) {
            switch (step.op) {
            case 's':
                m.setRowCount(step.n);
                for (int i = 0; i < step.n; ++i)
                    m.setDataIndex(i, 0, wxString::Format("%d", i), "", "");
                break;
            case 'a':
                m.setDataIndex(m.addRow(step.n), 0, wxString::Format("%d", 100 + m.getRowCount()), "", "");
                break;
            case 'r':
                m.removeRowIndex(step.n);
                break;
            case 't':
                m.resetRowCount(step.n);
                break;
            case 'o':
                m.setSortKey(0, false, false);
                m.sortRows();
                break;
            }
        }
        for (int id = -2; id < 12; ++id) {
            int first = -1, last = -1;
            for (int i = 0; i < m.getRowCount(); ++i)
                if (m.getRowID(i) == id) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            EXPECT_EQ(m.findRow(id), first) << "case " << k << ", id " << id;
            EXPECT_EQ(m.findLastRow(id), last) << "case " << k << ", id " << id;
        }
    }
}

// A column that fits keeps its widest texts as its cells are written: by
// the sum of the characters' widths, a text by its widest line, as the cell
// shows it (markup is no text, an image's cell none); a column that does not
// fit keeps none until it comes to fit, and cleared rows leave none.
TEST(ReportModel, FittingColumnsKeepTheirWidestShownTextsAsCellsAreWritten)
{
    ReportModel m = modelWithColumns(2);
    m.setColumnFitWidth(0, true);
    // "W" is ten pixels wide, U+0174 thirty, every other character one.
    m.setCharWidths([](uint32_t c) { return c == 'W' ? 10 : c == 0x174 ? 30 : 1; });
    std::vector<std::vector<wxString>> rows;
    for (int r = 0; r < 5000; ++r)
        rows.push_back({wxString('i', 10 + r % 30), "x"});
    const wxString wideW = wxString::FromUTF8("\xC5\xB4\xC5\xB4"); // 60
    rows[1000][0] = "{CLR:FF0000}WWWWW";                          // shows 50
    rows[2000][0] = "WWWW";                                       // 40
    rows[3000][0] = wideW;
    rows[3500][0] = "{IMG:WWWWWWWWWWWW.png}";                      // an image
    rows[4000][0] = "WW\nWWW";                                   // 30, not 51
    fill(m, rows);
    const std::vector<wxString> expected = {wideW, "WWWWW", "WWWW", wxString('i', 39), wxString('i', 38),
                                            wxString('i', 37), wxString('i', 36), wxString('i', 35)};
    EXPECT_EQ(m.widestTexts(0), expected);
    EXPECT_TRUE(m.widestTexts(1).empty());
    m.setColumnFitWidth(1, true);
    EXPECT_EQ(m.widestTexts(1), std::vector<wxString>{"x"});
    m.clearRows();
    EXPECT_TRUE(m.widestTexts(0).empty());
}

TEST(ReportModel, ColumnsAreAddedOnlyWhileThereAreNoRows)
{
    ReportModel m = modelWithColumns(2, 30);
    EXPECT_EQ(m.layout.totalWidth, 60);
    m.addRow(1);
    col_info late;
    late.width = 40;
    EXPECT_FALSE(m.addColumn(late));
    EXPECT_EQ(m.getColumnCount(), 2);
    m.clearRows();
    EXPECT_TRUE(m.addColumn(late));
    EXPECT_EQ(m.layout.totalWidth, 100);
    // A new column gets cells in the rows added after it.
    m.addRow(1);
    m.setDataIndex(0, 2, "third", "", "");
    EXPECT_EQ(m.getDataIndex(0, 2), "third");
}

TEST(ReportModel, NumericSortTextsReadAsTheProgramReadsNumbers)
{
    struct Case
    {
        const char* text;
        bool numeric;
    } cases[] = {
        {"10", true},    {"9.5", true},  {"", true},     {"-3", true},    {"+7", true},    {" ", true},
        {"1.2.3", true}, {"-", true},    {".", true},    {".-5", true},   {"-.5", true},   {"007", true},
        {"n/a", false},  {"1e5", false}, {"1,000", false}, {"  ", false}, {"+-5", false}, {"5-", false},
        {"0x10", false}, {"½", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportModel::isNumericSortText(c.text), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(ReportModel::sortValue(c.text), wxGetAsDouble(wxString::FromUTF8(c.text), 0))
                << c.text;
        }
    }
}

TEST(ReportModel, NumericSortValuesAreTheCorrectlyRoundedDecimals)
{
    // Texts of up to 15 digits take a short way; longer ones, and the
    // borders between, must read exactly as the standard reading does.
    auto expected = [](const std::string& text) {
        std::string_view v = text;
        if (!v.empty() && v[0] == '+')
            v.remove_prefix(1);
        double d = 0;
        auto r = std::from_chars(v.data(), v.data() + v.size(), d);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size())
            return 0.0;
        return d >= 0 ? d + 1e-10 : d - 1e-10;
    };
    std::vector<std::string> texts = {"0", "-0", "+0", "-0.0", "5.", ".5", "-.5", "999999999999999",
                                      "9999999999999999", "123456789012345.", "0.000000000000001",
                                      "0.0000000000000001", "-12345678.9012345", "9007199254740993",
                                      "1.2.3", "-", "+", "."};
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(random() % 10000000000000000ull);
        digits = digits.substr(0, 1 + random() % std::min<size_t>(digits.size(), 17));
        digits.insert(random() % (digits.size() + 1), ".");
        texts.push_back((i % 3 == 0 ? "-" : i % 3 == 1 ? "+" : "") + digits);
    }
    for (const std::string& text : texts) {
        ASSERT_TRUE(ReportModel::isNumericSortText(text)) << text;
        const double want = expected(text), got = ReportModel::sortValue(text);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text << ": " << got << " instead of " << want;
    }
}

TEST(ReportModel, SortOrdersNumbersByValueAndTextsByUnicodeLowerCase)
{
    struct Case
    {
        std::vector<const char*> texts;
        bool ascending;
        std::vector<const char*> expected;
    } cases[] = {
        // Numbers, the empty text counting as 0.
        {{"10", "9.5", "", "-3"}, true, {"-3", "", "9.5", "10"}},
        {{"10", "9.5", "", "-3"}, false, {"10", "9.5", "", "-3"}},
        // One text makes the whole column compare as texts.
        {{"10", "9.5", "", "-3", "n/a"}, true, {"", "-3", "10", "9.5", "n/a"}},
        // Case and accents: lower case of every letter; equal keys keep their order.
        {{"zoë", "Zoe", "ZOË", "alice", "Émile", "ALICE"}, true, {"alice", "ALICE", "Zoe", "zoë", "ZOË", "Émile"}},
        {{"b", "B", "a"}, false, {"b", "B", "a"}},
    };
    for (const Case& c : cases) {
        ReportModel m = modelWithColumns(1);
        for (const char* t : c.texts)
            m.setDataIndex(m.addRow(0), 0, wxString::FromUTF8(t), "", "");
        m.setSortKey(0, c.ascending, false);
        m.sortRows();
        std::vector<wxString> expected;
        for (const char* t : c.expected)
            expected.push_back(wxString::FromUTF8(t));
        EXPECT_EQ(columnTexts(m, 0), expected) << c.texts.size() << " texts, ascending " << c.ascending;
    }
}

TEST(ReportModel, TwoKeysSortByTheFirstThenTheSecond)
{
    ReportModel m = modelWithColumns(2);
    fill(m, {{"Stars", "10"}, {"Tilt", "3"}, {"stars", "25"}, {"Tilt", "7"}, {"Party", "1"}});
    m.setSortKey(0, true, false);
    m.setSortKey(1, false, true);
    EXPECT_EQ(m.sortColumns(), (std::vector<int>{0, 1}));
    m.sortRows();
    EXPECT_EQ(columnTexts(m, 1), (std::vector<wxString>{"1", "25", "10", "7", "3"}));
    // Adding a key that exists only changes its direction.
    m.setSortKey(1, true, true);
    EXPECT_EQ(m.sortColumns(), (std::vector<int>{0, 1}));
    m.sortRows();
    EXPECT_EQ(columnTexts(m, 1), (std::vector<wxString>{"1", "10", "25", "3", "7"}));
}

TEST(ReportModel, LargeSortsOnSeveralThreadsMatchAStableSort)
{
    // Enough rows for the sort to be split into parts and merged.
    const int n = 250000;
    ReportModel m = modelWithColumns(2);
    std::mt19937 random(12345);
    std::vector<std::pair<int, int>> data(n);
    for (int i = 0; i < n; ++i) {
        data[i] = {static_cast<int>(random() % 1000), static_cast<int>(random() % 100000) - 50000};
        int index = m.addRow(i);
        m.setDataIndex(index, 0, wxString::Format("Name%03d", data[i].first), "", "");
        m.setDataIndex(index, 1, wxString::Format("%d", data[i].second), "", "");
    }
    std::vector<int> expected(n);
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        if (data[a].first != data[b].first)
            return data[a].first > data[b].first;
        return data[a].second < data[b].second;
    });
    m.setSortKey(0, false, false);
    m.setSortKey(1, true, true);
    m.sortRows();
    int wrong = 0;
    for (int i = 0; i < n; ++i)
        wrong += m.getRowID(i) != expected[i];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m.findRow(expected[n / 2]), n / 2);
}

TEST(ReportModel, LargeNumericSortsWithFurtherKeysMatchAStableSortAndKeepActiveRows)
{
    // Numbers with many equal values, then a text or a number; rows removed
    // and added again leave their cells away from their places, and the
    // active rows must still name the same rows afterwards.
    const int n = 150000;
    ReportModel m = modelWithColumns(3);
    std::mt19937 random(777);
    std::vector<double> numbers, others;
    std::vector<std::string> texts;
    auto add = [&](int id) {
        const int value = static_cast<int>(random() % 2000) - 1000;
        numbers.push_back(value / 4.0);
        others.push_back(static_cast<int>(random() % 7));
        std::string text = random() % 2 ? "Émile" : "émile_";
        text += std::string(random() % 12, 'x');
        texts.push_back(text);
        int index = m.addRow(id);
        m.setDataIndex(index, 0, wxString::Format("%.2f", numbers.back()), "", "");
        m.setDataIndex(index, 1, wxString::FromUTF8(text), "", "");
        m.setDataIndex(index, 2, wxString::Format("%d", static_cast<int>(others.back())), "", "");
    };
    for (int id = 0; id < n; ++id)
        add(id);
    for (int i = 0; i < 500; ++i)
        m.removeRowIndex(static_cast<int>(random() % m.getRowCount()));
    for (int id = n; id < n + 500; ++id)
        add(id);
    auto lowerText = [&](int id) {
        std::string t = texts[id];
        return t.substr(0, 2) == "\xC3\x89" ? "\xC3\xA9" + t.substr(2) : t;
    };

    struct Case
    {
        bool ascending;
        int secondColumn; // -1: none
        bool secondAscending;
    } cases[] = {{true, -1, true}, {false, -1, true}, {true, 1, false}, {false, 1, true}, {false, 2, false}};
    for (const Case& c : cases) {
        m.applyMultiActivation(17, false, false);
        m.applyMultiActivation(n / 2, true, false);
        m.applyMultiActivation(m.getRowCount() - 1, true, false);
        std::vector<int> activeIds;
        for (int r : m.activeRows())
            activeIds.push_back(m.getRowID(r));
        std::vector<int> expected = rowIds(m);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            if (numbers[a] != numbers[b])
                return c.ascending ? numbers[a] < numbers[b] : numbers[a] > numbers[b];
            if (c.secondColumn == 1 && lowerText(a) != lowerText(b))
                return c.secondAscending ? lowerText(a) < lowerText(b) : lowerText(a) > lowerText(b);
            if (c.secondColumn == 2 && others[a] != others[b])
                return c.secondAscending ? others[a] < others[b] : others[a] > others[b];
            return false;
        });
        m.setSortKey(0, c.ascending, false);
        if (c.secondColumn >= 0)
            m.setSortKey(c.secondColumn, c.secondAscending, true);
        m.sortRows();
        int wrong = 0;
        for (int i = 0; i < m.getRowCount(); ++i)
            wrong += m.getRowID(i) != expected[i];
        EXPECT_EQ(wrong, 0) << "ascending " << c.ascending << ", second column " << c.secondColumn;
        std::vector<int> activeAfter;
        for (int r : m.activeRows())
            activeAfter.push_back(m.getRowID(r));
        EXPECT_EQ(activeAfter, activeIds);
        EXPECT_EQ(m.getRowID(m.activeRow()), activeIds.back());
        for (int r : m.activeRows())
            EXPECT_TRUE(m.isRowActive(r));
    }
}

TEST(ReportModel, TextSortsOfLongTextsThatShareLongBeginningsMatchAStableSort)
{
    // Short words over a few letters, some accented (two bytes), upper case
    // or NUL, make texts of every length around 8 and 16 bytes that often
    // begin alike or are the beginning of another. Rows removed and added
    // again, and an earlier sort, leave the rows' cells away from their
    // places.
    const int n = 120000;
    ReportModel m = modelWithColumns(2);
    std::mt19937 random(99);
    const std::string letters[] = {"a", "A", "b", "\xC3\xA9" /* é */, "\xC3\x89" /* É */, std::string(1, '\0')};
    const std::string lower[] = {"a", "a", "b", "\xC3\xA9", "\xC3\xA9", std::string(1, '\0')};
    std::vector<std::string> keys; // the lower case of each row's text, by id
    std::vector<int> values;
    auto add = [&](int id) {
        std::string text, key;
        const int length = static_cast<int>(random() % 13);
        for (int i = 0; i < length; ++i) {
            const int l = static_cast<int>(random() % 6);
            text += letters[l];
            key += lower[l];
        }
        keys.push_back(key);
        values.push_back(static_cast<int>(random() % 5));
        int index = m.addRow(id);
        m.setDataIndex(index, 0, wxString::FromUTF8(text.data(), text.size()), "", "");
        m.setDataIndex(index, 1, wxString::Format("%d", values.back()), "", "");
    };
    for (int id = 0; id < n; ++id)
        add(id);
    m.setSortKey(1, true, false);
    m.sortRows();
    for (int i = 0; i < 1000; ++i)
        m.removeRowIndex(static_cast<int>(random() % m.getRowCount()));
    for (int id = n; id < n + 1000; ++id)
        add(id);

    struct Case
    {
        bool textAscending;
        bool secondKey;
    } cases[] = {{true, false}, {false, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        std::vector<int> expected = rowIds(m);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            if (keys[a] != keys[b])
                return c.textAscending ? keys[a] < keys[b] : keys[a] > keys[b];
            return c.secondKey && values[a] > values[b];
        });
        m.setSortKey(0, c.textAscending, false);
        if (c.secondKey)
            m.setSortKey(1, false, true);
        m.sortRows();
        int wrong = 0;
        for (int i = 0; i < m.getRowCount(); ++i)
            wrong += m.getRowID(i) != expected[i];
        EXPECT_EQ(wrong, 0) << "ascending " << c.textAscending << ", second key " << c.secondKey;
    }
}

TEST(ReportModel, HiddenRowsAreCountedByRankAndSkippedByWalks)
{
    // Rows 0..9 with 1, 2, 5, 6, 9 hidden.
    ReportModel m = modelWithColumns(1);
    for (int i = 0; i < 10; ++i)
        m.addRow(i);
    for (int i : {1, 2, 5, 6, 9})
        EXPECT_TRUE(m.showRowIndex(i, false));
    EXPECT_FALSE(m.showRowIndex(9, false)) << "no change";
    EXPECT_EQ(m.hiddenCount(), 5);
    const int before[] = {0, 1, 1, 1, 2, 3, 3, 3, 4, 5, 5};
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(m.shownBefore(i), before[i]) << i;
    const int at[] = {0, 3, 4, 7, 8, -1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(m.shownRowAt(k), at[k]) << k;
    EXPECT_EQ(m.nextShown(0, 1), 3);
    EXPECT_EQ(m.nextShown(-1, 1), 0);
    EXPECT_EQ(m.nextShown(8, 1), -1);
    EXPECT_EQ(m.nextShown(7, -1), 4);
    EXPECT_EQ(m.nextShown(3, -1), 0);
    EXPECT_EQ(m.nextShown(0, -1), -1);
    EXPECT_EQ(m.firstShown(), 0);
    EXPECT_EQ(m.lastShown(), 8);

    // Showing again and removing a hidden row keep the counts right.
    m.showRowIndex(5, true);
    EXPECT_EQ(m.shownBefore(7), 4);
    m.removeRowIndex(6);
    EXPECT_EQ(m.hiddenCount(), 3);
    EXPECT_EQ(m.shownRowAt(4), 6); // old row 7
}

TEST(ReportModel, PageKeysWalkAPageOfShownRows)
{
    // 20 rows, 12 and 13 hidden, 19 hidden.
    ReportModel m = modelWithColumns(1);
    for (int i = 0; i < 20; ++i)
        m.addRow(i);
    for (int i : {12, 13, 19})
        m.showRowIndex(i, false);
    struct Case
    {
        int active, page, dir, target;
    } cases[] = {
        {0, 5, 1, 5},    // rows 0..4 counted, row 5 reached
        {10, 2, 1, 14},  // 10, 11 counted, 12 and 13 passed
        {16, 5, 1, 18},  // past the end: last shown row
        {15, 3, 1, 18},  // 15..17 counted, 18 reached
        {4, 5, 1, 9},
        {4, 5, -1, 0},   // 4..0 counted, past the first: first shown row
        {5, 5, -1, 0},   // 5..1 counted, row 0 reached
        {14, 2, -1, 10}, // 14 and 11 counted (13, 12 hidden), row 10 reached
        {7, 0, 1, 7},    // all rows fit: the active row stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.pageTarget(c.active, c.page, c.dir), c.target)
            << c.active << " page " << c.page << " dir " << c.dir;
    EXPECT_EQ(m.pageRangeEnd(10, 3, 1), 15);
    EXPECT_EQ(m.pageRangeEnd(16, 5, 1), 18);
    EXPECT_EQ(m.pageRangeEnd(2, 5, -1), 0);
}

TEST(ReportModel, MultipleActivationFollowsAddAndRangeMode)
{
    struct Step
    {
        int index;
        bool add, range;
    };
    struct Case
    {
        std::vector<Step> steps;
        std::vector<int> rows;
        int active;
    } cases[] = {
        {{{2, false, false}}, {2}, 2},
        {{{2, false, false}, {4, true, false}, {6, true, false}}, {2, 4, 6}, 6},
        // Toggling a member off: the last remaining entry becomes active.
        {{{2, false, false}, {4, true, false}, {6, true, false}, {4, true, false}}, {2, 6}, 6},
        {{{2, false, false}, {4, true, false}, {6, true, false}, {6, true, false}}, {2, 4}, 4},
        {{{2, false, false}, {2, true, false}}, {}, -1},
        // Range mode keeps members active.
        {{{2, false, false}, {4, true, false}, {2, true, true}, {3, true, true}}, {2, 4, 3}, 3},
        // Without add, one row is left.
        {{{2, false, false}, {4, true, false}, {5, false, false}}, {5}, 5},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        ReportModel m = modelWithColumns(1);
        for (int i = 0; i < 10; ++i)
            m.addRow(i);
        for (const Step& s : cases[k].steps)
            m.applyMultiActivation(s.index, s.add, s.range);
        EXPECT_EQ(m.activeRows(), cases[k].rows) << "case " << k;
        EXPECT_EQ(m.activeRow(), cases[k].active) << "case " << k;
        for (int i = 0; i < 10; ++i) {
            bool listed = std::find(cases[k].rows.begin(), cases[k].rows.end(), i) != cases[k].rows.end();
            EXPECT_EQ(m.isRowActive(i), listed || i == cases[k].active) << "case " << k << " row " << i;
        }
    }
}

TEST(ReportModel, ActiveRowsFollowTheirRowsWhenOthersAreRemoved)
{
    ReportModel m = modelWithColumns(1);
    for (int i = 0; i < 6; ++i)
        m.addRow(i);
    m.applyMultiActivation(1, false, false);
    m.applyMultiActivation(4, true, false);
    m.removeRowIndex(2);
    EXPECT_EQ(m.activeRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(m.getRowID(m.activeRow()), 4);
    m.removeRowIndex(3);
    EXPECT_EQ(m.activeRows(), (std::vector<int>{1}));
    EXPECT_EQ(m.activeRow(), -1);
    EXPECT_FALSE(m.isRowActive(3));
}

TEST(ReportModel, CellColoursStayWithTheRowIdThroughSortAndClear)
{
    ReportModel m = modelWithColumns(2);
    fill(m, {{"b"}, {"c"}, {"a"}});
    m.setCellColour(1, 2, 0xFF0000FFu);
    m.setCellColour(1, 2, 0x00FF00FFu); // replaces
    m.setSortKey(0, true, false);
    m.sortRows();
    uint32_t colour = 0;
    EXPECT_EQ(m.getRowID(0), 2);
    EXPECT_TRUE(m.getCellColour(1, m.getRowID(0), colour));
    EXPECT_EQ(colour, 0x00FF00FFu);
    m.clearRows();
    fill(m, {{"x"}, {"y"}, {"z"}});
    EXPECT_TRUE(m.getCellColour(1, 2, colour));
    m.removeCellColour(1, 2);
    EXPECT_FALSE(m.getCellColour(1, 2, colour));
}

TEST(ReportModel, ExportWritesQuotedUtf8LinesWithoutHiddenColumnsOrMarkup)
{
    ReportModel m;
    const char* names[] = {"Player", "Hidden", "Won\nToday", "Icon"};
    int widths[] = {60, 0, 40, 20};
    for (int i = 0; i < 4; ++i) {
        col_info c;
        c.name = wxString::FromUTF8(names[i]);
        c.width = widths[i];
        m.addColumn(c);
    }
    auto row = [&m](int id, const char* a, const char* b, const char* c, const char* d, const char* dSort) {
        int i = m.addRow(id);
        m.setDataIndex(i, 0, wxString::FromUTF8(a), "", "");
        m.setDataIndex(i, 1, wxString::FromUTF8(b), "", "");
        m.setDataIndex(i, 2, wxString::FromUTF8(c), "", "");
        m.setDataIndex(i, 3, wxString::FromUTF8(d), wxString::FromUTF8(dSort), "");
    };
    row(1, "Zoë", "secret", "{CLR:FF0000}12", "{IMG:Icons/fish.png}", "3");
    row(2, "say \"hi\"", "x", "{IGNORE}{CLR:FF0000}5", "{SYM:infinite}", "");
    row(3, "{WHAT}odd", "y", "a{CLR:00FF00}b", "plain", "");
    m.showRowIndex(1, false); // hidden rows are exported too

    vltest::TempDir dir;
    wxString error;
    ASSERT_TRUE(m.exportCsv(dir.file("out.csv"), error)) << error;
    EXPECT_EQ(vltest::readFile(dir.file("out.csv")),
              "\"Player\",\"Won\nToday\",\"Icon\"\r\n"
              "\"Zoë\",\"12\",\"3\"\r\n"
              "\"say \"\"hi\"\"\",\"{CLR:FF0000}5\",\"\"\r\n"
              "\"{WHAT}odd\",\"a{CLR:00FF00}b\",\"plain\"\r\n");

    EXPECT_FALSE(m.exportCsv(dir.path() + "/missing/out.csv", error));
    EXPECT_THAT(error.ToStdString(), ::testing::HasSubstr("missing/out.csv"));
}

TEST(ReportModel, LayoutNumbersFollowTheBodySize)
{
    struct Case
    {
        int totalWidth, totalHeight, rowHeight, bodyW, bodyH;
        int hUnit, hPage, hMax, vUnit, vPage, vMax;
    } cases[] = {
        {300, 100, 20, 400, 200, 0, 0, 0, 0, 0, 0},      // everything fits
        {500, 1000, 20, 400, 210, 20, 400, 100, 20, 10, 800}, // both overflow
        {400, 200, 20, 400, 200, 20, 400, 0, 20, 10, 0},   // exactly the size: the overflow branch
        {100, 40, 20, 200, 1, 0, 0, 0, 20, 0, 40},         // one pixel high
        {100, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ReportLayout l;
        l.totalWidth = c.totalWidth;
        l.totalHeight = c.totalHeight;
        l.rowHeight = c.rowHeight;
        l.computeScrolling(c.bodyW, c.bodyH);
        EXPECT_EQ(std::vector<int>({l.hUnit, l.hPage, l.hMax, l.vUnit, l.vPage, l.vMax}),
                  std::vector<int>({c.hUnit, c.hPage, c.hMax, c.vUnit, c.vPage, c.vMax}))
            << c.totalWidth << "x" << c.totalHeight << " in " << c.bodyW << "x" << c.bodyH;
    }
}

TEST(ReportModel, ScrollingClampsAndStoresRequestedPositions)
{
    ReportLayout l;
    l.totalWidth = 500;
    l.totalHeight = 1000;
    l.rowHeight = 20;
    l.computeScrolling(400, 210); // vMax 800, hMax 100
    l.scroll(0, 3, -1, -1);
    EXPECT_EQ(l.vPos, 60);
    EXPECT_EQ(l.vOffset, -60);
    l.scroll(0, 1000000000, -1, -1); // no overflow of the product
    EXPECT_EQ(l.vPos, 800);
    l.scroll(-1, -1000000000, -1, -1);
    EXPECT_EQ(l.vPos, 0);
    EXPECT_EQ(l.hPos, 0);
    l.scroll(2, 0, -1, -1);
    EXPECT_EQ(l.hOffset, -40);
    l.scroll(0, 0, 77, 900); // stored as given, offsets from the clamped positions
    EXPECT_EQ(l.hPos, 77);
    EXPECT_EQ(l.vPos, 900);
    EXPECT_EQ(l.hOffset, -40);
}

TEST(ReportModel, MakeRowVisibleEndsWhereTheOneRowLoopEnds)
{
    // Rows of 20 px, 50 shown rows (1000 px) in a body 210 px high: page 10,
    // maximum 800. Worked by hand from the loop: step one row towards the
    // row until it is inside (or the position reaches 0 or the maximum),
    // then two rows further.
    struct Case
    {
        int position, row, expected;
    } cases[] = {
        {0, 5, 0},      // visible: nothing moves
        {0, 9, 0},      // bottom at 200 <= 210: visible
        {0, 10, 60},    // 1 step to 20 (row 10 spans 200..220, inside 20..230), +2 rows
        {0, 30, 460},   // 21 steps to 420, +2 rows
        {0, 49, 800},   // steps reach the maximum 800 (loop ends), +2 clamped
        {400, 5, 60},   // 15 steps up to 100, 2 more up
        {400, 1, 0},    // 19 steps up to 20, 2 more: clamped at 0
        {400, 0, 0},    // reaches 0 and ends there
        {800, 48, 800}, // visible at the bottom
    };
    for (const Case& c : cases) {
        ReportLayout l;
        l.totalWidth = 100;
        l.totalHeight = 1000;
        l.rowHeight = 20;
        l.computeScrolling(100, 210);
        l.scroll(0, c.position / 20, -1, -1);
        ASSERT_EQ(l.vPos, c.position);
        EXPECT_EQ(l.makeRowVisiblePosition(20LL * c.row, 210), c.expected)
            << "from " << c.position << " row " << c.row;
    }

    // A grid whose rows all fit never moves.
    ReportLayout fits;
    fits.totalHeight = 100;
    fits.rowHeight = 20;
    fits.computeScrolling(100, 210);
    EXPECT_EQ(fits.makeRowVisiblePosition(80, 210), 0);
    // A body lower than a row counts every row as visible.
    ReportLayout low;
    low.totalHeight = 1000;
    low.rowHeight = 20;
    low.computeScrolling(100, 1);
    EXPECT_EQ(low.makeRowVisiblePosition(900, 1), 0);
}
