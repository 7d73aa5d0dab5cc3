#include "FreshSettings.h"
#include "OldSchema.h"
#include "PgSupport.h"

#include "Tournaments/CurrencyManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Options.h"

#include <wx/filename.h>

namespace {

// Hands, limits and tournaments whose conversion the steps are checked on.
const char kOldData[] = R"SQL(
INSERT INTO holdem_limit VALUES (1, '$0.50/$1', 0.5, 1, true, 2), (2, 'YTL1/YTL2', 1, 2, false, 1),
    (3, 'kr5/kr10', 5, 10, false, 1);
INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played, cnt_players)
    VALUES (1, 100, 1, 1, 1001, '2009-01-01 10:00', 6);
INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, id_limit, id_session,
    date_played, id_final_hand, flg_vpip, amt_won) VALUES (1, 5, 5, 2, 1, 1, '2009-01-01 10:00', 3, true, 1.25);
INSERT INTO player VALUES (5, 100, 'Zoë', 'zoë', 0, 7, true);
INSERT INTO lookup_tourney_table_type VALUES (1, 'SnG (1 Table)'), (2, 'Freeroll of the week'), (3, 'MTT'),
    (4, 'SnG (Speed/Turbo)');
INSERT INTO tourney_holdem_summary (id_tourney, id_site, id_table_type, tourney_no, summary) VALUES
    (1, 100, 1, 11, 'PokerStars Tournament #11'), (2, 100, 2, 12, 'Tournament #: 12 summary'),
    (3, 300, 3, 13, 'Full Tilt summary'), (4, 200, 3, 14, 'Other site summary'), (5, 100, 4, 15, '');
)SQL";

// The rows the last position step adds: without them a new database's
// position table is as it stood before that step.
const char kPositionsBefore300047[] =
    "DELETE FROM lookup_positions WHERE (cnt_players, \"position\") IN ((2, 0), (2, 1), (3, 1), (3, 2), (4, 2), "
    "(4, 3), (5, 3), (5, 4), (6, 4), (6, 5), (7, 2), (7, 6), (7, 7), (8, 6), (8, 7));";

class SchemaMigration : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(vltest::dataDir(), "").GetPath(0) + "/..");
        CurrencyManager::m_inst.load();
    }

    // A database at version 300029 (OldSchema.h) with the rows above.
    void buildVersion300029(vltest::PgTestDatabase& db)
    {
        ASSERT_TRUE(vltest::buildSchemaVersion300029(db));
        db.exec(kOldData);
    }

    static bool migrate(vltest::PgTestDatabase& db, wxString& error)
    {
        PostgresConnection c;
        if (!dbtest::connect(c, db.name(), error))
            return false;
        return c.update(error);
    }

    // Tables with their columns (name, type, nullability, default) in
    // column order, constraints and indexes: the layout readers depend on.
    static std::string layout(vltest::PgTestDatabase& db)
    {
        return db.scalar(
                   "SELECT string_agg(table_name || '.' || column_name || ' ' || data_type || coalesce('(' || "
                   "character_maximum_length || ')', '') || coalesce('(' || numeric_precision || ',' || numeric_scale "
                   "|| ')', '') || ' ' || is_nullable || ' ' || coalesce(column_default, '-'), E'\\n' ORDER BY "
                   "table_name, ordinal_position) FROM information_schema.columns WHERE table_schema = 'public' AND "
                   "table_name NOT LIKE '%\\_cache';") +
               "\n" +
               db.scalar("SELECT string_agg(conrelid::regclass || ' ' || conname || ' ' || pg_get_constraintdef(oid), "
                         "E'\\n' ORDER BY conrelid::regclass::text, conname) FROM pg_constraint WHERE connamespace = "
                         "'public'::regnamespace;") +
               "\n" +
               db.scalar("SELECT string_agg(indexdef, E'\\n' ORDER BY indexname) FROM pg_indexes WHERE schemaname = "
                         "'public' AND tablename NOT LIKE '%\\_cache';") +
               "\n" +
               db.scalar("SELECT string_agg(c.relname || ' clusters on ' || i.relname, E'\\n' ORDER BY c.relname) "
                         "FROM pg_index x JOIN pg_class c ON c.oid = x.indrelid JOIN pg_class i ON i.oid = "
                         "x.indexrelid WHERE x.indisclustered;");
    }

    static std::string positions(vltest::PgTestDatabase& db)
    {
        return db.scalar("SELECT string_agg(cnt_players || ',' || \"position\" || ',' || description || ',' || "
                         "flg_blinds || flg_ep || flg_mp || flg_lp, ';' ORDER BY cnt_players, \"position\") FROM "
                         "lookup_positions;");
    }
};

