// The hand writer against a real database: hands built by the hand model go
// in as rows of every table, duplicates are recognised, and a hand the
// database refuses fails alone.
#include "PgSupport.h"
#include "FreshSettings.h"
#include "StderrCapture.h"
#include "StoredRowsCheck.h"

#include "Import/DatabaseVariables.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "HandWriterSupport.h"
#include "Import/ImportOptions.h"
#include "Import/ImportParseAhead.h"

#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace writertest;

namespace {

class HandWriter : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase(wxString::Format("Writer%d", ++s_serial), m_db->name());
    }
    void TearDown() override { m_db.reset(); }

    // Imports the hands in one run; the result codes that checkResults gave,
    // counted by code. Every hand is taken for sending (process gives 2),
    // or, with processCodes, the codes process gave are counted there.
    // The writer uses connections COPY connections; into database (this
    // test's own unless named).
    std::map<int, int> import(const std::vector<HandSpec>& hands, bool immediate,
                              std::vector<std::string>* errors = nullptr, std::map<int, int>* processCodes = nullptr,
                              int connections = 1, const wxString& database = wxString())
    {
        std::map<int, int> codes;
        HandHistoryDatabaseImport writer(immediate);
        HandMaker maker;
        const wxString name = database.empty() ? m_name : database;
        writer.listenTo(&maker.model, &maker.parser, name, name);
        wxString err;
        EXPECT_TRUE(writer.processBegin(connections, err)) << err;
        auto collect = [&]() {
            for (;;)
            {
                wxString text;
                int code = writer.checkResults(text);
                if (code == 1)
                    break;
                ++codes[code];
                if (code == 3 && errors)
                    errors->push_back(text.utf8_string());
            }
        };
        for (const HandSpec& spec : hands)
        {
            wxString text;
            const int code = writer.process(maker.hand(spec), text);
            if (processCodes)
                ++(*processCodes)[code];
            else
                EXPECT_EQ(code, 2) << text;
            collect();
        }
        for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
            collect();
        collect();
        EXPECT_TRUE(writer.processEnd(err)) << err;
        return codes;
    }

    // Imports the hands as the manual import gives them (parsed ahead, one
    // item) on four connections; the codes checkResults gave, counted.
    // given is called after each hand with how many were given.
    std::map<int, int> importParsed(const std::vector<HandSpec>& hands, const wxString& database,
                                    const std::function<void(size_t given)>& given = {})
    {
        std::map<int, int> codes;
        HandHistoryDatabaseImport writer(false);
        HandMaker maker;
        writer.listenTo(&maker.model, &maker.parser, database, database);
        wxString err;
        EXPECT_TRUE(writer.processBegin(4, err)) << err;
        auto collect = [&]() { collectResults(writer, codes); };
        for (size_t n = 0; n < hands.size(); ++n)
        {
            auto parsed = std::make_unique<ImportParsedHand>();
            parsed->hand = maker.hand(hands[n]);
            EXPECT_EQ(writer.processParsed(parsed, err), 2) << err;
            collect();
            if (given)
                given(n + 1);
        }
        writer.endItem();
        for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
            collect();
        collect();
        EXPECT_TRUE(writer.processEnd(err)) << err;
        return codes;
    }

    // Counts by code what checkResults gives, until it has nothing more to
    // tell (1).
    static void collectResults(HandHistoryDatabaseImport& writer, std::map<int, int>& codes)
    {
        wxString text;
        for (int code; (code = writer.checkResults(text)) != 1;)
            ++codes[code];
    }

    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    // Taken from another database: the server refuses new sessions of this
    // one (allow false), as one that is down does, or takes them again.
    void allowConnections(bool allow)
    {
        PGconn* admin = PQconnectdb("dbname=postgres");
        PGresult* result = PQexec(
            admin, ("ALTER DATABASE \"" + m_db->name() + "\" ALLOW_CONNECTIONS " + (allow ? "true" : "false")).c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(admin);
        PQclear(result);
        PQfinish(admin);
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    static int s_serial;
};
int HandWriter::s_serial = 0;

TEST_F(HandWriter, BatchOfHandsFillsEveryTable)
{
    HandSpec odd = spec("1003");
    odd.button = "Tab\tBack\\slash 'q'\nline";
    odd.raw = "PokerStars Hand #1003: with a tab\there and a \\ backslash";
    std::map<int, int> codes = import({spec("1001"), spec("1002"), odd}, false);
    EXPECT_EQ(codes, (std::map<int, int>{{2, 3}}));

    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "3");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics"), "9");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_detail"), "9");
    // Only the button's hole cards are known.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_combinations"), "3");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_histories"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name = E'Tab\\tBack\\\\slash ''q''\\nline'"), "1");

    // The button's view of hand 1001.
    const std::string btn = "(SELECT id_player FROM player WHERE player_name = 'Btn')";
    const std::string row = " FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h USING (id_hand) "
                            "WHERE h.hand_no = 1001 AND s.id_player = ";
    EXPECT_EQ(scalar("SELECT flg_p_first_raise || ' ' || flg_vpip || ' ' || flg_steal_att || ' ' || flg_f_bet || ' ' "
                     "|| flg_f_cbet_opp || ' ' || flg_f_cbet || ' ' || amt_won || ' ' || \"position\"" + row + btn),
              "true true true true true true 7.00 0");
    const std::string bb = "(SELECT id_player FROM player WHERE player_name = 'Bb')";
    EXPECT_EQ(scalar("SELECT flg_blind_b || ' ' || flg_blind_def_opp || ' ' || flg_p_ccall || ' ' || cnt_p_call || ' ' "
                     "|| flg_f_check || ' ' || flg_f_fold || ' ' || enum_f_cbet_action || ' ' || enum_folded || ' ' || "
                     "amt_won || ' ' || \"position\"" + row + bb),
              "true true false 1 true true F F -6.00 8");
    const std::string sb = "(SELECT id_player FROM player WHERE player_name = 'Sb')";
    EXPECT_EQ(scalar("SELECT flg_sb_steal_fold || ' ' || flg_p_fold || ' ' || flg_f_saw || ' ' || enum_folded" + row + sb),
              "true true false P");
    EXPECT_EQ(scalar("SELECT amt_pot || ' ' || cnt_players || ' ' || cnt_players_f || ' ' || (id_winner = " + btn +
                     ") FROM holdem_hand_summary WHERE hand_no = 1001"),
              "13.00 3 2 true");
    EXPECT_EQ(scalar("SELECT history FROM holdem_hand_histories"),
              "PokerStars Hand #1003: with a tab\there and a \\ backslash\n");
    // Every player's rows point at a session that was written.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics s WHERE NOT EXISTS (SELECT 1 FROM "
                     "holdem_table_session_summary t WHERE t.id_session = s.id_session)"),
              "0");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A player set as another's alias: his hand's rows count under the main
