#include "ImportStateFixture.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Options.h"
#include "Tournaments/TourneyDetect.h"
#include "StoredRowsCheck.h"

#include "StoredRowsCheck.h"

namespace {

using Hand = HandHistoryDatabase::hand_info;
using Summary = HandHistoryDatabase::tourney_summary_info;
using Place = HandHistoryDatabase::tourney_place_info;

class Tourneys : public ImportState
{
protected:
    void SetUp() override
    {
        ImportState::SetUp();
        if (IsSkipped())
            return;
        // Tournament types are read through the active database's lookups.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, false));
        LookupManager::inst()->checkLoad();
    }
    // A test that sliced small summaries leaves the default to the next,
    // whether or not it got to its end.
    void TearDown() override
    {
        DatabaseVariables::setSummarySlicePlaces(0);
        ImportState::TearDown();
    }

    static Hand tourneyHand(const char* number, const char* handNo, int minutes, std::initializer_list<const char*> names,
                            const char* limit = "10/20 NL", const char* buyin = "$10+$1", int site = 100)
    {
        Hand h;
        h.game = "Holdem";
        h.site_id = site;
        h.tourney_no = number;
        h.hand_no = handNo;
        h.date = wxDateTime(4, wxDateTime::Mar, 2012, 10, 0, 0) + wxTimeSpan(0, minutes);
        h.limit = limit;
        h.buyin_text = buyin;
        for (const char* name : names) {
            HandHistoryDatabase::player_info p;
            p.name = wxString::FromUTF8(name);
            h.players.append(p);
        }
        return h;
    }

    // A state object that finds two stored players: "Known" and "Aliased",
    // an alias of Known.
    DatabaseVariables* getWithAlias(int& known, int& aliased)
    {
        DatabaseVariables* vars = get();
        known = vars->getPlayerID("Known", 100, true, true);
        aliased = vars->getPlayerID("Aliased", 100, true, true);
        vars->waitForEmpty();
        m_db->exec("UPDATE player SET id_player_alias = " + std::to_string(known) + " WHERE id_player = " +
                   std::to_string(aliased) + ";");
        releaseAll();
        return get();
    }

    int process(DatabaseVariables* vars, const Hand& h, Summary summary = Summary())
    {
        int id = 0;
        wxString error;
        EXPECT_TRUE(vars->processTourney(h.tourney_no, &id, h, error, summary)) << error;
        vars->waitForEmpty();
        return id;
    }

    std::string summaryRow(int id, const std::string& columns)
    {
        return scalar("SELECT " + columns + " FROM tourney_holdem_summary WHERE id_tourney = " + std::to_string(id));
    }
    std::string result(int id, const std::string& name, const std::string& columns)
    {
        return scalar("SELECT " + columns + " FROM tourney_holdem_results r, player p WHERE r.id_tourney = " +
                      std::to_string(id) + " AND p.id_player = r.id_player_real AND p.player_name = '" + name + "'");
    }

    static Place place(const char* name, int finish, double won, int rebuys = 0, double rebuy = 0, int addons = 0,
                       double addon = 0, bool seat = false)
    {
        Place p;
        p.name = name;
        p.place = finish;
        p.winnings = won;
        p.rebuy_count = rebuys;
        p.rebuy_amount = rebuy;
        p.addon_count = addons;
        p.addon_amount = addon;
        p.place_flag = seat;
        return p;
    }