// A database of version 300029 migrated to the current version has the same
// tables, columns, keys, indexes and position table as a new database, and
// its rows are converted on the way.
TEST_F(SchemaMigration, OldDatabaseEndsLikeANewOne)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase fresh;
    vltest::PgTestDatabase old(false);
    buildVersion300029(old);

    wxString error;
    ASSERT_TRUE(migrate(old, error)) << error;
    EXPECT_EQ(old.scalar("SELECT setting_value FROM settings WHERE setting_name = 'dbversion';"), "300049");

    EXPECT_EQ(layout(old), layout(fresh));
    EXPECT_EQ(positions(old), positions(fresh));
    EXPECT_EQ(old.scalar("SELECT count(*) FROM lookup_positions;"), "70");

    // Statistics rows keep their values and get the hand's player count.
    EXPECT_EQ(old.scalar("SELECT cnt_players || ' ' || flg_vpip || ' ' || amt_won FROM holdem_hand_player_statistics;"),
              "6 true 1.25");
    EXPECT_EQ(old.scalar("SELECT player_name || ' ' || val_icon || ' ' || val_icon_omaha || ' ' || flg_note FROM "
                         "player WHERE id_player = 5;"),
              "Zoë 7 0 true");
    EXPECT_EQ(old.scalar("SELECT player_name FROM player WHERE id_player = -1;"), "[No Low Winner]");
    EXPECT_EQ(old.scalar("SELECT count(*) FROM lookup_actions WHERE id_action = 0 AND action = '';"), "1");

    // Limit currencies from the names; "YTL" became "TL".
    EXPECT_EQ(old.scalar("SELECT string_agg(id_limit || ' ' || limit_name || ' ' || limit_currency, ';' ORDER BY "
                         "id_limit) FROM holdem_limit;"),
              "1 $0.50/$1 USD;2 TL1/TL2 TRY;3 kr5/kr10 SEK");

    // Previous-generation table types became rows of tourney_table_type;
    // an unrecognised one became type 0.
    EXPECT_EQ(old.scalar("SELECT string_agg(s.id_tourney || ':' || t.description, ';' ORDER BY s.id_tourney) FROM "
                         "tourney_holdem_summary s JOIN tourney_table_type t ON t.id_table_type = s.id_table_type;"),
              "1:STT SNG;2:N/A;3:MTT ;4:MTT ;5:STT Turbo SNG");
    EXPECT_EQ(old.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'lookup_tourney_table_type';"), "0");

    // Summaries that are not the sites' own are cleared.
    EXPECT_EQ(old.scalar("SELECT string_agg(id_tourney || ':' || summary, ';' ORDER BY id_tourney) FROM "
                         "tourney_holdem_summary;"),
              "1:PokerStars Tournament #11;2:;3:Full Tilt summary;4:;5:");
}

