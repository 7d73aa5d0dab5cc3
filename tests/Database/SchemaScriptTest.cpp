// The schema script: a database created from it has the tables, column
// orders, keys and fixed rows that the rest of the program reads and writes.
#include "TestSupport.h"

#include "Database/PostgresConnection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The script is read afresh on each call, so the parser test and the Omaha test work on the same
// file and not on a copy kept in the tests.
std::string schemaText()
{
    return vltest::readFile(vltest::dataDir() + "/Schemas/schema.postgres.sql");
}

// Fills in the role name before the script text is sent to a server by hand. The parameter is
// taken by value and edited in place.
std::string withUser(std::string sql)
{
    const char* user = getenv("PGUSER");
    // An unset PGUSER and an empty one both fall back to "postgres".
    std::string who = user && *user ? user : "postgres";
    // The search restarts at the front after each replacement until no marker is left. 14 is the
    // length of "{postgresuser}" with its braces.
    for (size_t at; (at = sql.find("{postgresuser}")) != std::string::npos;)
        sql.replace(at, 14, who);
    return sql;
}

// Returns the first field of every row as text, in the order the statement gives. It opens a
// connection of its own on each call, so settings made inside the statement end with the call.
std::vector<std::string> column(const vltest::PgTestDatabase& db, const std::string& sql)
{
    // The result is declared after the connection and is therefore cleared before the connection
    // is closed.
    std::unique_ptr<PGconn, void (*)(PGconn*)> c(PQconnectdb(db.conninfo().c_str()), PQfinish);
    // PQexec hands back only the last result when the string holds several statements. The EXPLAIN
    // check below relies on this to put SET commands in front.
    std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c.get(), sql.c_str()), PQclear);
    // The check does not stop the function. A failed statement has no tuples, so the caller gets
    // an empty vector and its own comparison fails as well.
    EXPECT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(r.get());
    std::vector<std::string> out;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out.push_back(PQgetvalue(r.get(), i, 0));
    return out;
}

// Table name -> field names, read from the script the way the statistics
// engine reads it without a database: each "\nCREATE TABLE " up to "(", the
// body up to ");", the first word of each line.
std::map<std::string, std::vector<std::string>> fieldsFromScript(const std::string& text)
{
    // Trims blanks, tabs and line ends, so a script with CRLF line ends gives the same names. Text
    // that is all blanks needs its own answer, since substr with npos as start would throw.
    auto strip = [](std::string s) {
        size_t a = s.find_first_not_of(" \t\r\n");
        size_t b = s.find_last_not_of(" \t\r\n");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    std::map<std::string, std::vector<std::string>> out;
    // The leading newline ties the match to the start of a line, so an indented or commented-out
    // CREATE TABLE is not counted.
    const std::string mark = "\nCREATE TABLE ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        size_t open = text.find('(', at);
        // A type such as numeric(9,2) followed by a comma or a line end does not close the body;
        // only a parenthesis directly followed by a semicolon does.
        size_t close = text.find(");", open);
        std::string name = strip(text.substr(at + mark.size(), open - at - mark.size()));
        std::istringstream body(strip(text.substr(open + 1, close - open - 1)));
        std::vector<std::string> fields;
        for (std::string line; std::getline(body, line);) {
            line = strip(line);
            if (line.empty())
                continue;
            // Each non-empty line counts as one column. A comment or a table constraint on a line
            // inside the body would therefore show up as a field and break the comparison with the
            // database.
            std::string word = line.substr(0, line.find(' '));
            // Quoted names lose their quotes, because the catalog stores them bare: "position" in
            // the script is position in pg_attribute.
            if (word.size() > 1 && word.front() == '"' && word.back() == '"')
                word = word.substr(1, word.size() - 2);
            fields.push_back(word);
        }
        out[name] = fields;
    }
    return out;
}

} // namespace

// Compares two independent readings of the script: the text parser above and the catalog of a
// database built from it. A column the parser misreads fails here even when the server accepts the
// script.
TEST(SchemaScript, EveryTableOfTheScriptExistsWithTheScriptsColumnOrder)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    auto script = fieldsFromScript(schemaText());
    auto tables = column(db, "SELECT relname FROM pg_class WHERE relkind='r' AND relnamespace=2200");
    // Table names are compared as sets, so creation order is free, but a table missing on either
    // side fails.
    std::set<std::string> inDb(tables.begin(), tables.end());
    std::set<std::string> inScript;
    for (auto& [name, fields] : script)
        inScript.insert(name);
    EXPECT_EQ(inScript, inDb);
    for (auto& [name, fields] : script) {
        // Positive attnum leaves out the system columns, and ordering by it gives the order of
        // creation. The lists are compared as vectors, so swapping two columns fails even if the
        // names are the same.
        auto cols = column(db, "SELECT attname FROM pg_attribute WHERE attrelid='public." + name +
                                   "'::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum");
        EXPECT_EQ(fields, cols) << name;
    }
}

