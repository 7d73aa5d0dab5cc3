// Reading query XML: the SQL statement, select columns, variables, display
// columns, graph and sub-query, and the failures of bad documents.

#include "TestSupport.h"

#include "QueryTestRows.h"

#include "Query/Query.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"

#include <string>

namespace {

// Loads Query objects from short XML strings and compares the SQL, settings and cells they give
// back, or the text of the exception thrown while loading. A document that should load is
// constructed in the test body, while one that should fail goes through loadError and is matched
// against kPrefix plus a reason. Where cell values matter, feed hands the query rows with one text
// per select, in select order, and next or readAll then steps through them, so the order of the
// select elements matters. The test that looks up files by name also changes the shared Options
// directory and puts it back at its end.
const std::string kPrefix = "Unable to load Query. Reason: ";

std::string loadError(const wxString& xml)
{
    // The Query exists only inside the lambda, so the exception must come from its constructor;
    // nothing that a later call reports can show up here.
    return thrownBy([&] { Query query(xml); });
}

} // namespace

TEST(QueryXmlTest, StructuredSqlIsBuiltExactly)
{
    struct Case
    {
        const char* sql;
        const char* statement;
    };
    // The statements are compared character by character, blanks included. A select gives its sql,
    // two blanks, then "as" and its name: sql='count(*)' name='a' becomes "count(*)  as a". Joins
    // come before where values, each in its own parentheses and linked by AND. The XML entity &lt;
    // has become a plain < by the time it reaches the SQL.
    const Case cases[] = {
        {"<select type='int' name='a' sql='count(*)'/><select type='string' name='b' sql='p.name'/>"
         "<from name='player' ref='p'/><from name='holdem_hand_player_statistics' ref='s'/>"
         "<join table1='p.id_player' table2='s.id_player'/><where value='p.id_site &lt; 100'/>"
         "<group by='p.name'/><group by='p.id_site'/><order by='a desc'/>",
         "SELECT count(*)  as a, p.name  as b FROM player p, holdem_hand_player_statistics s "
         "WHERE  (p.id_player = s.id_player) AND (p.id_site < 100) GROUP BY p.name, p.id_site ORDER BY a desc "},
        // Joins alone still make a WHERE clause.
        {"<select type='int' name='a' sql='1'/><from name='t' ref='x'/><from name='u' ref='y'/>"
         "<join table1='x.id' table2='y.id'/>",
         "SELECT 1  as a FROM t x, u y WHERE  (x.id = y.id) "},
        // Neither joins nor conditions: no WHERE at all.
        {"<select type='int' name='a' sql='1'/><from name='(SELECT 1)' ref='x'/><order by='1'/>",
         "SELECT 1  as a FROM (SELECT 1) x ORDER BY 1 "},
    };
    for (const Case& c : cases) {
        // The first literal is wrapped in wxString because two char pointers cannot be added; the
        // rest of the chain then appends to that string.
        Query query(wxString("<query id='q'><sql>") + c.sql + "</sql></query>");
        EXPECT_EQ(c.statement, str(query.getSql()));
        // With no cache element the cache text is empty; it is not filled from the built
        // statement.
        EXPECT_EQ("", str(query.getCacheSql()));
        EXPECT_EQ("q", str(query.getName()));
    }
}

TEST(QueryXmlTest, RawModeAndCacheText)
{
    struct Case
    {
        const char* sql;
        const char* statement;
        const char* cache;
    };
    // In the first case the line break, the tab and the runs of blanks each shrink to one blank,
    // and the cache text also loses the blanks at both ends. The {sql} mark inside it comes back
    // unreplaced. In the last case the raw text is the whole statement, and the select needs only
    // a type and a name, with no sql attribute.
    const Case cases[] = {
        // Line breaks and tabs become blanks; the XML reader already makes
        // every run of white space one blank, so runs come out single.
        {"<raw><![CDATA[SELECT a,\r\n\tb    FROM  t]]></raw><cache>\n  SELECT * FROM ({sql}) c  \n</cache>",
         "SELECT a, b FROM t", "SELECT * FROM ({sql}) c"},
        // An empty element reads as its own name.
        {"<raw/><cache/>", "raw", "cache"},
        {"<raw>SELECT 1</raw><select type='int' name='a'/>", "SELECT 1", ""},
    };
    for (const Case& c : cases) {
        Query query(wxString("<query><sql>") + c.sql + "</sql></query>");
        EXPECT_EQ(c.statement, str(query.getSql()));
        EXPECT_EQ(c.cache, str(query.getCacheSql()));
        // None of these documents has an id on its query element, which loads without error and
        // leaves the name empty.
        EXPECT_EQ("", str(query.getName()));
    }
}