// A step that failed half way is run again from its start: the columns and
// tables it already made are passed over.
TEST_F(SchemaMigration, RerunOfThePartlyDoneCurrencyAndTableTypeSteps)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    db.exec("ALTER TABLE tourney_table_type ADD COLUMN amt_chips numeric(9,2), ADD COLUMN amt_bb numeric(9,2);"
            "ALTER TABLE tourney_table_type DROP COLUMN val_speed, DROP COLUMN val_flags;"
            "ALTER TABLE tourney_table_type ADD COLUMN val_speed char(1), ADD COLUMN val_flags char(16);"
            "INSERT INTO tourney_table_type VALUES (1, 'STT SNG', 1, 10, 0, 0, 'N', 'S'), (2, 'X', 0, 0, 0, 0, '', ''),"
            " (3, 'Y', 0, 0, 0, 0, '', '');"
            "CREATE TABLE lookup_tourney_table_type (id_type smallint NOT NULL, description text);"
            "INSERT INTO lookup_tourney_table_type VALUES (1, 'MTT'), (4, 'SnG (1 Table)');"
            "INSERT INTO tourney_holdem_summary (id_tourney, id_site, id_table_type) VALUES (1, 100, 1), (2, 100, 4),"
            " (3, 100, 1);"
            "INSERT INTO holdem_limit VALUES (9, 'YTL2/YTL4', 2, 4, false, 1, 'TRY');"
            "UPDATE settings SET setting_value = '300040' WHERE setting_name = 'dbversion';");
    db.exec(kPositionsBefore300047);

    wxString error;
    ASSERT_TRUE(migrate(db, error)) << error;
    // New numbers follow the existing ones (4 and 5); the two old types keep
    // their tournaments apart although 4 was also an old number.
    EXPECT_EQ(db.scalar("SELECT string_agg(s.id_tourney || ':' || t.description, ';' ORDER BY s.id_tourney) FROM "
                        "tourney_holdem_summary s JOIN tourney_table_type t ON t.id_table_type = s.id_table_type;"),
              "1:MTT ;2:STT SNG;3:MTT ");
    EXPECT_EQ(db.scalar("SELECT string_agg(id_table_type::text, ',' ORDER BY id_table_type) FROM tourney_table_type "
                        "WHERE id_table_type >= 4;"),
              "4,5");
    EXPECT_EQ(db.scalar("SELECT limit_name || ' ' || limit_currency FROM holdem_limit WHERE id_limit = 9;"),
              "TL2/TL4 TRY");
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name = 'dbversion';"), "300049");
}

// A failing step stops the update with its error text; the versions already
// stored stay, so the next update resumes there.
TEST_F(SchemaMigration, FailedStepStopsAndLeavesTheEarlierVersions)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    db.exec("DROP TABLE tourney_omaha_summary;"
            "UPDATE settings SET setting_value = '300044' WHERE setting_name = 'dbversion';");
    db.exec(kPositionsBefore300047);
    wxString error;
    EXPECT_FALSE(migrate(db, error));
    EXPECT_TRUE(error.Contains("tourney_omaha_summary")) << error;
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name = 'dbversion';"), "300044");

    db.exec("CREATE TABLE tourney_omaha_summary (id_tourney integer, id_site smallint, summary text,"
            " tourney_currency char(3));");
    ASSERT_TRUE(migrate(db, error)) << error;
    EXPECT_EQ(db.scalar("SELECT setting_value FROM settings WHERE setting_name = 'dbversion';"), "300049");
}

