#include "ImportStateFixture.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Exception.h"

#include <algorithm>
#include <clocale>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {


TEST_F(ImportState, OneObjectPerDatabaseNameCountedByReference)
{
    wxString upper = dbtest::addDatabase(m_name.Upper(), m_db->name());
    int before = DatabaseVariables::registeredCount();
    DatabaseVariables* a = DatabaseVariables::get(m_name, nullptr, false);
    DatabaseVariables* b = DatabaseVariables::get(m_name, nullptr, true);
    DatabaseVariables* c = DatabaseVariables::get(upper, nullptr, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(DatabaseVariables::registeredCount(), before + 2);

    // The first release keeps the object and its writer working.
    DatabaseVariables::release(a);
    EXPECT_EQ(DatabaseVariables::registeredCount(), before + 2);
    b->execute("CREATE TABLE still_written(i int);");
    b->waitForEmpty();
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'still_written';"), "1");

    DatabaseVariables::release(b);
    DatabaseVariables::release(c);
    DatabaseVariables::release(nullptr);
    EXPECT_EQ(DatabaseVariables::registeredCount(), before);
}

TEST_F(ImportState, UnknownDatabaseThrowsAndRegistersNothing)
{
    int before = DatabaseVariables::registeredCount();
    EXPECT_THROW(DatabaseVariables::get("NoSuchDatabase", nullptr, false), Exception);
    EXPECT_EQ(DatabaseVariables::registeredCount(), before);
}

TEST_F(ImportState, CountersStartAfterTheStoredMaximum)
{
    m_db->exec("INSERT INTO player VALUES (41, 1, 'Old', 'old', 0, 0, 0, FALSE);"
               "INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) "
               "VALUES (7, 1, 1, 1, 100, '2010-01-01');"
               "INSERT INTO holdem_table VALUES (3, 'Alpha');");
    DatabaseVariables* vars = get();
    EXPECT_EQ(vars->nextHandId(true, false), 8);
    EXPECT_EQ(vars->nextHandId(true, false), 9);
    EXPECT_EQ(vars->nextHandId(false, false), 1); // empty table
    EXPECT_EQ(vars->nextHandId(true, true), 1);
    EXPECT_EQ(vars->getPlayerID("New", 1, false, false), 42);
    EXPECT_EQ(vars->getTableID("Alpha", hand("Holdem")), 3);
    EXPECT_EQ(vars->getTableID("Beta", hand("Holdem")), 4);
    EXPECT_EQ(vars->getTableID("Beta", hand("Omaha")), 1);

    // Rows another program added meanwhile: a key conflict moves the counter.
    m_db->exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) "
               "VALUES (20, 1, 1, 1, 101, '2010-01-01');");
    vars->resyncHandId(true, false);
    EXPECT_EQ(vars->nextHandId(true, false), 21);
}

TEST_F(ImportState, WriterSendsInOrderAndSkipsAFailingStatement)
{
    m_db->exec("CREATE TABLE written(seq serial, v int);");
    DatabaseVariables* vars = get();
    for (int i = 1; i <= 50; ++i)
        vars->execute(i == 25 ? wxString("INSERT INTO no_such_table VALUES (1);")
                              : wxString::Format("INSERT INTO written(v) VALUES (%d);", i));
    vars->waitForEmpty();
    EXPECT_TRUE(vars->isFlushed());
    EXPECT_EQ(scalar("SELECT count(*) FROM written;"), "49");
    EXPECT_EQ(scalar("SELECT count(*) FROM written w1, written w2 WHERE w1.seq < w2.seq AND w1.v > w2.v;"), "0");

    // Statements still queued at the last release are all sent first.
    for (int i = 51; i <= 80; ++i)
        vars->execute(wxString::Format("INSERT INTO written(v) VALUES (%d);", i));
    releaseAll();
    EXPECT_EQ(scalar("SELECT count(*) FROM written;"), "79");
}