// player (the winner too), and his statistics keep his own id as well.
TEST_F(HandWriter, AnAliasCountsUnderItsMainPlayerAndKeepsItsOwnId)
{
    m_db->exec("INSERT INTO player VALUES (50, 100, 'Main', 'main', 0, 0, 0, FALSE), "
               "(51, 100, 'Btn', 'btn', 50, 0, 0, FALSE);");
    EXPECT_EQ(import({spec("1001")}, false), (std::map<int, int>{{2, 1}}));
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || ' ' || s.id_player || ' ' || s.id_player_real, ', ' ORDER BY "
                     "p.player_name) FROM holdem_hand_player_statistics s JOIN player p ON p.id_player = "
                     "s.id_player_real"),
              "Bb 53 53, Btn 50 51, Sb 52 52");
    EXPECT_EQ(scalar("SELECT string_agg(id_player::text, ' ' ORDER BY seat) FROM holdem_hand_player_detail"), "50 52 53");
    EXPECT_EQ(scalar("SELECT id_winner FROM holdem_hand_summary"), "50");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A database whose own setting reads backslashes in quoted text as escapes:
// the writer's sessions turn it on, so names ending in a backslash or made
// to close their literal early are stored as they are.
TEST_F(HandWriter, PlayerNamesWithBackslashesOnADatabaseThatEscapesThem)
{
    m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET standard_conforming_strings = off;");
    m_db->closeSession();
    ASSERT_EQ(scalar("SHOW standard_conforming_strings"), "off");
    HandSpec endsInBackslash = spec("1101");
    endsInBackslash.button = "Btn\\";
    HandSpec closesEarly = spec("1102");
    closesEarly.button = "x\\'); DELETE FROM player; --";
    std::map<int, int> codes = import({endsInBackslash, closesEarly}, false);
    EXPECT_EQ(codes, (std::map<int, int>{{2, 2}}));
    EXPECT_EQ(scalar("SELECT string_agg(player_name, '|' ORDER BY player_name) FROM player WHERE id_player > 0"),
              "Bb|Btn\\|Sb|x\\'); DELETE FROM player; --");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "2");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(HandWriter, DuplicatesAreReportedAndStoredOnce)
{
    EXPECT_EQ(import({spec("2002")}, false), (std::map<int, int>{{2, 1}}));
    // A batch of three whose second hand is stored already; then a batch made
    // only of duplicates, and the same hand twice in one batch.
    EXPECT_EQ(import({spec("2001"), spec("2002"), spec("2003")}, false), (std::map<int, int>{{2, 2}, {4, 1}}));
    EXPECT_EQ(import({spec("2001"), spec("2003")}, false), (std::map<int, int>{{4, 2}}));
    EXPECT_EQ(import({spec("2004"), spec("2004")}, true), (std::map<int, int>{{2, 1}, {4, 1}}));
    EXPECT_EQ(import({spec("2005"), spec("2005")}, false), (std::map<int, int>{{2, 1}, {4, 1}}));

    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ',' ORDER BY hand_no) FROM holdem_hand_summary"),
              "2001,2002,2003,2004,2005");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics"), "15");
    // The duplicates' shares were taken out of the sessions again.
    EXPECT_EQ(scalar("SELECT sum(cnt_hands) FROM holdem_table_session_summary"), "15");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A duplicate's share of its sessions (amounts, winners, players, players