    static Summary summary(const char* number, std::initializer_list<Place> places, double buyin = 10, double fee = 1,
                           int players = 0)
    {
        Summary s;
        s.site_id = 100;
        s.tourney_no = number;
        s.game = "Holdem";
        s.buyin = buyin;
        s.fee = fee;
        s.player_count = players;
        s.start_time = wxDateTime(4, wxDateTime::Mar, 2012, 9, 0, 0);
        s.end_time = wxDateTime(4, wxDateTime::Mar, 2012, 12, 0, 0);
        for (const Place& p : places)
            s.places.append(p);
        return s;
    }
};

TEST_F(Tourneys, HandsCreateAndWidenTheTournament)
{
    DatabaseVariables* vars = get();
    int id = process(vars, tourneyHand("777", "1000", 0, {"Ann", "Bob, Jr."}));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(summaryRow(id, "tourney_no || '|' || hand_no_start || '|' || hand_no_end || '|' || cnt_players || '|' "
                             "|| amt_buyin || '|' || amt_rake || '|' || id_tourney_type || '|' || date_start"),
              "777|1000|1000|2|10.00|1.00|1|2012-03-04 10:00:00");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = 1;"), "2");

    // Hand numbers compare as numbers; a player with a comma is found again.
    EXPECT_EQ(process(vars, tourneyHand("777", "999", 5, {"Ann", "Bob, Jr.", "Cy"}, "10/20 PL", "$50+$5")), id);
    EXPECT_EQ(process(vars, tourneyHand("777", "1001", 9, {"Ann"}, "10/20")), id);
    EXPECT_EQ(summaryRow(id, "hand_no_start || '|' || hand_no_end || '|' || cnt_players || '|' || amt_buyin || '|' || "
                             "id_tourney_type || '|' || date_end"),
              "999|1001|3|10.00|2|2012-03-04 10:09:00");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = 1;"), "3");
    EXPECT_EQ(result(id, "Ann", "date_start || '|' || date_end"), "2012-03-04 10:00:00|2012-03-04 10:09:00");

    // The same number on another site is another tournament.
    int other = process(vars, tourneyHand("777", "5", 0, {"Ann"}, "10/20 NL", "$1+$0.10", 200));
    EXPECT_NE(other, id);

    // A new state object finds the stored tournament and its players.
    releaseAll();
    DatabaseVariables* again = get();
    EXPECT_EQ(process(again, tourneyHand("777", "1002", 12, {"Ann", "Bob, Jr.", "Dee"})), id);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = 1;"), "4");
    EXPECT_EQ(summaryRow(id, "cnt_players || '|' || hand_no_end"), "4|1002");
}

TEST_F(Tourneys, AStoredHandChangesNothing)
{
    DatabaseVariables* vars = get();
    int id = process(vars, tourneyHand("1", "10", 0, {"Ann"}));
    vars->regHandExists("11", 100);
    int again = 0;
    wxString error;
    Summary none;
    Hand h = tourneyHand("1", "11", 5, {"Ann", "Bob"});
    EXPECT_TRUE(vars->processTourney(h.tourney_no, &again, h, error, none));
    vars->waitForEmpty();
    EXPECT_EQ(summaryRow(id, "hand_no_end || '|' || cnt_players"), "10|1");
}

TEST_F(Tourneys, SummaryCreatesResultsAndMergesWithStoredValues)
{
    DatabaseVariables* vars = get();
    wxString text = "Tournament #55 summary";
    wxString error;
    Summary first = summary("55", {place("Ann", 1, 30, 2, 20, 1, 10, true), place("Bob", 2, 0)}, 10, 1, 9);
    ASSERT_TRUE(vars->processTourneySummary(first, true, text, error)) << error;
    int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 55;"));
    EXPECT_EQ(summaryRow(id, "cnt_players || '|' || amt_buyin || '|' || date_start || '|' || date_end || '|' || summary"),
              "9|10.00|2012-03-04 09:00:00|2012-03-04 12:00:00|Tournament #55 summary");
    const std::string columns = "val_finish || '|' || amt_won || '|' || cnt_rebuy || '|' || amt_rebuy || '|' || "
                                "cnt_addon || '|' || amt_addon || '|' || flg_sat_seat";
    EXPECT_EQ(result(id, "Ann", columns), "1|30.00|2|20.00|1|10.00|true");

    // Merge mode: what is stored stays.
    Summary second = summary("55", {place("Ann", 3, 5, 0, 0, 0, 0, false), place("Bob", 2, 4)});
    ASSERT_TRUE(vars->processTourneySummary(second, true, text, error)) << error;
    EXPECT_EQ(result(id, "Ann", columns), "1|30.00|2|20.00|1|10.00|true");
    EXPECT_EQ(result(id, "Bob", "amt_won"), "4.00");

    // Finish lines of a hand write no rebuys and keep the stored summary text.
    wxString none;
    Summary lines = summary("55", {place("Cy", 3, 0, 4, 40, 2, 20)});
    ASSERT_TRUE(vars->processTourneySummary(lines, false, none, error)) << error;
    EXPECT_EQ(result(id, "Cy", columns), "3|0.00|0|0.00|0|0.00|false");
    EXPECT_EQ(summaryRow(id, "summary || '|' || cnt_players"), "Tournament #55 summary|9");
}

// A summary that names no date (the hand model's 2101 and 1979 stand for
// none) leaves the tournament's times unknown; its hands give them later.
TEST_F(Tourneys, ASummaryWithoutADateStoresUnknownTimesUntilAHandGivesThem)
{
    DatabaseVariables* vars = get();
    Summary dateless = summary("57", {place("Ann", 1, 30), place("Bob", 2, 0)});
    dateless.start_time = Summary().start_time;
    dateless.end_time = Summary().end_time;
    wxString text = "Tournament #57 summary", error;
    bool unchanged = true;
    ASSERT_TRUE(vars->processTourneySummary(dateless, true, text, error, &unchanged)) << error;
    EXPECT_FALSE(unchanged);
    const int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 57;"));
    const std::string times = "coalesce(date_start::text, 'none') || '|' || coalesce(date_end::text, 'none')";
    EXPECT_EQ(summaryRow(id, times + " || '|' || summary"), "none|none|Tournament #57 summary");
    EXPECT_EQ(result(id, "Ann", times), "none|none");

    // The same summary again, also read back by a new state object: nothing
    // to write.
    for (int pass = 0; pass < 2; ++pass) {
        releaseAll();
        vars = get();
        ASSERT_TRUE(vars->processTourneySummary(dateless, true, text, error, &unchanged)) << error;
        EXPECT_TRUE(unchanged) << pass;
    }

    // A hand of the tournament gives its times to the row and to the
    // players it holds; a dated summary then widens them.
    EXPECT_EQ(process(vars, tourneyHand("57", "3000", 5, {"Ann"})), id);
    EXPECT_EQ(summaryRow(id, times), "2012-03-04 10:05:00|2012-03-04 10:05:00");
    EXPECT_EQ(result(id, "Ann", times), "2012-03-04 10:05:00|2012-03-04 10:05:00");
    EXPECT_EQ(result(id, "Bob", times), "none|none");
    ASSERT_TRUE(vars->processTourneySummary(summary("57", {place("Ann", 1, 30)}), true, text, error)) << error;
    EXPECT_EQ(summaryRow(id, times), "2012-03-04 09:00:00|2012-03-04 12:00:00");
}

// A tournament's hand and its summary store the same whichever came first,
// in one state or with the summary read by a later one: a player's first
// and last time are his hands', a player without hands has the summary's
// times, and the summary's text is stored, also when it brings no value
// the hand had not given (the hand dated at the summary's start, its
// buy-in, entrants and type the summary's, no end named).
TEST_F(Tourneys, TimesAndTextAreTheSameWhicheverFileCameFirst)
{
    const Hand h = tourneyHand("62", "100", 60, {"Ann", "Bob"});
    Summary s = summary("62", {place("Ann", 1, 30), place("Bob", 2, 0)}, 10, 1, 2);
    s.start_time = h.date;
    s.end_time = Summary().end_time;
    Summary wider = summary("63", {place("Ann", 1, 30), place("Bob", 2, 0), place("Cy", 3, 0)}, 10, 1, 3);
    const std::string columns = "SELECT string_agg(p.player_name || '=' || coalesce(r.date_start::text, 'none') || "
                                "'/' || coalesce(r.date_end::text, 'none'), ',' ORDER BY p.player_name) || ' ' || "
                                "max(s.summary) FROM tourney_holdem_results r JOIN player p ON p.id_player = "
                                "r.id_player JOIN tourney_holdem_summary s ON s.id_tourney = r.id_tourney WHERE "
                                "s.tourney_no = ";
    struct Way
    {
        const char* what;
        bool summaryFirst, newState;
    } const ways[] = {{"hand first", false, false},
                      {"hand first, summary in a later run", false, true},
                      {"summary first", true, false},
                      {"summary first, hand in a later run", true, true}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        m_db->exec("DELETE FROM tourney_holdem_results; DELETE FROM tourney_holdem_summary;");
        releaseAll();
        for (const Summary* one : {&s, &wider}) {
            DatabaseVariables* vars = get();
            Hand hand = h;
            hand.tourney_no = one->tourney_no;
            auto readSummary = [&] {
                wxString text = "Tournament #" + one->tourney_no + " summary", error;
                ASSERT_TRUE(vars->processTourneySummary(*one, true, text, error)) << error;
                vars->waitForEmpty();
            };
            if (way.summaryFirst)
                readSummary();
            else
                process(vars, hand);
            if (way.newState) {
                releaseAll();
                vars = get();
            }
            if (way.summaryFirst)
                process(vars, hand);
            else
                readSummary();
            releaseAll();
        }
        EXPECT_EQ(scalar(columns + "62"),
                  "Ann=2012-03-04 11:00:00/2012-03-04 11:00:00,Bob=2012-03-04 11:00:00/2012-03-04 11:00:00 "
                  "Tournament #62 summary");
        EXPECT_EQ(scalar(columns + "63"),
                  "Ann=2012-03-04 11:00:00/2012-03-04 11:00:00,Bob=2012-03-04 11:00:00/2012-03-04 11:00:00,"
                  "Cy=2012-03-04 09:00:00/2012-03-04 12:00:00 Tournament #63 summary");
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A statement of a tournament's rows that the server refuses is said with the
// tournament's number (the writer goes on with the next one).
TEST_F(Tourneys, AFailedTournamentStatementNamesItsTournament)
{
    dbtest::LogCapture log;
    DatabaseVariables* vars = get();
    const int id = process(vars, tourneyHand("58", "100", 0, {"Ann"}));
    scalar("ALTER TABLE tourney_holdem_summary ADD CONSTRAINT one_player CHECK (cnt_players < 2)");
    EXPECT_EQ(process(vars, tourneyHand("58", "101", 5, {"Ann", "Bob"})), id);
    wxString text = "Tournament #58 summary", error;
    ASSERT_TRUE(vars->processTourneySummary(summary("58", {place("Ann", 1, 30)}, 10, 1, 7), true, text, error))
        << error;
    EXPECT_EQ(summaryRow(id, "cnt_players || '|' || hand_no_end"), "1|100");
    const std::string written = log.text();
    size_t told = 0;
    for (size_t at = written.find("Unable to update tournament #58. Reason: "); at != std::string::npos;
         at = written.find("Unable to update tournament #58. Reason: ", at + 1))
        ++told;
    // The hand's summary update and the summary's own.
    EXPECT_EQ(told, 2u) << written;
}

// A tournament number that its bigint column cannot hold, from a hand or a
// summary that no reader checked, is refused in the readers' words before
// anything of the tournament reaches the database.
TEST_F(Tourneys, ANumberTheDatabaseCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* number;
        const char* error;
    } cases[] = {
        {"", "Invalid tournament number: none"},
        {"12A4", "Invalid tournament number: 12A4"},
        {"99999999999999999999",
         "Invalid tournament number: 99999999999999999999 is beyond what the database holds (at most "
         "9223372036854775807)"},
    };
    DatabaseVariables* vars = get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        int id = 0;
        wxString error;
        Summary none;
        const Hand h = tourneyHand(c.number, "100", 0, {"Ann"});
        EXPECT_FALSE(vars->processTourney(h.tourney_no, &id, h, error, none));
        EXPECT_EQ(error, c.error);
        error.clear();
        wxString text = "Tournament summary";
        EXPECT_FALSE(vars->processTourneySummary(summary(c.number, {place("Bob", 1, 30)}), true, text, error));
        EXPECT_EQ(error, c.error);
    }
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM tourney_holdem_summary) + (SELECT count(*) FROM "
                     "tourney_holdem_results)"),
              "0");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(Tourneys, LargeSummaryIsWrittenOnceAndIsADuplicateWhenImportedAgain)
{
    // Many places, names that need quoting, one player listed twice (a
    // re-entry) and times with seconds.
    Summary big = summary("60", {}, 5, 0.5, 3001);
    big.start_time = wxDateTime(4, wxDateTime::Mar, 2012, 9, 0, 7);
    big.end_time = wxDateTime(4, wxDateTime::Mar, 2012, 23, 59, 58);
    for (int i = 1; i <= 3000; ++i)
        big.places.append(place(wxString::Format("Player %04d", i).utf8_str(), i, i <= 300 ? 10 : 0));
    big.places.append(place("O'Brien\\tab\there", 3001, 0));
    big.places.access(1).name = "Player 0001"; // place 2 is Player 0001's second entry

    DatabaseVariables* vars = get();
    wxString text = "Summary of #60 with a quote ' and a backslash \\", error;
    bool unchanged = true;
    ASSERT_TRUE(vars->processTourneySummary(big, true, text, error, &unchanged)) << error;
    EXPECT_FALSE(unchanged);
    int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 60;"));
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = " + std::to_string(id)), "3000");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name LIKE 'Player %' OR player_name LIKE 'O''Brien%'"),
              "3000");
    EXPECT_EQ(summaryRow(id, "date_start || '|' || date_end || '|' || cnt_players || '|' || summary"),
              "2012-03-04 09:00:07|2012-03-04 23:59:58|3001|Summary of #60 with a quote ' and a backslash \\");
    // The re-entry's row holds its last place.
    EXPECT_EQ(result(id, "Player 0001", "val_finish || '|' || amt_won"), "2|10.00");
    EXPECT_EQ(result(id, "Player 0300", "val_finish || '|' || amt_won || '|' || date_start"),
              "300|10.00|2012-03-04 09:00:07");
    EXPECT_EQ(result(id, "O''Brien\\tab\there", "val_finish"), "3001");

    // The same summary again, also from a new state object that reads what
    // is stored: nothing to write.
    for (int pass = 0; pass < 2; ++pass) {
        unchanged = false;
        ASSERT_TRUE(vars->processTourneySummary(big, true, text, error, &unchanged)) << error;
        EXPECT_TRUE(unchanged) << pass;
        releaseAll();
        vars = get();
    }

    // One place changed: that row is written, the others stay.
    big.places.access(400).winnings = 7.5;
    ASSERT_TRUE(vars->processTourneySummary(big, true, text, error, &unchanged)) << error;
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(result(id, "Player 0401", "amt_won"), "7.50");
    EXPECT_EQ(result(id, "Player 0402", "amt_won"), "0.00");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = " + std::to_string(id)), "3000");
}

