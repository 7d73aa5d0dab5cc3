// The stored spot rates as SQL: the dialect's rate markers run on the server
// over limit currencies as the hand tables store them (char(3), blank or
// null when the import did not know the currency).
#include "PgSupport.h"

#include "Database/PostgresConnection.h"
#include "Database/SpotRates.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

class FakeRates : public SpotRateService
{
public:
    std::vector<std::pair<wxString, double>> rates;
    std::vector<std::pair<wxString, double>> ratesToDisplay() override { return rates; }
};

// Puts a service in the slot for the test's span.
struct SlotGuard
{
    explicit SlotGuard(SpotRateService* service) : previous(SpotRates::service().get())
    {
        SpotRates::service().set(service);
    }
    ~SlotGuard() { SpotRates::service().set(previous); }
    SpotRateService* previous;
};

// "code:rate:missing" for each stored currency, in the table's order.
std::string converted(const vltest::PgTestDatabase& db)
{
    PostgresConnection dialect;
    const wxString sql = dialect.fix(
        "SELECT string_agg(coalesce(trim(code), 'null') || ':' || (spot_rate[code] * 100)::int || ':' || "
        "spot_rate_missing[code], ',' ORDER BY n) FROM (VALUES (1, 'EUR'::char(3)), (2, 'USD'), (3, 'GBP'), "
        "(4, 'SEK'), (5, 'CAD'), (6, 'TRY'), (7, 'PLY'), (8, '   '), (9, NULL)) AS v(n, code)");
    return db.scalar(sql.utf8_string());
}

} // namespace

TEST(SpotRates, CurrenciesWithAUsableRateConvertTheOthersCountAsIsAndAreFlagged)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db(false);
    FakeRates fake;
    struct Case
    {
        const char* what;
        std::vector<std::pair<wxString, double>> rates;
        bool registered;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"no currency manager", {}, false,
         "EUR:100:1,USD:100:1,GBP:100:1,SEK:100:1,CAD:100:1,TRY:100:1,PLY:100:1,:100:1,null:100:1"},
        {"the display currency only", {{"USD", 1.0}}, true,
         "EUR:100:1,USD:100:0,GBP:100:1,SEK:100:1,CAD:100:1,TRY:100:1,PLY:100:1,:100:1,null:100:1"},
        // Zero, negative and unreadable rates are no rates; a code that is
        // not three capital letters never reaches the statement.
        {"rates of every kind",
         {{"USD", 1.0}, {"EUR", 1.5}, {"GBP", 2.25}, {"SEK", 0.0}, {"CAD", -1.0}, {"TRY", nan}, {"X'Y", 3.0}},
         true, "EUR:150:0,USD:100:0,GBP:225:0,SEK:100:1,CAD:100:1,TRY:100:1,PLY:100:1,:100:1,null:100:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.rates = c.rates;
        SlotGuard guard(c.registered ? &fake : nullptr);
        EXPECT_EQ(converted(db), c.expected);
    }
    // A rate keeps its digits (a sum of thousands would be cents off with
    // six of them).
    fake.rates = {{"USD", 1.0}, {"GBP", 1.23456789}};
    SlotGuard guard(&fake);
    EXPECT_EQ(db.scalar(PostgresConnection().fix("SELECT (spot_rate['GBP'::char(3)] * 10000)::text").utf8_string()),
              "12345.6789000000");
}

// The cache's form of a statement holds no rate: every rate marker reads as
// 1 and every currency as having its rate; other markers stay.
TEST(SpotRates, TheRateFreeFormDropsOnlyTheRateMarkers)
{
    EXPECT_EQ(SpotRates::withoutRates("sum(s.amt_won * spot_rate[l.limit_currency]), max(spot_rate_missing[l.c]), "
                                      "if[a, b, c], my_spot_rate[x]"),
              "sum(s.amt_won * 1), max(0), if[a, b, c], my_spot_rate[x]");
}
