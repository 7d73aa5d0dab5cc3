/*
 * Checks the numbered list of database entries kept in the "Database" section of the options: how
 * entries are appended, found, removed and stored. Calls take an index from 0, while the stored
 * keys count from 1, so index 0 is kept under "DB1.". The list has no stored length; it ends at
 * the first entry without a name. The fixture fills entries with values built from their name and
 * index, so a test can tell which entry a field came from, and it can read stored texts directly,
 * past the typed getters.
 */
#include "FreshSettings.h"

#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"

namespace {

class DatabaseList : public FreshSettings
{
protected:
    // Adds a full entry at the end of the list.
    static void add(const wxString& name, const wxString& database, bool isDefault = false)
    {
        // The number of entries is also the index of the next free one. It is read once, before
        // the name is set, because naming the entry makes the list longer.
        const int i = DatabaseOptions::indexMax();
        DatabaseOptions::name(i, name);
        DatabaseOptions::type(i, "postgres");
        DatabaseOptions::isDefault(i, isDefault);
        DatabaseOptions::postgresDatabase(i, database);
        DatabaseOptions::postgresServer(i, "host-" + name);
        // The port records the index at the time of adding, so it still identifies the entry after
        // a move.
        DatabaseOptions::postgresPort(i, 5400 + i);
        DatabaseOptions::postgresUser(i, "user-" + name);
        DatabaseOptions::postgresPassword(i, "pw-" + name);
        DatabaseOptions::sqliteDatabase(i, "/data/" + name + ".db");
        DatabaseOptions::mysqlDatabase(i, "my-" + name);
        DatabaseOptions::mysqlServer(i, "myhost-" + name);
        DatabaseOptions::mysqlPort(i, 3300 + i);
        DatabaseOptions::mysqlUser(i, "myuser-" + name);
        DatabaseOptions::mysqlPassword(i, "mypw-" + name);
    }

    static wxString raw(const wxString& key) { return Options::getString("Database", key, "<none>"); }
};

} // namespace

TEST_F(DatabaseList, RemoveMovesEveryFieldInOneWrite)
{
    add("A", "db_a");
    add("B", "db_b", true);
    add("C", "db_c");
    ASSERT_EQ(DatabaseOptions::indexMax(), 3);

    // Takes out B, so C moves from index 2 to index 1, from the "DB3." keys to the "DB2." keys.
    DatabaseOptions::removeDatabase(1);
    EXPECT_EQ(DatabaseOptions::indexMax(), 2);
    EXPECT_EQ(DatabaseOptions::name(0), "A");
    EXPECT_EQ(DatabaseOptions::name(1), "C");
    EXPECT_EQ(DatabaseOptions::type(1), "postgres");
    // B was the default; its flag must not stay behind on the entry that takes its place.
    EXPECT_FALSE(DatabaseOptions::isDefault(1));
    EXPECT_EQ(DatabaseOptions::postgresDatabase(1), "db_c");
    EXPECT_EQ(DatabaseOptions::postgresServer(1), "host-C");
    // C was added at index 2, hence 5400 + 2; a port left over from B would be 5401.
    EXPECT_EQ(DatabaseOptions::postgresPort(1), 5402);
    EXPECT_EQ(DatabaseOptions::postgresUser(1), "user-C");
    EXPECT_EQ(DatabaseOptions::postgresPassword(1), "pw-C");
    EXPECT_EQ(DatabaseOptions::sqliteDatabase(1), "/data/C.db");
    EXPECT_EQ(DatabaseOptions::mysqlDatabase(1), "my-C");
    EXPECT_EQ(DatabaseOptions::mysqlServer(1), "myhost-C");
    EXPECT_EQ(DatabaseOptions::mysqlPort(1), 3302);
    EXPECT_EQ(DatabaseOptions::mysqlUser(1), "myuser-C");
    EXPECT_EQ(DatabaseOptions::mysqlPassword(1), "mypw-C");
    EXPECT_EQ(DatabaseOptions::name(2), "");
    // An empty name alone would end the list, so the other fields are read by key to show that the
    // old last entry, password included, is cleared too.
    for (const char* field : {"Name", "Type", "Postgres.Database", "Postgres.Password", "MySQL.Port"})
        EXPECT_EQ(Options::getString("Database", wxString("DB3.") + field, ""), "") << field;
    // No entry is marked as default any more, so the first one is used.
    EXPECT_EQ(DatabaseOptions::defaultDatabase(), "A");

    DatabaseOptions::removeDatabase(0);
    // Index 0 again, because C moved there when A was removed.
    DatabaseOptions::removeDatabase(0);
    EXPECT_EQ(DatabaseOptions::indexMax(), 0);
    EXPECT_EQ(DatabaseOptions::defaultDatabase(), "");
    // Out of range: nothing happens.
    add("D", "db_d");
    DatabaseOptions::removeDatabase(5);
    EXPECT_EQ(DatabaseOptions::name(0), "D");
}

