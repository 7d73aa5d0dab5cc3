// The table and field lists of the statistics database, from small scripts,
// from the shipped schema script and from a database built from it.
#include "StatTestSupport.h"

#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Statistics/StatManagerInternal.h"

#include <algorithm>

using namespace stattest;

namespace {

// Without a connection the list comes from the schema script, with one from that database's
// catalogue. The error text is dropped, so a failure shows merely as a different list.
std::vector<std::string> tables(bool includeCache, SmartPointer<Connection> c = SmartPointer<Connection>())
{
    wxString error;
    return plain(StatManager::getDatabaseTables(error, includeCache, c));
}

// A script in the layout of the shipped one.
const char kScript[] =
    "-- test schema\n"
    "CREATE TABLE settings(\n    setting_name text,\n    setting_value text\n);\n"
    "CREATE TABLE player(\n    id_player integer NOT NULL,\n    player_name text\n);\n"
    "\n"
    "CREATE TABLE  lookup_actions (\n    id_action integer,\n    action text\n);\n"
    "CREATE TABLE checked(\n    a integer,\n    CONSTRAINT checked_a CHECK (a > 0),\n    b integer CHECK (b > 0\n)\n);\n"
    "create table ignored(\n    x integer\n);\n";

// For tests that supply their own schema script. Until writeScript() is called there is none,
// which the test of the missing script relies on.
class Tables : public StatFiles
{
protected:
    void writeScript(const std::string& text)
    {
        // The full flag also creates missing parent folders and accepts a folder that already
        // exists, so a test may write its script more than once.
        wxFileName::Mkdir(dataFile("Schemas"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        vltest::writeFile(dataFile("Schemas/schema.postgres.sql"), text);
    }
};

// The shipped script and a database made from it.
class ShippedTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        m_previousDirectory = Options::getDirectory();
        // The script is looked up under Data/Schemas below the options directory, so the directory
        // to set is the parent of the data folder, not the data folder itself.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir()), "").GetPath(0) + "/..");
    }
    // The options directory is shared by the whole program. Without this step later tests would go
    // on reading the shipped files.
    void TearDown() override { Options::setDirectory(m_previousDirectory); }