// Names of every kind of letter are one player each however often they
// come: a summary whose players have accents, capitals and marks on
// capitals, listed twice in other letter case, is stored once, and imported
// again (by the same state object and by one that reads the tournament's
// players and every stored player) it changes nothing.
TEST_F(Tourneys, AccentedAndCapitalisedNamesAreTheSamePlayersWhenASummaryComesAgain)
{
    const char* const names[] = {"Jos\xC3\xA9 M\xC3\xBCller", "\xC3\x85SA \xC3\x96STER", "Plain Name",
                                 "\xC5\x81ukasz \xC5\xBB" "ak", "caf\xC3\xA9 \xE2\x82\xAC", "ALL CAPS"};
    Summary s = summary("62", {}, 10, 1, 6);
    int finish = 0;
    for (const char* name : names) {
        ++finish;
        Place p = place("", finish, finish == 1 ? 30 : 0);
        p.name = wxString::FromUTF8(name);
        s.places.append(p);
    }
    // Two of them again, in other letter case: their last places count.
    Place again = place("", ++finish, 0);
    again.name = wxString::FromUTF8("jos\xC3\xA9 m\xC3\xBCLLER");
    s.places.append(again);
    again.place = ++finish;
    again.name = wxString::FromUTF8("\xC3\xA5sa \xC3\xb6ster");
    s.places.append(again);

    DatabaseVariables* vars = get();
    wxString text = "Tournament #62", error;
    bool unchanged = true;
    ASSERT_TRUE(vars->processTourneySummary(s, true, text, error, &unchanged)) << error;
    EXPECT_FALSE(unchanged);
    const int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 62;"));
    const std::string rows = "SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = " + std::to_string(id);
    EXPECT_EQ(scalar(rows), "6");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE id_player > 0"), "6");
    EXPECT_EQ(result(id, "Jos\xC3\xA9 M\xC3\xBCller", "val_finish"), "7");
    EXPECT_EQ(result(id, "\xC3\x85SA \xC3\x96STER", "val_finish"), "8");
    EXPECT_EQ(scalar("SELECT player_name_search FROM player WHERE player_name = '\xC3\x85SA \xC3\x96STER'"),
              "\xC3\xA5sa \xC3\xB6ster");
    for (int pass = 0; pass < 2; ++pass) {
        unchanged = false;
        ASSERT_TRUE(vars->processTourneySummary(s, true, text, error, &unchanged)) << error;
        EXPECT_TRUE(unchanged) << pass;
        releaseAll();
        vars = get();
    }
    EXPECT_EQ(scalar(rows), "6");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE id_player > 0"), "6");
    // A stored name is found in any letter case, by the new state object.
    EXPECT_EQ(vars->getPlayerID(wxString::FromUTF8("\xC5\x82UKASZ \xC5\xBB" "AK"), 100, true, true),
              std::stoi(scalar("SELECT id_player FROM player WHERE player_name = '\xC5\x81ukasz \xC5\xBB" "ak'")));
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE id_player > 0"), "6");
    releaseAll();
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The places' players are looked up all at once: players already stored
// (one of them an alias) keep their ids, new ones get ids in the order of
// their first place whatever their names' order, and a name listed again in
// other letter case is the same player.
TEST_F(Tourneys, ASummarysNewPlayersGetIdsInTheOrderOfTheirFirstPlace)
{
    int known = 0, aliased = 0;
    DatabaseVariables* vars = getWithAlias(known, aliased);

    Summary s = summary("61", {place("Zed", 1, 50), place("Known", 2, 20), place("amy", 3, 10), place("Aliased", 4, 0),
                               place("ZED", 5, 0), place("Bob", 6, 0)});
    wxString text = "Tournament #61", error;
    ASSERT_TRUE(vars->processTourneySummary(s, true, text, error)) << error;
    const int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 61;"));
    const int next = aliased + 1;
    const struct
    {
        const char* name;
        int player, real, finish;
    } expected[] = {
        {"Zed", next, next, 5}, // the second listing, in other case, gives the last place
        {"Known", known, known, 2},
        {"amy", next + 1, next + 1, 3},
        {"Aliased", known, aliased, 4},
        {"Bob", next + 2, next + 2, 6},
    };
    for (const auto& e : expected)
        EXPECT_EQ(result(id, e.name, "r.id_player || '|' || r.id_player_real || '|' || r.val_finish"),
                  std::to_string(e.player) + "|" + std::to_string(e.real) + "|" + std::to_string(e.finish))
            << e.name;
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE lower(player_name) IN ('zed', 'amy', 'bob')"), "3");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = " + std::to_string(id)), "5");
    // The cache knows the new players as the database stores them.
    EXPECT_EQ(vars->getPlayerID("AMY", 100, true, true), next + 1);
}