// who saw the flop) is taken out again whole: the sessions read as before,
// whether the hand is stored already or comes twice in one batch.
TEST_F(HandWriter, DuplicatesLeaveTheSessionsAsTheyWere)
{
    EXPECT_EQ(import({spec("2101"), spec("2102")}, false), (std::map<int, int>{{2, 2}}));
    const std::string sessions = "SELECT string_agg(concat_ws(' ', id_player, amt_won, amt_pot, amt_rake, amt_mgr, "
                                 "cnt_hands, cnt_hands_won, cnt_ttl_players, cnt_ttl_players_flop), ', ' ORDER BY "
                                 "id_player, id_session) FROM holdem_table_session_summary";
    const std::string before = scalar(sessions);
    ASSERT_FALSE(before.empty());
    for (bool immediate : {false, true})
    {
        EXPECT_EQ(import({spec("2101"), spec("2102"), spec("2101")}, immediate), (std::map<int, int>{{4, 3}}));
        EXPECT_EQ(scalar(sessions), before) << (immediate ? "immediate" : "batched");
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The import state keeps a hand's number only until the database holds the
// hand: stored and duplicate hands leave nothing behind, in both modes.
TEST_F(HandWriter, HandsTheDatabaseHoldsLeaveTheImportState)
{
    typedef HandHistoryDatabaseImport::DatabaseVariables Vars;
    Vars* vars = Vars::get(m_name, nullptr, false);
    const struct
    {
        std::vector<HandSpec> hands;
        bool immediate;
        std::map<int, int> codes;
    } runs[] = {
        {{spec("6001"), spec("6002")}, false, {{2, 2}}},
        {{spec("6003")}, true, {{2, 1}}},
        {{spec("6001"), spec("6002"), spec("6004")}, false, {{2, 1}, {4, 2}}},
        {{spec("6003")}, true, {{4, 1}}},
    };
    for (const auto& run : runs)
    {
        EXPECT_EQ(import(run.hands, run.immediate), run.codes);
        EXPECT_EQ(vars->registeredHandCount(), 0);
    }
    Vars::release(vars);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(HandWriter, DuplicateAddsHoleCardsTheStoredCopyLacks)
{
    import({spec("3001")}, false);
    HandSpec shown = spec("3001");
    shown.bbCards = "Qs Qc";
    // The server's notices reach the standard error: the completion sends no
    // statement out of place ("there is no transaction in progress").
    vltest::StderrCapture capture;
    const std::map<int, int> codes = import({shown}, false);
    const std::string notices = capture.text();
    EXPECT_EQ(codes, (std::map<int, int>{{4, 1}}));
    EXPECT_EQ(notices.find("WARNING"), std::string::npos) << notices;
    const std::string bb = "(SELECT id_player FROM player WHERE player_name = 'Bb')";
    EXPECT_EQ(scalar("SELECT (id_holecard <> 0) FROM holdem_hand_player_statistics WHERE id_player = " + bb), "t");
    EXPECT_EQ(scalar("SELECT (holecard_1 <> 0 AND holecard_2 <> 0) FROM holdem_hand_player_detail WHERE id_player = " +
                     bb),
              "t");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A hand whose amounts do not fit the tables fails on its own: the other
// hands of its batch are stored, and nothing of it is.
TEST_F(HandWriter, RefusedHandFailsAloneAndLeavesNoRows)
{
    HandSpec huge = spec("4002");
    huge.stack = 50000000;
    huge.raiseTo = 30000000;
    huge.flopBet = 1000000;
    std::vector<std::string> errors;
    // The won amount is beyond what its column holds: the hand is refused
    // before it is sent, with the column and the figure.
    std::map<int, int> sent;
    std::map<int, int> codes = import({spec("4001"), huge, spec("4003")}, false, &errors, &sent);
    EXPECT_EQ(codes, (std::map<int, int>{{2, 2}, {3, 1}}));
    EXPECT_EQ(sent, (std::map<int, int>{{2, 2}, {3, 1}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("4002"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Amount beyond what the database holds"), std::string::npos) << errors[0];
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ',' ORDER BY hand_no) FROM holdem_hand_summary"), "4001,4003");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics"), "6");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_detail"), "6");

    // Immediate mode: the same, one hand at a time.
    errors.clear();
    HandSpec huge2 = huge;
    huge2.handNo = "4005";
    sent.clear();
    codes = import({spec("4004"), huge2}, true, &errors, &sent);
    EXPECT_EQ(codes, (std::map<int, int>{{2, 1}, {3, 1}}));
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "3");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(HandWriter, ObservedHandsFollowTheOptionOnlyInImmediateMode)
{
    ImportOptions::importObservedHands(false);
    HandSpec observed = spec("6001");
    observed.heroCards = false;
    {
        HandMaker maker;
        HandHistoryDatabaseImport writer(true);
        writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
        wxString err;
        ASSERT_TRUE(writer.processBegin(1, err)) << err;
        const HandHistoryDatabase::hand_info& hand = maker.hand(observed);
        ASSERT_TRUE(hand.observed);
        wxString text;
        EXPECT_EQ(writer.process(hand, text), 1);
        EXPECT_EQ(writer.checkResults(text), 1);
        EXPECT_TRUE(writer.processEnd(err)) << err;
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "0");
    EXPECT_EQ(import({observed}, false), (std::map<int, int>{{2, 1}}));
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_combinations"), "0");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// Two runs at once on one database take their hand ids from the same
// counters, so neither refuses the other's hands.
TEST_F(HandWriter, TwoRunsOnOneDatabaseShareTheIds)
{
    HandMaker makerA, makerB;
    HandHistoryDatabaseImport a(false), b(true);
    a.listenTo(&makerA.model, &makerA.parser, m_name, m_name);
    b.listenTo(&makerB.model, &makerB.parser, m_name, m_name);
    wxString err;
    ASSERT_TRUE(a.processBegin(1, err)) << err;
    ASSERT_TRUE(b.processBegin(1, err)) << err;
    wxString text;
    EXPECT_EQ(a.process(makerA.hand(spec("8001")), text), 2);
    EXPECT_EQ(b.process(makerB.hand(spec("8002")), text), 2);
    EXPECT_EQ(a.process(makerA.hand(spec("8003")), text), 2);
    EXPECT_EQ(b.process(makerB.hand(spec("8004")), text), 2);
    std::map<int, int> codes;
    for (HandHistoryDatabaseImport* writer : {&a, &b})
    {
        for (int guard = 0; guard < 100000; ++guard)
        {
            int code = writer->checkResults(text);
            if (code != 1)
                ++codes[code];
            else if (writer->isFlushed())
                break;
        }
        EXPECT_TRUE(writer->processEnd(err)) << err;
    }
    EXPECT_EQ(codes, (std::map<int, int>{{2, 4}}));
    EXPECT_EQ(scalar("SELECT count(DISTINCT id_hand) FROM holdem_hand_summary"), "4");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// Rows that another program stored under the ids this run hands out: the
// batch moves past them and is stored under new ids.
TEST_F(HandWriter, IdsTakenByAnotherWriterAreSkipped)
{
    HandMaker maker;
    HandHistoryDatabaseImport writer(false);
    writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
    wxString err;
    ASSERT_TRUE(writer.processBegin(1, err)) << err;
    m_db->exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) "
               "VALUES (1, 100, 1, 1, 99, now()), (2, 100, 1, 1, 98, now())");
    wxString text;
    EXPECT_EQ(writer.process(maker.hand(spec("9001")), text), 2);
    EXPECT_EQ(writer.process(maker.hand(spec("9002")), text), 2);
    std::map<int, int> codes;
    for (int guard = 0; guard < 100000; ++guard)
    {
        int code = writer.checkResults(text);
        if (code != 1)
            ++codes[code];
        else if (writer.isFlushed())
            break;
    }
    EXPECT_TRUE(writer.processEnd(err)) << err;
    EXPECT_EQ(codes, (std::map<int, int>{{2, 2}}));
    EXPECT_EQ(scalar("SELECT string_agg(id_hand::text, ',' ORDER BY id_hand) FROM holdem_hand_summary WHERE hand_no "
                     "> 9000"),
              "3,4");
    // Every row of the two hands moved with them.
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_hand IN (3, 4)"), "6");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_detail WHERE id_hand IN (3, 4)"), "6");
    for (const char* table : {"holdem_hand_player_statistics", "holdem_hand_player_detail",
                              "holdem_hand_player_combinations"})
        EXPECT_EQ(scalar(std::string("SELECT count(*) FROM ") + table + " WHERE id_hand NOT IN (3, 4)"), "0")
            << table;
    // The other writer's bare rows go first: the rest is this writer's.
    m_db->exec("DELETE FROM holdem_hand_summary WHERE id_hand IN (1, 2)");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The manual writer's batches commit without waiting for the disk: a batch
// is told imported, and its file written, only once the server shows its
// commit on disk, read after a later batch's COMMIT or carried there when
// nothing else is on its way. When every session the writer had has ended
// meanwhile (as a restart of the server ends them), nothing vouches for the
// batch: it is looked up on a new session and carried to disk there; with
// the server away its hands are in doubt, not told, and its file stays
// unwritten.
TEST_F(HandWriter, ManualBatchIsToldOnlyOnceItsCommitIsOnDisk)
{
    const struct
    {
        const char* when;
        bool laterBatch;
        bool sessionsEnd;
        bool away;
    } cases[] = {{"by a later batch's commit", true, false, false},
                 {"at the flush", false, false, false},
                 {"the sessions ended meanwhile", false, true, false},
                 {"the sessions ended and the server away", false, true, true}};
    int serial = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        HandHistoryDatabaseImport writer(false);
        HandMaker maker;
        writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
        wxString err;
        ASSERT_TRUE(writer.processBegin(2, err)) << err;
        std::map<int, int> codes;
        auto collect = [&] { collectResults(writer, codes); };
        // One batch of three hands of item 0, sent by the first flush and
        // committed by the wait for every connection.
        const int first = 9000 + 100 * ++serial;
        for (int n = 0; n < 3; ++n)
        {
            wxString text;
            EXPECT_EQ(writer.process(maker.hand(spec(std::to_string(first + n))), text), 2) << text;
        }
        writer.endItem();
        EXPECT_FALSE(writer.isFlushed());
        writer.findEmptyConnection(true);
        collect();
        ASSERT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no BETWEEN " + std::to_string(first) +
                         " AND " + std::to_string(first + 2)),
                  "3");
        EXPECT_EQ(codes, (std::map<int, int>{})) << "told before the server showed it on disk";
        EXPECT_FALSE(writer.itemWritten(0));
        if (c.laterBatch)
        {
            // A COMMIT from elsewhere that waits for the disk carries the
            // first batch there; the next batch's reading shows it.
            m_db->exec("BEGIN; SET LOCAL synchronous_commit TO on; SELECT pg_logical_emit_message(true, 'test', ''); "
                       "COMMIT;");
            wxString text;
            EXPECT_EQ(writer.process(maker.hand(spec(std::to_string(first + 3))), text), 2) << text;
            writer.endItem();
            EXPECT_FALSE(writer.isFlushed());
            writer.findEmptyConnection(true);
            collect();
            EXPECT_EQ(codes, (std::map<int, int>{{2, 3}}));
            EXPECT_TRUE(writer.itemWritten(0));
            EXPECT_FALSE(writer.itemWritten(1));
        }
        // Where the server's log ends once every batch is committed: the
        // flush carries it to disk, the unwaited COMMITs with it.
        const std::string logEnd = scalar("SELECT pg_current_wal_insert_lsn()");
        if (c.away)
            allowConnections(false);
        if (c.sessionsEnd)
            m_db->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                       "pid <> pg_backend_pid()");
        try
        {
            for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
                collect();
        }
        catch (const ConnectionLostException&)
        {
            EXPECT_TRUE(c.away);
        }
        collect();
        if (c.away)
            allowConnections(true);
        else
        {
            EXPECT_EQ(scalar("SELECT pg_current_wal_flush_lsn() >= '" + logEnd + "'"), "t");
        }
        EXPECT_EQ(writer.itemWritten(c.laterBatch ? 1 : 0), !c.away);
        EXPECT_TRUE(writer.processEnd(err)) << err;
        collect();
        const int all = c.laterBatch ? 4 : 3;
        const std::map<int, int> told = c.away ? std::map<int, int>() : std::map<int, int>{{2, all}};
        EXPECT_EQ(codes, told);
        EXPECT_EQ(writer.handsInDoubt(), c.away ? 3 : 0);
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// New players are committed without waiting for the disk, until a batch of
// hands carries them there. A server that fails meanwhile loses them (here:
// deleted once committed) while the import state, which outlives the outage,
// keeps their ids: the first batch whose hands point at them stores them
// again, with the same ids and names, in its own transaction.
TEST_F(HandWriter, NewPlayersLostBeforeAHandCarriedThemToDiskAreStoredWithIt)
{
    DatabaseVariables* vars = DatabaseVariables::get(m_name, nullptr, false);
    std::string ids;
    for (const char* name : {"Btn", "Sb", "Bb"})
        ids += (ids.empty() ? "" : ",") + std::to_string(vars->getPlayerID(name, 100, false, false));
    vars->waitForEmpty();
    ASSERT_EQ(scalar("SELECT count(*) FROM player WHERE id_player IN (" + ids + ")"), "3");
    m_db->exec("DELETE FROM player WHERE id_player IN (" + ids + ")");

    EXPECT_EQ(import({spec("1001"), spec("1002")}, false), (std::map<int, int>{{2, 2}}));
    EXPECT_EQ(scalar("SELECT string_agg(player_name, ',' ORDER BY id_player) FROM player WHERE id_player IN (" + ids +
                     ")"),
              "Btn,Sb,Bb");
    EXPECT_EQ(scalar("SELECT count(DISTINCT id_player) FROM holdem_hand_player_statistics WHERE id_player IN (" + ids +
                     ")"),
              "3");
    DatabaseVariables::release(vars);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A live hand commits without waiting for the disk and the writer keeps it
// until the server shows it there. A server that fails first loses it: here
// its rows are deleted and every session of the database is ended, as a
// restart ends them. The hand is stored again, once and told once, by the
// next hand's write or by the run's end, whichever comes first. A server
// still away at the run's end leaves it in doubt, and the next run rebuilds
// the sessions that counted it.
TEST_F(HandWriter, LiveHandTheServerLosesIsStoredAgainOnce)
{
    struct Case
    {
        const char* when;
        bool nextHand;
        bool away;
    };
    const Case cases[] = {{"with the next hand", true, false},
                          {"at the run's end", false, false},
                          {"the server away at the run's end", false, true}};
    int serial = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.when);
        dbtest::LogCapture log;
        const std::string lost = std::to_string(8100 + 10 * ++serial), next = std::to_string(8101 + 10 * serial);
        HandHistoryDatabaseImport writer(true);
        HandMaker maker;
        writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
        wxString err;
        ASSERT_TRUE(writer.processBegin(1, err)) << err;
        std::map<int, int> codes;
        auto collect = [&] { collectResults(writer, codes); };
        wxString text;
        EXPECT_EQ(writer.process(maker.hand(spec(lost)), text), 2) << text;
        collect();
        ASSERT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = " + lost), "1");
        const std::string ids = "(SELECT id_hand FROM holdem_hand_summary WHERE hand_no = " + lost + ")";
        for (const char* table : {"holdem_hand_player_statistics", "holdem_hand_player_detail",
                                  "holdem_hand_player_combinations", "holdem_hand_histories", "holdem_hand_summary"})
            m_db->exec(std::string("DELETE FROM ") + table + " WHERE id_hand IN " + ids);
        if (c.away)
            allowConnections(false);
        m_db->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                   "pid <> pg_backend_pid()");
        if (c.nextHand)
        {
            EXPECT_EQ(writer.process(maker.hand(spec(next)), text), 2) << text;
            collect();
            // Stored again before the next hand is told stored.
            EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = " + lost), "1");
        }
        for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
            collect();
        EXPECT_TRUE(writer.processEnd(err)) << err;
        collect();
        EXPECT_EQ(codes, (std::map<int, int>{{2, c.nextHand ? 2 : 1}})) << log.text();
        if (c.away)
        {
            allowConnections(true);
            EXPECT_EQ(writer.handsInDoubt(), 1);
            EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = " + lost), "0");
            EXPECT_EQ(log.count("they are stored again"), 0) << log.text();
            // The next run finds the last one unfinished and rebuilds its
            // sessions from the hands.
            HandHistoryDatabaseImport after(true);
            after.listenTo(&maker.model, &maker.parser, m_name, m_name);
            ASSERT_TRUE(after.processBegin(1, err)) << err;
            EXPECT_TRUE(after.processEnd(err)) << err;
            continue;
        }
        EXPECT_EQ(writer.handsInDoubt(), 0);
        EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no IN (" + lost + ", " + next + ")"),
                  c.nextHand ? "2" : "1");
        EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_hand IN " + ids), "3");
        EXPECT_EQ(log.count("The server lost 1 hands committed without waiting for the disk"), 1) << log.text();
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The run's end carries the live hands kept since their unwaited COMMIT to
// disk before it lets them go (their file may be moved or deleted next): the
// server's log is on disk past where it ended once they were committed.
TEST_F(HandWriter, LiveHandsAreOnDiskWhenTheRunEnds)
{
    HandHistoryDatabaseImport writer(true);
    HandMaker maker;
    writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
    wxString err;
    ASSERT_TRUE(writer.processBegin(1, err)) << err;
    for (const char* number : {"8501", "8502"})
    {
        wxString text;
        EXPECT_EQ(writer.process(maker.hand(spec(number)), text), 2) << text;
    }
    const std::string logEnd = scalar("SELECT pg_current_wal_insert_lsn()");
    for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
        for (wxString text; writer.checkResults(text) != 1;)
        {
        }
    EXPECT_TRUE(writer.processEnd(err)) << err;
    EXPECT_EQ(writer.handsInDoubt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no IN (8501, 8502)"), "2");
    EXPECT_EQ(scalar("SELECT pg_current_wal_flush_lsn() >= '" + logEnd + "'"), "t");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A hand the writer cannot place (its limit, or its date, which sessions
// are matched by) is an error and nothing of it is written.
TEST_F(HandWriter, HandThatCannotBePlacedIsAnErrorAndNothingIsWritten)
{
    struct Case
    {
        const char* what;
        void (*spoil)(HandHistoryDatabase::hand_info&);
        const char* error;
    };
    const Case cases[] = {
        {"limit", [](HandHistoryDatabase::hand_info& h) { h.limit = "no limit text at all"; },
         "Invalid limit (no limit text at all) for hand #5001"},
        {"date", [](HandHistoryDatabase::hand_info& h) { h.date = wxDateTime(); }, "Invalid date for hand #5001"},
    };
    for (const Case& c : cases)
    {
        HandMaker maker;
        HandHistoryDatabaseImport writer(false);
        writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
        wxString err;
        ASSERT_TRUE(writer.processBegin(1, err)) << err;
        HandHistoryDatabase::hand_info hand = maker.hand(spec("5001"));
        c.spoil(hand);
        wxString text;
        EXPECT_EQ(writer.process(hand, text), 3) << c.what;
        wxString pending;
        EXPECT_EQ(writer.checkResults(pending), 3) << c.what;
        EXPECT_EQ(pending, c.error);
        while (!writer.isFlushed())
            writer.checkResults(text);
        EXPECT_TRUE(writer.processEnd(err)) << err;
        EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "0") << c.what;
        EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table_session_summary"), "0") << c.what;
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// Two batches in flight on two connections store what one connection
// stores, row for row: the same ids, sessions and duplicates, also where a
// batch repeats hands of the batch just sent, or of one stored earlier.
TEST_F(HandWriter, TwoConnectionsStoreWhatOneStores)
{
    std::vector<HandSpec> hands;
    const char* buttons[] = {"Btn", "Btn Two", "Btn Three"};
    auto add = [&](int from, int to) {
        for (int n = from; n <= to; ++n) {
            HandSpec hand = spec(std::to_string(70000 + n));
            hand.button = buttons[n % 3];
            if (n % 4 == 0)
                hand.bbCards = "Qs Qc";
            hands.push_back(hand);
        }
    };
    // Batches of 100: the second repeats the first; the fifth and sixth hold
    // new hands, repeats of the third and hands twice over.
    add(1, 100);
    add(1, 100);
    add(101, 300);
    add(401, 430);
    add(201, 260);
    add(431, 440);
    add(431, 440);
    add(441, 520);
    const std::map<int, int> expected = {{2, 420}, {4, 170}};

    vltest::PgTestDatabase second;
    const wxString secondName = dbtest::addDatabase(wxString::Format("Writer%d", ++s_serial), second.name());
    EXPECT_EQ(import(hands, false, nullptr, nullptr, 1), expected);
    EXPECT_EQ(import(hands, false, nullptr, nullptr, 2, secondName), expected);
    // Every hand once more: all duplicates, on two connections.
    EXPECT_EQ(import(hands, false, nullptr, nullptr, 2, secondName), (std::map<int, int>{{4, 590}}));

    const char* const tables[] = {
        "SELECT string_agg(concat_ws(' ', id_hand, hand_no, id_winner), ',' ORDER BY id_hand) FROM holdem_hand_summary",
        "SELECT string_agg(concat_ws(' ', id_hand, id_player, id_session, id_holecard, amt_won), ',' ORDER BY id_hand, "
        "id_player) FROM holdem_hand_player_statistics",
        "SELECT count(*) || ' ' || count(DISTINCT id_hand) FROM holdem_hand_player_detail",
        "SELECT string_agg(concat_ws(' ', id_hand, id_player), ',' ORDER BY id_hand, id_player) FROM "
        "holdem_hand_player_combinations",
        "SELECT string_agg(concat_ws(' ', id_session, id_player, cnt_hands, amt_won, amt_pot), ',' ORDER BY "
        "id_session) FROM holdem_table_session_summary",
    };
    for (const char* sql : tables) {
        const std::string one = scalar(sql);
        EXPECT_FALSE(one.empty()) << sql;
        EXPECT_EQ(second.scalar(sql), one) << sql;
    }
    EXPECT_EQ(second.scalar("SELECT count(*) FROM holdem_hand_summary"), "420");
    EXPECT_EQ(second.scalar("SELECT sum(cnt_hands) FROM holdem_table_session_summary"), "1260");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    EXPECT_STORED_ROWS_CONSISTENT(second.conninfo());
}

// The detail and history rows go in the columns' binary forms where the
// tables are the shipped ones; a database whose tables hold other column
// types gets the same rows as text, which the server converts.
TEST_F(HandWriter, RowsReachTablesOfAnotherLayoutWhole)
{
    std::vector<HandSpec> hands;
    for (int n = 1; n <= 150; ++n) {
        HandSpec hand = spec(std::to_string(81000 + n));
        hand.stack = 100 + n * 0.37;
        hand.raw = "Hand #" + std::to_string(n) + ": a tab\there, a \\ backslash";
        if (n % 3 == 0)
            hand.bbCards = "Ah Kd";
        hands.push_back(hand);
    }
    const std::map<int, int> expected = {{2, 150}};
    EXPECT_EQ(import(hands, false, nullptr, nullptr, 2), expected);
    const char* const histories = "SELECT string_agg(id_hand || ' ' || md5(history), ',' ORDER BY id_hand) FROM "
                                  "holdem_hand_histories";
    const std::string storedHistories = scalar(histories);
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_histories WHERE history LIKE '%a tab' || chr(9) || "
                     "'here, a \\\\ backslash' || chr(10)"),
              "150");
    // Every column of every detail row, amt_before at the shipped table's
    // scale.
    const char* const rows = "SELECT string_agg(concat_ws(' ', id_hand, id_player, seat, holecard_1, holecard_2, "
                             "amt_before::numeric(11,2), amt_blind, amt_p_bet, amt_bet_ttl, id_action_p, "
                             "flg_f_first, flg_p_reserved, val_p_raise_facing_pos, amt_p_raise_made), ',' "
                             "ORDER BY id_hand, id_player) FROM holdem_hand_player_detail";
    const std::string stored = scalar(rows);
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_detail WHERE amt_before > 0 AND amt_blind > 0"), "300");

    for (const char* change : {"ALTER TABLE holdem_hand_player_detail ALTER COLUMN seat TYPE integer, "
                               "ALTER COLUMN amt_before TYPE numeric(14,3)",
                               "ALTER TABLE holdem_hand_histories ALTER COLUMN id_hand TYPE bigint"}) {
        SCOPED_TRACE(change);
        vltest::PgTestDatabase other;
        other.exec(change);
        const wxString otherName = dbtest::addDatabase(wxString::Format("Writer%d", ++s_serial), other.name());
        EXPECT_EQ(import(hands, false, nullptr, nullptr, 2, otherName), expected);
        EXPECT_EQ(other.scalar(rows), stored);
        EXPECT_EQ(other.scalar("SELECT count(*) FROM holdem_hand_player_detail"), "450");
        EXPECT_EQ(other.scalar(histories), storedHistories);
        EXPECT_STORED_ROWS_CONSISTENT(other.conninfo());
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A hand that a batch still being written holds is a duplicate in the later
// batch, even when the later batch could be written first: here another
// session holds the first batch's first hand number uncommitted, so that
// batch waits on it while the second connection is free.
TEST_F(HandWriter, ALaterCopyOfAHandInFlightIsTheDuplicate)
{
    HandMaker maker;
    HandHistoryDatabaseImport writer(false);
    writer.listenTo(&maker.model, &maker.parser, m_name, m_name);
    wxString err;
    ASSERT_TRUE(writer.processBegin(2, err)) << err;
    PGconn* holder = PQconnectdb(vltest::pgConninfo(m_db->name()).c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK) << PQerrorMessage(holder);
    PGresult* held = PQexec(holder, "BEGIN; INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, "
                                    "hand_no, date_played) VALUES (1000000, 100, 1, 1, 81001, now())");
    EXPECT_EQ(PQresultStatus(held), PGRES_COMMAND_OK) << PQerrorMessage(holder);
    PQclear(held);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        PQclear(PQexec(holder, "ROLLBACK"));
        PQfinish(holder);
    });
    std::map<int, int> codes;
    wxString text;
    auto collect = [&]() { collectResults(writer, codes); };
    // A full batch (81001..81100), then 81002 again: the first is sent as
    // the second begins, the second when the writer is flushed.
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(writer.process(maker.hand(spec(std::to_string(81000 + n))), text), 2) << text;
    EXPECT_EQ(writer.process(maker.hand(spec("81002")), text), 2) << text;
    for (int guard = 0; guard < 100000 && !writer.isFlushed(); ++guard)
        collect();
    collect();
    release.join();
    EXPECT_TRUE(writer.processEnd(err)) << err;
    EXPECT_EQ(codes, (std::map<int, int>{{2, 100}, {4, 1}}));
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary"), "100");
    // The first copy is the one stored: the second hand of the first batch.
    EXPECT_EQ(scalar("SELECT id_hand FROM holdem_hand_summary WHERE hand_no = 81002"), "2");
    EXPECT_EQ(scalar("SELECT sum(cnt_hands) FROM holdem_table_session_summary"), "300");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// Players met at table after table: each one's list of sessions grows as he
// goes, and the run writes the sessions once, at its end. (Every write of
// them waits for each batch in flight first: one whenever a list filled
// left the connections idle while the hands waited.)
TEST_F(HandWriter, SessionsOfPlayersAtManyTablesAreWrittenOnceAtTheRunsEnd)
{
    std::vector<HandSpec> hands;
    std::vector<std::string> tables;
    for (int n = 1; n <= 40; ++n)
        tables.push_back("Table " + std::to_string(n));
    for (int n = 0; n < 40; ++n)
    {
        hands.push_back(spec(std::to_string(95001 + n)));
        hands.back().table = tables[n].c_str();
    }
    int writes = 0;
    DatabaseVariables::setWriteHookForTests([&writes](const wxString& sql) {
        if (sql.Contains("_table_session_summary"))
            ++writes;
    });
    const std::map<int, int> codes = importParsed(hands, m_name);
    DatabaseVariables::setWriteHookForTests(nullptr);
    EXPECT_EQ(codes, (std::map<int, int>{{2, 40}}));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || sum(cnt_hands) || ' ' || count(DISTINCT id_table) FROM "
                     "holdem_table_session_summary"),
              "120 120 40");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The largest hand number a bigint holds is stored, and comes back as a
// duplicate, not as a refused hand.
TEST_F(HandWriter, LargestHandNumberComesBackAsADuplicate)
{
    EXPECT_EQ(import({spec("9223372036854775807")}, false), (std::map<int, int>{{2, 1}}));
    EXPECT_EQ(import({spec("6001"), spec("9223372036854775807")}, false), (std::map<int, int>{{2, 1}, {4, 1}}));
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ',' ORDER BY hand_no) FROM holdem_hand_summary"),
              "6001,9223372036854775807");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// The manual import looks up the stored copies of a batch of parsed hands at
// once: hands stored before, one that another writer stores while the hands
// are on their way and one that comes twice are each a duplicate, the stored
// copies gain the hole cards they lack, and the database ends as one import
// of every hand leaves it.
TEST_F(HandWriter, ParsedHandsLookedUpByTheBatchAreStoredAsOneImportOfThemStoresThem)
{
    // Three batches of hands and part of a fourth, every one showing the big
    // blind's cards; every third was stored before without them.
    std::vector<HandSpec> hands, before;
    for (int n = 1; n <= 400; ++n)
    {
        HandSpec hand = spec(std::to_string(92000 + n));
        hand.button = n % 2 ? "Btn" : "Btn Two";
        if (n % 3 == 0)
            before.push_back(hand);
        hand.bbCards = "Qs Qc";
        hands.push_back(hand);
    }
    hands.push_back(hands[249]);
    EXPECT_EQ(import(before, false), (std::map<int, int>{{2, 133}}));
    // 92050 (new) is stored by another run after the look-up of the first
    // batch's hands (made as the batch's last hand came) and before their
    // COPY, which the stored copy then refuses.
    HandSpec other = hands[49];
    other.bbCards = nullptr;
    const std::map<int, int> codes = importParsed(hands, m_name, [&](size_t given) {
        if (given == 120) {
            EXPECT_EQ(import({other}, false), (std::map<int, int>{{2, 1}}));
        }
    });
    EXPECT_EQ(codes, (std::map<int, int>{{2, 266}, {4, 135}}));

    vltest::PgTestDatabase clean;
    const wxString cleanName = dbtest::addDatabase(wxString::Format("Writer%d", ++s_serial), clean.name());
    EXPECT_EQ(importParsed(hands, cleanName), (std::map<int, int>{{2, 400}, {4, 1}}));
    const char* const tables[] = {
        "SELECT count(*) || ' ' || count(DISTINCT hand_no) || ' ' || min(hand_no) || ' ' || max(hand_no) FROM "
        "holdem_hand_summary",
        "SELECT string_agg(concat_ws(' ', h.hand_no, p.player_name, s.id_holecard, s.amt_won), ',' ORDER BY h.hand_no, "
        "p.player_name) FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h USING (id_hand) JOIN player "
        "p USING (id_player)",
        "SELECT string_agg(concat_ws(' ', h.hand_no, p.player_name, d.holecard_1, d.holecard_2), ',' ORDER BY "
        "h.hand_no, p.player_name) FROM holdem_hand_player_detail d JOIN holdem_hand_summary h USING (id_hand) JOIN "
        "player p USING (id_player)",
        "SELECT string_agg(concat_ws(' ', p.player_name, t.cnt_hands, t.amt_won, t.amt_pot, t.cnt_ttl_players_flop), "
        "',' ORDER BY p.player_name, t.date_start) FROM holdem_table_session_summary t JOIN player p USING "
        "(id_player)",
    };
    // Row by row, so that a difference names its row.
    auto rows = [](const std::string& text) {
        std::vector<std::string> split;
        std::stringstream in(text);
        for (std::string row; std::getline(in, row, ',');)
            split.push_back(row);
        return split;
    };
    for (const char* sql : tables)
    {
        const std::vector<std::string> want = rows(clean.scalar(sql)), got = rows(scalar(sql));
        EXPECT_FALSE(want.empty()) << sql;
        EXPECT_EQ(got.size(), want.size()) << sql;
        for (size_t i = 0; i < want.size() && i < got.size(); ++i)
            if (got[i] != want[i])
            {
                ADD_FAILURE() << sql << "\nrow " << i << ": " << got[i] << ", a clean import: " << want[i];
                break;
            }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_holecard = 0"), "400");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    EXPECT_STORED_ROWS_CONSISTENT(clean.conninfo());
}

} // namespace
