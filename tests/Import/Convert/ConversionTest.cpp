// Converting a database of the previous generation: the hand texts it stored
// are imported again, its tournament summaries go through summary files read
// by the generic site, and its aliases are carried over.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/FileUtil.h"
#include "Import/ImportConversion.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteRegistration.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The summary text of one result row.
TEST(ConversionSummaryText, HeaderAndPlacingLines)
{
    // One row serves both halves of the test. The header fields are set first; the placing fields
    // are filled case by case further down.
    ImportConversion::SummaryRow row;
    row.site = "PokerStars";
    row.start = wxDateTime(5, wxDateTime::May, 2009, 20, 1, 2);
    row.end = wxDateTime(5, wxDateTime::May, 2009, 22, 3, 4);
    row.buyIn = 1000;
    row.fee = 1.5;
    row.tourneyType = 1;
    row.description = "S&G 1 Table";
    row.tourneyNumber = "3000000001";
    row.players = 9;
    // The whole header is compared, so the order of its lines and the blank line closing it are
    // fixed too. Amounts get a thousands separator and two decimals: 1000 becomes $1,000.00 and
    // 1.5 becomes $1.50. Type 1 reads No Limit, and "S&G 1 Table" is rewritten as "SnG (1 Table)".
    EXPECT_EQ(ImportConversion::summaryHeader(row),
              "Vantrel 3 Tournament Summary\nSite: PokerStars\nTournament #: 3000000001\nStarted: 2009/05/05 "
              "20:01:02\nFinished: 2009/05/05 22:03:04\nBuyin: $1,000.00\nFee: $1.50\nTable Type: SnG (1 "
              "Table)\nTourney Type: No Limit\nPlayers: 9\n\n");

    // The remaining types and descriptions. Types 0 and 2 have a name, while 3 and -1 leave the
    // value empty but keep the line. A description without a rewriting, such as "Something New",
    // passes through unchanged.
    struct
    {
        int tourneyType;
        const char* description;
        const char* limitLine;
        const char* tableLine;
    } headers[] = {
        {0, "Multi-Table", "Tourney Type: Limit\n", "Table Type: MTT\n"},
        {2, "Heads Up (2 pl.)", "Tourney Type: Pot Limit\n", "Table Type: SnG (2 Max)\n"},
        {3, "Something New", "Tourney Type: \n", "Table Type: Something New\n"},
        {-1, "Not Defined (N/A)", "Tourney Type: \n", "Table Type: N/A\n"},
    };
    for (const auto& c : headers) {
        row.tourneyType = c.tourneyType;
        row.description = c.description;
        const wxString header = ImportConversion::summaryHeader(row);
        // Only the two lines that depend on the case are looked for; the rest of the row is still
        // that of the full comparison above.
        EXPECT_TRUE(header.Contains(c.limitLine)) << header;
        EXPECT_TRUE(header.Contains(c.tableLine)) << header;
    }

    // A place of -1 is written as 0. The rebuy and addon parts are expected only in the case with
    // counts above zero, each after two spaces, and every line ends with a comma.
    struct
    {
        int place;
        double won;
        int rebuys;
        double rebuyAmount;
        int addons;
        double addonAmount;
        bool satellite;
        const char* line;
    } places[] = {
        {1, 1234.5, 0, 0, 0, 0, false, "Place: 1, Player: Hero, Won: $1,234.50,\n"},
        {-1, 0, 0, 0, 0, 0, false, "Place: 0, Player: Hero, Won: $0.00,\n"},
        {3, 2, 2, 20, 1, 10, false,
         "Place: 3, Player: Hero, Won: $2.00,  Rebuys: 2, Rebuys Amt: $20.00,  Addons: 1, Addons Amt: $10.00,\n"},
        {1, 11, 0, 0, 0, 0, true, "Place: 1, Player: Hero, Won: $11.00, Satellite: true,\n"},
    };
    row.screenName = "Hero";
    // Each placing field is assigned again for every case, so the rebuys of the third case cannot
    // leak into the satellite case.
    for (const auto& c : places) {
        row.place = c.place;
        row.won = c.won;
        row.rebuys = c.rebuys;
        row.rebuyAmount = c.rebuyAmount;
        row.addons = c.addons;
        row.addonAmount = c.addonAmount;
        row.satellite = c.satellite;
        EXPECT_EQ(ImportConversion::placingLine(row), c.line);
    }
}

