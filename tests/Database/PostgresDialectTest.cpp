// The rewrite of the portable SQL dialect into PostgreSQL SQL.
#include "PgSupport.h"

#include "Tournaments/CurrencyManager.h"
#include "Foundation/Options.h"

namespace {

// Holds the process-wide day start offset at the given hours for one scope. The destructor sets 0,
// not the value found before, so a test that ends early still leaves 0 behind, and guards can't be
// nested.
struct OffsetGuard
{
    explicit OffsetGuard(int hours) { GeneralOptions::dayStartOffset(hours); }
    ~OffsetGuard() { GeneralOptions::dayStartOffset(0); }
};

} // namespace

TEST(PostgresDialect, RewritesMarkersAndGuardsDivisions)
{
    // The datefix rows count on this: with 6 hours the literal '2014/07/30 00:00:00' becomes
    // '2014/07/29 18:00:00' in the text itself, while a column gets an INTERVAL added.
    OffsetGuard offset(6);
    PostgresConnection c;
    struct Case { const char* sql; const char* expected; };
    // Blanks count in the comparison, as arguments keep theirs: "if[a>0, 1, 0]" gives "then  1
    // else  0". In these rows a plain division is guarded only beside a rewritten marker and
    // before a FROM: a/b alone stays, and so does x/y after if[a,b,c] without FROM. A divisor of
    // 100 right before a comma gets brackets but no CASE, while 0 and "100 " with a trailing blank
    // get one. Quoted text and unknown markers pass unchanged.
    const Case cases[] = {
        {"SELECT a/b FROM t", "SELECT a/b FROM t"},
        {"SELECT div_protect[x, y] AS r FROM t", "SELECT CASE WHEN ( y) <> 0 THEN ((x)/( y)) ELSE 0 END AS r FROM t"},
        {"SELECT if[a>0, 1, 0], x/y AS r FROM t",
         "SELECT (case when(a>0) then  1 else  0 end), (CASE WHEN (y ) <> 0 THEN (( x)/(y )) ELSE 0 END) AS r FROM t"},
        {"SELECT if[a, b, c], sum(x)/100, z FROM t", "SELECT (case when(a) then  b else  c end),( sum(x))/(100), z FROM t"},
        {"SELECT if[a,b,c], x/100 , z FROM t",
         "SELECT (case when(a) then b else c end), (CASE WHEN (100 ) <> 0 THEN (( x)/(100 )) ELSE 0 END) , z FROM t"},
        {"SELECT if[a,b,c], x/0, z FROM t",
         "SELECT (case when(a) then b else c end), (CASE WHEN (0) <> 0 THEN (( x)/(0)) ELSE 0 END) , z FROM t"},
        {"SELECT if[a,b,c], x + y/z AS q, a/b/c AS w FROM t",
         "SELECT (case when(a) then b else c end), (CASE WHEN (z ) <> 0 THEN (( x + y)/(z )) ELSE 0 END) AS q,"
         " (CASE WHEN (b/c ) <> 0 THEN (( a)/(b/c )) ELSE 0 END) AS w FROM t"},
        {"SELECT if[a,b,c], x/y", "SELECT (case when(a) then b else c end), x/y"},
        {"SELECT datefix_adjust[date_played] FROM t", "SELECT (date_played + INTERVAL '-6 HOURS') FROM t"},
        {"SELECT a, if[b,c,d]\nFROM t", "SELECT a, (case when(b) then c else d end)\nFROM t"},
        {"SELECT dateextract_YEAR[d], IF[c, a, b] FROM t", "SELECT date_part('year', d), IF[c, a, b] FROM t"},
        {"SELECT datefix_adjust['2014/07/30 00:00:00'] FROM t", "SELECT '2014/07/29 18:00:00' FROM t"},
        {"SELECT datefix_toutc[d], datefix_fromutc[d], datefix_other[d] FROM t",
         "SELECT (d + INTERVAL '6 HOURS'), (d + INTERVAL '-6 HOURS'), (d + INTERVAL '0 HOURS') FROM t"},
        {"SELECT 'if[a,b,c] 1/0', \"x[1]/y\", if[a,b,c] FROM t",
         "SELECT 'if[a,b,c] 1/0', \"x[1]/y\", (case when(a) then b else c end) FROM t"},
        {"SELECT dateextract_month[d], dateextract_day[d], dateextract_date[d], dateextract_hour[d] FROM t",
         "SELECT date_part('month', d), date_part('day', d), date_trunc('day', d), date_part('hour', d) FROM t"},
        {"SELECT dateextract_minute[d], dateextract_second[d], dateextract_dow[d], dateextract_week[d] FROM t",
         "SELECT date_part('minute', d), date_part('second', d), (EXTRACT (DOW FROM d)), dateextract_week[d] FROM t"},
        {"SELECT date_subtract_sec[a,b], date_subtract_min[a,b], DIV_PROTECT[n,d] FROM t",
         "SELECT EXTRACT (EPOCH FROM a-b)::int, (EXTRACT (EPOCH FROM a-b)::int/60), "
         "CASE WHEN (d) <> 0 THEN ((n)/(d)) ELSE 0 END FROM t"},
        {"SELECT if[if[a,b,c]>1, x/y AS k, 0] FROM t",
         "SELECT (case when((case when(a) then b else c end)>1) then  (CASE WHEN (y ) <> 0 THEN (( x)/(y )) ELSE 0 END) "
         "AS k else  0 end) FROM t"},
        {"SELECT convert_to_usd[limit_currency,amt_bb] FROM t",
         "SELECT (CASE WHEN limit_currency='SEK' THEN (amt_bb*0.15) ELSE (CASE WHEN limit_currency='PLY' THEN 0.0 "
         "ELSE amt_bb END) END) FROM t"},
        {"SELECT unknown_marker[a/b, c] FROM t", "SELECT unknown_marker[a/b, c] FROM t"},
    };
    for (const Case& t : cases)
        EXPECT_EQ(c.fix(t.sql), t.expected) << t.sql;
}