// Each character a statement: '.' goes through, 'L' throws a lost
// connection, 'E' throws another exception, '|' makes the writer anew. Every
// statement that threw is logged; a lost connection's box comes once until a
// statement has gone through again, any other exception's box every time.
TEST_F(ImportState, ALostConnectionsBoxComesOnceUntilAStatementGoesThrough)
{
    struct Case
    {
        const char* plan;
        int boxes;
    };
    const Case cases[] = {
        {"LLLLLL", 1}, {"LLL..LLL", 2}, {"EEE", 3}, {"LLELL", 2}, {"LL|LL", 2},
    };
    m_db->exec("CREATE TABLE written(v int);");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        const std::string plan = c.plan;
        DatabaseVariables::setWriteHookForTests([plan](const wxString& sql) {
            long at = 0;
            if (!sql.StartsWith("INSERT INTO written VALUES (") || !sql.AfterLast('(').BeforeFirst(')').ToLong(&at))
                return;
            if (plan[at] == 'L')
                throw ConnectionLostException("Connection Lost to Database: cut by the test");
            if (plan[at] == 'E')
                throw Exception("refused by the test");
        });
        dbtest::LogCapture log;
        DatabaseVariables* vars = get();
        for (size_t i = 0; i < plan.size(); ++i) {
            if (plan[i] == '|') {
                vars->waitForEmpty();
                releaseAll();
                vars = get();
            } else {
                vars->execute(wxString::Format("INSERT INTO written VALUES (%d);", static_cast<int>(i)));
            }
        }
        vars->waitForEmpty();
        releaseAll();
        DatabaseVariables::setWriteHookForTests(nullptr);
        EXPECT_EQ(log.boxes("Fatal Error"), c.boxes) << log.text();
        EXPECT_EQ(log.count("] Exception caught: "), static_cast<int>(std::count(plan.begin(), plan.end(), 'L') +
                                                                       std::count(plan.begin(), plan.end(), 'E')));
        EXPECT_EQ(scalar("SELECT count(*) FROM written;"), std::to_string(std::count(plan.begin(), plan.end(), '.')));
        m_db->exec("DELETE FROM written;");
    }
}

TEST_F(ImportState, ExecuteFromTwoThreadsKeepsEachThreadsOrder)
{
    m_db->exec("CREATE TABLE written(seq serial, t int, v int);");
    DatabaseVariables* vars = get();
    auto work = [vars](int t) {
        for (int i = 0; i < 40; ++i)
            vars->execute(wxString::Format("INSERT INTO written(t, v) VALUES (%d, %d);", t, i));
    };
    std::thread one(work, 1), two(work, 2);
    one.join();
    two.join();
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT count(*) FROM written;"), "80");
    EXPECT_EQ(scalar("SELECT count(*) FROM written a, written b WHERE a.t = b.t AND a.seq < b.seq AND a.v > b.v;"), "0");
}

TEST_F(ImportState, HandExistsAsksRegisteredHandsThenTheDatabase)
{
    m_db->exec("INSERT INTO tourney_holdem_hand_summary (id_hand, id_site, id_tourney, id_blinds, id_table, hand_no, "
               "date_played) VALUES (1, 100, 1, 1, 1, 5000, '2010-01-01');");
    DatabaseVariables* vars = get();
    EXPECT_TRUE(vars->handExists("5000", 100, "holdem", true));
    // The memo is keyed by site as well as hand number.
    EXPECT_FALSE(vars->handExists("5000", 200, "holdem", true));
    EXPECT_FALSE(vars->handExists("5000", 100, "holdem", false));
    EXPECT_FALSE(vars->handExists("5001", 100, "holdem", true));
    EXPECT_TRUE(vars->regHandExists("5001", 100));
    EXPECT_TRUE(vars->handExists("5001", 100, "holdem", true));
    EXPECT_FALSE(vars->handExists("5001", 300, "holdem", true));
    // Forgotten once stored: the database answers for it again.
    vars->regHandExists("5000", 100);
    vars->forgetRegisteredHand("5000", 100);
    vars->forgetRegisteredHand("5001", 100);
    EXPECT_TRUE(vars->handExists("5000", 100, "holdem", true));
    EXPECT_FALSE(vars->handExists("5001", 100, "holdem", true));
    EXPECT_EQ(vars->registeredHandCount(), 0);
    // A quote stays inside the literal: the query fails as a bad number, not as SQL.
    EXPECT_FALSE(vars->handExists("1' OR '1'='1", 100, "holdem", true));
}