// The players a summary adds and those added one name at a time (a hand's
// seats) are one cache: each look-up finds the players the other made, in
// any letter case, and a name on another site is another player.
TEST_F(Tourneys, PlayersAddedBySummariesAndOneAtATimeFindEachOther)
{
    DatabaseVariables* vars = get();
    const int stored = vars->getPlayerID("Stored", 100, true, true);
    wxString text = "Tournament #81", error;
    ASSERT_TRUE(vars->processTourneySummary(summary("81", {place("Ann", 1, 50), place("stored", 2, 0)}), true, text,
                                            error))
        << error;
    const int ann = vars->getPlayerID("ANN", 100, true, true);
    const int dan = vars->getPlayerID("Dan", 100, true, true);
    Summary later = summary("82", {place("dan", 1, 50), place("Ann", 2, 20), place("Stored", 3, 0), place("Eve", 4, 0)});
    text = "Tournament #82";
    ASSERT_TRUE(vars->processTourneySummary(later, true, text, error)) << error;
    Summary elsewhere = summary("83", {place("Ann", 1, 50), place("Dan", 2, 0)});
    elsewhere.site_id = 200;
    text = "Tournament #83";
    ASSERT_TRUE(vars->processTourneySummary(elsewhere, true, text, error)) << error;
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT string_agg(lower(player_name) || ':' || id_site, ',' ORDER BY id_player) FROM player "
                     "WHERE id_player > 0"),
              "stored:100,ann:100,dan:100,eve:100,ann:200,dan:200");
    const int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = '82';"));
    const struct
    {
        const char* name;
        int player;
    } expected[] = {{"Dan", dan}, {"Ann", ann}, {"Stored", stored}};
    for (const auto& e : expected)
        EXPECT_EQ(result(id, e.name, "r.id_player"), std::to_string(e.player)) << e.name;
    EXPECT_EQ(vars->getPlayerID("eve", 100, true, true),
              std::stoi(scalar("SELECT id_player FROM player WHERE player_name = 'Eve'")));
}

