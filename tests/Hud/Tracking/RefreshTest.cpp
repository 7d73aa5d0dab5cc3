// Rebuilding a tracked table's HUD: the profile chosen, the elements placed
// on the table's overlay (stored places or places beside the seats), hidden
// until their values come, and the first rebuild at the table's turn.
#include "DriverSupport.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "PgSupport.h"
#include "TestSupport.h"

#include <chrono>
#include <thread>

using namespace tracktest;

namespace {

typedef LayoutManager LM;

// Starts with the table name the test hands carry, "Aludra III". The tests give this text to the
// fake window, and a refresh finds its tracked table again by it, so the two have to agree.
const wxString kAludraTitle = "Aludra III - $0.01/$0.02 USD - No Limit Hold'em";

// Fixture for rebuilding one tracked table. Logging is forced on for each test because many checks
// read the log file, and the profiles are taken out again afterwards because the layout manager is
// a shared instance that outlives a test.
class RefreshTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
    }

    void TearDown() override
    {
        // A test that adds a profile under another name has to have it listed here.
        // WithoutAProfileOrAnOverlayTheTableKeepsAnEmptyHud counts on "Cash - Default" not being
        // left over from an earlier test.
        for (const char* name : {"Cash - Default", "Cash - Wide"})
            LayoutManager::inst()->removeProfile(name);
        DriverTest::TearDown();
        ApplicationOptions::setLoggingOverride(false);
    }

    // A profile with a group for every seat, one for the user and one of
    // table averages.
    static void addProfile(const char* name)
    {
        LM* model = LayoutManager::inst();
        wxString error;
        model->addProfile(name, error);
        LM::font_info font;
        // The show type decides where a built group ends up: in the table's profile data, "Seats"
        // is read back from m_playerGroups, "Mine" from m_heroGroups and "Table" from
        // m_tableGroups.
        const std::pair<const char*, LM::show_type_e> groups[] = {
            {"Seats", LM::show_everyone}, {"Mine", LM::show_hero_only}, {"Table", LM::show_table_averages}};
        for (const auto& g : groups) {
            model->addGroup(name, g.first, LM::group_normal, "/", 1, g.second, "", "", false, 0, 30);
            model->addGroupItem(name, g.first, "VP$IP", LM::item_stat, font, 0xFFFFFF, 0, 0, "", "", 0, "", false,
                                true, LM::position_all, Array<LM::cond_fmt>());
        }
    }

    // One located Aludra table, with the driver not turned on: nothing but
    // the test rebuilds it.
    TableManager::table_detail locatedTable()
    {
        // The window has to be on the desktop before getTable looks for it, and the table has to
        // be listed before index 0 is used, hence the wait between processHand and getTable.
        m_desktop->add(4300, kAludraTitle);
        driver().processHand(starsHand("Aludra III", "301"));
        EXPECT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 1; }));
        EXPECT_TRUE(driver().getTable(0, false));
        // The caller gets a copy, so later changes to the tracked table do not show in it.
        return read<TableManager::table_detail>(
            [](Array<TableManager::table_info>& t) { return t.access(0).m_detail; });
    }

    static std::string logText() { return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()); }
};