TEST_F(ImportState, PlayerIdsAndTheRowsTheyCreate)
{
    m_db->exec("INSERT INTO player VALUES (5, 1, 'Main', 'main', 0, 0, 0, FALSE);"
               "INSERT INTO player VALUES (6, 1, 'Second', 'second', 5, 0, 0, FALSE);");
    DatabaseVariables* vars = get();
    // An alias answers its main player unless the own id is asked.
    EXPECT_EQ(vars->getPlayerID("Second", 1, false, false), 5);
    EXPECT_EQ(vars->getPlayerID("SECOND", 1, false, true), 6);

    // Search names are lowered by the Unicode rules, also under the C locale.
    const std::string saved = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    const wxString names[] = {"O'Brien", "back\\slash", "tab\there", wxString::FromUTF8("Zo\xC3\xAB \xC3\x87" "a")};
    const char* const searches[] = {"o'brien", "back\\slash", "tab\there", "zo\xC3\xAB \xC3\xA7" "a"};
    int ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = vars->getPlayerID(names[i], 1, false, false);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(vars->getPlayerID("o'brien", 1, false, false), ids[0]);
    EXPECT_NE(vars->getPlayerID("O'Brien", 2, false, false), ids[0]);
    EXPECT_EQ(vars->getPlayerID(wxString::FromUTF8("ZO\xC3\x8B \xC3\x87" "A"), 1, false, false), ids[3]);
    setlocale(LC_ALL, saved.c_str());
    vars->waitForEmpty();
    for (int i = 0; i < 4; ++i) {
        std::string id = std::to_string(ids[i]);
        EXPECT_EQ(scalar("SELECT player_name FROM player WHERE id_player = " + id), names[i].utf8_string());
        EXPECT_EQ(scalar("SELECT player_name_search FROM player WHERE id_player = " + id), searches[i]);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM player WHERE player_name_search = 'o''brien';"), "2");
}

// A new state reads every stored player back exactly, whatever his name
// holds (the separators and length-looking pieces of the text the server
// joins them into, quotes, control characters, bytes that are not UTF-8,
// nothing at all), in one text or in slices of a few players: each is found
// under his own id and alias, none is stored again, and the rater is given
// his name as stored.
TEST_F(ImportState, StoredPlayersAreReadBackExactly)
{
    struct Stored
    {
        int id, alias, site;
        const char* name;   // the stored bytes; null for NULL
        const char* search; // the same
        const wchar_t* text; // the name as the program reads it
    } const stored[] = {
        {-1, 0, 0, "[No Low Winner]", "[no low winner]", L"[No Low Winner]"},
        {0, 0, 0, "[Split Pot]", "[split pot]", L"[Split Pot]"},
        {3, 0, 1, "O'Brien \"Jr\"", "o'brien \"jr\"", L"O'Brien \"Jr\""},
        {4, 3, 1, "a,b,1,", "a,b,1,", L"a,b,1,"},
        {5, 0, 1, "12:x", "12:x", L"12:x"},
        {6, 0, 1, "3:abc4:de", "3:abc4:de", L"3:abc4:de"},
        {7, 0, 1, "", "", L""},
        {8, 0, 2, nullptr, nullptr, L""},
        {9, 0, 1, "tab\there\nline\\", "tab\there\nline\\", L"tab\there\nline\\"},
        {10, 0, 1, "Zo\xC3\xAB \xE6\x9D\x8E \xF0\x9F\x82\xA1", "zo\xC3\xAB \xE6\x9D\x8E \xF0\x9F\x82\xA1",
         L"Zo\u00EB \u674E \U0001F0A1"},
        {11, 0, 1, "REN\xC9", "ren\xE9", L"REN\u00C9"},
        {12, 0, 1, "Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang",
         "lang-lang-lang-lang-lang-lang-lang-lang-lang-lang-lang-lang-lang-lang",
         L"Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang-Lang"},
        {13, 0, 3, "9", "9", L"9"},
        {14, 12, 3, "b", "b", L"b"},
    };
    const auto literal = [](const char* bytes) {
        if (!bytes)
            return std::string("NULL");
        std::string quoted = "'";
        for (const char* c = bytes; *c; ++c)
            quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
        return quoted + "'";
    };
    m_db->exec("DELETE FROM player;");
    for (const Stored& s : stored)
        m_db->exec("INSERT INTO player (id_player, id_site, player_name, player_name_search, id_player_alias) VALUES (" +
                   std::to_string(s.id) + ", " + std::to_string(s.site) + ", " + literal(s.name) + ", " +
                   literal(s.search) + ", " + std::to_string(s.alias) + ");");
    std::set<std::pair<int, std::wstring>> expected;
    for (const Stored& s : stored)
        expected.insert({s.site, s.text});

    // The whole table in one text, in slices of one player, of a few.
    for (const long long sliceBytes : {0LL, 1LL, 150LL}) {
        SCOPED_TRACE(sliceBytes);
        DatabaseVariables::setPlayerSliceBytes(sliceBytes);
        DatabaseVariables* vars = get();
        std::set<std::pair<int, std::wstring>> rated;
        vars->rateWithForTests([&](const Array<wxString>& names, const Array<int>& sites, bool, bool) {
            for (int i = 0; i < names.getSize(); ++i)
                rated.insert({sites.access(i), names.access(i).ToStdWstring()});
        });
        for (const Stored& s : stored) {
            EXPECT_EQ(vars->getPlayerID(s.text, s.site, false, true), s.id) << s.id;
            EXPECT_EQ(vars->getPlayerID(s.text, s.site, true, false), s.alias ? s.alias : s.id) << s.id;
        }
        vars->handleAutoRate(true, false);
        EXPECT_EQ(rated, expected);
        vars->waitForEmpty();
        EXPECT_EQ(scalar("SELECT count(*) FROM player"), std::to_string(std::size(stored)));
        EXPECT_EQ(vars->getPlayerID("Next", 1, false, false), 15);
        vars->waitForEmpty();
        releaseAll();
        m_db->exec("DELETE FROM player WHERE id_player = 15;");
    }
    DatabaseVariables::setPlayerSliceBytes(0);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A state whose stored players cannot be read is not made: a cache without
// them would store them again.
TEST_F(ImportState, UnreadablePlayersThrowAndRegisterNothing)
{
    m_db->exec("INSERT INTO player VALUES (5, 1, 'Main', 'main', 0, 0, 0, FALSE);"
               "ALTER TABLE player RENAME COLUMN player_name TO other_name;");
    const int before = DatabaseVariables::registeredCount();
    EXPECT_THROW(DatabaseVariables::get(m_name, nullptr, false), Exception);
    EXPECT_EQ(DatabaseVariables::registeredCount(), before);
}

// A summary's places looked up at once answer as one name at a time would:
// a stored alias its main player, a player met before in this run his id,
// new players the next ids in the order of their first place, a name again
// in other letter case the id of its first place. The new players' rows
// come in id order, and the cache then finds each of them by any case.
TEST_F(ImportState, PlaceIdsAnswerAsOneNameAtATime)
{
    m_db->exec("INSERT INTO player VALUES (5, 1, 'Main', 'main', 0, 0, 0, FALSE);"
               "INSERT INTO player VALUES (6, 1, 'Second', 'second', 5, 0, 0, FALSE);");
    DatabaseVariables* vars = get();
    ASSERT_EQ(vars->getPlayerID("Met Before", 1, true, false), 7);
    struct Case
    {
        const char* name;
        int alias, own;
        const char* search;
    } const cases[] = {
        {"Zed", 8, 8, "zed"},
        {"SECOND", 5, 6, "second"},
        {"\xC3\x89lodie", 9, 9, "\xC3\xA9lodie"},
        {"met before", 7, 7, "met before"},
        {"tab\there", 10, 10, "tab\there"},
        {"ZED", 8, 8, "zed"},
        {"Main", 5, 5, "main"},
        {"\xC3\x89LODIE", 9, 9, "\xC3\xA9lodie"},
        {"aaron", 11, 11, "aaron"},
    };
    std::vector<wxString> names;
    for (const Case& c : cases)
        names.push_back(wxString::FromUTF8(c.name));
    std::vector<const wxString*> asked;
    for (const wxString& name : names)
        asked.push_back(&name);
    Array<int> aliases, owns;
    std::wstring keys;
    std::vector<size_t> keyEnds;
    DatabaseVariables::new_players fresh;
    vars->getPlaceIDs(asked, 1, aliases, owns, keys, keyEnds, fresh);
    ASSERT_EQ(aliases.getSize(), (int)std::size(cases));
    ASSERT_EQ(keyEnds.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(aliases.access((int)i), c.alias) << c.name;
        EXPECT_EQ(owns.access((int)i), c.own) << c.name;
        const size_t from = i ? keyEnds[i - 1] : 0;
        EXPECT_EQ(wxString(keys.substr(from, keyEnds[i] - from)).utf8_string(), c.search) << c.name;
    }
    EXPECT_EQ(fresh.first, 8);
    EXPECT_EQ(fresh.last, 11);
    EXPECT_EQ(fresh.rows, "8\t1\tZed\tzed\t0\t0\t0\tf\n"
                          "9\t1\t\xC3\x89lodie\t\xC3\xA9lodie\t0\t0\t0\tf\n"
                          "10\t1\ttab\\there\ttab\\there\t0\t0\t0\tf\n"
                          "11\t1\taaron\taaron\t0\t0\t0\tf\n");
    // The cache holds them in its order: each is found one at a time, and a
    // new name after them takes the next id.
    for (const Case& c : cases)
        EXPECT_EQ(vars->getPlayerID(wxString::FromUTF8(c.name).Upper(), 1, true, true), c.own) << c.name;
    EXPECT_EQ(vars->getPlayerID("Bob", 1, true, false), 12);
    EXPECT_EQ(vars->getPlayerID("Zed", 2, true, false), 13);
}

TEST_F(ImportState, AFailedLookupInsertLeavesTheCache)
{
    DatabaseVariables* vars = get();
    // Another program takes the ids the caches would hand out next.
    m_db->exec("INSERT INTO player VALUES (1, 1, 'Other', 'other', 0, 0, 0, FALSE);"
               "INSERT INTO holdem_table VALUES (1, 'Other table');"
               "INSERT INTO holdem_limit VALUES (1, 'Other', 1, 2, false, 1, 'USD');");
    HandHistoryDatabase::hand_info h = hand("Holdem");
    EXPECT_EQ(vars->getPlayerID("Mine", 1, false, false), 1);
    EXPECT_EQ(vars->getTableID("My table", h), 1);
    EXPECT_EQ(vars->getLimitID("$1/$2", false, h), 1);
    vars->waitForEmpty();

    // The next hand creates the rows again under free ids.
    int player = vars->getPlayerID("Mine", 1, false, false);
    int table = vars->getTableID("My table", h);
    int limit = vars->getLimitID("$1/$2", false, h);
    EXPECT_EQ(player, 2);
    EXPECT_EQ(table, 2);
    EXPECT_EQ(limit, 2);
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT player_name FROM player WHERE id_player = 2;"), "Mine");
    EXPECT_EQ(scalar("SELECT table_name FROM holdem_table WHERE id_table = 2;"), "My table");
    EXPECT_EQ(scalar("SELECT limit_name FROM holdem_limit WHERE id_limit = 2;"), "$1/$2");
    EXPECT_EQ(vars->getPlayerID("Mine", 1, false, false), 2);
}

// New lookup rows queued while the writer is busy go to the server together,
// in one transaction; when one of them is refused, the others are stored
// all the same and the refused one leaves the cache to be made again.
TEST_F(ImportState, NewLookupRowsQueuedTogetherAreStoredInOneTransaction)
{
    DatabaseVariables* vars = get();
    vars->execute("SELECT pg_sleep(0.5);");
    for (int i = 0; i < 5; ++i)
        vars->getPlayerID(wxString::Format("Early %d", i), 1, false, false);
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT count(*) || '|' || count(DISTINCT xmin::text) FROM player WHERE player_name LIKE "
                     "'Early %';"),
              "5|1");

    vars->execute("SELECT pg_sleep(0.5);");
    int ids[5];
    for (int i = 0; i < 5; ++i)
        ids[i] = vars->getPlayerID(wxString::Format("Later %d", i), 1, false, false);
    // Another program takes the third one's id meanwhile.
    m_db->exec("INSERT INTO player VALUES (" + std::to_string(ids[2]) + ", 1, 'Other', 'other', 0, 0, 0, FALSE);");
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT string_agg(player_name, ',' ORDER BY id_player) FROM player WHERE player_name LIKE "
                     "'Later %';"),
              "Later 0,Later 1,Later 3,Later 4");
    const int again = vars->getPlayerID("Later 2", 1, false, false);
    EXPECT_GT(again, ids[4]);
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT player_name FROM player WHERE id_player = " + std::to_string(again)), "Later 2");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(ImportState, TablesActionsSuitsAndHandRanks)
{
    DatabaseVariables* vars = get();
    HandHistoryDatabase::hand_info h = hand("Holdem");
    int lower = vars->getTableID("table one", h);
    int upper = vars->getTableID("Table One", h);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(vars->getTableID("table one", h), lower);

    EXPECT_EQ(vars->getActionID(""), 0);
    EXPECT_EQ(vars->getSuitsID(""), 0);
    int action = vars->getActionID("XC");
    EXPECT_EQ(vars->getActionID("XC"), action);
    EXPECT_NE(vars->getActionID("xc"), action);
    int suits = vars->getSuitsID("ssdh");
    vars->waitForEmpty();
    EXPECT_EQ(scalar("SELECT action FROM lookup_actions WHERE id_action = " + std::to_string(action)), "XC");
    EXPECT_EQ(scalar("SELECT suits FROM lookup_suits_omaha WHERE id_suits = " + std::to_string(suits)), "ssdh");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_table;"), "2");

    std::string royal = scalar("SELECT id_hand_rank FROM lookup_hand_ranks WHERE group_name = 'Straight Flush' AND "
                               "group_details = 'Royal Flush';");
    std::string pair = scalar("SELECT min(id_hand_rank) FROM lookup_hand_ranks WHERE group_name = 'One Pair';");
    std::string pairDetails = scalar("SELECT group_details FROM lookup_hand_ranks WHERE id_hand_rank = " + pair);
    EXPECT_EQ(std::to_string(vars->getHandRankID("straight flush, ROYAL FLUSH")), royal);
    EXPECT_EQ(std::to_string(vars->getHandRankID("Royal Flush")), royal);
    EXPECT_EQ(std::to_string(vars->getHandRankID(wxString("ONE PAIR, ") + wxString::FromUTF8(pairDetails))), pair);
    EXPECT_EQ(vars->getHandRankID("Nothing at all"), 0);
    EXPECT_EQ(vars->getHandRankID(""), 0);
}