TEST(SchemaScript, HandTablesHaveTheColumnsTheirRowsAreWrittenWith)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // The position counts from 1, as attnum does. The type is spelled the way format_type prints
    // it, so char(3) has to be written here as character(3).
    struct Case { const char* table; int columns; const char* column; int position; const char* type; };
    // Where position equals the column count, the row pins the last column, as with val_curr_conv
    // at 130 of 130. Adding a column to a table listed here means changing its count, and also the
    // positions behind it if it is not appended.
    const Case cases[] = {
        {"holdem_hand_summary", 27, "hand_no", 5, "bigint"},
        {"tourney_holdem_hand_summary", 26, "id_tourney", 3, "integer"},
        {"omaha_hand_summary", 29, "id_winner_lo", 22, "integer"},
        {"tourney_omaha_hand_summary", 28, "flg_note", 28, "boolean"},
        {"holdem_hand_player_statistics", 130, "val_curr_conv", 130, "numeric(12,8)"},
        {"holdem_hand_player_statistics", 130, "amt_won", 58, "numeric(9,2)"},
        {"tourney_holdem_hand_player_statistics", 127, "amt_won", 56, "numeric(11,2)"},
        {"omaha_hand_player_statistics", 131, "id_final_hand_lo", 60, "integer"},
        {"tourney_omaha_hand_player_statistics", 128, "enum_r_donk_action", 128, "character(1)"},
        {"holdem_hand_player_detail", 73, "val_r_raise_made_2_pct", 73, "numeric(11,2)"},
        {"omaha_hand_player_detail", 76, "id_suits", 8, "integer"},
        {"tourney_omaha_hand_player_combinations", 52, "val_r_value_3", 52, "integer"},
        {"holdem_hand_histories", 2, "history", 2, "text"},
        {"holdem_limit", 7, "limit_currency", 7, "character(3)"},
        {"omaha_limit", 8, "flg_lo", 7, "boolean"},
        {"tourney_omaha_blinds", 7, "flg_lo", 7, "boolean"},
        {"holdem_table_session_summary", 20, "val_curr_conv", 20, "numeric(12,8)"},
        {"tourney_holdem_summary", 18, "tourney_currency", 17, "character(3)"},
        {"tourney_omaha_summary", 18, "val_detect", 18, "smallint"},
        {"tourney_omaha_results", 15, "flg_sat_seat", 14, "boolean"},
        {"player", 8, "val_icon_omaha", 7, "integer"},
        {"notes", 5, "enum_type", 3, "character(3)"},
        {"tourney_table_type", 6, "val_flags", 6, "character(16)"},
    };
    for (const Case& c : cases) {
        std::string rel = "'public." + std::string(c.table) + "'::regclass";
        EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_attribute WHERE attrelid=" + rel + " AND attnum > 0 AND NOT attisdropped"),
                  std::to_string(c.columns)) << c.table;
        // Position and type are joined into one string, so one query checks both, for example "58
        // numeric(9,2)" for amt_won in the cash holdem statistics.
        EXPECT_EQ(db.scalar("SELECT attnum || ' ' || format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid=" +
                            rel + " AND attname='" + c.column + "'"),
                  std::to_string(c.position) + " " + c.type) << c.table << "." << c.column;
    }
}

