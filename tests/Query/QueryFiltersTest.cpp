// Splicing a player's filter into query statements: filter blocks, labels,
// optional FROM entries and joins, alternatives chosen by the tables a
// statement offers, and the statistics cache statement.
#include "TestSupport.h"

#include "Query/FilterManager.h"
#include "Query/Query.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <wx/filename.h>

#include <memory>

namespace {

// The one section string shared by the catalogue entries, the filters and their groups. A
// selection is found under its section and name, so a filter registered under another section
// would not match the picks below.
const wxString kSection = "Holdem Cash";

// A filter selection: an item of the root group.
struct Pick
{
    wxString name;
    // Values for the numbered placeholders of the catalogue expression, counted from 1. "0.50" as
    // the first entry turns "holdem_limit.amt_bb = {dbl:1}" into "holdem_limit.amt_bb = 0.50".
    std::vector<wxString> parameters;
};

Filter::info item(const Pick& pick)
{
    Filter::info info;
    info.name = pick.name;
    for (const wxString& p : pick.parameters)
        info.parameters.append(p);
    return info;
}

// Puts the picks and the nested groups into one root group. In the cases below a combination of 1
// puts OR between the items and 2 writes NOT before the nested groups. The cases with 0 end with
// at most one surviving item in a group, so their expected texts show no joining word.
Filter makeFilter(int combination, const std::vector<Pick>& picks, const std::vector<Filter::group>& nested = {})
{
    Filter filter(kSection);
    Filter::group root;
    root.section = kSection;
    root.combination = combination;
    for (const Pick& pick : picks)
        root.items.append(item(pick));
    for (const Filter::group& g : nested)
        root.groups.append(g);
    // The root is handed over last, when its items and nested groups are complete.
    filter.setFilters(root);
    return filter;
}

// Builds a group without children, to be passed as a nested group of makeFilter.
Filter::group makeGroup(int combination, const std::vector<Pick>& picks)
{
    Filter::group g;
    g.section = kSection;
    g.combination = combination;
    for (const Pick& pick : picks)
        g.items.append(item(pick));
    return g;
}

// The statement under test is an argument of applyFilters, so the query's own "SELECT 1" does not
// reach the results. What counts here is the filtersubquery attribute, which moves the end of the
// filtered WHERE part to the closing parenthesis of a sub-select.
std::unique_ptr<Query> makeQuery(bool filterSubQuery = false)
{
    // The sql tag stays open here so that the attribute can still be added before the ">" that
    // follows.
    wxString xml = "<query id=\"t\"><sql";
    if (filterSubQuery)
        xml += " filtersubquery=\"true\"";
    xml += "><raw>SELECT 1</raw><select type=\"int\" name=\"a\"/></sql></query>";
    return std::make_unique<Query>(xml);
}

class QueryFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        // Read before the directory is replaced, because TearDown puts this value back.
        m_previousDirectory = Options::getDirectory();
        // The table list comes from the shipped schema script.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        // The catalogue is reached through inst() and outlives a single test, so what is added
        // here has to be removed again in TearDown.
        FilterManager* catalogue = FilterManager::inst();
        catalogue->addFilter(kSection, "Stakes", "", "holdem_limit.amt_bb = {dbl:1}", 0, "", false);
        // Two alternatives separated by "|", tried from left to right. A statement offering
        // holdem_cache gets the first, one offering only holdem_hand_player_statistics gets the
        // second. Both read the same first parameter.
        catalogue->addFilter(kSection, "Won",
                             "", "holdem_cache.amt_won > {int:1}|holdem_hand_player_statistics.amt_won > {int:1}", 0,
                             "", false);
        // Has no alternative on holdem_cache, which is why a selection of it turns the cache
        // statement off.
        catalogue->addFilter(kSection, "Players", "", "holdem_hand_summary.cnt_players >= {int:1}", 0, "", false);
        // This one is dropped even when the statement lists notes in its FROM part.
        catalogue->addFilter(kSection, "Noted", "", "notes.id_player > 0", 0, "", false);
        // Names no table, so there is nothing to match against a statement and the selection is
        // dropped.
        catalogue->addFilter(kSection, "Always", "", "1=1", 0, "", false);
        catalogue->addFilter(kSection, "Limit", "", "holdem_limit.limit_name = {text:1}", 0, "", false);
    }
    void TearDown() override
    {
        // Has to list the same names as SetUp. A filter added there but not here would stay in the
        // catalogue for later tests.
        for (const char* name : {"Stakes", "Won", "Players", "Noted", "Always", "Limit"})
            FilterManager::inst()->remFilter(kSection, name);
        Options::setDirectory(m_previousDirectory);
    }

    wxString m_previousDirectory;
};