    // Script and catalogue need not list tables in the same order, so both sides are sorted before
    // they are compared. The argument is a copy and the caller's list stays as it was.
    static std::vector<std::string> sorted(std::vector<std::string> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    wxString m_previousDirectory;
};

SmartPointer<Connection> connectTo(const vltest::PgTestDatabase& db)
{
    // The smart pointer owns the connection; the plain pointer is kept because connecting needs
    // the derived type.
    PostgresConnection* c = new PostgresConnection;
    SmartPointer<Connection> connection(c);
    wxString error;
    // An ASSERT cannot be used in a function that returns a value, so after a failure the
    // unconnected object is still returned and the caller's own checks fail too.
    EXPECT_TRUE(dbtest::connect(*c, db.name(), error)) << error;
    return connection;
}

} // namespace

TEST_F(Tables, ScriptTablesBecomeTheTablesExpressionsMayName)
{
    writeScript(kScript);
    // "player" brings three further names with it, and "lookup_actions" is replaced by four names,
    // one per suffix. "settings" is left out, and so is the table created in lower case. Two
    // blanks before a table name do no harm. The four cache tables are added although the script
    // does not create them.
    EXPECT_EQ(tables(true), plain({"player", "player_winner", "player_lo_winner", "player_real", "lookup_actions_p",
                                   "lookup_actions_f", "lookup_actions_t", "lookup_actions_r", "checked", "holdem_cache",
                                   "tourney_holdem_cache", "omaha_cache", "tourney_omaha_cache"}));
    EXPECT_EQ(tables(false), plain({"player", "player_winner", "player_lo_winner", "player_real", "lookup_actions_p",
                                    "lookup_actions_f", "lookup_actions_t", "lookup_actions_r", "checked"}));
}

TEST_F(Tables, MissingScriptGivesTheCacheTablesAndAnEmptyScriptNothing)
{
    // No script was written here. The cache names do not depend on finding one.
    EXPECT_EQ(tables(true), plain({"holdem_cache", "tourney_holdem_cache", "omaha_cache", "tourney_omaha_cache"}));
    EXPECT_EQ(tables(false), plain({}));

    // An empty script is not kept: the next call reads the file again.
    vltest::TempDir other;
    Options::setDirectory(wxString::FromUTF8(other.path()));
    wxFileName::Mkdir(wxString::FromUTF8(other.path() + "/Data/Schemas"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    vltest::writeFile(other.path() + "/Data/Schemas/schema.postgres.sql", "");
    // Unlike a missing script, an empty one suppresses the cache tables too.
    EXPECT_EQ(tables(true), plain({}));
    vltest::writeFile(other.path() + "/Data/Schemas/schema.postgres.sql", "x\nCREATE TABLE t(\n a int\n);\n");
    // Finding the new table shows that the empty text read just before was not remembered.
    EXPECT_EQ(tables(false), plain({"t"}));
}

TEST_F(Tables, FieldsFromTheScriptAreTheFirstWordOfEachBodyLine)
{
    writeScript(kScript);
    wxString error;
    // Fields are asked for by the name used in the script. Types and constraints after the first
    // word of a line are ignored.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("player", error)), plain({"id_player", "player_name"}));
    // A constraint line gives its first word, a lone ")" an empty entry.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("checked", error)), plain({"a", "CONSTRAINT", "b", ""}));
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("lookup_actions", error)), plain({"id_action", "action"}));
    // A table whose statement is in lower case is not found here either, in line with the table
    // list.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("ignored", error)), plain({}));
    // The beginning of a table name is not enough: "play" must not match "player".
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("play", error)), plain({}));
    // A name that stands in the script only as a column, or nowhere.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("action", error)), plain({}));
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("nowhere_in_it", error)), plain({}));
    // An unknown table gives an empty list and no error text, so callers cannot tell the two apart
    // by the error.
    EXPECT_TRUE(error.empty());
}

TEST(CacheColumnNames, StatisticColumnNamesAsCacheTableColumns)
{
    // Letters become lower case, every other character except digits and underscores turns into
    // one underscore, and a leading digit gets an underscore in front. "Amt-Won($)" ends in three
    // underscores, for the two brackets and the dollar sign. The accented letter gives one, so
    // characters are counted and not bytes. An empty name stays empty.
    const struct
    {
        const char* name;
        const char* fixed;
    } cases[] = {
        {"Cnt VPIP%", "cnt_vpip_"}, {"3bet", "_3bet"},   {"#Hands", "_hands"},      {"cnt_vpip", "cnt_vpip"},
        {"Amt-Won($)", "amt_won___"}, {"Zoë", "zo_"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prvFixColumnName(wxString::FromUTF8(c.name)), wxString::FromUTF8(c.fixed)) << c.name;
}

TEST_F(ShippedTables, CatalogueAndScriptListTheSameTablesAndFields)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    SmartPointer<Connection> c = connectTo(db);
    // Cache tables are left out because the script does not create them, so a database made from
    // it has none.
    std::vector<std::string> fromScript = sorted(tables(false));
    // Guards the comparison below, which two empty lists would pass as well.
    ASSERT_GT(fromScript.size(), 40u);
    EXPECT_EQ(sorted(tables(false, c)), fromScript);
    EXPECT_EQ(std::count(fromScript.begin(), fromScript.end(), "settings"), 0);

    for (const char* table : {"player", "holdem_hand_summary", "holdem_hand_player_statistics",
                              "tourney_holdem_results", "lookup_positions", "omaha_hand_player_detail"}) {
        wxString error;
        std::vector<std::string> script = plain(StatManager::getDatabaseTableFields(table, error));
        EXPECT_FALSE(script.empty()) << table;
        // The script writes a reserved word ("position") between double
        // quotes; the catalogue gives the bare name.
        for (std::string& field : script)
            if (field.size() > 2 && field.front() == '"' && field.back() == '"')
                field = field.substr(1, field.size() - 2);
        // Fields are compared unsorted: the script's line order must be the column order of the
        // catalogue.
        EXPECT_EQ(plain(StatManager::getDatabaseTableFields(table, error, c)), script) << table;
    }
}