// A summary's new players and its results are stored together or not at all:
// a refused player row leaves no result, a refused result leaves no new
// player, the refusal is said once with the tournament's number, and the
// summary imported again once the server takes the rows stores them all.
TEST_F(Tourneys, ASummarysNewPlayersAndResultsAreStoredTogetherOrNotAtAll)
{
    const struct
    {
        const char* table;
        const char* check;
        int slice; // places a slice; 0: the summary is written at once
    } cases[] = {
        {"player", "player_name NOT LIKE 'Cid%'", 0},
        {"tourney_holdem_results", "val_finish <> 3", 0},
        // Each place a slice of its own: the refused slice is the last.
        {"player", "player_name NOT LIKE 'Cid%'", 1},
        {"tourney_holdem_results", "val_finish <> 3", 1},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.slice ? " in slices" : ""));
        DatabaseVariables::setSummarySlicePlaces(c.slice);
        const std::string number = std::to_string(70 + k), known = "Known" + std::to_string(k),
                          ann = "Ann" + std::to_string(k), cid = "Cid" + std::to_string(k);
        ++k;
        DatabaseVariables* vars = get();
        vars->getPlayerID(wxString::FromUTF8(known), 100, true, true);
        vars->waitForEmpty();
        scalar(std::string("ALTER TABLE ") + c.table + " ADD CONSTRAINT refused CHECK (" + c.check + ") NOT VALID");
        const Summary s = summary(number.c_str(), {place(known.c_str(), 1, 50), place(ann.c_str(), 2, 20),
                                                   place(cid.c_str(), 3, 0)});
        const std::string newPlayers =
            "SELECT count(*) FROM player WHERE player_name IN ('" + ann + "', '" + cid + "')";
        const std::string results = "SELECT count(*) FROM tourney_holdem_results r, tourney_holdem_summary s WHERE "
                                    "r.id_tourney = s.id_tourney AND s.tourney_no = '" +
                                    number + "'";
        {
            dbtest::LogCapture log;
            wxString text = wxString::FromUTF8("Tournament #" + number), error;
            ASSERT_TRUE(vars->processTourneySummary(s, true, text, error)) << error;
            EXPECT_EQ(scalar(newPlayers), "0");
            EXPECT_EQ(scalar(results), "0");
            const std::string written = log.text(), told = "Unable to update tournament #" + number + ". Reason: ";
            const size_t at = written.find(told);
            EXPECT_NE(at, std::string::npos) << written;
            EXPECT_EQ(written.find(told, at + 1), std::string::npos) << written;
        }
        // Again in the same session: the refused rows are not taken for
        // stored ones.
        scalar(std::string("ALTER TABLE ") + c.table + " DROP CONSTRAINT refused");
        wxString text = wxString::FromUTF8("Tournament #" + number), error;
        ASSERT_TRUE(vars->processTourneySummary(s, true, text, error)) << error;
        EXPECT_EQ(scalar(newPlayers), "2");
        EXPECT_EQ(scalar(results), "3");
        releaseAll();
    }
}