// One row of the table below: the arguments of applyFilters, then the text and the cache flag it
// must give back.
struct SpliceCase
{
    const char* what;
    wxString sql;
    Filter filter;
    // The statistics cache statement, in which {sql} marks the place of the filtered statement.
    // Empty where a case has none.
    wxString cacheSql;
    // Start value of the flag that applyFilters changes. With true and an empty cacheSql the flag
    // still comes back false.
    bool allowCache;
    // Compared character by character, doubled and trailing blanks included, since cutting and
    // joining the conditions leaves its own spacing.
    wxString expected;
    bool expectCache;
};

} // namespace

TEST_F(QueryFilters, SplicesFiltersIntoStatements)
{
    // An optional FROM entry carries its comma inside its block; an optional
    // join condition is cut at its "AND " like any condition.
    const wxString limitBlock = "SELECT s.id_hand FROM {FILTERREQ:holdem_limit}holdem_limit,{FILTERREQ:holdem_limit} "
                                "holdem_hand_summary s WHERE s.id_site = 1 "
                                "{FILTERREQ:holdem_limit}AND holdem_limit.id_limit = s.id_limit "
                                "{FILTERREQ:holdem_limit}ORDER BY 1";
    // Has a WHERE part of its own, so the filter is spliced in twice. For "Won" with 5 the inner
    // statement gets the holdem_hand_player_statistics condition and the outer one the
    // holdem_cache condition.
    const wxString cacheSql = "SELECT * FROM holdem_cache, ({sql}) x WHERE x.a = holdem_cache.a";
    // Holds no selections. Statements are still processed with it: optional blocks go and the
    // conditions are joined again.
    Filter none(kSection);

    // Conditions are cut at every "AND ", even the one inside BETWEEN: "b BETWEEN 1 AND 2" comes
    // back as "b BETWEEN 1  AND 2 ", with the same meaning but an extra blank. The opening and
    // closing FILTERREQ markers are identical, so they work as pairs, whereas FILTERBEG and
    // FILTEREND differ and must carry the same label.
    std::vector<SpliceCase> cases = {
        {"no filter: conditions re-joined, optional parts dropped, the leading comma removed",
         "SELECT 1 FROM {FILTERREQ:holdem_limit}holdem_limit{FILTERREQ:holdem_limit}, holdem_hand_summary "
         "WHERE a = 1 AND b BETWEEN 1 AND 2",
         none, "", true, "SELECT 1 FROM  holdem_hand_summary WHERE  a = 1  AND b BETWEEN 1  AND 2 ", false},
        {"no condition left becomes 1=1", "SELECT 1 FROM holdem_hand_summary WHERE {FILTERREQ:x}c = 1{FILTERREQ:x}",
         none, "", true, "SELECT 1 FROM holdem_hand_summary WHERE  1=1 ", false},
        {"a filter that needs an optional table keeps its FROM entry and join",
         limitBlock, makeFilter(0, {{"Stakes", {"0.50"}}}), "", true,
         "SELECT s.id_hand FROM holdem_limit, holdem_hand_summary s WHERE  s.id_site = 1  AND "
         "holdem_limit.id_limit = s.id_limit  AND ((holdem_limit.amt_bb = 0.50)) ORDER BY 1",
         false},
        {"without it both go", limitBlock, none, "", true,
         "SELECT s.id_hand FROM  holdem_hand_summary s WHERE  s.id_site = 1 ORDER BY 1", false},
        {"the first alternative whose tables the statement offers",
         "SELECT 1 FROM holdem_hand_player_statistics WHERE x = 1", makeFilter(0, {{"Won", {"5"}}}), "", true,
         "SELECT 1 FROM holdem_hand_player_statistics WHERE  x = 1 AND ((holdem_hand_player_statistics.amt_won > "
         "5)) ",
         false},
        {"selections no statement can use are dropped: a short table name, no table at all, unknown names",
         "SELECT 1 FROM notes, holdem_hand_summary WHERE x = 1",
         makeFilter(0, {{"Noted", {}}, {"Always", {}}, {"Missing", {}}}), "", true,
         "SELECT 1 FROM notes, holdem_hand_summary WHERE  x = 1 ", false},
        {"AND and OR within a group",
         "SELECT 1 FROM holdem_hand_summary WHERE x = 1", makeFilter(1, {{"Players", {"2"}}, {"Players", {"6"}}}),
         "", true,
         "SELECT 1 FROM holdem_hand_summary WHERE  x = 1 AND ((holdem_hand_summary.cnt_players >= 2)OR "
         "(holdem_hand_summary.cnt_players >= 6)) ",
         false},
        {"a NOT group negates its nested groups; its own items contribute nothing",
         "SELECT 1 FROM holdem_hand_summary WHERE x = 1",
         makeFilter(2, {{"Players", {"9"}}}, {makeGroup(0, {{"Players", {"3"}}})}), "", true,
         "SELECT 1 FROM holdem_hand_summary WHERE  x = 1 AND ((NOT ((holdem_hand_summary.cnt_players >= 3)))) ",
         false},
        {"plain blocks are filtered on their own",
         "SELECT * FROM ({FILTERBEG}SELECT 1 FROM holdem_hand_summary WHERE y = 2{FILTEREND}) a, "
         "({FILTERBEG}SELECT 2 FROM holdem_limit WHERE z = 3{FILTEREND}) b",
         makeFilter(0, {{"Players", {"4"}}}), "", true,
         "SELECT * FROM (SELECT 1 FROM holdem_hand_summary WHERE  y = 2 AND ((holdem_hand_summary.cnt_players >= "
         "4)) ) a, (SELECT 2 FROM holdem_limit WHERE  z = 3 ) b",
         false},
        {"a labelled block applies only the selections whose names match its label",
         "SELECT * FROM ({FILTERBEG{NAME:Pl*}}SELECT 1 FROM holdem_hand_summary, holdem_limit WHERE y = 2"
         "{FILTEREND{NAME:Pl*}}) a",
         makeFilter(0, {{"Players", {"4"}}, {"Stakes", {"1"}}}), "", true,
         "SELECT * FROM (SELECT 1 FROM holdem_hand_summary, holdem_limit WHERE  y = 2 AND "
         "((holdem_hand_summary.cnt_players >= 4)) ) a",
         false},
        {"a label mismatch leaves the labelled markers",
         "SELECT 1 FROM t WHERE {FILTERBEG{NAME:A}}x{FILTEREND{NAME:B}}", none, "", true,
         "SELECT 1 FROM t WHERE {FILTERBEG{NAME:A}}x{FILTEREND{NAME:B}}", false},
        {"the cache statement wraps the filtered one when every selection suits the cache",
         "SELECT a {FILTERBEG}FROM holdem_hand_player_statistics WHERE x = 1{FILTEREND}",
         makeFilter(0, {{"Won", {"5"}}}), cacheSql, true,
         "SELECT * FROM holdem_cache, (SELECT a FROM holdem_hand_player_statistics WHERE  x = 1 AND "
         "((holdem_hand_player_statistics.amt_won > 5)) ) x WHERE  x.a = holdem_cache.a AND "
         "((holdem_cache.amt_won > 5)) ",
         true},
        {"a selection the cache cannot serve turns the cache off",
         "SELECT a {FILTERBEG}FROM holdem_hand_summary WHERE x = 1{FILTEREND}",
         makeFilter(0, {{"Players", {"5"}}}), cacheSql, true,
         "SELECT a FROM holdem_hand_summary WHERE  x = 1 AND ((holdem_hand_summary.cnt_players >= 5)) ", false},
        {"the cache is not used when the caller does not allow it",
         "SELECT a {FILTERBEG}FROM holdem_hand_summary WHERE x = 1{FILTEREND}", none, cacheSql, false,
         "SELECT a FROM holdem_hand_summary WHERE  x = 1 ", false},
        {"a statement without a WHERE part is left as it is", "SELECT 1 FROM holdem_hand_summary",
         makeFilter(0, {{"Players", {"5"}}}), "", true, "SELECT 1 FROM holdem_hand_summary", false},
        {"a block without its end is left as it is", "SELECT 1 FROM t WHERE {FILTERBEG}x", none, "", true,
         "SELECT 1 FROM t WHERE {FILTERBEG}x", false},
        {"a requirement block without its partner stops the removal",
         "SELECT 1 FROM holdem_hand_summary WHERE x = 1 {FILTERREQ:y}AND y = 2", none, "", true,
         "SELECT 1 FROM holdem_hand_summary WHERE  x = 1 {FILTERREQ:y} AND y = 2 ", false},
    };
    // One query serves all cases, so a result must not depend on the statements filtered before
    // it.
    std::unique_ptr<Query> query = makeQuery();
    for (SpliceCase& c : cases) {
        // A fresh copy for each case, because applyFilters takes the flag as input and writes its
        // decision back into it.
        bool useCache = c.allowCache;
        wxString result = query->applyFilters(c.sql, c.cacheSql, useCache, c.filter, wxString());
        EXPECT_EQ(result.utf8_string(), c.expected.utf8_string()) << c.what;
        EXPECT_EQ(useCache, c.expectCache) << c.what;
    }
}