// Single steps on their own.
TEST_F(SchemaMigration, StepsOnTheirOwn)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    PostgresConnection c;
    wxString error;
    ASSERT_TRUE(dbtest::connect(c, db.name(), error)) << error;
    auto version = [&db] { return db.scalar("SELECT setting_value FROM settings WHERE setting_name = 'dbversion';"); };

    // The placeholder player exists already: the step still completes.
    EXPECT_TRUE(c.updateFrom300037(error)) << error;
    EXPECT_EQ(version(), "300038");

    // Without the old lookup table and without tourney_table_type.
    db.exec("DROP TABLE tourney_table_type;");
    EXPECT_TRUE(c.updateFrom300043(error)) << error;
    EXPECT_EQ(version(), "300044");
    EXPECT_EQ(db.scalar("SELECT id_table_type || ' ' || description FROM tourney_table_type;"), "0 N/A");

    // Omaha blocks of the script: every block up to its end mark, in script
    // order, in one transaction; a start mark without an end mark ends the
    // collection.
    vltest::TempDir resources;
    wxMkdir(resources.path() + "/Data");
    wxMkdir(resources.path() + "/Data/Schemas");
    const std::string script = resources.path() + "/Data/Schemas/schema.postgres.sql";
    vltest::writeFile(script, "CREATE TABLE not_omaha (a integer);\n"
                              "-- QUERY: OMAHA START\nCREATE TABLE omaha_one (a integer);\n-- QUERY: OMAHA END\n"
                              "CREATE TABLE between_blocks (a integer);\n"
                              "-- QUERY: OMAHA START\nCREATE TABLE omaha_two (o text);\n"
                              "ALTER TABLE omaha_two OWNER TO \"{postgresuser}\";\n-- QUERY: OMAHA END\n"
                              "-- QUERY: OMAHA START\nCREATE TABLE omaha_unended (a integer);\n");
    Options::setDirectory(resources.path());
    EXPECT_TRUE(c.updateFrom300036(error)) << error;
    EXPECT_EQ(version(), "300037");
    EXPECT_EQ(db.scalar("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE tablename IN "
                        "('not_omaha', 'omaha_one', 'between_blocks', 'omaha_two', 'omaha_unended');"),
              "omaha_one,omaha_two");

    vltest::writeFile(script, "CREATE TABLE no_marks (a integer);\n");
    error.clear();
    EXPECT_FALSE(c.updateFrom300036(error));
    EXPECT_EQ(error, "Unable to find any Omaha start/end tags in schema.postgres.sql");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'no_marks';"), "0");
    EXPECT_EQ(version(), "300037");
}

} // namespace

namespace {

// The player indexes of a database made at this schema version before they
// carried the report columns.
const char kPlainPlayerIndexes[] = R"SQL(
DROP INDEX "hhps:idx2-id_player";
CREATE INDEX "hhps:idx2-id_player" ON holdem_hand_player_statistics USING btree (id_player);
DROP INDEX "thhps:idx2-id_player";
CREATE INDEX "thhps:idx2-id_player" ON tourney_holdem_hand_player_statistics USING btree (id_player);
DROP INDEX "ohps:idx2-id_player";
CREATE INDEX "ohps:idx2-id_player" ON omaha_hand_player_statistics USING btree (id_player);
DROP INDEX "tohps:idx2-id_player";
CREATE INDEX "tohps:idx2-id_player" ON tourney_omaha_hand_player_statistics USING btree (id_player);
)SQL";

// The combinations tables of such a database, without their hand index.
const char kCombinationsWithoutHandIndex[] = R"SQL(
DROP INDEX "hhpc:idx1-id_hand";
DROP INDEX "thhpc:idx2-id_hand";
DROP INDEX "ohpc:idx2-id_hand";
DROP INDEX "tohpc:idx2-id_hand";
)SQL";

// The indexes of the hand player tables.
std::string playerIndexes(vltest::PgTestDatabase& db)
{
    return db.scalar("SELECT string_agg(indexdef, E'\\n' ORDER BY indexname) FROM pg_indexes WHERE schemaname = "
                     "'public' AND (tablename LIKE '%hand_player_statistics' OR tablename LIKE "
                     "'%hand_player_combinations');");
}

} // namespace

