// Seats as the client shows them, which players are due for statistics, and
// the statistics queries queued for them.
#include "TestSupport.h"

#include "StatsFixture.h"

#include "Hud/HudSqlEdit.h"
#include "Hud/Layouts/HudOptions.h"

#include <map>
#include <vector>

using namespace statstest;
using TM = TableManager;

namespace {

Array<wxPoint> points(std::initializer_list<wxPoint> list)
{
    Array<wxPoint> out;
    for (const wxPoint& p : list)
        out.append(p);
    return out;
}

Array<int> ints(std::initializer_list<int> list)
{
    Array<int> out;
    for (int v : list)
        out.append(v);
    return out;
}

// Every queued query as "prefix|player filter or rewriter|filter text".
std::vector<std::string> queued(TableManager& driver)
{
    std::vector<std::string> out;
    wxMutexLocker lock(driver.getMutex());
    for (int q = 0; q < driver.queries().getSize(); ++q) {
        TableManager::query_info& e = driver.queries().access(q);
        std::string editor = "none";
        if (dynamic_cast<SqlEditCache*>(e.m_sqlEdit.get()))
            editor = "cache";
        if (dynamic_cast<SqlEditSession*>(e.m_sqlEdit.get()))
            editor = "session";
        out.push_back(str(e.m_logPrefix) + "|" + std::to_string(e.m_priority) + "|" + editor + "|" +
                      (e.m_session ? "session" : "all") + "|" + (e.m_allowCache ? "cache" : "-") + "|" +
                      str(e.m_filter.save()));
    }
    return out;
}

} // namespace

TEST(HudSeatsTest, SeatsRotateToWhereTheClientShowsTheUser)
{
    const Array<wxPoint> six = points({{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}, {60, 10}});
    // Seats 3 and 4 have no centre point: compact map 1, 2, 0, 0, 3, 4.
    const Array<wxPoint> gaps = points({{10, 10}, {20, 10}, {0, 0}, {0, 0}, {50, 10}, {60, 10}});
    const Array<wxPoint> none = points({{0, 0}, {0, 0}});
    struct Case
    {
        const Array<wxPoint>* points;
        int playerSeat, heroSeat, handSeat, shown;
    };
    const Case cases[] = {
        {&six, 4, 2, 6, 2}, {&six, 4, 2, 1, 3}, {&six, 4, 2, 2, 4}, {&six, 4, 2, 4, 6},
        {&six, 0, 2, 5, 5},  // the client does not rotate
        {&six, 4, 0, 5, 5},  // the user is not seated
        {&six, 3, 3, 5, 5},  // already where the client shows him
        {&none, 4, 2, 1, 1}, // no usable centre point
        {&gaps, 3, 1, 1, 5}, // k = 3 is shown at the seat holding 3 in the map
        {&gaps, 3, 1, 2, 6}, {&gaps, 3, 1, 5, 1}, {&gaps, 3, 1, 6, 2},
        {&gaps, 1, 1, 5, 5}, // gaps rotate even when the user is at his seat
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, TM::displayedSeat(*c.points, c.playerSeat, c.heroSeat, c.handSeat))
            << c.playerSeat << " " << c.heroSeat << " " << c.handSeat;
}