TEST_F(RefreshTest, TheProfilesGroupsArePlacedHiddenOnTheOverlay)
{
    addProfile("Cash - Wide");
    TableManager::table_detail detail = locatedTable();
    const wxString key = detail.m_uniqueDesc;
    // With a single seat the check below could not tell a group repeated for each seat from one
    // placed once.
    ASSERT_GT(detail.m_centerPoints.getSize(), 1);
    // The user's group has a stored place (the table's layout made by a
    // first build); the others have none yet.
    driver().refresh(detail, "Cash - Wide", false);
    Array<wxPoint> mine;
    mine.append(wxPoint(70, 80));
    LayoutManager::inst()->addGroupLocations("Cash - Wide", key, "Mine", mine);
    LayoutManager::inst()->setMenuIconLocation("Cash - Wide", key, wxPoint(12, 34));
    // Gives the table state that a rebuild must clear: counts of 5 and 7 and a pending request.
    // Without these values the zero and false expected afterwards would prove nothing.
    inspect([](Array<TableManager::table_info>& t) {
        TableManager::player_info player;
        player.m_name = "Player1";
        player.m_hands = 5;
        player.m_played = 7;
        t.access(0).m_players.append(player);
        t.access(0).m_refreshRequest = true;
    });

    driver().refresh(detail, "Cash - Wide", false);

    inspect([&](Array<TableManager::table_info>& t) {
        const TableManager::table_info& table = t.access(0);
        EXPECT_EQ(table.m_profile, "Cash - Wide");
        EXPECT_FALSE(table.m_refreshRequest);
        EXPECT_EQ(table.m_players.access(0).m_hands + table.m_players.access(0).m_played, 0);
        const LM::profile_data& data = table.m_tableItems->m_profileData;
        ASSERT_EQ(data.m_playerGroups.getSize(), 1);
        const LM::profile_group& seats = data.m_playerGroups.access(0);
        // "Seats" was given no stored places, so it gets one element per centre point, each at the
        // default point beside its seat. "Mine" below takes its stored 70,80 instead, and "Table"
        // the default point for other groups.
        ASSERT_EQ(seats.m_items.getSize(), detail.m_centerPoints.getSize());
        for (int i = 0; i < seats.m_items.getSize(); ++i) {
            wxPoint beside;
            TableManager::defaultPlayerGroupPoint(detail, i, beside);
            EXPECT_EQ(seats.m_items.access(i)->getPosition(), beside) << i;
            EXPECT_FALSE(seats.m_items.access(i)->isShown());
        }
        EXPECT_EQ(data.m_heroGroups.access(0).m_items.access(0)->getPosition(), wxPoint(70, 80));
        EXPECT_EQ(data.m_tableGroups.access(0).m_items.access(0)->getPosition(),
                  TableManager::defaultOtherGroupPoint(detail));
    });
    // The overlay drops the old elements, takes the new ones hidden, then
    // shows the profile.
    // The driver is not turned on: the test carries the lines to the HUD.
    // The first build's lines hold a refresh too: wait for the second's.
    ASSERT_TRUE(deliver("setMenuItemPos\t12,34"));
    ASSERT_TRUE(vltest::HudPeer::waitFor(
        [&] {
            // Each try runs one pass of the link before looking at what the HUD has received.
            m_link->update();
            const std::string sent = m_peer->received();
            // The search starts at the last removeAllTableItems, which opens the newest build. If
            // none has arrived, rfind gives npos, the search from there finds nothing and the wait
            // goes on.
            return sent.find("\trefresh", sent.rfind("removeAllTableItems")) != std::string::npos;
        },
        10000));
    const std::string all = m_peer->received();
    // The wait above proved that the marker is there; substr would throw on npos.
    const std::string bytes = all.substr(all.rfind("removeAllTableItems"));
    EXPECT_NE(bytes.find("addTableItem"), std::string::npos);
    // These compare first occurrences. As npos is the largest value, a missing message fails the
    // comparison that has it on the left; the refresh at the end of the chain is already known
    // from the wait.
    EXPECT_LT(bytes.find("addTableItem"), bytes.find("hideTableItem"));
    EXPECT_LT(bytes.find("hideTableItem"), bytes.find("setProfile\tCash - Wide"));
    EXPECT_LT(bytes.find("setProfile\tCash - Wide"), bytes.find("\trefresh"));
    const std::string log = logText();
    EXPECT_NE(log.find(("Refreshing table: " + key + " - Cash - Wide(" + kAludraTitle + ")").utf8_string()),
              std::string::npos);
    EXPECT_NE(log.find("Table refreshed."), std::string::npos);
}

