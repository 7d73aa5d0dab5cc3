// The two general options kept in the active database's settings table.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"

namespace {

// The pool, its wait timings and the option caches outlive a single test, so TearDown has to put
// back what SetUp and the test bodies changed. Otherwise the next test would start with this one's
// active database and cached values.
class DatabaseHeldOptions : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Short waits for the tests; TearDown sets 50 and 20000 again.
        ConnectionManager::setWaitTimings(10, 2000);
    }
    void TearDown() override
    {
        pool->renameActiveDatabase("");
        pool->clearConnections(true);
        ConnectionManager::setWaitTimings(50, 20000);
        GeneralOptions::resetCachesForTests();
    }
    // Makes the database active, which reloads both values.
    void activate(const wxString& name) { ASSERT_TRUE(pool->setActiveDatabase(name, true)); }

    ConnectionManager* pool = ConnectionManager::inst();
};

} // namespace

TEST_F(DatabaseHeldOptions, ReloadReadsTheStoredTexts)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    const wxString name = dbtest::addDatabase("Held", db.name());
    activate(name);
    // No filter row exists at this point, as the setters test shows, so true is the value for a
    // missing setting.
    EXPECT_EQ(GeneralOptions::dayStartOffset(), 0);
    EXPECT_TRUE(GeneralOptions::filterPlayerList());

    struct Case { const char* offset; const char* filter; int expectedOffset; bool expectedFilter; };
    // Text that is no number gives 0, and a comma inside a number is skipped, so "1,000" gives
    // 1000. Exactly "true" in lower case counts as true; "TRUE" and "yes" give false.
    const Case cases[] = {
        {"5", "true", 5, true},
        {"-3", "false", -3, false},
        {"x", "TRUE", 0, false},
        {"1,000", "yes", 1000, false},
    };
    for (const Case& c : cases) {
        // Deleting first leaves one row per setting for each case. The SQL goes past
        // GeneralOptions, so the new texts show up only after the reload below.
        db.exec("DELETE FROM settings WHERE setting_name IN ('day_start_offset', 'filter_player_list');"
                "INSERT INTO settings VALUES ('day_start_offset', '" + std::string(c.offset) + "'), "
                "('filter_player_list', '" + std::string(c.filter) + "')");
        activate(name);
        EXPECT_EQ(GeneralOptions::dayStartOffset(), c.expectedOffset) << c.offset;
        EXPECT_EQ(GeneralOptions::filterPlayerList(), c.expectedFilter) << c.filter;
    }
}

TEST_F(DatabaseHeldOptions, SettersWriteOnlyChanges)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    const wxString name = dbtest::addDatabase("Held", db.name());
    activate(name);
    auto stored = [&](const char* key) {
        return db.scalar("SELECT coalesce(max(setting_value), '<none>') FROM settings WHERE setting_name='" +
                         std::string(key) + "'");
    };

    // Already true: nothing is written.
    GeneralOptions::filterPlayerList(true);
    EXPECT_EQ(stored("filter_player_list"), "<none>");
    GeneralOptions::filterPlayerList(false);
    EXPECT_EQ(stored("filter_player_list"), "false");
    EXPECT_FALSE(GeneralOptions::filterPlayerList());
    // The cached value is false by now, so this is a change, and true is stored as text although a
    // missing row would also mean true.
    GeneralOptions::filterPlayerList(true);
    EXPECT_EQ(stored("filter_player_list"), "true");

    GeneralOptions::dayStartOffset(-4);
    EXPECT_EQ(stored("day_start_offset"), "-4");
    EXPECT_EQ(GeneralOptions::dayStartOffset(), -4);
    // The same value again writes nothing, even when the row went away.
    db.exec("DELETE FROM settings WHERE setting_name = 'day_start_offset'");
    // The comparison is with the cached -4, not with the table, so the deleted row stays away.
    GeneralOptions::dayStartOffset(-4);
    EXPECT_EQ(stored("day_start_offset"), "<none>");

    // The written values come back on the next activation.
    GeneralOptions::dayStartOffset(6);
    // Drops the cached 6, so that the value checked below must come from the table.
    GeneralOptions::resetCachesForTests();
    activate(name);
    EXPECT_EQ(GeneralOptions::dayStartOffset(), 6);
    EXPECT_TRUE(GeneralOptions::filterPlayerList());
}