TEST(SchemaScript, FixedRows)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // Each statement boils its rows down to one value, because scalar is compared with a single
    // string. Lists are ordered inside string_agg, since the row order would otherwise be up to
    // the server.
    struct Case { const char* sql; const char* expected; };
    // The sampled ids pin the numbering of the hole cards. In holdem the hands led by an ace take
    // 1 + 2 * 12 = 25 ids, so A2o is 25 and KK is 26; 13 pairs, 78 suited and 78 offsuit hands
    // make 169. In Omaha four ranks out of 13 with repeats give 1820, and the 455 sets with an ace
    // put KKKK at 456.
    const Case cases[] = {
        {"SELECT setting_value FROM settings WHERE setting_name='dbversion'", "300049"},
        {"SELECT count(*) FROM settings", "1"},
        {"SELECT string_agg(id_player || ':' || player_name || ':' || player_name_search || ':' || id_site, ',' ORDER BY id_player) FROM player",
         "-1:[No Low Winner]:[No Low Winner]:0,0:[Split Pot]:[Split Pot]:0"},
        {"SELECT id_table_type || description || val_tables || val_seats FROM tourney_table_type", "0N/A00"},
        {"SELECT string_agg(id_type || '=' || description, ',' ORDER BY id_type) FROM lookup_tourney_type",
         "0=N/A,1=No Limit,2=Pot Limit,3=Limit"},
        {"SELECT count(*) || ':' || max(id_action) || ':' || max(action) FROM lookup_actions", "1:0:"},
        {"SELECT count(*) FROM lookup_positions", "70"},
        {"SELECT count(*) FROM lookup_positions WHERE (flg_blinds::int + flg_ep::int + flg_mp::int + flg_lp::int) <> 1", "0"},
        {"SELECT string_agg(\"position\" || description, ',' ORDER BY \"position\") FROM lookup_positions WHERE cnt_players=7",
         "0BUTTON,1CO,2MP+1,3MP,4UTG+1,5UTG,6UTG+1,7UTG,8BB,9SB"},
        {"SELECT description FROM lookup_positions WHERE cnt_players=10 AND \"position\"=3 AND flg_mp", "MP+2"},
        {"SELECT count(*) || ' ' || min(id_holecard) || ' ' || max(id_holecard) FROM lookup_hole_cards", "169 1 169"},
        {"SELECT string_agg(hole_cards, ',' ORDER BY id_holecard) FROM lookup_hole_cards WHERE id_holecard IN (1,2,3,25,26,27,134,168,169)",
         "AA,AKs,AKo,A2o,KK,KQs,77,32o,22"},
        {"SELECT count(*) FROM lookup_hole_cards_omaha", "1820"},
        {"SELECT string_agg(hole_cards, ',' ORDER BY id_holecard) FROM lookup_hole_cards_omaha WHERE id_holecard IN (1,2,13,14,105,160,456,1819,1820)",
         "AAAA,AAAK,AAA2,AAKK,AKQJ,AK55,KKKK,3222,2222"},
        {"SELECT count(DISTINCT group_name) || ' ' || count(*) FROM lookup_hand_ranks", "9 319"},
        {"SELECT count(*) FROM lookup_hand_ranks WHERE group_name='Straight Flush' AND group_details='Royal Flush' AND id_group=1", "1"},
        {"SELECT count(*) FROM lookup_hand_ranks WHERE group_name || ', ' || group_details IN "
         "('High Card, Seven', 'One Pair, Aces', 'Two Pair, Kings and Fours', 'Straight, Five High', 'Flush, Ace High', "
         "'Full House, Twos full of Aces', 'Four of a Kind, Sixes', 'Straight Flush, King High', 'Three of a Kind, Tens')", "9"},
        {"SELECT count(*) FROM lookup_sites", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.scalar(c.sql), c.expected) << c.sql;
}

// Checks the server's error fields for a repeated hand as well as the refusal: the SQLSTATE and
// the constraint name with its "-unique_" marker. Renaming one of these indexes without the marker
// fails here.
TEST(SchemaScript, DuplicateHandIsRejectedByTheUniqueIndexNamedForIt)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // A direct libpq connection is used because the test needs the result object of a failing
    // statement. Each PQexec commits by itself, so the refused insert leaves the earlier rows in
    // place.
    std::unique_ptr<PGconn, void (*)(PGconn*)> c(PQconnectdb(db.conninfo().c_str()), PQfinish);
    for (const char* prefix : {"holdem_", "tourney_holdem_", "omaha_", "tourney_omaha_"}) {
        std::string table = std::string(prefix) + "hand_summary";
        bool tourney = prefix[0] == 't';
        // Only the hand id and the site vary; number, table and date stay the same. The hand
        // number 123456789012 does not fit into 32 bits, so the insert also needs the bigint
        // column.
        auto ins = [&](int id, int site) {
            std::string sql = "INSERT INTO " + table + " (id_hand, id_site, " +
                              (tourney ? "id_tourney, id_blinds" : "id_limit") +
                              ", id_table, hand_no, date_played) VALUES (" + std::to_string(id) + ", " +
                              std::to_string(site) + (tourney ? ", 1, 1" : ", 1") +
                              ", 1, 123456789012, '2014/07/30 12:00:00')";
            return std::unique_ptr<PGresult, void (*)(PGresult*)>(PQexec(c.get(), sql.c_str()), PQclear);
        };
        ASSERT_EQ(PQresultStatus(ins(1, 100).get()), PGRES_COMMAND_OK) << table << PQerrorMessage(c.get());
        EXPECT_EQ(PQresultStatus(ins(2, 300).get()), PGRES_COMMAND_OK) << "same number on another site";
        // The id 3 is new, so the refusal comes from the repeated number on site 100 and not from
        // a repeated id. The result is kept in a variable because the error fields read below
        // point into it.
        auto dup = ins(3, 100);
        ASSERT_EQ(PQresultStatus(dup.get()), PGRES_FATAL_ERROR) << table;
        EXPECT_STREQ(PQresultErrorField(dup.get(), PG_DIAG_SQLSTATE), "23505");
        const char* constraint = PQresultErrorField(dup.get(), PG_DIAG_CONSTRAINT_NAME);
        // libpq returns null for a field the server did not send, and building a std::string from
        // null is undefined, so this check has to stop the test first.
        ASSERT_NE(constraint, nullptr);
        EXPECT_NE(std::string(constraint).find("-unique_"), std::string::npos) << constraint;
    }
    // No other constraint carries the duplicate-hand marker.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_class WHERE relkind='i' AND relname LIKE '%-unique\\_%'"), "4");
}

