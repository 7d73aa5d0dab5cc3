// The cache's status line, clearing a game's tables and merging one player's
// rows into another's; and the maintenance operations that call them
// (aliases, purging a hand) leaving reports read through the cache equal to
// reports read from the hand tables.
#include "CacheSupport.h"

#include "Statistics/StatManagerCache.h"

using namespace cachetest;

namespace {

// One case of the table below: the rows handed to statusLine and the exact text it must give back.
struct StatusCase
{
    const char* name;
    // A row holds, in order, the kind's name, the cached progress, its newest hand id, the
    // server's estimate of its hand count, and the number of hands beyond the progress. The
    // numbers are text, as they would come from a query, so an empty string or an exponent form
    // can occur.
    std::vector<statcache::StatusRow> rows;
    // With advice the line opens with REBUILD or UPDATE and a combined percentage; without it the
    // line opens with "Cache Status:" and an empty selection gives an empty string.
    bool advice;
    const char* expected;
};

// Needs no database, because the rows are built by hand. The percentage is the estimate less the
// hands still to cache, over the estimate: for 290 hands with 2 outstanding, 288 / 290 gives 99%.
// Combined sums the kinds before dividing: (900 + 50) / (1000 + 100) gives 86%, not the mean of 90
// and 50.
TEST(CacheStatusLine, CoverageAndAdvice)
{
    // 100 of 1000 hands are outstanding, so this row stands exactly on the threshold of 90, where
    // the advice is still REBUILD.
    const statcache::StatusRow holdem900{"Holdem", "900", "1000", "1000", "100"};
    const StatusCase cases[] = {
        {"90 percent", {holdem900}, false, "Cache Status: Holdem: 90%"},
        {"progress 0 covers nothing", {{"Holdem", "0", "1000", "1000", "1000"}}, false, "Cache Status: Holdem: 0%"},
        {"empty progress reads 0", {{"Holdem", "", "1000", "1000", "1000"}}, false, "Cache Status: Holdem: 0%"},
        {"a kind without hands or progress is left out",
         {{"Holdem", "0", "", "0", "0"}, holdem900, {"Omaha", "0", "0", "0", "0"}},
         false,
         "Cache Status: Holdem: 90%"},
        {"nothing to show", {{"Holdem", "0", "", "0", "0"}}, false, ""},
        {"no rows at all", {}, false, ""},
        {"two kinds, blanks only between them",
         {holdem900, {"Omaha Tourney", "50", "100", "1e+02", "50"}},
         false,
         "Cache Status: Holdem: 90%   Omaha Tourney: 50%"},
        {"estimate in exponent form", {{"Holdem", "1150000", "1200000", "1.2e+06", "50000"}}, false, "Cache Status: Holdem: 96%"},
        {"no estimate: ids stand in", {{"Holdem", "500", "1000", "-1", "500"}}, false, "Cache Status: Holdem: 50%"},
        {"estimate 0 with hands: ids stand in",
         {{"Holdem", "139", "139", "0", "0"}},
         false,
         "Cache Status: Holdem: 100%"},
        {"progress past the newest hand", {{"Holdem", "1200", "1000", "1000", "0"}}, false, "Cache Status: Holdem: 100%"},
        {"combined 90 is not above the threshold", {holdem900}, true, "REBUILD Combined: 90%   Holdem: 90%"},
        {"combined 91", {{"Holdem", "910", "1000", "1000", "90"}}, true, "UPDATE Combined: 91%   Holdem: 91%"},
        {"89.6 prints as 90 and still rebuilds", {{"Holdem", "896", "1000", "1000", "104"}}, true,
         "REBUILD Combined: 90%   Holdem: 90%"},
        {"combined over kinds",
         {holdem900, {"Omaha Tourney", "50", "100", "100", "50"}},
         true,
         "REBUILD Combined: 86%   Holdem: 90%   Omaha Tourney: 50%"},
        {"no hand counted", {}, true, "REBUILD Combined: 0%"},
        // Hand ids used up by refused duplicates lie between the cached
        // hands and two newer ones: the hands count, not the ids.
        {"ids with gaps", {{"Holdem", "288", "582", "290", "2"}}, true, "UPDATE Combined: 99%   Holdem: 99%"},
    };
    // The threshold of 90 is compared with the unrounded share: 896 of 1000 prints as 90% but
    // counts as 89.6.
    for (const StatusCase& c : cases)
        EXPECT_EQ(statcache::statusLine(c.rows, c.advice, 90).utf8_string(), c.expected) << c.name;
}

// These names depend on the order of kKinds in CacheSupport.h; reordering that array would point
// them, and the uses of kKinds[3] below, at other tables.
const KindNames& holdemCash = kKinds[0];
const KindNames& holdemTourney = kKinds[1];
const KindNames& omahaCash = kKinds[2];

class CacheMaintenance : public CacheDb
{
protected:
    std::string table(const KindNames& k) { return std::string(k.prefix) + "_cache"; }