TEST_F(DatabaseList, LookUps)
{
    add("main", "vl_main");
    add("Second", "vl_second", true);
    EXPECT_EQ(DatabaseOptions::indexFromName("main"), 0);
    // Names are compared with case.
    EXPECT_EQ(DatabaseOptions::indexFromName("Main"), -1);
    EXPECT_EQ(DatabaseOptions::indexFromName("Second"), 1);
    // The empty name matches the first unnamed entry, index 2 just past the end, which is why
    // databaseExists("") is true as well.
    EXPECT_EQ(DatabaseOptions::indexFromName(""), 2);
    EXPECT_TRUE(DatabaseOptions::databaseExists(""));
    EXPECT_FALSE(DatabaseOptions::databaseExists("nope"));
    EXPECT_EQ(DatabaseOptions::indexFromPostgresName("vl_second"), 1);
    EXPECT_EQ(DatabaseOptions::indexFromPostgresName("other"), -1);
    // The marked entry wins over the first one.
    EXPECT_EQ(DatabaseOptions::defaultDatabase(), "Second");

    // The PostgreSQL name search ends at an entry without one.
    DatabaseOptions::postgresDatabase(0, "");
    // Entry 1 still holds "vl_second", but the search stops at entry 0.
    EXPECT_EQ(DatabaseOptions::indexFromPostgresName("vl_second"), -1);

    // An entry not found (-1) reads keys numbered 0, which hold nothing.
    EXPECT_EQ(DatabaseOptions::name(-1), "");
}

TEST_F(DatabaseList, StoredForms)
{
    add("A", "a");
    DatabaseOptions::isDefault(0, true);
    EXPECT_EQ(raw("DB1.Default"), "Y");
    DatabaseOptions::isDefault(0, false);
    // False is stored by leaving no value, not as a second letter.
    EXPECT_EQ(raw("DB1.Default"), "<none>");
    EXPECT_FALSE(DatabaseOptions::isDefault(0));
    DatabaseOptions::postgresPort(0, 0);
    // For an entry, port 0 means no stored value, and a missing value reads as 0 again.
    EXPECT_EQ(raw("DB1.Postgres.Port"), "<none>");
    EXPECT_EQ(DatabaseOptions::postgresPort(0), 0);

    EXPECT_EQ(DatabaseOptions::defaultPostgresServer(), "localhost");
    EXPECT_EQ(DatabaseOptions::defaultPostgresPort(), 5432);
    DatabaseOptions::defaultPostgresPort(0);
    // Unlike an entry's port, a default port of 0 has to be stored, since a missing one reads as
    // 5432.
    EXPECT_EQ(raw("Default.Postgres.Port"), "0");
    EXPECT_EQ(DatabaseOptions::defaultPostgresPort(), 0);
    // The dollar sign, the quotes and the trailing space must all survive storing and reading.
    DatabaseOptions::defaultPostgresPassword("p$ss \"word\" ");
    EXPECT_EQ(DatabaseOptions::defaultPostgresPassword(), "p$ss \"word\" ");

    wxString server = "s";
    int port = 1;
    // When the result is false, the caller's server text stays as it was.
    EXPECT_FALSE(DatabaseOptions::vl2PostgresInfo("A", server, port, server, server));
    EXPECT_EQ(server, "s");
}

TEST_F(DatabaseList, IndexMaxEndsTheListAtTheFirstGap)
{
    // Written straight to the file to get a nameless second entry with a named one behind it.
    vltest::writeFile(Options::getDefaultConfigFile().utf8_string(),
                      "[Database]\nDB1.Name=one\nDB2.Name=\nDB3.Name=three\n");
    EXPECT_EQ(DatabaseOptions::indexMax(), 1);
    EXPECT_EQ(DatabaseOptions::name(2), "");
    // A database added at the end is the last one.
    DatabaseOptions::name(1, "two");
    // Filling the gap does not bring "three" back; otherwise the count would be 3.
    EXPECT_EQ(DatabaseOptions::indexMax(), 2);
}
