// A purge run whose server stops on the way: the sessions not stored are
// listed, each once, every session is gone whole or untouched, and the
// statistics cache counts no purged hand.
#include "PurgeDatabase.h"
#include "StoredRowsCheck.h"
#include "TestServer.h"

#include "Replay/PurgeSelection.h"

#include <gtest/gtest.h>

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

} // namespace