TEST_F(ImportState, LimitsAreClassifiedAndStored)
{
    ConnectionManager::inst()->setSetting(m_name, "nlpl_mult", "3");
    DatabaseVariables* vars = get();
    HandHistoryDatabase::hand_info holdem = hand("Holdem");
    HandHistoryDatabase::hand_info omaha = hand("Omaha");

    struct Case
    {
        const char* name;
        bool tourney;
        bool isOmaha;
        const char* table;
        const char* stored; // name|sb|bb|nlpl|mult[|lo] as the server writes them
    };
    const Case cases[] = {
        {"$0.50/$1 NL (9 max)", false, false, "holdem_limit", "$0.50/$1 NL|0.50|1.00|true|3"},
        {"$0.50/$1 NL (6 max)", false, false, "holdem_limit", "$0.50/$1 NL (6 max)|0.50|1.00|true|3"},
        {"$2/$4", false, false, "holdem_limit", "$2/$4|2.00|4.00|false|1"},
        {"$5 PL", false, false, "holdem_limit", "$5 PL|1.00|5.00|true|3"},
        {"$3", false, false, "holdem_limit", "$3|3.00|3.00|false|1"},
        {"$0.125/$0.255", false, false, "holdem_limit", "$0.125/$0.255|0.13|0.26|false|1"},
        {"$2/$4", true, false, "tourney_holdem_blinds", "$2/$4|2.00|4.00|false|1"},
        {"$1/$2 Hi/Lo", false, true, "omaha_limit", "$1/$2 Hi/Lo|1.00|2.00|false|1|true"},
        {"$1/$2 PL", false, true, "omaha_limit", "$1/$2 PL|1.00|2.00|true|3|false"},
    };
    std::vector<int> ids;
    for (const Case& c : cases)
        ids.push_back(vars->getLimitID(c.name, c.tourney, c.isOmaha ? omaha : holdem));
    // A name without any amount gives -1 and takes one id with it.
    EXPECT_EQ(vars->getLimitID("Play money", false, holdem), -1);
    int after = vars->getLimitID("$10/$20", false, holdem);
    vars->waitForEmpty();

    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[6], 1); // blind levels count on their own
    EXPECT_EQ(ids[7], 1);
    EXPECT_EQ(after, ids[5] + 2);
    // The normalised name finds the same record.
    EXPECT_EQ(vars->getLimitID("$0.50/$1 NL", false, holdem), ids[0]);
    EXPECT_EQ(vars->getLimitID("$0.50/$1 NL (10 max)", false, holdem), ids[0]);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::string idColumn = c.tourney ? "id_blinds" : "id_limit";
        std::string nameColumn = c.tourney ? "blinds_name" : "limit_name";
        std::string lo = c.isOmaha ? " || '|' || flg_lo" : "";
        std::string row = scalar("SELECT " + nameColumn + " || '|' || amt_sb || '|' || amt_bb || '|' || flg_nlpl || '|' "
                                 "|| val_nlpl_mult" + lo + " FROM " + c.table + " WHERE " + idColumn + " = " +
                                 std::to_string(ids[i]));
        EXPECT_EQ(row, c.stored) << c.name;
    }
    EXPECT_EQ(scalar("SELECT limit_currency FROM holdem_limit WHERE id_limit = 3;"), "USD");
}

} // namespace