TEST_F(RefreshTest, TheProfileChosenForATable)
{
    addProfile("Cash - Default");
    addProfile("Cash - Wide");
    TableManager::table_detail detail = locatedTable();
    struct Case
    {
        const char* what;
        const char* stored; // the table key's default profile
        const char* asked;
        const char* used;
    };
    // A profile asked for wins over the stored one. If it does not exist, the table type's default
    // is used and the stored one is not tried: in the last case "Cash - Wide" is stored and
    // exists, yet the result is "Cash - Default".
    const Case cases[] = {
        {"the table key's default", "Cash - Wide", "", "Cash - Wide"},
        {"no default stored", "", "", "Cash - Default"},
        {"a deleted default", "Cash - Gone", "", "Cash - Default"},
        {"a profile asked for", "", "Cash - Wide", "Cash - Wide"},
        {"a profile that does not exist", "Cash - Wide", "Cash - Gone", "Cash - Default"},
    };
    for (const Case& c : cases) {
        // Written for each case, the empty ones too, because the same table key is used throughout
        // and would otherwise keep the previous case's default.
        HudOptions::defaultProfile(detail.m_uniqueDesc, c.stored);
        driver().refresh(detail, c.asked, false);
        EXPECT_EQ(read<wxString>([](Array<TableManager::table_info>& t) { return t.access(0).m_profile; }), c.used)
            << c.what;
    }

    // A title no tracked table carries changes nothing.
    TableManager::table_detail other = detail;
    // Key and type stay those of the tracked table, so the title alone makes the lookup fail.
    other.m_titleBar = "Somewhere else";
    driver().refresh(other, "Cash - Default", false);
    EXPECT_EQ(read<wxString>([](Array<TableManager::table_info>& t) { return t.access(0).m_profile; }),
              "Cash - Default");
    // The last case already left "Cash - Default" on the table, so it is the log line that shows
    // no table was found.
    EXPECT_NE(logText().find("Unable to find table."), std::string::npos);
}

// Review, treat-as and profile changes, a HUD restart and an overlay reset
// all rebuild the table's HUD with its newest hand: the live history shows
// each hand once.
TEST_F(RefreshTest, ARefreshShowsEachHandOnceInTheLiveHistory)
{
    addProfile("Cash - Default");
    addProfile("Cash - Wide");
    TableManager::table_detail detail = locatedTable();
    // Brings in one more hand and waits until it is the newest, at index 0, before the players are
    // processed with the driver's mutex held.
    const auto handArrives = [this](const wxString& number) {
        driver().processHand(starsHand("Aludra III", number));
        ASSERT_TRUE(until([&](Array<TableManager::table_info>& t) {
            return t.getSize() == 1 && t.access(0).m_hands.access(0).hand_no == number;
        }));
        wxMutexLocker lock(driver().getMutex());
        driver().processPlayers(0);
    };
    const auto history = [this] { return driver().getTableStat(0, "cnt_history").getValue(); };
    {
        // Hand 301 already came in through locatedTable, so just its players remain to be
        // processed.
        wxMutexLocker lock(driver().getMutex());
        driver().processPlayers(0);
    }
    driver().refresh(detail, "", true);
    EXPECT_EQ(history(), "1");
    // Together with the refresh before, hand 301 goes through four rebuilds under changing
    // profiles, and the count must stay 1.
    for (const char* profile : {"", "Cash - Wide", "Cash - Default"})
        driver().refresh(detail, profile, true);
    EXPECT_EQ(history(), "1") << "the same hand, read again";

    handArrives("302");
    driver().refresh(detail, "", true);
    driver().refresh(detail, "", true);
    // Hands 301 and 302, although 302 was rebuilt twice.
    EXPECT_EQ(history(), "2");
    EXPECT_EQ(driver().getTableHistoryStat(0, "cnt_players", 1).getValue(), "3");
}