TEST(QueryXmlTest, BadDocumentsFailWithTheirReason)
{
    const std::string select = kPrefix + "Unable to load query file. SQL 'select' information is incomplete.";
    const std::string from = kPrefix + "Unable to load query file. SQL 'from' information is incomplete.";
    const std::string join = kPrefix + "Unable to load query file. SQL 'join' information is incomplete.";
    const std::string variable = kPrefix + "Unable to load query file. SQL 'variable' information is incomplete.";
    const std::string graph = kPrefix + "Unable to load query file. Graph data points information is incomplete.";
    // The sql element is left open on purpose: each case appends its own join or variable elements
    // and then has to write the closing tag itself.
    const std::string okSql = "<sql><select type='int' name='a' sql='1'/><from name='t' ref='t'/>";
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // An empty sql element is already an incomplete select, and a select without any from is an
    // incomplete from. The incomplete variable and data point stand between two complete ones, so
    // a check of only the first or the last element would not satisfy these cases. In the first
    // case the root element is not a query, and the reason is just the word DisplayDefinition.
    const Case cases[] = {
        {"<displaydef><x/></displaydef>", kPrefix + "DisplayDefinition"},
        {"<query><sql/></query>", select},
        {"<query><sql><select type='int' name='a' sql='1'/><select type='int' name='b'/>"
         "<from name='t' ref='t'/></sql></query>",
         select},
        {"<query><sql><select type='int' name='a' sql='1'/><from name='t'/></sql></query>", from},
        {"<query><sql><select type='int' name='a' sql='1'/></sql></query>", from},
        {"<query>" + okSql + "<join table1='a'/></sql></query>", join},
        {"<query>" + okSql + "<variable type='int' name='v1' value='1'/><variable type='int' name='v2'/>"
         "<variable type='int' name='v3' value='3'/></sql></query>",
         variable},
        {"<query>" + okSql + "</sql><graph><datapoint display='a' value='a'/><datapoint display='a'/>"
         "<datapoint display='a' value='a'/></graph></query>",
         graph},
        // Raw mode pairs types with names: both are needed on every select.
        {"<query><sql><raw>SELECT 1, 2</raw><select type='int' name='a'/><select name='b'/></sql></query>", select},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, loadError(c.xml)) << c.xml;

    // The reader's own errors come with the prefix twice.
    const std::string doubled = kPrefix + "Unable to load Query.  Reason: ";
    // A position of 0 means the message starts with the doubled prefix; whatever the reader adds
    // after it is left open. The inner prefix has two blanks after "Query." where kPrefix has one,
    // so the two cannot be swapped.
    EXPECT_EQ(0u, loadError("<query><sql></query>").find(doubled));
    // Report documents are not query XML: they load as an empty document.
    EXPECT_EQ(0u, loadError("<?xml version='1.0'?><report name='Won'><stat/></report>").find(doubled));
}

TEST(QueryXmlTest, ConstructorFindsFilesByPathAndByName)
{
    vltest::TempDir dir;
    // The directory is shared by the whole process, so the old value is kept and set again on the
    // last line. A failed EXPECT still gets there, but an ASSERT added in between would return
    // early and leave later tests pointing at a deleted folder.
    const wxString previous = Options::getDirectory();
    Options::setDirectory(dir.path());
    wxMkPath(dir.path() + "/Data/Queries/Sub");
    // The short name "Sub/Plain" is completed with Data/Queries under the directory in front and
    // .xml behind, while the full path is taken as it stands. Both must reach this one file.
    vltest::writeFile(dir.file("Data/Queries/Sub/Plain.xml"),
                      "<query id='plain'><sql><raw>SELECT 1</raw></sql></query>");
    // A scrambled twin is read in preference to the plain file.
    vltest::writeFile(dir.file("Data/Queries/Twin.xml"), "<query id='plain twin'><sql><raw>x</raw></sql></query>");
    // The two twins carry different ids, so the name of the loaded query tells which of the files
    // was read.
    vltest::writeFile(dir.file("Data/Queries/Twin.xml.vle"),
                      wxEncrypt("<query id='scrambled twin'><sql><raw>x</raw></sql></query>").utf8_string());
    // Here the plain file is absent. The scrambled one does not stand in for it: the load ends
    // with the same message as for a name that matches no file.
    vltest::writeFile(dir.file("Data/Queries/OnlyTwin.xml.vle"),
                      wxEncrypt("<query id='t'><sql><raw>x</raw></sql></query>").utf8_string());
    // This file is found but has no content, which gives a different message from a file that is
    // not found. Neither of the two messages carries kPrefix.
    vltest::writeFile(dir.file("Empty.xml"), "");

    EXPECT_EQ("plain", str(Query("Sub/Plain").getName()));
    EXPECT_EQ("plain", str(Query(dir.file("Data/Queries/Sub/Plain.xml")).getName()));
    EXPECT_EQ("scrambled twin", str(Query("Twin").getName()));
    EXPECT_EQ("Don't know how to load query file.", thrownBy([] { Query query("OnlyTwin"); }));
    EXPECT_EQ("Don't know how to load query file.", thrownBy([] { Query query("Missing"); }));
    EXPECT_EQ("Unable to load query file.", thrownBy([&] { Query query(dir.file("Empty.xml")); }));
    Options::setDirectory(previous);
}

