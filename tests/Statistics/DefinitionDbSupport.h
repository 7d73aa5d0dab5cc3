#pragma once

// A store loaded from a small definition set whose SQL names real tables of
// the schema script, with a database built from that script as the active
// database, for the operations that run definitions on the server.

#include "StatTestSupport.h"

#include "PgSupport.h"
#include "Database/ConnectionManager.h"

#include <memory>

namespace stattest {

const wxString kHoldemCash = "Holdem Cash Player Statistics";
const wxString kHoldemTourney = "Holdem Tournament Player Statistics";
const wxString kOmahaCash = "Omaha Cash Player Statistics";

// The statistics of the hold'em cash section; columns with their value
// types as the database gives them.
inline void holdemCashSet(Sections& s)
{
    s.section(kHoldemCash, "Hold'em cash");
    s.section(kHoldemTourney, "Hold'em tournaments");
    s.section(kOmahaCash, "Omaha cash");
    s.column(kHoldemCash, "amt_won", "sum(holdem_hand_player_statistics.amt_won)", 5)
        .column(kHoldemCash, "cnt_hands", "count(holdem_hand_player_statistics.id_hand)", 3)
        .column(kHoldemCash, "cnt_vpip", "sum(if[holdem_hand_player_statistics.flg_vpip, 1, 0])", 3)
        .column(kHoldemCash, "date_last", "max(holdem_hand_player_statistics.date_played)", 7)
        .column(kHoldemCash, "str_player_name", "player.player_name", 2)
        .column(kHoldemCash, "val_limit", "holdem_hand_player_statistics.id_limit", 3)
        .variable(kHoldemCash, "var_half", "cnt_hands / 2");
    s.section(kHoldemCash).columns.access(4).groupBy = true;
    s.section(kHoldemCash).columns.access(5).groupBy = true;
    s.stat(kHoldemCash, "Hands", "cnt_hands");
    s.stat(kHoldemCash, "VPIP", "(cnt_vpip / cnt_hands) * 100");
    s.stat(kHoldemCash, "VPIP Twice", "#VPIP# * 2");
    s.stat(kHoldemCash, "Player", "str_player_name");
    s.stat(kHoldemCash, "Per Limit", "cnt_hands + val_limit");
    s.stat(kHoldemCash, "Loop", "#Loop# + 1");
    s.column(kHoldemTourney, "cnt_hands", "count(tourney_holdem_hand_player_statistics.id_hand)", 3);
    s.stat(kHoldemTourney, "Hands", "cnt_hands");
}

class DefinitionDb : public StatFiles
{
protected:
    void SetUp() override
    {
        StatFiles::SetUp();
        if (!vltest::pgAvailable()) {
            if (vltest::runningInCi())
                FAIL() << "no PostgreSQL test cluster (PGHOST is not set)";
            GTEST_SKIP() << "no PostgreSQL test cluster (PGHOST is not set): run scripts/test";
        }
        copyShippedSchema();
        m_db.reset(new vltest::PgTestDatabase);
        static int serial = 0;
        const wxString name = wxString::Format("Definitions %d", ++serial);
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase(name, m_db->name()), true));
        Sections s;
        holdemCashSet(s);
        writeShipped(s);
        m_store = load();
    }

    void TearDown() override
    {
        m_store.reset();
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        StatFiles::TearDown();
    }

    // The whole text of a scalar query on the test database.
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    std::unique_ptr<StatManager> m_store;
};

} // namespace stattest