TEST_F(RefreshTest, WithoutAProfileOrAnOverlayTheTableKeepsAnEmptyHud)
{
    TableManager::table_detail detail = locatedTable();
    // Neither the profile nor the table type's default exists.
    driver().refresh(detail, "Cash - Gone", false);
    // The log names the fallback "Cash - Default", the last profile tried, not the "Cash - Gone"
    // asked for.
    EXPECT_NE(logText().find("Unable to locate profile: " + detail.m_uniqueDesc.utf8_string() + " - Cash - Default"),
              std::string::npos);
    inspect([](Array<TableManager::table_info>& t) {
        EXPECT_EQ(t.access(0).m_tableItems->m_profileData.m_queries.getSize(), 0);
        EXPECT_EQ(t.access(0).m_profile, "");
    });

    // The profile builds, but the table has no overlay to show it on.
    addProfile("Cash - Default");
    inspect([](Array<TableManager::table_info>& t) { t.access(0).m_windowUpdater = nullptr; });
    driver().refresh(detail, "", false);
    // The text is matched whole, number included, so the driver has to log exactly this line.
    EXPECT_NE(logText().find("Found a null pointer: m_tables[tidx].m_windowUpdater at line 661"), std::string::npos);
}

TEST_F(RefreshTest, ATableGetsItsHudAtItsFirstTurnAfterThreeSeconds)
{
    addProfile("Cash - Default");
    m_desktop->add(4400, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "401"));
    driver().start();
    ASSERT_TRUE(received("new\t4400\t"));
    // Real time passes while the test's clock, m_now, stands still, so the running driver gets
    // turns but the table's three seconds do not elapse.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_peer->received().find("setProfile"), std::string::npos);
    // Moves the test's clock on by 3000 ms; no real wait of that length is needed.
    m_now += 3000;
    ASSERT_TRUE(received("setProfile\tCash - Default"));
    EXPECT_NE(logText().find("Initial table refresh: " + kAludraTitle.utf8_string()), std::string::npos);
    EXPECT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.access(0).m_profile == "Cash - Default" && t.access(0).m_tableItems->m_profileData.m_playerGroups.getSize() == 1;
    }));
}

TEST_F(RefreshTest, ANewListOfHudDatabasesIsConnectedAfresh)
{
    addProfile("Cash - Default");
    m_desktop->add(4500, kAludraTitle);
    driver().processHand(starsHand("Aludra III", "501"));
    driver().start();
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) {
        return t.getSize() == 1 && t.access(0).m_window.windowId == 4500;
    }));
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return driver().connectionCount() == 2; }, 10000));
    // Taken once both connections stand, so that a connect still under way is not counted as a new
    // one below.
    const int connects = m_connects;
    const TableManager::table_detail detail =
        read<TableManager::table_detail>([](Array<TableManager::table_info>& t) { return t.access(0).m_detail; });

    // The same (empty) list keeps the connections.
    TableManager::table_detail same = detail;
    driver().refresh(same, "", false);
    // Gives the running driver time to reconnect, should it wrongly do so; the unchanged count
    // then means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_connects, connects);

    // Only the configured databases that exist are read.
    dbtest::addDatabase("Hud base", "hud_base");
    // "Hud base" was just added as a database and "Not configured" was not, so one name of the two
    // can be read.
    Array<wxString> names;
    names.append("Hud base");
    names.append("Not configured");
    HudOptions::databases(names);
    TableManager::table_detail changed = detail;
    driver().refresh(changed, "", false);
    // The log is read after this wait, when the new list has been taken up; earlier, the absence
    // of "Not configured" would say little.
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return m_connects >= connects + 2; }, 10000));
    const std::string log = logText();
    EXPECT_NE(log.find("Hud reading from database: Hud base"), std::string::npos);
    EXPECT_EQ(log.find("Hud reading from database: Not configured"), std::string::npos);
}

} // namespace