TEST(QueryXmlTest, DisplayColumnAttributes)
{
    Query query("<query><sql><select type='int' name='a' sql='1'/><from name='t' ref='t'/></sql>"
                "<display><column title='A' value='a'/>"
                "<column title='B' value='a' width='+' visible='TRUE' align='Left' detail='the b'/>"
                "<column title='C' value='a' width='12px' visible='no' align='center'/>"
                "<column title='D' value='a' width='-7'/>"
                "<column title='E' value='a' width='3.5'/></display></query>");
    struct Case
    {
        int col;
        const char* title;
        const char* detail;
        bool visible;
        int width;
        const char* align;
    };
    // The width column shows how the text is read: absent and '+' both give 0, '-7' gives -7, and
    // '12px' and '3.5', which are not whole numbers, give -1. A column is visible unless told
    // otherwise, with 'TRUE' accepted in capitals and 'no' hiding it. Alignment comes back in
    // lower case and is "right" when absent.
    const Case cases[] = {
        {0, "A", "", true, 0, "right"},   {1, "B", "the b", true, 0, "left"}, {2, "C", "", false, -1, "center"},
        {3, "D", "", true, -7, "right"},  {4, "E", "", true, -1, "right"},
        // Outside the columns: the stated defaults.
        {5, "", "", false, -1, ""},       {-1, "", "", false, -1, ""},
    };
    // Five columns make 0 to 4 the valid indexes, so 5 in the table is the first one past the end.
    // The ASSERT stops the test if that no longer holds.
    ASSERT_EQ(5, query.getDisplayColCount());
    for (const Case& c : cases) {
        EXPECT_EQ(c.title, str(query.getDisplayColTitle(c.col))) << c.col;
        EXPECT_EQ(c.detail, str(query.getDisplayColDetail(c.col))) << c.col;
        EXPECT_EQ(c.visible, query.getDisplayColVisible(c.col)) << c.col;
        EXPECT_EQ(c.width, query.getDisplayColWidth(c.col)) << c.col;
        EXPECT_EQ(c.align, str(query.getDisplayColAlign(c.col))) << c.col;
    }
    // The value getters accept an index outside the columns as well, and do so before any row has
    // been read: untyped, empty text and 0.0 instead of an exception.
    EXPECT_EQ(Query::valtype_untyped, query.getDisplayColType(5));
    EXPECT_EQ("", str(query.getString(-1)));
    EXPECT_EQ(0.0, query.getDouble(5));
}