    // The cached columns of the definition set after the keys.
    static constexpr const char* kValues = "cnt_hands, amt_won, cnt_vpip";

    // Every row of a cache table, keys first.
    std::vector<std::string> cacheRows(const KindNames& k)
    {
        // Cash tables are keyed by id_limit and tournament tables by id_blinds. rowsOf sorts the
        // rows and ends each value with "|", so results compare as whole vectors whatever order
        // the server returns.
        return rowsOf(m_conn, std::string("SELECT id_player, ") + (k.tournament ? "id_blinds" : "id_limit") +
                                  ", cnt_players, position_type, " + kValues + " FROM " + table(k));
    }

    void rebuild()
    {
        wxString err;
        ASSERT_TRUE(stats().cacheUpdate(m_conn, err, true, true)) << err;
    }

    // Players 1 and 2 never sit at one hand (so 2 can become an alias of 1);
    // they share some groups (seat 0 of three and four players) and 2 has
    // groups of its own (seat 1 of four players).
    void addAliasHands(const KindNames& k, int first, int last)
    {
        // Even hands seat player 1 and odd hands player 2, which keeps the two apart. Hand 4 seats
        // 1, 3, 4, 5 and hand 2 seats 1, 3, 4; hand 3 seats 3, 2, 4, 6, which puts player 2 in
        // seat 1, and hand 1 seats 2, 3, 4.
        for (int h = first; h <= last; ++h) {
            std::vector<int> seated;
            if (h % 2 == 0)
                seated = h % 4 == 0 ? std::vector<int>{1, 3, 4, 5} : std::vector<int>{1, 3, 4};
            else
                seated = h % 3 == 0 ? std::vector<int>{3, 2, 4, 6} : std::vector<int>{2, 3, 4};
            addHand(k, h, seated);
        }
    }

    // The transaction is opened on m_conn, the connection the tests also pass to the cache calls
    // and to rowsOf, so those reads see its uncommitted changes.
    void begin() { ASSERT_FALSE(m_conn->execute("BEGIN", m_err).isNull()) << m_err; }
    void rollback() { ASSERT_FALSE(m_conn->execute("ROLLBACK", m_err).isNull()) << m_err; }

    wxString m_err;
};

TEST_F(CacheMaintenance, StatusReadsProgressHandsAndTheServersEstimate)
{
    // With no hands stored, the plain status is empty while the advice is to rebuild.
    EXPECT_EQ(stats().cacheStatus(m_conn, false).utf8_string(), "");
    EXPECT_EQ(stats().cacheStatus(m_conn, true).utf8_string(), "REBUILD Combined: 0%");
    // Only hand summaries are written, without player rows or cache rows: the status is worked out
    // from the hands and the progress setting, not from what the cache tables hold.
    exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played, cnt_players) "
         "SELECT g, 100, 1, 1, g, '2026-03-02 20:00:00', 6 FROM generate_series(1, 1000) g");
    // ANALYZE gives the server a row estimate for the table, here of 1000 hands.
    exec("ANALYZE holdem_hand_summary");
    exec("UPDATE settings SET setting_value='900' WHERE setting_name='cache_update:holdem'");
    EXPECT_EQ(stats().cacheStatus(m_conn, false).utf8_string(), "Cache Status: Holdem: 90%");
    EXPECT_EQ(stats().cacheStatus(m_conn, true).utf8_string(), "REBUILD Combined: 90%   Holdem: 90%");
    // 90 hands are left after 910, so the share is 91%, above the threshold, and the advice turns
    // to UPDATE.
    exec("UPDATE settings SET setting_value='910' WHERE setting_name='cache_update:holdem'");
    EXPECT_EQ(stats().cacheStatus(m_conn, true).utf8_string(), "UPDATE Combined: 91%   Holdem: 91%");
    // A kind without its progress row drops out.
    exec("DELETE FROM settings WHERE setting_name='cache_update:holdem'");
    EXPECT_EQ(stats().cacheStatus(m_conn, false).utf8_string(), "");
    // A null connection gives the same advice as an empty database instead of failing.
    EXPECT_EQ(stats().cacheStatus(SmartPointer<Connection>(), true).utf8_string(), "REBUILD Combined: 0%");
}