// The hands of a fixture file, split at each "PokerStars " header.
std::vector<std::string> handsOf(const std::string& file)
{
    std::string text = vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/" + file);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    // Carriage returns go first because the trimming below removes only '\n': a '\r' at the end of
    // a hand would stop it and leave blank lines in the stored text.
    std::string clean;
    for (char c : text)
        if (c != '\r')
            clean += c;
    std::vector<std::string> hands;
    // The first header may open the text, so it is searched for without a newline before it.
    // Anything ahead of it is left out.
    size_t at = clean.find("PokerStars ");
    while (at != std::string::npos) {
        // Later headers must follow a newline, so the words "PokerStars " inside a line do not
        // split a hand. The position found is that of the newline, one before the header.
        const size_t next = clean.find("\nPokerStars ", at + 1);
        // With a hand at 0 and the next newline match at 499, the length is 500 and the next hand
        // starts at 500. The last hand runs to the end of the text.
        std::string hand = clean.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
        while (!hand.empty() && hand.back() == '\n')
            hand.pop_back();
        hands.push_back(hand);
        // npos is passed on as it is to end the loop. Adding 1 to it would wrap to 0 and start
        // over from the top of the text.
        at = next == std::string::npos ? next : next + 1;
    }
    return hands;
}

// The digits between the first '#' and the next ':'. In "PokerStars Hand #123: ..." the marks are
// at 16 and 20, which gives 3 characters, "123". The hand must have both marks, as the result goes
// into the SQL as a bare number.
std::string gameNumber(const std::string& hand)
{
    const size_t hash = hand.find('#');
    return hand.substr(hash + 1, hand.find(':', hash) - hash - 1);
}

