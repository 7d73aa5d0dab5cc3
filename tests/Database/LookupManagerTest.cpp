/*
 * Checks the lookup cache in three ways: filled by hand, loaded from a PostgreSQL test database,
 * and used from two threads at once. The first two tests put limits, blind levels, sites and hand
 * names straight into the cache and read them back; the LookupDatabase tests hand it connections
 * and compare its answers with rows in the database. LookupManager::inst() is one object shared by
 * the tests, so its contents outlive a test. For that reason lists are reset before their exact
 * contents are compared, and the id counter is checked against a lower bound.
 */
#include "PgSupport.h"
#include "FreshSettings.h"

#include "Tournaments/CurrencyManager.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

std::vector<int> idsOf(const Array<int>& a)
{
    return std::vector<int>(a.accessData(), a.accessData() + a.getSize());
}

// The cache alone, without a database: what the importer adds and what the
// lookups answer.
TEST(LookupManager, CashLimitsAndBlindLevelsInTheCache)
{
    LookupManager* lm = LookupManager::inst();
    lm->resetLimits();
    lm->resetBlinds();

    // The last argument multiplies the bets if the flag before it is set: limit 7 answers 1.0 * 2
    // = 2.0, or the plain 1.0 when the caller passes true. Limit 8 also carries a 2, but its flag
    // is false, so it stays at 4.0.
    lm->setLimit(7, "$0.50/$1 NL", "", 0.5, 1.0, true, 2);
    lm->setLimit(8, "$2/$4", "USD", 2.0, 4.0, false, 2);
    lm->setLimit(9, "1/2", "", 1.0, 2.0, false, 1);
    EXPECT_DOUBLE_EQ(lm->getLimitBetBig(7, false), 2.0);
    EXPECT_DOUBLE_EQ(lm->getLimitBetBig(7, true), 1.0);
    EXPECT_DOUBLE_EQ(lm->getLimitBetSmall(7, false), 1.0);
    EXPECT_DOUBLE_EQ(lm->getLimitBetBig(8, false), 4.0);
    EXPECT_DOUBLE_EQ(lm->getLimitBetBig(99, false), 0.0);
    EXPECT_EQ(lm->getLimitCurrency(7), wxString("USD"));  // from the name
    EXPECT_EQ(lm->getLimitCurrency(9), wxString());       // known, without a currency
    EXPECT_EQ(lm->getLimitCurrency(99), wxString("USD")); // unknown
    EXPECT_EQ(lm->getLimitId("$2/$4"), 8);
    EXPECT_EQ(lm->getLimitId("$2/$4 "), -1);
    EXPECT_EQ(lm->getLimitDesc(9), wxString("1/2"));
    // The highest id added here is 9. The counter may already be further on from earlier use of
    // the shared cache, so an exact 10 cannot be expected.
    EXPECT_GE(lm->getNextLimitId(), 10);
    EXPECT_EQ(idsOf(lm->getLimits()), (std::vector<int>{7, 8, 9}));

    // Levels inserted out of order end up by big amount, then name; an equal
    // level goes after its equals.
    lm->setBlind(1, "B", 10, 20, false, 1);
    lm->setBlind(2, "X", 5, 10, false, 1);
    lm->setBlind(3, "A", 10, 20, false, 1);
    lm->setBlind(4, "B", 10, 20, true, 3);
    EXPECT_EQ(idsOf(lm->getBlinds()), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_DOUBLE_EQ(lm->getBlindBetBig(4), 60.0);
    // Levels 1 and 4 are both named B; the search by name answers with the one that stands first
    // in the list.
    EXPECT_EQ(lm->getBlindId("B"), 1);

    // Counters only grow: a reset keeps them.
    int next = lm->getNextLimitId();
    lm->resetLimits();
    EXPECT_EQ(lm->getNextLimitId(), next);
    EXPECT_TRUE(idsOf(lm->getLimits()).empty());
}

TEST(LookupManager, SitesAndHandNames)
{
    LookupManager* lm = LookupManager::inst();
    lm->addSite(0, "GEN", "Generic", "Generic");  // never listed
    lm->addSite(100, "PS", "PokerStars", "Poker Stars");
    lm->addSite(300, "FT", "Full Tilt", "Full Tilt Poker");
    EXPECT_EQ(idsOf(lm->getSites()), (std::vector<int>{100, 300}));
    // Sites are found by name or by abbreviation without regard to case. An unknown name gives -1,
    // an unknown id an empty text.
    EXPECT_EQ(lm->getSiteId("pokerstars"), 100);
    EXPECT_EQ(lm->getSiteId("ft"), 300);
    EXPECT_EQ(lm->getSiteId("Party"), -1);
    EXPECT_EQ(lm->getSiteDisplayName(300), wxString("Full Tilt Poker"));
    EXPECT_EQ(lm->getSiteAbbr(5), wxString());

    lm->resetHands();
    lm->addHand(1, "Straight Flush", "Royal Flush");
    lm->addHand(2, "Flush", "");
    lm->addHand(3, "One Pair", "Aces");
    // The detail replaces the group name for the royal flush, is left out when empty, and
    // otherwise follows the group after a comma. An unknown id gives a single blank, not an empty
    // text.
    EXPECT_EQ(lm->getHandName(1), wxString("Royal Flush"));
    EXPECT_EQ(lm->getHandName(2), wxString("Flush"));
    EXPECT_EQ(lm->getHandName(3), wxString("One Pair, Aces"));
    EXPECT_EQ(lm->getHandName(4), wxString(" "));
}

class LookupDatabase : public FreshSettings
{
protected:
    // A failed connection is reported with EXPECT_TRUE, which does not end the test, so the caller
    // gets the handle in that case too.
    SmartPointer<Connection> connect(vltest::PgTestDatabase& db)
    {
        PostgresConnection* c = new PostgresConnection;
        SmartPointer<Connection> handle(c);
        wxString err;
        EXPECT_TRUE(dbtest::connect(*c, db.name(), err)) << err;
        return handle;
    }

};

TEST_F(LookupDatabase, LoadReadsEveryListOfTheDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    db.exec("INSERT INTO holdem_limit VALUES (1, '$1/$2', 1, 2, true, 2, 'USD'), (2, 'kr5/kr10', 5, 10, false, 1, '');"
            "INSERT INTO omaha_limit VALUES (3, '$5/$10', 5, 10, false, 1, true, NULL);"
            "INSERT INTO tourney_holdem_blinds VALUES (4, '10/20', 10, 20, true, 1), (5, '5/10', 5, 10, true, 1);"
            "INSERT INTO tourney_omaha_blinds VALUES (6, '25/50', 25, 50, false, 1, false);"
            "INSERT INTO tourney_table_type VALUES (7, 'MTT 3-Table SNG', 3, 10, 'N', 'S'), (8, 'STT SNG', 1, 10, "
            "'N', 'S');");
    LookupManager* lm = LookupManager::inst();
    lm->load(connect(db));

    // Loaded limits run from the largest big bet down (10, then 2), while the blind levels below
    // run upwards (10, then 20).
    EXPECT_EQ(idsOf(lm->getLimits()), (std::vector<int>{2, 1}));  // amt_bb descending
    EXPECT_NEAR(lm->getLimitBetBig(1, false), 4.0, 1e-6);
    EXPECT_EQ(lm->getLimitCurrency(2), wxString("SEK"));  // blank code: taken from the name
    EXPECT_EQ(lm->getOmahaLimitCurrency(3), wxString("USD"));
    EXPECT_EQ(idsOf(lm->getOmahaLimits()), (std::vector<int>{3}));
    EXPECT_EQ(idsOf(lm->getBlinds()), (std::vector<int>{5, 4}));
    EXPECT_EQ(lm->getOmahaBlindDesc(6), wxString("25/50"));
    EXPECT_EQ(idsOf(lm->getTableTypes()), (std::vector<int>{0, 8, 7}));  // N/A, one table, then by tables
    EXPECT_EQ(lm->getTableTypeDesc(7), wxString("MTT 3-Table SNG"));
    EXPECT_EQ(lm->getTableType("STT SNG"), 8);
    // The two searches by name differ when nothing is found: table types answer -1, tournament
    // types answer 0.
    EXPECT_EQ(lm->getTableType("nothing"), -1);
    EXPECT_EQ(lm->getTourneyType("Pot Limit"), 2);
    EXPECT_EQ(lm->getTourneyType("nothing"), 0);
    EXPECT_EQ(lm->getTourneyTypeDesc(3), wxString("Limit"));
    EXPECT_EQ(lm->getHandName(1), wxString("High Card, Two"));
    EXPECT_EQ(lm->getHandName(319), wxString("Royal Flush"));

    // A connection whose statements fail leaves table and tournament types as
    // they were.
    vltest::PgTestDatabase empty(false);
    lm->load(connect(empty));
    EXPECT_EQ(lm->getTableType("STT SNG"), 8);
    // Unlike the types, the limits do not survive the failed load: the list held 2 and 1 before
    // and is empty now.
    EXPECT_TRUE(idsOf(lm->getLimits()).empty());

    lm->load(SmartPointer<Connection>());  // no connection: nothing changes, nothing breaks
    EXPECT_EQ(lm->getTourneyType("Limit"), 3);
}

TEST_F(LookupDatabase, TableTypesAreAddedOnce)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    SmartPointer<Connection> c = connect(db);
    LookupManager* lm = LookupManager::inst();

    EXPECT_EQ(lm->addTableType(c, "", 1, 10, "N", ""), 0);
    // The apostrophe in the name checks that it reaches the SQL text correctly quoted. Nine seats
    // are passed in, and the row read back below holds 10.
    int id = lm->addTableType(c, "STT (9 seats) O'Brien", 1, 9, "N", "S");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(db.scalar("SELECT description || ' ' || val_seats FROM tourney_table_type WHERE id_table_type = 1;"),
              "STT (9 seats) O'Brien 10");
    EXPECT_EQ(lm->addTableType(c, "STT (9 seats) O'Brien", 1, 9, "N", "S"), 1);
    // One row was there from the start and one was added; neither the empty name nor the repeated
    // call stored another.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM tourney_table_type;"), "2");
    EXPECT_EQ(lm->getTableType(c, "STT (9 seats) O'Brien"), 1);
    SmartPointer<Connection> none;
    EXPECT_EQ(lm->getTableType(none, "N/A"), -1);
    EXPECT_EQ(lm->addTableType(none, "X", 1, 9, "N", "S"), -1);

    EXPECT_EQ(lm->getPlayerId(c, "nobody", 100), -1);
    db.exec("INSERT INTO player VALUES (5, 100, 'Zoë', 'zoë', 0, 0, 0, false);");
    // The search ignores the case of the letters Z and O but keeps to one site: the same name at
    // site 300 is not found.
    EXPECT_EQ(lm->getPlayerId(c, wxString::FromUTF8("ZO\xC3\xAB"), 100), 5);
    EXPECT_EQ(lm->getPlayerId(c, wxString::FromUTF8("zo\xC3\xAB"), 300), -1);
    EXPECT_EQ(lm->getPlayerId(SmartPointer<Connection>(), "zoe", 100), -1);
}