// A large summary's places go to the server in slices, each in a transaction
// of its own: the rows they leave are those the summary written at once
// leaves, whatever slice a player's places fall in (a re-entry in another
// slice and in other letter case, a stored player, an alias). The bounty and
// the conversion rate take their defaults.
TEST_F(Tourneys, ASummaryWrittenInSlicesLeavesTheRowsOfOneWrittenAtOnce)
{
    std::string players[2], results[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "at once" : "in slices");
        releaseAll();
        m_db->exec("TRUNCATE player, tourney_holdem_summary, tourney_holdem_results;");
        DatabaseVariables::setSummarySlicePlaces(pass == 0 ? 0 : 7);
        int known = 0, aliased = 0;
        DatabaseVariables* vars = getWithAlias(known, aliased);

        Summary big = summary("90", {});
        for (int i = 1; i <= 40; ++i)
            big.places.append(place(wxString::Format("P%02d", i).utf8_str(), i, i <= 4 ? 50 - i : 0));
        big.places.access(2).name = "Known";
        big.places.access(29).name = "aliased";
        big.places.access(24).name = "p05"; // P05's second entry, six slices on
        big.places.access(35).name = "O'Brien\\tab\there";
        wxString text = "Tournament #90", error;
        ASSERT_TRUE(vars->processTourneySummary(big, true, text, error)) << error;
        players[pass] = scalar("SELECT string_agg(id_player || ':' || player_name || ':' || coalesce(id_player_alias, "
                               "0), ',' ORDER BY id_player) FROM player");
        results[pass] = scalar(
            "SELECT string_agg(p.player_name || ':' || r.id_player || ':' || r.id_player_real || ':' || r.val_finish "
            "|| ':' || r.amt_won || ':' || r.date_start || ':' || r.date_end || ':' || r.amt_bounty || ':' || "
            "r.val_curr_conv || ':' || r.flg_sat_seat, ',' ORDER BY r.id_player_real) FROM tourney_holdem_results r "
            "JOIN player p ON p.id_player = r.id_player_real");
        // Rows written by one transaction share its id; six slices, six.
        EXPECT_EQ(scalar("SELECT count(DISTINCT xmin::text) FROM tourney_holdem_results"), pass == 0 ? "1" : "6");
        EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results"), "39");
    }
    EXPECT_EQ(players[0], players[1]);
    EXPECT_EQ(results[0], results[1]);
    // P05's row holds his last place; the defaults are stored.
    EXPECT_NE(results[1].find(",P05:6:6:25:0.00:2012-03-04 09:00:00:2012-03-04 12:00:00:0.00:0.00000000:false,"),
              std::string::npos)
        << results[1];
}

// A slice whose transaction does not commit (refused by a check the server
// makes at commit) leaves no rows; its new players leave the cache, so that
// the next hand with one of them stores the player. The other slices'
// players and results are stored, and the refusal is said once.
TEST_F(Tourneys, ASliceThatDoesNotCommitTakesItsNewPlayersOutOfTheCache)
{
    m_db->exec("CREATE FUNCTION refuse_third() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.val_finish = 3 "
               "THEN RAISE EXCEPTION 'third place refused'; END IF; RETURN NULL; END$$;"
               "CREATE CONSTRAINT TRIGGER refused AFTER INSERT ON tourney_holdem_results DEFERRABLE INITIALLY "
               "DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_third();");
    DatabaseVariables::setSummarySlicePlaces(1);
    DatabaseVariables* vars = get();
    const Summary s = summary("95", {place("Ann", 1, 50), place("Bob", 2, 20), place("Cid", 3, 0)});
    {
        dbtest::LogCapture log;
        wxString text = "Tournament #95", error;
        ASSERT_TRUE(vars->processTourneySummary(s, true, text, error)) << error;
        const std::string written = log.text(), told = "Unable to update tournament #95. Reason: ";
        const size_t at = written.find(told);
        EXPECT_NE(at, std::string::npos) << written;
        EXPECT_EQ(written.find(told, at + 1), std::string::npos) << written;
    }
    DatabaseVariables::setSummarySlicePlaces(0);
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name, ',' ORDER BY r.val_finish) FROM tourney_holdem_results r "
                     "JOIN player p ON p.id_player = r.id_player"),
              "Ann,Bob");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name = 'Cid'"), "0");
    const int ann = vars->getPlayerID("Ann", 100, true, true);
    const int cid = vars->getPlayerID("Cid", 100, true, true);
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT id_player FROM player WHERE player_name = 'Ann'"), std::to_string(ann));
    EXPECT_EQ(scalar("SELECT id_player FROM player WHERE player_name = 'Cid'"), std::to_string(cid));
}

