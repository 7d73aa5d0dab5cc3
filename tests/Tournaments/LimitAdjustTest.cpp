// The limit names of the limit adjust page, the rows new names make, and the
// lookup and creation of a limit in the active database and in another one.
#include "FreshSettings.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Options.h"
#include "Tournaments/CurrencyManager.h"
#include "Tournaments/LimitAdjust.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads the currency list into the shared CurrencyManager::m_inst, since the LimitAdjust functions
// take no manager as an argument. It calls loadCurrencies rather than load, because names need
// symbols and codes but no exchange rates.
class LimitAdjustNames : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(vltest::dataDir() + "/..");
        CurrencyManager::m_inst.loadCurrencies();
    }
};

TEST_F(LimitAdjustNames, ComposedNames)
{
    struct Case
    {
        LimitAdjust::Parts parts;
        const char* expected;
    };
    // The pieces of a name come in a fixed order: blinds, ante, structure, Hi or Hi/Lo, modifier,
    // seats. Structure 0 adds nothing, 1 adds "NL" and 2 adds "PL". Empty pieces leave no extra
    // space behind.
    auto parts = [](const char* currency, const char* blinds, bool ante, int structure, bool omaha, bool hiLo,
                    const char* mod, const char* seats) {
        LimitAdjust::Parts p;
        p.currency = currency;
        // Read as UTF-8 explicitly, because the euro and pound signs take several bytes and a
        // plain conversion would depend on the locale.
        p.blinds = wxString::FromUTF8(blinds);
        p.ante = ante;
        p.structure = structure;
        p.omaha = omaha;
        p.hiLo = hiLo;
        p.modifier = mod;
        p.seats = seats;
        return p;
    };
    // The ante has two decimals: "$0.50" gives 0.50 / 5 = "$0.10", and "$2000/$4000" gives 4000 /
    // 5 = "$800.00".
    const Case cases[] = {
        {parts("USD", "$0.02/$0.04", false, 0, false, false, "", ""), "$0.02/$0.04"},
        {parts("USD", "$0.02/$0.04", false, 0, true, false, "", ""), "$0.02/$0.04 Hi"},
        {parts("USD", "$0.50", true, 1, false, false, "CAP", "(6 max)"), "$0.50 Ante $0.10 NL CAP (6 max)"},
        {parts("USD", "$1/$2", false, 0, true, false, "", ""), "$1/$2 Hi"},
        {parts("USD", "$1/$2", false, 0, true, true, "RUSH", "(9 max)"), "$1/$2 Hi/Lo RUSH (9 max)"},
        // The ante is a fifth of the big blind the row stores: of a fixed
        // limit's pair, the second amount.
        {parts("USD", "$0.50/$1", true, 0, false, false, "", ""), "$0.50/$1 Ante $0.20"},
        {parts("USD", "$2000/$4000", true, 0, true, true, "", ""), "$2000/$4000 Ante $800.00 Hi/Lo"},
        {parts("USD", "$0.50", true, 1, false, false, "", ""), "$0.50 Ante $0.10 NL"},
        {parts("USD", "$1000", true, 2, true, true, "", ""), "$1000 Ante $200.00 PL Hi/Lo"},
        // The ante is written in the sign of the limit's currency.
        {parts("EUR", "\xe2\x82\xac" "5", true, 1, false, false, "", ""), "\xe2\x82\xac" "5 Ante \xe2\x82\xac" "1.00 NL"},
        {parts("GBP", "\xc2\xa3" "0.50/" "\xc2\xa3" "1", true, 0, false, false, "", ""),
         "\xc2\xa3" "0.50/" "\xc2\xa3" "1 Ante \xc2\xa3" "0.20"},
        // A currency without a symbol shows bare amounts.
        {parts("YTL", "0.50/1", true, 0, false, false, "", ""), "0.50/1 Ante 0.20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LimitAdjust::compose(c.parts).utf8_string());
}

TEST_F(LimitAdjustNames, BlindsListsTakeTheSymbol)
{
    const Array<wxString> fixed = LimitAdjust::blinds(false, "$");
    const Array<wxString> single = LimitAdjust::blinds(true, "$");
    // The sizes are asserted, not just expected, because the last entries are read by index below.
    ASSERT_EQ(28, fixed.getSize());
    ASSERT_EQ(32, single.getSize());
    EXPECT_EQ("$0.02/$0.04", fixed.access(0));
    EXPECT_EQ("$2000/$4000", fixed.access(27));
    EXPECT_EQ("$0.02", single.access(0));
    EXPECT_EQ("$1000", single.access(31));
    const wxString euro = wxString::FromUTF8("\xe2\x82\xac");
    EXPECT_EQ(euro + "0.02/" + euro + "0.04", LimitAdjust::blinds(false, euro).access(0));
    // A currency without a symbol shows bare amounts.
    EXPECT_EQ("0.02/0.04", LimitAdjust::blinds(false, "").access(0));
}

TEST_F(LimitAdjustNames, RowsOfNewNames)
{
    // The row values a name must parse to. A single amount is the big blind and leaves the small
    // one at 0. The multiplier is the one passed in for no-limit and pot-limit names, and 1 for
    // fixed limits.
    struct Case
    {
        const char* name;
        bool omaha;
        double small, big;
        bool nlpl;
        int mult;
        bool lo;
        const char* currency;
    };
    const Case cases[] = {
        {"$0.50 NL", false, 0.00, 0.50, true, 3, false, "USD"},
        {"$0.25/$0.50 PL", false, 0.25, 0.50, true, 3, false, "USD"},
        {"$1/$2", false, 1.00, 2.00, false, 1, false, "USD"},
        {"$1/$2 Hi", true, 1.00, 2.00, false, 1, false, "USD"},
        {"$1/$2 Hi/Lo", true, 1.00, 2.00, false, 1, true, "USD"},
        // Hi/Lo means nothing on the Hold'em page.
        {"$1/$2 Hi/Lo", false, 1.00, 2.00, false, 1, false, "USD"},
        // "NL" inside a word still makes the limit no-limit.
        {"$2/$4 ONLINE", false, 2.00, 4.00, true, 3, false, "USD"},
        {"$0.50 Ante $0.10 NL CAP (6 max)", false, 0.00, 0.50, true, 3, false, "USD"},
        // The "/" of Hi/Lo is no pair of blinds.
        {"$1000 PL Hi/Lo", true, 0.00, 1000.00, true, 3, true, "USD"},
        {"$0.50/$1 Ante $0.20", false, 0.50, 1.00, false, 1, false, "USD"},
        {"\xe2\x82\xac" "0.05/" "\xe2\x82\xac" "0.10 NL", false, 0.05, 0.10, true, 3, false, "EUR"},
    };
    for (const Case& c : cases) {
        // The 3 is the multiplier passed in; it differs from the 1 of fixed limits, so the two
        // cannot be confused.
        const LimitAdjust::NewLimit row = LimitAdjust::parse(wxString::FromUTF8(c.name), c.omaha, 3);
        EXPECT_NEAR(c.small, row.small, 1e-6) << c.name;
        EXPECT_NEAR(c.big, row.big, 1e-6) << c.name;
        EXPECT_EQ(c.nlpl, row.nlpl) << c.name;
        EXPECT_EQ(c.mult, row.mult) << c.name;
        EXPECT_EQ(c.lo, row.lo) << c.name;
        EXPECT_EQ(c.currency, row.currency) << c.name;
    }
}

TEST_F(LimitAdjustNames, InsertQuotesTheName)
{
    // The statement names no columns, so the values must follow the table's own order. Omaha rows
    // carry one more value than Hold'em rows, the low flag before the currency. The 2 passed here
    // does not show up, because "$1/$2" is a fixed limit and gets 1.
    LimitAdjust::NewLimit row = LimitAdjust::parse("$1/$2 Hi/Lo O'Brien's", true, 2);
    EXPECT_EQ("INSERT INTO omaha_limit VALUES (7, '$1/$2 Hi/Lo O''Brien''s', 1.00, 2.00, false, 1, true, 'USD');",
              LimitAdjust::insertStatement("Omaha", 7, "$1/$2 Hi/Lo O'Brien's", row));
    row = LimitAdjust::parse("$0.50 NL", false, 2);
    EXPECT_EQ("INSERT INTO holdem_limit VALUES (3, '$0.50 NL', 0.00, 0.50, true, 2, 'USD');",
              LimitAdjust::insertStatement("Holdem", 3, "$0.50 NL", row));
}

// Two databases: the active one, whose limits the lookup cache holds, and
// another whose ids mean other limits.
class LimitAdjustDatabases : public LimitAdjustNames
{
protected:
    void SetUp() override
    {
        LimitAdjustNames::SetUp();
        VLTEST_REQUIRE_PG();
        m_active = std::make_unique<vltest::PgTestDatabase>();
        m_other = std::make_unique<vltest::PgTestDatabase>();
        // "$0.50 NL" has id 2 here and id 4 in the other database, so an id taken from the wrong
        // one is noticed.
        m_active->exec("INSERT INTO holdem_limit VALUES (1, '$1/$2', 1, 2, false, 1, 'USD'), "
                       "(2, '$0.50 NL', 0, 0.5, true, 2, 'USD');"
                       "INSERT INTO omaha_limit VALUES (1, '$1/$2 Hi', 1, 2, false, 1, false, 'USD');");
        // The ids leave gaps on purpose: the highest is 9, so the next new limit must get 10,
        // whatever the number of rows. The multiplier of 4 differs from the 2 that new limits get
        // in the active database.
        m_other->exec("INSERT INTO holdem_limit VALUES (4, '$0.50 NL', 0, 0.5, true, 2, 'USD'), "
                      "(9, '$5/$10', 5, 10, false, 1, 'USD');"
                      "INSERT INTO settings VALUES ('nlpl_mult', '4');");
        m_otherName = dbtest::addDatabase("LimitOther", m_other->name());
        m_activeName = dbtest::addDatabase("LimitActive", m_active->name());
        // Made active only after its rows are in place, so that the lookup cache can hold them.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_activeName, true));
    }
    // Runs before the fixture's members are destroyed, so the connections close while both
    // databases still exist. PostgreSQL refuses to drop a database that has open sessions.
    void TearDown() override { ConnectionManager::inst()->clearConnections(true); }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failure the null pointer still goes to the caller.
    SmartPointer<Connection> connect(const wxString& name)
    {
        wxString error;
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(name, error, true);
        EXPECT_FALSE(c.isNull()) << error;
        return c;
    }

    // Held by pointer because the databases are created in SetUp, after the check for PostgreSQL,
    // and not together with the fixture.
    std::unique_ptr<vltest::PgTestDatabase> m_active;
    std::unique_ptr<vltest::PgTestDatabase> m_other;
    wxString m_activeName;
    wxString m_otherName;
};

TEST_F(LimitAdjustDatabases, ActiveDatabaseUsesTheCacheAndTellsIt)
{
    // Both outputs start with values the first call must change, so a result that was not written
    // is noticed.
    int id = -1;
    bool created = true;
    wxString error;
    // An existing limit writes no row.
    ASSERT_TRUE(LimitAdjust::findOrCreate(connect(m_activeName), "Holdem", "$0.50 NL", true, id, created, error))
        << error;
    EXPECT_EQ(2, id);
    EXPECT_FALSE(created);
    EXPECT_EQ("2", m_active->scalar("SELECT count(*) FROM holdem_limit"));

    // Another writer took the next id meanwhile: the new limit gets the one after.
    m_active->exec("INSERT INTO holdem_limit VALUES (3, '$2/$4', 2, 4, false, 1, 'USD')");
    // Row 3 was inserted behind the cache's back, so the id the cache would give next is already
    // taken in the table.
    ASSERT_TRUE(LimitAdjust::findOrCreate(connect(m_activeName), "Holdem", "$0.25 NL", true, id, created, error))
        << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(4, id);
    EXPECT_EQ("$0.25 NL|0.00|0.25|true|2|USD",
              m_active->scalar("SELECT limit_name || '|' || amt_sb || '|' || amt_bb || '|' || flg_nlpl || '|' || "
                               "val_nlpl_mult || '|' || limit_currency FROM holdem_limit WHERE id_limit = 4"));
    // The cache has to learn the new row and move its next id past it, or the next limit created
    // would collide with id 4.
    EXPECT_EQ(4, LookupManager::inst()->getLimitId("$0.25 NL"));
    EXPECT_EQ(5, LookupManager::inst()->getNextLimitId());

    // Omaha, with an apostrophe typed into the name.
    ASSERT_TRUE(
        LimitAdjust::findOrCreate(connect(m_activeName), "Omaha", "$1/$2 Hi/Lo Joe's", true, id, created, error))
        << error;
    // Omaha limits are numbered in their own table: its highest id was 1, so this one gets 2,
    // whatever the Hold'em ids are.
    EXPECT_EQ(2, id);
    EXPECT_EQ("$1/$2 Hi/Lo Joe's|true", m_active->scalar("SELECT limit_name || '|' || flg_lo FROM omaha_limit WHERE "
                                                      "id_limit = 2"));
}

TEST_F(LimitAdjustDatabases, OtherDatabaseUsesItsOwnLimitsAndLeavesTheCacheAlone)
{
    // Remembered to show at the end that work in the other database does not move the active one's
    // next id.
    const int nextBefore = LookupManager::inst()->getNextLimitId();
    int id = -1;
    bool created = true;
    wxString error;
    // Found by name in that database: id 4 there (2 in the active one).
    ASSERT_TRUE(LimitAdjust::findOrCreate(connect(m_otherName), "Holdem", "$0.50 NL", false, id, created, error))
        << error;
    EXPECT_EQ(4, id);
    EXPECT_FALSE(created);
    // "$1/$2" exists only in the active database: the other one gets its own
    // row, after its own highest id, with its own multiplier setting.
    ASSERT_TRUE(LimitAdjust::findOrCreate(connect(m_otherName), "Holdem", "$1/$2 NL", false, id, created, error))
        << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(10, id);
    EXPECT_EQ("$1/$2 NL|1.00|2.00|4", m_other->scalar("SELECT limit_name || '|' || amt_sb || '|' || amt_bb || '|' || "
                                                      "val_nlpl_mult FROM holdem_limit WHERE id_limit = 10"));
    // A quote in the name is a value, not SQL.
    ASSERT_TRUE(LimitAdjust::findOrCreate(connect(m_otherName), "Holdem", "$1 NL' OR '1'='1", false, id, created,
                                          error))
        << error;
    // Pasted raw into the lookup, this name would make the condition true for every row and return
    // an existing limit. Id 11 shows that it matched none and got a row of its own.
    EXPECT_EQ(11, id);
    EXPECT_EQ(nextBefore, LookupManager::inst()->getNextLimitId());
    // The cache gives -1 for a name it does not know, so the limit created in the other database
    // has not leaked into it.
    EXPECT_EQ(-1, LookupManager::inst()->getLimitId("$1/$2 NL"));
    EXPECT_EQ("2", m_active->scalar("SELECT count(*) FROM holdem_limit"));
}

TEST_F(LimitAdjustDatabases, NameWithoutAmountIsRefused)
{
    int id = 0;
    // Starts as true, so each refusal must set it to false itself.
    bool created = true;
    wxString error;
    // None of these holds a digit: a structure alone, nothing at all, and a slash that does not
    // separate two blinds.
    for (const char* name : {"NL", "", "Hi/Lo"}) {
        EXPECT_FALSE(LimitAdjust::findOrCreate(connect(m_activeName), "Holdem", name, true, id, created, error))
            << name;
        EXPECT_FALSE(created);
        EXPECT_TRUE(error.Contains("holds no blinds amount")) << error;
    }
    // The two rows from SetUp are still the only ones, so a refused name writes nothing to the
    // Hold'em table.
    EXPECT_EQ("2", m_active->scalar("SELECT count(*) FROM holdem_limit"));
}

} // namespace
