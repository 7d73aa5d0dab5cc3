// A HUD driver of the test's own (its thread idles: the HUD is not started)
// whose tables the test builds by hand and drives operation by operation
// under the table lock, behind a HUD link to the stand-in HUD.
#pragma once

#include "../HudLinkFixture.h"

#include "Query/Query.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"

#include <atomic>
#include <memory>
#include <string>

namespace statstest {

inline std::string str(const wxString& text)
{
    return text.utf8_string();
}

inline HandHistoryDatabase::player_info handPlayer(const wxString& name, int seat, bool hero = false)
{
    HandHistoryDatabase::player_info p;
    p.name = name;
    p.seat = seat;
    p.hero = hero;
    return p;
}

// A Hold'em cash hand with the players given as "name@seat", the user
// marked with a leading "*".
inline HandHistoryDatabase::hand_info hand(const wxString& number, std::initializer_list<const char*> players)
{
    HandHistoryDatabase::hand_info h;
    h.site_id = 100;
    h.hand_no = number;
    h.table_name = "Alpha";
    h.table_type = "Cash";
    h.game = "Holdem";
    h.limit = "$0.50/$1 NL (9 max)";
    h.date = wxDateTime(2, wxDateTime::Mar, 2024, 10, 0, 0);
    for (const char* p : players) {
        wxString text = wxString::FromUTF8(p);
        const bool hero = text.StartsWith("*", &text);
        h.players.append(handPlayer(text.BeforeLast('@'), wxAtoi(text.AfterLast('@')), hero));
    }
    return h;
}

// A statistics query of a built HUD with the given show type.
inline LayoutManager::profile_query profileQuery(LayoutManager::show_type_e showType)
{
    LayoutManager::profile_query q;
    q.m_query = new Query("<query id='Holdem Cash Player Statistics/Hud'><sql><raw>SELECT 1</raw></sql></query>");
    q.m_showType = showType;
    return q;
}

class StatsTest : public hudtest::LinkTest
{
protected:
    void SetUp() override
    {
        hudtest::LinkTest::SetUp();
        start();
        TableManagerSettings s;
        s.cycleMs = 5;
        s.clock = [this] { return m_now.load(); };
        s.connect = [](const wxString&, wxString& error) {
            error = "no database in this test";
            return SmartPointer<Connection>();
        };
        m_driver.reset(new TableManager(s));
    }
    void TearDown() override
    {
        m_driver.reset();
        hudtest::LinkTest::TearDown();
    }

    TableManager& driver() { return *m_driver; }

    // Appends a 9-seat table with a built (empty) HUD and the hands, newest
    // first; returns its index.
    int addTable(std::initializer_list<HandHistoryDatabase::hand_info> hands)
    {
        wxMutexLocker lock(driver().getMutex());
        TableManager::table_info t;
        t.m_siteId = 100;
        t.m_tableName = "Alpha";
        t.m_detail.m_titleBar = "Alpha - $0.50/$1";
        t.m_detail.m_tableType = "Cash";
        t.m_detail.m_uniqueDesc = "PokerStars - 9 max";
        for (int seat = 0; seat < 9; ++seat)
            t.m_detail.m_centerPoints.append(wxPoint(100 + 50 * seat, 200));
        t.m_tableItems = new TableManager::table_layout_info;
        for (const auto& h : hands)
            t.m_hands.append(h);
        driver().tables().append(t);
        return driver().tables().getSize() - 1;
    }

    std::unique_ptr<TableManager> m_driver;
    std::atomic<int64_t> m_now{1000000};
};

} // namespace statstest