TEST_F(CacheMaintenance, StatusCountsHandsNotIdsAcrossGaps)
{
    // 288 hands cached, then ids up to 580 used up by duplicates that were
    // refused, then two live hands.
    exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played, cnt_players) "
         "SELECT g, 100, 1, 1, g, '2026-03-02 20:00:00', 6 FROM generate_series(1, 288) g");
    // The table now holds 290 hands with 582 as the newest id. Measured by ids, progress 288 would
    // read as 49%; measured by hands it is 99%.
    exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played, cnt_players) "
         "SELECT g, 100, 1, 1, g, '2026-03-02 20:00:00', 6 FROM generate_series(581, 582) g");
    exec("UPDATE settings SET setting_value='288' WHERE setting_name='cache_update:holdem'");
    // Never analysed: the hands are counted.
    EXPECT_EQ(stats().cacheStatus(m_conn, false).utf8_string(), "Cache Status: Holdem: 99%");
    exec("ANALYZE holdem_hand_summary");
    EXPECT_EQ(stats().cacheStatus(m_conn, true).utf8_string(), "UPDATE Combined: 99%   Holdem: 99%");
    // A progress value that is no number covers nothing.
    exec("UPDATE settings SET setting_value='x' WHERE setting_name='cache_update:holdem'");
    EXPECT_EQ(stats().cacheStatus(m_conn, false).utf8_string(), "Cache Status: Holdem: 0%");
    exec("UPDATE settings SET setting_value='582' WHERE setting_name='cache_update:holdem'");
    EXPECT_EQ(stats().cacheStatus(m_conn, false).utf8_string(), "Cache Status: Holdem: 100%");
}

TEST_F(CacheMaintenance, ClearEmptiesTheGamesTablesInTheCallersTransactionOrItsOwn)
{
    addPlayers(6);
    for (const KindNames& k : kKinds)
        addHands(k, 1, 20, 6);
    rebuild();
    // Kept to show that clearing Hold'em, and later the Omaha tournament table, leaves the Omaha
    // cash rows as they were.
    const std::vector<std::string> omahaBefore = cacheRows(omahaCash);
    ASSERT_FALSE(cacheRows(holdemCash).empty());

    // Inside a transaction that is rolled back nothing changes.
    begin();
    // The game's name is matched without regard to case, as the three spellings in this test show.
    // The two flags select the cash table and then the tournament table.
    ASSERT_TRUE(stats().cacheClear(m_conn, "HOLDEM", m_err, true, true)) << m_err;
    EXPECT_EQ(rowsOf(m_conn, "SELECT count(*) FROM holdem_cache"), std::vector<std::string>{"0|"});
    rollback();
    EXPECT_FALSE(cacheRows(holdemCash).empty());
    EXPECT_EQ(progress(holdemCash), "20");

    // Without one it commits its own.
    ASSERT_TRUE(stats().cacheClear(m_conn, "Holdem", m_err, true, true)) << m_err;
    // Clearing also sets the progress to 0. Without that, reports would take the hands up to 20
    // from an empty table; with it they read them from the hand tables and still match.
    for (const KindNames* k : {&holdemCash, &holdemTourney}) {
        EXPECT_EQ(scalar("SELECT count(*) FROM " + table(*k)), "0") << k->prefix;
        EXPECT_EQ(progress(*k), "0") << k->prefix;
        expectCacheMatches(*k, "after clearing");
    }
    EXPECT_EQ(cacheRows(omahaCash), omahaBefore);
    EXPECT_EQ(progress(omahaCash), "20");

    // Only the tournament table.
    ASSERT_TRUE(stats().cacheClear(m_conn, "omaha", m_err, false, true)) << m_err;
    EXPECT_EQ(cacheRows(omahaCash), omahaBefore);
    EXPECT_EQ(progress(kKinds[3]), "0");

    // A game of no table is refused before any statement; a missing table
    // holds nothing to clear.
    EXPECT_FALSE(stats().cacheClear(m_conn, "Stud; DROP TABLE player", m_err, true, false));
    EXPECT_EQ(m_err, "Unknown game \"Stud; DROP TABLE player\": expected Holdem or Omaha.");
    exec("DROP TABLE omaha_cache");
    EXPECT_TRUE(stats().cacheClear(m_conn, "Omaha", m_err, true, false)) << m_err;
    EXPECT_EQ(progress(omahaCash), "0");
    EXPECT_FALSE(stats().cacheClear(SmartPointer<Connection>(), "Omaha", m_err, true, false));
    EXPECT_EQ(m_err, "Connection object is null");
}