TEST(SchemaScript, EveryMaintainedTableCanBeClustered)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // CLUSTER without an index name works only on a table that has an index marked as clustered.
    // The query lists the tables lacking one, so a failure names them. The backslash makes the
    // underscore literal in LIKE.
    EXPECT_EQ(db.scalar("SELECT string_agg(c.relname, ',') FROM pg_class c WHERE c.relkind='r' AND c.relnamespace=2200 "
                        "AND c.relname NOT LIKE 'lookup\\_%' AND c.relname <> 'settings' AND NOT EXISTS "
                        "(SELECT 1 FROM pg_index i WHERE i.indrelid=c.oid AND i.indisclustered)"),
              "");
    // Runs the short form on three tables, so the marks are also proved in use and not just read
    // from the catalog.
    db.exec("CLUSTER holdem_table_session_summary; CLUSTER tourney_omaha_results; CLUSTER notes;");
}

// Splits the script at its OMAHA markers, builds a database from what lies outside them, then
// applies the blocks as a later upgrade would and compares the table names with a full database.
TEST(SchemaScript, OmahaBlocksAddOmahaToADatabaseWithoutIt)
{
    VLTEST_REQUIRE_PG();
    std::string text = schemaText();
    const std::string start = "-- QUERY: OMAHA START", end = "-- QUERY: OMAHA END";
    std::string rest, blocks = "BEGIN;\n";
    size_t from = 0;
    // Text before a block goes to rest, the block itself to blocks, and the search goes on behind
    // the end marker. The start marker stays in blocks, where it is only an SQL comment.
    for (size_t s; (s = text.find(start, from)) != std::string::npos;) {
        size_t e = text.find(end, s);
        ASSERT_NE(e, std::string::npos);
        rest += text.substr(from, s - from);
        blocks += text.substr(s, e - s) + "\n";
        from = e + end.size();
    }
    // The text behind the last block belongs to the base script too; without this line everything
    // after it would be lost.
    rest += text.substr(from);
    ASSERT_NE(blocks, "BEGIN;\n");
    // The search begins behind the first start marker and looks for lower case, so it is met by a
    // table or index name and not by the marker's own OMAHA.
    EXPECT_EQ(blocks.find("omaha", blocks.find(start) + start.size()) != std::string::npos, true);
    EXPECT_EQ(rest.find("CREATE TABLE omaha"), std::string::npos);
    EXPECT_EQ(rest.find("CREATE TABLE tourney_omaha"), std::string::npos);
    // The blocks run inside one transaction opened by the BEGIN above and closed by the COMMIT
    // added below. A COMMIT within a block would end it early and could leave Omaha half added.
    EXPECT_EQ(blocks.find("COMMIT"), std::string::npos);

    vltest::PgTestDatabase db(false);
    db.exec(withUser(rest));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_tables WHERE schemaname='public' AND tablename LIKE '%omaha%'"), "0");
    db.exec(withUser(blocks + "COMMIT;"));
    vltest::PgTestDatabase full;
    // Only table names are compared, in a fixed order; columns and indexes of the added tables are
    // not looked at here.
    const std::string listSql = "SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE schemaname='public'";
    EXPECT_EQ(db.scalar(listSql), full.scalar(listSql));
}