TEST(QueryXmlTest, DefaultSort)
{
    struct Case
    {
        const char* sortstats;
        std::vector<int> columns;
        std::vector<bool> ascending;
    };
    // Entries are parted by commas, and the empty one in "4:ASC,,5:xasc" is skipped. The direction
    // is matched with regard to case: 'ASC' gives descending, while 'xasc', which contains the
    // small letters, gives ascending. The entry "2" has no colon and yields column 0, descending.
    // An empty attribute yields two empty lists.
    const Case cases[] = {
        {"3:desc, 1:asc", {3, 1}, {false, true}},
        {"2", {0}, {false}},
        {"4:ASC,,5:xasc", {4, 5}, {false, true}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        Query query(wxString("<query><sql><raw>x</raw></sql><display sortstats='") + c.sortstats + "'/></query>");
        // The two arrays run in parallel: entry i of one is the column, entry i of the other its
        // direction. They are copied into vectors so that one EXPECT_EQ compares length and
        // content together.
        Array<int> columns = query.getDisplayColSort();
        Array<bool> ascending = query.getDisplayColSortAsc();
        std::vector<int> gotColumns;
        std::vector<bool> gotAscending;
        for (int i = 0; i < columns.getSize(); ++i)
            gotColumns.push_back(columns.access(i));
        for (int i = 0; i < ascending.getSize(); ++i)
            gotAscending.push_back(ascending.access(i));
        EXPECT_EQ(c.columns, gotColumns) << c.sortstats;
        EXPECT_EQ(c.ascending, gotAscending) << c.sortstats;
    }
}

TEST(QueryXmlTest, TypeWordsAndSummaryDefaults)
{
    // Unknown type words read as text and count (a count the total row
    // leaves blank); type words are read without regard to case, and so are
    // summary kinds.
    Query query("<query><sql><raw>x</raw>"
                "<select type='FLOAT' name='f'/><select type='number' name='n'/>"
                "<select type='Int' name='i' summary='MAX'/><select type='bigint' name='b'/>"
                "<select type='string' name='s'/></sql>"
                "<display hassummary='TRUE'><column title='f' value='f' format='f'/>"
                "<column title='n' value='n'/><column title='i' value='i'/>"
                "<column title='b' value='b'/><column title='s' value='s'/></display></query>");
    // In the last line, the total row, f is 1.5 + 2.5 = 4, written with six decimals by format
    // 'f'. The column i has summary MAX and gives 9, not the sum 13, while b has no summary and is
    // added up to 30. The columns n and s stay blank.
    feed(query, {{"1.5", "7", "4", "10", "x"}, {"2.5", "8", "9", "20", "y"}});
    EXPECT_EQ((std::vector<std::string>{"1.500000|7|4|10|x", "2.500000|8|9|20|y", "=4.000000||9|30|"}),
              readAll(query));
}

TEST(QueryXmlTest, ExpressionsSeeEarlierNamesOnly)
{
    // A variable may use itself and earlier ones; a later one is an unknown
    // token, shown in red instead of failing the load. A select named
    // row_count does not hide the row counter.
    Query query("<query><sql><raw>x</raw><select type='int' name='row_count'/><select type='int' name='a'/>"
                "<variable type='int' name='early' value='a * 2'/>"
                "<variable type='int' name='bad' value='later + 1'/>"
                "<variable type='int' name='later' value='early + row_count'/></sql>"
                "<display><column title='r' value='row_count'/><column title='l' value='later'/>"
                "<column title='b' value='bad'/><column title='p' value='((('/></display></query>");
    // The first value of each row belongs to the select named row_count, and 99 must not appear in
    // the output. With a = 5 in row 1, early is 10 and later is 10 + 1 = 11; with a = 6 in row 2
    // they are 12 and 12 + 2 = 14.
    feed(query, {{"99", "5"}, {"99", "6"}});
    const std::vector<std::string> rows = readAll(query);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("1|11|{CLR:990000}Unknown token encountered: later|{CLR:990000}Mismatched parenthesis in expression",
              rows[0]);
    // Only the start of the second row is compared; the texts of the two failing columns are
    // already pinned by the first row.
    EXPECT_EQ(0u, rows[1].find("2|14|"));
}

TEST(QueryXmlTest, GraphSettings)
{
    Query query("<query><sql><raw>x</raw><select type='int' name='a'/></sql>"
                "<graph title='Winnings'><yaxis title='Won' format='%.2f' max='1,000' min='-2.7'/>"
                "<xaxis title='Hands'/>"
                "<datapoint title='Total' display='a * 10' value='a / 2'/>"
                "<datapoint display='format(\"#{1}\", a)' value='a'/></graph></query>");
    EXPECT_EQ("Winnings", str(query.getGraphTitle()));
    EXPECT_EQ("Won", str(query.getGraphYAxisTitle()));
    EXPECT_EQ("%.2f", str(query.getGraphYAxisFormat()));
    EXPECT_EQ("Hands", str(query.getGraphXAxisTitle()));
    // The limits come back as integers: the thousands comma in '1,000' is dropped, and '-2.7' is
    // cut towards zero to -2, not rounded to -3.
    EXPECT_EQ(1000, query.getGraphYAxisMaxValue());
    EXPECT_EQ(-2, query.getGraphYAxisMinValue());
    ASSERT_EQ(2, query.getGraphDatapointCount());
    EXPECT_EQ("Total", str(query.getGraphDatapointTitle(0)));
    // A data point needs display and value to load, but its title may be missing and then reads as
    // empty.
    EXPECT_EQ("", str(query.getGraphDatapointTitle(1)));

    // Data point expressions work on the current row, so next() has to come before the getters.
    // With a = 3 the first point shows 3 * 10 = 30 and has the value 3 / 2 = 1.5: dividing an int
    // column keeps the fraction. In the second, {1} stands for the first argument after the format
    // text, giving "#3".
    feed(query, {{"3"}});
    ASSERT_TRUE(query.next());
    EXPECT_EQ("30", str(query.getGraphDatapointDisplay(0)));
    EXPECT_NEAR(1.5, query.getGraphDatapointValue(0), 1e-9);
    EXPECT_EQ("#3", str(query.getGraphDatapointDisplay(1)));
    EXPECT_NEAR(3, query.getGraphDatapointValue(1), 1e-9);
}

TEST(QueryXmlTest, SubQuery)
{
    // The main name goes into an attribute of the generated document.
    Query query("<query id='Won &amp; Lost &quot;&lt;x&gt;&quot;'><sql><raw>main</raw></sql>"
                "<subquery><sql><raw>SELECT 2</raw><select type='int' name='b'/></sql>"
                "<display><column title='B' value='b'/></display></subquery></query>");
    // The id holds an ampersand, quotes and angle brackets, which must be escaped again when the
    // name is written into the generated document; otherwise that document would not parse and the
    // whole load would fail.
    EXPECT_EQ("Won & Lost \"<x>\"", str(query.getName()));
    SmartPointer<Query> sub = query.getSubQuery();
    ASSERT_FALSE(sub.isNull());
    // The sub-query has no id of its own and does not take over the name of the main query.
    EXPECT_EQ("", str(sub->getName()));
    EXPECT_EQ("SELECT 2", str(sub->getSql()));
    EXPECT_EQ("B", str(sub->getDisplayColTitle(0)));
    // Neither query has been run, yet the main one reports that it is executing and the sub-query
    // does not.
    EXPECT_TRUE(query.isExecuting());
    EXPECT_FALSE(sub->isExecuting());

    // A failing sub-query fails the main load, its reason prefixed twice.
    EXPECT_EQ(kPrefix + kPrefix + "Unable to load query file. SQL 'select' information is incomplete.",
              loadError("<query><sql><raw>x</raw></sql><subquery><sql><select type='int' name='b'/>"
                        "</sql></subquery></query>"));
    // A start tag with attributes gives no place to cut the sub-query from.
    EXPECT_EQ(kPrefix + "Unable to load query file. The sub-query must be written between \"<subquery>\" and "
                        "\"</subquery>\".",
              loadError("<query><sql><raw>x</raw></sql><subquery kind='x'><sql><raw>y</raw>"
                        "<select type='int' name='b'/></sql></subquery></query>"));
}

TEST(QueryXmlTest, SubQueryNestingIsBounded)
{
    // Opens all the sub-queries first and closes them afterwards, so each one lies inside the one
    // before: nested(2) is a query holding a sub-query that holds another. The outermost query is
    // not counted in levels.
    auto nested = [](int levels) {
        wxString xml = "<query><sql><raw>x</raw></sql>";
        for (int i = 0; i < levels; ++i)
            xml += "<subquery><sql><raw>x</raw><select type='int' name='b'/></sql>";
        for (int i = 0; i < levels; ++i)
            xml += "</subquery>";
        return xml + "</query>";
    };
    // The limit itself is still allowed; only one level more fails.
    Query deepest(nested(Query::maxSubQueryDepth));
    int levels = 0;
    // Follows the chain from parent to child until a null pointer marks a query without a
    // sub-query, counting one level per step.
    for (SmartPointer<Query> q = deepest.getSubQuery(); !q.isNull(); q = q->getSubQuery())
        ++levels;
    EXPECT_EQ(Query::maxSubQueryDepth, levels);

    // The reason is searched for anywhere in the message, because each enclosing query puts its
    // own prefix in front and the whole text grows with the depth.
    const std::string error = loadError(nested(Query::maxSubQueryDepth + 1));
    EXPECT_NE(std::string::npos, error.find("Sub-queries are nested too deeply.")) << error;
}