// An SQL string literal with each single quote doubled: Hold'em becomes 'Hold''em'. Hand texts
// contain such quotes, which would otherwise end the literal early.
std::string sqlText(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Each test gets two new databases: m_active receives the conversion and m_old is its source. The
// tests read results from the first and change only the second directly.
class Conversion : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        registerSiteInterfaces();
        m_active = std::make_unique<vltest::PgTestDatabase>();
        // The new database must be the active one before a conversion starts, since the checks
        // query it for what was imported. A failure here ends SetUp before the old database is
        // built.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Converted", m_active->name()), true));
        ImportOptions::moveProcessedFiles(false);
        ImportOptions::detectOnCompletion(false);
        // The tests give a conversion just a database name and a type, so the test server's
        // address, port and user are set as the defaults beforehand.
        DatabaseOptions::defaultPostgresServer(dbtest::server());
        DatabaseOptions::defaultPostgresPort(dbtest::port());
        DatabaseOptions::defaultPostgresUser(dbtest::user());
        m_old = std::make_unique<vltest::PgTestDatabase>(false);
        buildOldDatabase();
    }

    // The old schema with stored hands of two sites (one not registered),
    // 1,001 tournaments and two aliases.
    void buildOldDatabase()
    {
        // The tables carry no keys or constraints, which lets the fixture hold a repeated hand and
        // a player 0. An alias_id of 0 means no alias; player 3 points to 4, and 5 to 6. Site 2 is
        // listed but gets no hands.
        m_old->exec("CREATE TABLE poker_sites (site_id integer, site_abbrev text);"
                    "CREATE TABLE hand_histories (site_id integer, game_number bigint, hand_history text);"
                    "CREATE TABLE tourney (tourney_id integer, site_id integer, tourney_start timestamp, tourney_end "
                    "timestamp, buy_in numeric, fee numeric, tourney_type integer, table_type integer, tourney_number "
                    "bigint, number_of_players integer, summary_text text);"
                    "CREATE TABLE tourney_summary (tourney_id integer, player_id integer, place_of_finish integer, "
                    "amt_won numeric, sat_seat_won integer, total_rebuys integer, rebuy_amt numeric, total_addons "
                    "integer, addon_amt numeric);"
                    "CREATE TABLE tourney_type (ttype_id integer);"
                    "CREATE TABLE tourney_desc (tdesc_id integer, tdesc text);"
                    "CREATE TABLE players (player_id integer, screen_name text, alias_id integer, main_site_id "
                    "integer);"
                    "INSERT INTO poker_sites VALUES (1, 'PS'), (2, 'FTP'), (3, 'XX');"
                    "INSERT INTO tourney_type VALUES (0), (1), (2), (3);"
                    "INSERT INTO tourney_desc VALUES (1, 'S&G 1 Table'), (2, 'Something New');"
                    // Players 3 and 4 play tournament 3; 5 and 6 never appear in the new database.
                    "INSERT INTO players VALUES (0, 'nobody', 0, 1), (1, 'HeroOne', 0, 1), (2, 'VillainTwo', 0, 1),"
                    " (3, 'AliasThree', 4, 1), (4, 'MainFour', 0, 1), (5, 'Ghost', 6, 1), (6, 'GhostMain', 0, 1);");

        // Six hands from this file and the first of each of two others make 8 different hands.
        std::vector<std::string> hands = handsOf("NLHE-6max-EUR-0.05-0.10-200911.txt");
        hands.resize(6);
        // at(0) throws if a file yields no hand, so a wrong fixture fails here and not as a wrong
        // count later.
        for (const char* file : {"258753941248_anon5.txt", "2025-NL-uncalled-bet.txt"})
            hands.push_back(handsOf(file).at(0));
        std::string sql = "INSERT INTO hand_histories VALUES ";
        for (const std::string& hand : hands)
            sql += "(1, " + gameNumber(hand) + ", " + sqlText(hand) + "), ";
        // A hand kept twice is stored once; a site that is not registered is left.
        sql += "(1, " + gameNumber(hands[0]) + ", " + sqlText(hands[0]) + "), (3, 5, 'not a hand');";
        m_old->exec(sql);
        // Counted from the list, so it is 8: neither the repeated row nor the row of site 3 is
        // included.
        m_hands = static_cast<int>(hands.size());

        // Tournament i starts i hours after 20:00, with player 1 first for 20 and player 2 second
        // for 0. The updates then single out four: 1 has an unknown type, another description and
        // a place of -1; 2 is a satellite with a seat won; 3 is won by the alias player; 4 is won
        // by the main player and also has a row for player 0.
        m_old->exec(
            "INSERT INTO tourney SELECT i, 1, timestamp '2009-05-05 20:00:00' + i * interval '1 hour', "
            "timestamp '2009-05-05 21:00:00' + i * interval '1 hour', 10, 1, 1, 1, 3000000000 + i, 2, '' "
            "FROM generate_series(1, 1001) i;"
            "UPDATE tourney SET tourney_type = 3, table_type = 2 WHERE tourney_id = 1;"
            "UPDATE tourney SET summary_text = 'PokerStars Tournament #3000000002\nTarget Tournament #99 Buy-In: "
            "$10.00/$1.00\n' WHERE tourney_id = 2;"
            "INSERT INTO tourney_summary SELECT i, 1, 1, 20, 0, 0, 0, 0, 0 FROM generate_series(1, 1001) i;"
            "INSERT INTO tourney_summary SELECT i, 2, 2, 0, 0, 0, 0, 0, 0 FROM generate_series(1, 1001) i;"
            "UPDATE tourney_summary SET place_of_finish = -1 WHERE tourney_id = 1 AND player_id = 2;"
            "UPDATE tourney_summary SET sat_seat_won = 1, amt_won = 0 WHERE tourney_id = 2 AND player_id = 1;"
            "UPDATE tourney_summary SET player_id = 3 WHERE tourney_id = 3 AND player_id = 1;"
            "UPDATE tourney_summary SET player_id = 4 WHERE tourney_id = 4 AND player_id = 1;"
            "INSERT INTO tourney_summary VALUES (4, 0, 3, 0, 0, 0, 0, 0, 0);");
    }

    // Queries the destination, not the old database.
    std::string scalar(const std::string& sql) { return m_active->scalar(sql); }
    // A column of a player's result in a tournament, of either game.
    std::string result(const std::string& column, const std::string& tourneyNo, const std::string& player)
    {
        // Both games' tables are joined into one list, so a caller need not know under which game
        // a tournament was stored. The column and tournament number go into the SQL unquoted; only
        // the player name passes through sqlText.
        std::string either;
        for (const char* game : {"holdem", "omaha"})
            either += std::string(either.empty() ? "" : " UNION ALL ") + "SELECT s.tourney_no, r.id_player, r." +
                      column + " AS v FROM tourney_" + game + "_results r JOIN tourney_" + game +
                      "_summary s USING (id_tourney)";
        return scalar("SELECT t.v FROM (" + either + ") t JOIN player p ON p.id_player = t.id_player WHERE "
                      "t.tourney_no = " + tourneyNo + " AND p.player_name = " + sqlText(player));
    }
    int storedHands()
    {
        return std::stoi(scalar("SELECT count(*) FROM holdem_hand_summary")) +
               std::stoi(scalar("SELECT count(*) FROM omaha_hand_summary"));
    }
    // Runs a conversion of the old database to its end; its messages, one a line.
    std::string convert(const wxString& database, const wxString& type)
    {
        // The start returns while the import is still to be done, so the wait has to follow. The
        // wait is an EXPECT, not an ASSERT, so that the messages gathered so far still reach the
        // caller.
        ImportManual::inst()->startConvertingVl2(database, type);
        std::vector<wxString> messages;
        EXPECT_TRUE(vltest::waitForManualImport(300000, &messages));
        std::string all;
        for (const wxString& m : messages)
            all += m.utf8_string() + "\n";
        return all;
    }
    static std::vector<wxString> summaryFiles()
    {
        // Reads the folder anew at each call, so it shows what is on disk at that moment,
        // including files left by an earlier run.
        Array<wxString> files = wxDirFiles(ImportConversion::summaryFolder(), "Temp_VL2*.txt");
        std::vector<wxString> out;
        for (int i = 0; i < files.getSize(); ++i)
            out.push_back(files.access(i));
        return out;
    }

    std::unique_ptr<vltest::PgTestDatabase> m_active;
    std::unique_ptr<vltest::PgTestDatabase> m_old;
    // The number of different hands a full conversion must store, set by buildOldDatabase.
    int m_hands = 0;
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(Conversion, StoredHandsSummariesAndAliasesAreCarriedOver)
{
    const std::string all = convert(wxString::FromUTF8(m_old->name()), "postgres");

    EXPECT_TRUE(has(all, "Converting Vantrel v2 Database: " + m_old->name())) << all;
    // Nine rows belong to site 1: the 8 different hands and the repeated one. The repeat is seen
    // again below as the single duplicate.
    EXPECT_TRUE(has(all, "Database contains 9 PokerStars hands.")) << all;
    // Site 2 has no stored hands, so no message may name it.
    EXPECT_FALSE(has(all, "Full Tilt")) << all;
    EXPECT_TRUE(has(all, "Starting import of 8 hands...")) << all;
    EXPECT_EQ(storedHands(), m_hands) << all;
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 1) << all;

    // 1,001 tournaments in three files of 500, 500 and 1, each imported.
    EXPECT_TRUE(has(all, "Database contains 1,001 tournament summaries.")) << all;
    EXPECT_TRUE(has(all, "\t50% complete...")) << all;
    const std::string folder = ImportConversion::summaryFolder().utf8_string();
    for (const char* n : {"00000001", "00000002", "00000003"})
        EXPECT_TRUE(has(all, "Import file:\t" + folder + "/Temp_VL2TnySum_" + n + ".txt")) << all;
    // With 500 tournaments to a file, 1,001 need exactly three; a fourth would mean an empty or
    // wrongly split file.
    EXPECT_FALSE(has(all, "Temp_VL2TnySum_00000004")) << all;
    // The summaries name no game: Hold'em, whatever game the last stored hand was.
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary"), "1001") << all;
    // Place -1 is written as 0; the seat of a satellite is worth its ticket.
    EXPECT_EQ(result("val_finish", "3000000001", "VillainTwo"), "0");
    // The stored amt_won is 0. The 11.00 is 10.00 + 1.00, as given for the target tournament in
    // the summary text.
    EXPECT_EQ(result("amt_won", "3000000002", "HeroOne"), "11.00");
    // The other player of the same tournament won no seat and keeps 0.00.
    EXPECT_EQ(result("amt_won", "3000000002", "VillainTwo"), "0.00");

    // The alias whose players exist is set; the other is passed over.
    EXPECT_TRUE(has(all, "Importing alias information...")) << all;
    EXPECT_TRUE(has(all, "Setting alias AliasThree (PS) -> MainFour (PS)")) << all;
    // One search covers both names of the second pair, Ghost and GhostMain.
    EXPECT_FALSE(has(all, "Ghost")) << all;
    // The join follows id_player_alias to the main player's row, so an alias that was not set
    // would find no name at all.
    EXPECT_EQ(scalar("SELECT m.player_name FROM player a JOIN player m ON m.id_player = a.id_player_alias WHERE "
                     "a.player_name = 'AliasThree'"),
              "MainFour");
    // A run that reaches its end leaves no summary files behind, unlike the stopped one in the
    // next test.
    EXPECT_TRUE(summaryFiles().empty());

    // Converted again into a database that now has an alias: nothing new,
    // and no alias touched.
    const std::string again = convert(wxString::FromUTF8(m_old->name()), "postgres");
    // The count stays at 8, since hands already in the destination are not stored a second time.
    EXPECT_EQ(storedHands(), m_hands) << again;
    EXPECT_TRUE(has(again, "Not transferring alias information due to aliases existing in the destination "
                           "database.")) << again;
    EXPECT_FALSE(has(again, "Setting alias")) << again;
}