// Every table that report SQL joins (hold'em names; Omaha statements are the
// same with "omaha_") is in the script and in a database made from it.
TEST_F(ShippedTables, EveryJoinedTableExists)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    std::vector<std::string> script = tables(true);
    const char* joined[] = {
        "holdem_hand_summary", "holdem_hand_detail", "holdem_hand_player_statistics", "holdem_hand_player_detail",
        "holdem_hand_player_combinations", "holdem_table_session_summary", "holdem_limit", "holdem_table", "player",
        "player_real", "player_winner", "player_lo_winner", "tourney_holdem_hand_summary", "tourney_holdem_hand_detail",
        "tourney_holdem_hand_player_statistics", "tourney_holdem_hand_player_detail",
        "tourney_holdem_hand_player_combinations", "tourney_holdem_blinds", "tourney_holdem_results",
        "tourney_holdem_table", "tourney_holdem_table_session_summary", "tourney_holdem_summary", "tourney_table_type",
        "lookup_hand_ranks", "lookup_hole_cards", "lookup_hole_cards_omaha", "lookup_positions", "lookup_actions_p",
        "lookup_actions_f", "lookup_actions_t", "lookup_actions_r", "lookup_suits_omaha"};
    for (const char* table : joined) {
        EXPECT_NE(std::find(script.begin(), script.end(), table), script.end()) << table;
        std::string name = table;
        // These names stand for the player table under another name in report SQL, so the database
        // is asked for the real one. Testing at position 0 leaves names such as
        // "holdem_hand_player_detail" alone.
        if (name.rfind("player_", 0) == 0)
            name = "player";
        if (name.rfind("lookup_actions_", 0) == 0)
            name = "lookup_actions";
        // "tourney_holdem_blinds" is also looked up as "tourney_omaha_blinds". Names without
        // "holdem_" stay as they are and are simply asked for twice.
        for (std::string game : {"holdem_", "omaha_"}) {
            std::string real = name;
            if (real.find("holdem_") != std::string::npos)
                real.replace(real.find("holdem_"), 7, game);
            EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_tables WHERE schemaname='public' AND tablename='" + real + "'"),
                      "1")
                << real;
        }
    }
}

TEST_F(ShippedTables, CacheTableFieldsComeFromTheActiveDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // PostgreSQL keeps an entry for a dropped column in its catalogue, so the field list has to
    // filter it out; "gone" is there to show that it does.
    db.exec("CREATE TABLE holdem_cache (id_player integer, gone integer, id_limit smallint, cnt_vpip integer);"
            "ALTER TABLE holdem_cache DROP COLUMN gone;");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Tables", db.name()), true));
    // The cache tables are read while activating and remembered: a change
    // made behind the program's back afterwards is not seen.
    db.exec("ALTER TABLE holdem_cache ADD COLUMN cnt_pfr integer; CREATE TABLE tourney_holdem_cache (id_player integer)");
    wxString error;
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("holdem_cache", error)),
              plain({"id_player", "id_limit", "cnt_vpip"}));
    // The table exists by now, but it did not when the database was activated, and that empty
    // answer is remembered as well.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("tourney_holdem_cache", error)), plain({}));
    // A name holding a quote is a literal, not SQL.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("x' OR '1'='1_cache", error)), plain({}));

    // A rebuilt table is read again; the others keep their answers.
    StatManager::forgetCacheTableFields("tourney_holdem_cache");
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("tourney_holdem_cache", error)), plain({"id_player"}));
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("holdem_cache", error)),
              plain({"id_player", "id_limit", "cnt_vpip"}));
    // Activating the database again reads every table again.
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Tables", true));
    // The column added earlier appears at last, behind the others, as in the table itself.
    EXPECT_EQ(plain(StatManager::getDatabaseTableFields("holdem_cache", error)),
              plain({"id_player", "id_limit", "cnt_vpip", "cnt_pfr"}));
}