TEST(HudSeatsTest, RefreshRatesDecideWhoIsDue)
{
    const Array<int> from = ints({0, 25, 100, 200}), to = ints({25, 100, 200, 1000}), every = ints({1, 5, 10, 20});
    struct Case
    {
        int hands, played;
        bool due;
    };
    const Case cases[] = {
        {30, 4, false}, {30, 5, true}, {25, 1, true}, // the first range holding the count wins
        {0, 0, true},                                 // never queried yet
        {150, 9, false}, {150, 10, true}, {5000, 99, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.due, TM::isDue(c.hands, c.played, from, to, every)) << c.hands << " " << c.played;
    EXPECT_TRUE(TM::isDue(500, 0, Array<int>(), Array<int>(), Array<int>()));
}

class HudPlayersTest : public StatsTest
{
};

TEST_F(HudPlayersTest, PlayersFollowTheHandsAndTheirSeats)
{
    const int t = addTable({hand("2", {"Ann@1", "*Me@2", "Bob@6"}), hand("1", {"Ann@1", "*Me@2"})});
    SmartPointer<WindowUpdater> updater;
    SmartPointer<TableItemGroup> annGroup, heroGroup;
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& table = driver().tables().access(t);
        table.m_detail.m_centerPoints = points({{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}, {60, 10}});
        table.m_detail.m_playerSeat = 4;
        updater = new WindowUpdater(77, "Alpha", "P", wxRect(0, 0, 800, 600), wxRect(), 0, 100, 0);
        table.m_windowUpdater = updater;
        // One player group with an instance per displayed seat, one hero group.
        LayoutManager::profile_group players;
        players.m_name = "Players";
        for (int seat = 1; seat <= 6; ++seat)
            players.m_items.append(new TableItemGroup("G", 1, 0, true, 0, Array<SmartPointer<TableItem>>()));
        annGroup = players.m_items.access(2); // Ann: hand seat 1 is shown at seat 3
        updater->showTableItem(annGroup);
        table.m_tableItems->m_profileData.m_playerGroups.append(players);
        LayoutManager::profile_group hero;
        hero.m_name = "Hero";
        heroGroup = new TableItemGroup("H", 1, 0, true, 0, Array<SmartPointer<TableItem>>());
        hero.m_items.append(heroGroup);
        table.m_tableItems->m_profileData.m_heroGroups.append(hero);
        driver().processPlayers(t);
    }
    auto players = [&] {
        wxMutexLocker lock(driver().getMutex());
        std::string out;
        const TM::table_info& table = driver().tables().access(t);
        for (int p = 0; p < table.m_players.getSize(); ++p) {
            const TM::player_info& pl = table.m_players.access(p);
            out += str(pl.m_name) + "@" + std::to_string(pl.m_seat) + " played " + std::to_string(pl.m_played) +
                   " last " + str(pl.m_lastUpdateHand) + ";";
        }
        return out + " hero " + str(table.m_hero);
    };
    EXPECT_EQ("Ann@3 played 1 last 1;Me@4 played 1 last 1;Bob@2 played 1 last 1; hero Me", players());
    EXPECT_EQ(3, heroGroup->getPopupIndex());

    // Ann leaves (her seat's instances hide), Cy sits down, the user is gone:
    // without him nothing rotates, so Bob is now shown at his own seat and
    // counts as a new player there.
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& table = driver().tables().access(t);
        table.m_hands.insert(hand("3", {"Cy@1", "Bob@6"}), 0);
        updater->showTableItem(heroGroup);
        driver().processPlayers(t);
    }
    EXPECT_EQ("Cy@1 played 1 last 2;Bob@6 played 1 last 2; hero ", players());
    EXPECT_FALSE(annGroup->isShown());
    EXPECT_FALSE(heroGroup->isShown());

    // Processed again without a new hand ("Show Last Hand"): played grows.
    {
        wxMutexLocker lock(driver().getMutex());
        driver().processPlayers(t);
    }
    EXPECT_EQ("Cy@1 played 2 last 2;Bob@6 played 2 last 2; hero ", players());
}

TEST_F(HudPlayersTest, QueriesPerShowTypeAndPass)
{
    Array<int> none;
    HudOptions::refreshRatesSet(ints({0, 25}), ints({25, 100}), ints({1, 5}));
    HudOptions::playerRangesSet(ints({2, 7}), ints({6, 10}));
    HudOptions::currentLimitOnly(true);
    const int t = addTable({hand("4711", {"*Me@1", "O'Brien@2", "Back\\Slash@3", "Old@4"})});
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& table = driver().tables().access(t);
        LayoutManager::profile_data& data = table.m_tableItems->m_profileData;
        data.m_queries.append(profileQuery(LayoutManager::show_everyone));
        data.m_queries.append(profileQuery(LayoutManager::show_hero_only));
        data.m_queries.append(profileQuery(LayoutManager::show_table_averages));
        driver().processPlayers(t);
        // Old has 30 hands and 1 played since: not due for all-hands values.
        for (int p = 0; p < table.m_players.getSize(); ++p)
            if (table.m_players.access(p).m_name == "Old")
                table.m_players.access(p).m_hands = 30;
        table.m_useCache = true;
        EXPECT_TRUE(driver().retrieve(t, false, false));
    }
    const std::string common = "BEG\tSEC:Holdem Cash\tTYP:AND\tFLT:Hud - Limits\tDSC:\tPRM:$0.50/$1 NL\t"
                               "FLT:Players - At Table\tDSC:\tPRM:2\tPRM:6\t";
    const std::string in = "FLT:Hud - Players In\tDSC:\tPRM:SELECT if[p.id_player_alias <> 0, p.id_player_alias, "
                           "p.id_player] FROM player p WHERE (";
    const std::vector<std::string> expected = {
        "Alpha - $0.50/$1 [EVY0]: |1|cache|all|cache|" + common + "BEG\tSEC:Holdem Cash\tTYP:AND\t" + in +
            "(p.id_site=100 AND p.player_name_search='o''brien') OR (p.id_site=100 AND "
            "p.player_name_search='back\\slash'))\tEND\tEND\t",
        "Alpha - $0.50/$1 [EVY1]: |2|session|session|-|" + common + "END\t",
        "Alpha - $0.50/$1 [EVY2]: |3|session|all|-|" + common + "END\t",
        "Alpha - $0.50/$1 [HO2]: |3|session|all|-|" + common + "END\t",
        "Alpha - $0.50/$1 [TA0]: |1|cache|all|cache|" + common + "BEG\tSEC:Holdem Cash\tTYP:AND\t" + in +
            "(p.id_site=100 AND p.player_name_search='o''brien') OR (p.id_site=100 AND "
            "p.player_name_search='back\\slash') OR (p.id_site=100 AND p.player_name_search='old'))\tEND\tEND\t",
        "Alpha - $0.50/$1 [TA1]: |2|session|session|-|" + common + "END\t",
    };
    EXPECT_EQ(expected, queued(driver()));

    // The session rewriters hold the players of their pass: every other
    // player in pass 1 (Old too), only the user in pass 2.
    auto sessionSql = [&](int q) {
        wxMutexLocker lock(driver().getMutex());
        return str(driver().queries().access(q).m_sqlEdit->edit("SELECT a FROM s, player WHERE b"));
    };
    EXPECT_NE(std::string::npos, sessionSql(1).find("p.player_name_search='o''brien' OR "
                                                    "p.player_name_search='back\\slash' OR "
                                                    "p.player_name_search='old')"));
    EXPECT_NE(std::string::npos, sessionSql(2).find("AND (p.player_name_search='me') )"));

    // Called again before any of them started: nothing is queued twice.
    {
        wxMutexLocker lock(driver().getMutex());
        driver().retrieve(t, false, false);
    }
    EXPECT_EQ(expected.size(), queued(driver()).size());

    // Unless the table replaces its waiting queries.
    {
        wxMutexLocker lock(driver().getMutex());
        driver().tables().access(t).m_detail.m_replaceWaiting = true;
        driver().retrieve(t, false, false);
    }
    EXPECT_EQ(expected, queued(driver()));

    // clearQueries drops them all.
    {
        wxMutexLocker lock(driver().getMutex());
        driver().clearQueries(driver().tables().access(t));
    }
    EXPECT_TRUE(queued(driver()).empty());
    (void)none;
}