namespace {

TEST_F(ImportState, NewLimitsReachTheLookupCacheOfTheActiveDatabaseOnly)
{
    vltest::PgTestDatabase otherDb;
    wxString other = dbtest::addDatabase(wxString::Format("Inactive%d", ++s_serial), otherDb.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, false));
    LookupManager* lookups = LookupManager::inst();
    lookups->checkLoad();
    HandHistoryDatabase::hand_info h = hand("Holdem");

    int active = get()->getLimitID("$7/$14", false, h);
    int blinds = get()->getLimitID("70/140", true, h);
    EXPECT_EQ(lookups->getLimitId("$7/$14"), active);
    EXPECT_EQ(lookups->getBlindId("70/140"), blinds);

    get(other)->getLimitID("$9/$18", false, h);
    EXPECT_EQ(lookups->getLimitId("$9/$18"), -1);
}

} // namespace

// The players of each batch are rated once: new players whatever the
// lookup asked, known ones when met again unmarked; after a rating nobody is
// pending; with rating off nobody is asked for.
TEST_F(ImportState, PlayersMetSinceTheLastRatingAreRatedOnce)
{
    m_db->exec("INSERT INTO player VALUES (41, 100, 'Old', 'old', 0, 0, 0, FALSE);");
    DatabaseVariables* vars = get();
    std::string trace;
    vars->rateWithForTests([&](const Array<wxString>& names, const Array<int>& sites, bool holdem, bool omaha) {
        for (int i = 0; i < names.getSize(); ++i)
            trace += wxString::Format("%s@%d ", names.access(i), sites.access(i)).utf8_string();
        trace += std::string(holdem ? "holdem" : "") + (omaha ? "omaha" : "") + "|";
    });
    vars->getPlayerID("Ann", 100, false, false);
    vars->getPlayerID("Bob", 300, true, false); // new: pending all the same
    vars->getPlayerID("Old", 100, true, false); // known, kept unmarked
    vars->handleAutoRate(true, false);
    vars->handleAutoRate(false, true);
    vars->getPlayerID("Old", 100, false, false);
    vars->getPlayerID("Ann", 100, false, false);
    vars->handleAutoRate(true, true);
    EXPECT_EQ(trace, "Ann@100 Bob@300 holdem|omaha|Ann@100 Old@100 holdemomaha|");

    // Rating off again: nobody is asked for.
    vars->rateWithForTests({});
    vars->getPlayerID("Cy", 100, false, false);
    vars->handleAutoRate(true, false);
    EXPECT_EQ(trace, "Ann@100 Bob@300 holdem|omaha|Ann@100 Old@100 holdemomaha|");
}