// The database stops taking writes on new sessions (made read-only) while
// the writer's session goes on: a summary whose rows go through a session
// of their own is refused with the one stop of a database that refuses
// writes, not with the server's text, and nothing of it is stored. Once the
// database takes writes again, the same summary is stored whole.
TEST_F(Tourneys, ASummaryADatabaseRefusesStopsTheRunAndIsStoredWholeLater)
{
    const struct
    {
        const char* what;
        int slice; // places a slice; 0: the summary is written at once
    } cases[] = {
        {"at once", 0},
        {"in slices", 1},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseVariables::setSummarySlicePlaces(c.slice);
        const std::string number = std::to_string(80 + k++);
        DatabaseVariables* vars = get();
        vars->getPlayerID("Known", 100, true, true);
        vars->waitForEmpty();
        m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET default_transaction_read_only = on;");
        // The idle sessions go; the writer's, in use, stays.
        ConnectionManager::inst()->clearConnections(true);
        Summary s = summary(number.c_str(), {});
        for (int i = 1; i <= 12; ++i)
            s.places.append(place(wxString::Format("R%s_%02d", number, i).utf8_str(), i, i <= 3 ? 40 - 10 * i : 0));
        s.places.access(4).name = "Known";
        const std::string results = "SELECT count(*) FROM tourney_holdem_results r, tourney_holdem_summary s WHERE "
                                    "r.id_tourney = s.id_tourney AND s.tourney_no = " + number;
        {
            dbtest::LogCapture log;
            wxString text = wxString::FromUTF8("Tournament #" + number), error;
            std::string stop;
            try {
                vars->processTourneySummary(s, true, text, error);
            } catch (const ConnectionLostException& e) {
                stop = e.what();
            }
            EXPECT_EQ(stop.rfind("Database " + m_db->name() + " refuses writes (it is read-only): ", 0), 0u) << stop;
            EXPECT_EQ(log.text().find("Unable to update tournament"), std::string::npos) << log.text();
            EXPECT_EQ(scalar(results), "0");
            EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name LIKE 'R" + number + "%'"), "0");
        }
        m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET default_transaction_read_only = off;");
        releaseAll();
        ConnectionManager::inst()->clearConnections(true);
        vars = get();
        wxString text = wxString::FromUTF8("Tournament #" + number), error;
        bool unchanged = true;
        ASSERT_TRUE(vars->processTourneySummary(s, true, text, error, &unchanged)) << error;
        vars->waitForEmpty();
        EXPECT_FALSE(unchanged);
        EXPECT_EQ(scalar(results), "12");
        releaseAll();
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// Live import keeps its state object over a database that stops taking
// writes on every session, the writer's included, and writes the refused
// summary again once it takes them: the tournament's row gets the summary's
// text, buy-in, count and currency then, and its results, as if the first
// try had never been.
TEST_F(Tourneys, ASummaryRefusedOnEverySessionIsStoredWholeByTheSameState)
{
    DatabaseVariables* vars = get();
    const int id = process(vars, tourneyHand("90", "1", 0, {"Ann", "Bob"}));
    m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET default_transaction_read_only = on;");
    // Every session goes: the writer's comes back read-only as well.
    m_db->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + m_db->name() +
               "' AND pid <> pg_backend_pid();");
    ConnectionManager::inst()->clearConnections(true);

    Summary s = summary("90", {}, 20, 2, 12);
    s.currency = "EUR";
    for (int i = 1; i <= 12; ++i)
        s.places.append(place(wxString::Format("P90_%02d", i).utf8_str(), i, i <= 3 ? 40 - 10 * i : 0));
    s.places.access(0).name = "Ann";
    const std::string row = "summary || '|' || amt_buyin || '|' || amt_rake || '|' || cnt_players || '|' || "
                            "coalesce(tourney_currency, '')";
    {
        dbtest::LogCapture log;
        wxString text = "Tournament #90 summary", error;
        std::string stop;
        try {
            vars->processTourneySummary(s, true, text, error);
        } catch (const ConnectionLostException& e) {
            stop = e.what();
        }
        ASSERT_EQ(stop.rfind("Database " + m_db->name() + " refuses writes (it is read-only): ", 0), 0u) << stop;
        EXPECT_EQ(summaryRow(id, row), "|10.00|1.00|2|USD");
    }
    m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET default_transaction_read_only = off;");
    m_db->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + m_db->name() +
               "' AND pid <> pg_backend_pid();");
    ConnectionManager::inst()->clearConnections(true);

    wxString text = "Tournament #90 summary", error;
    bool unchanged = true;
    ASSERT_TRUE(vars->processTourneySummary(s, true, text, error, &unchanged)) << error;
    vars->waitForEmpty();
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(summaryRow(id, row), "Tournament #90 summary|20.00|2.00|12|EUR");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = " + std::to_string(id)), "13");
    EXPECT_EQ(result(id, "Ann", "val_finish || '|' || amt_won"), "1|30.00");
    releaseAll();
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(Tourneys, OverwriteModeTakesTheSummarysValues)
{
    Options::setBoolean("Import", "OverwriteTournamentSummary", true);
    DatabaseVariables* vars = get();
    ASSERT_TRUE(vars->getOverwriteSummary());
    wxString text, error;
    Summary first = summary("56", {place("Ann", 1, 30, 2, 20, 1, 10, true)});
    ASSERT_TRUE(vars->processTourneySummary(first, true, text, error)) << error;
    int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 56;"));
    Summary second = summary("56", {place("Ann", 0, 12, 0, 0, 3, 30, false), place("Bob", 2, 0)});
    ASSERT_TRUE(vars->processTourneySummary(second, true, text, error)) << error;
    EXPECT_EQ(result(id, "Ann",
                     "val_finish || '|' || amt_won || '|' || cnt_rebuy || '|' || cnt_addon || '|' || amt_addon || "
                     "'|' || flg_sat_seat"),
              "1|12.00|2|3|30.00|false");
    EXPECT_EQ(summaryRow(id, "cnt_players"), "2");
    Options::setBoolean("Import", "OverwriteTournamentSummary", false);
}

// The stored results a later summary merges with are read with their exact
// values: the places it adds keep every stored amount and count to the
// cent, a value missing from a row counts as 0, and the same summary once
// more changes nothing.
TEST_F(Tourneys, LaterPlacesKeepTheStoredValuesExactly)
{
    DatabaseVariables* vars = get();
    wxString text = "Tournament #59", error;
    ASSERT_TRUE(vars->processTourneySummary(summary("59", {place("Ann", 0, 987654321.99, 3, 0.10, 1, 20, true),
                                                           place("Bob", 0, 0.07), place("Cy", 0, 3),
                                                           place("Di", 0, 12.5, 1, 1234.56)}),
                                            true, text, error))
        << error;
    const int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 59;"));
    m_db->exec("UPDATE tourney_holdem_results r SET amt_won = NULL, amt_rebuy = NULL, amt_addon = NULL, cnt_rebuy = "
               "NULL, cnt_addon = NULL, flg_sat_seat = NULL FROM player p WHERE p.id_player = r.id_player_real AND "
               "p.player_name = 'Cy';");
    const Summary placed =
        summary("59", {place("Ann", 1, 0), place("Bob", 2, 0), place("Cy", 3, 0), place("Di", 4, 0)});
    const std::string all =
        "SELECT string_agg(p.player_name || ':' || concat_ws('|', val_finish, amt_won, amt_rebuy, cnt_rebuy, amt_addon, "
        "cnt_addon, flg_sat_seat), ',' ORDER BY p.player_name) FROM tourney_holdem_results r, player p WHERE "
        "p.id_player = r.id_player_real AND r.id_tourney = " +
        std::to_string(id);
    for (int pass = 0; pass < 2; ++pass) {
        releaseAll();
        vars = get();
        bool unchanged = pass == 0;
        ASSERT_TRUE(vars->processTourneySummary(placed, true, text, error, &unchanged)) << error;
        EXPECT_EQ(unchanged, pass == 1);
        EXPECT_EQ(scalar(all), "Ann:1|987654321.99|0.10|3|20.00|1|t,Bob:2|0.07|0.00|0|0.00|0|f,"
                               "Cy:3|0.00|0.00|0|0.00|0|f,Di:4|12.50|1234.56|1|0.00|0|f")
            << pass;
    }
    releaseAll();
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A tournament's stored players are known by a new state object whatever
// their names hold (digits and a colon, other scripts, bytes of an older
// row that are not UTF-8): the same summary in other letter case finds them
// all listed, adds no row and changes nothing.
TEST_F(Tourneys, StoredPlayersAreListedWhateverTheirNamesHold)
{
    DatabaseVariables* vars = get();
    wxString text = "Tournament #63", error;
    const auto named = [&](std::initializer_list<const char*> names) {
        Summary s = summary("63", {});
        for (const char* name : names) {
            s.places.append(place("", s.places.getSize() + 1, s.places.getSize() == 0 ? 30 : 0));
            s.places.access(s.places.getSize() - 1).name = wxString::FromUTF8(name);
        }
        return s;
    };
    ASSERT_TRUE(vars->processTourneySummary(named({"3:x", "12", "Zo\xC3\xAB", "Bob"}), true, text, error)) << error;
    releaseAll();
    m_db->exec("UPDATE player SET player_name = E'Caf\\xE9', player_name_search = E'caf\\xE9' "
               "WHERE player_name = 'Bob';");
    const Summary second = named({"3:X", "12", "ZO\xC3\x8B", "CAF\xC3\x89"});
    vars = get();
    bool unchanged = false;
    ASSERT_TRUE(vars->processTourneySummary(second, true, text, error, &unchanged)) << error;
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_results"), "4");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE id_player > 0"), "4");
    releaseAll();
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(Tourneys, HandRebuysKeepStoredAddons)
{
    DatabaseVariables* vars = get();
    wxString text, error;
    Summary stored = summary("57", {place("Ann", 0, 0, 1, 10, 1, 10)});
    ASSERT_TRUE(vars->processTourneySummary(stored, true, text, error)) << error;
    int id = std::stoi(scalar("SELECT id_tourney FROM tourney_holdem_summary WHERE tourney_no = 57;"));

    // A rebuy reported by the hands: added to the stored values on the
    // first report; later reports write the running totals.
    Summary fromHands;
    fromHands.site_id = 100;
    Place rebuy = place("Ann", 0, 0, 1, 10);
    rebuy.rebuys_known = true;
    rebuy.created_by_rebuy = true;
    fromHands.places.append(rebuy);
    process(vars, tourneyHand("57", "1", 0, {"Ann"}), fromHands);
    EXPECT_EQ(result(id, "Ann", "cnt_rebuy || '|' || amt_rebuy || '|' || cnt_addon || '|' || amt_addon"),
              "2|20.00|1|10.00");

    fromHands.places.access(0).rebuys_known = true;
    fromHands.places.access(0).rebuy_count = 3;
    fromHands.places.access(0).rebuy_amount = 30;
    fromHands.places.access(0).addon_count = 0;
    fromHands.places.access(0).addon_amount = 0;
    process(vars, tourneyHand("57", "2", 1, {"Ann"}), fromHands);
    EXPECT_EQ(result(id, "Ann", "cnt_rebuy || '|' || amt_rebuy || '|' || cnt_addon || '|' || amt_addon"),
              "3|30.00|1|10.00");
}

} // namespace

namespace {

TEST_F(Tourneys, TableTypesOfAnotherDatabaseAreItsOwn)
{
    vltest::PgTestDatabase otherDb;
    wxString other = dbtest::addDatabase(wxString::Format("Other%d", ++s_serial), otherDb.name());
    DatabaseVariables* vars = get(other);
    wxString description = TourneyDetect::getTableTypeDesc(1, 6, TourneyDetect::TVAL_SPEED_TURBO, "");
    Summary s = summary("58", {place("Ann", 1, 10)});
    s.table_type_text = description;
    wxString text, error;
    ASSERT_TRUE(vars->processTourneySummary(s, true, text, error)) << error;
    std::string quoted = "'" + description.utf8_string() + "'";
    std::string id = otherDb.scalar("SELECT id_table_type FROM tourney_table_type WHERE description = " + quoted);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(otherDb.scalar("SELECT id_table_type FROM tourney_holdem_summary WHERE tourney_no = 58;"), id);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_table_type WHERE description = " + quoted), "0");
}

} // namespace