TEST_F(HudPlayersTest, SessionOffUserAwayAndOddHandNumbers)
{
    HudOptions::retrieveSessionStats(false);
    HudOptions::refreshRatesSet(Array<int>(), Array<int>(), Array<int>());
    struct Case
    {
        const char* handNo;
        LayoutManager::show_type_e show;
        bool heroSeated;
        std::vector<std::string> prefixes;
    };
    const Case cases[] = {
        // Session statistics off: passes 0 and 2 only; pass 2 still reads the session.
        {"15", LayoutManager::show_everyone, true, {"[EVY0]:|none", "[EVY2]:|session"}},
        // The user only, and the user is not seated: nothing.
        {"15", LayoutManager::show_hero_only, false, {}},
        // Hand number "0": no session pass.
        {"0", LayoutManager::show_everyone, true, {"[EVY0]:|none"}},
        // A hand number that is not digits never reaches a statement.
        {"15x", LayoutManager::show_everyone, true, {"[EVY0]:|none"}},
        // Pop-up groups query the due set without the user, and the user's
        // own pass only when some group shows him.
        {"15", LayoutManager::show_popup_only, true, {"[POP0]:|none"}},
    };
    for (const Case& c : cases) {
        const int t = addTable({c.heroSeated ? hand(c.handNo, {"*Me@1", "Ann@2"}) : hand(c.handNo, {"Ann@2"})});
        std::vector<std::string> got;
        {
            wxMutexLocker lock(driver().getMutex());
            TM::table_info& table = driver().tables().access(t);
            table.m_tableItems->m_profileData.m_queries.append(profileQuery(c.show));
            driver().processPlayers(t);
            driver().retrieve(t, false, false);
            for (int q = 0; q < driver().queries().getSize(); ++q) {
                TM::query_info& e = driver().queries().access(q);
                const wxString prefix = e.m_logPrefix.AfterFirst('[').BeforeFirst(' ');
                got.push_back("[" + str(prefix) + "|" + (e.m_sqlEdit.isNull() ? "none" : "session"));
            }
            driver().clearQueries(table);
        }
        EXPECT_EQ(c.prefixes, got) << c.handNo << " " << c.show;
    }
}

TEST_F(HudPlayersTest, CacheUsageFollowsTheGameAndKind)
{
    const int t = addTable({hand("1", {"Ann@1"})});
    wxMutexLocker lock(driver().getMutex());
    TM::table_info& table = driver().tables().access(t);
    driver().determineCacheUsage(table);
    // No cache is complete in this driver (no database was connected).
    EXPECT_FALSE(table.m_useCache);
    table.m_hands.access(0).game = "Razz";
    table.m_useCache = true;
    driver().determineCacheUsage(table);
    EXPECT_TRUE(table.m_useCache); // other games keep their setting
}