TEST(PostgresDialect, MalformedMarkersDoNotCrash)
{
    PostgresConnection c;
    // Only the absence of an exception is checked, not the text returned. The inputs have too few
    // arguments, no closing bracket, a literal that is no date, empty brackets, or a bracket or
    // slash at the very edge, where a search for the name or operand beside it finds nothing.
    const char* inputs[] = {"SELECT if[a] FROM t", "SELECT div_protect[x] FROM t", "SELECT if[a,b FROM t",
                            "SELECT datefix_adjust['not a date'] FROM t", "SELECT x[] FROM t", "[", "a/[", "/[b]"};
    for (const char* sql : inputs)
        EXPECT_NO_THROW(c.fix(sql)) << sql;
}

TEST(PostgresDialect, RewrittenStatementsRunOnTheServer)
{
    VLTEST_REQUIRE_PG();
    // Declared before c, so that c is destroyed first. The query below makes its own row and needs
    // no table.
    vltest::PgTestDatabase db(false);
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error));
    // With n = 2, a = 4 and b = 0, the test 2 > 1 picks 'many', and both 4/0 and 1/(2 - 2) take
    // the ELSE 0 branch.
    wxString sql = c.fix("SELECT if[n > 1, 'many', 'few'] AS k, sum(a)/sum(b) AS avg, div_protect[1, n - n] AS z,"
                         " dateextract_dow['2014-07-27'::date] AS d FROM (SELECT 2 AS n, 4 AS a, 0 AS b) s GROUP BY n");
    SmartPointer<ResultSet> rs = c.execute(sql, error);
    ASSERT_FALSE(rs.isNull()) << error << "\n" << sql;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), "many");
    EXPECT_EQ(rs->getInt(1), 0) << "a zero divisor gives 0, not a division error";
    EXPECT_EQ(rs->getInt(2), 0);
    // 2014-07-27 is a Sunday, which PostgreSQL's DOW numbers 0.
    EXPECT_EQ(rs->getInt(3), 0);
}