// The first WHERE belongs to the sub-select, so the condition goes before its ")" and the outer
// "WHERE s.b > 0" keeps its single blanks. holdem_hand_summary stands only in the outer FROM list,
// and that is enough for the selection to be used.
TEST_F(QueryFilters, AFilteredSubSelectEndsItsWherePartAtItsParenthesis)
{
    std::unique_ptr<Query> query = makeQuery(true);
    bool useCache = false;
    wxString result = query->applyFilters(
        "SELECT a FROM holdem_hand_summary, (SELECT b FROM t WHERE x = 1) s WHERE s.b > 0", wxString(), useCache,
        makeFilter(0, {{"Players", {"3"}}}), wxString());
    EXPECT_EQ(result.utf8_string(), "SELECT a FROM holdem_hand_summary, (SELECT b FROM t WHERE  x = 1 AND "
                                    "((holdem_hand_summary.cnt_players >= 3)) ) s WHERE s.b > 0");
}

// A {text:1} value is put in single quotes and each quote inside it is doubled, so O'Neil's
// becomes O''Neil''s, while "$" and "/" pass unchanged. Numeric placeholders are written without
// quotes.
TEST_F(QueryFilters, TextParametersAreWrittenAsQuotedLiterals)
{
    std::unique_ptr<Query> query = makeQuery();
    bool useCache = false;
    wxString result = query->applyFilters("SELECT 1 FROM holdem_limit WHERE x = 1", wxString(), useCache,
                                          makeFilter(0, {{"Limit", {"$0.50/$1 O'Neil's"}}}), wxString());
    EXPECT_EQ(result.utf8_string(), "SELECT 1 FROM holdem_limit WHERE  x = 1 AND ((holdem_limit.limit_name = "
                      "'$0.50/$1 O''Neil''s')) ");
}
