// A purge run whose server stops on the way: the sessions not stored are
// listed, each once, every session is gone whole or untouched, and the
// statistics cache counts no purged hand.
#include "PurgeDatabase.h"
#include "StoredRowsCheck.h"
#include "TestServer.h"

#include "Replay/PurgeSelection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class PurgeServerStop : public vltest::PurgeDatabase
{
protected:
    void TearDown() override
    {
        if (!testServerControl("status"))
            testServerControl("start");
        vltest::PurgeDatabase::TearDown();
    }
};

// The server stops inside the run: after the first session, with each
// session committed at once or with the first one still pending, and after
// the last session, before the commit that would have stored them all.
TEST_F(PurgeServerStop, FailuresListedAndEverySessionWholeOrUntouched)
{
    struct Case
    {
        const char* name;
        double commitSeconds;
        bool stopAfterLast; // else after the first
        bool firstStored;
    };
    const Case cases[] = {
        {"each session committed at once", 0, false, true},
        {"the first session pending", 600, false, false},
        {"every session pending", 600, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        wxString error;
        SmartPointer<Connection> connection = PurgeSelection::connect(m_name, true, error);
        ASSERT_FALSE(connection.isNull()) << error;
        Array<int> ids;
        ASSERT_TRUE(PurgeSelection::selectIds(
            connection, PurgeSelection::cashStatement("Holdem", PurgeSelection::Cash()), ids, error))
            << error;
        ASSERT_GT(ids.getSize(), 2);
        const int sessions = number("SELECT count(*) FROM holdem_table_session_summary");
        // Each hand's player rows before the run.
        exec("CREATE TABLE before_purge AS SELECT id_hand, count(*) AS players FROM holdem_hand_player_statistics "
             "GROUP BY id_hand");

        PurgeSelection::setCommitSeconds(c.commitSeconds);
        const int stopAt = c.stopAfterLast ? ids.getSize() : 1;
        const PurgeSelection::Outcome outcome =
            PurgeSelection::run(connection, "Holdem", PurgeSelection::Kind::Sessions, ids, [stopAt](int done) {
                if (done == stopAt)
                    testServerControl("stop", "fast");
                return true;
            });
        PurgeSelection::setCommitSeconds(0.5);
        ASSERT_TRUE(testServerControl("start"));
        EXPECT_EQ(c.firstStored, outcome.purged);
        EXPECT_EQ(ids.getSize(), outcome.done);
        // Every session that is not stored is reported, once; one that is
        // gone, also with the unit of an earlier one, is not.
        int notPurged = 0;
        for (int i = 0; i < ids.getSize(); ++i)
            notPurged += number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session=" +
                                std::to_string(ids.access(i)));
        EXPECT_EQ(notPurged, outcome.errors.getSize()) << PurgeSelection::errorText(outcome.errors);
        if (!c.firstStored) {
            EXPECT_EQ(ids.getSize(), outcome.errors.getSize());
        }
        const wxString text = PurgeSelection::errorText(outcome.errors);
        EXPECT_TRUE(text.StartsWith("There were errors during the purge:\n\n")) << text;

        // Whole or untouched: a hand keeps all its player rows or has none left.
        EXPECT_EQ(0, number("SELECT count(*) FROM before_purge b WHERE (SELECT count(*) FROM "
                            "holdem_hand_player_statistics p WHERE p.id_hand = b.id_hand) NOT IN (0, b.players)"));
        EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_summary h WHERE NOT EXISTS (SELECT 1 FROM "
                            "holdem_hand_player_statistics p WHERE h.id_hand = p.id_hand)"));
        EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_statistics p WHERE NOT EXISTS (SELECT 1 FROM "
                            "holdem_hand_summary h WHERE h.id_hand = p.id_hand)"));
        // The first session went only if it was stored before the stop; the
        // later ones are still there.
        EXPECT_EQ(c.firstStored ? 0 : 1, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session=" +
                                                std::to_string(ids.access(0))));
        if (c.firstStored) {
            EXPECT_GT(number("SELECT count(*) FROM holdem_table_session_summary"), 0);
        } else {
            EXPECT_EQ(sessions, number("SELECT count(*) FROM holdem_table_session_summary"));
        }
        // Every session left agrees with its hands, and the cache counts no
        // purged hand although the run could not finish.
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
    }
}

// A session that failed while the server was away and that a later purge of
// the run took along once it was back (the two share a hand) is purged:
// its error goes, and the errors are the sessions still not purged. The run
// purges a session of one site, then two of another site that share a hand;
// the server stops after the first and is back after the second.
TEST_F(PurgeServerStop, SessionTakenAlongAfterTheServerReturnsLeavesTheErrors)
{
    struct Case
    {
        const char* name;
        double commitSeconds;
        bool firstStored;
    };
    const Case cases[] = {
        {"each session committed at once", 0, true},
        {"the first session pending", 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        // Two sessions sharing a hand, and a session of another site.
        const std::string pair = scalar(
            "SELECT a.id_session || ' ' || b.id_session || ' ' || s.id_site FROM holdem_hand_player_statistics a "
            "JOIN holdem_hand_player_statistics b ON b.id_hand = a.id_hand AND b.id_session > a.id_session JOIN "
            "holdem_table_session_summary s ON s.id_session = a.id_session ORDER BY a.id_hand LIMIT 1");
        int shared = 0, taker = 0, site = 0;
        ASSERT_EQ(3, sscanf(pair.c_str(), "%d %d %d", &shared, &taker, &site)) << pair;
        const int other = number("SELECT min(id_session) FROM holdem_table_session_summary WHERE id_site <> " +
                                 std::to_string(site));
        ASSERT_GT(other, 0) << "no session of another site";
        Array<int> ids;
        for (int id : {other, shared, taker})
            ids.append(id);
        wxString error;
        SmartPointer<Connection> connection = PurgeSelection::connect(m_name, true, error);
        ASSERT_FALSE(connection.isNull()) << error;

        PurgeSelection::setCommitSeconds(c.commitSeconds);
        const PurgeSelection::Outcome outcome =
            PurgeSelection::run(connection, "Holdem", PurgeSelection::Kind::Sessions, ids, [](int done) {
                if (done == 1)
                    testServerControl("stop", "fast");
                else if (done == 2)
                    testServerControl("start");
                return true;
            });
        PurgeSelection::setCommitSeconds(0.5);
        ASSERT_TRUE(testServerControl("status"));
        EXPECT_TRUE(outcome.purged);
        EXPECT_EQ(ids.getSize(), outcome.done);
        auto stored = [&](int id) {
            return number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session=" + std::to_string(id));
        };
        EXPECT_EQ(c.firstStored ? 0 : 1, stored(other));
        EXPECT_EQ(0, stored(shared)) << "the session failed while the server was away is taken along";
        EXPECT_EQ(0, stored(taker));
        EXPECT_EQ(stored(other) + stored(shared) + stored(taker), outcome.errors.getSize())
            << PurgeSelection::errorText(outcome.errors);
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
    }
}

} // namespace
