// A purge run whose server stops after the first purged session: the
// failures are listed, every session is gone whole or untouched, and the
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

TEST_F(PurgeServerStop, FailuresListedAndEverySessionWholeOrUntouched)
{
    wxString error;
    SmartPointer<Connection> connection = PurgeSelection::connect(m_name, true, error);
    ASSERT_FALSE(connection.isNull()) << error;
    Array<int> ids;
    ASSERT_TRUE(PurgeSelection::selectIds(connection, PurgeSelection::cashStatement("Holdem", PurgeSelection::Cash()),
                                          ids, error))
        << error;
    ASSERT_GT(ids.getSize(), 2);
    // Each hand's player rows before the run.
    exec("CREATE TABLE before_purge AS SELECT id_hand, count(*) AS players FROM holdem_hand_player_statistics "
         "GROUP BY id_hand");

    const PurgeSelection::Outcome outcome =
        PurgeSelection::run(connection, "Holdem", PurgeSelection::Kind::Sessions, ids, [](int done) {
            if (done == 1)
                testServerControl("stop", "fast");
            return true;
        });
    ASSERT_TRUE(testServerControl("start"));
    EXPECT_TRUE(outcome.purged);
    EXPECT_GT(outcome.errors.getSize(), 0);
    EXPECT_EQ(ids.getSize(), outcome.done);
    const wxString text = PurgeSelection::errorText(outcome.errors);
    EXPECT_TRUE(text.StartsWith("There were errors during the purge:\n\n")) << text;

    // Whole or untouched: a hand keeps all its player rows or has none left.
    EXPECT_EQ(0, number("SELECT count(*) FROM before_purge b WHERE (SELECT count(*) FROM "
                        "holdem_hand_player_statistics p WHERE p.id_hand = b.id_hand) NOT IN (0, b.players)"));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_summary h WHERE NOT EXISTS (SELECT 1 FROM "
                        "holdem_hand_player_statistics p WHERE h.id_hand = p.id_hand)"));
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_statistics p WHERE NOT EXISTS (SELECT 1 FROM "
                        "holdem_hand_summary h WHERE h.id_hand = p.id_hand)"));
    // The first session went; the later ones are still there.
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_table_session_summary WHERE id_session=" +
                        std::to_string(ids.access(0))));
    EXPECT_GT(number("SELECT count(*) FROM holdem_table_session_summary"), 0);
    // Every session left agrees with its hands, and the cache counts no
    // purged hand although the run could not finish.
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_copy));
}

} // namespace