TEST_F(CacheMaintenance, MergeAddsSharedGroupsTakesOverTheOthersAndDeletesTheAlias)
{
    addPlayers(3);
    // Players 1 and 2 share the group of position 0: 10 + 4 hands and 3 + 1 VPIP, while the NULL
    // amount adds nothing to 5.00. Player 2's row of position 3 has no counterpart and passes to
    // player 1 unchanged. Player 3 must stay untouched.
    exec(std::string("INSERT INTO holdem_cache (id_player, id_limit, cnt_players, position_type, ") + kValues +
         ") VALUES (1, 1, 6, 0, 10, 5.00, 3), (1, 1, 6, 2, 7, -2.00, 2), (2, 1, 6, 0, 4, NULL, 1), "
         "(2, 1, 6, 3, 2, 1.50, 1), (3, 1, 6, 0, 9, 9.00, 9)");
    // Player 1 has no tournament row at all, so this one is taken over whole.
    exec(std::string("INSERT INTO tourney_holdem_cache (id_player, id_blinds, cnt_players, position_type, ") +
         kValues + ") VALUES (2, 4, 9, 1, 3, 2.00, 1)");
    const std::vector<std::string> expectedHoldem = {"1|1|6|0|14|5.00|4|", "1|1|6|2|7|-2.00|2|", "1|1|6|3|2|1.50|1|",
                                                     "3|1|6|0|9|9.00|9|"};

    begin();
    // The player who keeps the rows comes first and the alias second, the reverse of setAlias
    // below.
    ASSERT_TRUE(stats().cacheMergePlayers(m_conn, 1, 2, m_err)) << m_err;
    EXPECT_EQ(cacheRows(holdemCash), expectedHoldem);
    rollback();
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_cache WHERE id_player = 2"), "2");

    ASSERT_TRUE(stats().cacheMergePlayers(m_conn, 1, 2, m_err)) << m_err;
    EXPECT_EQ(cacheRows(holdemCash), expectedHoldem);
    EXPECT_EQ(cacheRows(holdemTourney), std::vector<std::string>{"1|4|9|1|3|2.00|1|"});

    // A player without rows: nothing changes.
    ASSERT_TRUE(stats().cacheMergePlayers(m_conn, 3, 2, m_err)) << m_err;
    EXPECT_EQ(cacheRows(holdemCash), expectedHoldem);
    EXPECT_FALSE(stats().cacheMergePlayers(SmartPointer<Connection>(), 1, 2, m_err));
    EXPECT_EQ(m_err, "Connection object is null");
}

TEST_F(CacheMaintenance, AliasesAndPurgedHandsKeepCachedReportsEqualToTheHandTables)
{
    addPlayers(6);
    for (const KindNames& k : kKinds)
        addAliasHands(k, 1, 30);
    rebuild();
    // Newer hands that reports read live.
    for (const KindNames& k : kKinds)
        addAliasHands(k, 31, 36);

    // Compares the report over all players and then those of players 1, 2 and 3 alone, since a row
    // left under the wrong player could go unnoticed in a wider check.
    auto expectAllMatch = [&](const std::string& when) {
        for (const KindNames& k : kKinds) {
            expectCacheMatches(k, when);
            for (int player : {1, 2, 3}) {
                EXPECT_EQ(rowsOf(m_conn, reportSql(stats(), m_conn, k.section, true, player)),
                          rowsOf(m_conn, reportSql(stats(), m_conn, k.section, false, player)))
                    << k.section << " player " << player << " " << when;
            }
        }
    };

    ConnectionManager* cm = ConnectionManager::inst();
    // Player 2 becomes an alias of player 1. The progress has to stay at 30: the merged rows still
    // cover hands 1 to 30, and hands 31 to 36 are still read live.
    ASSERT_TRUE(cm->setAlias(m_name, 2, 1, m_err)) << m_err;
    for (const KindNames& k : kKinds) {
        EXPECT_EQ(scalar("SELECT count(*) FROM " + table(k) + " WHERE id_player = 2"), "0") << k.prefix;
        EXPECT_EQ(progress(k), "30") << k.prefix << ": a merge keeps the progress";
    }
    expectAllMatch("after setAlias");

    // Sums merged into one group can't be split again, so removing the alias empties the tables of
    // all four kinds and sets their progress to 0.
    ASSERT_TRUE(cm->removeAlias(m_name, 2, m_err)) << m_err;
    for (const KindNames& k : kKinds) {
        EXPECT_EQ(scalar("SELECT count(*) FROM " + table(k)), "0") << k.prefix;
        EXPECT_EQ(progress(k), "0") << k.prefix;
    }
    expectAllMatch("after removeAlias");

    // Takes in all 36 hands, so a progress of 36 below marks a cache that the purge left alone.
    rebuild();
    // An Omaha cash hand clears the Omaha cash cache only; a Hold'em
    // tournament hand the Hold'em tournament cache only.
    ASSERT_TRUE(cm->purgeHand("Omaha", m_name, 8, false, m_err)) << m_err;
    EXPECT_EQ(progress(omahaCash), "0");
    EXPECT_EQ(progress(kKinds[3]), "36");
    ASSERT_TRUE(cm->purgeHand("holdem", m_name, 9, true, m_err)) << m_err;
    EXPECT_EQ(progress(holdemTourney), "0");
    EXPECT_EQ(progress(holdemCash), "36");
    expectAllMatch("after purging hands");
}

} // namespace