// A database at the current version whose player indexes are the plain
// ones, whose combinations tables have no hand index (and one of whose
// builds was left unfinished) ends with the indexes of a new database; a
// second run has nothing to do.
TEST_F(SchemaMigration, OlderIndexesAreBroughtToTheCurrentForm)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase fresh;
    vltest::PgTestDatabase old;
    old.exec(kPlainPlayerIndexes);
    old.exec(kCombinationsWithoutHandIndex);
    old.exec("CREATE INDEX \"ohps:idx2-id_player-new\" ON omaha_hand_player_statistics USING btree (id_hand);");
    old.exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, id_limit, "
             "id_session, date_played, id_final_hand, flg_vpip, amt_won) VALUES (1, 5, 5, 2, 1, 1, '2009-01-01 "
             "10:00', 3, true, 1.25);");
    ASSERT_NE(playerIndexes(old), playerIndexes(fresh));

    wxString error;
    PostgresConnection c;
    ASSERT_TRUE(dbtest::connect(c, old.name(), error)) << error;
    EXPECT_FALSE(c.schemaIndexesCurrent());
    int rebuilt = -1;
    ASSERT_TRUE(c.updateSchemaIndexes(rebuilt, error)) << error;
    EXPECT_EQ(rebuilt, 8);
    EXPECT_EQ(playerIndexes(old), playerIndexes(fresh));
    EXPECT_TRUE(c.schemaIndexesCurrent());
    EXPECT_EQ(old.scalar("SELECT count(*) FROM pg_index WHERE NOT indisvalid"), "0");
    EXPECT_EQ(old.scalar("SELECT amt_won FROM holdem_hand_player_statistics WHERE id_player = 5"), "1.25");
    ASSERT_TRUE(c.updateSchemaIndexes(rebuilt, error)) << error;
    EXPECT_EQ(rebuilt, 0);

    // A new database has nothing to do.
    PostgresConnection d;
    ASSERT_TRUE(dbtest::connect(d, fresh.name(), error)) << error;
    EXPECT_TRUE(d.schemaIndexesCurrent());
}

// A database at the current version made before the tournaments' detection
// mark gets its columns (the import adds them as a run begins), and a new
// one has nothing to add.
TEST_F(SchemaMigration, ColumnsOfTheCurrentSchemaAreAddedToAnOlderDatabaseOfThisVersion)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase fresh;
    vltest::PgTestDatabase old;
    old.exec("ALTER TABLE tourney_holdem_summary DROP COLUMN val_detect; ALTER TABLE tourney_omaha_summary DROP "
             "COLUMN val_detect; INSERT INTO tourney_holdem_summary (id_tourney, id_site, tourney_no) VALUES (1, 100, "
             "77);");
    ASSERT_NE(layout(old), layout(fresh));
    for (vltest::PgTestDatabase* db : {&old, &old, &fresh}) {
        wxString error;
        PostgresConnection c;
        ASSERT_TRUE(dbtest::connect(c, db->name(), error)) << error;
        EXPECT_TRUE(c.updateSchemaColumns(error)) << error;
    }
    EXPECT_EQ(layout(old), layout(fresh));
    EXPECT_EQ(old.scalar("SELECT tourney_no || ' ' || val_detect FROM tourney_holdem_summary;"), "77 0");
}

// A database that has the columns is only looked at: an import run begins
// while a report reads the tournaments, and an ALTER TABLE would wait for it.
TEST_F(SchemaMigration, ColumnsAlreadyThereAreNotAlteredAgain)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase fresh;
    wxString error;
    PostgresConnection reader;
    ASSERT_TRUE(dbtest::connect(reader, fresh.name(), error)) << error;
    ASSERT_FALSE(reader.execute("BEGIN; LOCK TABLE tourney_holdem_summary, tourney_omaha_summary IN ACCESS SHARE MODE;",
                                error)
                     .isNull())
        << error;
    PostgresConnection c;
    ASSERT_TRUE(dbtest::connect(c, fresh.name(), error)) << error;
    ASSERT_FALSE(c.execute("SET lock_timeout = '2s';", error).isNull()) << error;
    EXPECT_TRUE(c.updateSchemaColumns(error)) << error;
    reader.execute("ROLLBACK;", error);
}