// One player's reports by position, stake and day, and the hands at one
// position, read that player's statistics rows from the player index alone
// (an index-only scan), in all four games: every column these statements
// take from the statistics table is in the index. Sequential and bitmap
// scans are switched off, so the plan shows which index can serve.
TEST(SchemaScript, OnePlayersReportsReadThePlayerIndexAlone)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    struct Game
    {
        const char* queries; // query file prefix
        const char* table;
        const char* index;
        const char* stake;   // the stake column and its report
        const char* group;   // the session or tournament column
        const char* stakeReport;
    };
    const Game games[] = {
        {"Holdem-Cash", "holdem_hand_player_statistics", "hhps:idx2-id_player", "id_limit", "id_session", "Limits"},
        {"Holdem-Tourney", "tourney_holdem_hand_player_statistics", "thhps:idx2-id_player", "id_blinds", "id_tourney",
         "Blinds"},
        {"Omaha-Cash", "omaha_hand_player_statistics", "ohps:idx2-id_player", "id_limit", "id_session", "Limits"},
        {"Omaha-Tourney", "tourney_omaha_hand_player_statistics", "tohps:idx2-id_player", "id_blinds", "id_tourney",
         "Blinds"},
    };
    for (const Game& g : games) {
        const std::string table = g.table;
        // Two players, ten positions, a few stakes and days; vacuumed until
        // every page is marked all-visible (a snapshot held elsewhere on the
        // server can keep a vacuum from marking it), so that the index alone
        // can answer for every page.
        db.exec("INSERT INTO " + table + " (id_hand, id_player, id_player_real, id_holecard, " + g.stake + ", " +
                g.group +
                ", date_played, id_final_hand, \"position\", amt_won, flg_vpip) SELECT n, 7 + n % 2, 7 + n % 2, 1, "
                "1 + n % 3, 1 + n / 50, timestamp '2026-01-01' + n * interval '1 hour', 0, n % 10, n * 0.25, "
                "n % 3 = 0 FROM generate_series(1, 400) n");
        // An index-only scan still visits the table for pages not marked all-visible, and the
        // planner counts that cost, so the test waits for the two page counts to agree.
        const std::string visible = "SELECT relallvisible = relpages FROM pg_class WHERE oid = '" + table + "'::regclass";
        // The pauses add up to at most ten seconds. VACUUM is sent as a statement of its own
        // because it cannot run inside a transaction block.
        for (int attempt = 0; attempt < 100; ++attempt) {
            db.exec("VACUUM ANALYZE " + table);
            if (db.scalar(visible) == "t")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_EQ(db.scalar(visible), "t") << table;
        for (const std::string report : {"Positions", "PositionHands", "Days", g.stakeReport}) {
            const std::string name = std::string(g.queries) + "-" + report;
            SCOPED_TRACE(name);
            std::string sql = vltest::readFile(vltest::dataDir() + "/Queries/" + name + ".xml");
            const size_t begin = sql.find("<![CDATA[");
            const size_t end = sql.find("]]>");
            ASSERT_NE(begin, std::string::npos);
            ASSERT_NE(end, std::string::npos);
            // The statement is the text between the CDATA marks; 9 is the length of the opening
            // mark.
            sql = sql.substr(begin + 9, end - begin - 9);
            // Player 7 owns the rows with even n from the insert above, 200 of the 400, and 4 is
            // among the position values those rows have.
            for (const auto& [marker, value] : {std::pair<std::string, std::string>{"{1}", "7"}, {"{2}", "4"}})
                for (size_t at; (at = sql.find(marker)) != std::string::npos;)
                    sql.replace(at, marker.size(), value);
            // As the query run sends it: with the dialect's markers expanded.
            sql = PostgresConnection().fix(wxString::FromUTF8(sql)).utf8_string();
            // The SET commands and EXPLAIN share one string because column opens a new connection
            // per call, and planner settings last only for their session. The plan comes back with
            // one row per line.
            const std::vector<std::string> plan =
                column(db, "SET enable_seqscan = off; SET enable_bitmapscan = off; EXPLAIN " + sql);
            // Keeps the plan lines that scan the statistics table, without indentation and arrow.
            // Scans of joined lookup tables are ignored, so those may use any plan.
            std::string scans;
            for (const std::string& line : plan)
                if (line.find(" on " + table) != std::string::npos)
                    scans += line.substr(line.find_first_not_of(" ->")) + "\n";
            // The cost part starts at two blanks and a parenthesis and is cut off, as it varies.
            // The index name is expected in quotes because PostgreSQL prints names with a colon or
            // hyphen that way. If no line matched, the text is empty and the comparison fails.
            EXPECT_EQ(scans.substr(0, scans.find("  (")),
                      "Index Only Scan using \"" + std::string(g.index) + "\" on " + table)
                << scans;
            // The comparison above sees only the first scan, so a second read of the table in the
            // same plan has to be caught by the count.
            EXPECT_EQ(std::count(scans.begin(), scans.end(), '\n'), 1) << scans;
        }
    }
}