TEST_F(Conversion, StoppedConversionLeavesPrivateSummaryFilesForTheNextToRemove)
{
    // convert() cannot be used here, because the stop has to come between the start and the wait.
    ImportManual::inst()->startConvertingVl2(wxString::FromUTF8(m_old->name()), "postgres");
    ImportManual::inst()->stopImport();
    std::vector<wxString> messages;
    ASSERT_TRUE(vltest::waitForManualImport(300000, &messages));
    std::string all;
    for (const wxString& m : messages)
        all += m.utf8_string() + "\n";
    // The lower-case word occurs in each of the alias messages the other tests look for, so its
    // absence shows that the alias step was not reached.
    EXPECT_FALSE(has(all, "alias")) << all;

    const std::vector<wxString> files = summaryFiles();
    // All three files are expected even though the run was stopped. The checks below read them, so
    // the test ends here if the number differs.
    ASSERT_EQ(files.size(), 3u) << all;
    struct stat st;
    ASSERT_EQ(stat(ImportConversion::summaryFolder().fn_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: the folder is
    // open to its owner alone, and the files below can be read and written only by the owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const wxString& file : files) {
        ASSERT_EQ(stat(file.fn_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    const std::string first =
        vltest::readFile((ImportConversion::summaryFolder() + "/Temp_VL2TnySum_00000001.txt").utf8_string());
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // file begins. Tournament 1 starts at 20:00 + 1 hour = 21:00. VillainTwo, with the place
    // stored as -1, is listed before the winner.
    EXPECT_EQ(first.rfind("Vantrel 3 Tournament Summary\nSite: PokerStars\nTournament #: 3000000001\nStarted: "
                          "2009/05/05 21:00:00\nFinished: 2009/05/05 22:00:00\nBuyin: $10.00\nFee: $1.00\nTable "
                          "Type: Something New\nTourney Type: \nPlayers: 2\n\nPlace: 0, Player: VillainTwo, Won: "
                          "$0.00,\nPlace: 1, Player: HeroOne, Won: $20.00,\n\n\n",
                          0),
              0u)
        << first;
    // Player 0 is never written.
    EXPECT_TRUE(has(first, "Tournament #: 3000000004\nStarted: 2009/05/06 00:00:00\nFinished: 2009/05/06 "
                           "01:00:00\nBuyin: $10.00\nFee: $1.00\nTable Type: SnG (1 Table)\nTourney Type: No "
                           "Limit\nPlayers: 2\n\nPlace: 1, Player: MainFour, Won: $20.00,\nPlace: 2, Player: "
                           "VillainTwo, Won: $0.00,\n\n\n"))
        << first;
    // The alias player appears under his own name and not under that of the main player; the link
    // is made separately, in the alias step.
    EXPECT_TRUE(has(first, "Place: 1, Player: AliasThree, Won: $20.00,\nPlace: 2, Player: VillainTwo, Won: $0.00,\n"))
        << first;
    EXPECT_FALSE(has(first, "nobody")) << first;

    // A completed run of another kind removes them.
    convert("old", "sqlite");
    EXPECT_TRUE(summaryFiles().empty());
}

TEST_F(Conversion, UnreachableOrOtherKindsOfDatabaseImportNothing)
{
    // A type other than "postgres" finds no hands, yet the run goes on to the alias step. The
    // message there appears although this new database has been given no alias.
    const std::string other = convert("old", "sqlite");
    EXPECT_TRUE(has(other, "Converting Vantrel v2 Database: old")) << other;
    EXPECT_FALSE(has(other, "Database contains")) << other;
    EXPECT_TRUE(has(other, "Not transferring alias information due to aliases existing in the destination database."))
        << other;

    const std::string missing = convert("no_such_database_here", "postgres");
    // Only the fixed start of the message is compared; the reason that follows is left open.
    EXPECT_TRUE(has(missing, "Unable to connect to database: no_such_database_here. Reason: ")) << missing;
    EXPECT_FALSE(has(missing, "Import complete")) << missing;
    // A failed connection must also end the run, so that the next conversion below can start.
    EXPECT_FALSE(ImportManual::inst()->isImporting());
    // Covers both runs above, as they share the same destination.
    EXPECT_EQ(storedHands(), 0);

    // An old database without the tournament tables still gives its hands.
    m_old->exec("DROP TABLE tourney; DROP TABLE tourney_summary;");
    const std::string noTourneys = convert(wxString::FromUTF8(m_old->name()), "postgres");
    EXPECT_TRUE(has(noTourneys, "No tournament summaries found.")) << noTourneys;
    // The missing tables affect only the summaries: all 8 hands are still stored.
    EXPECT_EQ(storedHands(), m_hands) << noTourneys;
}

} // namespace