// Activating a database (pool first, then this cache) while other threads
// read and add table types (this cache first, then the pool) never
// deadlocks, and the cache ends with the active database's rows.
TEST_F(LookupDatabase, ActivationAndLookupsOnOtherThreadsDoNotDeadlock)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    wxString name = dbtest::addDatabase("Lookups", db.name());
    // Registers the cache with the connection manager, so that activating a database also reaches
    // the cache; this gives the lock order of pool first, cache second.
    ConnectionManager::inst()->setLookupCache(LookupManager::inst());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));

    std::atomic<bool> stop{false};
    // The lambdas hold references to stop and name. Both are declared before the futures and so
    // outlive them, and the destructor of a future from std::async waits for its task.
    auto activations = std::async(std::launch::async, [&] {
        int n = 0;
        while (!stop && n < 20) {
            ConnectionManager::inst()->setActiveDatabase(name, true);
            ++n;
        }
        return n;
    });
    auto lookups = std::async(std::launch::async, [&] {
        int added = 0;
        for (int i = 0; i < 40; ++i) {
            LookupManager::inst()->resetLimits();
            LookupManager::inst()->checkLoad();
            // The names run from "MTT 2-Table " to "MTT 41-Table ", so the 40 additions are
            // distinct and should each give a positive id. With the row already present the table
            // ends at 41.
            if (LookupManager::inst()->addTableType(wxString::Format("MTT %d-Table ", i + 2), i + 2, 10, "N", "") > 0)
                ++added;
        }
        return added;
    });
    ASSERT_EQ(lookups.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "lookups blocked";
    // Ends the activation loop before its 20 rounds are used up; it has to come before the wait
    // below.
    stop = true;
    ASSERT_EQ(activations.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "activation blocked";
    EXPECT_EQ(lookups.get(), 40);
    EXPECT_GE(activations.get(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM tourney_table_type;"), "41");
    EXPECT_EQ(LookupManager::inst()->getTableType("MTT 7-Table "),
              wxAtoi(db.scalar("SELECT id_table_type FROM tourney_table_type WHERE description = 'MTT 7-Table ';")));
}

} // namespace
